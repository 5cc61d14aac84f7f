#pragma once
// What opening an event loads without a window, in one call the window's
// controller makes after the database is open: the event settings, the
// class table, the class and driver tree, and the totals of an event whose
// entrants lack them.
//
// Guarantees:
// - Missing or empty optional settings columns give their defaults and do
//   not stop the load.
// - Totals are recomputed only when some entrant has none (DR_Total empty
//   or 0) and the event has runs; the recomputation is one unit of work.
// - Nothing is shown: failures come back in `problems` for the caller; an
//   Event row or class table that could not be read comes back as the
//   message the user is to see ("Error reading event record ...",
//   "Error reading class table ..."), the rest as notes starting "the ".

#include "db/classtable.h"
#include "db/eventsettings.h"
#include "entrants/classdrivertree.h"

#include <QString>
#include <QStringList>

namespace vm {
class DbConnection;
}

namespace vm::adminops {

struct OpenEventData {
    EventSettings settings;
    bool settingsLoaded = false; // the Event row was read
    ClassTable classes;
    bool classesLoaded = false;
    ClassDriverTree tree;
    bool treeBuilt = false;
    bool totalsRecomputed = false;
    QStringList problems;
};

// Fills `out` from the open event. showEmptyClasses: classes without
// entrants get a tree node too. The tree is built only when the settings and
// classes loaded. True when settings, classes and tree all loaded.
bool LoadOpenEventData(DbConnection &event, const QString &profileText, bool showEmptyClasses, OpenEventData *out,
                       const std::function<void(const QString &)> &treeProgress = {});

} // namespace vm::adminops

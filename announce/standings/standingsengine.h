#pragma once
// The standings displays from the event database: read the class in one
// statement, build the rows, write the positions back in one transaction.
// The announcer's window and the live program call these and show what
// they return through StandingsGridModel.

#include "results/announceevent.h"
#include "classstandings.h"
#include "results/indexstandings.h"
#include "overallstandings.h"

#include <QHash>
#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::standings {

// The event values the displays read once at start-up.
struct StandingsContext {
    AnnounceEvent event;
    QHash<int, QString> tireMakers;
    bool readOnly = false; // READONLY: nothing is written back
    bool drStatus = false; // the positions go to DrStatus (else to Driver)
    bool eventRow = true;  // false: the Event table has no row (start-up values kept)
    // Highest run number of the event: read at start-up, raised by every
    // announced run (it sets the width of the text's separator lines).
    int maxRunNumber = 3;
};
bool LoadStandingsContext(DbConnection &eventConn, DbConnection *masterConn, const QString &customerName,
                          bool readOnly, StandingsContext *out, QString *error = nullptr);
// The same from an Event row already read (nullptr: the Event table has no row).
bool LoadStandingsContext(DbConnection &eventConn, DbConnection *masterConn, const db::StandingsEventRow *eventRow,
                          const QString &customerName, bool readOnly, StandingsContext *out, QString *error = nullptr);

// One class display (full or one row per driver) and its write-back. False
// with the reason when a read or the write-back fails; *out holds what was
// built either way.
bool ShowClassStandings(DbConnection &conn, StandingsContext &ctx, DisplayRequest req, ClassDisplay *out,
                        QString *error = nullptr);

// The two-course display of a class.
bool ShowTwoCourseStandings(DbConnection &conn, const StandingsContext &ctx, const QString &classText,
                            bool rt60Links, TwoCourseView *out, QString *error = nullptr);

// The overall view; *shown false (and *out untouched) when the event has no run.
// Two-lane cars rank by their stored lane bests, both lanes summed.
bool ShowOverallStandings(DbConnection &conn, const AnnounceEvent &ev, OverallView *out, bool *shown,
                          QString *error = nullptr);

// The commentary's times of a class (0 when there is nothing to say).
bool ClassTimesNeeded(DbConnection &conn, const AnnounceEvent &ev, const QString &classDes, const QString &memberNo,
                      double *toFirst, double *toMoveUp, QString *error = nullptr);

} // namespace vm::standings

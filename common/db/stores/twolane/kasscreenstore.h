#pragma once
// Table KasScreen, the two-lane desk's copy of its visible result panes: the
// one store that reads and writes it. Only VmKas uses the table; it rewrites
// it whole after each change of the panes and reads it back at start-up.
// Values bound; no transaction of its own (the caller puts the rewrite in
// one, so a reader never meets half a snapshot).

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// One row: a pane's captions as texts, its DNF mark ("YES"/"NO") and its
// back colour as the signed 32-bit colour value; whether its car is on
// course (started, its finish not taken), since when (ms since 1970, 0: its
// clock does not run) and the timer's counter at its start.
struct PaneSnapshotRow {
    int index = 0; // PS_Index, the pane number
    QString car, carClass, carNo, name, time, rt, rl, sixtyFt, info, timeStamp, breakout, timeUndo, cones, dnf,
        inDb, dialIn, chalDialIn;
    qint32 backColor = 0;
    bool onCourse = false;
    qint64 startedAt = 0;
    std::optional<qint64> startCounter;
    bool operator==(const PaneSnapshotRow &) const = default;
};

class KasScreenStore {
public:
    explicit KasScreenStore(DbConnection &conn) : conn_(conn) {}

    // Every row deleted, then the given rows inserted in order.
    bool replace(const std::vector<PaneSnapshotRow> &rows, QString *error = nullptr);
    // Every row deleted.
    bool clear(QString *error = nullptr);
    // Every row, by PS_Index.
    bool readAll(std::vector<PaneSnapshotRow> *out, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

#pragma once
// Table Announce as the queue of change notices, read in AN_ID order by the
// live results program's poller and its options window and emptied by the
// announcer's start-up. The one definition of a pending notice: in marking
// mode a handled notice gets AN_Processed = 1 and stays, and only notices
// whose AN_Processed is 0 or null are pending; otherwise a handled notice is
// deleted and every row is pending, whatever its AN_ID. Values bound; no
// transaction of its own.

#include "core/runnotice.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// A pending Announce row: its AN_ID and the notice it holds (a null text
// reads as "", a null number as 0; the corrected time and the course-1 best
// are read from their texts, every time to the nearest millisecond).
struct QueuedNotice {
    qint64 id = 0;
    RunNotice notice;
};

// One Announce row as the options window lists it, with its state.
struct ListedNotice {
    qint64 id = 0; // AN_ID
    QString classDes;
    QString number;
    QVariant course; // AN_CourseNum (null stays null)
    QVariant run;    // AN_RunNum
    QString correctedTime;
    QVariant processed; // AN_Processed
};

class PendingNoticeStore {
public:
    explicit PendingNoticeStore(DbConnection &conn) : conn_(conn) {}

    // Whether table Announce has the column AN_Processed.
    bool hasProcessedColumn();
    // The pending row with the smallest AN_ID above `after` (every pending
    // row when `after` is below 1); nullopt when there is none.
    bool oldestPending(bool marking, qint64 after, std::optional<QueuedNotice> *out, QString *error = nullptr);
    // The pending rows from AN_ID `fromId` on, by AN_ID.
    bool pendingFrom(bool marking, qint64 fromId, std::vector<QueuedNotice> *out, QString *error = nullptr);
    // The number of pending rows.
    bool pendingCount(bool marking, qint64 *out, QString *error = nullptr);
    // Every row, handled or not, by AN_ID.
    bool listAll(std::vector<ListedNotice> *out, QString *error = nullptr);
    // The number of rows, handled or not; nullopt when the read fails.
    std::optional<qint64> rowCount(QString *error = nullptr);
    // Marks (marking mode) or deletes one pending row. *changed (optional)
    // says whether a row was changed: false when another reader handled it
    // first.
    bool mark(bool marking, qint64 id, bool *changed = nullptr, QString *error = nullptr);
    // Marks every row (marking mode) or empties the table.
    bool ClearAnnounceTable(bool marking, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

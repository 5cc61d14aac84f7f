#pragma once
// Table Announce, the change notices the display programs read: the one
// store that writes it. The timing desks and VmAdmin add rows (inside the
// caller's transaction, when there is one); the live results program's
// poller and its options window read them in AN_ID order and mark them, and
// the announcer's start-up empties the table.
//
// The one definition of a pending notice: in marking mode a handled notice
// gets AN_Processed = 1 and stays, and only notices whose AN_Processed is 0
// or null are pending; otherwise a handled notice is deleted and every row is
// pending, whatever its AN_ID. Values bound; no transaction of its own.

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

class AnnounceStore {
public:
    explicit AnnounceStore(DbConnection &conn) : conn_(conn) {}

    // An Announce row "Update" for the class (as given) and member number.
    bool addUpdate(const QString &classDes, const QString &memberId, QString *error = nullptr);
    // The request to show a class again (its status changed): an "Update"
    // row with the trimmed class designation; every other column keeps its
    // default.
    bool PostAnnounceClassUpdate(const QString &classDes, QString *error = nullptr);
    // A check-in or check-out: an "Update" row with the trimmed class and the
    // member number, so the class's pages are published again.
    bool AnnounceCheckInUpdate(const QString &classDes, const QString &memberId, QString *error = nullptr)
    {
        return addUpdate(classDes.trimmed(), memberId, error);
    }

    // The Announce row of a run's notice (AN_Action `rowAction`, "Update"
    // unless the two-lane desk runs a ladder ("PrintChallenge"), whatever the
    // notice's action; the corrected time and the course-1 best as their
    // texts, the course-2 best and the total as numbers).
    bool addNotice(const RunNotice &notice, QString *error = nullptr,
                   const QString &rowAction = QStringLiteral("Update"));
    // *found: whether a row of the notice's class, car number, course, run
    // and time stamp holds its raw time, status and cones. Where the engine
    // locks the rows it reads (MariaDB), the read waits for a writer still
    // holding them: the commit of a desk killed just after it sent it is
    // finished by the server, not by the desk, and is seen once it is done.
    bool hasNotice(const RunNotice &notice, bool *found, QString *error = nullptr);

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

#pragma once
// Table Announce as the live results program follows it: the oldest pending
// notice, the notices from one on, and marking a handled notice. In marking
// mode a handled notice gets AN_Processed = 1 and stays (pending: 0 or
// null); otherwise it is deleted and every row is pending. Values bound; no
// transaction of its own.

#include <QString>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// One Announce row as stored (a null text reads as "", a null number as 0).
struct PendingNotice {
    qint64 id = 0;
    QString action, classDes, number;
    int course = 0;
    int run = 0;
    double time = 0;
    int status = 0;
    int cones = 0;
    QString corrected; // AN_CorrectedTime as stored (a number or a text form)
    QString c1Best;    // AN_C1Best as stored
    double c2Best = 0;
    double total = 0;
    QString timeStamp, memberId;
};

class LiveAnnounceStore {
public:
    explicit LiveAnnounceStore(DbConnection &conn) : conn_(conn) {}

    // Whether table Announce has the column AN_Processed.
    bool hasProcessedColumn();
    // The pending row with the smallest AN_ID above `after` (every pending
    // row when `after` is below 1); nullopt when there is none.
    bool oldestPending(bool marking, qint64 after, std::optional<PendingNotice> *out, QString *error = nullptr);
    // The pending rows from AN_ID `fromId` on, by AN_ID.
    bool pendingFrom(bool marking, qint64 fromId, std::vector<PendingNotice> *out, QString *error = nullptr);
    // Marks (marking mode) or deletes one row. *changed (optional) says
    // whether a row was changed: false when another reader handled it first.
    bool mark(bool marking, qint64 id, bool *changed = nullptr, QString *error = nullptr);
    // Marks every row (marking mode) or empties the table.
    bool clearAll(bool marking, QString *error = nullptr);
    // The number of pending rows.
    bool pendingCount(bool marking, qint64 *out, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

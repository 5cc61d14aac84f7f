#pragma once
// The Announce rows still waiting for the live program, as its options
// window lists and clears them: handled rows are marked (AN_Processed = 1)
// in the marking mode, deleted otherwise. Runs inside the caller's
// transaction, when there is one; the row id is always a bound number.

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

struct PendingAnnounceRow {
    qint64 id = 0; // AN_ID
    QString classDes;
    QString number;
    QVariant course; // AN_CourseNum (null stays null)
    QVariant run;    // AN_RunNum
    QString correctedTime;
    QVariant processed; // AN_Processed
};

class PendingAnnounceStore {
public:
    explicit PendingAnnounceStore(DbConnection &conn) : conn_(conn) {}

    // Every Announce row, oldest first.
    bool rows(std::vector<PendingAnnounceRow> *out, QString *error = nullptr) const;
    // The number of Announce rows; nullopt when the read fails.
    std::optional<qint64> count(QString *error = nullptr) const;
    // Marks (mark) or deletes the row with the id; *affected the rows changed.
    bool clearOne(qint64 id, bool mark, int *affected = nullptr, QString *error = nullptr);
    // Marks or deletes every row.
    bool clearAll(bool mark, QString *error = nullptr);
    // Whether the event's Announce table has the column AN_Processed.
    bool hasProcessedColumn() const;

private:
    DbConnection &conn_;
};

} // namespace vm::db

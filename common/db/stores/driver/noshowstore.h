#pragma once
// What the no-show pass reads and writes of the event's entries: each entry
// with its check-in mark and whether its car has any run, and the move or
// removal of one entry named by its row, class and car number (a row that
// another PC changed meanwhile no longer matches and is left alone).
//
// The check-in column comes from a setting: it must be a text column of
// Driver in the schema, else nothing is read. Every value is bound; the store
// runs inside the caller's transaction.

#include <QString>
#include <QVector>
#include <QtGlobal>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::db {

struct NoShowEntry {
    qint64 id = 0;
    QString classDes, number, memberId, name, lastName;
    QString checkIn;      // the check-in column as text (null as empty)
    bool hasRuns = false; // a CombTimes row of this class and car number exists
};

class NoShowStore {
public:
    explicit NoShowStore(DbConnection &conn) : conn_(conn) {}

    // Every entry, in order of DR_ID; false with *error for a column that is
    // not a text column of Driver or a failed read.
    bool entries(const QString &checkInColumn, QVector<NoShowEntry> *out, QString *error = nullptr);
    // Deletes the row; *removed gets 0 when it no longer holds that class
    // and car number.
    bool remove(qint64 id, const QString &classDes, const QString &number, int *removed, QString *error = nullptr);
    // Moves the row into another class under a car number (DR_Number_Int the
    // number's value, or null when it has letters); *moved as above.
    bool move(qint64 id, const QString &classDes, const QString &number, const QString &toClass,
              const QString &newNumber, int *moved, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

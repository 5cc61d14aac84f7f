#pragma once
// One entrant row read as chosen Driver columns, for handing the entrant to
// another program. The column names are checked against the schema; every
// value is bound.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

namespace vm {
class DbConnection;
}

namespace vm::db {

class EntrantPushStore {
public:
    explicit EntrantPushStore(DbConnection &conn) : conn_(conn) {}

    // The values of `columns` (in that order) of the entrant of a class and
    // car number (the database's text comparison; the first by DR_ID).
    // *found false when there is none. False with *error for a column
    // Driver does not have or a failed read.
    bool values(const QString &classDes, const QString &number, const QStringList &columns, QVector<QVariant> *out,
                bool *found, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

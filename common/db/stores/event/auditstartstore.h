#pragma once
// The start of the start-time audit, kept in the Event row's Event_Course3
// for the audit report to read. Runs inside the caller's transaction.

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::db {

class AuditStartStore {
public:
    explicit AuditStartStore(DbConnection &conn) : conn_(conn) {}
    bool setStart(const QString &start, QString *error = nullptr);
    bool start(QString *out, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

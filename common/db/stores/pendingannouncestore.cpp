// Listing and clearing the waiting change notices.
#include "db/stores/pendingannouncestore.h"

#include "db/sqlexecutor.h"

namespace vm::db {

bool PendingAnnounceStore::rows(std::vector<PendingAnnounceRow> *out, QString *error) const
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT AN_ID, AN_ClassDes, AN_Number, AN_CourseNum, AN_RunNum,"
                                                         " AN_CorrectedTime, AN_Processed FROM Announce ORDER BY AN_ID"));
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    out->clear();
    for (size_t i = 0; i < r.size(); ++i) {
        PendingAnnounceRow row;
        row.id = r.value(i, 0).toLongLong();
        row.classDes = r.value(i, 1).toString();
        row.number = r.value(i, 2).toString();
        row.course = r.value(i, 3);
        row.run = r.value(i, 4);
        row.correctedTime = r.value(i, 5).toString();
        row.processed = r.value(i, 6);
        out->push_back(row);
    }
    return true;
}

std::optional<qint64> PendingAnnounceStore::count(QString *error) const
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Announce"));
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    return r.scalar(0).toLongLong();
}

bool PendingAnnounceStore::clearOne(qint64 id, bool mark, int *affected, QString *error)
{
    const SqlResult r = mark ? ExecuteSql(conn_, QStringLiteral("UPDATE Announce SET AN_Processed = 1 WHERE AN_ID = ?"), {id})
                             : ExecuteSql(conn_, QStringLiteral("DELETE FROM Announce WHERE AN_ID = ?"), {id});
    if (!r.ok() && error)
        *error = r.error;
    if (affected)
        *affected = r.ok() ? r.rowsAffected : 0;
    return r.ok();
}

bool PendingAnnounceStore::clearAll(bool mark, QString *error)
{
    const SqlResult r = mark ? ExecuteSql(conn_, QStringLiteral("UPDATE Announce SET AN_Processed = 1"))
                             : ExecuteSql(conn_, QStringLiteral("DELETE FROM Announce"));
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

bool PendingAnnounceStore::hasProcessedColumn() const
{
    return FindColumnInSchema(conn_, QStringLiteral("Announce"), QStringLiteral("AN_Processed"));
}

} // namespace vm::db

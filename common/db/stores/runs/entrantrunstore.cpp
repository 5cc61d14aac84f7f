// Moving and removing an entrant's runs.
#include "db/stores/runs/entrantrunstore.h"

#include "db/sqlexecutor.h"

namespace vm::db {

bool EntrantRunStore::runIds(const QString &classDes, const QString &number, QVector<qint64> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT CT_ID FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ? ORDER BY CT_ID"),
                    {classDes, number}, out, error, [](const QSqlRecord &row) { return row.value(0).toLongLong(); });
}

bool EntrantRunStore::move(const QString &fromClass, const QString &fromNumber, const QString &toClass,
                           const QString &toNumber, int *moved, QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("UPDATE CombTimes SET CT_ClassDes = ?, CT_DR_Number = ?"
                                                  " WHERE CT_ClassDes = ? AND CT_DR_Number = ?"),
                                   {toClass, toNumber, fromClass, fromNumber});
    if (Failed(r, error))
        return false;
    if (moved)
        *moved = r.rowsAffected;
    return true;
}

bool EntrantRunStore::moveIds(const QVector<qint64> &ids, const QString &toClass, const QString &toNumber,
                              QString *error)
{
    for (qint64 id : ids) {
        const SqlResult r = ExecuteSql(
            conn_, QStringLiteral("UPDATE CombTimes SET CT_ClassDes = ?, CT_DR_Number = ? WHERE CT_ID = ?"),
            {toClass, toNumber, id});
        if (Failed(r, error))
            return false;
    }
    return true;
}

bool EntrantRunStore::remove(const QString &classDes, const QString &number, int *removed, QString *error)
{
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("DELETE FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"), {classDes, number});
    if (Failed(r, error))
        return false;
    if (removed)
        *removed = r.rowsAffected;
    return true;
}

bool EntrantRunStore::setMember(const QString &classDes, const QString &number, const QString &member, int *changed,
                                QString *error)
{
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("UPDATE CombTimes SET CT_MemberID = ? WHERE CT_ClassDes = ? AND CT_DR_Number = ?"),
        {member, classDes, number});
    if (Failed(r, error))
        return false;
    if (changed)
        *changed = r.rowsAffected;
    return true;
}

bool EntrantRunStore::renameClass(const QString &oldDes, const QString &newDes, QString *error)
{
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("UPDATE CombTimes SET CT_ClassDes = ? WHERE CT_ClassDes = ?"), {newDes, oldDes});
    return !Failed(r, error);
}

} // namespace vm::db

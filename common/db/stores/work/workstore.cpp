// WorkDriver rows and the class defaults of a new assignment.
#include "db/stores/work/workstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

bool WorkStore::present() { return ConnectionTableExists(conn_, QStringLiteral("WorkDriver")); }

int WorkStore::countForMember(const QString &memberId)
{
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM WorkDriver WHERE Work_MemberID = ?"), {memberId});
    return r.ok() ? r.scalar(0).toInt() : -1;
}

bool WorkStore::lockMembers(QString *error)
{
    const QString forUpdate = conn_.dialect().forUpdate();
    if (forUpdate.isEmpty())
        return true;
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Event_ID FROM Event") + forUpdate);
    if (Failed(r, error)) {
        return false;
    }
    return true;
}

std::optional<WorkAssignment> WorkStore::forMember(const QString &memberId, QString *error)
{
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("SELECT Work_Position, Work_Days, Work_Heats, Work_Assigned FROM WorkDriver WHERE Work_MemberID = ?"),
        {memberId});
    if (Failed(r, error)) {
        return std::nullopt;
    }
    if (r.empty())
        return std::nullopt;
    WorkAssignment w;
    w.position = r.value(0, 0).toString();
    w.days = r.value(0, 1).toString();
    w.heats = StoredValueText(r.value(0, 2));
    w.assigned = r.value(0, 3).toString();
    return w;
}

bool WorkStore::firstRows(QHash<QString, WorkAssignment> *out, QString *error)
{
    out->clear();
    return ReadMap(
        conn_, QStringLiteral("SELECT Work_MemberID, Work_Position, Work_Days, Work_Heats, Work_Assigned FROM WorkDriver"),
        {}, out, error, RepeatedKey::FirstCounts, [](const SqlRowRef &row) {
            WorkAssignment w;
            w.position = row.value(1).toString();
            w.days = row.value(2).toString();
            w.heats = StoredValueText(row.value(3));
            w.assigned = row.value(4).toString();
            return std::pair{row.value(0).toString(), w};
        });
}

bool WorkStore::insert(const QString &memberId, const WorkAssignment &w, bool listed, QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("INSERT INTO WorkDriver (Work_MemberID, Work_Position, Work_Heats, Work_Days,"
                                                  " Work_Assigned) VALUES (?, ?, ?, ?, ?)"),
                                   {memberId, w.position, w.heats, w.days,
                                    listed ? QVariant(QStringLiteral("YES")) : QVariant()});
    return !Failed(r, error);
}

bool WorkStore::update(const QString &memberId, const WorkAssignment &w, bool listed, QString *error)
{
    const SqlResult r =
        listed ? ExecuteSql(conn_,
                            QStringLiteral("UPDATE WorkDriver SET Work_Position = ?, Work_Heats = ?, Work_Days = ?,"
                                           " Work_Assigned = 'YES' WHERE Work_MemberID = ?"),
                            {w.position, w.heats, w.days, memberId})
               : ExecuteSql(conn_,
                            QStringLiteral("UPDATE WorkDriver SET Work_Position = ?, Work_Heats = ?, Work_Days = ?"
                                           " WHERE Work_MemberID = ?"),
                            {w.position, w.heats, w.days, memberId});
    return !Failed(r, error);
}

bool WorkStore::renameMember(const QString &oldMember, const QString &newMember, int *changed, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE WorkDriver SET Work_MemberID = ? WHERE Work_MemberID = ?"),
                                   {newMember, oldMember});
    if (Failed(r, error))
        return false;
    if (changed)
        *changed = r.rowsAffected;
    return true;
}

bool WorkStore::classDefaults(const QString &classDes, QString *heat, QString *days, QString *error)
{
    const SqlResult h = ExecuteSql(
        conn_, QStringLiteral("SELECT Class_Work_Heat FROM Classes WHERE Class_Designation = ?"), {classDes});
    if (Failed(h, error))
        return false;
    *heat = h.empty() ? QString() : StoredValueText(h.value(0, 0));
    if (!ConnectionTableExists(conn_, QStringLiteral("WorkClass"))) {
        days->clear();
        return true;
    }
    const SqlResult d = ExecuteSql(
        conn_, QStringLiteral("SELECT WorkClass_RunDays FROM WorkClass WHERE WorkClass_ClassDes = ?"), {classDes});
    if (Failed(d, error))
        return false;
    *days = d.empty() ? QString() : d.value(0, 0).toString();
    return true;
}

} // namespace vm::db

// Writing change notices.
#include "db/stores/announcestore.h"

#include "db/sqlexecutor.h"

namespace vm::db {

bool AnnounceStore::addUpdate(const QString &classDes, const QString &memberId, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_MemberID) VALUES (?, ?, ?)"),
                                   {QStringLiteral("Update"), classDes, memberId});
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

bool AnnounceStore::addNotice(const RunNotice &n, QString *error)
{
    const SqlResult r = ExecuteSql(
        conn_,
        QStringLiteral("INSERT INTO Announce (AN_Action,AN_ClassDes,AN_Number,AN_CourseNum,AN_RunNum,AN_Time,AN_Stat,"
                       "AN_Cone,AN_CorrectedTime,AN_C1Best,AN_C2Best,AN_Total,AN_TimeStamp,AN_MemberID)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {QStringLiteral("Update"), n.classDes, n.number, n.course, n.run, n.raw.seconds(), n.status, n.cones,
         NoticeTimeText(n.corrected), NoticeTimeText(n.c1Best), n.c2Best.seconds(), n.total.seconds(), n.timeStamp,
         n.memberId});
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

bool AnnounceStore::hasNotice(const RunNotice &n, bool *found, QString *error)
{
    *found = false;
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT AN_Time, AN_Stat, AN_Cone FROM Announce WHERE AN_ClassDes = ?"
                                                  " AND AN_Number = ? AND AN_CourseNum = ? AND AN_RunNum = ?"
                                                  " AND AN_TimeStamp = ?"),
                                   {n.classDes, n.number, n.course, n.run, n.timeStamp});
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    for (size_t i = 0; i < r.size() && !*found; ++i)
        *found = NoticeTimeOf(r.value(i, 0).toDouble()) == n.raw && r.value(i, 1).toString() == QString::number(n.status)
                 && r.value(i, 2).toString() == QString::number(n.cones);
    return true;
}

} // namespace vm::db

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

bool AnnounceStore::addNotice(const AnnounceRow &row, QString *error)
{
    const SqlResult r = ExecuteSql(
        conn_,
        QStringLiteral("INSERT INTO Announce (AN_Action,AN_ClassDes,AN_Number,AN_CourseNum,AN_RunNum,AN_Time,AN_Stat,"
                       "AN_Cone,AN_CorrectedTime,AN_C1Best,AN_C2Best,AN_Total,AN_TimeStamp,AN_MemberID)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {QStringLiteral("Update"), row.classDes, row.number, row.course, row.run, row.time, row.status, row.cones,
         row.correctedText, row.c1Best, row.c2Best, row.total, row.timeStamp, row.memberId});
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

bool AnnounceStore::notices(const QString &classDes, const QString &number, int course, int run,
                            const QString &timeStamp, std::vector<StoredNotice> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT AN_Time, AN_Stat, AN_Cone FROM Announce WHERE AN_ClassDes = ?"
                                                  " AND AN_Number = ? AND AN_CourseNum = ? AND AN_RunNum = ?"
                                                  " AND AN_TimeStamp = ?"),
                                   {classDes, number, course, run, timeStamp});
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    out->clear();
    for (size_t i = 0; i < r.size(); ++i)
        out->push_back({r.value(i, 0).toDouble(), r.value(i, 1).toString(), r.value(i, 2).toString()});
    return true;
}

} // namespace vm::db

// Table Announce: writing change notices, reading and marking the pending ones.
#include "db/stores/announce/announcestore.h"

#include "core/announcerecord.h"
#include "core/numformat.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/announce/announcecolumns.h"

namespace vm::db {

namespace {

const QString kNoticeColumns = QStringLiteral("AN_ID,AN_Action,AN_ClassDes,AN_Number,AN_CourseNum,AN_RunNum,AN_Time,AN_Stat,"
                                        "AN_Cone,AN_CorrectedTime,AN_C1Best,AN_C2Best,AN_Total,AN_TimeStamp,AN_MemberID");

// What makes a row pending, as a condition to join with AND.
QString pendingCondition(bool marking)
{
    return marking ? QStringLiteral("(AN_Processed = 0 OR AN_Processed IS NULL)") : QStringLiteral("1 = 1");
}

QueuedNotice NoticeOf(const QSqlRecord &r)
{
    QueuedNotice q;
    q.id = r.value(0).toLongLong();
    RunNotice &n = q.notice;
    n.action = r.value(1).toString();
    n.classDes = r.value(2).toString();
    n.number = r.value(3).toString();
    n.course = r.value(4).toInt();
    n.run = r.value(5).toInt();
    n.raw = NoticeTimeOf(r.value(6).toDouble());
    n.status = r.value(7).toInt();
    n.cones = r.value(8).toInt();
    n.corrected = NoticeTimeOf(Val(r.value(9).toString()));
    n.c1Best = NoticeBestOf(NoticeTimeOf(Val(r.value(10).toString())));
    n.c2Best = NoticeBestOf(NoticeTimeOf(r.value(11).toDouble()));
    n.total = NoticeTimeOf(r.value(12).toDouble());
    n.timeStamp = r.value(13).toString();
    n.memberId = r.value(14).toString();
    return q;
}

} // namespace

bool AnnounceStore::addUpdate(const QString &classDes, const QString &memberId, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_MemberID) VALUES (?, ?, ?)"),
                                   {QStringLiteral("Update"), classDes, memberId});
    return !Failed(r, error);
}

bool AnnounceStore::PostAnnounceClassUpdate(const QString &classDes, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes) VALUES (?, ?)"),
                                   {QStringLiteral("Update"), classDes.trimmed()});
    return !Failed(r, error);
}

bool AnnounceStore::addNotice(const RunNotice &n, QString *error, const QString &rowAction)
{
    const SqlResult r = ExecuteSql(
        conn_,
        QStringLiteral("INSERT INTO Announce (AN_Action,AN_ClassDes,AN_Number,AN_CourseNum,AN_RunNum,AN_Time,AN_Stat,"
                       "AN_Cone,AN_CorrectedTime,AN_C1Best,AN_C2Best,AN_Total,AN_TimeStamp,AN_MemberID)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {rowAction, n.classDes, n.number, n.course, n.run, n.raw.seconds(), n.status, n.cones,
         NoticeTimeText(n.corrected), NoticeBestText(n.c1Best), NoticeBestSeconds(n.c2Best), n.total.seconds(), n.timeStamp,
         n.memberId});
    return !Failed(r, error);
}

bool AnnounceStore::hasNotice(const RunNotice &n, bool *found, QString *error)
{
    *found = false;
    bool seen = false;
    const SqlResult r = ExecuteSqlRowsTyped(
        conn_,
        QStringLiteral("SELECT AN_Time, AN_Stat, AN_Cone FROM Announce WHERE AN_ClassDes = ?"
                       " AND AN_Number = ? AND AN_CourseNum = ? AND AN_RunNum = ?"
                       " AND AN_TimeStamp = ?")
            + conn_.dialect().forUpdate(),
        {n.classDes, n.number, n.course, n.run, n.timeStamp}, [&](const SqlRowRef &row) {
            if (!seen)
                seen = NoticeTimeOf(row.value(0).toDouble()) == n.raw
                       && row.value(1).toString() == QString::number(n.status)
                       && row.value(2).toString() == QString::number(n.cones);
        });
    if (Failed(r, error))
        return false;
    *found = seen;
    return true;
}

bool AnnounceStore::hasProcessedColumn()
{
    return FindColumnInSchema(conn_, QStringLiteral("Announce"), col::Announce::AN_Processed);
}

bool AnnounceStore::oldestPending(bool marking, qint64 after, std::optional<QueuedNotice> *out, QString *error)
{
    // Without a skip value every pending row counts, whatever its AN_ID.
    const bool skip = after >= 1;
    const QString above = skip ? QStringLiteral(" AND AN_ID > ?") : QString();
    QVariantList bound;
    // Marked notices pile up over a day (one or more a run). The oldest
    // waiting one is found on the (AN_Processed, AN_ID) index, one seek for
    // each form of "waiting", so the marked rows are never read; written as
    // the plain "first row that waits", both engines walked every marked row
    // from the first.
    QString sql;
    if (marking) {
        sql = QStringLiteral("SELECT ") + kNoticeColumns
              + QStringLiteral(" FROM Announce WHERE AN_ID IN (SELECT MIN(AN_ID) FROM Announce WHERE AN_Processed = 0")
              + above + QStringLiteral(" UNION ALL SELECT MIN(AN_ID) FROM Announce WHERE AN_Processed IS NULL") + above
              + QStringLiteral(") ORDER BY AN_ID LIMIT 1");
        if (skip)
            bound = {after, after};
    } else {
        sql = QStringLiteral("SELECT ") + kNoticeColumns + QStringLiteral(" FROM Announce WHERE 1 = 1") + above
              + QStringLiteral(" ORDER BY AN_ID LIMIT 1");
        if (skip)
            bound = {after};
    }
    return ReadRow(conn_, sql, bound, out, error, NoticeOf);
}

bool AnnounceStore::pendingFrom(bool marking, qint64 fromId, std::vector<QueuedNotice> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + kNoticeColumns + QStringLiteral(" FROM Announce WHERE AN_ID >= ? AND ")
                        + pendingCondition(marking) + QStringLiteral(" ORDER BY AN_ID"),
                    {fromId}, out, error, NoticeOf);
}

bool AnnounceStore::mark(bool marking, qint64 id, bool *changed, QString *error)
{
    const SqlResult r =
        ExecuteSql(conn_,
                   marking ? QStringLiteral("UPDATE Announce SET AN_Processed = 1 WHERE AN_ID = ? AND ")
                                 + pendingCondition(true)
                           : QStringLiteral("DELETE FROM Announce WHERE AN_ID = ?"),
                   {id});
    if (Failed(r, error))
        return false;
    if (changed)
        *changed = r.rowsAffected > 0;
    return true;
}

bool AnnounceStore::ClearAnnounceTable(bool marking, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, marking ? QStringLiteral("UPDATE Announce SET AN_Processed = 1")
                                                  : QStringLiteral("DELETE FROM Announce"));
    return !Failed(r, error);
}

bool AnnounceStore::pendingCount(bool marking, qint64 *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Announce WHERE ")
                                              + pendingCondition(marking));
    if (Failed(r, error))
        return false;
    *out = r.scalar(0).toLongLong();
    return true;
}

bool AnnounceStore::listAll(std::vector<ListedNotice> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT AN_ID, AN_ClassDes, AN_Number, AN_CourseNum, AN_RunNum,"
                                   " AN_CorrectedTime, AN_Processed FROM Announce ORDER BY AN_ID"),
                    {}, out, error, [](const QSqlRecord &rec) {
                        ListedNotice row;
                        row.id = rec.value(0).toLongLong();
                        row.classDes = rec.value(1).toString();
                        row.number = rec.value(2).toString();
                        row.course = rec.value(3);
                        row.run = rec.value(4);
                        row.correctedTime = rec.value(5).toString();
                        row.processed = rec.value(6);
                        return row;
                    });
}

std::optional<qint64> AnnounceStore::rowCount(QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Announce"));
    if (Failed(r, error)) {
        return std::nullopt;
    }
    return r.scalar(0).toLongLong();
}

} // namespace vm::db

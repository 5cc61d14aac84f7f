// Reading and writing the challenge ladder's rows.
#include "db/stores/challengestore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

bool ChallengeStore::classes(std::vector<ChallengeClassRow> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Class_Designation, Class_Not_Runnning_Challenge,"
                                                         " Class_Scoring, Class_Index, Class_Best_Combined FROM Classes"));
    out->clear();
    if (Failed(r, error))
        return false;
    out->reserve(r.size());
    for (const QSqlRecord &row : r.rows) {
        ChallengeClassRow c;
        c.designation = row.value(0).toString();
        c.mark = row.value(1).toInt();
        c.scoring = row.value(2).toInt();
        const QVariant index = row.value(3);
        bool ok = false;
        const double d = index.toDouble(&ok);
        if (!index.isNull() && ok)
            c.index = d;
        c.combinedBest = row.value(4).toDouble();
        out->push_back(c);
    }
    return true;
}

bool ChallengeStore::resetClassMarks(QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Classes SET Class_Not_Runnning_Challenge = 0"
                                                 " WHERE Class_Not_Runnning_Challenge IS NULL OR Class_Not_Runnning_Challenge NOT IN (-1, 1)")),
                error);
}

bool ChallengeStore::setClassMark(const QString &designation, int mark, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Classes SET Class_Not_Runnning_Challenge = ? WHERE Class_Designation = ?"),
                           {mark, designation}),
                error);
}

int ChallengeStore::count(const QString &type, QString *error)
{
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("SELECT COUNT(*) FROM Challenge WHERE COALESCE(ChalType, '') = COALESCE(?, '')"), {type});
    if (Failed(r, error))
        return -1;
    return r.scalar(0).toInt();
}

bool ChallengeStore::bracketRows(const QString &type, std::vector<BracketRow> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn,"
                                                  " ChalTime1, ChalTime2 FROM Challenge WHERE ChalType = ? ORDER BY ChalPosition"),
                                   {type});
    if (Failed(r, error))
        return false;
    out->clear();
    for (const QSqlRecord &row : r.rows) {
        // The column compares without regard to case; the bracket's name does not.
        if (row.value(0).toString() != type)
            continue;
        BracketRow b;
        b.position = row.value(1).toInt();
        b.carNumber = row.value(2).toString();
        b.classDes = row.value(3).toString();
        b.name = row.value(4).toString();
        b.dialIn = row.value(5).isNull() ? QString() : row.value(5).toString();
        b.time1 = row.value(6).toString();
        b.time2 = row.value(7).toString();
        out->push_back(b);
    }
    return true;
}

bool ChallengeStore::replace(const QString &type, const std::vector<ChallengeRow> &rows, QString *error)
{
    if (Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM Challenge WHERE COALESCE(ChalType, '') = COALESCE(?, '')"), {type}),
              error))
        return false;
    for (const ChallengeRow &row : rows) {
        if (Failed(ExecuteSql(conn_,
                             QStringLiteral("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName,"
                                            " ChalDialIn) VALUES (COALESCE(?, ''), ?, ?, ?, ?, ?)"),
                             {type, row.position, row.carNumber, row.classDes, row.name, row.dialIn}),
                  error))
            return false;
    }
    return true;
}

} // namespace vm::db

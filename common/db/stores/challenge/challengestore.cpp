// Reading and writing the Challenge rows and the challenge work fields of Driver.
#include "db/stores/challenge/challengestore.h"

#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/driver/driverchallengestore.h"
#include "db/storesupport.h"

namespace vm::db {

bool ChallengeStore::classes(std::vector<ChallengeClassRow> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT Class_Designation, Class_Not_Runnning_Challenge,"
                                   " Class_Scoring, Class_Index, Class_Best_Combined, Class_Run_Heat FROM Classes"),
                    {}, out, error, [](const QSqlRecord &row) {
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
                        c.runHeat = WholeOf(row.value(5));
                        return c;
                    });
}

bool ChallengeStore::resetClassMarks(QString *error)
{
    return ClassStore(conn_).resetChallengeMarks(error);
}

bool ChallengeStore::setClassMark(const QString &designation, int mark, QString *error)
{
    return ClassStore(conn_).setChallengeMark(designation, mark, error);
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
    return ReadRows(conn_,
                    QStringLiteral("SELECT ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn,"
                                   " ChalTime1, ChalTime2 FROM Challenge WHERE ChalType = ? ORDER BY ChalPosition"),
                    {type}, out, error, [&](const QSqlRecord &row) -> std::optional<BracketRow> {
                        // The column compares without regard to case; the bracket's name does not.
                        if (row.value(0).toString() != type)
                            return std::nullopt;
                        BracketRow b;
                        b.position = row.value(1).toInt();
                        b.carNumber = row.value(2).toString();
                        b.classDes = row.value(3).toString();
                        b.name = row.value(4).toString();
                        b.dialIn = TextAt(row, 5);
                        b.time1 = row.value(6).toString();
                        b.time2 = row.value(7).toString();
                        return b;
                    });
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

namespace {

const QString kEntryColumns = QStringLiteral("ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn,"
                                             " ChalInFrom, ChalMemberID, ChalTime1, ChalTime2");

QVariant nullable(const QString &s)
{
    return s.isNull() ? QVariant() : QVariant(s);
}

ChallengeEntry entryOf(const QSqlRecord &row)
{
    ChallengeEntry e;
    e.type = TextAt(row, 0);
    e.position = WholeOf(row.value(1));
    e.carNumber = TextAt(row, 2);
    e.classDes = TextAt(row, 3);
    e.name = TextAt(row, 4);
    e.dialIn = NumberOf(row.value(5));
    e.inFrom = TextAt(row, 6);
    e.memberId = TextAt(row, 7);
    e.time1 = TextAt(row, 8);
    e.time2 = TextAt(row, 9);
    return e;
}

bool readEntries(DbConnection &conn, const QString &where, const QVariantList &binds, std::vector<ChallengeEntry> *out,
                 QString *error)
{
    out->clear();
    return ReadRows(conn,
                    QStringLiteral("SELECT ") + kEntryColumns + QStringLiteral(" FROM Challenge ") + where,
                    binds, out, error, [](const QSqlRecord &row) { return entryOf(row); });
}

int countWhere(DbConnection &conn, const QString &where, const QVariantList &binds, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT COUNT(*) FROM Challenge ") + where, binds);
    if (Failed(r, error))
        return -1;
    return r.scalar(0).toInt();
}

bool run(DbConnection &conn, const QString &sql, const QVariantList &binds, QString *error)
{
    return !Failed(ExecuteSql(conn, sql, binds), error);
}

} // namespace

bool ChallengeStore::entries(const QString &type, std::vector<ChallengeEntry> *out, QString *error)
{
    return readEntries(conn_, QStringLiteral("WHERE ChalType = ? ORDER BY ChalPosition"), {type}, out, error);
}

bool ChallengeStore::entriesAt(const QString &type, const std::vector<int> &positions, std::vector<ChallengeEntry> *out,
                               QString *error)
{
    out->clear();
    if (positions.empty())
        return true;
    QString marks;
    QVariantList binds{type};
    for (int p : positions) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        binds << p;
    }
    return readEntries(conn_, QStringLiteral("WHERE ChalType = ? AND ChalPosition IN (") + marks + QLatin1Char(')'), binds,
                       out, error);
}

bool ChallengeStore::entriesOfCar(const QString &classDes, const QString &carNumber, std::vector<ChallengeEntry> *out,
                                  QString *error)
{
    return readEntries(conn_, QStringLiteral("WHERE ChalClass = ? AND ChalCarNo = ?"), {classDes, carNumber}, out, error);
}

bool ChallengeStore::entriesOfSource(const QString &inFrom, std::vector<ChallengeEntry> *out, QString *error)
{
    return readEntries(conn_, QStringLiteral("WHERE ChalInFrom = ?"), {inFrom}, out, error);
}

bool ChallengeStore::entriesOfMember(const QString &memberId, std::vector<ChallengeEntry> *out, QString *error)
{
    return readEntries(conn_, QStringLiteral("WHERE ChalMemberID = ?"), {memberId}, out, error);
}

int ChallengeStore::countOfSource(const QString &inFrom, QString *error)
{
    return countWhere(conn_, QStringLiteral("WHERE ChalInFrom = ?"), {inFrom}, error);
}

int ChallengeStore::countOfType(const QString &type, QString *error)
{
    return countWhere(conn_, QStringLiteral("WHERE ChalType = ?"), {type}, error);
}

int ChallengeStore::countOfMemberInTypePrefix(const QString &memberId, const QString &prefix, QString *error)
{
    // The prefix is compared with SUBSTR rather than LIKE, so a "%" or "_" in
    // it stays a plain character.
    return countWhere(conn_, QStringLiteral("WHERE ChalMemberID = ? AND UPPER(SUBSTR(ChalType, 1, ?)) = UPPER(?)"),
                      {memberId, int(prefix.size()), prefix}, error);
}

bool ChallengeStore::insert(const ChallengeEntry &e, QString *error)
{
    return run(conn_,
               QStringLiteral("INSERT INTO Challenge (") + kEntryColumns
                   + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {e.type, e.position, e.carNumber, e.classDes, e.name, e.dialIn, nullable(e.inFrom), nullable(e.memberId),
                nullable(e.time1), nullable(e.time2)},
               error);
}

bool ChallengeStore::replaceSlot(const ChallengeEntry &entry, QString *error)
{
    return removeSlot(entry.type, entry.position, error) && insert(entry, error);
}

bool ChallengeStore::removeSlot(const QString &type, int position, QString *error)
{
    return run(conn_, QStringLiteral("DELETE FROM Challenge WHERE ChalType = ? AND ChalPosition = ?"), {type, position},
               error);
}

bool ChallengeStore::moveSlot(const QString &type, int from, int to, QString *error)
{
    return run(conn_, QStringLiteral("UPDATE Challenge SET ChalPosition = ? WHERE ChalType = ? AND ChalPosition = ?"),
               {to, type, from}, error);
}

bool ChallengeStore::removeType(const QString &type, QString *error)
{
    return run(conn_, QStringLiteral("DELETE FROM Challenge WHERE ChalType = ?"), {type}, error);
}

bool ChallengeStore::removeSource(const QString &inFrom, QString *error)
{
    return run(conn_, QStringLiteral("DELETE FROM Challenge WHERE ChalInFrom = ?"), {inFrom}, error);
}

bool ChallengeStore::removeAll(QString *error)
{
    return run(conn_, QStringLiteral("DELETE FROM Challenge"), {}, error);
}

bool ChallengeStore::setTimes(const QString &type, int position, const QString &time1, const QString &time2,
                              QString *error)
{
    return run(conn_, QStringLiteral("UPDATE Challenge SET ChalTime1 = ?, ChalTime2 = ? WHERE ChalType = ? AND ChalPosition = ?"),
               {nullable(time1), nullable(time2), type, position}, error);
}

bool ChallengeStore::placeInSlot(const QString &type, const ChallengeRow &row, QString *error)
{
    const int rows = countWhere(conn_, QStringLiteral("WHERE ChalType = ? AND ChalPosition = ?"), {type, row.position},
                                error);
    if (rows < 0)
        return false;
    if (rows == 0)
        return run(conn_,
                   QStringLiteral("INSERT INTO Challenge (ChalType, ChalPosition, ChalName, ChalCarNo, ChalClass,"
                                  " ChalDialIn) VALUES (?, ?, ?, ?, ?, ?)"),
                   {type, row.position, row.name, row.carNumber, row.classDes, row.dialIn}, error);
    return run(conn_,
               QStringLiteral("UPDATE Challenge SET ChalName = ?, ChalCarNo = ?, ChalClass = ?, ChalDialIn = ?"
                              " WHERE ChalType = ? AND ChalPosition = ?"),
               {row.name, row.carNumber, row.classDes, row.dialIn, type, row.position}, error);
}

bool ChallengeStore::setRoundTime(const QString &type, int position, int round, const QString &time, QString *error)
{
    const QString sql = round == 1
                            ? QStringLiteral("UPDATE Challenge SET ChalTime1 = ? WHERE ChalType = ? AND ChalPosition = ?")
                            : QStringLiteral("UPDATE Challenge SET ChalTime2 = ? WHERE ChalType = ? AND ChalPosition = ?");
    return run(conn_, sql, {time, type, position}, error);
}

bool ChallengeStore::driverFields(std::vector<DriverShootoutFields> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Chal_Seeded,"
                                   " DR_Chal_ListPlace, DR_Chal_TourList, DR_Chal_RegGroup, DR_Qual_Time,"
                                   " DR_Qual_Bracket, DR_Qual_Rank, DR_Qual_Margin, DR_Qual_HeatRank"
                                   " FROM Driver ORDER BY DR_ID"),
                    {}, out, error, [](const QSqlRecord &row) {
                        DriverShootoutFields f;
                        f.classDes = TextAt(row, 0);
                        f.carNumber = TextAt(row, 1);
                        f.memberId = TextAt(row, 2);
                        f.seededIn = TextAt(row, 3);
                        f.listPlace = WholeOf(row.value(4));
                        f.tourList = WholeOf(row.value(5));
                        f.regGroup = WholeOf(row.value(6));
                        f.qualTime = TextAt(row, 7);
                        f.qualBracket = WholeOf(row.value(8));
                        f.qualRank = WholeOf(row.value(9));
                        f.qualMargin = RealAt(row, 10);
                        f.qualHeatRank = WholeOf(row.value(11));
                        return f;
                    });
}

bool ChallengeStore::setMemberOfCar(const QString &classDes, const QString &carNumber, const QString &memberId,
                                    int *changed, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Challenge SET ChalMemberID = ? WHERE ChalClass = ? AND ChalCarNo = ?"),
                                   {memberId, classDes, carNumber});
    if (Failed(r, error))
        return false;
    if (changed)
        *changed = r.rowsAffected;
    return true;
}

bool ChallengeStore::setSeededIn(const QString &memberId, const QString &bracket, QString *error)
{
    return DriverChallengeStore(conn_).setSeededIn(memberId, bracket, error);
}

bool ChallengeStore::clearSeededOfSource(const QString &inFrom, QString *error)
{
    return DriverChallengeStore(conn_).clearSeededOfSource(inFrom, error);
}

bool ChallengeStore::clearAllSeeded(QString *error)
{
    return DriverChallengeStore(conn_).clearAllSeeded(error);
}

bool ChallengeStore::clearQualTimes(QString *error)
{
    return DriverChallengeStore(conn_).clearQualTimes(error);
}

bool ChallengeStore::setQualTime(const QString &memberId, const QString &time, QString *error)
{
    return DriverChallengeStore(conn_).setQualTime(memberId, time, error);
}

bool ChallengeStore::setQualBracket(const QString &memberId, int code, QString *error)
{
    return DriverChallengeStore(conn_).setQualBracket(memberId, code, error);
}

bool ChallengeStore::setQualRank(const QString &memberId, int rank, double margin, QString *error)
{
    return DriverChallengeStore(conn_).setQualRank(memberId, rank, margin, error);
}

bool ChallengeStore::setQualHeatRank(const QString &memberId, int heatRank, QString *error)
{
    return DriverChallengeStore(conn_).setQualHeatRank(memberId, heatRank, error);
}

bool ChallengeStore::resetQualRanks(QString *error)
{
    return DriverChallengeStore(conn_).resetQualRanks(error);
}

bool ChallengeStore::clearQualOf(const QString &memberId, QString *error)
{
    return DriverChallengeStore(conn_).clearQualOf(memberId, error);
}

bool ChallengeStore::indexClassOf(const QString &carNumber, const QString &classDes, QString *indexClass, bool *found,
                                  QString *error)
{
    *found = false;
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT DR_ClassInxDes FROM Driver WHERE DR_Number = ? AND DR_ClassDes = ?"),
                                   {carNumber, classDes});
    if (Failed(r, error))
        return false;
    if (r.empty())
        return true;
    *found = true;
    *indexClass = TextOf(r.value(0, 0));
    return true;
}

} // namespace vm::db

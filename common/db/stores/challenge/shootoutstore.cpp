// Reads and writes of the match-series shootouts outside table Challenge.
#include "db/stores/challenge/shootoutstore.h"

#include "db/sqlexecutor.h"
#include "db/stores/announce/announcerstore.h"
#include "db/stores/reports/crrunsstore.h"
#include "db/storesupport.h"
#include "db/stores/runs/runstore.h"

#include <QSqlRecord>

namespace vm::db {

bool ShootoutStore::runs(std::vector<ShootoutRun> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber, CT_Stat,"
                                   " CT_Time, CT_CorrectedTime FROM CombTimes ORDER BY CT_ID"),
                    {}, out, error, [](const QSqlRecord &row) {
                        ShootoutRun run;
                        run.memberId = TextAt(row, 0);
                        run.classDes = TextAt(row, 1);
                        run.carNumber = TextAt(row, 2);
                        run.course = EffectiveCourse(row.value(3));
                        run.runNumber = WholeOf(row.value(4));
                        run.status = WholeOf(row.value(5));
                        run.hasTime = !row.value(6).isNull();
                        run.time = NumberOf(row.value(6));
                        run.correctedTime = TextAt(row, 7);
                        return run;
                    });
}

bool ShootoutStore::entrants(std::vector<ShootoutEntrant> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_ClassInxDes,"
                                   " Dr_Skip_Challenge FROM Driver ORDER BY DR_ID"),
                    {}, out, error, [](const QSqlRecord &row) {
                        ShootoutEntrant e;
                        e.id = WholeOf(row.value(0));
                        e.classDes = TextAt(row, 1);
                        e.carNumber = TextAt(row, 2);
                        e.memberId = TextAt(row, 3);
                        e.firstName = TextAt(row, 4);
                        e.lastName = TextAt(row, 5);
                        e.indexClass = TextAt(row, 6);
                        e.skipChallenge = WholeOf(row.value(7));
                        return e;
                    });
}

bool ShootoutStore::compType(int type, QString *method, int *numTransfer, bool *found, QString *error)
{
    *found = false;
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Method, NumTransfer FROM OzmCompTypeData WHERE CompType = ?"),
                                   {type});
    if (Failed(r, error))
        return false;
    if (r.empty())
        return true;
    *found = true;
    *method = TextOf(r.value(0, 0));
    *numTransfer = RoundedWholeOf(r.value(0, 1));
    return true;
}

bool ShootoutStore::setDataRoundAndHeat(const QString &round, const QString &heat, QString *error)
{
    return AnnouncerStore(conn_).setRoundAndHeat(round, heat, error);
}

bool ShootoutStore::writeFinalPositions(const std::vector<FinalPositionRow> &rows, QString *error)
{
    std::vector<CrRunsRow> scratch;
    scratch.reserve(rows.size());
    for (const FinalPositionRow &p : rows) {
        CrRunsRow row{p.memberId, p.carNumber, p.classDes, {}};
        row.cols.resize(kCrRunsColumns - 3); // col01..col47 without value
        row.cols << p.time << p.flag << p.place;
        scratch.push_back(std::move(row));
    }
    return CrRunsStore(conn_).replace(scratch, error);
}

} // namespace vm::db

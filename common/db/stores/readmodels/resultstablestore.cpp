// The results tables' reads.
#include "db/stores/readmodels/resultstablestore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/runs/runstore.h"

#include <QSqlRecord>

namespace vm::db {

namespace {

int resultsTableWhole(const QSqlRecord &r, int i)
{
    return OptionalIntOf(r.value(i)).value_or(0);
}

// A whole number column, absent when null or blank.
std::optional<int> resultsTableWholeOpt(const QSqlRecord &r, int i)
{
    if (IsBlank(r.value(i)))
        return std::nullopt;
    return RoundedWholeOf(r.value(i));
}

} // namespace

bool ResultsTableStore::read(ResultsTableSource *out, QString *error)
{
    *out = ResultsTableSource();
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Event_Chair, Event_Course1, Event_ShowDNFTimes FROM Event"
                                                         " ORDER BY Event_ID"));
    if (Failed(r, error))
        return false;
    if (!r.rows.empty()) {
        const QSqlRecord &e = r.rows.front();
        out->chair = TextAt(e, 0);
        out->course1 = TextAt(e, 1);
        out->showDnfTimes = NumberOf(e.value(2)) > 0;
    }

    return ReadRows(conn_,
                    QStringLiteral("SELECT Class_Designation, Class_Scoring, Class_Index, Class_Run_Heat,"
                                   " Class_Work_Heat FROM Classes ORDER BY Cl_Array_Position"),
                    {}, &out->classes, error,
                    [](const QSqlRecord &c) {
                        return ResultsTableClass{TextAt(c, 0), WholeOf(c.value(1)), RealAt(c, 2), resultsTableWhole(c, 3),
                                                 resultsTableWhole(c, 4)};
                    })
           && ReadRows(conn_,
                       QStringLiteral("SELECT DR_ID, DR_ZOVA_No, DR_ClassDes, DR_Number, DR_ClassInxDes,"
                                      " DR_BestCourse1, DR_BestCourse2, DR_Total, DR_Fin_Pos FROM Driver ORDER BY DR_ID"),
                       {}, &out->entrants, error,
                       [](const QSqlRecord &d) {
                           return ResultsTableEntrant{d.value(0).toLongLong(), TextAt(d, 1), TextAt(d, 2), TextAt(d, 3),
                                                      TextAt(d, 4), RealAt(d, 5), RealAt(d, 6), OptionalNumberOf(d.value(7)),
                                                      OptionalNumberOf(d.value(8))};
                       })
           && ReadRows(conn_,
                       QStringLiteral("SELECT CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber,"
                                      " CT_ORDER, CT_Time, CT_Stat, CT_Cone, CT_Penalty, CT_CorrectedTime, CT_RT,"
                                      " CT_60FT FROM CombTimes ORDER BY CT_ID"),
                       {}, &out->runs, error,
                       [](const QSqlRecord &t) {
                           return ResultsTableRun{TextAt(t, 0), TextAt(t, 1), TextAt(t, 2), EffectiveCourse(t.value(3)),
                                                  resultsTableWhole(t, 4), resultsTableWhole(t, 5), RealAt(t, 6),
                                                  resultsTableWholeOpt(t, 7), resultsTableWholeOpt(t, 8), TextAt(t, 9),
                                                  TextAt(t, 10), RealAt(t, 11), RealAt(t, 12)};
                       })
           && ReadRows(conn_, QStringLiteral("SELECT Course_Number, Course_Name FROM CourseNames ORDER BY Course_Number"), {},
                       &out->courseNames, error, [](const QSqlRecord &c) {
                           return std::pair<int, QString>(resultsTableWhole(c, 0), TextAt(c, 1));
                       });
}

} // namespace vm::db

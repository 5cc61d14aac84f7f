#pragma once
// The scored event the standings benchmarks read: `classes` classes,
// `entrants` entrants spread over them, each with `runsPerCourse` runs on
// each of `courses` courses (two unless told) (a few DNF, DNS and coned runs from a fixed seed),
// scored and with DrStatus seeded.
#include "benchevent.h"
#include "medianratio.h"
#include "results/positions.h"
#include "results/scoringrules.h"
#include "core/datafolder.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/readmodels/standingsstore.h"
#include "standings/standingsengine.h"

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <memory>

namespace vm::bench {

inline void FillStandingsBenchEvent(DbConnection &c, int classes, int entrants, int runsPerCourse, int courses = 2)
{
    {
        SqlTransaction tx(c);
        ExecuteSql(c, QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 1, Event_NumCourses = ?,"
                                     " Event_NumRunsPerCourse = ?"),
                   {courses, runsPerCourse});
        InsertRows(c, QStringLiteral("Classes"), {"Class_Designation", "Class_Scoring", "Class_Index", "Cl_Array_Position"},
                   classes, [](int k) { return QVariantList{BenchClass(k), k % 10 == 9 ? 1 : 0, BenchClassIndex(k), k + 10}; });
        RunRoller roller;
        for (int i = 0; i < entrants; ++i) {
            const QString cls = QStringLiteral("C%1").arg(i % classes);
            const QString car = QString::number(i + 1);
            const QString member = QString::number(100000 + i);
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_ClassInxDes,"
                                         " DR_Name, DR_LName, DR_City, DR_St) VALUES (?, ?, ?, ?, 'First', 'Last',"
                                         " 'Town', 'ST')"),
                       {cls, car, member, cls});
            for (int r = 0; r < courses * runsPerCourse; ++r) {
                const int course = r / runsPerCourse + 1;
                const RunRoller::Run run = roller.next();
                const int status = run.status, cones = run.cones;
                const double time = run.time;
                ExecuteSql(c, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID,"
                                             " CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone, CT_Stat, CT_ORDER,"
                                             " CT_TimeStamp, CT_CorrectedTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {cls, car, member, course, r % runsPerCourse + 1, time, cones, status, r + 1,
                            QStringLiteral("06/0%1/2024 10:00:00").arg(course),
                            status == 1 ? QString::number(time + cones * 2, 'f', 3) : QStringLiteral("DNF")});
            }
        }
        tx.commit();
    }
    ScoringRules rules;
    ReadScoringRules(c, &rules);
    if (!ScoreEvent(c, rules))
        qFatal("scoring failed");
    db::SeedDrStatus(c);
}

// The event the standings, announcer and live benchmarks share: 1,000
// entrants in 60 classes, 4 runs a course, scored, in a scratch folder, with
// the standings context loaded.
struct StandingsBenchEvent {
    static constexpr int kEntrants = 1000;
    static constexpr int kClasses = 60;
    static constexpr int kRunsPerCourse = 4;

    std::unique_ptr<QTemporaryDir> dir;
    DbConnection conn;
    standings::StandingsContext ctx;
};

// `dataFolderHere`: the scratch folder is the program's data folder too.
inline void OpenStandingsBenchEvent(StandingsBenchEvent &ev, bool dataFolderHere = false)
{
    using E = StandingsBenchEvent;
    ev.dir = std::make_unique<QTemporaryDir>();
    if (dataFolderHere)
        DataFolder::setOverride(ev.dir->path());
    ev.conn = OpenBenchEvent(ev.dir->filePath(QStringLiteral("bench.TMR")));
    FillStandingsBenchEvent(ev.conn, E::kClasses, E::kEntrants, E::kRunsPerCourse);
    QString err;
    if (!standings::LoadStandingsContext(ev.conn, nullptr, QString(), false, &ev.ctx, &err))
        qFatal("event: %s", qPrintable(err));
}

// The least work of a class's standings: the class's Driver and CombTimes
// rows read once, its positions written once in one transaction; false when
// the write failed.
inline bool ClassFloorOnce(DbConnection &conn, const QString &classText)
{
    const SqlResult drivers = ExecuteSql(conn, QStringLiteral("SELECT * FROM Driver WHERE DR_ClassDes = ?"), {classText});
    const SqlResult runs = ExecuteSql(conn, QStringLiteral("SELECT * FROM CombTimes WHERE CT_ClassDes = ?"), {classText});
    benchmark::DoNotOptimize(runs.size());
    const TxResult tx = RunInTransaction(conn, [&](SqlTransaction &) {
        for (size_t i = 0; i < drivers.size(); ++i) {
            ExecuteSql(conn,
                       QStringLiteral("UPDATE DrStatus SET DrStatus_CurrPos = ?, DrStatus_PosDay1 = ?,"
                                      " DrStatus_RunToFirst = ?, DrStatus_RunToUp = ?, DrStatus_RunsCourse1 = ?,"
                                      " DrStatus_RunsCourse2 = ? WHERE DrStatus_MemberID = ?"),
                       {int(i + 1), int(i + 1), 1.0, 1.0, 4, 4, drivers.value(i, QStringLiteral("DR_ZOVA_No"))});
        }
        return true;
    });
    return tx.committed();
}

// The floor of a class's standings: ClassFloorOnce, timed.
inline void TimeClassFloor(benchmark::State &state, StandingsBenchEvent &e, const QString &classText)
{
    for (auto _ : state) {
        if (!ClassFloorOnce(e.conn, classText))
            state.SkipWithError("floor write failed");
    }
}

// The standings engine's display of one class with its positions written
// back; `measured`: the program's figure, where a self-check's sleep goes.
inline void TimeClassDisplay(benchmark::State &state, StandingsBenchEvent &ev, const QString &classText,
                             bool measured = false)
{
    standings::DisplayRequest req;
    req.classText = classText;
    for (auto _ : state) {
        if (measured)
            PlantedSleep();
        standings::ClassDisplay out;
        if (!standings::ShowClassStandings(ev.conn, ev.ctx, req, &out))
            state.SkipWithError("display failed");
        benchmark::DoNotOptimize(out.rows.size());
    }
}

} // namespace vm::bench

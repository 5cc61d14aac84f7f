#pragma once
// The scored event the standings benchmarks read: `classes` classes,
// `entrants` entrants spread over them, each with `runsPerCourse` runs on
// each of two courses (a few DNF, DNS and coned runs from a fixed seed),
// scored and with DrStatus seeded.
#include "benchevent.h"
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

inline void FillStandingsBenchEvent(DbConnection &c, int classes, int entrants, int runsPerCourse)
{
    {
        SqlTransaction tx(c);
        ExecuteSql(c, QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 1, Event_NumCourses = 2,"
                                     " Event_NumRunsPerCourse = ?"),
                   {runsPerCourse});
        for (int k = 0; k < classes; ++k) {
            ExecuteSql(c, QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Scoring, Class_Index,"
                                         " Cl_Array_Position) VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("C%1").arg(k), k % 10 == 9 ? 1 : 0, 0.8 + (k % 7) * 0.03, k + 10});
        }
        unsigned seed = 12345;
        auto next = [&] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % 100000;
        };
        for (int i = 0; i < entrants; ++i) {
            const QString cls = QStringLiteral("C%1").arg(i % classes);
            const QString car = QString::number(i + 1);
            const QString member = QString::number(100000 + i);
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_ClassInxDes,"
                                         " DR_Name, DR_LName, DR_City, DR_St) VALUES (?, ?, ?, ?, 'First', 'Last',"
                                         " 'Town', 'ST')"),
                       {cls, car, member, cls});
            for (int r = 0; r < 2 * runsPerCourse; ++r) {
                const int course = r < runsPerCourse ? 1 : 2;
                const unsigned roll = next();
                const int status = roll % 23 == 0 ? 2 : (roll % 41 == 0 ? 8 : 1);
                const double time = 40.0 + double(roll % 20000) / 1000.0;
                const int cones = int(roll % 7 == 0 ? roll % 3 : 0);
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

// The baseline: the standings engine's display of one class with its
// positions written back.
inline void TimeClassDisplay(benchmark::State &state, StandingsBenchEvent &ev, const QString &classText)
{
    standings::DisplayRequest req;
    req.classText = classText;
    for (auto _ : state) {
        standings::ClassDisplay out;
        if (!standings::ShowClassStandings(ev.conn, ev.ctx, req, &out))
            state.SkipWithError("display failed");
        benchmark::DoNotOptimize(out.rows.size());
    }
}

} // namespace vm::bench

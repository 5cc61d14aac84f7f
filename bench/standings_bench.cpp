// The announcer's standings on SQLite against their floors.
//
// Event: 1,000 entrants in 60 classes, 8 runs each (4 on each of two
// courses), scored once so bests and totals are stored, DrStatus seeded.
// - One class: the full display of a class with its positions written back,
//   against reading that class's Driver and CombTimes rows once and writing
//   its positions once in one transaction.
// - Overall: the overall view of all 1,000 entrants, against reading every
//   Driver row once.
// The program prints both ratios (from the medians) as its last lines.
#include "benchevent.h"
#include "standingsevent.h"
#include "db/connection.h"
#include "db/eventschema.h"
#include "db/sqlexecutor.h"
#include "db/stores/readmodels/standingsstore.h"
#include "medianratio.h"
#include "results/positions.h"
#include "standings/standingsengine.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

using namespace vm;

namespace {

const QString kClass = QStringLiteral("C7");

using Event = vm::bench::StandingsBenchEvent;

Event &event()
{
    static Event e = [] {
        Event ev;
        vm::bench::OpenStandingsBenchEvent(ev);
        return ev;
    }();
    return e;
}

// Floor of one class: its Driver and CombTimes rows read once, its positions
// written once in one transaction.
void BM_ClassFloor(benchmark::State &state)
{
    vm::bench::TimeClassFloor(state, event(), kClass);
}

// The full display of the class with its write-back.
void BM_ClassStandings(benchmark::State &state)
{
    vm::bench::TimeClassDisplay(state, event(), kClass, true);
}

// Floor of the overall view: every Driver row read once.
void BM_OverallFloor(benchmark::State &state)
{
    Event &e = event();
    for (auto _ : state) {
        const SqlResult drivers = ExecuteSql(e.conn, QStringLiteral("SELECT * FROM Driver"));
        benchmark::DoNotOptimize(drivers.size());
    }
}

void BM_OverallStandings(benchmark::State &state)
{
    Event &e = event();
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        standings::OverallView v;
        bool shown = false;
        if (!standings::ShowOverallStandings(e.conn, standings::AnnounceEvent{}, &v, &shown) || !shown)
            state.SkipWithError("overall view failed");
        benchmark::DoNotOptimize(v.lines.size());
    }
}

BENCHMARK(BM_ClassFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ClassStandings)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OverallFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OverallStandings)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Parts of the class display, to see where its time goes.
void BM_PartClassRead(benchmark::State &state)
{
    Event &e = event();
    for (auto _ : state) {
        db::ClassStandingRead read;
        db::ReadClassStanding(e.conn, kClass, false, &read);
        benchmark::DoNotOptimize(read.drivers.size());
    }
}
void BM_PartMaxRun(benchmark::State &state)
{
    Event &e = event();
    for (auto _ : state)
        benchmark::DoNotOptimize(db::ReadMaxRunNumber(e.conn));
}
void BM_PartBuild(benchmark::State &state)
{
    Event &e = event();
    db::ClassStandingRead read;
    db::ReadClassStanding(e.conn, kClass, false, &read);
    standings::DisplayRequest req;
    req.classText = kClass;
    for (auto _ : state) {
        const standings::ClassDisplay d = standings::BuildClassDisplay(e.ctx.event, read, req, e.ctx.tireMakers, 8);
        benchmark::DoNotOptimize(d.rows.size());
    }
}
void BM_PartFloorRead(benchmark::State &state)
{
    Event &e = event();
    for (auto _ : state) {
        const SqlResult drivers = ExecuteSql(e.conn, QStringLiteral("SELECT * FROM Driver WHERE DR_ClassDes = ?"), {kClass});
        const SqlResult runs = ExecuteSql(e.conn, QStringLiteral("SELECT * FROM CombTimes WHERE CT_ClassDes = ?"), {kClass});
        benchmark::DoNotOptimize(runs.size() + drivers.size());
    }
}
void BM_PartSave(benchmark::State &state)
{
    Event &e = event();
    db::ClassStandingRead read;
    db::ReadClassStanding(e.conn, kClass, false, &read);
    standings::DisplayRequest req;
    req.classText = kClass;
    const standings::ClassDisplay d = standings::BuildClassDisplay(e.ctx.event, read, req, e.ctx.tireMakers, 8);
    const auto recs = standings::PositionRecords(d.standings);
    for (auto _ : state)
        db::SavePositions(e.conn, recs, false, nullptr, db::PositionTable::DrStatus);
}
BENCHMARK(BM_PartFloorRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartClassRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartMaxRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartBuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    static char repetitions[] = "--benchmark_repetitions=5";
    vm::bench::MedianReporter reporter;
    vm::bench::RunMedianBenchmarks(argc, argv, repetitions, [] { event(); }, reporter);
    auto ratio = [&](const char *what, const char *floor) {
        vm::bench::verdicts().held(std::string(what) + " / " + floor, vm::bench::MedianUs(reporter, what),
                                   vm::bench::MedianUs(reporter, floor), "us", 2.0);
    };
    ratio("BM_ClassStandings", "BM_ClassFloor");
    ratio("BM_OverallStandings", "BM_OverallFloor");
    benchmark::Shutdown();
    return vm::bench::verdicts().exitStatus();
}

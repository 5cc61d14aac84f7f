// The announcer's intake on SQLite against its floor.
//
// Event: 1,000 entrants in 60 classes, 8 runs each (8,000 runs), scored, DrStatus
// seeded (the standings benchmark's event).
// - Floor: the class's Driver and CombTimes rows read once and its positions
//   written once in one transaction (the standings benchmark's class floor).
// - Announce: an announce record file of a run of that class lying in the
//   watched folder, from the moment the intake picks it up (read, checked)
//   to the commentary written, the class standings computed and written back
//   and the window's model updated, the file removed. The folder scan's
//   interval is not part of it: the file is put in place and queued before
//   the clock runs. 200 files are taken untimed first, as an announcer has
//   taken runs before the one timed: without them the figure moved by a
//   quarter with the benchmark that ran before it in the same program.
// The program holds the ratio of the medians to 3.
#include "announcecontroller.h"
#include "benchevent.h"
#include "benchrecord.h"
#include "standingsevent.h"
#include "core/announcerecord.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/readmodels/standingsstore.h"
#include "medianratio.h"
#include "results/positions.h"
#include "standings/standingsengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace vm;

namespace {

const QString kClass = QStringLiteral("C7");

struct Event : vm::bench::StandingsBenchEvent {
    std::unique_ptr<announcer::AnnounceController> controller;
};

Event &event()
{
    static Event e = [] {
        Event ev;
        vm::bench::OpenStandingsBenchEvent(ev);
        announcer::AnnounceSwitches sw;
        sw.startSwitch = true;
        sw.watchBase = ev.dir->path();
        ev.controller = std::make_unique<announcer::AnnounceController>(ev.conn, ev.ctx, announcer::AnnounceSettings(), sw);
        QDir().mkpath(ev.controller->watchFolder());
        ev.controller->intake().setPauseAfterRecord(0);
        ev.controller->StartFolderWatch();
        ev.controller->intake().StopWatchDir(); // the benchmark queues and takes each file itself
        return ev;
    }();
    return e;
}

constexpr int kWarmUpFiles = 200;

void BM_ClassFloor(benchmark::State &state)
{
    vm::bench::TimeClassFloor(state, event(), kClass);
}

// One announce file of the benchmark's run put in place and queued, then
// taken by the intake (timed when `state` is given).
bool announceOne(announcer::AnnounceController &c, const QByteArray &bytes, int serial, benchmark::State *state)
{
    if (state)
        state->PauseTiming();
    // Staged and renamed into place, as the desks write it.
    const QString name = QStringLiteral("C78.%1").arg(serial);
    QFile f(c.watchFolder() + QStringLiteral("/.") + name);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    QFile::rename(f.fileName(), c.watchFolder() + u'/' + name);
    c.intake().scanNow();
    if (state) {
        state->ResumeTiming();
        vm::bench::PlantedSleep();
    }
    const bool taken = c.intake().processNextNow();
    benchmark::DoNotOptimize(c.grid().rowCount());
    return taken;
}

void BM_AnnounceFile(benchmark::State &state)
{
    Event &e = event();
    announcer::AnnounceController &c = *e.controller;
    const QByteArray bytes = AnnounceFileBytes(bench::BenchRunRecord());
    int serial = 0;
    // Warm-up: the announcer has taken runs before this one (its statements
    // prepared, the class's pages read), so that the figure does not depend on
    // which benchmark ran before it.
    for (int w = 0; w < kWarmUpFiles; ++w)
        announceOne(c, bytes, ++serial, nullptr);
    for (auto _ : state) {
        if (!announceOne(c, bytes, ++serial, &state))
            state.SkipWithError("no record taken");
    }
    if (c.highlightRow() < 0 || !c.ticker().contains(QStringLiteral("with run #4")))
        state.SkipWithError("no commentary");
}

BENCHMARK(BM_ClassFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_AnnounceFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    static char repetitions[] = "--benchmark_repetitions=5";
    vm::bench::MedianReporter reporter;
    vm::bench::RunMedianBenchmarks(argc, argv, repetitions, [] { event(); }, reporter);
    vm::bench::verdicts().held("BM_AnnounceFile / BM_ClassFloor", vm::bench::MedianUs(reporter, "BM_AnnounceFile"),
                               vm::bench::MedianUs(reporter, "BM_ClassFloor"), "us", 3.0);
    benchmark::Shutdown();
    return vm::bench::verdicts().exitStatus();
}

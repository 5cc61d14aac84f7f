// The watched-folder intake of announce record files, draining a backlog.
//
// - OneFile: one record file, written under a staged name beforehand, renamed
//   into the watched folder (as the desks write it) and taken in: found by a
//   scan, read, handed to the handler, which removes it.
// - Backlog: 10,000 such files renamed into place at once and taken in, to
//   the last one handled and removed.
// - BacklogFloor: the least work of that backlog: the same 10,000 renames,
//   then the folder listed once and each file read, parsed and removed, in
//   a plain loop.
// The intake runs on its own timers and change notifications, with no pause
// between records, in both of its benchmarks.
// The program prints the ratio of the backlog to 10,000 single files, and
// holds the backlog to 1.5 times its floor.
#include "benchrecord.h"
#include "core/announcerecord.h"
#include "core/watchfolder.h"
#include "medianratio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace vm;

namespace {

constexpr int kBacklog = 10000;

struct Intake {
    QTemporaryDir dir;
    QString folder;
    QByteArray bytes;
    WatchFolderIntake intake;
    int handled = 0;
    int serial = 0;
};

Intake &intake()
{
    static Intake *in = [] {
        auto *i = new Intake;
        i->folder = i->dir.path() + QStringLiteral("/tmp");
        QDir().mkpath(i->folder);
        i->bytes = AnnounceFileBytes(bench::BenchRunRecord());
        i->intake.setPauseAfterRecord(0);
        i->intake.setHandler([i](const QString &path, RunNotice &) {
            QFile::remove(path);
            ++i->handled;
        });
        i->intake.WatchDirectory(i->folder);
        return i;
    }();
    return *in;
}

// Writes `count` record files under their staged names; the intake does not
// list them.
QStringList stageFiles(Intake &in, int count)
{
    QStringList names;
    for (int k = 0; k < count; ++k) {
        const QString name = QStringLiteral("C78.%1").arg(++in.serial);
        QFile f(in.folder + QStringLiteral("/.") + name);
        f.open(QIODevice::WriteOnly);
        f.write(in.bytes);
        f.close();
        names << name;
    }
    // Their notifications are served before the clock runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return names;
}

// Renames the staged files into place (the desks' last step, one rename a
// file in both benchmarks), then lets the intake's scans, notifications and
// timers run until each one is handled.
bool placeAndDrain(Intake &in, const QStringList &names)
{
    for (const QString &name : names)
        QFile::rename(in.folder + QStringLiteral("/.") + name, in.folder + u'/' + name);
    const int target = in.handled + int(names.size());
    in.intake.scanNow();
    QDeadlineTimer deadline(600000);
    while (in.handled < target && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return in.handled >= target;
}

void timeFiles(benchmark::State &state, int count)
{
    Intake &in = intake();
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList names = stageFiles(in, count);
        state.ResumeTiming();
        vm::bench::PlantedSleep();
        if (!placeAndDrain(in, names))
            state.SkipWithError("the files were not all taken");
    }
}

// The floor: the renames, one listing, each file read, parsed and removed.
void BM_BacklogFloor(benchmark::State &state)
{
    Intake &in = intake();
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList names = stageFiles(in, kBacklog);
        state.ResumeTiming();
        for (const QString &name : names)
            QFile::rename(in.folder + QStringLiteral("/.") + name, in.folder + u'/' + name);
        int taken = 0;
        const QStringList listed = QDir(in.folder).entryList(QDir::Files);
        for (const QString &name : listed) {
            const QString path = in.folder + u'/' + name;
            RunNotice notice;
            if (ReadAnnounceFile(path, &notice) == AnnounceFileStatus::Ok && QFile::remove(path))
                ++taken;
        }
        if (taken != kBacklog)
            state.SkipWithError("the floor did not take every file");
        // The intake's notifications of these files are served outside the
        // clock.
        state.PauseTiming();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.ResumeTiming();
    }
}

void BM_OneFile(benchmark::State &state)
{
    timeFiles(state, 1);
}

void BM_Backlog(benchmark::State &state)
{
    timeFiles(state, kBacklog);
}

BENCHMARK(BM_OneFile)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Backlog)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BacklogFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    static char repetitions[] = "--benchmark_repetitions=5";
    vm::bench::MedianReporter reporter;
    vm::bench::RunMedianBenchmarks(argc, argv, repetitions, [] { intake(); }, reporter);
    const double one = vm::bench::MedianUs(reporter, "BM_OneFile");
    const double all = vm::bench::MedianUs(reporter, "BM_Backlog");
    if (one > 0 && all > 0)
        std::printf("median one file %.1f us, backlog of %d %.1f us; ratio backlog / (%d x one file): %.2f\n", one,
                    kBacklog, all, kBacklog, all / (kBacklog * one));
    vm::bench::verdicts().held("BM_Backlog / BM_BacklogFloor", all, vm::bench::MedianUs(reporter, "BM_BacklogFloor"),
                               "us", 1.5);
    benchmark::Shutdown();
    return vm::bench::verdicts().exitStatus();
}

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
// The backlog and its floor are timed in turns, one of each after the
// other (BM_BacklogInTurns).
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
#include <chrono>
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

// Made at the first use and released by main() while the application still
// runs, so that the temporary folder goes with it.
std::unique_ptr<Intake> &intakeSlot()
{
    static std::unique_ptr<Intake> in;
    return in;
}

Intake &intake()
{
    std::unique_ptr<Intake> &in = intakeSlot();
    if (!in) {
        in = std::make_unique<Intake>();
        Intake *i = in.get();
        i->folder = i->dir.path() + QStringLiteral("/tmp");
        QDir().mkpath(i->folder);
        i->bytes = AnnounceFileBytes(bench::BenchRunRecord());
        i->intake.setPauseAfterRecord(0);
        i->intake.setHandler([i](const QString &path, RunNotice &) {
            QFile::remove(path);
            ++i->handled;
        });
        i->intake.WatchDirectory(i->folder);
    }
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

// The backlog through the intake: 10,000 files staged outside the clock,
// then renamed into place and taken in; its wall time into *us.
bool Backlog(double *us)
{
    Intake &in = intake();
    const QStringList names = stageFiles(in, kBacklog);
    const auto start = std::chrono::steady_clock::now();
    vm::bench::PlantedSleep();
    const bool ok = placeAndDrain(in, names);
    *us = vm::bench::UsSince(start);
    if (!ok)
        std::fprintf(stderr, "the backlog's files were not all taken\n");
    return ok;
}

// The floor: the same staging outside the clock, then the renames, one
// listing, each file read, parsed and removed.
bool BacklogFloor(double *us)
{
    Intake &in = intake();
    const QStringList names = stageFiles(in, kBacklog);
    const auto start = std::chrono::steady_clock::now();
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
    *us = vm::bench::UsSince(start);
    // The intake's notifications of these files are served outside the
    // clock.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (taken != kBacklog)
        std::fprintf(stderr, "the floor took %d of %d files\n", taken, kBacklog);
    return taken == kBacklog;
}

void BM_OneFile(benchmark::State &state)
{
    timeFiles(state, 1);
}

// The backlog and its floor in turns (InTurns), after one of each outside
// the clock: the folder has then held 10,000 files (its listing as large
// as it stays) and the files' pages are in the cache. Timed apart, in
// repetitions of their own, the two met the folder and the disk at
// different moments: with other work on the machine one backlog took from
// 0.6 to 1.3 s, the floor as much, and the ratio of their medians swung from
// 1.25 to 1.66 between runs.
vm::bench::InTurns g_backlog;

void BM_BacklogInTurns(benchmark::State &state)
{
    double us = 0;
    if (!Backlog(&us) || !BacklogFloor(&us)) {
        state.SkipWithError("the warm-up failed");
        return;
    }
    g_backlog.run(state, Backlog, BacklogFloor);
}

BENCHMARK(BM_OneFile)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);
// Once, 11 turns: the median of 11 of each.
BENCHMARK(BM_BacklogInTurns)->Unit(benchmark::kMillisecond)->Iterations(11)->Repetitions(1)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    static char repetitions[] = "--benchmark_repetitions=1";
    vm::bench::MedianReporter reporter;
    vm::bench::RunMedianBenchmarks(argc, argv, repetitions, [] { intake(); }, reporter);
    const double one = vm::bench::MedianUs(reporter, "BM_OneFile");
    const double all = g_backlog.first.empty() ? 0 : vm::bench::MedianReporter::median(g_backlog.first);
    if (one > 0 && all > 0)
        std::printf("median one file %.1f us, backlog of %d %.1f us; ratio backlog / (%d x one file): %.2f\n", one,
                    kBacklog, all, kBacklog, all / (kBacklog * one));
    g_backlog.print("BM_Backlog", "BM_BacklogFloor", 1.5);
    intakeSlot().reset();
    benchmark::Shutdown();
    return vm::bench::verdicts().exitStatus();
}

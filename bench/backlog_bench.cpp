// The announcer catching up with a backlog of 10,000 record files, on SQLite.
//
// Event: 1,000 entrants in 60 classes, 4 runs a course each, scored (the
// standings benchmark's event). The files name runs of every entrant in
// turn, so every class is touched.
// - Backlog: 10,000 files lying in the watched folder when the watch starts,
//   from then until the last one is removed, with the intake's own timers
//   and the window's events served between its slices (the program's pace:
//   one pass, each touched class shown and published once). Limit: 2 minutes.
// - One file: a single file taken the way every file was before (read, the
//   commentary, the class shown and published, the file removed), the folder
//   scan left out. The one-at-a-time baseline of a backlog is this, plus the
//   500 ms pause the intake keeps after each record, times 10,000.
// The program prints both figures and their ratio.
#include "announcecontroller.h"
#include "benchevent.h"
#include "benchrecord.h"
#include "standingsevent.h"

#include "core/announcerecord.h"
#include "core/safefile.h"
#include "medianratio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace vm;

namespace {

constexpr int kBacklog = 10000;
constexpr int kPauseMs = 500; // the intake's pause after each record taken alone

struct Event : vm::bench::StandingsBenchEvent {
    std::unique_ptr<announcer::AnnounceController> controller;
};

Event &event()
{
    static Event e = [] {
        Event ev;
        vm::bench::OpenStandingsBenchEvent(ev, true);
        announcer::AnnounceSwitches sw;
        sw.startSwitch = true;
        sw.watchBase = ev.dir->path();
        ev.controller = std::make_unique<announcer::AnnounceController>(ev.conn, ev.ctx, announcer::AnnounceSettings(), sw);
        QDir().mkpath(ev.controller->watchFolder());
        ev.controller->StartFolderWatch();
        ev.controller->intake().StopWatchDir();
        return ev;
    }();
    return e;
}

// The notice of run `i`: entrant i % 1,000 of the event, course 1.
QByteArray noticeBytes(int i)
{
    using E = vm::bench::StandingsBenchEvent;
    const int entrant = i % E::kEntrants;
    RunNotice rec = vm::bench::BenchRunRecord();
    rec.classDes = vm::bench::BenchClass(entrant % E::kClasses);
    rec.number = QString::number(entrant + 1);
    rec.memberId = QString::number(100000 + entrant);
    rec.run = (i / E::kEntrants) % E::kRunsPerCourse + 1;
    return AnnounceFileBytes(rec);
}

// Staged and renamed into place, as the desks write it.
void putNotice(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString staged = folder + QStringLiteral("/.") + name;
    if (!WriteOutputFile(staged, bytes) || !QFile::rename(staged, folder + u'/' + name))
        qFatal("cannot put %s", qPrintable(name));
}

int waiting(const QString &folder)
{
    return int(QDir(folder).entryList(QDir::Files).size());
}

void BM_Backlog10000(benchmark::State &state)
{
    Event &e = event();
    announcer::AnnounceController &c = *e.controller;
    const QString folder = c.watchFolder();
    int serial = 0;
    int lastProgress = -1;
    QObject::connect(&c.intake(), &WatchFolderIntake::catchingUp, [&](int taken, int) { lastProgress = taken; });
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kBacklog; ++i)
            putNotice(folder, QStringLiteral("R%1.%2").arg(i).arg(++serial), noticeBytes(i));
        lastProgress = -1;
        state.ResumeTiming();
        c.intake().WatchDirectory(folder);
        QElapsedTimer limit;
        limit.start();
        while (waiting(folder) > 0 && limit.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        state.PauseTiming();
        c.intake().StopWatchDir();
        if (waiting(folder) > 0)
            state.SkipWithError("the backlog was not taken in");
        if (lastProgress != kBacklog)
            state.SkipWithError("no progress shown up to the last file");
        state.ResumeTiming();
    }
}

void BM_OneFile(benchmark::State &state)
{
    Event &e = event();
    announcer::AnnounceController &c = *e.controller;
    const QString folder = c.watchFolder();
    c.intake().setPauseAfterRecord(0);
    c.intake().WatchDirectory(folder);
    c.intake().StopWatchDir();
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++serial;
        putNotice(folder, QStringLiteral("S%1").arg(serial), noticeBytes(serial));
        c.intake().scanNow();
        state.ResumeTiming();
        if (!c.intake().processNextNow())
            state.SkipWithError("no record taken");
    }
    c.intake().setPauseAfterRecord(kPauseMs);
}

BENCHMARK(BM_OneFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Backlog10000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    static char repetitions[] = "--benchmark_repetitions=3";
    vm::bench::MedianReporter reporter;
    vm::bench::RunMedianBenchmarks(argc, argv, repetitions, [] { event(); }, reporter);
    const double backlog = reporter.medianReal("BM_Backlog10000");            // s
    const double oneFile = reporter.medianReal("BM_OneFile");                 // ms
    if (backlog > 0 && oneFile > 0) {
        const double baseline = kBacklog * (oneFile + kPauseMs) / 1000.0;
        std::printf("backlog of %d files in one pass: %.1f s (limit 120 s)\n", kBacklog, backlog);
        std::printf("one file at a time: %.1f ms a file + the %d ms pause, %.0f s for %d files\n", oneFile, kPauseMs,
                    baseline, kBacklog);
        std::printf("ratio one at a time / one pass (medians): %.1f\n", baseline / backlog);
    }
    benchmark::Shutdown();
    return 0;
}

// The announcer catching up with a backlog of 10,000 record files, on SQLite.
//
// Event: 1,000 entrants in 60 classes, 4 runs a course each, scored (the
// standings benchmark's event), published to a site that refuses at once
// (every page is written into the web folder and queued, none is sent).
// Before each pass, untimed, the desks' work is done: every run of every
// entrant gets a new clean time that turns each class's order around (the
// lowest car numbers first on one pass, last on the next), the event is
// scored, and the 10,000 files name runs of every entrant in turn with those
// times, so that every class is touched and its standings change.
// - Backlog: those files lying in the watched folder when the watch starts,
//   from then until the last one is removed, with the intake's own timers
//   and the window's events served between its slices (the program's pace:
//   one pass, each touched class shown and published once). Held to 2
//   minutes. After it, checked: every entrant's class position as the
//   announcer wrote it (DrStatus) is the one the new times give, and each
//   class's page in the web folder lists its new leader before its last.
// - One file: a single file taken the way every file was before (read, the
//   commentary, the class shown and published, the file removed), the folder
//   scan left out; with the 500 ms pause the intake keeps after each record,
//   times 10,000, the one-at-a-time time the pass saves (printed).
// - Floor: the least work of a pass (BM_BacklogFloor): the pass is held to 3
//   times it.
#include "announcecontroller.h"
#include "benchevent.h"
#include "benchrecord.h"
#include "standingsevent.h"

#include "core/announcerecord.h"
#include "core/safefile.h"
#include "db/sqlexecutor.h"
#include "results/positions.h"
#include "results/scoringrules.h"
#include "medianratio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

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
        announcer::AnnounceSettings settings;
        settings.ftpOn = true;
        settings.ftpSite = QStringLiteral("127.0.0.1:9");
        ev.controller = std::make_unique<announcer::AnnounceController>(ev.conn, ev.ctx, settings, sw);
        QDir().mkpath(ev.controller->watchFolder());
        ev.controller->StartFolderWatch();
        ev.controller->intake().StopWatchDir();
        return ev;
    }();
    return e;
}

using E = vm::bench::StandingsBenchEvent;

// The new time of every run of `entrant` on a pass: entrant e of a class is
// faster than every later one of it when `lowFirst`, slower when not.
double newTime(int entrant, bool lowFirst)
{
    return 40.0 + 0.01 * (lowFirst ? entrant : E::kEntrants - 1 - entrant);
}

// Entrant e's class position those times give: its class holds the
// entrants e % 60, e % 60 + 60, ...; with `lowFirst` those before e are
// ahead of it, else those after it.
int expectedPosition(int entrant, bool lowFirst)
{
    const int before = entrant / E::kClasses;
    const int inClass = (E::kEntrants - 1 - entrant % E::kClasses) / E::kClasses + 1;
    return lowFirst ? before + 1 : inClass - before;
}

// Each entrant's stored figures (its bests and total), as the desk's notice
// of a run carries them.
struct Figures {
    double c1 = 0, c2 = 0, total = 0;
};
std::vector<Figures> g_figures;

void readFigures(Event &e)
{
    g_figures.assign(E::kEntrants, Figures());
    const SqlResult r =
        ExecuteSql(e.conn, QStringLiteral("SELECT DR_ZOVA_No, DR_BestCourse1, DR_BestCourse2, DR_Total FROM Driver"));
    for (size_t k = 0; k < r.size(); ++k) {
        const int entrant = r.value(k, 0).toInt() - 100000;
        if (entrant >= 0 && entrant < E::kEntrants)
            g_figures[size_t(entrant)] = {r.value(k, 1).toDouble(), r.value(k, 2).toDouble(), r.value(k, 3).toDouble()};
    }
}

// The desks' work before a pass, untimed: every run of every entrant given
// its new time, the event scored.
void storeNewTimes(Event &e, bool lowFirst)
{
    {
        SqlTransaction tx(e.conn);
        for (int entrant = 0; entrant < E::kEntrants; ++entrant) {
            const double t = newTime(entrant, lowFirst);
            ExecuteSql(e.conn,
                       QStringLiteral("UPDATE CombTimes SET CT_Time = ?, CT_Cone = 0, CT_Stat = 1, CT_CorrectedTime = ?"
                                      " WHERE CT_MemberID = ?"),
                       {t, QString::number(t, 'f', 3), QString::number(100000 + entrant)});
        }
        if (!tx.commit())
            qFatal("cannot store the new times");
    }
    ScoringRules rules;
    ReadScoringRules(e.conn, &rules);
    if (!ScoreEvent(e.conn, rules))
        qFatal("scoring failed");
    readFigures(e);
}

// The notice of run `i`: entrant i % 1,000 of the event, course 1, with its
// new time and its figures as stored.
QByteArray noticeBytes(int i, bool lowFirst)
{
    if (g_figures.empty())
        readFigures(event());
    const int entrant = i % E::kEntrants;
    RunNotice rec = vm::bench::BenchRunRecord();
    rec.classDes = vm::bench::BenchClass(entrant % E::kClasses);
    rec.number = QString::number(entrant + 1);
    rec.memberId = QString::number(100000 + entrant);
    rec.run = (i / E::kEntrants) % E::kRunsPerCourse + 1;
    rec.raw = rec.corrected = NoticeTimeOf(newTime(entrant, lowFirst));
    const Figures &f = g_figures[size_t(entrant)];
    rec.c1Best = NoticeBestOf(NoticeTimeOf(f.c1));
    rec.c2Best = NoticeBestOf(NoticeTimeOf(f.c2));
    rec.total = NoticeTimeOf(f.total);
    return AnnounceFileBytes(rec);
}

// Entrants whose class position in DrStatus is not the one the new times
// give, with the first of them in *first.
int wrongPositions(Event &e, bool lowFirst, QString *first)
{
    const SqlResult r = ExecuteSql(e.conn, QStringLiteral("SELECT DrStatus_MemberID, DrStatus_CurrPos FROM DrStatus"));
    int wrong = 0, seen = 0;
    for (size_t k = 0; k < r.size(); ++k) {
        const int entrant = r.value(k, 0).toInt() - 100000;
        if (entrant < 0 || entrant >= E::kEntrants)
            continue;
        ++seen;
        const int want = expectedPosition(entrant, lowFirst);
        if (r.value(k, 1).toInt() != want) {
            if (wrong++ == 0)
                *first = QStringLiteral("car %1 at %2, not %3").arg(entrant + 1).arg(r.value(k, 1).toInt()).arg(want);
        }
    }
    if (seen != E::kEntrants && first->isEmpty())
        *first = QStringLiteral("%1 entrants in DrStatus").arg(seen);
    return seen == E::kEntrants ? wrong : wrong + 1;
}

// Classes whose page in the web folder does not list each of its entrants
// at the position the new times give (or is missing), with the first of
// them in *first. The page is text: a line "T 1  901 First Last" (a trophy,
// the position, the car) opens each entrant's lines.
int wrongPages(Event &e, bool lowFirst, QString *first)
{
    static const QRegularExpression line(QStringLiteral("^T?\\s*(\\d+)\\s+(\\d+) First Last"),
                                         QRegularExpression::MultilineOption);
    const QString web = e.dir->filePath(QStringLiteral("web"));
    int wrong = 0;
    for (int k = 0; k < E::kClasses; ++k) {
        QFile f(QDir(web).filePath(vm::bench::BenchClass(k) + QStringLiteral(".html")));
        const QString page = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        int listed = 0, misplaced = 0;
        for (auto it = line.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The car column is three wide: car 1000 shows as "000".
            int entrant = m.captured(2).toInt() - 1;
            if (entrant % E::kClasses != k && entrant + 1000 < E::kEntrants + 1)
                entrant += 1000;
            ++listed;
            if (entrant < 0 || entrant % E::kClasses != k || m.captured(1).toInt() != expectedPosition(entrant, lowFirst))
                ++misplaced;
        }
        const int inClass = (E::kEntrants - 1 - k) / E::kClasses + 1;
        if (listed != inClass || misplaced > 0) {
            if (wrong++ == 0)
                *first = QStringLiteral("%1: %2 of %3 entrants listed, %4 misplaced")
                             .arg(f.fileName())
                             .arg(listed)
                             .arg(inClass)
                             .arg(misplaced);
        }
    }
    return wrong;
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

int g_passes = 0;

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
        const bool lowFirst = g_passes++ % 2 == 0;
        storeNewTimes(e, lowFirst);
        for (int i = 0; i < kBacklog; ++i)
            putNotice(folder, QStringLiteral("R%1.%2").arg(i).arg(++serial), noticeBytes(i, lowFirst));
        lastProgress = -1;
        state.ResumeTiming();
        vm::bench::PlantedSleep();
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
        QString why;
        const int positions = wrongPositions(e, lowFirst, &why);
        vm::bench::verdicts().check(positions ? QStringLiteral("pass %1: %2 class positions not those of the new times (%3)")
                                                    .arg(g_passes).arg(positions).arg(why).toStdString()
                                              : QStringLiteral("pass %1: every class position that of the new times")
                                                    .arg(g_passes).toStdString(),
                                    positions == 0);
        why.clear();
        const int pages = wrongPages(e, lowFirst, &why);
        vm::bench::verdicts().check(pages ? QStringLiteral("pass %1: %2 class pages not in the new order (%3)")
                                                .arg(g_passes).arg(pages).arg(why).toStdString()
                                          : QStringLiteral("pass %1: every class page in the new order")
                                                .arg(g_passes).toStdString(),
                                    pages == 0);
        state.ResumeTiming();
    }
}

// The floor of a pass: the least work it needs. The same files put in
// place (untimed), then listed once, each read, parsed and removed, and each
// of the 60 classes' standings once: its rows read, its positions written in
// one transaction (the standings benchmark's class floor).
void BM_BacklogFloor(benchmark::State &state)
{
    Event &e = event();
    const QString folder = QDir(e.dir->path()).filePath(QStringLiteral("floor"));
    QDir().mkpath(folder);
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kBacklog; ++i)
            putNotice(folder, QStringLiteral("R%1.%2").arg(i).arg(++serial), noticeBytes(i, true));
        state.ResumeTiming();
        int taken = 0;
        for (const QString &name : QDir(folder).entryList(QDir::Files)) {
            const QString path = folder + u'/' + name;
            RunNotice notice;
            if (ReadAnnounceFile(path, &notice) == AnnounceFileStatus::Ok && QFile::remove(path))
                ++taken;
        }
        bool written = true;
        for (int k = 0; k < E::kClasses; ++k)
            written = vm::bench::ClassFloorOnce(e.conn, vm::bench::BenchClass(k)) && written;
        if (taken != kBacklog || !written)
            state.SkipWithError("the floor did not take every file");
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
        putNotice(folder, QStringLiteral("S%1").arg(serial), noticeBytes(serial, g_passes % 2 == 1));
        c.intake().scanNow();
        state.ResumeTiming();
        if (!c.intake().processNextNow())
            state.SkipWithError("no record taken");
    }
    c.intake().setPauseAfterRecord(kPauseMs);
}

BENCHMARK(BM_OneFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Backlog10000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BacklogFloor)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    static char repetitions[] = "--benchmark_repetitions=3";
    vm::bench::MedianReporter reporter;
    vm::bench::RunMedianBenchmarks(argc, argv, repetitions, [] { event(); }, reporter);
    const double backlog = vm::bench::MedianUs(reporter, "BM_Backlog10000");
    const double oneFile = vm::bench::MedianUs(reporter, "BM_OneFile");
    if (backlog > 0 && oneFile > 0)
        std::printf("one file at a time: %.1f ms a file + the %d ms pause, %.0f s for %d files\n", oneFile / 1000,
                    kPauseMs, kBacklog * (oneFile / 1000 + kPauseMs) / 1000.0, kBacklog);
    vm::bench::verdicts().held("backlog of 10,000 files in one pass / 2 minutes", backlog, 120e6, "us", 1.0);
    vm::bench::verdicts().held("backlog of 10,000 files in one pass / floor", backlog,
                               vm::bench::MedianUs(reporter, "BM_BacklogFloor"), "us", 3.0);
    benchmark::Shutdown();
    return vm::bench::verdicts().exitStatus();
}

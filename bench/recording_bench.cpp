// The cost of one stored run at the timing desk against the floor of one
// durable single-row insert commit on the same SQLite database (WAL,
// synchronous FULL).
//
// A stored run: a JAC timer line parsed, the finish row, run row, bests,
// total and Announce row committed in one transaction, the announce file
// renamed into place and the audit line appended. The event has 1,000
// entrants with 8,000 runs on file, each run row carrying its car's bests;
// the run a timed part adds is taken out again after it, untimed, so that
// every run meets its car with the runs on file (RunsOnFile).
// The announce file of a run is taken out of tmp/ after it, outside the
// timed part, as the announcer does with the files it has read (see
// ConsumeNotice()); the car is put on the finish list outside the timed part too
// (that is the starter's work, a transaction of its own), and the desk's
// idle work runs then, as it does while the car is on course: the desk reads
// the next waiting car's entrant and runs ahead, and the stored run takes
// them from there when the file is unchanged since (the last lines say how
// many did).
//
// BM_RequiredWrites is the least any way of storing a run has to make
// durable, with nothing computed: the finish row's time, one new CombTimes
// row, one Announce row in one commit, and the notice file renamed into
// place after it. Its ratio to the floor is what the event's own pages and
// the notice file cost on this machine, before any reading or scoring; the
// stored run is held to 1.3 times it (1.5 times the floor is a goal).
//
// BM_RunWrites makes the writes a stored run itself makes, with nothing
// read or computed while timed: BM_RequiredWrites' rows, and besides them
// the car's figures where the run changes them (its Driver row, and every
// one of its run rows, which all carry the car's bests and total). What the
// stored run takes over it is what reading, numbering, scoring and the
// audit line cost; what it takes over BM_RequiredWrites, the writes of the
// figures the stored form holds.
//
// BM_AnnounceFile and BM_AuditLine time those two pieces on their own.
//
// BM_InTurns stores a run and makes the required writes in turns, 2,000
// times each (InTurns), so that both meet the disk as it is at that moment:
// the stored run is held to 1.3 times the required writes by the medians of
// those turns. BM_InTurnsNoReadAhead does the same 1,000 times with another
// program writing the event while each car is on course (OtherProgram), so
// that no store takes its car read ahead (checked): the slow path is held to
// 1.5 times the required writes. The lines after them are the ratios of the
// shuffled repetitions (12 unless --benchmark_repetitions says otherwise),
// from their medians; the stored run against the floor is a goal (1.5), not
// held.
#include "benchdesk.h"
#include "medianratio.h"

#include "recording/announce.h"
#include "recording/deskauditlog.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "results/bests.h"
#include "timerlink/desksettings.h"
#include "timerlink/timerprotocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace vm;
using namespace vm::bench;

namespace {

constexpr int kEntrants = 1000;
constexpr int kRunsOnFile = 8000;

QByteArray jacLine(qint64 ms)
{
    QByteArray digits = QByteArray::number(ms).rightJustified(6, '0');
    std::reverse(digits.begin(), digits.end());
    return QByteArray(1, char(0x80)) + digits;
}

// The times of a car's runs, on file and new alike, are spread over 40 to
// 60 seconds: a new run is the car's best about as often as a real one is.
// In 64 bits: the runs a long run reaches push i past what 32 bits hold.
double secondsOf(int i) { return 40.0 + (qint64(i) * 7919 % 20000) / 1000.0; }

QString carOf(int i) { return QString::number(i % kEntrants + 1); }
QString classOf(int i) { return QStringLiteral("C") + QString::number((i % kEntrants) % 20); }

struct Desk {
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    OpenResult open;
    DeskEvent ev;
    DeskSettings settings;
    FinishListModel list;
    DeskAuditLog audit;
    std::unique_ptr<RunRecorder> recorder;
    RunsOnFile onFile;
    int next = 0; // the next car to time
    int stored = 0, readAhead = 0; // stored runs, and those that took the car read ahead
    OtherProgram other;            // writes the event while a car is on course (the slow path)
    int storedAfterOther = 0, readAheadAfterOther = 0;
};

std::unique_ptr<Desk> g_desk;

// The notice of a clean run 9 of entrant i at t seconds.
RunNotice noticeOf(int i, double t)
{
    RunNotice rec;
    rec.classDes = classOf(i);
    rec.number = carOf(i);
    rec.course = 1;
    rec.run = 9;
    rec.raw = rec.corrected = rec.total = NoticeTimeOf(t);
    rec.status = 1;
    rec.c1Best = NoticeBestOf(NoticeTimeOf(t));
    rec.c2Best = ScoredTime();
    rec.timeStamp = QStringLiteral("12/16/2026 10:00:00");
    rec.memberId = QStringLiteral("M") + carOf(i);
    return rec;
}

Desk &desk()
{
    if (!g_desk) {
        g_desk = std::make_unique<Desk>();
        Desk *k = g_desk.get();
        MakeDeskEvent(QStringLiteral("recording_bench"), &k->dir, &k->path, &k->open);
        DbConnection &db = k->open.conn;
        ExecuteSql(db, QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 0, Event_NumRunsPerCourse = 100,"
                                      " Event_NumRunDays = 1"));
        {
            SqlTransaction tx(db);
            for (int i = 0; i < kEntrants; ++i)
                ExecuteSql(db, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES (?, ?, ?)"),
                           {classOf(i), carOf(i), QStringLiteral("M") + carOf(i)});
            for (int i = 0; i < kRunsOnFile; ++i)
                ExecuteSql(db,
                           QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                          " CT_RunNumber, CT_Time, CT_Stat, CT_Cone, CT_CorrectedTime, CT_TimeStamp)"
                                          " VALUES (?, ?, ?, 1, ?, ?, 1, 0, ?, '12/16/2026 10:00:00')"),
                           {classOf(i), carOf(i), QStringLiteral("M") + carOf(i), i / kEntrants + 1,
                            secondsOf(i), QString::number(secondsOf(i), 'f', 3)});
            if (!tx.commit())
                qFatal("cannot fill the event");
        }
        ReadDeskEvent(db, &k->ev);
        {
            // The runs on file as the desk left them: every run row carries
            // its car's bests and total.
            SqlTransaction tx(db);
            for (int i = 0; i < kEntrants; ++i) {
                if (!RecalcCarBestRuns(db, k->ev.rules, classOf(i), carOf(i), 1))
                    qFatal("cannot rate the runs on file");
            }
            if (!tx.commit())
                qFatal("cannot rate the runs on file");
        }
        k->onFile.mark(db);
        ExecuteSql(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        k->audit.setEventName(k->path);
        k->recorder = std::make_unique<RunRecorder>(db, k->ev, k->settings, k->list, &k->audit);
        k->other.open(k->path);
    }
    return *g_desk;
}

// One car put on the list and its time taken; the announce file removed.
// With `state`, only the store is timed, and with `us`, its wall time goes
// there.
bool storeOne(Desk &k, benchmark::State *state, double *us = nullptr, bool otherWrites = false)
{
    const int n = k.next++;
    const int i = n * 13;
    if (state)
        state->PauseTiming();
    if (k.recorder->addCar(carOf(i), classOf(i)) == 0) {
        if (state)
            state->SkipWithError(qPrintable(k.recorder->lastError()));
        return false;
    }
    // The car is on course: the desk is idle until its time comes, and
    // reads the car ahead then.
    QCoreApplication::processEvents();
    if (otherWrites)
        k.other.write();
    const QString line = JacLineTime(jacLine(qRound64(secondsOf(kRunsOnFile + n) * 1000)));
    if (state)
        state->ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    PlantedSleep();
    const Intake result = k.recorder->JACTimer(line);
    if (us)
        *us = UsSince(start);
    if (state)
        state->PauseTiming();
    if (result != Intake::Stored) {
        if (state)
            state->SkipWithError(qPrintable(QStringLiteral("run not stored: ") + k.recorder->lastError()));
        else
            qWarning("run not stored: %s", qPrintable(k.recorder->lastError()));
        return false;
    }
    // The time went to this car, the one waiting on the list, and to no
    // car left waiting there before it.
    const QString storedCar = ExecuteSql(k.open.conn, QStringLiteral("SELECT CT_DR_Number FROM CombTimes WHERE CT_ID = ?"),
                                         {k.recorder->lastRunId()})
                                  .scalar(0)
                                  .toString();
    if (storedCar != carOf(i)) {
        const QString why = QStringLiteral("run stored for car ") + storedCar + QStringLiteral(", not ") + carOf(i);
        if (state)
            state->SkipWithError(qPrintable(why));
        else
            qWarning("%s", qPrintable(why));
        return false;
    }
    const bool readAhead = k.recorder->lastStoreReadAhead();
    if (otherWrites) {
        ++k.storedAfterOther;
        k.readAheadAfterOther += readAhead ? 1 : 0;
    } else {
        ++k.stored;
        k.readAhead += readAhead ? 1 : 0;
    }
    ConsumeNotice(k.recorder->lastAnnounceFile());
    k.onFile.restore(k.open.conn, k.ev.rules, {{classOf(i), carOf(i)}});
    if (state)
        state->ResumeTiming();
    return true;
}

void BM_Floor(benchmark::State &state) { TimeOneInsertCommit(state, desk().open.conn); }

// The finish row's time, one new run row, its Announce row in one commit and
// the notice renamed into place after it; with `figures`, the car's figures
// too where the run changes them (worked out before the timed part). With
// `state`, only the writes are timed, and with `us`, their wall time goes
// there.
bool writeRun(Desk &k, bool figures, benchmark::State *state, double *us = nullptr, bool otherWrites = false)
{
    DbConnection &db = k.open.conn;
    const QString folder = AnnounceFolder();
    if (state)
        state->PauseTiming();
    const int n = k.next++;
    const int i = n * 13;
    const int listRow = k.recorder->addCar(carOf(i), classOf(i));
    const int order = listRow > 0
                          ? ExecuteSql(db, QStringLiteral("SELECT MAX(FN_Order) FROM Finish")).scalar(0).toInt()
                          : 0;
    if (order == 0) {
        if (state)
            state->SkipWithError("car not added");
        else
            qWarning("car not added");
        return false;
    }
    const double t = secondsOf(kRunsOnFile + n);
    const CarFigureWrites w = figures ? CarFigureWrites::of(db, k.ev.rules, NewCleanRun(db, classOf(i), carOf(i), 1, t))
                                      : CarFigureWrites();
    if (otherWrites)
        k.other.write();
    if (state)
        state->ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const QString time = QString::number(t, 'f', 3);
    const QString stamp = QStringLiteral("12/16/2026 10:00:00");
    StagedAnnounceFile file;
    bool ok;
    {
        SqlTransaction tx(db);
        ok = tx.active()
             && ExecuteSql(db,
                           QStringLiteral("UPDATE Finish SET FN_CourseNum = 1, FN_RunNum = 9, FN_TimeStamp = ?,"
                                          " FN_Time = ? WHERE FN_Order = ?"),
                           {stamp, time, order})
                    .ok();
        if (!figures) {
            ok = ok
                 && ExecuteSql(db,
                               QStringLiteral("INSERT INTO CombTimes (CT_DR_Number, CT_ClassDes, CT_MemberID, CT_C1_Best,"
                                              " CT_Time, CT_Cone, CT_Stat, CT_TimeStamp, CT_CourseNum, CT_RunNumber,"
                                              " CT_Total, CT_CorrectedTime) VALUES (?, ?, ?, ?, ?, 0, 1, ?, 1, 9, ?, ?)"),
                               {carOf(i), classOf(i), QStringLiteral("M") + carOf(i), t, t, stamp, t, time})
                        .ok();
        } else {
            const EntrantFigures &f = w.figures;
            ok = ok
                 && ExecuteSql(db,
                               QStringLiteral("INSERT INTO CombTimes (CT_DR_Number, CT_ClassDes, CT_MemberID, CT_C1_Best,"
                                              " CT_C2_Best, CT_Time, CT_Cone, CT_Stat, CT_TimeStamp, CT_CourseNum,"
                                              " CT_RunNumber, CT_Total, CT_CorrectedTime) VALUES (?, ?, ?, ?, ?, ?, 0, 1,"
                                              " ?, 1, 9, ?, ?)"),
                               {carOf(i), classOf(i), QStringLiteral("M") + carOf(i), f.course1, f.course2, t, stamp,
                                f.total, time})
                        .ok()
                 && w.write(db);
        }
        const RunNotice rec = noticeOf(i, t);
        ok = ok && InsertAnnounceRow(db, rec)
             && file.stage(folder, AnnounceFileName(rec.classDes, rec.number, rec.run), AnnounceRecordBytes(rec, false))
             && tx.commit() && file.publish();
    }
    if (us)
        *us = UsSince(start);
    if (!ok) {
        if (state)
            state->SkipWithError("run writes failed");
        else
            qWarning("run writes failed");
        return false;
    }
    if (state)
        state->PauseTiming();
    // The desk's list shows the car timed, as its finish row is now: else
    // the next stored run would take its time for this car, the first one
    // waiting on the list.
    FinishRow timed = k.list.row(listRow);
    timed.time = RunTime::fromMs(qRound64(t * 1000));
    k.list.setRow(listRow, timed);
    ConsumeNotice(file.finalPath());
    k.onFile.restore(db, k.ev.rules, {{classOf(i), carOf(i)}});
    if (state)
        state->ResumeTiming();
    return true;
}

void timeRunWrites(benchmark::State &state, bool figures)
{
    Desk &k = desk();
    for (auto _ : state)
        if (!writeRun(k, figures, &state))
            break;
}

void BM_RequiredWrites(benchmark::State &state) { timeRunWrites(state, false); }
void BM_RunWrites(benchmark::State &state) { timeRunWrites(state, true); }

void BM_StoredRun(benchmark::State &state)
{
    Desk &k = desk();
    for (int w = 0; w < 20; ++w) // warm-up: statements prepared
        storeOne(k, nullptr);
    for (auto _ : state) {
        if (!storeOne(k, &state))
            break;
    }
}

void BM_AnnounceFile(benchmark::State &state)
{
    Desk &k = desk();
    const RunNotice rec = noticeOf(106, 45.123);
    const QString folder = AnnounceFolder();
    for (auto _ : state) {
        StagedAnnounceFile f;
        if (!f.stage(folder, AnnounceFileName(rec.classDes, rec.number, rec.run), AnnounceRecordBytes(rec, false))
            || !f.publish()) {
            state.SkipWithError("announce file failed");
            break;
        }
        state.PauseTiming();
        ConsumeNotice(f.finalPath());
        state.ResumeTiming();
    }
    (void)k;
}

void BM_AuditLine(benchmark::State &state)
{
    Desk &k = desk();
    for (auto _ : state) {
        if (!k.audit.write(QStringLiteral("ASSIGN   - Run #9, 107 C7, , Time=45.123, Penalty=NONE, RT=N/A, 60FT=N/A"))) {
            state.SkipWithError("audit line failed");
            break;
        }
    }
}

// A stored run and the required writes in turns (InTurns): the wall time of
// each, per run.
InTurns g_inTurns;

void BM_InTurns(benchmark::State &state)
{
    Desk &k = desk();
    for (int w = 0; w < 20; ++w) { // warm-up: statements prepared
        storeOne(k, nullptr);
        writeRun(k, false, nullptr);
    }
    g_inTurns.run(
        state, [&k](double *us) { return storeOne(k, nullptr, us); },
        [&k](double *us) { return writeRun(k, false, nullptr, us); });
}

// The same in turns with another program writing the event while each car
// is on course (OtherProgram), so that no stored run takes its car read
// ahead: the desk's slow path, against the same required writes (after the
// same other write).
InTurns g_noReadAhead;

void BM_InTurnsNoReadAhead(benchmark::State &state)
{
    Desk &k = desk();
    for (int w = 0; w < 20; ++w) { // warm-up: statements prepared
        storeOne(k, nullptr, nullptr, true);
        writeRun(k, false, nullptr, nullptr, true);
    }
    k.storedAfterOther = k.readAheadAfterOther = 0;
    g_noReadAhead.run(
        state, [&k](double *us) { return storeOne(k, nullptr, us, true); },
        [&k](double *us) { return writeRun(k, false, nullptr, us, true); });
}

// Short repetitions, shuffled: the floor and the stored run are measured
// in turns, so a burst of disk traffic from elsewhere weighs on both.
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond)->MinTime(0.4)->UseRealTime();
BENCHMARK(BM_StoredRun)->Unit(benchmark::kMicrosecond)->MinTime(0.4)->UseRealTime();
BENCHMARK(BM_RequiredWrites)->Unit(benchmark::kMicrosecond)->MinTime(0.4)->UseRealTime();
BENCHMARK(BM_RunWrites)->Unit(benchmark::kMicrosecond)->MinTime(0.4)->UseRealTime();
BENCHMARK(BM_AnnounceFile)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_AuditLine)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->UseRealTime();
// Once, 2,000 turns: its own time is that of a stored run and the required
// writes together.
BENCHMARK(BM_InTurns)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(1)->UseManualTime();
// Once, 1,000 turns with the other program's write before each.
BENCHMARK(BM_InTurnsNoReadAhead)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(1)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RecordingMessageSink sink;
    setMessageSink(&sink);
    // Twelve shuffled repetitions unless the command line says otherwise.
    std::vector<char *> args(argv, argv + argc);
    static char shuffle[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=12";
    bench::addDefaultFlag(args, shuffle);
    bench::addDefaultFlag(args, repetitions);
    int n = int(args.size());
    args.push_back(nullptr);
    for (int i = 1; i < n; ++i)
        if (std::strncmp(args[i], "--benchmark_filter", 18) == 0)
            verdicts().setFiltered(true);
    benchmark::Initialize(&n, args.data());
    desk();
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Verdicts &v = verdicts();
    g_inTurns.print("stored run", "required writes", 1.30);
    g_noReadAhead.print("stored run without the read-ahead", "required writes", 1.50);
    Desk &k = desk();
    if (!g_noReadAhead.first.empty())
        v.check("stored runs after another program's write that took their car read ahead: "
                    + std::to_string(k.readAheadAfterOther) + " of " + std::to_string(k.storedAfterOther),
                k.readAheadAfterOther == 0 && k.storedAfterOther > 0);
    const double floor = MedianUs(reporter, "BM_Floor");
    const double run = MedianUs(reporter, "BM_StoredRun");
    const double required = MedianUs(reporter, "BM_RequiredWrites");
    if (floor > 0 && run > 0) {
        std::printf("median stored run %.1f us (cpu %.1f us), floor %.1f us (cpu %.1f us)\n", run,
                    reporter.medianCpu("BM_StoredRun"), floor, reporter.medianCpu("BM_Floor"));
        if (required > 0)
            std::printf("median stored run %.1f us, required writes %.1f us (cpu %.1f us); ratio stored run / required"
                        " writes in separate repetitions: %.2f\n",
                        run, required, reporter.medianCpu("BM_RequiredWrites"), run / required);
        const double own = MedianUs(reporter, "BM_RunWrites");
        if (own > 0 && required > 0)
            std::printf("median run writes with the car's figures %.1f us (cpu %.1f us); ratio stored run / its own"
                        " writes: %.2f; run writes / required writes: %.2f\n",
                        own, reporter.medianCpu("BM_RunWrites"), run / own, own / required);
        std::printf("stored runs that took their car read ahead: %d of %d\n", k.readAhead, k.stored);
        if (required > 0)
            std::printf("ratio required writes / floor: %.2f (median %.1f us, cpu %.1f us)\n", required / floor,
                        required, reporter.medianCpu("BM_RequiredWrites"));
    }
    // Not held: against a bare commit a stored run takes about 2.
    v.goal("stored run / floor", run, floor, "us", 1.5);
    benchmark::Shutdown();
    g_desk.reset(); // closes the event and removes its folder
    return v.exitStatus();
}

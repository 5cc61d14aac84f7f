// The cost of a stored two-lane pair against the least required writes of
// a pair, on the same SQLite database (WAL, synchronous FULL), in the same
// run.
//
// A stored pair: both lanes' runs stored through the two-lane desk's run
// storage: the cars' runs locked and counted per lane, two run rows, each
// car's bests and total, two Announce rows in one commit, and the two
// record files renamed into place after it. The event has 1,000 entrants
// with 8,000 runs on file over both lanes, each run row carrying its car's
// bests; the runs a timed part adds are taken out again after it, untimed,
// so that every pair meets its cars with the runs on file (RunsOnFile).
// Untimed too, the next pair's cars are read ahead, as the desk reads the
// cars on the lanes while they run; a store takes them from there when the
// file is unchanged since (the last lines say how many runs did).
//
// BM_RequiredWrites is the least any way of storing a pair has to make
// durable, with nothing read or computed: two new CombTimes rows and two
// Announce rows in one commit, and the two notice files renamed into place
// after it. BM_Floor is one durable single-row insert commit.
//
// BM_PairWrites makes the writes the stored pair itself makes, with nothing
// read or computed while timed: BM_RequiredWrites' rows, and besides them
// each car's figures where its run changes them (its Driver row, and every
// one of its run rows, which all carry the car's bests and total).
//
// BM_InTurns stores a pair and makes the required writes in turns, 2,000
// times each (InTurns), so that both meet the disk as it is at that moment:
// the stored pair is held to 1.3 times the required writes by the medians of
// those turns. BM_InTurnsNoReadAhead does the same 1,000 times with another
// program writing the event after the cars were read ahead (OtherProgram),
// so that no run of a pair takes its car read ahead (checked): that slow
// path is held to 1.5 times the same required writes (after the same other
// write). The lines after them are the ratios of the
// shuffled repetitions (12 unless --benchmark_repetitions says otherwise),
// from their medians.
#include "benchdesk.h"
#include "medianratio.h"

#include "engine/lanestorage.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "recording/announce.h"
#include "recording/deskevent.h"
#include "results/bests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <string>
#include <cstdio>
#include <memory>
#include <vector>

using namespace vm;
using namespace vm::bench;
using namespace vm::twolane;

namespace {

constexpr int kEntrants = 1000;
constexpr int kRunsOnFile = 8000;

// In 64 bits: the pairs a run reaches push i past what 32 bits hold.
double secondsOf(int i) { return 10.0 + (qint64(i) * 7919 % 5000) / 1000.0; }
QString carOf(int i) { return QString::number(i % kEntrants + 1); }
QString classOf(int i) { return QStringLiteral("C") + QString::number((i % kEntrants) % 20); }
QString stampOf(int n)
{
    return QStringLiteral("12/16/2026  %1:%2:%3")
        .arg(10 + n / 3600 % 10, 2, 10, QLatin1Char('0'))
        .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(n % 60, 2, 10, QLatin1Char('0'));
}

struct Desk {
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    OpenResult open;
    DeskEvent ev;
    std::unique_ptr<LaneRunStorage> storage;
    RunsOnFile onFile;
    int next = 0;
    int pairs = 0, readAhead = 0; // stored pairs, and their runs that took the car read ahead
    OtherProgram other;           // writes the event after the cars were read ahead (the slow path)
    int pairsAfterOther = 0, readAheadAfterOther = 0;
};

std::unique_ptr<Desk> g_desk;

Desk &desk()
{
    if (!g_desk) {
        g_desk = std::make_unique<Desk>();
        Desk *k = g_desk.get();
        MakeDeskEvent(QStringLiteral("twolane_bench"), &k->dir, &k->path, &k->open);
        DbConnection &db = k->open.conn;
        ExecuteSql(db, QStringLiteral("UPDATE Event SET Event_Type = 1, Event_Style = 0, Event_NumRunsPerCourse = 100,"
                                      " Event_NumCourses = 2"));
        {
            SqlTransaction tx(db);
            for (int i = 0; i < kEntrants; ++i)
                ExecuteSql(db, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES (?, ?, ?)"),
                           {classOf(i), carOf(i), QStringLiteral("M") + carOf(i)});
            for (int i = 0; i < kRunsOnFile; ++i)
                ExecuteSql(db,
                           QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                          " CT_RunNumber, CT_Time, CT_Stat, CT_Cone, CT_CorrectedTime, CT_TimeStamp)"
                                          " VALUES (?, ?, ?, ?, ?, ?, 1, 0, ?, '12/16/2026  09:00:00')"),
                           {classOf(i), carOf(i), QStringLiteral("M") + carOf(i), i / kEntrants % 2 + 1,
                            i / (2 * kEntrants) + 1, secondsOf(i), QString::number(secondsOf(i), 'f', 3)});
            if (!tx.commit())
                qFatal("cannot fill the event");
        }
        ReadDeskEvent(db, &k->ev);
        {
            SqlTransaction tx(db);
            for (int i = 0; i < kEntrants; ++i)
                if (!RecalcCarBestRuns(db, k->ev.rules, classOf(i), carOf(i), 1))
                    qFatal("cannot rate the runs on file");
            if (!tx.commit())
                qFatal("cannot rate the runs on file");
        }
        k->onFile.mark(db);
        ExecuteSql(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        LaneStorageSettings settings;
        settings.announceFolder = AnnounceFolder();
        k->storage = std::make_unique<LaneRunStorage>(db, k->ev, settings);
        k->other.open(k->path);
    }
    return *g_desk;
}

LaneRunInput laneRun(int i, int lane, const QString &stamp)
{
    LaneRunInput in;
    in.car = carOf(i);
    in.classDes = classOf(i);
    in.name = QStringLiteral("Driver");
    in.lane = lane;
    in.setTimeText(QString::number(secondsOf(i), 'f', 3));
    in.setFigures(QStringLiteral("0.512"), QStringLiteral("2.101"));
    in.timeStamp = stamp;
    return in;
}

// The cars of pair n on their lanes, read ahead as the desk does while they
// run.
void readAheadPair(Desk &k, int n)
{
    const int i = n * 26;
    k.storage->readAhead(0, carOf(i), classOf(i));
    k.storage->readAhead(1, carOf(i + 13), classOf(i + 13));
}

// One stored pair; with `state`, only the store is timed, and with `us`, its
// wall time goes there.
bool storePair(Desk &k, benchmark::State *state, double *us = nullptr, bool otherWrites = false)
{
    const int n = k.next++;
    const int i = n * 26;
    const QString stamp = stampOf(n);
    if (otherWrites)
        k.other.write();
    const auto start = std::chrono::steady_clock::now();
    PlantedSleep();
    const std::array<LaneStoreResult, 2> r = k.storage->storePair(laneRun(i, 0, stamp), laneRun(i + 13, 1, stamp));
    if (us)
        *us = UsSince(start);
    if (state)
        state->PauseTiming();
    const bool ok = r[0].outcome == LaneStoreOutcome::Stored && r[1].outcome == LaneStoreOutcome::Stored;
    if (!ok && state)
        state->SkipWithError(qPrintable(QStringLiteral("pair not stored: ") + r[0].message + r[1].message));
    if (!ok && !state)
        qWarning("pair not stored: %s %s", qPrintable(r[0].message), qPrintable(r[1].message));
    (otherWrites ? k.pairsAfterOther : k.pairs) += 1;
    for (bool taken : k.storage->lastReadAhead())
        (otherWrites ? k.readAheadAfterOther : k.readAhead) += taken ? 1 : 0;
    for (const LaneStoreResult &x : r)
        ConsumeNotice(x.noticeFile);
    k.onFile.restore(k.open.conn, k.ev.rules, {{classOf(i), carOf(i)}, {classOf(i + 13), carOf(i + 13)}});
    readAheadPair(k, k.next);
    if (state)
        state->ResumeTiming();
    return ok;
}

void BM_Floor(benchmark::State &state) { TimeOneInsertCommit(state, desk().open.conn); }

void BM_StoredPair(benchmark::State &state)
{
    Desk &k = desk();
    for (int w = 0; w < 20; ++w) // warm-up: statements prepared
        storePair(k, nullptr);
    for (auto _ : state)
        if (!storePair(k, &state))
            break;
}

// Two new run rows and their notices, in one commit; with `figures`, each
// car's figures too where its run changes them (worked out before the timed
// part). With `state`, only the writes are timed, and with `us`, their wall
// time goes there.
bool writePair(Desk &k, bool figures, benchmark::State *state, double *us = nullptr, bool otherWrites = false)
{
    DbConnection &db = k.open.conn;
    const QString folder = AnnounceFolder();
    if (otherWrites)
        k.other.write();
    const int n = k.next++;
    const QString stamp = stampOf(n);
    CarFigureWrites cars[2];
    if (figures) {
        if (state)
            state->PauseTiming();
        for (int lane = 0; lane < 2; ++lane) {
            const int i = n * 26 + 13 * lane;
            cars[lane] = CarFigureWrites::of(db, k.ev.rules, NewCleanRun(db, classOf(i), carOf(i), lane + 1, secondsOf(i)));
        }
        if (state)
            state->ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    StagedAnnounceFile files[2];
    bool ok;
    {
        SqlTransaction tx(db);
        ok = tx.active();
        for (int lane = 0; lane < 2 && ok; ++lane) {
            const int i = n * 26 + 13 * lane;
            const double t = secondsOf(i);
            const QString time = QString::number(t, 'f', 3);
            const EntrantFigures f = figures ? cars[lane].figures : EntrantFigures{t, t, kNoTime};
            ok = ExecuteSql(db,
                            QStringLiteral("INSERT INTO CombTimes (CT_DR_Number, CT_ClassDes, CT_MemberID, CT_C1_Best,"
                                           " CT_Time, CT_Cone, CT_Stat, CT_TimeStamp, CT_CourseNum, CT_RunNumber,"
                                           " CT_Total, CT_CorrectedTime, CT_RT, CT_60FT)"
                                           " VALUES (?, ?, ?, ?, ?, 0, 1, ?, ?, 9, ?, ?, 0.512, 2.101)"),
                            {carOf(i), classOf(i), QStringLiteral("M") + carOf(i), f.course1, t, stamp, lane + 1, f.total,
                             time})
                     .ok();
            ok = ok && (!figures || cars[lane].write(db));
            RunNotice rec;
            rec.classDes = classOf(i);
            rec.number = carOf(i);
            rec.course = lane + 1;
            rec.run = 9;
            rec.raw = rec.corrected = rec.total = NoticeTimeOf(t);
            rec.c1Best = NoticeBestOf(rec.total);
            rec.c2Best = ScoredTime::of(kLaneNoTime);
            rec.status = 1;
            rec.timeStamp = stamp;
            rec.memberId = QStringLiteral("M") + carOf(i);
            ok = ok && InsertAnnounceRow(db, rec)
                 && files[lane].stage(folder, AnnounceFileName(rec.classDes, rec.number, rec.run),
                                      AnnounceRecordBytes(rec, false));
        }
        ok = ok && tx.commit() && files[0].publish() && files[1].publish();
    }
    if (us)
        *us = UsSince(start);
    if (!ok) {
        if (state)
            state->SkipWithError("pair writes failed");
        else
            qWarning("pair writes failed");
        return false;
    }
    if (state)
        state->PauseTiming();
    ConsumeNotice(files[0].finalPath());
    ConsumeNotice(files[1].finalPath());
    k.onFile.restore(db, k.ev.rules, {{classOf(n * 26), carOf(n * 26)}, {classOf(n * 26 + 13), carOf(n * 26 + 13)}});
    if (state)
        state->ResumeTiming();
    return true;
}

void timePairWrites(benchmark::State &state, bool figures)
{
    Desk &k = desk();
    for (auto _ : state)
        if (!writePair(k, figures, &state))
            break;
}

void BM_RequiredWrites(benchmark::State &state) { timePairWrites(state, false); }
void BM_PairWrites(benchmark::State &state) { timePairWrites(state, true); }

// A stored pair and the required writes in turns (InTurns): the wall time of
// each, per pair.
InTurns g_inTurns;

void BM_InTurns(benchmark::State &state)
{
    Desk &k = desk();
    for (int w = 0; w < 20; ++w) { // warm-up: statements prepared
        readAheadPair(k, k.next);
        storePair(k, nullptr);
        writePair(k, false, nullptr);
    }
    g_inTurns.run(
        state,
        [&k](double *us) {
            readAheadPair(k, k.next); // as the desk does while the cars run
            return storePair(k, nullptr, us);
        },
        [&k](double *us) { return writePair(k, false, nullptr, us); });
}

// The same in turns with the other program's write between the read-ahead
// and each pair, and before each required writes.
InTurns g_noReadAhead;

void BM_InTurnsNoReadAhead(benchmark::State &state)
{
    Desk &k = desk();
    for (int w = 0; w < 20; ++w) { // warm-up: statements prepared
        readAheadPair(k, k.next);
        storePair(k, nullptr, nullptr, true);
        writePair(k, false, nullptr, nullptr, true);
    }
    k.pairsAfterOther = k.readAheadAfterOther = 0;
    g_noReadAhead.run(
        state,
        [&k](double *us) {
            readAheadPair(k, k.next);
            return storePair(k, nullptr, us, true);
        },
        [&k](double *us) { return writePair(k, false, nullptr, us, true); });
}

// Short repetitions, shuffled, so that a burst of disk traffic from
// elsewhere weighs on each.
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond)->MinTime(0.4)->UseRealTime();
BENCHMARK(BM_StoredPair)->Unit(benchmark::kMicrosecond)->MinTime(0.4)->UseRealTime();
BENCHMARK(BM_RequiredWrites)->Unit(benchmark::kMicrosecond)->MinTime(0.4)->UseRealTime();
BENCHMARK(BM_PairWrites)->Unit(benchmark::kMicrosecond)->MinTime(0.4)->UseRealTime();
// Once, 2,000 turns: its own time is that of a stored pair and the required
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
    g_inTurns.print("stored pair", "required writes", 1.30);
    g_noReadAhead.print("stored pair without the read-ahead", "required writes", 1.50);
    Desk &k = desk();
    if (!g_noReadAhead.first.empty())
        verdicts().check("runs of pairs after another program's write that took their car read ahead: "
                             + std::to_string(k.readAheadAfterOther) + " of " + std::to_string(2 * k.pairsAfterOther),
                         k.readAheadAfterOther == 0 && k.pairsAfterOther > 0);
    const double floor = MedianUs(reporter, "BM_Floor");
    const double pair = MedianUs(reporter, "BM_StoredPair");
    const double required = MedianUs(reporter, "BM_RequiredWrites");
    if (floor > 0 && pair > 0 && required > 0) {
        std::printf("median stored pair %.1f us (cpu %.1f us), required writes %.1f us (cpu %.1f us), floor %.1f us\n",
                    pair, reporter.medianCpu("BM_StoredPair"), required, reporter.medianCpu("BM_RequiredWrites"), floor);
        std::printf("ratio stored pair / required writes in separate repetitions: %.2f\n", pair / required);
        std::printf("ratio required writes / floor: %.2f\n", required / floor);
        std::printf("runs of stored pairs that took their car read ahead: %d of %d\n", desk().readAhead,
                    2 * desk().pairs);
        const double own = MedianUs(reporter, "BM_PairWrites");
        if (own > 0)
            std::printf("median pair writes with the cars' figures %.1f us (cpu %.1f us); ratio stored pair / its own"
                        " writes: %.2f; pair writes / required writes: %.2f\n",
                        own, reporter.medianCpu("BM_PairWrites"), pair / own, own / required);
    }
    benchmark::Shutdown();
    g_desk.reset(); // closes the event and removes its folder
    return verdicts().exitStatus();
}

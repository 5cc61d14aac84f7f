// The entrant records on SQLite, against the floors they are held to:
// - building the class and driver tree for 1,000 entrants in 60 classes,
//   against its least work: the rows the tree needs read once, with the
//   columns it takes, through the same row readers (the classes'
//   designation, category and scoring and the entrants' id, class, number
//   and names through the lean row reader, the categories through the
//   record reader);
// - saving one entrant whose car number changes (8 runs move with it, bests
//   recomputed, audit entry written), against one durable commit of one
//   Driver row.
// Ratios are printed from the medians of shuffled repetitions; the save is
// held to 3, the tree's 2 is a goal it does not meet yet (1.6 to 2.4 times
// its least work at a load of 8 to 23 on 15 cores: beyond its floor it
// sorts the rows and makes each node's key and text, and frees them).
#include "core/datafolder.h"
#include "core/messages.h"
#include "benchevent.h"
#include "db/connection.h"
#include "db/eventschema.h"
#include "db/sqlexecutor.h"
#include "entrants/classdrivertree.h"
#include "entrants/entrants.h"
#include "medianratio.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

using namespace vm;

namespace {

constexpr int kEntrants = 1000;
constexpr int kClasses = 60;
constexpr int kRuns = 8;

struct Bench {
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    DbConnection conn;
    std::unique_ptr<EntrantRecords> records;
    EntrantForm form;
    EntrantContext ctx;
    int flip = 0;
};

std::unique_ptr<Bench> g_bench;

Bench &fixture()
{
    if (g_bench)
        return *g_bench;
    g_bench = std::make_unique<Bench>();
    Bench &b = *g_bench;
    b.dir = std::make_unique<QTemporaryDir>(QCoreApplication::applicationDirPath() + QStringLiteral("/entrants-bench-XXXXXX"));
    DataFolder::setOverride(b.dir->path());
    b.path = b.dir->filePath(QStringLiteral("bench.TMR"));
    b.conn = vm::bench::OpenBenchEvent(b.path);
    DbConnection &c = b.conn;
    {
        SqlTransaction tx(c);
        ExecuteSql(c, QStringLiteral("DELETE FROM Classes"));
        for (int k = 0; k < kClasses; ++k)
            ExecuteSql(c, QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Category, Class_Scoring, Class_Index,"
                                         " Cl_Array_Position, Class_Status) VALUES (?, ?, ?, 1, ?, ?)"),
                       {QStringLiteral("C%1").arg(k), k % 6, k % 10 == 9 ? 1 : 0, k, k % 3 ? QStringLiteral("Final") : QString()});
        for (int i = 0; i < kEntrants; ++i) {
            const QString cls = QStringLiteral("C%1").arg(i % kClasses);
            const QString car = QString::number(i + 1);
            const QString member = QString::number(100000 + i);
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name,"
                                         " DR_LName, DR_Car_Make) VALUES (?, ?, ?, ?, 'First', 'Last', 'Mazda')"),
                       {cls, car, i + 1, member});
            for (int r = 0; r < kRuns; ++r)
                ExecuteSql(c, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                             " CT_RunNumber, CT_Time, CT_Cone, CT_Stat, CT_ORDER, CT_TimeStamp) VALUES"
                                             " (?, ?, ?, 1, ?, ?, 0, 1, ?, '06/01/2026 10:00:00')"),
                           {cls, car, member, r + 1, 40.0 + r * 0.25 + i / 1000.0, r + 1});
        }
        tx.commit();
    }
    EntrantSettings settings;
    settings.eventName = b.path;
    b.records = std::make_unique<EntrantRecords>(c, settings);
    QString cls = QStringLiteral("C7");
    if (!b.records->LoadEntrantForm(cls, QStringLiteral("8"), &b.form, &b.ctx))
        qFatal("cannot load the benchmark entrant");
    return b;
}

// Floor 1: the tree's rows read once, each value taken.
void BM_ReadClassesAndDrivers(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state) {
        // The categories through the record reader, the classes and the
        // entrants through the lean row reader, as the tree reads them.
        qint64 n = vm::bench::ReadAllAsText(
            b.conn, {"SELECT Category_ID, Category_Name FROM EventCategories ORDER BY Cat_Array_Position, Category_ID"});
        const auto take = [&](const SqlRowRef &row) {
            for (int i = 0; i < row.count(); ++i)
                n += row.toString(i).size();
        };
        const SqlResult classes = ExecuteSqlRowsTyped(
            b.conn,
            QStringLiteral("SELECT Class_Designation, Class_Category, Class_Scoring FROM Classes"
                           " ORDER BY Cl_Array_Position, Class_Category"),
            {}, take);
        const SqlResult drivers = ExecuteSqlRowsTyped(
            b.conn, QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number, DR_Name, DR_LName FROM Driver"), {}, take);
        if (n == 0 || !classes.ok() || !drivers.ok())
            state.SkipWithError("floor read nothing");
        benchmark::DoNotOptimize(n);
    }
}

void BM_BuildTree(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        ClassDriverTree tree;
        if (!tree.BuildEventTree(b.conn, false) || tree.driverCount() != kEntrants)
            state.SkipWithError("tree build failed");
        benchmark::DoNotOptimize(tree.nodes().size());
    }
}

// Floor 2: one durable commit of one Driver row.
void BM_CommitOneDriverRow(benchmark::State &state)
{
    vm::bench::TimeOneDriverRowCommit(state, fixture().conn);
}

// One entrant saved with a new car number: its 8 runs move with it.
void BM_SaveEntrantMovingRuns(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        b.form.number = (b.flip++ % 2) ? QStringLiteral("8") : QStringLiteral("2008");
        const SaveResult r = b.records->SaveEntrant(b.form, b.ctx);
        if (r.outcome != SaveOutcome::Saved || r.runsMoved != kRuns)
            state.SkipWithError("save failed");
        b.ctx.selectedCarNumber = r.stored.number;
    }
}

BENCHMARK(BM_ReadClassesAndDrivers)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_CommitOneDriverRow)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_SaveEntrantMovingRuns)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RecordingMessageSink sink;
    setMessageSink(&sink);
    return vm::bench::RunRatioBenchmarks(
        argc, argv, [] { fixture(); },
        {{"tree", "BM_BuildTree", "read", "BM_ReadClassesAndDrivers", 2.0, false},
         {"save", "BM_SaveEntrantMovingRuns", "commit", "BM_CommitOneDriverRow", 3.0}},
        [] { g_bench.reset(); });
}

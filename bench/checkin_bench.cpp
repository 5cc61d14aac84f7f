// The check-in desk on SQLite, against the floors it is held to:
// - filling the check-in grid for 1,000 entrants (with a WorkDriver table),
//   against its least work: the grid's rows read once, in its order, with
//   the columns the grid takes, and the work assignments, through the same
//   row reader;
// - one scan to its tick and stored check-in (the member number found, the
//   check-in column and the Announce row committed), against one durable
//   commit of one Driver row.
// Ratios are printed from the medians of shuffled repetitions.
#include "benchevent.h"
#include "checkingrid.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "medianratio.h"
#include "ops/barcodecheckin.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace vm;

namespace {

constexpr int kEntrants = 1000;
constexpr int kClasses = 60;

struct Bench {
    std::unique_ptr<QTemporaryDir> dir;
    DbConnection conn;
    std::unique_ptr<adminops::BarcodeCheckIn> scan;
    int next = 0;
};

std::unique_ptr<Bench> g_bench;

Bench &fixture()
{
    if (g_bench)
        return *g_bench;
    g_bench = std::make_unique<Bench>();
    Bench &b = *g_bench;
    b.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/checkin-bench-XXXXXX"));
    DataFolder::setOverride(b.dir->path());
    b.conn = vm::bench::OpenBenchEvent(b.dir->filePath(QStringLiteral("bench.TMR")));
    DbConnection &c = b.conn;
    {
        SqlTransaction tx(c);
        const TableDef *work = SchemaCatalog::event().table(QStringLiteral("WorkDriver"));
        for (const QString &sql : SchemaCatalog::createStatements(c.dialect(), *work))
            ExecuteSql(c, sql);
        ExecuteSql(c, QStringLiteral("DELETE FROM Classes"));
        for (int k = 0; k < kClasses; ++k)
            ExecuteSql(c, QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Category, Class_Scoring, Class_Index,"
                                         " Cl_Array_Position, Class_Work_Heat) VALUES (?, 0, 0, 1, ?, ?)"),
                       {QStringLiteral("C%1").arg(k), k, k % 8 + 1});
        for (int i = 0; i < kEntrants; ++i) {
            const QString member = QString::number(100000 + i);
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name,"
                                         " DR_LName, DR_Car_Make, DR_Car_Model, DR_Work_Str, DR_Manuf_1) VALUES"
                                         " (?, ?, ?, ?, 'First', ?, 'Mazda', 'MX5', 'Timing', 1)"),
                       {QStringLiteral("C%1").arg(i % kClasses), QString::number(i + 1), i + 1, member,
                        QStringLiteral("Last%1").arg(i % 97)});
            if (i % 3 != 0) // a third without a work row, some with two
                ExecuteSql(c, QStringLiteral("INSERT INTO WorkDriver (Work_MemberID, Work_Position, Work_Days, Work_Heats)"
                                             " VALUES (?, 'Corner', 'HEFW', '2')"),
                           {member});
            if (i % 10 == 1)
                ExecuteSql(c, QStringLiteral("INSERT INTO WorkDriver (Work_MemberID, Work_Position, Work_Days, Work_Heats)"
                                             " VALUES (?, 'Grid', 'TEWW', '1')"),
                           {member});
        }
        tx.commit();
    }
    adminops::CheckInHooks hooks; // as the desk has them: the index-class warning is looked for
    hooks.message = [](const QString &) {};
    b.scan = std::make_unique<adminops::BarcodeCheckIn>(c, QString(), hooks);
    return b;
}

// Floor 1: the grid's rows read once, each value taken, in place as the
// grid's store reads them.
void BM_ReadDriverRows(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state) {
        const qint64 n = vm::bench::ReadAllInPlace(
            b.conn, {"SELECT DR_Number, DR_ClassDes, DR_ClassInxDes, DR_Name, DR_LName, DR_Manuf_1, DR_Car_Year,"
                     " DR_Car_Make, DR_Car_Model, DR_Car_Color, Dr_CheckIn, DR_ZOVA_No, DR_Work_Str, Class_Work_Heat"
                     " FROM Driver INNER JOIN Classes ON Classes.Class_Designation = Driver.DR_ClassDes"
                     " ORDER BY DR_LName, DR_Name, DR_ID",
                     "SELECT Work_MemberID, Work_Position, Work_Days, Work_Heats, Work_Assigned FROM WorkDriver"});
        if (n == 0)
            state.SkipWithError("floor read nothing");
        benchmark::DoNotOptimize(n);
    }
}

void BM_FillCheckInGrid(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        QVector<checkin::GridRow> rows;
        if (!checkin::FillStandardGrid(b.conn, QStringLiteral("Dr_CheckIn"), 1, nullptr, &rows) || rows.size() != kEntrants)
            state.SkipWithError("grid fill failed");
        benchmark::DoNotOptimize(rows.size());
    }
}

// Floor 2: one durable commit of one Driver row.
void BM_CommitOneDriverRow(benchmark::State &state)
{
    vm::bench::TimeOneDriverRowCommit(state, fixture().conn);
}

void BM_ScanToCheckIn(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        const QByteArray code = "*" + QByteArray::number(100000 + (b.next++ % kEntrants)) + "*\r\n";
        if (b.scan->OnScanText(code) != adminops::ScanOutcome::CheckedIn)
            state.SkipWithError("scan did not check in");
    }
}

BENCHMARK(BM_ReadDriverRows)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_FillCheckInGrid)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_CommitOneDriverRow)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_ScanToCheckIn)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RecordingMessageSink sink;
    setMessageSink(&sink);
    return vm::bench::RunRatioBenchmarks(
        argc, argv, [] { fixture(); },
        {{"grid fill", "BM_FillCheckInGrid", "read", "BM_ReadDriverRows", 2.0},
         {"scan", "BM_ScanToCheckIn", "commit", "BM_CommitOneDriverRow", 2.0}},
        [] { g_bench.reset(); });
}

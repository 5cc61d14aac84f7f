// Opening an event in the administration window, on SQLite, against its
// floor: for an event of 1,000 entrants in 60 classes (8 runs each, every
// total present), loading the settings, the class table, the class and
// driver tree and the check for missing totals (LoadOpenEventData), against
// reading every Event, Classes and Driver row once. The ratio is printed
// from the medians of shuffled repetitions (limit 3).
#include "benchevent.h"
#include "core/messages.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "medianratio.h"
#include "ops/openeventdata.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace vm;

namespace {

constexpr int kEntrants = 1000;
constexpr int kClasses = 60;
constexpr int kRuns = 8;

struct Bench {
    std::unique_ptr<QTemporaryDir> dir;
    DbConnection conn;
};

std::unique_ptr<Bench> g_bench;

Bench &fixture()
{
    if (g_bench)
        return *g_bench;
    g_bench = std::make_unique<Bench>();
    Bench &b = *g_bench;
    b.dir = std::make_unique<QTemporaryDir>();
    b.conn = vm::bench::OpenBenchEvent(b.dir->filePath(QStringLiteral("bench.TMR")));
    DbConnection &c = b.conn;
    SqlTransaction tx(c);
    ExecuteSql(c, QStringLiteral("DELETE FROM Classes"));
    for (int k = 0; k < kClasses; ++k)
        ExecuteSql(c, QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Name, Class_Category, Class_Scoring,"
                                     " Class_Index, Cl_Array_Position) VALUES (?, ?, ?, ?, 1, ?)"),
                   {QStringLiteral("C%1").arg(k), QStringLiteral("Class %1").arg(k), k % 6, k % 10 == 9 ? 1 : 0, k});
    for (int i = 0; i < kEntrants; ++i) {
        const QString cls = QStringLiteral("C%1").arg(i % kClasses);
        const QString car = QString::number(i + 1);
        const QString member = QString::number(100000 + i);
        ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name,"
                                     " DR_LName, DR_Car_Make, DR_Total) VALUES (?, ?, ?, ?, 'First', 'Last', 'Mazda', ?)"),
                   {cls, car, i + 1, member, 40.0 + i / 1000.0});
        for (int r = 0; r < kRuns; ++r)
            ExecuteSql(c, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                         " CT_RunNumber, CT_Time, CT_Cone, CT_Stat, CT_ORDER) VALUES (?, ?, ?, 1, ?, ?, 0, 1, ?)"),
                       {cls, car, member, r + 1, 40.0 + r * 0.25 + i / 1000.0, r + 1});
    }
    tx.commit();
    return b;
}

// The floor: every Event, Classes and Driver row read once.
void BM_ReadEventClassesAndDrivers(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state) {
        size_t n = 0;
        for (const char *table : {"Event", "Classes", "Driver"}) {
            const SqlResult r = ExecuteSql(b.conn, QStringLiteral("SELECT * FROM ") + QLatin1String(table));
            for (const QSqlRecord &row : r.rows)
                n += size_t(row.count());
        }
        benchmark::DoNotOptimize(n);
    }
}

void BM_OpenEventData(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        adminops::OpenEventData d;
        if (!adminops::LoadOpenEventData(b.conn, QString(), false, &d) || d.tree.driverCount() != kEntrants
            || d.totalsRecomputed)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(d.tree.nodes().size());
    }
}

BENCHMARK(BM_ReadEventClassesAndDrivers)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_OpenEventData)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RecordingMessageSink sink;
    setMessageSink(&sink);
    return vm::bench::RunRatioBenchmarks(
        argc, argv, [] { fixture(); },
        {{"open", "BM_OpenEventData", "read", "BM_ReadEventClassesAndDrivers", 3.0}},
        [] { g_bench.reset(); });
}

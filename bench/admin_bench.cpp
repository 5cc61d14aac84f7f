// Opening an event in the administration window, on SQLite, against its
// floor: for an event of 1,000 entrants in 60 classes (8 runs each, every
// total present), loading the settings, the class table, the class and
// driver tree and the check for missing totals (LoadOpenEventData), against
// its least work: the rows it needs read once, with the columns it takes,
// through the same row reader (the Event row, the class table's columns of
// Classes, the categories, the tree's columns of Driver, the count of
// entrants without a total). The ratio of the medians of shuffled
// repetitions is held to 3.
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

// The floor: the rows the open needs read once, each value taken.
void BM_ReadEventClassesAndDrivers(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state) {
        const qint64 n = vm::bench::ReadAllAsText(
            b.conn, {"SELECT * FROM Event ORDER BY Event_ID",
                     "SELECT Cl_Array_Position, Class_Designation, Class_Category, Class_Scoring, Class_Work_Heat,"
                     " Class_Run_Heat FROM Classes ORDER BY Cl_Array_Position",
                     "SELECT Category_ID, Category_Name FROM EventCategories ORDER BY Cat_Array_Position, Category_ID",
                     "SELECT DR_ID, DR_ClassDes, DR_Number, DR_Name, DR_LName FROM Driver",
                     "SELECT COUNT(*) FROM Driver WHERE DR_Total IS NULL OR DR_Total = 0"});
        if (n == 0)
            state.SkipWithError("floor read nothing");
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

// The registration CSV import on SQLite, against the floor it is held to:
// importing a file of 1,000 entrants (60 classes, numbers checked in their
// class, member numbers checked for repeats) against storing the same
// Driver rows in one transaction. Both start from an empty Driver table,
// emptied before the timed part (the same constant work on both sides).
// Ratios are printed from the medians of shuffled repetitions.
#include "benchevent.h"
#include "core/codepage.h"
#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "import/registrationcsv.h"
#include "medianratio.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vm;

namespace {

constexpr int kEntrants = 1000;
constexpr int kClasses = 60;

struct Row {
    QString cls, number, member, name, lastName, city;
};

struct Bench {
    std::unique_ptr<QTemporaryDir> dir;
    DbConnection conn;
    QString csv;
    import::CsvImportPaths paths;
    QVector<Row> rows;
};

std::unique_ptr<Bench> g_bench;

Bench &fixture()
{
    if (g_bench)
        return *g_bench;
    g_bench = std::make_unique<Bench>();
    Bench &b = *g_bench;
    b.dir = std::make_unique<QTemporaryDir>(QCoreApplication::applicationDirPath() + QStringLiteral("/import-bench-XXXXXX"));
    DataFolder::setOverride(b.dir->path());
    b.conn = vm::bench::OpenBenchEvent(b.dir->filePath(QStringLiteral("bench.TMR")));
    {
        SqlTransaction tx(b.conn);
        ExecuteSql(b.conn, QStringLiteral("DELETE FROM Classes"));
        for (int k = 0; k < kClasses; ++k)
            ExecuteSql(b.conn, QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Scoring, Cl_Array_Position)"
                                              " VALUES (?, 0, ?)"),
                       {QStringLiteral("C%1").arg(k), k});
        tx.commit();
    }
    QByteArray csv = "number,class,first,last,member,city\r\n";
    for (int i = 0; i < kEntrants; ++i) {
        Row r{QStringLiteral("C%1").arg(i % kClasses), QString::number(i + 1), QString::number(100000 + i),
              QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i), QStringLiteral("Town")};
        b.rows << r;
        csv += QStringLiteral("%1,%2,%3,%4,%5,%6\r\n").arg(r.number, r.cls, r.name, r.lastName, r.member, r.city).toUtf8();
    }
    b.csv = b.dir->filePath(QStringLiteral("entrants.csv"));
    QFile f(b.csv);
    if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size())
        qFatal("cannot write the benchmark file");
    f.close();
    b.paths.controlFolder = b.paths.listFolder = b.dir->path();
    QFile control(b.dir->filePath(QStringLiteral("CSVImport.dll")));
    if (!control.open(QIODevice::WriteOnly))
        qFatal("cannot write the control file");
    control.write(MakeShippedDataFile("DR_Number,DR_ClassDes,DR_Name,DR_LName,DR_ZOVA_No,DR_City"));
    return b;
}

// Empties the Driver table outside the timed part of `state`.
void clearDrivers(Bench &b, benchmark::State &state)
{
    state.PauseTiming();
    ExecuteSql(b.conn, QStringLiteral("DELETE FROM Driver"));
    state.ResumeTiming();
}

// Floor: the same Driver rows stored in one transaction.
void BM_StoreDriverRows(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state) {
        clearDrivers(b, state);
        SqlTransaction tx(b.conn);
        for (const Row &r : b.rows)
            ExecuteSql(b.conn,
                       QStringLiteral("INSERT INTO Driver (DR_Number, DR_ClassDes, DR_Name, DR_LName, DR_ZOVA_No, DR_City,"
                                      " DR_DSQ, Dr_Other_Dr_Nbr, DR_Number_Int, DR_ClassInxDes) VALUES (?, ?, ?, ?, ?, ?, 0, '', ?, '')"),
                       {r.number, r.cls, r.name, r.lastName, r.member, r.city, r.number.toDouble()});
        if (!tx.commit())
            state.SkipWithError("commit failed");
    }
}

void BM_ImportCsv(benchmark::State &state)
{
    Bench &b = fixture();
    import::ImportHost host;
    host.randomMemberNumbers = false;
    for (auto _ : state) {
        clearDrivers(b, state);
        vm::bench::PlantedSleep();
        if (!import::ImportRegistrationCsv(b.conn, b.csv, host, QString(), b.paths))
            state.SkipWithError("import failed");
    }
    if (ExecuteSql(b.conn, QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar().toInt() != kEntrants)
        state.SkipWithError("not every entrant imported");
}

BENCHMARK(BM_StoreDriverRows)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RecordingMessageSink sink;
    setMessageSink(&sink);
    return vm::bench::RunRatioBenchmarks(
        argc, argv, [] { fixture(); }, {{"import", "BM_ImportCsv", "store", "BM_StoreDriverRows", 3.0}},
        [] { g_bench.reset(); });
}

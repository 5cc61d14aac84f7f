// The class list (report 4) of 1,000 entrants to a PDF, against the floor of
// reading those Driver rows once.
//
// Event: 1,000 entrants in 40 classes on SQLite. The report reads the rows
// with their classes, orders them, lays the page document out and prints it
// to PDF in memory, then writes the file. The program prints the ratio of
// the report to the floor as its last line, from the medians of the
// repetitions (the limit: 3).
#include "medianratio.h"

#include "benchevent.h"
#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "reports/reportengine.h"

#include <QFile>
#include <QGuiApplication>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vm;

namespace {

constexpr int kEntrants = 1000;
constexpr int kClasses = 40;

struct Event {
    std::unique_ptr<QTemporaryDir> dir;
    DbConnection conn;
};

Event &event()
{
    static Event e = [] {
        Event ev;
        ev.dir = std::make_unique<QTemporaryDir>();
        ev.conn = vm::bench::OpenBenchEvent(ev.dir->filePath(QStringLiteral("bench.TMR")));
        DbConnection &c = ev.conn;
        SqlTransaction tx(c);
        for (int k = 0; k < kClasses; ++k)
            ExecuteSql(c, QStringLiteral("INSERT INTO Classes (Class_Designation, Cl_Array_Position, Class_Run_Heat)"
                                         " VALUES (?, ?, ?)"),
                       {QStringLiteral("C%1").arg(k), k, 1 + k % 3});
        for (int i = 0; i < kEntrants; ++i)
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName,"
                                         " DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color)"
                                         " VALUES (?, ?, ?, 'First', ?, '2004', 'Mazda', 'MX5', 'Red')"),
                       {QStringLiteral("C%1").arg(i % kClasses), QString::number(i + 1), QString::number(100000 + i),
                        QStringLiteral("Last%1").arg((i * 7919) % kEntrants)});
        tx.commit();
        QFile::copy(QStringLiteral(VELMAR_REPORT_LAYOUT_DIR "/drcl.layout"), ev.dir->filePath(QStringLiteral("drcl.dll")));
        DataFolder::setShippedOverride(ev.dir->path());
        return ev;
    }();
    return e;
}

// The floor: the Driver rows read once, every value as text.
void BM_ReadDrivers(benchmark::State &state)
{
    Event &e = event();
    for (auto _ : state) {
        const SqlResult r = ExecuteSql(e.conn, QStringLiteral("SELECT * FROM Driver"));
        qsizetype chars = 0;
        for (const QSqlRecord &rec : r.rows)
            for (int i = 0; i < rec.count(); ++i)
                chars += rec.value(i).toString().size();
        benchmark::DoNotOptimize(chars);
    }
}

// The class list to a PDF file.
void BM_ClassListPdf(benchmark::State &state)
{
    Event &e = event();
    reports::ReportEnvironment env;
    env.event = &e.conn;
    reports::PrintRequest request;
    request.number = 4;
    request.destination = reports::Destination::Disk;
    request.diskType = reports::DiskType::Pdf;
    request.outputFile = e.dir->filePath(QStringLiteral("classlist.pdf"));
    for (auto _ : state) {
        if (reports::PrintEntrantReport(request, env) != reports::PrintOutcome::Printed)
            state.SkipWithError("the report did not print");
    }
}

BENCHMARK(BM_ReadDrivers)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_ClassListPdf)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return bench::RunRatioBenchmarks(argc, argv, [] { event(); },
                                     {{"class_list_pdf", "BM_ClassListPdf", "read_drivers", "BM_ReadDrivers", 3.0}},
                                     [] {});
}

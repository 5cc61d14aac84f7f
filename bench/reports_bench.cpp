// Two reports to a PDF on SQLite, each against its floor in the same run:
//
// - The class list (report 4) of 1,000 entrants in 40 classes against
//   reading those Driver rows once. The report reads the rows with their
//   classes, orders them, lays the page document out and prints it to PDF in
//   memory, then writes the file.
// - Full Results (report 101) of 1,000 entrants in 60 classes, 8 runs each
//   (some with cones, DNFs and DNSs), against reading Driver and CombTimes
//   once and writing 1,000 crRuns rows in one transaction. The report ranks
//   every class, writes the positions and the crRuns rows through the
//   results tables, then prints the layout over them to the PDF file.
//
// The program prints each ratio of a report to its floor from the medians
// of the repetitions (the limit of both: 3).
#include "medianratio.h"

#include "benchevent.h"
#include "core/datafolder.h"
#include "core/scratchmemory.h"
#include "db/sqlexecutor.h"
#include "printing/resultsfill.h"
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
constexpr int kResultClasses = 60;
constexpr int kRuns = 8;

// The shipped layouts the two reports print, in a folder of their own.
void shipLayouts()
{
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto dir = std::make_unique<QTemporaryDir>();
        for (const char *name : {"drcl", "ResOneDay"})
            QFile::copy(QStringLiteral(VELMAR_REPORT_LAYOUT_DIR "/%1.layout").arg(QLatin1String(name)),
                        dir->filePath(QStringLiteral("%1.dll").arg(QLatin1String(name))));
        DataFolder::setShippedOverride(dir->path());
        return dir;
    }();
}

using Event = bench::ScratchEvent;

Event &event()
{
    static Event e = [] {
        Event ev = bench::OpenScratchEvent();
        DbConnection &c = ev.conn;
        SqlTransaction tx(c);
        bench::InsertRows(c, QStringLiteral("Classes"), {"Class_Designation", "Cl_Array_Position", "Class_Run_Heat"}, kClasses,
                          [](int k) { return QVariantList{bench::BenchClass(k), k, 1 + k % 3}; });
        for (int i = 0; i < kEntrants; ++i)
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName,"
                                         " DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color)"
                                         " VALUES (?, ?, ?, 'First', ?, '2004', 'Mazda', 'MX5', 'Red')"),
                       {QStringLiteral("C%1").arg(i % kClasses), QString::number(i + 1), QString::number(100000 + i),
                        QStringLiteral("Last%1").arg((i * 7919) % kEntrants)});
        tx.commit();
        shipLayouts();
        return ev;
    }();
    return e;
}

// The results event: every entrant with 8 timed runs on one course.
Event &resultsEvent()
{
    static Event e = [] {
        Event ev = bench::OpenScratchEvent(QStringLiteral("results.TMR"));
        DbConnection &c = ev.conn;
        SqlTransaction tx(c);
        ExecuteSql(c, QStringLiteral("DELETE FROM Classes"));
        bench::InsertRows(c, QStringLiteral("Classes"),
                          {"Class_Designation", "Class_Name", "Class_CategoryName", "Class_Scoring", "Class_Index",
                           "Cl_Array_Position"},
                          kResultClasses, [](int k) {
                              return QVariantList{bench::BenchClass(k), QStringLiteral("Class %1").arg(k),
                                                  QStringLiteral("Street"), 0, 1, k};
                          });
        bench::RunRoller roller;
        for (int i = 0; i < kEntrants; ++i) {
            const QString cls = QStringLiteral("C%1").arg(i % kResultClasses);
            const QString car = QString::number(i + 1);
            const QString member = QString::number(100000 + i);
            double best = 9999;
            for (int r = 0; r < kRuns; ++r) {
                const bench::RunRoller::Run run = roller.next();
                const int status = run.status, cones = run.cones;
                const double time = run.time;
                const double corrected = time + 2 * cones;
                const QString correctedText = status == 2   ? QString::number(corrected, 'f', 3) + QStringLiteral("+DNF")
                                              : status == 8 ? QStringLiteral("DNS")
                                                            : QString::number(corrected, 'f', 3);
                if (status == 1 && corrected < best)
                    best = corrected;
                ExecuteSql(c, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                             " CT_RunNumber, CT_Time, CT_Cone, CT_Stat, CT_CorrectedTime, CT_ORDER)"
                                             " VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"),
                           {cls, car, member, r + 1, time, cones, status, correctedText, r + 1});
            }
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName,"
                                         " DR_Total, DR_BestCourse1, DR_Car_Year, DR_Car_Make, DR_Car_Model)"
                                         " VALUES (?, ?, ?, 'First', ?, ?, ?, '2004', 'Mazda', 'MX5')"),
                       {cls, car, member, QStringLiteral("Last%1").arg((i * 7919) % kEntrants), best, best});
        }
        tx.commit();
        shipLayouts();
        return ev;
    }();
    return e;
}

// The floor: the Driver rows read once, every value as text.
void BM_ReadDrivers(benchmark::State &state)
{
    Event &e = event();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::ReadAllAsText(e.conn, {"SELECT * FROM Driver"}));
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
        vm::bench::PlantedSleep();
        if (reports::PrintEntrantReport(request, env) != reports::PrintOutcome::Printed)
            state.SkipWithError("the report did not print");
    }
}

// The floor of Full Results: Driver and CombTimes read once, every value
// taken as text, then 1,000 crRuns rows (the keys, the class, eight run
// cells and the total) written in one transaction over the last ones.
void BM_ReadRunsWriteRows(benchmark::State &state)
{
    Event &e = resultsEvent();
    QString insert = QStringLiteral("INSERT INTO crRuns (CR_MemberID, CR_Dr_Number, CR_ClassDes");
    for (int col = 1; col <= kRuns + 2; ++col)
        insert += QStringLiteral(", col%1").arg(col, 2, 10, QLatin1Char('0'));
    insert += QStringLiteral(") VALUES (?, ?, ?") + QStringLiteral(", ?").repeated(kRuns + 2) + QLatin1Char(')');
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::ReadAllAsText(e.conn, {"SELECT * FROM Driver", "SELECT * FROM CombTimes"}));
        SqlTransaction tx(e.conn);
        ExecuteSql(e.conn, QStringLiteral("DELETE FROM crRuns"));
        for (int i = 0; i < kEntrants; ++i) {
            QVariantList binds{QString::number(100000 + i), QString::number(i + 1),
                               QStringLiteral("C%1").arg(i % kResultClasses), QStringLiteral("C%1").arg(i % kResultClasses)};
            for (int r = 0; r < kRuns; ++r)
                binds << QString::number(40.0 + r + i % 1000 / 1000.0, 'f', 3);
            binds << QString::number(40.0 + i % 1000 / 1000.0, 'f', 3);
            ExecuteSql(e.conn, insert, binds);
        }
        if (!tx.commit())
            state.SkipWithError("commit failed");
    }
}

// Full Results to a PDF file, its results tables filled as the results
// print window fills them.
void BM_FullResultsPdf(benchmark::State &state)
{
    Event &e = resultsEvent();
    reports::ReportEnvironment env;
    env.event = &e.conn;
    env.family = 0;
    env.style = 0;
    env.fillResults = printing::ResultsFiller(e.conn, env.family, std::make_shared<printing::ResultsTables>());
    reports::PrintRequest request;
    request.number = 101;
    request.kind = reports::ReportKind::Results;
    request.fromResultsWindow = true;
    request.destination = reports::Destination::Disk;
    request.diskType = reports::DiskType::Pdf;
    request.outputFile = e.dir->filePath(QStringLiteral("fullresults.pdf"));
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        if (reports::PrintReport(request, env) != reports::PrintOutcome::Printed)
            state.SkipWithError("the report did not print");
    }
}

BENCHMARK(BM_ReadDrivers)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_ClassListPdf)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_ReadRunsWriteRows)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_FullResultsPdf)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return bench::RunRatioBenchmarks(
        argc, argv,
        [] {
            // The heap settings the PDF writer makes for itself hold for
            // the floors too, from the first run on.
            KeepScratchMemory();
            event();
            resultsEvent();
        },
        {{"class_list_pdf", "BM_ClassListPdf", "read_drivers", "BM_ReadDrivers", 3.0},
         {"full_results_pdf", "BM_FullResultsPdf", "read_runs_write_rows", "BM_ReadRunsWriteRows", 3.0}},
        [] {});
}

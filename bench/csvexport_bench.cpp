// The CSV results export on SQLite against the floor of reading Driver and
// CombTimes once and writing a file of what was read.
//
// Event: 1,000 entrants in 60 classes (every tenth indexed), 8 runs each.
// The layout expands every entrant's runs (a fixed count and every run with
// its cones), lists each run on a line of its own (%COMBTIMES%) and asks for
// both points pre-passes (class points from a formula file, stored; ZDX
// points, places and times). The scoring refresh the export starts with is
// timed by scoring_bench and left out here. The program prints the ratio of
// the export to the floor as its last line, from the medians of the
// repetitions (the limit: 3).
#include "medianratio.h"

#include "benchevent.h"
#include "core/datafile.h"
#include "db/sqlexecutor.h"
#include "export/csvexport.h"
#include "results/bests.h"
#include "results/positions.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace vm;

namespace {

constexpr int kEntrants = 1000;
constexpr int kClasses = 60;
constexpr int kRuns = 8;

struct Event : bench::ScratchEvent {
    ScoringRules rules;
    QString control;
};

void writeShipped(const QString &path, const QByteArray &plain)
{
    QString error;
    const QByteArray bytes = ShippedDataFileFromSource(plain, &error);
    if (bytes.isEmpty() || !WriteWholeFileBytes(bytes, path))
        qFatal("control file: %s", qPrintable(error));
}

Event &event()
{
    static Event e = [] {
        Event ev;
        static_cast<bench::ScratchEvent &>(ev) = bench::OpenScratchEvent();
        DbConnection &c = ev.conn;
        SqlTransaction tx(c);
        bench::InsertRows(c, QStringLiteral("Classes"), {"Class_Designation", "Class_Scoring", "Class_Index", "Cl_Array_Position"},
                          kClasses, [](int k) { return QVariantList{bench::BenchClass(k), 0, bench::BenchClassIndex(k), k}; });
        bench::RunRoller roller;
        for (int i = 0; i < kEntrants; ++i) {
            const QString cls = QStringLiteral("C%1").arg(i % kClasses);
            const QString car = QString::number(i + 1);
            const QString member = QString::number(100000 + i);
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_ClassInxDes, DR_Name,"
                                         " DR_LName) VALUES (?, ?, ?, ?, 'First', 'Last')"),
                       {cls, car, member, i % 10 == 9 ? QStringLiteral("C%1").arg((i + 7) % kClasses) : QStringLiteral(" ")});
            for (int r = 0; r < kRuns; ++r) {
                const bench::RunRoller::Run run = roller.next();
                ExecuteSql(c, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                             " CT_RunNumber, CT_Time, CT_Cone, CT_Stat, CT_ORDER, CT_TimeStamp)"
                                             " VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"),
                           {cls, car, member, r + 1, run.time, run.cones, run.status, r + 1,
                            QStringLiteral("06/01/2024 10:%1:00").arg(r, 2, 10, QLatin1Char('0'))});
            }
        }
        tx.commit();
        ReadScoringRules(c, &ev.rules);
        UpdateAllBestTimes(c, ev.rules, false);
        ComputeFinishPositions(c, ev.rules);
        QByteArray points;
        for (int place = 1; place <= 100; ++place)
            points += QByteArray::number(place) + "=100*%1/DR_TOTAL\r\n";
        points += "MinPoints=1\r\n";
        writeShipped(ev.dir->filePath(QStringLiteral("Points.dll")), points);
        QByteArray zdx;
        for (int place = 1; place <= 300; ++place)
            zdx += QByteArray::number(place) + "=Round(100*%TOPZDX%/%ZDXTIME%,2)\r\n";
        writeShipped(ev.dir->filePath(QStringLiteral("ZdxPoints.dll")), zdx);
        ev.control = ev.dir->filePath(QStringLiteral("CSVOutput-Bench.dll"));
        writeShipped(ev.control, "Car,Name,Class,Total,Runs,All runs,Class points,Zdx points,Zdx place,Lines\r\n"
                                 "DR_Number,%CAT(DR_Name|DR_LName)%,DR_ClassDes,%TOTAL%,%EXPANDRUNS8%,%EXPANDRUNS+CONE%,"
                                 "%CLASSPOINTS%,%OVERALLZDXPOINTS%,%ZDXPLACE%,%COMBTIMES%\r\n");
        return ev;
    }();
    return e;
}

// The floor: Driver and CombTimes read once, and a file of what was read.
void BM_Floor(benchmark::State &state)
{
    Event &e = event();
    const QString path = e.dir->filePath(QStringLiteral("floor.csv"));
    for (auto _ : state) {
        QString text;
        for (const char *sql : {"SELECT * FROM Driver", "SELECT * FROM CombTimes"}) {
            const SqlResult r = ExecuteSql(e.conn, QString::fromLatin1(sql));
            for (const QSqlRecord &rec : r.rows) {
                QStringList cells;
                for (int i = 0; i < rec.count(); ++i)
                    cells << rec.value(i).toString();
                text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
            }
        }
        if (!WriteWholeFile(text, path))
            state.SkipWithError("write failed");
    }
}

// The export: the layout, one read of the event, both pre-passes (class
// points stored in one unit of work), the rows and the file.
void BM_CsvExport(benchmark::State &state)
{
    Event &e = event();
    csvexport::CsvExportRequest request;
    request.controlFile = e.control;
    request.outputFile = e.dir->filePath(QStringLiteral("export.csv"));
    request.programFolder = e.dir->path();
    request.rules = e.rules;
    request.refreshScoring = false;
    csvexport::CsvExportHooks hooks;
    hooks.askYesNo = [](const QString &) { return true; };
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        const csvexport::CsvExportOutcome o = csvexport::ExportCsvResults(e.conn, request, hooks);
        if (o.end != csvexport::CsvExportOutcome::Written)
            state.SkipWithError(qPrintable(o.error));
    }
}

BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunRatioBenchmarks(argc, argv, [] { event(); },
                                     {{"csv_export", "BM_CsvExport", "read_and_write", "BM_Floor", 3.0}}, [] {});
}

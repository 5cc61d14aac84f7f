// The full HTML results page on SQLite against the floor of reading Driver
// and CombTimes once, in the same run.
//
// Event: 1,000 entrants in 60 classes (every tenth indexed), 8 runs each,
// some with cones, DNFs and DNSs. The page: one read of the event, the
// result rows, the class tables with every run cell, the top times of the
// day, and the file saved. The program prints the ratio of the page to the
// floor as its last line, from the medians of the repetitions (the limit: 3).
#include "medianratio.h"

#include "benchevent.h"
#include "db/sqlexecutor.h"
#include "export/htmlresults.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vm;

namespace {

constexpr int kEntrants = 1000;
constexpr int kClasses = 60;
constexpr int kRuns = 8;

struct Event : bench::ScratchEvent {
    resultspages::PageSettings settings;
};

Event &event()
{
    static Event e = [] {
        Event ev;
        static_cast<bench::ScratchEvent &>(ev) = bench::OpenScratchEvent();
        DbConnection &c = ev.conn;
        SqlTransaction tx(c);
        ExecuteSql(c, QStringLiteral("DELETE FROM Classes"));
        bench::InsertRows(c, QStringLiteral("Classes"),
                          {"Class_Designation", "Class_Name", "Class_CategoryName", "Class_Scoring", "Class_Index",
                           "Cl_Array_Position"},
                          kClasses, [](int k) {
                              return QVariantList{bench::BenchClass(k), QStringLiteral("Class %1").arg(k),
                                                  k % 2 ? QStringLiteral("Street") : QStringLiteral("Prepared"),
                                                  k % 10 == 9 ? 1 : 0, bench::BenchClassIndex(k), k};
                          });
        bench::RunRoller roller;
        for (int i = 0; i < kEntrants; ++i) {
            const QString cls = QStringLiteral("C%1").arg(i % kClasses);
            const QString car = QString::number(i + 1);
            const QString member = QString::number(100000 + i);
            double best = 9999;
            QVariantList runs;
            for (int r = 0; r < kRuns; ++r) {
                const bench::RunRoller::Run run = roller.next();
                const int status = run.status, cones = run.cones;
                const double time = run.time;
                const double corrected = status == 1 ? time + 2 * cones : 9999.997;
                if (status == 1 && corrected < best)
                    best = corrected;
                ExecuteSql(c, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                             " CT_RunNumber, CT_Time, CT_Cone, CT_Stat, CT_CorrectedTime, CT_ORDER, CT_TimeStamp)"
                                             " VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                           {cls, car, member, r + 1, time, cones, status, QString::number(corrected), i * kRuns + r + 1,
                            QStringLiteral("06/01/2024 10:%1:00").arg(r, 2, 10, QLatin1Char('0'))});
            }
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_ClassInxDes, DR_Name,"
                                         " DR_LName, DR_Total, DR_CurrPos) VALUES (?, ?, ?, ?, 'First', 'Last', ?, ?)"),
                       {cls, car, member, i % 10 == 9 ? QStringLiteral("C%1").arg((i + 7) % kClasses) : QStringLiteral(" "), best,
                        i / kClasses + 1});
        }
        tx.commit();
        ReadScoringRules(c, &ev.settings.rules);
        ev.settings.clubName = QStringLiteral("Bench Club");
        ev.settings.topCategories = QStringList{"Street", "Street Touring", "Street Prepared", "Prepared", "Modified"};
        return ev;
    }();
    return e;
}

// The floor: Driver and CombTimes read once, every value taken as text.
void BM_Floor(benchmark::State &state)
{
    Event &e = event();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::ReadAllAsText(e.conn, {"SELECT * FROM Driver", "SELECT * FROM CombTimes"}));
}

// The full results page: one read, the rows, the tables and top times, the file.
void BM_FullResultsPage(benchmark::State &state)
{
    Event &e = event();
    const QString templ = QStringLiteral("<html><body><h2>%CLUB%</h2><p>%EVENTNAME% %TOTALREG% %WITHTIMES%</p><Table>");
    const QString path = e.dir->filePath(QStringLiteral("results.html"));
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        resultspages::PageData data;
        QString error;
        if (!resultspages::ReadResultsPageData(e.conn, &data, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        const resultspages::PageOutcome o =
            resultspages::BuildHtmlResults(templ, data, e.settings, resultspages::FullResults, {});
        if (o.page.isEmpty() || !resultspages::SaveResultsPage(path, o.page).isEmpty())
            state.SkipWithError("no page");
    }
}

BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_FullResultsPage)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunRatioBenchmarks(argc, argv, [] { event(); },
                                     {{"full_results_page", "BM_FullResultsPage", "read_driver_and_runs", "BM_Floor", 3.0}},
                                     [] {});
}

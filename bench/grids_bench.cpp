// The grid sheet page of a run heat of 1,000 entrants against the floor of
// reading those Driver rows once.
//
// Event: 1,000 entrants in 50 classes, all running in heat 1 (a GridHeat row
// per class), every fifth car sharing its car with a co-driver numbered 100
// above. The page: the one read of the event, the heat's grid computed in
// memory, the lines and the page text with its bytes. The program prints
// the ratio of the page to the floor as its last line, from the medians of
// the repetitions (the limit: 3).
#include "medianratio.h"

#include "benchevent.h"
#include "db/sqlexecutor.h"
#include "gridsheets.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vm;

namespace {

constexpr int kEntrants = 1000;
constexpr int kClasses = 50;

using Event = bench::ScratchEvent;

Event &event()
{
    static Event e = [] {
        Event ev = bench::OpenScratchEvent();
        DbConnection &c = ev.conn;
        SqlTransaction tx(c);
        bench::ClearTables(c, {"Classes", "Driver", "GridHeat"});
        for (int k = 0; k < kClasses; ++k) {
            const QString cls = QStringLiteral("C%1").arg(k);
            ExecuteSql(c, QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Name, Class_Run_Heat, Cl_Array_Position)"
                                         " VALUES (?, ?, 1, ?)"),
                       {cls, QStringLiteral("Class %1").arg(k), k});
            ExecuteSql(c, QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder, GH_DrNums)"
                                         " VALUES ('1', ?, ?, 'ALL')"),
                       {cls, k + 1});
        }
        for (int i = 0; i < kEntrants; ++i) {
            const int car = 1 + i / kClasses + ((i / kClasses) % 5 == 4 ? 100 : 0);
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name, DR_LName,"
                                         " Dr_Other_Dr_Nbr, DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color,"
                                         " DR_Total, DR_BestCourse1, DR_BestCourse2)"
                                         " VALUES (?, ?, ?, ?, ?, ?, '2004', 'Mazda', 'Miata', 'Red', 91.5, 45.1, 46.2)"),
                       {QStringLiteral("C%1").arg(i % kClasses), QString::number(car), car,
                        QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i),
                        car > 100 ? QString::number(car - 100) : QString()});
        }
        tx.commit();
        return ev;
    }();
    return e;
}

// The floor: the Driver rows of the heat with their class, read once: every
// column the page shows or orders by, each value taken out once.
void BM_ReadDrivers(benchmark::State &state)
{
    Event &e = event();
    for (auto _ : state) {
        const SqlResult r = ExecuteSql(
            e.conn, QStringLiteral("SELECT Driver.DR_ID, Driver.DR_ClassDes, Driver.DR_Number, Driver.DR_Total,"
                                   " Driver.Dr_Fin_Pos, Driver.Dr_Other_Dr_Nbr, Driver.DR_Number_Int, Driver.DR_Name,"
                                   " Driver.DR_LName, Driver.DR_Car_Year, Driver.DR_Car_Make, Driver.DR_Car_Model,"
                                   " Driver.DR_Car_Color, Driver.DR_BestCourse1, Driver.DR_BestCourse2,"
                                   " Classes.Class_Name FROM Driver INNER JOIN Classes ON"
                                   " Driver.DR_ClassDes = Classes.Class_Designation WHERE Classes.Class_Run_Heat = ?"
                                   " ORDER BY Driver.DR_ID"),
            {1});
        qsizetype chars = 0;
        for (const QSqlRecord &rec : r.rows) {
            for (int i = 0; i < rec.count(); ++i) {
                const QVariant v = rec.value(i);
                chars += v.isNull() ? 0 : 1;
            }
        }
        benchmark::DoNotOptimize(chars);
        if (r.size() != size_t(kEntrants))
            state.SkipWithError("the heat's rows were not read");
    }
}

// The page: the read, the grid in memory, the lines and the page's bytes.
void BM_GridSheetPage(benchmark::State &state)
{
    Event &e = event();
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        db::GridSheetSource source;
        if (!db::ReadGridSheetSource(e.conn, &source)) {
            state.SkipWithError("read failed");
            break;
        }
        const grids::SingleGridSheet sheet = grids::SingleGridSheetLines(source, 1);
        const QByteArray page = grids::GridSheetPageBytes(
            grids::BuildGridSheetsPage(sheet, QStringLiteral("1"), source.eventName, source.eventDate, QStringLiteral("w3.css")));
        benchmark::DoNotOptimize(page.size());
        if (sheet.lines.size() < size_t(kEntrants) * 4 / 5)
            state.SkipWithError("the page lacks lines");
    }
}

BENCHMARK(BM_ReadDrivers)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_GridSheetPage)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunRatioBenchmarks(argc, argv, [] { event(); },
                                     {{"grid_sheet_page", "BM_GridSheetPage", "read_drivers", "BM_ReadDrivers", 3.0}},
                                     [] {});
}

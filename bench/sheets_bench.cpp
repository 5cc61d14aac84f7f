// The alphabetical registration list of 1,000 entrants against the floor of
// reading the same rows once and writing the same cells, with the same
// fonts, widths and page set-up, straight through libxlsxwriter.
//
// Event: 1,000 entrants in 50 classes over 3 run heats, every one listed
// (answer ALL).
//
// The impound sheets of the same 1,000 entrants, their 50 classes in 10 grid
// heats, against the floor of the same reads and cells written raw.
//
// Each workbook is timed in turns with its floor, one of each after the
// other, and held to 1.5 times it by the medians of those turns.
#include "medianratio.h"

#include "benchevent.h"
#include "core/safefile.h"
#include "core/scratchmemory.h"
#include "db/sqlexecutor.h"
#include "spreadsheets/reports.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <xlsxwriter.h>

using namespace vm;

namespace {

constexpr int kEntrants = 1000;
constexpr int kClasses = 50;
constexpr int kHeats = 10;

using Event = bench::ScratchEvent;

Event &event()
{
    static Event e = [] {
        Event ev = bench::OpenScratchEvent();
        DbConnection &c = ev.conn;
        SqlTransaction tx(c);
        bench::ClearTables(c, {"Classes", "Driver", "GridHeat"});
        bench::InsertRows(c, QStringLiteral("GridHeat"), {"GH_GridHeat", "GH_Class", "GH_ClassRunOrder"}, kClasses,
                          [](int k) { return QVariantList{QString::number(1 + k % kHeats), bench::BenchClass(k), k / kHeats}; });
        ExecuteSql(c, QStringLiteral("INSERT INTO Mfg_Tire (Mfg_Code, Mfg_Desc) VALUES (1, 'Bridgestone Potenza')"));
        bench::InsertRows(c, QStringLiteral("Classes"), {"Class_Designation", "Class_Name", "Class_Run_Heat", "Cl_Array_Position"},
                          kClasses, [](int k) {
                              return QVariantList{bench::BenchClass(k), QStringLiteral("Class %1").arg(k), 1 + k % 3, k};
                          });
        for (int i = 0; i < kEntrants; ++i)
            ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name, DR_LName,"
                                         " DR_Manuf_1, DR_City, DR_St, Dr_Other_Dr_Nbr, Dr_Region, Dr_Division, Dr_Work_Str,"
                                         " DR_Sponsor, DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color)"
                                         " VALUES (?, ?, ?, ?, ?, 1, 'Springfield', 'ST', ?, 'North', 'Div 2', 'Grid',"
                                         " 'Acme Racing', '2004', 'Mazda', 'Miata', 'Red')"),
                       {QStringLiteral("C%1").arg(i % kClasses), QString::number(i + 1), i + 1,
                        QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg((i * 7919) % kEntrants),
                        i % 5 == 0 ? QString::number(i + 101) : QString()});
        tx.commit();
        return ev;
    }();
    return e;
}

// The workbook the library wrote at `made` put in place at `target` as the
// program puts its own: read whole, landed beside the target and renamed
// over it, durably (the safe file layer's WriteOutputFile). libxlsxwriter
// writes only by name, so the least a workbook that is whole or not there
// at all takes is that: a private scratch folder, the file, its landing.
bool LandWorkbook(const QString &made, const QString &target)
{
    const QByteArray bytes = ReadFileSafely(made, -1);
    return !bytes.isEmpty() && WriteOutputFile(target, bytes);
}

// The floor: the rows read once, the cells written straight through
// libxlsxwriter with the list's formats, widths, titles and footers, the
// workbook landed as the program lands its own.
bool RawCells(double *us)
{
    Event &e = event();
    const auto start = std::chrono::steady_clock::now();
    QTemporaryDir scratch;
    const QString made = scratch.filePath(QStringLiteral("raw.xlsx"));
    const QByteArray path = QFile::encodeName(made);
    {
        const SqlResult r = ExecuteSql(
            e.conn, QStringLiteral("SELECT Driver.DR_Number, Driver.DR_ClassDes, Driver.DR_Name, Driver.DR_LName,"
                                   " Driver.DR_Manuf_1, Driver.DR_Car_Year, Driver.DR_Car_Make, Driver.DR_Car_Model,"
                                   " Driver.DR_Car_Color, Driver.DR_Region, Driver.DR_Division, Driver.DR_Work_Str,"
                                   " Driver.DR_City, Driver.DR_St, Driver.DR_Sponsor, Driver.DR_Other_Dr_Nbr,"
                                   " Classes.Class_Run_Heat FROM Driver INNER JOIN Classes ON Driver.DR_ClassDes ="
                                   " Classes.Class_Designation WHERE Classes.Class_Run_Heat IN (?, ?, ?)"
                                   " ORDER BY Driver.DR_LName, Driver.DR_ID"),
            {1, 2, 3});
        const SqlResult tires = ExecuteSql(e.conn, QStringLiteral("SELECT Mfg_Code, Mfg_Desc FROM Mfg_Tire"));
        lxw_workbook *book = workbook_new(path.constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        auto font = [&](double size, bool bold, uint8_t align) {
            lxw_format *f = workbook_add_format(book);
            format_set_font_name(f, "Times New Roman");
            format_set_font_size(f, size);
            if (bold)
                format_set_bold(f);
            if (align)
                format_set_align(f, align);
            return f;
        };
        lxw_format *title = font(14, true, LXW_ALIGN_CENTER_ACROSS), *event = font(11, false, LXW_ALIGN_CENTER_ACROSS);
        lxw_format *across = font(11, false, LXW_ALIGN_CENTER_ACROSS), *heading = font(10, false, 0);
        lxw_format *head = font(10, true, 0), *line1 = font(10, false, 0), *line2 = font(9, false, 0);
        lxw_format *right = font(9, false, LXW_ALIGN_RIGHT);
        worksheet_write_string(sheet, 0, 1, "Alphabetical Driver List", title);
        for (int c = 2; c <= 5; ++c) {
            worksheet_write_blank(sheet, 0, lxw_col_t(c), across);
            worksheet_write_blank(sheet, 1, lxw_col_t(c), across);
        }
        worksheet_write_string(sheet, 0, 6, "Heat: ALL", heading);
        worksheet_write_string(sheet, 1, 1, "Bench Event 6/1/2024", event);
        const char *heads[] = {"Driver's Name/Hometown", "Class", "Nbr", "Car/Sponsor", "Tire", "Reg/Division", "Work Assign"};
        const double widths[] = {23.56, 4.89, 3.67, 31.56, 10.56, 12.67, 10.56};
        for (int c = 0; c < 7; ++c) {
            worksheet_write_string(sheet, 3, lxw_col_t(c), heads[c], head);
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
        }
        QString tire;
        if (!tires.rows.empty())
            tire = tires.rows.front().value(1).toString().left(10);
        lxw_row_t row = 4;
        auto put = [&](lxw_row_t at, int col, const QString &text, lxw_format *f) {
            worksheet_write_string(sheet, at, lxw_col_t(col), text.toUtf8().constData(), f);
        };
        for (const QSqlRecord &rec : r.rows) {
            auto t = [&](int i) { return rec.value(i).toString().trimmed(); };
            put(row, 0, t(2) + QLatin1Char(' ') + t(3), line1);
            put(row, 1, t(1), line1);
            put(row, 2, t(0), line1);
            put(row, 3, t(5) + QLatin1Char(' ') + t(6) + QLatin1Char(' ') + t(7) + QLatin1Char(' ') + t(8), line1);
            put(row, 4, tire, line1);
            put(row, 5, t(9), line1);
            put(row, 6, t(16) + QLatin1Char(' ') + t(11), line1);
            put(row + 1, 0, QStringLiteral("      ") + t(12) + QStringLiteral(", ") + t(13), line2);
            if (!t(15).isEmpty())
                put(row + 1, 2, QLatin1Char('[') + t(15) + QLatin1Char(']'), right);
            put(row + 1, 3, t(14), line2);
            put(row + 1, 5, t(10), line2);
            row += 2;
        }
        worksheet_repeat_rows(sheet, 0, 3);
        worksheet_set_footer(sheet, "&L&\"Times New Roman\"&10 6/1/2024 10:00:00 AM&C&\"Times New Roman\"&8 Vm2007 v0.00"
                                    "&R&\"Times New Roman\"&10 Page &P of &N");
        worksheet_set_margins(sheet, 0.3, 0.3, 0.5, 0.75);
        worksheet_center_horizontally(sheet);
        if (workbook_close(book) != LXW_NO_ERROR)
            return false;
    }
    if (!LandWorkbook(made, e.dir->filePath(QStringLiteral("raw.xlsx"))))
        return false;
    *us = bench::UsSince(start);
    return true;
}

// The list: the heat answer, the reads, the sheet model, the cell writer
// for every cell and the workbook written whole.
bool RegistrationByLastName(double *us)
{
    Event &e = event();
    spreadsheets::ReportContext ctx = spreadsheets::CurrentContext(e.conn);
    ctx.folder = e.dir->path();
    const auto start = std::chrono::steady_clock::now();
    vm::bench::PlantedSleep();
    const spreadsheets::ReportOutcome o = spreadsheets::CreateRegistrationListByLastName(ctx, QStringLiteral("ALL"));
    *us = bench::UsSince(start);
    if (!o.written())
        std::fprintf(stderr, "registration list: %s\n", qPrintable(o.message));
    return o.written();
}

// The impound floor: the grid heats, class names and each class's entrants
// read as the sheets read them, every cell written straight through
// libxlsxwriter with the sheets' fonts, widths and page set-up, the
// workbook landed as the program lands its own.
bool RawImpoundCells(double *us)
{
    Event &e = event();
    const auto start = std::chrono::steady_clock::now();
    QTemporaryDir scratch;
    const QString made = scratch.filePath(QStringLiteral("raw-impound.xlsx"));
    const QByteArray path = QFile::encodeName(made);
    {
        const SqlResult grid = ExecuteSql(e.conn, QStringLiteral("SELECT GH_GridHeat, GH_Class, GH_ClassRunOrder"
                                                                 " FROM GridHeat ORDER BY GH_GridHeat, GH_ClassRunOrder"));
        const SqlResult names = ExecuteSql(e.conn, QStringLiteral("SELECT Class_Designation, Class_Name FROM Classes"
                                                                  " ORDER BY Cl_Array_Position"));
        std::map<QString, QString> classNames;
        for (const QSqlRecord &r : names.rows)
            classNames.emplace(r.value(0).toString().trimmed(), r.value(1).toString().trimmed());
        std::map<int, QStringList> heats;
        for (const QSqlRecord &r : grid.rows)
            heats[r.value(0).toInt()] << r.value(1).toString().trimmed();
        lxw_workbook *book = workbook_new(path.constData());
        auto format = [&](double size, bool bold, uint8_t align, int rotation) {
            lxw_format *f = workbook_add_format(book);
            if (size > 0)
                format_set_font_size(f, size);
            if (bold)
                format_set_bold(f);
            if (align)
                format_set_align(f, align);
            if (rotation)
                format_set_rotation(f, int16_t(rotation));
            return f;
        };
        lxw_format *title = format(14, true, LXW_ALIGN_CENTER_ACROSS, 0), *across = format(0, false, LXW_ALIGN_CENTER_ACROSS, 0);
        lxw_format *head11 = format(11, false, LXW_ALIGN_CENTER, 0), *up11 = format(11, false, LXW_ALIGN_CENTER, 90);
        lxw_format *up8 = format(8, false, LXW_ALIGN_CENTER, 90), *heat = format(18, true, 0, 0);
        lxw_format *tick = format(11, false, LXW_ALIGN_CENTER, 0), *cls = format(14, true, 0, 0);
        lxw_format *legend = format(10, false, LXW_ALIGN_CENTER_ACROSS, 0);
        for (int h = 1; h <= kHeats; ++h) {
            lxw_worksheet *sheet = workbook_add_worksheet(book, QStringLiteral("Heat %1").arg(h).toUtf8().constData());
            worksheet_write_string(sheet, 0, 0, "Bench Event", title);
            worksheet_write_string(sheet, 1, 0, "6/1/2024", title);
            for (int c = 1; c <= 11; ++c)
                for (lxw_row_t r : {0, 1, 2, 4})
                    worksheet_write_blank(sheet, r, lxw_col_t(c), r < 2 ? title : across);
            worksheet_set_row(sheet, 3, 57.75, nullptr);
            const char *heads[] = {"Car No", "Class", "DRIVER", "Tech Sticker", "ZOVA Decal(1)", "FELLMARK Winshield",
                                   "Event Decals(2)", "VEHICLE MANUFACTURER\nline-out incorrect listing",
                                   "CORRECTIONS\nwrite correct listing\nNOTES\n(vehicle went to grid, etc)"};
            const double widths[] = {5.2, 5.2, 17.4, 1.5, 1.5, 1.5, 1.5, 18.78, 21.56};
            for (int c = 0; c < 9; ++c) {
                lxw_format *f = c == 2 || c >= 7 ? head11 : c < 2 ? up11 : up8;
                worksheet_write_string(sheet, 3, lxw_col_t(c), heads[c], f);
                worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
            }
            worksheet_write_string(sheet, 4, 0,
                                   "CHECK \xe2\x88\x9a = decals are applied properly  /  BLANK = no decal or improper application",
                                   legend);
            worksheet_write_string(sheet, 6, 0, QStringLiteral("HEAT %1").arg(h).toUtf8().constData(), heat);
            for (int c = 3; c <= 6; ++c)
                worksheet_write_string(sheet, 6, lxw_col_t(c), "\xe2\x88\x9a", tick);
            lxw_row_t row = 7;
            for (const QString &des : heats[h]) {
                worksheet_write_string(sheet, row++, 0, classNames[des].toUtf8().constData(), cls);
                const SqlResult cars = ExecuteSql(
                    e.conn, QStringLiteral("SELECT DR_Number, DR_ClassDes, DR_Name, DR_LName, DR_Car_Make, DR_Car_Model"
                                           " FROM Driver WHERE DR_ClassDes = ? ORDER BY DR_Number_Int, DR_ID"),
                    {des});
                for (const QSqlRecord &rec : cars.rows) {
                    auto t = [&](int i) { return rec.value(i).toString().trimmed(); };
                    auto put = [&](int col, const QString &text) {
                        worksheet_write_string(sheet, row, lxw_col_t(col), text.toUtf8().constData(), nullptr);
                    };
                    put(0, t(0));
                    put(1, t(1));
                    put(2, t(2) + QLatin1Char(' ') + t(3));
                    put(7, t(4) + QLatin1Char(' ') + t(5));
                    put(8, QStringLiteral(" "));
                    put(10, QStringLiteral(" "));
                    ++row;
                }
            }
            worksheet_repeat_rows(sheet, 0, h == 1 ? 5 : 3);
            worksheet_set_footer(sheet, QStringLiteral("&CHeat %1").arg(h).toUtf8().constData());
            worksheet_set_margins(sheet, 0.3, 0.3, -1, -1);
            worksheet_gridlines(sheet, LXW_SHOW_PRINT_GRIDLINES);
            worksheet_center_horizontally(sheet);
        }
        if (workbook_close(book) != LXW_NO_ERROR)
            return false;
    }
    if (!LandWorkbook(made, e.dir->filePath(QStringLiteral("raw-impound.xlsx"))))
        return false;
    *us = bench::UsSince(start);
    return true;
}

// The impound sheets: the reads, the sheet model and the workbook written whole.
bool ImpoundSheets(double *us)
{
    Event &e = event();
    spreadsheets::ReportContext ctx = spreadsheets::CurrentContext(e.conn);
    ctx.folder = e.dir->path();
    const auto start = std::chrono::steady_clock::now();
    vm::bench::PlantedSleep();
    const spreadsheets::ReportOutcome o = spreadsheets::CreateImpoundSheets(ctx);
    *us = bench::UsSince(start);
    if (!o.written())
        std::fprintf(stderr, "impound sheets: %s\n", qPrintable(o.message));
    return o.written();
}

// Each workbook and its floor in turns (InTurns), after a warm-up of three
// of each outside the clock (the statements prepared, the heap and the
// workbook writer's buffers grown, the files' pages in the cache), so that
// both meet the machine as it is at that moment: with other work running
// the time of one workbook swings by half from one second to the next,
// more than the two differ.
constexpr int kWarmUp = 3;

bench::InTurns g_registration, g_impound;

void timeInTurns(benchmark::State &state, bench::InTurns &turns, bool (*program)(double *), bool (*floor)(double *))
{
    for (int w = 0; w < kWarmUp; ++w) {
        double us = 0;
        if (!program(&us) || !floor(&us)) {
            state.SkipWithError("a warm-up run failed");
            return;
        }
    }
    turns.run(state, program, floor);
}

void BM_RegistrationInTurns(benchmark::State &state)
{
    timeInTurns(state, g_registration, RegistrationByLastName, RawCells);
}

void BM_ImpoundInTurns(benchmark::State &state)
{
    timeInTurns(state, g_impound, ImpoundSheets, RawImpoundCells);
}

// Once each, 41 turns (about 6 s for the list, 4 s for the sheets): the
// median of 41 of each.
BENCHMARK(BM_RegistrationInTurns)->Unit(benchmark::kMillisecond)->Iterations(41)->Repetitions(1)->UseManualTime();
BENCHMARK(BM_ImpoundInTurns)->Unit(benchmark::kMillisecond)->Iterations(41)->Repetitions(1)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The heap settings the workbook writer makes for itself hold for the
    // raw floors too, from the first run on. One repetition: the turns give
    // the medians.
    static char repetitions[] = "--benchmark_repetitions=1";
    bench::MedianReporter reporter;
    bench::RunMedianBenchmarks(argc, argv, repetitions,
                               [] {
                                   KeepScratchMemory();
                                   event();
                               },
                               reporter);
    g_registration.print("registration_list", "raw_cells floor", 1.5);
    g_impound.print("impound_sheets", "raw_impound_cells floor", 1.5);
    benchmark::Shutdown();
    return bench::verdicts().exitStatus();
}

// The computed preparations, the grid run order and the two reports the
// Print menu computes itself, on both engines; their pure parts by tables.

#include "reportfixture.h"
#include "golden.h"

#include "reports/computed.h"
#include "reports/gridrunorder.h"
#include "reports/menureports.h"

#include "core/datafolder.h"

namespace vm::test {
namespace {

using namespace vm::reports;

class ComputedTest : public ReportTest {};

TEST(ComputedText, DisplayAuditExtract)
{
    auto log = [](int lines) {
        QStringList l;
        for (int i = 0; i < lines; ++i)
            l << QStringLiteral("line %1").arg(i);
        return l.join(QStringLiteral("\r\n"));
    };
    // 30 cars keep 150 lines: a log of 100 lines prints whole, one of 200
    // its last 151.
    EXPECT_EQ(DisplayAuditExtract(log(100), QString()), log(100));
    const QStringList last = DisplayAuditExtract(log(200), QStringLiteral(" 30 ")).split(QStringLiteral("\r\n"));
    EXPECT_EQ(last.size(), 152); // 151 lines, each with its line end
    EXPECT_EQ(last.first(), QStringLiteral("line 49"));
    EXPECT_EQ(DisplayAuditExtract(log(20), QStringLiteral("2")).split(QStringLiteral("\r\n")).first(),
              QStringLiteral("line 9"));
    EXPECT_EQ(DisplayAuditDate(QString(), QDate(2025, 3, 4)), QStringLiteral("03-04-2025"));
    EXPECT_EQ(DisplayAuditDate(QStringLiteral("01-02-2024"), QDate(2025, 3, 4)), QStringLiteral("01-02-2024"));
}

TEST(ComputedText, AuditStart)
{
    const QDate day(2025, 3, 14);
    EXPECT_EQ(AuditStart(QStringLiteral("9:05"), {}, day), QStringLiteral("03/14/2025 09:05:00 AM"));
    EXPECT_EQ(AuditStart(QStringLiteral("13:30:10"), {}, day), QStringLiteral("03/14/2025 01:30:10 PM"));
    EXPECT_EQ(AuditStart(QStringLiteral(" 03/01/2025 08:00 "), {}, day), QStringLiteral("03/01/2025 08:00"));
    EXPECT_EQ(AuditStart(QString(), {QStringLiteral("03/14/2025 10:15:00"), QStringLiteral("03/14/2025 09:10:00"),
                                     QStringLiteral("junk")},
                         day),
              QStringLiteral("03/14/2025 08:10:00 AM"));
    EXPECT_FALSE(AuditStart(QString(), {QStringLiteral("junk")}, day).has_value());
    EXPECT_FALSE(AuditStart(QString(), {}, day).has_value());
}

TEST(ComputedText, ShootoutLayoutsAndCsvNames)
{
    EXPECT_EQ(ShootoutIndexLayout(2, QStringLiteral("ZDX")), QStringLiteral("OzmResInxLCQ_ZDX.rpt"));
    EXPECT_EQ(ShootoutIndexLayout(1, QStringLiteral("NUMBER")), QStringLiteral("OzmResInxSS_NUMBER.rpt"));
    EXPECT_EQ(ShootoutIndexLayout(3, QStringLiteral("DIFF")), QStringLiteral("OzmResInxLadies_DIFF.rpt"));
    EXPECT_EQ(ShootoutIndexLayout(3, QStringLiteral("diff")), QString());
    EXPECT_EQ(CsvExportDisplayName(QStringLiteral("CSVOutput.dll")), QStringLiteral("_Standard"));
    EXPECT_EQ(CsvExportDisplayName(QStringLiteral("CSVOutput-Web.dll")), QStringLiteral("Web"));
    EXPECT_EQ(CsvExportDisplayName(QStringLiteral("csvoutputPoints.DLL")), QStringLiteral("Points"));
    EXPECT_EQ(CsvExportOutputPath(QStringLiteral("/events/Reg1.TMR"), QStringLiteral("Web")),
              QStringLiteral("/events/Reg1-Web.csv"));
}

TEST(ComputedText, RunBoxes)
{
    EXPECT_EQ(RunBoxes(0, false, 3), QStringLiteral("ooo"));
    EXPECT_EQ(RunBoxes(0, false, 12), QStringLiteral("oooooooo"));
    EXPECT_EQ(RunBoxes(5, true, 6), QStringLiteral("oo"));
    EXPECT_EQ(RunBoxes(5, false, 6), QStringLiteral("ooo"));
}

TEST_P(ComputedTest, BestIndexTime)
{
    cls("A", 1, 1, 1, 0, 1.0);
    cls("PAX", 2, 1, 1, 1, 1.0);
    cls("L1", 3, 1, 1, 0, 0.5);
    cls("BL", 4, 1, 1, 0, 0.9);
    cls("R", 5, 1, 1, 0, 0.8);
    car("A", "1", "A", "A", "1", 50.0);
    car("PAX", "2", "B", "B", "2", 60.0);
    run("UPDATE Driver SET DR_ClassInxDes = 'R' WHERE DR_Number = '2'"); // 60 x 0.8 = 48
    car("L1", "3", "C", "C", "3", 100.0); // 50
    car("BL", "4", "D", "D", "4", 70.0);  // 63
    QString best;
    ASSERT_TRUE(WriteBestIndexTime(db(), false, 0, &best));
    EXPECT_EQ(best, QStringLiteral("48"));
    EXPECT_EQ(column("SELECT DISTINCT DR_Kas_Exp FROM Driver"), QStringList({"48"}));
    // Ladies: a two-lane event's L classes, another event's classes ending in L.
    ASSERT_TRUE(WriteBestIndexTime(db(), true, 1, &best));
    EXPECT_EQ(best, QStringLiteral("50"));
    ASSERT_TRUE(WriteBestIndexTime(db(), true, 0, &best));
    EXPECT_EQ(best, QStringLiteral("63"));
    run("DELETE FROM Driver WHERE DR_ClassDes = 'BL'");
    ASSERT_TRUE(WriteBestIndexTime(db(), true, 0, &best));
    EXPECT_EQ(best, QStringLiteral("9999"));

    // Through the engine: report 115 writes it before its layout prints.
    ReportEnvironment e = env();
    PrintRequest r;
    r.number = 115;
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    EXPECT_EQ(column("SELECT DISTINCT DR_Kas_Exp FROM Driver"), QStringList({"48"}));
}

TEST_P(ComputedTest, DisplayAuditReport)
{
    PrintRequest r;
    r.number = 125;
    r.displayAuditDate = QStringLiteral("03-14-2025");
    ReportEnvironment e = env(1, 1);
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::Nothing);
    EXPECT_EQ(messages_.messages.last(),
              QStringLiteral("Cannot find the display file:") + DataFolder::filePath("VmKasLog-03-14-2025.DIS"));
    QFile log(DataFolder::filePath("VmKasLog-03-14-2025.DIS"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    for (int i = 0; i < 200; ++i)
        log.write(QStringLiteral("12:00:%1,car %2\r\n").arg(i % 60).arg(i).toUtf8());
    log.close();
    r.displayAuditCars = QStringLiteral("10");
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    const QStringList rows = scratch();
    EXPECT_EQ(rows.first(), QStringLiteral("Kas Display Audit"));
    EXPECT_EQ(rows.at(1), QStringLiteral("~|12:00:30,car 150"));
    EXPECT_TRUE(output_.previews.last().contains(QStringLiteral("car 199")));
    // Not a two-lane event: nothing, no message.
    const int shown = messages_.messages.size();
    ReportEnvironment other = env(0, 1);
    EXPECT_EQ(PrintReport(r, other), PrintOutcome::Nothing);
    EXPECT_EQ(messages_.messages.size(), shown);
}

TEST_P(ComputedTest, StartTimeAudit)
{
    ReportEnvironment e = env();
    QStringList asked;
    std::optional<QString> answer = QStringLiteral("9:05");
    e.askText = [&](const QString &prompt, const QString &title) {
        asked << prompt + "/" + title;
        return answer;
    };
    bool filled = false;
    e.fillResults = [&](ResultsFill fill, int columns, const QString &layout, const PrintRequest &, QString *) {
        filled = fill == ResultsFill::Multiline && columns == 3 && layout == QLatin1String("resAudByStartTime.rpt");
        return true;
    };
    PrintRequest r;
    r.number = 129;
    // The start is written, the table filled, the layout printed.
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    EXPECT_EQ(asked, QStringList({"Enter Starting Time/Starting Time"}));
    EXPECT_TRUE(filled);
    EXPECT_EQ(column("SELECT Event_Course3 FROM Event"), QStringList({"03/14/2025 09:05:00 AM"}));
    // No answer and no time stamps: nothing, nothing said.
    answer = QString();
    run("DELETE FROM CombTimes");
    const int shown = messages_.messages.size();
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::Nothing);
    EXPECT_EQ(messages_.messages.size(), shown);
}

// Full Results named "Res3.rpt" prints the regional layout Res3Reg.dll when
// the program folder holds it, and Res3.dll when it does not.
TEST_P(ComputedTest, TheRegionalResultsLayoutTakesThePlaceOfRes3WhenShipped)
{
    run("INSERT INTO ReportList (Report_ID, Report_Type, Report_CrystalName) VALUES (101, 'Results', 'Res3.rpt')");
    ReportEnvironment e = env();
    QStringList filled;
    e.fillResults = [&](ResultsFill, int, const QString &layout, const PrintRequest &, QString *) {
        filled << layout;
        return true;
    };
    PrintRequest r;
    r.number = 101;
    r.kind = ReportKind::Results;
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    EXPECT_TRUE(output_.previews.last().startsWith(QStringLiteral("Full Results"))) << output_.previews.last().toStdString();

    QFile res3(dataPath(QStringLiteral("Res3.dll")));
    ASSERT_TRUE(res3.open(QIODevice::ReadOnly));
    QByteArray regional = res3.readAll();
    regional.replace("title Full Results", "title Regional Results");
    QFile reg(dataPath(QStringLiteral("Res3Reg.dll")));
    ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
    ASSERT_EQ(reg.write(regional), regional.size());
    reg.close();
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    EXPECT_TRUE(output_.previews.last().startsWith(QStringLiteral("Regional Results"))) << output_.previews.last().toStdString();
    // The tables are filled for the layout the report names.
    EXPECT_EQ(filled, QStringList({"Res3.rpt", "Res3.rpt"}));
}

TEST_P(ComputedTest, ShootoutIndexAndCsvExportHandOver)
{
    ReportEnvironment e = env(5, 0);
    QList<int> qualifiers;
    e.shootoutMethod = [](int type) { return type == 1 ? QStringLiteral("ZDX") : QStringLiteral("?"); };
    e.runShootoutQualifier = [&](int type) { qualifiers << type; };
    e.fillResults = [](ResultsFill, int, const QString &, const PrintRequest &, QString *) { return true; };
    PrintRequest r;
    r.number = 121; // type 2, no such method: no layout, still qualified
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::Nothing);
    r.number = 122;
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    removeLayout(QStringLiteral("OzmResInxSS_ZDX.dll"));
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::MissingReport);
    ASSERT_FALSE(messages_.messages.isEmpty());
    EXPECT_EQ(messages_.messages.last(),
              QStringLiteral("Missing Report ") + dataPath(QStringLiteral("OzmResInxSS_ZDX.dll")));
    EXPECT_EQ(qualifiers, QList<int>({2, 1, 1}));

    QList<int> exported;
    e.csvExport = [&](const PrintRequest &request) { exported << request.number; };
    r.number = 117;
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::Nothing);
    EXPECT_EQ(exported, QList<int>({117}));
}

// Heat 1 holds SM first drivers, then SM second drivers, then STR whole:
// one SM header with the first row's word, cars above 100 as second
// drivers, car 100 a second driver as in the run order.
TEST_P(ComputedTest, GridRunOrderSplitsDrivers)
{
    cls("SM", 1);
    cls("STR", 2);
    cls("E", 3);
    car("SM", "5", "Ann", "Ash", "1", 60.0);
    car("SM", "105", "Ben", "Ash", "2", 50.0);
    car("SM", "100", "Cal", "Cole", "3", 40.0);
    car("SM", "9", "Dee", "Dunn", "4", 30.0);
    car("STR", "3", "Eve", "Eng", "5", 70.0);
    car("STR", "103", "Fay", "Fox, Jr", "6");
    run("DELETE FROM GridHeat");
    run("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_DRNums, GH_ClassRunOrder) VALUES"
        " ('1', 'SM', 'SM-100', 1), ('1', 'SM', 'SM100+', 2), ('1', 'E', 'E', 3), ('1', 'STR', 'STR', 4),"
        " ('2', 'STR', 'STR', 1)");
    run("UPDATE Event SET Event_NumRunsPerCourse = 3");
    bool printable = false;
    GridRunOrderOptions o;
    o.heat = QStringLiteral("1");
    ASSERT_TRUE(FillGridRunOrder(db(), 0, o, {}, &printable));
    EXPECT_TRUE(printable);
    const QString h = QStringLiteral("HEAT 1 GRID ORDER");
    const QString line = QStringLiteral("___________________");
    EXPECT_EQ(scratch(), QStringList({h, h + "|!SM 1st Drivers|", h + "|ooo|5|Ann Ash|1999 Mazda MX5 Red|" + line,
                                      h + "|ooo|9|Dee Dunn|1999 Mazda MX5 Red|" + line, h + "||",
                                      h + "|ooo|100|Cal Cole|1999 Mazda MX5 Red|" + line,
                                      h + "|ooo|105|Ben Ash|1999 Mazda MX5 Red|" + line, h + "||", h + "|!STR|",
                                      h + "|ooo|3|Eve Eng|1999 Mazda MX5 Red|" + line,
                                      h + "|ooo|103|Fay Fox, Jr|1999 Mazda MX5 Red|" + line, h + "||", h + "| "}));

    // Results order: by total, an entrant without one first.
    o.heat = QStringLiteral("2");
    o.resultsOrder = true;
    ASSERT_TRUE(FillGridRunOrder(db(), 0, o, {}, &printable));
    const QStringList rows = scratch();
    EXPECT_TRUE(rows.at(2).contains(QStringLiteral("|103|"))) << rows.join("\n").toStdString();
    EXPECT_TRUE(rows.at(3).contains(QStringLiteral("|3|")));

    // An empty heat: nothing written, nothing printed.
    o.heat = QStringLiteral(" ");
    ASSERT_TRUE(FillGridRunOrder(db(), 0, o, {}, &printable));
    EXPECT_FALSE(printable);
    EXPECT_TRUE(scratch().isEmpty());
    ReportEnvironment e = env();
    PrintRequest r;
    EXPECT_EQ(PrintGridRunOrder(o, r, e), PrintOutcome::Nothing);
    o.heat = QStringLiteral("1");
    ASSERT_EQ(PrintGridRunOrder(o, r, e), PrintOutcome::Printed);
    EXPECT_TRUE(output_.previews.last().contains(QStringLiteral("HEAT 1 GRID ORDER")));
    EXPECT_TRUE(output_.previews.last().contains(QStringLiteral("Cal Cole")));
}

// Knockout mode leaves out the members moved up, lists by number, "oo"
// boxes; with nobody moved up nobody is left out; "Super" is no knockout.
TEST_P(ComputedTest, GridRunOrderKnockoutMode)
{
    cls("SS", 1);
    car("SS", "2", "Al", "A", "M1", 30.0);
    car("SS", "1", "Bo", "B", "M2", 40.0);
    car("SS", "3", "Cy", "C", "M3", 20.0);
    run("DELETE FROM GridHeat");
    run("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_DRNums, GH_ClassRunOrder) VALUES ('1', 'SS', 'SS', 1)");
    GridRunOrderOptions o;
    o.heat = QStringLiteral("1");
    o.club = true;
    o.resultsOrder = true;
    o.qualifiersPerHeat = 4;
    QList<int> asked;
    QString moved = QStringLiteral("'M1','M3'");
    auto transfer = [&](int n) {
        asked << n;
        return moved;
    };
    bool printable = false;
    ASSERT_TRUE(FillGridRunOrder(db(), 5, o, transfer, &printable));
    QStringList rows = scratch();
    EXPECT_EQ(rows.first(), QStringLiteral("HEAT 1 GRID ORDER (Knockout Rounds)"));
    EXPECT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("HEAT 1 GRID ORDER|oo|1|Bo B|")));
    EXPECT_EQ(asked, QList<int>({4}));

    moved.clear();
    ASSERT_TRUE(FillGridRunOrder(db(), 5, o, transfer, &printable));
    rows = scratch();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_TRUE(rows.at(2).contains(QStringLiteral("|oo|1|")));
    EXPECT_TRUE(rows.at(4).contains(QStringLiteral("|oo|3|")));

    moved = QStringLiteral("'M1','M2','M3'"); // everyone moved up: no header
    ASSERT_TRUE(FillGridRunOrder(db(), 5, o, transfer, &printable));
    EXPECT_EQ(scratch(), QStringList({"HEAT 1 GRID ORDER (Knockout Rounds)"}));

    o.club = false; // Super: no knockout, by total
    ASSERT_TRUE(FillGridRunOrder(db(), 5, o, transfer, &printable));
    rows = scratch();
    EXPECT_EQ(rows.first(), QStringLiteral("HEAT 1 GRID ORDER"));
    EXPECT_TRUE(rows.at(2).contains(QStringLiteral("|ooo|3|")));
}

// Classes of 3 and 10: one and four trophies; co-drivers share the mark.
TEST_P(ComputedTest, DetailedTrophyList)
{
    cls("A", 1);
    cls("B", 2);
    for (int i = 1; i <= 3; ++i)
        car("A", QString::number(i), "A", QStringLiteral("A%1").arg(i), QStringLiteral("MA%1").arg(i));
    for (int i = 1; i <= 10; ++i)
        car("B", QString::number(i), "B", QStringLiteral("B%1").arg(i), QStringLiteral("MB%1").arg(i));
    run("UPDATE Driver SET Dr_Fin_Pos = CAST(DR_Number AS INT)");
    run("UPDATE Driver SET DR_Work_Print = 0");
    car("B", "105", "Co", "Driver", "MA1"); // shares A1's member number
    ReportEnvironment e = env();
    int computed = 0;
    e.computeFinishPositions = [&] { return ++computed > 0; };
    PrintRequest r;
    ASSERT_EQ(PrintDetailedTrophyList(r, e), PrintOutcome::Printed);
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(column("SELECT DR_Number FROM Driver WHERE DR_Work_Print = 1 ORDER BY DR_ClassDes, DR_ID"),
              QStringList({"1", "1", "2", "3", "4", "105"}));
    const QString page = output_.previews.last();
    EXPECT_TRUE(page.contains(QStringLiteral("A A1")));
    EXPECT_FALSE(page.contains(QStringLiteral("A A2")));
}

// Places gained between the first day and the end, one line per category;
// ties by final position, then index time.
TEST_P(ComputedTest, GoRuvReport)
{
    cls("A", 1, 1, 1, 0, 1.0, 1, QStringLiteral("Street"));
    cls("B", 2, 1, 1, 1, 1.0, 1, QStringLiteral("Street"));
    cls("X", 3, 1, 1, 0, 0.5, 2, QStringLiteral("Race"));
    cls("P", 4, 1, 1, 0, 0.8, 3, QStringLiteral("Pax"));
    car("A", "1", "Al", "One", "M1", 50.0);
    car("A", "2", "Bo", "Two", "M2", 40.0);
    car("B", "3", "Cy", "Three", "M3", 45.0);
    run("UPDATE Driver SET DR_ClassInxDes = 'P' WHERE DR_Number = '3'");
    car("X", "4", "Di", "Four", "M4", 60.0);
    run("UPDATE Driver SET DR_PosDay1 = 2 WHERE DR_Number IN ('1', '2')");
    run("UPDATE Driver SET DR_PosDay1 = 1 WHERE DR_Number = '3'");
    QString text;
    ASSERT_TRUE(ComputeGoRuvReport(db(), &text));
    // A: 2 (40) first, 1 (50) second: gains 1 and 0. B: 3 first, gains 0.
    // Street: 2 gained most. Race: 4 has no first-day place.
    EXPECT_EQ(text, QStringLiteral("For Category Street: 2 A, Bo Two, has difference of 1\r\n"
                                   "For Category Race: 4 X, Di Four, has difference of \r\n"));
    EXPECT_EQ(column("SELECT Dr_Fin_Pos FROM Driver ORDER BY DR_ID"), QStringList({"2", "1", "1", "1"}));
    EXPECT_EQ(column("SELECT DR_Chal_Pos FROM Driver WHERE DR_Number = '2'"), QStringList({"1"}));

    run("UPDATE Event SET Event_Name = ?", {QStringLiteral("Spring\r\nSprint")});
    QString path;
    ASSERT_TRUE(RunGoRuvReport(db(), &path));
    EXPECT_EQ(path, DataFolder::path() + QStringLiteral("/SpringSprint_GoRuv.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), text + QStringLiteral("\r\n"));
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("GoRuv Report Done\r\n") + text);

    EXPECT_EQ(GoRuvFilePath(QStringLiteral("/d"), QStringLiteral("../x")), QString());
    EXPECT_EQ(GoRuvFilePath(QStringLiteral("/d"), QStringLiteral("a/b")), QString());
    EXPECT_EQ(GoRuvFilePath(QStringLiteral("/d"), QStringLiteral("Cup")), QStringLiteral("/d/Cup_GoRuv.txt"));
}

// Equal places gained: the better final position heads the category, then
// the lower index time, an entrant of an indexed class timed by its index
// class's index.
TEST_P(ComputedTest, GoRuvTiesGoToTheFinalPositionThenTheIndexTime)
{
    cls("A", 1, 1, 1, 0, 1.0, 1, QStringLiteral("Street"));
    cls("B", 2, 1, 1, 1, 2.0, 1, QStringLiteral("Street"));
    cls("P", 3, 1, 1, 0, 0.5, 3, QStringLiteral("Pax"));
    cls("X", 4, 1, 1, 0, 1.0, 2, QStringLiteral("Race"));
    cls("Y", 5, 1, 1, 0, 0.1, 2, QStringLiteral("Race"));
    car("A", "1", "Al", "One", "M1", 50.0);
    car("A", "2", "Bo", "Two", "M2", 60.0);
    car("B", "3", "Cy", "Three", "M3", 70.0);
    car("X", "4", "Di", "Four", "M4", 40.0);
    car("Y", "6", "Ed", "Six", "M6", 90.0);
    car("Y", "7", "Fy", "Seven", "M7", 100.0);
    run("UPDATE Driver SET DR_ClassInxDes = 'P' WHERE DR_Number = '3'");
    const std::pair<const char *, int> firstDay[] = {{"1", 2}, {"2", 1}, {"3", 2}, {"4", 2}, {"6", 1}, {"7", 3}};
    for (const auto &[number, day1] : firstDay)
        run("UPDATE Driver SET DR_PosDay1 = ? WHERE DR_Number = ?", {day1, QString::fromLatin1(number)});
    QString text;
    ASSERT_TRUE(ComputeGoRuvReport(db(), &text));
    // Street: 1 and 3 both gain 1 from first place; 1's index time is
    // 50 x 1.0, 3's 70 x 0.5 (P's index, not B's 2.0). Race: 4 (first in X)
    // and 7 (second in Y, index time 10) both gain 1; 4's place decides.
    EXPECT_EQ(text, QStringLiteral("For Category Street: 3 B, Cy Three, has difference of 1\r\n"
                                   "For Category Race: 4 X, Di Four, has difference of 1\r\n"));
}

// Golden: the detailed trophy list (classes of 3 and 10, a co-driver) as
// text, and the GoRuv report's file.
TEST_P(ComputedTest, GoldenDetailedTrophyListAndGoRuvFile)
{
    cls("A", 1, 1, 1, 0, 1.0, 1, QStringLiteral("Street"));
    cls("B", 2, 1, 1, 0, 1.0, 2, QStringLiteral("Race"));
    for (int i = 1; i <= 3; ++i)
        car("A", QString::number(i), "A", QStringLiteral("A%1").arg(i), QStringLiteral("MA%1").arg(i), 50.0 + i);
    for (int i = 1; i <= 10; ++i)
        car("B", QString::number(i), "B", QStringLiteral("B%1").arg(i), QStringLiteral("MB%1").arg(i), 60.0 + i);
    run("UPDATE Driver SET Dr_Fin_Pos = CAST(DR_Number AS INT)");
    run("UPDATE Driver SET DR_PosDay1 = 11 - CAST(DR_Number AS INT)");
    car("B", "105", "Co", "Driver", "MA1", 70.0);
    ReportEnvironment e = env();
    e.computeFinishPositions = [] { return true; };
    PrintRequest r;
    r.destination = Destination::Disk;
    r.diskType = DiskType::Text;
    r.outputFile = dataPath(QStringLiteral("trophies.txt"));
    ASSERT_EQ(PrintDetailedTrophyList(r, e), PrintOutcome::Printed);
    QFile list(r.outputFile);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    ExpectGolden(QStringLiteral("reports/detailed-trophy-list.txt"), list.readAll());

    run("UPDATE Event SET Event_Name = 'Cup'");
    QString path;
    ASSERT_TRUE(RunGoRuvReport(db(), &path));
    QFile goruv(path);
    ASSERT_TRUE(goruv.open(QIODevice::ReadOnly));
    ExpectGolden(QStringLiteral("reports/goruv.txt"), goruv.readAll());
}

// Golden: the two-lane display audit (the last two cars' lines of the
// display log) and the Ladies qualifiers with the class-position override
// in the places the override gave them, each in the text form.
TEST_P(ComputedTest, GoldenDisplayAuditAndLadiesOverrideLayouts)
{
    QFile log(DataFolder::filePath("VmKasLog-03-14-2025.DIS"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    for (int i = 0; i < 20; ++i)
        log.write(QStringLiteral("12:00:%1,car %2\r\n").arg(i, 2, 10, QLatin1Char('0')).arg(i).toUtf8());
    log.close();
    PrintRequest r;
    r.number = 125;
    r.displayAuditDate = QStringLiteral("03-14-2025");
    r.displayAuditCars = QStringLiteral("2");
    r.destination = Destination::Disk;
    r.diskType = DiskType::Text;
    r.outputFile = dataPath(QStringLiteral("out.txt"));
    ReportEnvironment lanes = env(1, 1);
    ASSERT_EQ(PrintReport(r, lanes), PrintOutcome::Printed);
    QFile audit(r.outputFile);
    ASSERT_TRUE(audit.open(QIODevice::ReadOnly));
    ExpectGolden(QStringLiteral("reports/display-audit.txt"), audit.readAll());
    audit.close();

    cls("L2", 1);
    car("L2", "1", "Amy", "Lee", "1", 50.0);
    car("L2", "2", "Bea", "Lee", "2", 51.0);
    car("L2", "3", "Cat", "Lee", "3", 52.0);
    run("UPDATE Driver SET DR_Win_Margin = 10 - CAST(DR_Number AS INT), DR_Fin_Pos = 2 WHERE DR_Number = '1'");
    run("UPDATE Driver SET DR_Win_Margin = 10 - CAST(DR_Number AS INT), DR_Fin_Pos = 1 WHERE DR_Number = '2'");
    run("UPDATE Driver SET DR_Win_Margin = 10 - CAST(DR_Number AS INT), DR_Fin_Pos = 3 WHERE DR_Number = '3'");
    ReportEnvironment e = env(0, 1);
    e.buildChallengeLadder = [](const PrintRequest &) { return true; };
    r.number = 50;
    r.kind = ReportKind::Challenge;
    r.challengeGroup = ChallengeGroup::Ladies;
    r.classPositionOverride = true;
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    // Bea finished her class ahead of Amy: the two swap, and the override
    // layout prints the places so made (2, 1, 3 by margin), not the ladder's.
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Ladies Challenge, swapping Challenge Positions because of Class"
                                                        " Finish override. Bea Lee with Amy Lee"));
    EXPECT_EQ(column("SELECT DR_Conf_Print FROM Driver WHERE DR_ClassDes = 'L2' ORDER BY DR_ID"),
              QStringList({"2", "1", "3"}));
    QFile ladies(r.outputFile);
    ASSERT_TRUE(ladies.open(QIODevice::ReadOnly));
    ExpectGolden(QStringLiteral("reports/challenge/qualifiers-ladies-override.txt"), ladies.readAll());
}

TEST_P(ComputedTest, GoRuvWithoutEntrantsStillWritesItsFile)
{
    run("UPDATE Event SET Event_Name = 'Empty'");
    QString path;
    ASSERT_TRUE(RunGoRuvReport(db(), &path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\r\n"));
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("GoRuv Report Done\r\n"));
}

// Three L2 entrants A, B, C by margin with finishing positions 2, 1, 3: B
// finished its class ahead of A, so they swap: 2, 1, 3, one message naming
// B, then A. Another class starts again; entrants of other classes keep
// their value.
TEST_P(ComputedTest, LadiesClassPositionOverride)
{
    cls("L2", 1);
    cls("L3", 2);
    cls("SM", 3);
    const struct {
        const char *cls, *number, *name;
        double margin;
        int finish;
    } rows[] = {{"L2", "1", "Amy", 9.0, 2}, {"L2", "2", "Bea", 8.0, 1}, {"L2", "3", "Cat", 7.0, 3},
                {"L3", "4", "Dot", 6.0, 1}, {"SM", "5", "Eve", 5.0, 1}};
    for (const auto &r : rows) {
        car(r.cls, r.number, r.name, "Lee", r.number);
        run("UPDATE Driver SET Dr_Win_Margin = ?, Dr_Fin_Pos = ?, DR_Conf_Print = 7 WHERE DR_Number = ?",
            {r.margin, r.finish, QString::fromLatin1(r.number)});
    }
    QStringList swaps;
    ASSERT_TRUE(ApplyLadiesPositionOverride(db(), &swaps));
    EXPECT_EQ(column("SELECT DR_Conf_Print FROM Driver ORDER BY DR_ID"), QStringList({"2", "1", "3", "4", "7"}));
    EXPECT_EQ(swaps, QStringList({"Ladies Challenge, swapping Challenge Positions because of Class Finish override. "
                                  "Bea Lee with Amy Lee"}));

    // Through the engine: the challenge qualifiers of the Ladies group with
    // the override ticked print the override layout.
    ReportEnvironment e = env(1, 1);
    int ladders = 0;
    e.buildChallengeLadder = [&](const PrintRequest &) { return ++ladders > 0; };
    PrintRequest r;
    r.number = 50;
    r.challengeGroup = ChallengeGroup::Ladies;
    r.classPositionOverride = true;
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    EXPECT_EQ(ladders, 1);
    ASSERT_FALSE(output_.previews.isEmpty());
    EXPECT_TRUE(output_.previews.last().contains(QStringLiteral("Ladies Challenge Qualifiers")));
    removeLayout(QStringLiteral("ChalladOverRide.dll"));
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::MissingReport);
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Missing Report ") + dataPath(QStringLiteral("ChalladOverRide.dll")));
    // A ladder that is not built: nothing printed, nothing more said.
    const int shown = messages_.messages.size();
    e.buildChallengeLadder = [](const PrintRequest &) { return false; };
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::Nothing);
    EXPECT_EQ(messages_.messages.size(), shown);
}

VM_INSTANTIATE_ENGINES(ComputedTest);

} // namespace
} // namespace vm::test

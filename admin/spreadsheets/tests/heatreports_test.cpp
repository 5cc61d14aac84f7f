// The heat-sheet, results and audit workbooks on both engines, and the
// answered times of the two-lane log reports.
#include "papertestsupport.h"
#include "spreadsheets/gridorderexport.h"
#include "spreadsheets/heatreports.h"
#include "spreadsheets/lanelogs.h"

#include "db/stores/reports/crrunsstore.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

TEST(LaneLogLines, AnsweredTimes)
{
    LogTime t;
    ASSERT_TRUE(ParseLogTime(QStringLiteral(" 9:05:00 "), &t));
    EXPECT_TRUE(t.date.isNull());
    EXPECT_EQ(t.time, QTime(9, 5));
    ASSERT_TRUE(ParseLogTime(QStringLiteral("06/14/2025 13:05:09"), &t));
    EXPECT_EQ(t.date, QDate(2025, 6, 14));
    for (const char *bad : {"", "9:5", "25:00:00", "13/14/2025 10:00:00", "10:00:00; rm -rf", "ten"})
        EXPECT_FALSE(ParseLogTime(QString::fromLatin1(bad), &t)) << bad;
    LogTime from, to;
    ASSERT_TRUE(ParseLogTime(QStringLiteral("10:00:00"), &from));
    ASSERT_TRUE(ParseLogTime(QStringLiteral("10:00:05"), &to));
    const QDate d(2025, 6, 14);
    EXPECT_TRUE(WithinLogTimes(QDateTime(d, QTime(10, 0, 5, 420)), from, to));
    EXPECT_FALSE(WithinLogTimes(QDateTime(d, QTime(10, 0, 6)), from, to));
    ASSERT_TRUE(ParseLogTime(QStringLiteral("06/15/2025 10:00:00"), &from));
    ASSERT_TRUE(ParseLogTime(QStringLiteral("06/15/2025 11:00:00"), &to));
    EXPECT_FALSE(WithinLogTimes(QDateTime(d, QTime(10, 30)), from, to));
    EXPECT_TRUE(WithinLogTimes(QDateTime(d.addDays(1), QTime(10, 30)), from, to));
}

class HeatReportsTest : public test::PaperworkTest {
protected:
    void SetUp() override
    {
        test::PaperworkTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM GridHeat")).ok());
    }
    void addGrid(const QString &heat, const QString &classDes, double runOrder)
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder) VALUES (?, ?, ?)"),
                               {heat, classDes, runOrder})
                        .ok());
    }
    void setTotal(const QString &number, double total, int position)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Total = ?, DR_Fin_Pos = ? WHERE DR_Number = ?"),
                               {total, position, number})
                        .ok());
    }
    static QString row(const test::ReadBook &r, int row, int lastCol)
    {
        QStringList cells;
        for (int c = 0; c <= lastCol; ++c)
            cells << r.text(1, QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(row));
        return cells.join(QLatin1Char('|'));
    }
};

TEST_P(HeatReportsTest, GridSheetsInRunningOrder)
{
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addClass(1, QStringLiteral("XP"), QStringLiteral("X Prepared"), 1, 2);
    for (const char *n : {"105", "5", "7"}) {
        test::Entrant e;
        e.classDes = QStringLiteral("SS");
        e.number = QLatin1String(n);
        e.name = QStringLiteral("P") + QLatin1String(n);
        addEntrant(e);
    }
    addEntrants(QStringLiteral("XP"), 1, 30);
    setTotal(QStringLiteral("5"), 52.0, 2);
    setTotal(QStringLiteral("7"), 50.0, 1);
    setTotal(QStringLiteral("105"), 51.0, 3);
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("2"), QStringLiteral("XP"), 1);
    ReportOutcome out = CreateTourGridSheetsCarOrder(context(), QStringLiteral("1"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    test::ReadBook r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Grid Sheets - Car Order"));
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("Heat: 1"));
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("Super Street"));
    EXPECT_EQ(row(r, 6, 4), QStringLiteral("1|5|SS|P5 Last|2001 Mazda Miata Red"));
    EXPECT_EQ(r.text(1, QStringLiteral("B7")), QStringLiteral("7"));
    EXPECT_EQ(r.text(1, QStringLiteral("B8")), QStringLiteral("105"));
    EXPECT_EQ(r.cell(1, QStringLiteral("F6")).value(QStringLiteral("top")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(r.maxRow(1), 8);
    out = CreateTourGridSheetsResultsOrder(context(), QString());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("Heat: ALL"));
    EXPECT_EQ(r.text(1, QStringLiteral("B6")), QStringLiteral("7"));
    EXPECT_EQ(r.text(1, QStringLiteral("B7")), QStringLiteral("105"));
    EXPECT_EQ(r.text(1, QStringLiteral("B8")), QStringLiteral("5"));
    EXPECT_EQ(r.text(1, QStringLiteral("A9")), QStringLiteral("X Prepared"));
    EXPECT_EQ(r.text(1, QStringLiteral("B10")), QStringLiteral("30"));
    // A heat nobody runs in.
    out = CreateKastrelGridSheets(context(), QStringLiteral("9"));
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Nothing);
}

TEST_P(HeatReportsTest, AuditSheetsAndRunOrders)
{
    addClass(0, QStringLiteral("XP"), QStringLiteral("X Prepared"), 1, 1);
    addClass(1, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addEntrants(QStringLiteral("SS"), 2, 1);
    addEntrants(QStringLiteral("XP"), 1, 9);
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("2"), QStringLiteral("XP"), 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 1, 45.5, 1, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 2, 44.25, 0, 2);
    addRun(QStringLiteral("XP"), QStringLiteral("9"), 1, 1, 40.0, 0, 1);
    setTotal(QStringLiteral("9"), 40.0, 1);
    setTotal(QStringLiteral("1"), 47.5, 1);
    ReportOutcome out = CreateAuditReport(context());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    test::ReadBook r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(row(r, 4, 5), QStringLiteral("Pos|Car #|Class|Driver|Run 1|Run 2"));
    EXPECT_EQ(row(r, 5, 5), QStringLiteral("1|1|SS|SS1 Last|45.500+1|44.250 DNF"));
    EXPECT_EQ(row(r, 6, 5), QStringLiteral("2|2|SS|SS2 Last||"));
    EXPECT_EQ(row(r, 7, 5), QStringLiteral("3|9|XP|XP9 Last|40.000|"));
    // Class order, then car number.
    out = CreateKastrelAuditSheets(context());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("X Prepared"));
    EXPECT_EQ(row(r, 6, 4), QStringLiteral("|9|XP|XP9 Last|40.000"));
    EXPECT_EQ(r.text(1, QStringLiteral("A7")), QStringLiteral("Super Street"));
    // Run orders by the grid and by the finishing position.
    out = CreateKastrelRunOrder(context(), QStringLiteral("DR_FIN_POS"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Run Order - Results Order"));
    EXPECT_EQ(row(r, 5, 3), QStringLiteral("|2|SS|SS2 Last")); // no position first
    out = CreateKastrelRunOrder(context(), QStringLiteral("DR_GRID_POSN"));
    ASSERT_TRUE(out.written());
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(row(r, 5, 3), QStringLiteral("1|1|SS|SS1 Last"));
    // No other column reaches a statement.
    out = CreateKastrelRunOrder(context(), QStringLiteral("DR_Name; DELETE FROM Driver"));
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar(0).toInt(), 3);
}

TEST_P(HeatReportsTest, IncidentSheetsDoubleCrossAndEndOfHeat)
{
    ReportOutcome out = CreateIncidentSheets(context(), QStringLiteral("2"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    test::ReadBook r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Course Incident Sheet"));
    EXPECT_TRUE(r.text(1, QStringLiteral("A3")).startsWith(QStringLiteral("Heat: 2")));
    EXPECT_EQ(r.cell(1, QStringLiteral("H34")).value(QStringLiteral("right")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(r.maxRow(1), 34);

    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addEntrants(QStringLiteral("SS"), 2, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 1, 30.0, 1, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 2, 29.0, 0, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 2, 1, 31.0, 0, 2);
    setTotal(QStringLiteral("1"), 60.0, 1);
    out = CreateDoubleCrossResults(context());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("Super Street"));
    EXPECT_EQ(row(r, 6, 5), QStringLiteral("1|1|SS1 Last|29||60"));
    EXPECT_EQ(r.cell(1, QStringLiteral("D6")).value(QStringLiteral("numfmt")).toString(), QStringLiteral("0.000"));
    EXPECT_EQ(row(r, 7, 5), QStringLiteral("|2|SS2 Last|||"));

    // Car 2 has no run on day 1; car 1 lacks its third.
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    out = CreateKastrelEndOfHeatReport(context(), QString(), QStringLiteral("1"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("Heat: ALL    Day: 1"));
    EXPECT_EQ(row(r, 5, 3), QStringLiteral("1|SS|SS1 Last|Run 3"));
    EXPECT_EQ(row(r, 6, 3), QStringLiteral("2|SS|SS2 Last|ALL RUNS"));
    out = CreateKastrelEndOfHeatReport(context(), QString(), QStringLiteral("3"));
    EXPECT_TRUE(out.message.contains(QStringLiteral("\"3\" is not a day")));
    EXPECT_TRUE(CreateKastrelEndOfHeatReport(context(), QString(), QString()).message.isEmpty());
}

TEST_P(HeatReportsTest, ExportExcelMatchesPrintForTheSameHeat)
{
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addClass(1, QStringLiteral("XP"), QStringLiteral("X Prepared"), 1, 1);
    for (const char *n : {"105", "5", "7"}) {
        test::Entrant e;
        e.classDes = QStringLiteral("SS");
        e.number = QLatin1String(n);
        e.name = QStringLiteral("P") + QLatin1String(n);
        addEntrant(e);
    }
    addEntrants(QStringLiteral("XP"), 2, 30);
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("1"), QStringLiteral("XP"), 2);
    addGrid(QStringLiteral("2"), QStringLiteral("SS"), 1);
    for (bool results : {false, true}) {
        reports::GridRunOrderOptions options;
        options.heat = QStringLiteral("1");
        options.resultsOrder = results;
        bool printable = false;
        QString error;
        ASSERT_TRUE(reports::FillGridRunOrder(db(), 0, options, {}, &printable, &error)) << error.toStdString();
        ASSERT_TRUE(printable);
        std::vector<db::CrRunsRow> printed;
        ASSERT_TRUE(db::CrRunsStore(db()).rows(&printed, &error)) << error.toStdString();
        const ReportOutcome out = ExportGridOrderToExcel(context(), 0, options, {});
        ASSERT_TRUE(out.written()) << out.message.toStdString();
        const test::ReadBook r = vm::test::ReadWorkbook(out.path);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        // The title row, then each printed line as one sheet row.
        ASSERT_GE(printed.size(), 2u);
        EXPECT_EQ(r.text(1, QStringLiteral("A1")), printed[0].cols[0]);
        EXPECT_EQ(r.text(1, QStringLiteral("A2")), QStringLiteral("Spring Sprint 5/4/2026"));
        for (size_t i = 1; i < printed.size(); ++i) {
            QStringList fields = printed[i].cols.mid(1, 5);
            const int at = int(i) + 3;
            if (fields[0].startsWith(QLatin1Char('!'))) {
                EXPECT_EQ(r.text(1, QStringLiteral("A%1").arg(at)), fields[0].mid(1)) << i;
                continue;
            }
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(r.text(1, QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(at)), fields[c].trimmed()) << i << c;
        }
        EXPECT_EQ(r.maxRow(1), int(printed.size()));
    }
}

VM_INSTANTIATE_ENGINES(HeatReportsTest);

} // namespace
} // namespace vm::spreadsheets

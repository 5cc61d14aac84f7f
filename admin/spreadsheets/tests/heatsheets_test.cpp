// The per-heat check sheets on both engines and both event families.
#include "papertestsupport.h"
#include "spreadsheets/heatsheets.h"
#include "spreadsheets/reports.h"

#include "db/stores/heats/gridstore.h"

#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

class HeatSheetsTest : public test::PaperworkTest {
protected:
    void SetUp() override
    {
        test::PaperworkTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM GridHeat")).ok());
    }
    void addGrid(const QString &heat, const QString &classDes, double runOrder)
    {
        const SqlResult r = ExecuteSql(
            db(), QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder) VALUES (?, ?, ?)"),
            {heat, classDes, runOrder});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
    void setFamily(int family)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = ?"), {family}).ok());
    }
    static QString row(const test::ReadBook &r, int sheet, int row, int lastCol)
    {
        QStringList cells;
        for (int c = 0; c <= lastCol; ++c)
            cells << r.text(sheet, QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(row));
        return cells.join(QLatin1Char('|'));
    }
};

TEST(HeatClassList, HeatsByNumberAndEachClassUnderItsFirstHeat)
{
    auto grid = [](const char *heat, const char *cls, double order) {
        db::GridHeatRow r;
        r.heat = QLatin1String(heat);
        r.classDes = QLatin1String(cls);
        r.runOrder = order;
        return r;
    };
    // Second drivers of AS run in heat 10, first drivers in heat 2; text
    // order would put heat 10 first and list AS there.
    const std::vector<db::GridHeatRow> rows = {grid("10", "AS ", 1), grid("2", "BS", 2), grid("2", "AS", 1),
                                               grid("11", "CS", 1), grid("1", "DS", 1), grid("0", "ZZ", 1)};
    QStringList got;
    for (const HeatClass &h : HeatClassList(rows))
        got << QStringLiteral("%1:%2:%3").arg(h.heat).arg(h.position).arg(h.classDes);
    EXPECT_EQ(got, QStringList({QStringLiteral("1:1:DS"), QStringLiteral("2:2:AS"), QStringLiteral("2:2:BS"),
                                QStringLiteral("11:11:CS")}));
}

TEST_P(HeatSheetsTest, ImpoundSheetsOfTheClubFamily)
{
    setFamily(0);
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addClass(1, QStringLiteral("AS"), QStringLiteral("A Street"), 1, 1);
    addClass(2, QStringLiteral("XP"), QStringLiteral("X Prepared"), 1, 2);
    for (const char *number : {"100", "2", "10"}) {
        test::Entrant e;
        e.classDes = QStringLiteral("SS");
        e.number = QLatin1String(number);
        e.name = QStringLiteral("N") + QLatin1String(number);
        addEntrant(e);
    }
    test::Entrant noFirst;
    noFirst.classDes = QStringLiteral("AS");
    noFirst.number = QStringLiteral("7");
    noFirst.lastName = QStringLiteral("=HYPERLINK(\"x\")");
    addEntrant(noFirst);
    addEntrants(QStringLiteral("XP"), 2, 40);
    addEntrants(QStringLiteral("QQ"), 1, 90); // a class without a Classes row
    // SS: first drivers in heat 2, second drivers in heat 10; AS in heat 2
    // only; XP in heat 3; QQ in heat 3; heat 10 has nothing left to list.
    addGrid(QStringLiteral("10"), QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("2"), QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("2"), QStringLiteral("AS"), 2);
    addGrid(QStringLiteral("3"), QStringLiteral("XP"), 1);
    addGrid(QStringLiteral("3"), QStringLiteral("QQ"), 2);
    const test::ReadBook r = read(CreateImpoundSheets(context()));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.sheetCount(), 10);
    EXPECT_EQ(r.sheetName(1), QStringLiteral("Sheet1")); // no heat 1
    EXPECT_EQ(r.sheetName(2), QStringLiteral("Heat 2"));
    EXPECT_EQ(r.sheetName(3), QStringLiteral("Heat 3"));
    EXPECT_EQ(r.sheetName(10), QStringLiteral("Sheet10"));
    EXPECT_EQ(r.text(2, QStringLiteral("A1")), QStringLiteral("Spring Sprint"));
    EXPECT_EQ(r.text(2, QStringLiteral("A2")), QStringLiteral("5/4/2026"));
    EXPECT_EQ(r.cell(2, QStringLiteral("L1")).value(QStringLiteral("align")).toString(), QStringLiteral("centerContinuous"));
    EXPECT_EQ(row(r, 2, 4, 8),
              QStringLiteral("Car No|Class|DRIVER|Tech Sticker|ZOVA Decal(1)|FELLMARK Winshield|Event Decals(2)|"
                             "VEHICLE MANUFACTURER\nline-out incorrect listing|"
                             "CORRECTIONS\nwrite correct listing\nNOTES\n(vehicle went to grid, etc)"));
    EXPECT_EQ(r.cell(2, QStringLiteral("A4")).value(QStringLiteral("rot")).toInt(), 90);
    EXPECT_EQ(r.cell(2, QStringLiteral("C4")).value(QStringLiteral("rot")).toInt(), 0);
    EXPECT_EQ(r.cell(2, QStringLiteral("D4")).value(QStringLiteral("size")).toDouble(), 8);
    EXPECT_NEAR(r.width(2, QStringLiteral("H")), 18.78, 0.08);
    EXPECT_EQ(r.text(2, QStringLiteral("A7")), QStringLiteral("HEAT 2"));
    EXPECT_EQ(r.cell(2, QStringLiteral("A7")).value(QStringLiteral("size")).toDouble(), 18);
    EXPECT_EQ(r.text(2, QStringLiteral("D7")), QString(QChar(0x221A)));
    EXPECT_EQ(r.text(2, QStringLiteral("H7")), QString());
    // SS under heat 2 with every car, by number; then AS; no blank rows.
    EXPECT_EQ(r.text(2, QStringLiteral("A8")), QStringLiteral("Super Street"));
    EXPECT_TRUE(r.cell(2, QStringLiteral("A8")).value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(row(r, 2, 9, 10), QStringLiteral("2|SS|N2 Last|||||Mazda Miata| || "));
    EXPECT_EQ(r.text(2, QStringLiteral("A10")), QStringLiteral("10"));
    EXPECT_EQ(r.text(2, QStringLiteral("A11")), QStringLiteral("100"));
    EXPECT_EQ(r.text(2, QStringLiteral("A12")), QStringLiteral("A Street"));
    // Stored text stays text, never a formula.
    EXPECT_EQ(r.text(2, QStringLiteral("C13")), QStringLiteral(" =HYPERLINK(\"x\")"));
    EXPECT_EQ(r.cell(2, QStringLiteral("C13")).value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    EXPECT_EQ(r.maxRow(2), 13);
    // Heat 3: XP, then QQ's cars without a heading; Arial on a later heat.
    EXPECT_EQ(r.text(3, QStringLiteral("A8")), QStringLiteral("X Prepared"));
    EXPECT_EQ(r.text(3, QStringLiteral("A11")), QStringLiteral("90"));
    EXPECT_EQ(r.cell(3, QStringLiteral("A9")).value(QStringLiteral("font")).toString(), QStringLiteral("Arial"));
    EXPECT_NE(r.cell(2, QStringLiteral("A9")).value(QStringLiteral("font")).toString(), QStringLiteral("Arial"));
    // The first heat's sheet repeats rows 1 to 6, the others 1 to 4.
    EXPECT_EQ(r.page(2).value(QStringLiteral("titles")).toString(), QStringLiteral("$1:$6"));
    EXPECT_EQ(r.page(3).value(QStringLiteral("titles")).toString(), QStringLiteral("$1:$4"));
    EXPECT_EQ(r.page(3).value(QStringLiteral("centerFooter")).toString(), QStringLiteral("Heat 3"));
    EXPECT_DOUBLE_EQ(r.page(3).value(QStringLiteral("left")).toDouble(), 0.3);
    EXPECT_TRUE(r.page(3).value(QStringLiteral("gridlines")).toBool());
    // Notes on every sheet; the club family has no decal lines.
    for (int sheet : {1, 2, 10}) {
        EXPECT_EQ(r.text(sheet, QStringLiteral("A3")), QString()) << sheet;
        EXPECT_EQ(r.text(sheet, QStringLiteral("A5")),
                  QStringLiteral("CHECK ") + QChar(0x221A)
                      + QStringLiteral(" = decals are applied properly  /  BLANK = no decal or improper application"));
        EXPECT_EQ(r.cell(sheet, QStringLiteral("L5")).value(QStringLiteral("align")).toString(),
                  QStringLiteral("centerContinuous"));
    }
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QString());
}

TEST_P(HeatSheetsTest, TwoLaneNotesKeepTheHeads)
{
    setFamily(1);
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addEntrants(QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    const test::ReadBook r = read(CreateImpoundSheets(context()));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.sheetCount(), 3);
    for (int sheet : {1, 3}) {
        EXPECT_EQ(r.text(sheet, QStringLiteral("A3")), QStringLiteral("Required Decals: ZOVA w/wheel - 1 (front); ZOVA "
                                                                      "Kastrel - 2; FELLMARK - 1 (windshield)"));
        EXPECT_EQ(r.text(sheet, QStringLiteral("A6")),
                  QStringLiteral("Contingency Decals: ChaseCam - 2;Hawk - 2;Doduv - 3;Hoosier - 3;Mazda - 3;Toyo - "
                                 "3;Toyota - 5;Volkswagen - 3"));
    }
    EXPECT_EQ(r.text(1, QStringLiteral("A4")), QStringLiteral("Car No"));
    EXPECT_EQ(r.cell(1, QStringLiteral("A4")).value(QStringLiteral("rot")).toInt(), 90);
    EXPECT_EQ(r.text(1, QStringLiteral("A7")), QStringLiteral("HEAT 1"));
}

TEST_P(HeatSheetsTest, ImpoundSheetsWithoutGridHeatsWriteNothing)
{
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    const ReportOutcome out = CreateImpoundSheets(context());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Nothing);
    EXPECT_EQ(out.message, QStringLiteral("Grid Heats not assigned.  Please assign grid heats and re-run report"));
    EXPECT_FALSE(QFileInfo::exists(context().folder + QStringLiteral("/Impound Sheets.xlsx")));
}

VM_INSTANTIATE_ENGINES(HeatSheetsTest);

} // namespace
} // namespace vm::spreadsheets

// The trophy count workbook on both engines.
#include "papertestsupport.h"
#include "spreadsheets/reports.h"

#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

class TrophyCountTest : public test::PaperworkTest {};

TEST_P(TrophyCountTest, ClassesCarsTrophiesAndTally)
{
    // Cars per class: 3, 4, 0, 9, 10, 13, 14 -> trophies 1, 2, -, 3, 4, 4, 5.
    const std::pair<const char *, int> classes[] = {{"A3", 3}, {"B4", 4}, {"C0", 0}, {"D9", 9},
                                                    {"E10", 10}, {"F13", 13}, {"G14", 14}};
    int position = 0;
    for (const auto &[des, cars] : classes) {
        addClass(position++, QLatin1String(des), QStringLiteral("Class ") + QLatin1String(des), 1, 1);
        addEntrants(QLatin1String(des), cars);
    }
    // An entrant without a last name counts as well.
    test::Entrant nameless;
    nameless.classDes = QStringLiteral("A3");
    nameless.number = QStringLiteral("99");
    nameless.name = QStringLiteral("Nameless");
    nameless.lastName.reset();
    addEntrant(nameless);
    const test::ReadBook r = read(CreateTrophyCountReport(context()));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.sheetCount(), 2);
    EXPECT_EQ(r.sheetName(1), QStringLiteral("Trophy Count"));
    EXPECT_EQ(r.sheetName(2), QStringLiteral("Trophy Certificates"));
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Spring Sprint"));
    EXPECT_EQ(r.text(1, QStringLiteral("A2")), QStringLiteral("5/4/2026"));
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("Trophy Count Report"));
    for (const char *a : {"A1", "B2", "C3"})
        EXPECT_EQ(r.cell(1, QLatin1String(a)).value(QStringLiteral("align")).toString(), QStringLiteral("centerContinuous")) << a;
    EXPECT_TRUE(r.cell(1, QStringLiteral("A3")).value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(r.cell(1, QStringLiteral("C4")).value(QStringLiteral("size")).toDouble(), 12);
    EXPECT_NEAR(r.width(1, QStringLiteral("A")), 55, 0.08);
    const QStringList expected = {QStringLiteral("A3|4|2"), QStringLiteral("B4|4|2"), QStringLiteral("D9|9|3"),
                                  QStringLiteral("E10|10|4"), QStringLiteral("F13|13|4"), QStringLiteral("G14|14|5")};
    QStringList got;
    for (int row = 5; row <= 10; ++row)
        got << QStringList{r.text(1, QStringLiteral("A%1").arg(row)), r.text(1, QStringLiteral("B%1").arg(row)),
                           r.text(1, QStringLiteral("C%1").arg(row))}
                   .join(QLatin1Char('|'));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(r.cell(1, QStringLiteral("B5")).value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    EXPECT_EQ(r.text(1, QStringLiteral("A11")), QString());
    EXPECT_EQ(r.text(1, QStringLiteral("A13")), QStringLiteral("Total Trophy Count"));
    // Places: 6 classes earn a 1st and 2nd, 5 a 3rd, 4 a 4th, 1 a 5th.
    const int tally[] = {6, 6, 4, 3, 1};
    const char *places[] = {"1st Place", "2nd Place", "3rd Place", "4th Place", "5th Place"};
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(r.text(1, QStringLiteral("A%1").arg(14 + p)), QLatin1String(places[p]));
        EXPECT_EQ(r.text(1, QStringLiteral("B%1").arg(14 + p)), QString::number(tally[p])) << places[p];
    }
    EXPECT_EQ(r.text(1, QStringLiteral("A34")), QStringLiteral("21th Place"));
    EXPECT_EQ(r.text(1, QStringLiteral("A43")), QStringLiteral("30th Place"));
    EXPECT_EQ(r.text(1, QStringLiteral("B43")), QStringLiteral("0"));
    EXPECT_EQ(r.maxRow(1), 43);
    EXPECT_TRUE(r.page(1).value(QStringLiteral("gridlines")).toBool());
    EXPECT_TRUE(r.page(1).value(QStringLiteral("hcenter")).toBool());
    // The certificate sheet lists every class, also the one without cars.
    EXPECT_EQ(r.text(2, QStringLiteral("A4")), QStringLiteral("Trophy Certificates"));
    EXPECT_EQ(r.text(2, QStringLiteral("A8")), QStringLiteral("C0"));
    EXPECT_EQ(r.text(2, QStringLiteral("H5")), QStringLiteral("3rd-Other"));
    EXPECT_NEAR(r.width(2, QStringLiteral("H")), 18, 0.08);
    EXPECT_EQ(r.cell(2, QStringLiteral("E5")).value(QStringLiteral("align")).toString(), QStringLiteral("center"));
}

TEST_P(TrophyCountTest, NoClassesAtAll)
{
    const test::ReadBook r = read(CreateTrophyCountReport(context()));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.text(1, QStringLiteral("A7")), QStringLiteral("Total Trophy Count"));
    EXPECT_EQ(r.text(1, QStringLiteral("A8")), QStringLiteral("1st Place"));
    EXPECT_EQ(r.text(1, QStringLiteral("B37")), QStringLiteral("0"));
    EXPECT_EQ(r.maxRow(1), 37);
    EXPECT_EQ(r.maxRow(2), 5);
}

// A class large enough to earn more than 30 places: its places are counted
// on, the run does not stop, and the certificate sheet is written.
TEST_P(TrophyCountTest, PlacesGrowPastThirty)
{
    addClass(0, QStringLiteral("BIG"), QStringLiteral("Big"), 1, 1);
    addClass(1, QStringLiteral("SM"), QStringLiteral("Small"), 1, 1);
    addEntrants(QStringLiteral("BIG"), 130); // (130 - 10) / 4 + 4 = 34 places
    addEntrants(QStringLiteral("SM"), 2);
    const test::ReadBook r = read(CreateTrophyCountReport(context()));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.text(1, QStringLiteral("C5")), QStringLiteral("34"));
    EXPECT_EQ(r.text(1, QStringLiteral("A9")), QStringLiteral("Total Trophy Count"));
    EXPECT_EQ(r.text(1, QStringLiteral("B10")), QStringLiteral("2"));
    EXPECT_EQ(r.text(1, QStringLiteral("A40")), QStringLiteral("31th Place"));
    EXPECT_EQ(r.text(1, QStringLiteral("A43")), QStringLiteral("34th Place"));
    EXPECT_EQ(r.text(1, QStringLiteral("B43")), QStringLiteral("1"));
    EXPECT_EQ(r.maxRow(1), 43);
    EXPECT_EQ(r.text(2, QStringLiteral("A6")), QStringLiteral("BIG"));
}

// Ladies twins share their open class's row wherever they stand in the
// class order; no class overwrites another.
TEST_P(TrophyCountTest, LadiesTwinsArePairedByDesignation)
{
    struct Case {
        QStringList order;
        QStringList rows; // "A|E" from row 6
    };
    const Case cases[] = {
        {{"STS", "STSL", "SM"}, {"STS|STSL", "SM|"}},
        {{"STS", "SM", "STSL"}, {"STS|STSL", "SM|"}},
        {{"STSL", "SM", "STS"}, {"SM|", "STS|STSL"}},
        {{"SL", "sm", "xl"}, {"|SL", "SM|", "XL|"}}, // a capital L makes a ladies class; a lower-case l does not
        {{"HS", "HSL", "HSLL"}, {"HS|HSL", "|HSLL"}},
    };
    for (const Case &c : cases) {
        for (const char *table : {"Classes", "Driver"})
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM ") + QLatin1String(table)).ok());
        for (int i = 0; i < c.order.size(); ++i)
            addClass(i, c.order[i], c.order[i], 1, 1);
        const test::ReadBook r = read(CreateTrophyCountReport(context()));
        ASSERT_TRUE(r.ok());
        QStringList rows;
        for (int row = 6; row < 6 + c.rows.size(); ++row)
            rows << r.text(2, QStringLiteral("A%1").arg(row)) + QLatin1Char('|') + r.text(2, QStringLiteral("E%1").arg(row));
        EXPECT_EQ(rows, c.rows) << c.order.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(r.maxRow(2), 5 + c.rows.size()) << c.order.join(QLatin1Char(',')).toStdString();
    }
}

// Database texts stay texts: a designation that looks like a formula is a
// string cell.
TEST_P(TrophyCountTest, DesignationsAreNeverFormulas)
{
    addClass(0, QStringLiteral("=1+2"), QStringLiteral("x"), 1, 1);
    addEntrants(QStringLiteral("=1+2"), 1);
    const test::ReadBook r = read(CreateTrophyCountReport(context()));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.cell(1, QStringLiteral("A5")).value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("=1+2"));
}

VM_INSTANTIATE_ENGINES(TrophyCountTest);

} // namespace
} // namespace vm::spreadsheets

// The scratch table and the text reports written into it: the rows of
// comma-separated lines, the trophy count, the membership lists and the
// missing member numbers, on both engines.

#include "reportfixture.h"

#include "reports/scratch.h"

#include "core/textutil.h"

#include "db/stores/challenge/shootoutstore.h"
#include "db/stores/reports/crrunsstore.h"

namespace vm::test {
namespace {

using namespace vm::reports;

class ScratchTest : public ReportTest {};

TEST(ScratchLines, SplitIntoRowsAndSpacers)
{
    const struct {
        const char *text, *leading;
        QStringList rows; // "col01|col02|..." as written (null col01 empty)
    } cases[] = {
        {"A,B\r\nC\r\n", "", {"|A|B", "| ", "| "}},
        {"A,B\r\nC\r\n", "T", {"T|A|B", "T| ", "T| "}},
        {"X,,Y", "", {"|X||Y"}},
        {"", "", {"| "}},
        {"a \"b\",c'", "", {"|a \"b\"|c'"}},
    };
    for (const auto &c : cases) {
        std::vector<db::CrRunsRow> rows;
        ASSERT_TRUE(CrRunsRowsOfText(QString::fromUtf8(c.text), QString::fromUtf8(c.leading), &rows)) << c.text;
        QStringList got;
        for (const db::CrRunsRow &r : rows)
            got << r.cols.join(QLatin1Char('|'));
        EXPECT_EQ(got, c.rows) << c.text;
    }
}

// A line of 49 fields fits; one of 50 is refused, naming the line, and
// nothing is given.
TEST(ScratchLines, ALineOverFortyNineFieldsIsReported)
{
    std::vector<db::CrRunsRow> rows;
    QString error;
    const QString fits = QString(48, QLatin1Char(','));
    EXPECT_TRUE(CrRunsRowsOfText(fits, QString(), &rows, &error));
    EXPECT_EQ(rows.front().cols.size(), 50);
    EXPECT_FALSE(CrRunsRowsOfText(QStringLiteral("ok,row\r\n") + fits + QLatin1Char(','), QString(), &rows, &error));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(error, QStringLiteral("Report line 2 has 50 fields; a report row holds at most 49."));
}

TEST(ScratchLines, TrophyPlaces)
{
    EXPECT_EQ(TrophyPlaceText(1), QStringLiteral("1st Place"));
    EXPECT_EQ(TrophyPlaceText(2), QStringLiteral("2nd Place"));
    EXPECT_EQ(TrophyPlaceText(3), QStringLiteral("3rd Place"));
    EXPECT_EQ(TrophyPlaceText(11), QStringLiteral("11th Place"));
    EXPECT_EQ(TrophyPlaceText(22), QStringLiteral("22th Place"));
}

// Rows come back in the order written, every value exactly; the shootouts'
// final positions go through the same store.
TEST_P(ScratchTest, RowsKeepTheirOrderAndValues)
{
    ASSERT_TRUE(InsertCrRunsRows(db(), QStringLiteral("z,1\r\na,2\r\nm,3"), QStringLiteral("O'Neil \"Q\"")));
    ASSERT_TRUE(InsertCrRunsRows(db(), QStringLiteral("b,4"), QString()));
    EXPECT_EQ(scratch(), QStringList({"O'Neil \"Q\"|z|1", "O'Neil \"Q\"|a|2", "O'Neil \"Q\"|m|3", "~|b|4"}));
    std::vector<db::CrRunsRow> rows;
    ASSERT_TRUE(db::CrRunsStore(db()).rows(&rows));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.at(3).cols.size(), db::kCrRunsColumns);

    ASSERT_TRUE(db::ShootoutStore(db()).writeFinalPositions({{"M1", "7", "SS", "45.1", "*", "1"}}));
    EXPECT_EQ(column("SELECT CR_MemberID FROM crRuns"), QStringList({"M1"}));
    EXPECT_EQ(column("SELECT col50 FROM crRuns"), QStringList({"1"}));
    EXPECT_EQ(column("SELECT col47 FROM crRuns"), QStringList({""}));
}

// Classes of 3, 5 and 10 entrants: 1, 2 and 4 trophies; the place tallies.
TEST_P(ScratchTest, TrophyCount)
{
    cls("A", 1);
    cls("B", 2);
    cls("C", 3);
    cls("E", 4); // no entrants: passed over
    const int sizes[] = {3, 5, 10};
    const char *names[] = {"A", "B", "C"};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < sizes[c]; ++i)
            car(names[c], QString::number(i + 1), "F", "L", QString::number(c * 100 + i));
    ASSERT_TRUE(FillTrophyCount(db()));
    QStringList expected{"~|A|3|1", "~|B|5|2", "~|C|10|4", "~| ", "~|Total Trophy Count||", "~| ",
                         "~|1st Place|3", "~|2nd Place|2", "~|3rd Place|1", "~|4th Place|1"};
    for (int p = 5; p <= 18; ++p)
        expected << QStringLiteral("~|%1th Place|0").arg(p);
    EXPECT_EQ(scratch(), expected);
}

// A class of 78 entrants earns 21 trophies: the places run to 21.
TEST_P(ScratchTest, TrophyTalliesGrowPastEighteen)
{
    cls("BIG", 1);
    for (int i = 0; i < 78; ++i)
        car("BIG", QString::number(i + 1), "F", "L", QString::number(i));
    QString error;
    ASSERT_TRUE(FillTrophyCount(db(), &error)) << error.toStdString();
    const QStringList rows = scratch();
    EXPECT_EQ(rows.first(), QStringLiteral("~|BIG|78|21"));
    EXPECT_EQ(rows.last(), QStringLiteral("~|21th Place|1"));
    EXPECT_EQ(rows.size(), 4 + 21);
}

// Cars 12 and 112 of SM share a member number: one duplicate line, the comma
// line, then the list by class and car number as text.
TEST_P(ScratchTest, MembershipNumberReport)
{
    cls("SM", 1);
    car("SM", "12", "Ann", "Ash", "555");
    car("SM", "112", "Bo", "Ash", "555");
    car("SM", "7", "Cy", "Cole", "777");
    run("UPDATE Driver SET Dr_Manuf_1 = 0 WHERE DR_Number = '7'");
    run("DELETE FROM MFG_TIRE");
    run("INSERT INTO MFG_TIRE (Mfg_Code, Mfg_Desc) VALUES (0, 'Hoosier')");
    auto maker = [](int code) { return code == 0 ? QStringLiteral("Hoosier") : QString(); };
    ASSERT_TRUE(FillMembershipNumberReport(db(), true, QStringLiteral("Dr_CheckIn"), maker));
    EXPECT_EQ(scratch(), QStringList({"Membership Number Report", "~|Duplicate|ZOVA|Number|112 SM||&|12 SM", "~||",
                                      "~|112|SM|Bo Ash|555||1999|Mazda|MX5", "~|12|SM|Ann Ash|555||1999|Mazda|MX5",
                                      "~|7|SM|Cy Cole|777|Hoosier|1999|Mazda|MX5"}));

    // Missing registration: only entrants not checked in ("P", empty or none).
    run("UPDATE Driver SET Dr_CheckIn = 'R' WHERE DR_Number = '12'");
    run("UPDATE Driver SET Dr_CheckIn = 'P' WHERE DR_Number = '112'");
    ASSERT_TRUE(FillMembershipNumberReport(db(), false, QStringLiteral("Dr_CheckIn"), maker));
    EXPECT_EQ(scratch(), QStringList({"Missing Registration Report", "~|112|SM|Bo Ash|555||1999|Mazda|MX5",
                                      "~|7|SM|Cy Cole|777|Hoosier|1999|Mazda|MX5"}));
    // A check-in column the event does not have is refused, not run.
    QString error;
    EXPECT_FALSE(FillMembershipNumberReport(db(), false, QStringLiteral("Dr_CheckIn; DROP TABLE Driver"), maker, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_P(ScratchTest, MembershipWithAllNumbersDifferentHasNoDuplicateLines)
{
    cls("SM", 1);
    car("SM", "1", "A", "B", "1");
    car("SM", "2", "C", "D", "2");
    ASSERT_TRUE(FillMembershipNumberReport(db(), true, QStringLiteral("Dr_CheckIn"), {}));
    EXPECT_EQ(scratch().size(), 3);
}

TEST_P(ScratchTest, MissingMemberNumbers)
{
    cls("sm", 1);
    car("sm", "3", "Ann", "Ash", QVariant(QMetaType(QMetaType::QString)));
    car("sm", "2", "Bo", "Bell", "NONE");
    car("sm", "1", "Cy", "Cole", "");
    car("sm", "4", "Di", "Dunn", "4711");
    bool none = true;
    ASSERT_TRUE(FillMissingMemberNumbers(db(), &none));
    EXPECT_FALSE(none);
    EXPECT_EQ(scratch(), QStringList({"~|1|SM|Cy Cole", "~|2|SM|Bo Bell", "~|3|SM|Ann Ash"}));

    run("UPDATE Driver SET DR_ZOVA_No = DR_Number");
    ASSERT_TRUE(FillMissingMemberNumbers(db(), &none));
    EXPECT_TRUE(none);
    EXPECT_TRUE(scratch().isEmpty());
}

// A name with a comma in it ("O'Cole, Jr") stays in its own column of every
// entrant list, and the columns after it stay where the layouts read them.
TEST_P(ScratchTest, ANameWithACommaStaysInItsColumn)
{
    cls("STR", 1);
    car("STR", "3", "Cy", "O'Cole, Jr", "101");
    car("STR", "4", "Di", "Dunn, Sr", QVariant(QMetaType(QMetaType::QString)));
    ASSERT_TRUE(FillMembershipNumberReport(db(), true, QStringLiteral("Dr_CheckIn"), {}));
    EXPECT_EQ(scratch(), QStringList({"Membership Number Report", "~|3|STR|Cy O'Cole, Jr|101||1999|Mazda|MX5",
                                      "~|4|STR|Di Dunn, Sr|||1999|Mazda|MX5"}));
    ASSERT_TRUE(FillMembershipNumberReport(db(), false, QStringLiteral("Dr_CheckIn"), {}));
    EXPECT_EQ(scratch(), QStringList({"Missing Registration Report", "~|3|STR|Cy O'Cole, Jr|101||1999|Mazda|MX5",
                                      "~|4|STR|Di Dunn, Sr|||1999|Mazda|MX5"}));
    bool none = true;
    ASSERT_TRUE(FillMissingMemberNumbers(db(), &none));
    EXPECT_EQ(scratch(), QStringList({"~|4|STR|Di Dunn, Sr"}));
}

// Nobody to list: the title and one spacer row, as an empty text gives it.
TEST_P(ScratchTest, MembershipListWithoutEntrants)
{
    ASSERT_TRUE(FillMembershipNumberReport(db(), false, QStringLiteral("Dr_CheckIn"), {}));
    EXPECT_EQ(scratch(), QStringList({"Missing Registration Report", "~| "}));
}

TEST_P(ScratchTest, KasDisplayAudit)
{
    ASSERT_TRUE(FillKasDisplayAudit(db(), QStringLiteral("a,b\r\nc\r\n")));
    EXPECT_EQ(scratch(), QStringList({"Kas Display Audit", "~|a,b", "~|c", "~|"}));
}

VM_INSTANTIATE_ENGINES(ScratchTest);

} // namespace
} // namespace vm::test

// The membership number and missing registration workbooks on both engines.
#include "db/sqlexecutor.h"
#include "papertestsupport.h"
#include "spreadsheets/reports.h"

#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

class MembershipTest : public test::PaperworkTest {
protected:
    void SetUp() override
    {
        test::PaperworkTest::SetUp();
        addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
        addClass(1, QStringLiteral("AS"), QStringLiteral("A Street"), 1, 1);
        addTire(0, QStringLiteral("Hoosier"));
        addTire(1, QStringLiteral("Bridgestone"));
    }
    test::Entrant entrant(const char *cls, const char *number, const char *name, std::optional<QString> member)
    {
        test::Entrant e;
        e.classDes = QLatin1String(cls);
        e.number = QLatin1String(number);
        e.name = QLatin1String(name);
        e.member = std::move(member);
        return e;
    }
    ManufacturerLists makers()
    {
        ManufacturerLists lists;
        lists.LoadManufacturerLists(&db(), nullptr);
        return lists;
    }
};

TEST_P(MembershipTest, MissingMemberNumbers)
{
    addEntrant(entrant("ss", "9", "Null", std::nullopt));
    addEntrant(entrant("SS", "10", "Empty", QString()));
    addEntrant(entrant("SS", "11", "Has", QStringLiteral("123")));
    addEntrant(entrant("AS", "3", "Also", std::nullopt));
    addEntrant(entrant("SS", "12", "Blanks", QStringLiteral("  "))); // no number on either engine
    const ReportOutcome out = CreateMissingMembershipReport(context());
    const test::ReadBook r = read(out);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(out.message.isEmpty());
    ASSERT_EQ(r.sheetCount(), 3);
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Missing ZOVA Membership Numbers"));
    EXPECT_EQ(r.text(1, QStringLiteral("A2")), QStringLiteral("Spring Sprint 5/4/2026"));
    EXPECT_EQ(r.cell(1, QStringLiteral("A2")).value(QStringLiteral("font")).toString(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(r.cell(1, QStringLiteral("C1")).value(QStringLiteral("align")).toString(), QStringLiteral("centerContinuous"));
    // By class, then car number as text (10 before 9); the class in capitals.
    const QStringList expected = {QStringLiteral("3|AS|Also Last"), QStringLiteral("10|SS|Empty Last"),
                                  QStringLiteral("12|SS|Blanks Last"), QStringLiteral("9|SS|Null Last")};
    QStringList got;
    for (int row = 3; row <= 6; ++row)
        got << r.text(1, QStringLiteral("A%1").arg(row)) + QLatin1Char('|') + r.text(1, QStringLiteral("B%1").arg(row))
                   + QLatin1Char('|') + r.text(1, QStringLiteral("C%1").arg(row));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(r.maxRow(1), 6);
    EXPECT_EQ(r.cell(1, QStringLiteral("A3")).value(QStringLiteral("align")).toString(), QStringLiteral("center"));
    EXPECT_EQ(r.cell(1, QStringLiteral("C3")).value(QStringLiteral("align")).toString(), QStringLiteral("left"));
    EXPECT_EQ(r.cell(1, QStringLiteral("C3")).value(QStringLiteral("font")).toString(), QStringLiteral("Arial"));
    EXPECT_NEAR(r.width(1, QStringLiteral("C")), 27, 0.08);
    const QJsonObject page = r.page(1);
    for (const char *m : {"left", "right", "top", "bottom"})
        EXPECT_DOUBLE_EQ(page.value(QLatin1String(m)).toDouble(), 0.3) << m;
    EXPECT_FALSE(page.value(QStringLiteral("gridlines")).toBool());
    EXPECT_EQ(page.value(QStringLiteral("centerFooter")).toString(), QString());
}

TEST_P(MembershipTest, EveryoneHasAMemberNumber)
{
    addEntrant(entrant("SS", "1", "Has", QStringLiteral("1")));
    const ReportOutcome out = CreateMissingMembershipReport(context());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Nothing);
    EXPECT_EQ(out.message, QStringLiteral("All competitors have valid a ZOVA membership number"));
    EXPECT_TRUE(out.path.isEmpty());
}

TEST_P(MembershipTest, SharedMemberNumbersThenEveryEntrant)
{
    addEntrant(entrant("SS", "1", "First", QStringLiteral("500")));
    addEntrant(entrant("SS", "2", "Second", QStringLiteral("500")));
    addEntrant(entrant("AS", "3", "Third", QStringLiteral("500")));
    addEntrant(entrant("AS", "4", "Other", QStringLiteral("600")));
    addEntrant(entrant("AS", "5", "NoNumber", std::nullopt));
    addEntrant(entrant("AS", "6", "Blank", QString()));
    addEntrant(entrant("AS", "7", "NoNumberToo", std::nullopt));
    test::Entrant tired = entrant("SS", "8", "Tired", QStringLiteral("700"));
    tired.tire = 1;
    addEntrant(tired);
    test::Entrant unknownTire = entrant("SS", "9", "Unknown", QStringLiteral("800"));
    unknownTire.tire = 9;
    addEntrant(unknownTire);
    const test::ReadBook r = read(CreateMembershipNumberReport(context(), 1, QString(), makers()));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Membership Number Report"));
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QString());
    // Two lines for three sharers; a missing number pairs with nobody.
    EXPECT_EQ(r.text(1, QStringLiteral("A4")), QStringLiteral("Duplicate ZOVA Number 2 SS & 1 SS"));
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("Duplicate ZOVA Number 3 AS & 2 SS"));
    EXPECT_TRUE(r.cell(1, QStringLiteral("A5")).value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(r.cell(1, QStringLiteral("A5")).value(QStringLiteral("size")).toDouble(), 12);
    // Every entrant follows at once, by class then car number.
    EXPECT_EQ(r.text(1, QStringLiteral("A6")), QStringLiteral("3"));
    EXPECT_EQ(r.text(1, QStringLiteral("C6")), QStringLiteral("Third Last"));
    EXPECT_EQ(r.text(1, QStringLiteral("D6")), QStringLiteral("500"));
    EXPECT_EQ(r.text(1, QStringLiteral("A14")), QStringLiteral("9"));
    EXPECT_EQ(r.maxRow(1), 14);
    EXPECT_EQ(r.text(1, QStringLiteral("E13")), QStringLiteral("Bridgestone"));
    EXPECT_EQ(r.text(1, QStringLiteral("E14")), QString());
    EXPECT_EQ(r.text(1, QStringLiteral("F13")), QStringLiteral("2001"));
    EXPECT_EQ(r.text(1, QStringLiteral("H13")), QStringLiteral("Miata"));
    EXPECT_EQ(r.cell(1, QStringLiteral("H13")).value(QStringLiteral("size")).toDouble(), 11);
    EXPECT_NEAR(r.width(1, QStringLiteral("A")), 4.63, 0.08);
    EXPECT_NEAR(r.width(1, QStringLiteral("H")), 17, 0.08);
}

// A missing number (null, empty or blanks only) equals no other missing
// one: with one real number the listing starts at row 3.
TEST_P(MembershipTest, NoSharedNumbersListsFromRowThree)
{
    const std::optional<QString> missing[] = {std::nullopt, QString(), QStringLiteral("  ")};
    for (const std::optional<QString> &none : missing) {
        SCOPED_TRACE(none ? ("'" + none->toStdString() + "'") : std::string("null"));
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Driver")).ok());
        addEntrant(entrant("SS", "1", "First", QStringLiteral("500")));
        addEntrant(entrant("SS", "2", "None", none));
        addEntrant(entrant("SS", "3", "NoneEither", none));
        const test::ReadBook r = read(CreateMembershipNumberReport(context(), 1, QStringLiteral("Dr_CheckIn"), makers()));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("1"));
        EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("3"));
        EXPECT_EQ(r.maxRow(1), 5);
    }
}

TEST_P(MembershipTest, MissingRegistrationListsWhoIsNotCheckedIn)
{
    const std::pair<const char *, std::optional<QString>> marks[] = {
        {"1", QStringLiteral("R")}, {"2", QStringLiteral("P")}, {"3", QString()}, {"4", std::nullopt}};
    for (const auto &[car, mark] : marks) {
        test::Entrant e = entrant("SS", car, "Driver", QStringLiteral("M") + QLatin1String(car));
        e.checkIn = mark;
        addEntrant(e);
    }
    const test::ReadBook r = read(CreateMembershipNumberReport(context(), 0, QStringLiteral("Dr_CheckIn"), makers()));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Missing Registration Report"));
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("2"));
    EXPECT_EQ(r.text(1, QStringLiteral("A4")), QStringLiteral("3"));
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("4"));
    EXPECT_EQ(r.maxRow(1), 5);
}

// The check-in column comes from a setting: only a text column of Driver
// reaches the statement.
TEST_P(MembershipTest, CheckInColumnIsCheckedAgainstTheSchema)
{
    addEntrant(entrant("SS", "1", "Driver", QStringLiteral("1")));
    for (const char *column : {"Dr_CheckIn; DROP TABLE Driver", "DR_Number_Int", "Nope", "Classes.Class_Name"}) {
        const ReportOutcome out = CreateMembershipNumberReport(context(), 0, QLatin1String(column), makers());
        EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed) << column;
        EXPECT_TRUE(out.message.contains(QStringLiteral("Driver has no text column"))) << out.message.toStdString();
    }
    EXPECT_TRUE(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).ok());
    // Another text column of Driver serves.
    const ReportOutcome out = CreateMembershipNumberReport(context(), 0, QStringLiteral("DR_Sponsor"), makers());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString();
}

VM_INSTANTIATE_ENGINES(MembershipTest);

} // namespace
} // namespace vm::spreadsheets

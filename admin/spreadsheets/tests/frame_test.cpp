// The frame every report shares: heat answers, version text, the
// co-driver lookup and the one error exit.
#include "core/buildversion.h"
#include "papertestsupport.h"
#include "spreadsheets/reports.h"

#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

TEST(HeatAnswer, ListsAllAndStrayWords)
{
    struct Case {
        const char *answer;
        QVector<int> heats;
        const char *heading; // nullptr: refused
    };
    const Case cases[] = {
        {"1,3", {1, 3}, "Heat: 1,3"},
        {" 2 , 1", {2, 1}, "Heat:  2 , 1"},
        {"ALL", {1, 2, 3}, "Heat: ALL"},
        {"", {1, 2, 3}, "Heat: ALL"},
        {"0", {0}, "Heat: 0"},
        {"all", {}, nullptr},
        {"1,x", {}, nullptr},
        {"1;DROP TABLE Driver", {}, nullptr},
        {"1,,2", {}, nullptr},
        {"-1", {}, nullptr},
        {"1.5", {}, nullptr},
    };
    for (const Case &c : cases) {
        const HeatChoice h = ParseHeatAnswer(QString::fromLatin1(c.answer), 3);
        if (!c.heading) {
            EXPECT_FALSE(h.ok()) << c.answer;
            EXPECT_TRUE(h.heats.isEmpty()) << c.answer;
            EXPECT_TRUE(h.error.contains(QStringLiteral("not a heat number"))) << h.error.toStdString();
            continue;
        }
        EXPECT_TRUE(h.ok()) << c.answer << ": " << h.error.toStdString();
        EXPECT_EQ(h.heats, c.heats) << c.answer;
        EXPECT_EQ(h.heading, QString::fromLatin1(c.heading)) << c.answer;
    }
    EXPECT_TRUE(ParseHeatAnswer(QString(), 0).heats.isEmpty());
}

// Noise around a valid answer: any item that is not a whole number refuses
// the whole answer; valid items alone keep their heats.
TEST(HeatAnswer, NoiseNeverReachesTheHeats)
{
    const QStringList noise = {QStringLiteral("'"), QStringLiteral("1 OR 1=1"), QStringLiteral("x"), QStringLiteral("1e3"),
                               QStringLiteral("+2"), QStringLiteral("\t"), QStringLiteral("0x10"), QStringLiteral("３")};
    for (const QString &n : noise)
        for (int at = 0; at < 3; ++at) {
            QStringList items = {QStringLiteral("1"), QStringLiteral("2")};
            items.insert(at, n);
            const HeatChoice h = ParseHeatAnswer(items.join(QLatin1Char(',')), 5);
            EXPECT_FALSE(h.ok()) << items.join(QLatin1Char(',')).toStdString();
            EXPECT_TRUE(h.heats.isEmpty());
        }
}

TEST(ListStyle, VersionText)
{
    struct Case {
        int major, minor, revision;
        const char *text;
    };
    for (const Case c : {Case{13, 0, 3, "Vm2007 v13.03"}, Case{13, 0, 12, "Vm2007 v13.12"}, Case{13, 0, 123, "Vm2007 v13.123"},
                         Case{0, 1, 0, "Vm2007 v0.10"}})
        EXPECT_EQ(ListVersionText(c.major, c.minor, c.revision), QLatin1String(c.text)) << c.text;
    // The footer of a workbook made by the program names this build, as the
    // programs' captions do.
    DbConnection none;
    const ReportContext ctx = CurrentContext(none);
    EXPECT_EQ(ListVersionText(ctx.versionMajor, ctx.versionMinor, ctx.versionRevision),
              QStringLiteral("Vm2007") + BuildCaptionVersion());
    EXPECT_NE(ListVersionText(ctx.versionMajor, ctx.versionMinor, ctx.versionRevision), QStringLiteral("Vm2007 v0.00"));
}

class FrameTest : public test::PaperworkTest {};

TEST_P(FrameTest, CoDriverNumbers)
{
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addClass(1, QStringLiteral("AS"), QStringLiteral("A Street"), 1, 1);
    for (const char *car : {"5", "105", "150", "250", "112", "100"}) {
        test::Entrant e;
        e.classDes = QStringLiteral("SS");
        e.number = QLatin1String(car);
        e.name = QStringLiteral("N");
        addEntrant(e);
    }
    test::Entrant other;
    other.classDes = QStringLiteral("AS");
    other.number = QStringLiteral("107");
    other.name = QStringLiteral("O");
    addEntrant(other);
    const std::pair<const char *, int> cases[] = {
        {"5", 105}, {"105", 5}, {"250", 150}, {"150", -1}, {"12A", 112}, {"X", 100}, {"7", -1}, {"9", -1},
    };
    for (const auto &[car, expected] : cases)
        EXPECT_EQ(FindCoDriverNumber(db(), QLatin1String(car), QStringLiteral("SS")), expected) << car;
    // Only the given class: 7's partner 107 is in AS.
    EXPECT_EQ(FindCoDriverNumber(db(), QStringLiteral("7"), QStringLiteral("AS")), 107);
    EXPECT_EQ(FindCoDriverNumber(db(), QStringLiteral("7"), QStringLiteral("SS")), -1);
}

// Every report ends through the one error exit when its file cannot be
// written: the message names the report and why, and no file is left.
TEST_P(FrameTest, AWorkbookThatCannotBeWrittenIsReported)
{
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addCategory(1, QStringLiteral("Street"));
    addEntrants(QStringLiteral("SS"), 2);
    ReportContext ctx = context();
    ctx.folder = folder() + QStringLiteral("/missing folder");
    ManufacturerLists makers;
    const std::pair<const char *, ReportOutcome> outcomes[] = {
        {"Trophy Count", CreateTrophyCountReport(ctx)},
        {"Membership Number Report", CreateMembershipNumberReport(ctx, 1, QStringLiteral("Dr_CheckIn"), makers)},
        {"Class List", CreateClassListReport(ctx, QString())},
        {"Registration List By Class", CreateRegistrationListByClass(ctx, QString())},
        {"Registration List By Last Name", CreateRegistrationListByLastName(ctx, QString())},
        {"Classes Less then 5 Cars", CreateSmallClassesReport(ctx)},
        {"Barcode Sheet Labels", CreateBarcodeLabels(ctx, true, false)},
    };
    for (const auto &[report, out] : outcomes) {
        EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed) << report;
        EXPECT_TRUE(out.message.startsWith(QStringLiteral("Error creating %1 spreadsheet\n").arg(QLatin1String(report))))
            << out.message.toStdString();
        EXPECT_TRUE(out.message.contains(QStringLiteral("missing folder"))) << out.message.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(ctx.folder));
}

// A read that fails ends the report through the same exit.
TEST_P(FrameTest, AFailedReadIsReported)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DROP TABLE Classes")).ok());
    const ReportOutcome out = CreateTrophyCountReport(context());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("Error creating Trophy Count spreadsheet\n"))) << out.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("Trophy Count.xlsx"))));
}

VM_INSTANTIATE_ENGINES(FrameTest);

} // namespace
} // namespace vm::spreadsheets

// The sponsor contingency workbooks on both engines: the decal check sheets
// of both event families, the pace report from the runs and the master
// sign-ups, and the sign-up list.
#include "papertestsupport.h"
#include "spreadsheets/paperworktexts.h"
#include "spreadsheets/reports.h"

#include "entrants/tests/mastertestutil.h"

#include "db/stores/master/masterstore.h"

#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

const QString kTick = QString(QChar(0x221A));

class ContingencyTest : public test::PaperworkTest {
protected:
    void SetUp() override
    {
        test::PaperworkTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM GridHeat")).ok());
        QString error;
        master_ = vm::test::makeMaster(event(), folder(), &error);
        ASSERT_TRUE(master_.isOpen()) << error.toStdString();
        ASSERT_TRUE(ExecuteSql(master_, QStringLiteral("DELETE FROM \"Master Driver\"")).ok());
    }
    void TearDown() override
    {
        master_.close();
        test::PaperworkTest::TearDown();
    }
    void addGrid(const QString &heat, const QString &classDes, double runOrder)
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder) VALUES (?, ?, ?)"),
                               {heat, classDes, runOrder})
                        .ok());
    }
    void setFamily(int family)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = ?"), {family}).ok());
    }
    // A master person; signUp null leaves the column null.
    void addMaster(const QString &member, const std::optional<QString> &signUp)
    {
        db::MasterDriverRecord d;
        d.lastName = QStringLiteral("M");
        d.name = QStringLiteral("M");
        d.memberId = member;
        ASSERT_TRUE(db::MasterStore(master_).insertDriver(d));
        ASSERT_TRUE(ExecuteSql(master_, QStringLiteral("UPDATE \"Master Driver\" SET DR_SignContingency = ? WHERE \"Key\" = ?"),
                               {signUp ? QVariant(*signUp) : QVariant(), d.key})
                        .ok());
    }
    void addPerson(const QString &cls, const QString &number, const QString &first, const QString &member)
    {
        test::Entrant e;
        e.classDes = cls;
        e.number = number;
        e.name = first;
        e.member = member;
        addEntrant(e);
    }
    ReportContext contextWithMaster()
    {
        ReportContext ctx = context();
        ctx.master = &master_;
        return ctx;
    }
    static QString row(const test::ReadBook &r, int sheet, int row, int lastCol)
    {
        QStringList cells;
        for (int c = 0; c <= lastCol; ++c)
            cells << r.text(sheet, QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(row));
        return cells.join(QLatin1Char('|'));
    }
    DbConnection master_;
};

TEST(PaperworkTextsFile, ParsesTheShippedTextsAndRefusesAStrayLine)
{
    PaperworkTexts t;
    QString error;
    ASSERT_TRUE(ReadPaperworkTexts(&t, &error)) << error.toStdString();
    EXPECT_EQ(t.requiredDecals.text(),
              QStringLiteral("Required Decals: ZOVA w/wheel - 1 (front); ZOVA Kastrel - 2; FELLMARK - 1 (windshield)"));
    EXPECT_EQ(t.contingencyDecals.text(), QStringLiteral("Contingency Decals: ChaseCam - 2;Hawk - 2;Doduv - 3;Hoosier - "
                                                         "3;Mazda - 3;Toyo - 3;Toyota - 5;Volkswagen - 3"));
    ASSERT_EQ(t.programmes.size(), 8u);
    EXPECT_EQ(t.programmes[2].letter, QChar(u'P'));
    EXPECT_EQ(t.paceLetter, QChar(u'P'));
    EXPECT_EQ(t.decalHeads.size(), 8);
    const char *const bad[] = {"PROGRAMME=b|lower|5", "PROGRAMME=B|Wide|x", "NOSUCHKEY=1", "no equals sign", ""};
    for (const char *line : bad) {
        QString why;
        EXPECT_FALSE(ParsePaperworkTexts(QString::fromLatin1(line), &t, &why)) << line;
        EXPECT_TRUE(why.contains(QLatin1String("Paperwork.dll"))) << why.toStdString();
    }
}

TEST_P(ContingencyTest, DecalSheetsOfTheClubFamily)
{
    setFamily(0);
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addClass(1, QStringLiteral("XP"), QStringLiteral("X Prepared"), 1, 2);
    addTire(1, QStringLiteral(" Hoosier "));
    addTire(3, QStringLiteral("Toyo"));
    // Tire codes: in the list, missing from it, above it, none, 0.
    const std::pair<const char *, std::optional<int>> cars[] = {
        {"5", 1}, {"105", 2}, {"7", 9}, {"107", std::nullopt}, {"8", 0}};
    for (const auto &[number, tire] : cars) {
        test::Entrant e;
        e.classDes = QStringLiteral("SS");
        e.number = QLatin1String(number);
        e.name = QStringLiteral("P") + QLatin1String(number);
        e.tire = tire;
        addEntrant(e);
    }
    addEntrants(QStringLiteral("XP"), 1, 30);
    // SS: first drivers in heat 1, second drivers in heat 2; XP in heat 2.
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("2"), QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("2"), QStringLiteral("XP"), 2);
    const test::ReadBook r = read(CreateContingencySheets(context()));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.sheetCount(), 3);
    EXPECT_EQ(r.sheetName(1), QStringLiteral("Heat 1"));
    EXPECT_EQ(r.sheetName(2), QStringLiteral("Heat 2"));
    EXPECT_EQ(r.sheetName(3), QStringLiteral("Sheet3"));
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Spring Sprint"));
    EXPECT_EQ(r.text(1, QStringLiteral("A3")),
              QStringLiteral("CHECK ") + kTick
                  + QStringLiteral(" = decals are applied properly  /  BLANK = no decal or improper application"));
    EXPECT_EQ(r.text(3, QStringLiteral("A3")), r.text(1, QStringLiteral("A3")));
    EXPECT_EQ(r.cell(1, QStringLiteral("A4")).value(QStringLiteral("size")).toDouble(), 10);
    EXPECT_EQ(r.text(1, QStringLiteral("E4")), QStringLiteral("ZOVA Decal(1)"));
    EXPECT_EQ(r.text(1, QStringLiteral("F4")), QStringLiteral("FELLMARK Banner"));
    EXPECT_TRUE(r.text(1, QStringLiteral("L4")).startsWith(QStringLiteral("TIRES                BFG")));
    EXPECT_EQ(r.cell(1, QStringLiteral("L4")).value(QStringLiteral("size")).toDouble(), 7);
    EXPECT_TRUE(r.cell(1, QStringLiteral("L4")).value(QStringLiteral("wrap")).toBool());
    EXPECT_EQ(r.cell(1, QStringLiteral("R4")).value(QStringLiteral("rot")).toInt(), 90);
    EXPECT_EQ(r.cell(1, QStringLiteral("C4")).value(QStringLiteral("font")).toString(), QStringLiteral("Arial"));
    EXPECT_EQ(r.text(1, QStringLiteral("S4")), QStringLiteral("NOTE PROBLEMS"));
    EXPECT_NEAR(r.width(1, QStringLiteral("I")), 14.86, 0.08);
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("HEAT 1"));
    EXPECT_EQ(row(r, 1, 5, 18), QStringLiteral("HEAT 1|||%1|%1|%1|%1|||%1|%1||%1|%1|%1|%1|%1|%1|").arg(kTick));
    // SS under heat 1 with first and second drivers, by number.
    EXPECT_EQ(r.text(1, QStringLiteral("A6")), QStringLiteral("Super Street"));
    EXPECT_EQ(row(r, 1, 7, 12), QStringLiteral("5|SS|P5 Last||||||Mazda Miata|||Hoosier| "));
    EXPECT_TRUE(r.cell(1, QStringLiteral("I7")).value(QStringLiteral("wrap")).toBool());
    EXPECT_EQ(r.text(1, QStringLiteral("A8")), QStringLiteral("7"));
    EXPECT_EQ(r.text(1, QStringLiteral("L8")), QStringLiteral("N/A"));
    EXPECT_EQ(r.text(1, QStringLiteral("L9")), QStringLiteral(" ")); // 0
    EXPECT_EQ(r.text(1, QStringLiteral("A10")), QStringLiteral("105"));
    EXPECT_EQ(r.text(1, QStringLiteral("L10")), QString()); // 2: not in the list
    EXPECT_EQ(r.text(1, QStringLiteral("L11")), QStringLiteral(" ")); // none
    EXPECT_EQ(r.maxRow(1), 11);
    // Heat 2 lists only XP, in Arial.
    EXPECT_EQ(r.text(2, QStringLiteral("A6")), QStringLiteral("X Prepared"));
    EXPECT_EQ(r.text(2, QStringLiteral("A7")), QStringLiteral("30"));
    EXPECT_EQ(r.cell(2, QStringLiteral("A7")).value(QStringLiteral("font")).toString(), QStringLiteral("Arial"));
    EXPECT_EQ(r.maxRow(2), 7);
    EXPECT_EQ(r.page(1).value(QStringLiteral("titles")).toString(), QStringLiteral("$1:$6"));
    EXPECT_EQ(r.page(2).value(QStringLiteral("titles")).toString(), QStringLiteral("$1:$4"));
    EXPECT_EQ(r.page(2).value(QStringLiteral("centerFooter")).toString(), QStringLiteral("Heat 2"));
}

TEST_P(ContingencyTest, DecalSheetsOfTheTwoLaneFamilyKeepLegendAndHeads)
{
    setFamily(1);
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addEntrants(QStringLiteral("SS"), 2);
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    const test::ReadBook r = read(CreateContingencySheets(context()));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.text(1, QStringLiteral("A3")).startsWith(QStringLiteral("CHECK ")));
    EXPECT_EQ(r.text(1, QStringLiteral("A4")), QStringLiteral("Car No"));
    // Body rows 6 to 8; the notes after one empty row.
    EXPECT_EQ(r.text(1, QStringLiteral("A10")),
              QStringLiteral("Required Decals: ZOVA w/wheel - 1 (front); ZOVA Kastrel - 2; FELLMARK - 1 (windshield)"));
    EXPECT_TRUE(r.text(1, QStringLiteral("A11")).startsWith(QStringLiteral("Contingency Decals: ChaseCam - 2;")));
    // A sheet without a heat carries the legend and the notes.
    EXPECT_TRUE(r.text(2, QStringLiteral("A3")).startsWith(QStringLiteral("CHECK ")));
    EXPECT_TRUE(r.text(2, QStringLiteral("A7")).startsWith(QStringLiteral("Required Decals:")));
}

TEST_P(ContingencyTest, DecalSheetsWithoutGridHeatsWriteNothing)
{
    const ReportOutcome out = CreateContingencySheets(context());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Nothing);
    EXPECT_EQ(out.message, QStringLiteral("Grid Heats not assigned.  Please assign grid heats and re-run report"));
}

TEST_P(ContingencyTest, PaceReportFromCleanRunsAndSignUps)
{
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addPerson(QStringLiteral("SS"), QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("100"));
    addPerson(QStringLiteral("SS"), QStringLiteral("2"), QStringLiteral("Bob"), QStringLiteral("200"));
    addPerson(QStringLiteral("SS"), QStringLiteral("3"), QStringLiteral("Cal"), QStringLiteral("300"));
    addPerson(QStringLiteral("SS"), QStringLiteral("4"), QStringLiteral("Dee"), QStringLiteral("400"));
    addMaster(QStringLiteral("100"), QStringLiteral("KP"));
    addMaster(QStringLiteral("200"), QStringLiteral("p"));
    addMaster(QStringLiteral("300"), std::nullopt);
    // 400 has no master row.
    // Saturday (course 1): Ann 50.000, 49.500 + 1 cone, 52.250.
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 1, 50.0, 0, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 2, 49.5, 1, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 3, 52.25, 0, 1);
    // Bob: a spread above 1000 s sorts after Ann's numerically.
    addRun(QStringLiteral("SS"), QStringLiteral("2"), 1, 1, 999.0, 0, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("2"), 1, 2, 998.0, 2, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("2"), 1, 3, 990.0, 0, 1);
    // Cal: a DNF leaves him off Saturday; three clean runs on Sunday.
    addRun(QStringLiteral("SS"), QStringLiteral("3"), 1, 1, 50.0, 0, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("3"), 1, 2, 50.0, 0, 2);
    addRun(QStringLiteral("SS"), QStringLiteral("3"), 1, 3, 50.0, 0, 1);
    for (int run = 1; run <= 3; ++run)
        addRun(QStringLiteral("SS"), QStringLiteral("3"), 2, run, 60.0 + run, 0, 1);
    // Dee: only two runs Saturday, three Sunday.
    addRun(QStringLiteral("SS"), QStringLiteral("4"), 1, 1, 40.0, 0, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("4"), 1, 2, 40.0, 0, 1);
    for (int run = 1; run <= 3; ++run)
        addRun(QStringLiteral("SS"), QStringLiteral("4"), 2, run, 70.0, run == 2 ? 101 : 0, 1);
    const ReportOutcome out = CreatePaceContingencyReport(contextWithMaster());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    // Dee is listed without a sign-up, and named.
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("Names from this event must be added to the Kurvo Master DB")));
    EXPECT_TRUE(out.message.contains(QStringLiteral("4 SS Dee Last")));
    EXPECT_FALSE(out.message.contains(QStringLiteral("Cal")));
    const test::ReadBook r = vm::test::ReadWorkbook(out.path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.sheetCount(), 2);
    EXPECT_EQ(r.sheetName(1), QStringLiteral("Saturday"));
    EXPECT_EQ(r.sheetName(2), QStringLiteral("Sunday"));
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("2007 ZOVA Pace American Vantrel Challenge"));
    EXPECT_EQ(r.text(1, QStringLiteral("A2")), QStringLiteral("Spring Sprint 5/4/2026"));
    EXPECT_EQ(row(r, 1, 4, 7), QStringLiteral("Name|Car #|Class|Fastest| |Slowest|Signed|Total Diff"));
    EXPECT_EQ(row(r, 1, 5, 7), QStringLiteral("Ann Last|1|SS|50|51.5|52.25|X|=F5-D5"));
    EXPECT_EQ(r.cell(1, QStringLiteral("D5")).value(QStringLiteral("numfmt")).toString(), QStringLiteral("0.000"));
    // H holds the formula of its own row, with the spread it gives stored
    // for a reader that does not calculate.
    EXPECT_EQ(r.cell(1, QStringLiteral("H5")).value(QStringLiteral("t")).toString(), QStringLiteral("f"));
    EXPECT_EQ(r.cell(1, QStringLiteral("H5")).value(QStringLiteral("numfmt")).toString(), QStringLiteral("0.000"));
    QString zipError;
    const QString sheetXml = vm::test::ZipPart(out.path, QStringLiteral("xl/worksheets/sheet1.xml"), &zipError);
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("<f>F5-D5</f><v>2.25</v>"))) << sheetXml.toStdString() << zipError.toStdString();
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("<f>F6-D6</f><v>12</v>"))) << sheetXml.toStdString();
    EXPECT_EQ(r.cell(1, QStringLiteral("G5")).value(QStringLiteral("align")).toString(), QStringLiteral("center"));
    EXPECT_EQ(row(r, 1, 6, 7), QStringLiteral("Bob Last|2|SS|990|999|1002||=F6-D6"));
    EXPECT_EQ(r.maxRow(1), 6);
    EXPECT_NEAR(r.width(1, QStringLiteral("E")), 8, 0.08);
    // Sunday: Cal (spread 2) before Dee (202 s of cones on one run).
    EXPECT_EQ(row(r, 2, 5, 7), QStringLiteral("Cal Last|3|SS|61|62|63||=F5-D5"));
    EXPECT_EQ(row(r, 2, 6, 7), QStringLiteral("Dee Last|4|SS|70|70|272||=F6-D6"));
    EXPECT_TRUE(r.page(2).value(QStringLiteral("gridlines")).toBool());
}

// The sponsor counts 2 s a cone whatever the event's cone penalty is, and
// reads the cone column as a plain count: 0, 1 and 2 cones on 50 s with the
// event's penalty at 3 s give 50, 52 and 54.
TEST_P(ContingencyTest, PaceReportCountsTwoSecondsAConeWhateverTheEventsPenalty)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_ConePenality = 3")).ok());
    addPerson(QStringLiteral("SS"), QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("100"));
    addMaster(QStringLiteral("100"), QStringLiteral("P"));
    for (int run = 1; run <= 3; ++run)
        addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, run, 50.0, run - 1, 1);
    const ReportOutcome out = CreatePaceContingencyReport(contextWithMaster());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    EXPECT_TRUE(out.message.isEmpty());
    const test::ReadBook r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(row(r, 1, 5, 7), QStringLiteral("Ann Last|1|SS|50|52|54|X|=F5-D5"));
    EXPECT_EQ(r.maxRow(2), 4); // nobody on Sunday
}

TEST_P(ContingencyTest, ContingencyReportsNeedTheMasterDatabase)
{
    for (auto create : {&CreatePaceContingencyReport, &CreateContingencyList}) {
        const ReportOutcome out = create(context());
        EXPECT_EQ(out.kind, ReportOutcome::Kind::Nothing);
        EXPECT_EQ(out.message, QStringLiteral("The master database is not open."));
    }
}

TEST_P(ContingencyTest, SignUpListTicksEachPersonsProgrammes)
{
    const struct {
        const char *last, *first, *member, *zip;
        const char *address = "1 Main St";
    } people[] = {{"Young", "Amy", "100", "12345-6789"},
                  {"Adams", "Bo", "200", "1234"},
                  // Blanks around the stored values stay in the cells.
                  {"Moss", " Cy ", "300", " 98765", " 2 Elm St  "}};
    for (const auto &p : people) {
        test::Entrant e;
        e.classDes = QStringLiteral("SS");
        e.number = QString::number(p.member[0] - '0');
        e.name = QLatin1String(p.first);
        e.lastName = QLatin1String(p.last);
        e.member = QLatin1String(p.member);
        e.address = QLatin1String(p.address);
        if (p.zip)
            e.zip = QLatin1String(p.zip);
        addEntrant(e);
    }
    // Amy's second car.
    test::Entrant again;
    again.classDes = QStringLiteral("XP");
    again.number = QStringLiteral("9");
    again.name = QStringLiteral("Amy");
    again.lastName = QStringLiteral("Young");
    again.member = QStringLiteral("100");
    again.address = QStringLiteral("1 Main St");
    again.zip = QStringLiteral("12345-6789");
    addEntrant(again);
    addMaster(QStringLiteral("100"), QStringLiteral("PW"));
    addMaster(QStringLiteral("200"), QStringLiteral("bkp"));
    const ReportOutcome out = CreateContingencyList(contextWithMaster());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    EXPECT_TRUE(out.message.isEmpty());
    const test::ReadBook r = vm::test::ReadWorkbook(out.path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Contingency List"));
    EXPECT_EQ(r.cell(1, QStringLiteral("A1")).value(QStringLiteral("font")).toString(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(r.cell(1, QStringLiteral("L2")).value(QStringLiteral("align")).toString(), QStringLiteral("centerContinuous"));
    EXPECT_EQ(row(r, 1, 3, 14),
              QStringLiteral("Name||ZOVA #|Address|City|State|Zip|Bridgestone|Kumho|Pace|Toyo|VW|Hawk|Chase|Doduv"));
    EXPECT_NEAR(r.width(1, QStringLiteral("H")), 11, 0.08);
    EXPECT_DOUBLE_EQ(r.page(1).value(QStringLiteral("top")).toDouble(), 0.3);
    EXPECT_EQ(row(r, 1, 4, 14), QStringLiteral("Bo|Adams|200|1 Main St|Town|ST|1234||||||||")); // lower case ticks nothing
    // No master row; the zip's first five characters, its blank included.
    EXPECT_EQ(row(r, 1, 5, 14), QStringLiteral(" Cy |Moss|300| 2 Elm St  |Town|ST| 9876||||||||"));
    const QString amy = QStringLiteral("Amy|Young|100|1 Main St|Town|ST|12345|||%1|||%1||").arg(kTick);
    EXPECT_EQ(row(r, 1, 6, 14), amy);
    EXPECT_EQ(row(r, 1, 7, 14), amy);
    EXPECT_EQ(r.cell(1, QStringLiteral("J6")).value(QStringLiteral("align")).toString(), QStringLiteral("center"));
    EXPECT_EQ(r.maxRow(1), 7);
}

VM_INSTANTIATE_ENGINES(ContingencyTest);

} // namespace
} // namespace vm::spreadsheets

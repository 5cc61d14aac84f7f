// The report engine end to end on both engines: the lists per family with a
// layout removed, the plan of each number, every destination and disk type
// of the class list (disk files compared whole with golden files, the PDF
// read back with pdftotext), "Missing Report", Cancel mid-run, the
// selection by classes, heats and driver filter.

#include "reportfixture.h"

#include "reports/reportlist.h"
#include "reports/scratch.h"
#include "reports/renderer.h"
#include "reports/tablebuilder.h"

#include "core/messages.h"
#include "golden.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <map>

namespace vm::test {
namespace {

using namespace vm::reports;

class EngineTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (HasFatalFailure())
            return;
        cls("SM", 1, 1, 2);
        cls("STR", 2, 2, 1);
        car("SM", "12", "Ann", "Ash", "100", 50.5);
        car("SM", "7", "Bo", "Bell", "101", 49.25);
        car("STR", "3", "Cy", "O'Cole, Jr", "102", 61.0, QStringLiteral("Ford \"T\""));
    }
    PrintRequest classList(Destination d, DiskType t = DiskType::Text)
    {
        PrintRequest r;
        r.number = 4;
        r.kind = ReportKind::Entrants;
        r.destination = d;
        r.diskType = t;
        r.outputFile = dataPath(QStringLiteral("out.txt"));
        return r;
    }
    QByteArray outputBytes()
    {
        QFile f(dataPath(QStringLiteral("out.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

QStringList texts(const ReportList &l)
{
    QStringList out;
    for (const ReportListEntry &e : l.entries)
        out << e.text;
    return out;
}

TEST_P(EngineTest, ListsFollowFamilyAndLayoutFiles)
{
    // Entrants of a standard event: the membership reports follow their files.
    EXPECT_EQ(texts(FillReportList(ReportKind::Entrants, 0, QString(), 0)),
              QStringList({"Class List", "Reg List By Last Name", "Reg List By Car Number", "Membership Number Report",
                           "Missing Membership Number Report", "Missing Registration Report"}));
    removeLayout(QStringLiteral("MemNumcl.dll"));
    removeLayout(QStringLiteral("MissMemNumcl.dll"));
    EXPECT_EQ(texts(FillReportList(ReportKind::Entrants, 0, QString(), 0)),
              QStringList({"Class List", "Reg List By Last Name", "Reg List By Car Number"}));
    EXPECT_EQ(texts(FillReportList(ReportKind::Entrants, 1, QString(), 0)),
              QStringList({"Class List", "Kas Web Class List", "Reg List By Last Name", "Reg List By Car Number",
                           "Payout summary"}));

    // Results: the shipped layouts decide the optional entries.
    auto joined = [](const ReportList &l) { return texts(l).join(QLatin1Char('|')).toStdString(); };
    EXPECT_EQ(joined(FillReportList(ReportKind::Results, 0, QString(), 0)),
              "Full Results|Results Separated by Class|Audit|Audit by Car Number|Audit by TimeStamp|"
              "Audit by Start Time|Trophy Count Report|CSV Results|Overall Index|Overall Index By Class|"
              "Overall Raw Time|Rookie Index|Ladies Index");
    removeLayout(QStringLiteral("TrophyCount.dll"));
    removeLayout(QStringLiteral("resaud.dll"));
    removeLayout(QStringLiteral("resraw.dll"));
    EXPECT_EQ(joined(FillReportList(ReportKind::Results, 1, QString(), 0)),
              "Full Results|Column Results|Results Separated by Class|Audit by Car Number|Audit by TimeStamp|"
              "Audit by Start Time|Kas Display Audit|CSV Results|Overall Index|Overall Index By Class|Rookie Index|"
              "Ladies Index|Kas Results with RT/60ft");
    const ReportList series = FillReportList(ReportKind::Results, 5, QStringLiteral("Castovar Challenge"), 122);
    EXPECT_EQ(joined(series), "Castovar Challenge Class Results|Results Separated by Class|Audit by Car Number|"
                              "Audit by TimeStamp|Audit by Start Time|CSV Results|Castovar Challenge Index|"
                              "Overall Index|Overall Index By Class|Rookie Index|Ladies Index");
    EXPECT_EQ(series.selected, 6);
    const QStringList other = texts(FillReportList(ReportKind::Results, 5, QStringLiteral("Other"), 0));
    EXPECT_EQ(other.first(), QStringLiteral("ShootOut Results"));
    EXPECT_TRUE(other.contains(QStringLiteral("Super Shootout Index")));
    EXPECT_FALSE(other.contains(QStringLiteral("Full Results")));
    EXPECT_EQ(FillReportList(ReportKind::Results, 5, QString(), 999).selected, 0);

    EXPECT_EQ(texts(FillReportList(ReportKind::GridSheets, 0, QString(), 0)),
              QStringList({"Grid Sheets - Car Order", "Grid Sheets - Compact"}));
    EXPECT_EQ(texts(FillReportList(ReportKind::Challenge, 0, QString(), 0)),
              QStringList({"Qualifiers", "Pairings", "Challenge Cards"}));
    // The special print window's seven reports, in its order.
    const ReportList special = FillReportList(ReportKind::Special, 0, QString(), 46);
    EXPECT_EQ(texts(special), QStringList({"Class trophy/index/heat", "Run Heat Summary", "Work Heat Summary",
                                           "Class make stats", "Confirmation cards (5389 Avery)",
                                           "Worker Conf cards (5389 Avery)", "Cash receipts"}));
    QList<int> numbers;
    for (const auto &entry : special.entries)
        numbers << entry.number;
    EXPECT_EQ(numbers, QList<int>({24, 45, 46, 28, 23, 43, 21}));
    EXPECT_EQ(special.selected, 2);
}

TEST_P(EngineTest, ReportListNamesAnotherLayout)
{
    EXPECT_EQ(GetReportListName(db(), 101, "Results", "ResOneDay.rpt"), QStringLiteral("ResOneDay.rpt"));
    run("INSERT INTO ReportList (Report_ID, Report_Type, Report_CrystalName) VALUES (101, 'Results', 'MyRes.rpt')");
    EXPECT_EQ(GetReportListName(db(), 101, "Results", "ResOneDay.rpt"), QStringLiteral("MyRes.rpt"));
    EXPECT_EQ(GetReportListName(db(), 101, "Entrants", "ResOneDay.rpt"), QStringLiteral("ResOneDay.rpt"));
    ReportEnvironment e = env(0, 0);
    PrintRequest r;
    r.number = 101;
    const ReportPlan plan = PlanReport(r, e);
    EXPECT_EQ(plan.layoutFile, QStringLiteral("MyRes.rpt"));
    EXPECT_TRUE(plan.forceEventDataFiles);
}

TEST_P(EngineTest, PlanByNumber)
{
    const struct {
        int number, family, style;
        ChallengeGroup group;
        bool manualGrid, results, impound;
        const char *layout;
    } cases[] = {
        {1, 1, 1, ChallengeGroup::Open, false, false, false, "KasGrid.rpt"},
        {1, 1, 0, ChallengeGroup::Open, false, false, false, "KasSingleGrid.rpt"},
        {1, 2, 1, ChallengeGroup::Open, true, false, false, "GridManual.rpt"},
        {1, 2, 1, ChallengeGroup::Open, false, false, false, "Grid.rpt"},
        {17, 0, 0, ChallengeGroup::Open, false, false, false, "Grid.rpt"},
        {24, 0, 0, ChallengeGroup::Open, false, false, false, "clinfo.rpt"},
        {50, 0, 1, ChallengeGroup::Open, false, false, false, "Chal.rpt"},
        {50, 1, 0, ChallengeGroup::Ladies, false, false, false, "ChalladSingle.rpt"},
        {51, 0, 0, ChallengeGroup::Cam, false, false, false, ""},
        {52, 0, 0, ChallengeGroup::Cam, false, false, false, ""},
        {52, 1, -1, ChallengeGroup::Open, false, false, false, "ChCardSingle.rpt"},
        {52, 1, 1, ChallengeGroup::Bonus, false, false, false, "ChCardBonus.rpt"},
        {101, 1, 1, ChallengeGroup::Open, false, false, false, "ResKas.rpt"},
        {101, 9, 0, ChallengeGroup::Open, false, false, false, "ResMotorkhana.rpt"},
        {101, 2, 1, ChallengeGroup::Open, false, false, false, "Res3Rally.rpt"},
        {101, 2, 1, ChallengeGroup::Open, false, true, true, "Res3Impound.rpt"},
        {112, 0, 0, ChallengeGroup::Open, false, false, false, "reskasrt60.rpt"},
        {118, 0, 1, ChallengeGroup::Open, false, false, true, "Res3SepByClass.rpt"},
        {118, 0, 1, ChallengeGroup::Open, false, true, true, "Res3Impound.rpt"},
        {119, 0, 0, ChallengeGroup::Open, false, false, false, ""},
        {120, 5, 0, ChallengeGroup::Open, false, false, false, "OzmRes3SS.rpt"},
        {123, 5, 0, ChallengeGroup::Open, false, false, false, ""},
        {125, 0, 0, ChallengeGroup::Open, false, false, false, ""},
        {126, 1, 0, ChallengeGroup::Open, false, false, false, "resinxLadiesKas.rpt"},
        {126, 0, 0, ChallengeGroup::Open, false, false, false, "resinxLadies.rpt"},
        {130, 0, 0, ChallengeGroup::Open, false, false, false, ""},
        {999, 0, 0, ChallengeGroup::Open, false, false, false, ""},
    };
    for (const auto &c : cases) {
        ReportEnvironment e = env(c.family, c.style);
        PrintRequest r;
        r.number = c.number;
        r.challengeGroup = c.group;
        r.manualGrid = c.manualGrid;
        r.fromResultsWindow = c.results;
        r.resultsForImpound = c.impound;
        EXPECT_EQ(PlanReport(r, e).layoutFile, QLatin1String(c.layout))
            << c.number << " family " << c.family << " style " << c.style;
    }
}

// The class list to each disk type, compared whole with its reference; the
// same rows in every form.
TEST_P(EngineTest, GoldenClassListFiles)
{
    const struct {
        DiskType type;
        const char *golden;
    } cases[] = {
        {DiskType::Text, "reports_classlist.txt"}, {DiskType::Tab, "reports_classlist.tab"},
        {DiskType::Csv, "reports_classlist.csv"},  {DiskType::Dif, "reports_classlist.dif"},
        {DiskType::Record, "reports_classlist.rec"},
    };
    for (const auto &c : cases) {
        ReportEnvironment e = env();
        ASSERT_EQ(PrintEntrantReport(classList(Destination::Disk, c.type), e), PrintOutcome::Printed) << c.golden;
        ExpectGolden(QLatin1String(c.golden), outputBytes());
    }
}

TEST_P(EngineTest, PdfAndOpenDocumentFiles)
{
    ReportEnvironment e = env();
    ASSERT_EQ(PrintEntrantReport(classList(Destination::Disk, DiskType::Pdf), e), PrintOutcome::Printed);
    ASSERT_TRUE(outputBytes().startsWith("%PDF"));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dataPath(QStringLiteral("out.txt")), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Class List"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bo Bell"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("O'Cole, Jr"))) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("Bo Bell")), text.indexOf(QStringLiteral("Ann Ash")));

    ASSERT_EQ(PrintEntrantReport(classList(Destination::Disk, DiskType::Odt), e), PrintOutcome::Printed);
    EXPECT_TRUE(outputBytes().startsWith("PK"));
    EXPECT_TRUE(outputBytes().contains("application/vnd.oasis.opendocument.text"));
}

TEST_P(EngineTest, WindowAndPrinter)
{
    ReportEnvironment e = env();
    PrintRequest r = classList(Destination::Window);
    r.halfScreen = true;
    ASSERT_EQ(PrintEntrantReport(r, e), PrintOutcome::Printed);
    ASSERT_EQ(output_.previews.size(), 1);
    // An entrant report's window is titled by the system, every other
    // report's "Output Window".
    EXPECT_EQ(output_.titles.first(), QStringLiteral("Velmar Timing System"));
    EXPECT_TRUE(output_.half);
    EXPECT_TRUE(output_.previews.first().contains(QStringLiteral("Ann Ash")));
    PrintRequest special;
    special.number = 24;
    special.kind = ReportKind::Special;
    special.destination = Destination::Window;
    ASSERT_EQ(PrintReport(special, e), PrintOutcome::Printed);
    ASSERT_EQ(output_.titles.size(), 2);
    EXPECT_EQ(output_.titles.last(), QStringLiteral("Output Window"));

    r = classList(Destination::Printer);
    r.copies = 3;
    r.classOrder = false; // last-name order
    ASSERT_EQ(PrintEntrantReport(r, e), PrintOutcome::Printed);
    EXPECT_EQ(output_.copies, 3);
    const QString page = output_.printed.first();
    EXPECT_LT(page.indexOf(QStringLiteral("Ann Ash")), page.indexOf(QStringLiteral("Bo Bell")));
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("out.txt"))));
}

// The classes of the print scope, the run heat and the driver filter choose
// the rows; a quote in a filter value is a value.
TEST_P(EngineTest, SelectionByBoundValues)
{
    ReportEnvironment e = env();
    PrintRequest r = classList(Destination::Window);
    r.runHeat = 2;
    ASSERT_EQ(PrintEntrantReport(r, e), PrintOutcome::Printed);
    EXPECT_TRUE(output_.previews.last().contains(QStringLiteral("Cy O'Cole, Jr")));
    EXPECT_FALSE(output_.previews.last().contains(QStringLiteral("Ann Ash")));

    r = classList(Destination::Window);
    r.filter.classes = QStringList{QStringLiteral("SM")};
    r.filter.add({QStringLiteral("DR_LName"), db::FilterOp::Equal, QStringLiteral("Ash' OR '1'='1")});
    ASSERT_EQ(PrintEntrantReport(r, e), PrintOutcome::Printed);
    EXPECT_FALSE(output_.previews.last().contains(QStringLiteral("Ash")));

    r.filter = db::DriverFilter();
    r.filter.add({QStringLiteral("DR_LName"), db::FilterOp::Equal, QStringLiteral("Ash")});
    r.workHeat = 2;
    ASSERT_EQ(PrintEntrantReport(r, e), PrintOutcome::Printed);
    EXPECT_TRUE(output_.previews.last().contains(QStringLiteral("Ann Ash")));
    EXPECT_FALSE(output_.previews.last().contains(QStringLiteral("Bo Bell")));
}

TEST_P(EngineTest, MissingReport)
{
    removeLayout(QStringLiteral("drcl.dll"));
    ReportEnvironment e = env();
    EXPECT_EQ(PrintEntrantReport(classList(Destination::Window), e), PrintOutcome::MissingReport);
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Missing Report ") + dataPath(QStringLiteral("drcl.dll")));
    EXPECT_TRUE(output_.previews.isEmpty());

    // The membership reports fill the table before the layout is looked for.
    removeLayout(QStringLiteral("MemNumcl.dll"));
    PrintRequest r = classList(Destination::Window);
    r.number = 53;
    EXPECT_EQ(PrintEntrantReport(r, e), PrintOutcome::MissingReport);
    EXPECT_EQ(scratch().first(), QStringLiteral("Membership Number Report"));

    // A numbered report whose layout is not shipped.
    PrintRequest grid;
    grid.number = 24;
    removeLayout(QStringLiteral("clinfo.dll"));
    EXPECT_EQ(PrintReport(grid, e), PrintOutcome::MissingReport);
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Missing Report ") + dataPath(QStringLiteral("clinfo.dll")));

    // The special reports an installation adds its own layouts for: the run
    // names the file it needs rather than doing nothing.
    struct Special {
        int number;
        const char *file;
    };
    for (const Special sp : {Special{28, "ClassMakeStats.dll"}, Special{23, "ConfCards5389.dll"},
                             Special{43, "WorkerConfCards5389.dll"}, Special{21, "CashReceipts.dll"}}) {
        PrintRequest special;
        special.number = sp.number;
        special.kind = ReportKind::Special;
        EXPECT_EQ(PrintReport(special, e), PrintOutcome::MissingReport) << sp.number;
        EXPECT_EQ(messages_.messages.last(), QStringLiteral("Missing Report ") + dataPath(QLatin1String(sp.file)));
    }
}

// "Cancel Printing?" answered Yes in the middle of the rows: the run stops
// and the chosen file is as it was, whatever the disk type.
TEST_P(EngineTest, CancelMidRunLeavesNoPartialFile)
{
    for (DiskType type : {DiskType::Text, DiskType::Csv, DiskType::Pdf, DiskType::Dif}) {
        QFile old(dataPath(QStringLiteral("out.txt")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("the old report\r\n");
        old.close();
        int asked = 0;
        ReportEnvironment e = env();
        e.cancelled = [&asked] { return ++asked >= 2; }; // Yes after the first row
        EXPECT_EQ(PrintEntrantReport(classList(Destination::Disk, type), e), PrintOutcome::Cancelled);
        EXPECT_GE(asked, 2);
        EXPECT_EQ(outputBytes(), QByteArray("the old report\r\n"));
        EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("out.txt*")}, QDir::Files | QDir::Hidden).size(), 1);
    }
    // Without a cancel the file is replaced whole.
    ReportEnvironment e = env();
    ASSERT_EQ(PrintEntrantReport(classList(Destination::Disk), e), PrintOutcome::Printed);
    EXPECT_TRUE(outputBytes().startsWith("Class List\r\n"));
}

// A file that cannot be written: the message, and the old file stays.
TEST_P(EngineTest, UnwritableOutputIsReported)
{
    ReportEnvironment e = env();
    PrintRequest r = classList(Destination::Disk);
    r.outputFile = dataPath(QStringLiteral("no-such-folder/out.txt"));
    EXPECT_EQ(PrintEntrantReport(r, e), PrintOutcome::Failed);
    EXPECT_TRUE(messages_.messages.last().startsWith(QStringLiteral("Cannot Execute report, error = 3 ")));
}

TEST_P(EngineTest, NumbersWithoutAReportPrintNothing)
{
    ReportEnvironment e = env(0, 0);
    for (int n : {123, 999, 0}) {
        PrintRequest r;
        r.number = n;
        EXPECT_EQ(PrintReport(r, e), PrintOutcome::Nothing) << n;
        EXPECT_EQ(PrintEntrantReport(r, e), PrintOutcome::Nothing) << n;
    }
    EXPECT_TRUE(messages_.messages.isEmpty());
    EXPECT_TRUE(output_.previews.isEmpty());
}

// Special and grid reports from their own rows.
TEST_P(EngineTest, SpecialAndGridReports)
{
    ReportEnvironment e = env();
    PrintRequest r;
    r.number = 45;
    r.kind = ReportKind::Special;
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    EXPECT_TRUE(output_.previews.last().contains(QStringLiteral("STR class")));
    r.number = 17;
    r.kind = ReportKind::GridSheets;
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    EXPECT_TRUE(output_.previews.last().contains(QStringLiteral("Bo Bell")));
    // Results tables come from the results print window.
    r.number = 101;
    EXPECT_EQ(PrintReport(r, e), PrintOutcome::Failed);
}

TEST_P(EngineTest, TrophyCountPrints)
{
    ReportEnvironment e = env();
    PrintRequest r;
    r.number = 108;
    r.kind = ReportKind::Results;
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    EXPECT_TRUE(output_.previews.last().contains(QStringLiteral("18th Place")));
}

// The missing member numbers: everyone has one, so the message and nothing
// printed; otherwise the list, and the status label emptied. The main
// window shows the hourglass while the member lists are gathered.
TEST_P(EngineTest, MissingMemberNumberReport)
{
    ReportEnvironment e = env();
    QStringList pointer;
    int cleared = 0;
    e.busy = [&](bool on) { pointer << (on ? QStringLiteral("wait") : QStringLiteral("default")); };
    e.clearStatus = [&] { ++cleared; };
    PrintRequest r = classList(Destination::Window);
    r.number = 54;
    EXPECT_EQ(PrintEntrantReport(r, e), PrintOutcome::Nothing);
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("All competitors have valid a ZOVA membership number"));
    EXPECT_TRUE(output_.previews.isEmpty());
    EXPECT_EQ(cleared, 0);
    run("UPDATE Driver SET DR_ZOVA_No = 'NONE' WHERE DR_Number = '7'");
    ASSERT_EQ(PrintEntrantReport(r, e), PrintOutcome::Printed);
    EXPECT_TRUE(output_.previews.last().contains(QStringLiteral("Bo Bell")));
    EXPECT_EQ(cleared, 1);
    r.number = 53;
    ASSERT_EQ(PrintEntrantReport(r, e), PrintOutcome::Printed);
    EXPECT_EQ(pointer, QStringList({"wait", "default", "wait", "default", "wait", "default"}));
    r.number = 4; // the class list gathers nothing first
    ASSERT_EQ(PrintEntrantReport(r, e), PrintOutcome::Printed);
    EXPECT_EQ(pointer.size(), 6);
}

// The challenge qualifier list selects by its group alone: the Open group
// the entrants placed up to the highest class position in classes that run
// the challenge, the Ladies group classes L1 to L4; the class scope, the
// driver selection and the heats of the window do not count.
TEST_P(EngineTest, ChallengeQualifiersSelectByGroup)
{
    cls("L1", 3, 1, 2);
    run("UPDATE Classes SET Class_Not_Runnning_Challenge = -1 WHERE Class_Designation = 'STR'");
    car("L1", "21", "Liz", "Low", "103", 55.0);
    car("L1", "22", "Meg", "Moss", "104", 41.25);
    car("L1", "23", "Nan", "Noe", "105", 10000.0); // no run yet: no result
    run("UPDATE Driver SET DR_Fin_Pos = 1 WHERE DR_Number IN ('7', '3', '21')");
    run("UPDATE Driver SET DR_Fin_Pos = 2 WHERE DR_Number = '12'");
    ReportEnvironment e = env(0, 1);
    int ladders = 0;
    e.buildChallengeLadder = [&](const PrintRequest &) { return ++ladders > 0; };
    PrintRequest r;
    r.number = 50;
    r.kind = ReportKind::Challenge;
    r.filter.classes = QStringList{QStringLiteral("STR")}; // not the qualifiers' selection
    r.runHeat = 2;
    r.maxChallengePosition = 1;
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    QString page = output_.previews.last();
    EXPECT_TRUE(page.contains(QStringLiteral("Bo Bell"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Liz Low")));
    EXPECT_FALSE(page.contains(QStringLiteral("Ann Ash"))); // placed 2nd
    EXPECT_FALSE(page.contains(QStringLiteral("Cy O'Cole"))); // class out of the challenge
    EXPECT_EQ(ladders, 1);

    r.challengeGroup = ChallengeGroup::Ladies;
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    page = output_.previews.last();
    EXPECT_TRUE(page.contains(QStringLiteral("Liz Low")));
    EXPECT_FALSE(page.contains(QStringLiteral("Bo Bell")));

    // The Bonus group adds no condition: every entrant, whatever the window's selection.
    r.challengeGroup = ChallengeGroup::Bonus;
    ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
    page = output_.previews.last();
    EXPECT_TRUE(page.contains(QStringLiteral("Ann Ash"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Liz Low")));
    // Each total to the thousandth, as every other output prints it, and a
    // total without a result as "No Time", as the results tables print it.
    static const QRegularExpression cells(QStringLiteral("(Liz Low|Meg Moss|Nan Noe)\\s+(\\S+(?: Time)?)"));
    std::map<std::string, std::string> totals;
    for (auto m = cells.globalMatch(page); m.hasNext();) {
        const QRegularExpressionMatch next = m.next();
        totals[next.captured(1).toStdString()] = next.captured(2).toStdString();
    }
    EXPECT_EQ(totals, (std::map<std::string, std::string>{{"Liz Low", "55.000"}, {"Meg Moss", "41.250"}, {"Nan Noe", "No Time"}}))
        << page.toStdString();
}

// Full Results written as text: every total with three decimals, as every
// other results output writes it, and a run cell with its cone and gate
// counts whole, in each one-car Full Results layout.
TEST_P(EngineTest, FullResultsTextKeepsRunCellsWholeAndTotalsToTheThousandth)
{
    cls("A", 1);
    car("A", "1", "Ann", "Lee", "M1", 54.3);
    car("A", "2", "Bob", "Ray", "M2", 45.88);
    run("INSERT INTO crRuns (CR_MemberID, CR_Dr_Number, CR_ClassDes, col02, col03, col04) VALUES (?, ?, ?, ?, ?, ?)",
        {"M2", "2", "A", "45.880", "18.991(2)", "DNF"});
    run("INSERT INTO crRuns (CR_MemberID, CR_Dr_Number, CR_ClassDes, col02, col03, col04) VALUES (?, ?, ?, ?, ?, ?)",
        {"M1", "1", "A", "54.300", "55.123(1,0)", "109.991(12)"});
    for (const char *name : {"ResOneDay", "Res3", "Res3Impound", "Res3Rally", "Res3SepByClass"}) {
        SCOPED_TRACE(name);
        QString error;
        const std::optional<ReportLayout> layout = LoadLayout(QString::fromLatin1(name) + QStringLiteral(".rpt"), &error);
        ASSERT_TRUE(layout) << error.toStdString();
        ReportTable table;
        ASSERT_TRUE(BuiltInTableBuilder(layout->source)->build(db(), *layout, PrintRequest{}, &table, &error))
            << error.toStdString();
        const QString text = QString::fromLatin1(RenderDiskFile(*layout, table, DiskType::Text));
        for (const char *shown : {"45.880 ", "18.991(2) ", "DNF", "54.300 ", "55.123(1,0) ", "109.991(12)"})
            EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << " not in\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("45.880\r\n")) || text.contains(QStringLiteral("45.880\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("54.300\r\n")) || text.contains(QStringLiteral("54.300\n")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("54.3\r\n")) || text.contains(QStringLiteral("45.88\r\n")));
    }
}

TEST_P(EngineTest, GoldenTwoLaneResultsKeepRunCellsWholeAndATotalWithoutATimeReadsNoTime)
{
    cls("K", 1);
    // Car 1: both lanes timed. Car 2: a right lane of one DNF (its total the
    // DNF's 9999.997 and the left lane's 18.100). Car 3: no run (10000).
    car("K", "1", "Ann", "Lee", "M1", 20.45 + 26.345);
    car("K", "2", "Bob", "Ray", "M2", 9999.997 + 18.1);
    car("K", "3", "Cy", "Cole", "M3", 10000);
    run("INSERT INTO crRuns (CR_MemberID, CR_Dr_Number, CR_ClassDes, col02, col03, col08, col09, col26, col27)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {"M1", "1", "K", "20.45(1)", "21.5", "26.345(2,1)", "RRN", "26.345(2,1)", "RRN"});
    run("INSERT INTO crRuns (CR_MemberID, CR_Dr_Number, CR_ClassDes, col02, col08, col26) VALUES (?, ?, ?, ?, ?, ?)",
        {"M2", "2", "K", "18.1", "DNF", "DNF"});
    run("INSERT INTO crRuns (CR_MemberID, CR_Dr_Number, CR_ClassDes) VALUES (?, ?, ?)", {"M3", "3", "K"});
    for (const char *name : {"ResKas", "ResKasSepByClass", "resKasCol", "reskasrt60"}) {
        SCOPED_TRACE(name);
        QString error;
        const std::optional<ReportLayout> layout = LoadLayout(QString::fromLatin1(name) + QStringLiteral(".rpt"), &error);
        ASSERT_TRUE(layout) << error.toStdString();
        ReportTable table;
        ASSERT_TRUE(BuiltInTableBuilder(layout->source)->build(db(), *layout, PrintRequest{}, &table, &error))
            << error.toStdString();
        const QString text = QString::fromLatin1(RenderDiskFile(*layout, table, DiskType::Text));
        for (const char *shown : {"20.45(1) ", "21.5 ", "26.345(2,1) ", "RRN ", "18.1 ", "DNF "})
            EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << " not in\n" << text.toStdString();
        // The lanes' bests (corrected, cones in) 20.45 + 26.345 to the
        // thousandth; the two totals without a time read "No Time".
        EXPECT_TRUE(text.contains(QStringLiteral("46.795"))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("No Time")), 2) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("10018"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("10000"))) << text.toStdString();
        if (QLatin1String(name) == QLatin1String("ResKas"))
            ExpectGolden(QStringLiteral("reports/ResKas.txt"), text);
    }
    // The widest of them still fits the page's width at the smallest print
    // (4 points, 0.6 of it a character, 510 points between the margins).
    for (const char *name : {"ResKas", "ResKasSepByClass", "resKasCol"}) {
        const std::optional<ReportLayout> layout = LoadLayout(QString::fromLatin1(name) + QStringLiteral(".rpt"));
        ASSERT_TRUE(layout);
        int chars = -1;
        for (const LayoutColumn &c : layout->columns)
            chars += c.width + 1;
        EXPECT_LE(0.6 * 4.0 * chars, 510) << name << ": " << chars << " characters";
    }
}

VM_INSTANTIATE_ENGINES(EngineTest);

} // namespace
} // namespace vm::test

// The results reports end to end on both engines: the report engine fills
// the results tables through ResultsFiller and prints the shipped layouts
// over them: full results to the window and to a text file (compared
// whole), the audit with a run a line, the two-lane lane columns with a
// struck DNF time, and the crRuns rows of RallyCross and match-series
// events compared with golden tables.

#include "printing/resultsfill.h"

#include "reportfixture.h"

#include "golden.h"

#include <QFile>

namespace vm::test {
namespace {

using namespace vm::reports;

class ResultsReportsTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (HasFatalFailure())
            return;
        run("DELETE FROM CombTimes");
        run("UPDATE Event SET Event_Chair = 'Club', Event_Course1 = 'Main', Event_ShowDNFTimes = 0");
    }
    void entrant(const QString &cls, const QString &number, const QString &first, const QString &member, double best1,
                 double best2, const QString &indexClass = QString())
    {
        car(cls, number, first, QStringLiteral("Lee"), member, best1 + best2);
        run("UPDATE Driver SET DR_BestCourse1 = ?, DR_BestCourse2 = ?, DR_ClassInxDes = ? WHERE DR_ZOVA_No = ?",
            {best1, best2, indexClass, member});
    }
    void timed(const QString &member, const QString &cls, const QString &number, int course, int order,
               const QVariant &time, int stat, const QString &corrected)
    {
        run("INSERT INTO CombTimes (CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_ORDER, CT_RunNumber,"
            " CT_Time, CT_Stat, CT_Cone, CT_CorrectedTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
            {member, cls, number, course, order, order, time, stat, corrected});
    }
    ReportEnvironment results(int family, int style = 0)
    {
        ReportEnvironment e = env(family, style);
        e.fillResults = printing::ResultsFiller(db(), family, tables_);
        return e;
    }
    PrintRequest request(int number, Destination d = Destination::Window)
    {
        PrintRequest r;
        r.number = number;
        r.kind = ReportKind::Results;
        r.destination = d;
        r.diskType = DiskType::Text;
        r.outputFile = dataPath(QStringLiteral("results.txt"));
        r.fromResultsWindow = true;
        return r;
    }
    // Two classes of the standard one-day event, runs on two courses.
    void oneDay()
    {
        cls("SM", 1);
        cls("STR", 2);
        entrant("SM", "12", "Ann", "M12", 41.0, 42.0);
        entrant("SM", "7", "Bo", "M7", 40.0, 40.5);
        entrant("STR", "3", "Cy", "M3", 50.0, 51.0);
        timed("M12", "SM", "12", 1, 1, 41.0, 1, "41.000");
        timed("M12", "SM", "12", 2, 1, 42.0, 1, "42.000");
        timed("M7", "SM", "7", 1, 1, 40.0, 1, "40.000");
        timed("M7", "SM", "7", 1, 2, 45.6, 2, "45.600+DNF");
        timed("M7", "SM", "7", 2, 1, 40.5, 1, "40.500");
        timed("M3", "STR", "3", 1, 1, 50.0, 1, "50.000");
        timed("M3", "STR", "3", 2, 1, 51.0, 1, "51.000");
    }

    std::shared_ptr<printing::ResultsTables> tables_ = std::make_shared<printing::ResultsTables>();
};

TEST_P(ResultsReportsTest, FullResultsToWindowAndTextFile)
{
    oneDay();
    ReportEnvironment e = results(0, 0);
    ASSERT_EQ(PrintReport(request(101), e), PrintOutcome::Printed);
    ASSERT_EQ(output_.previews.size(), 1);
    const QString page = output_.previews.first();
    EXPECT_TRUE(page.contains(QStringLiteral("Full Results"))) << page.toStdString();
    // Bo is placed ahead of Ann; the DNF time shows as DNF.
    EXPECT_LT(page.indexOf(QStringLiteral("Bo Lee")), page.indexOf(QStringLiteral("Ann Lee")));
    EXPECT_EQ(column("SELECT DR_Fin_Pos FROM Driver ORDER BY DR_ID"), QStringList({"2", "1", "1"}));

    ASSERT_EQ(PrintReport(request(101, Destination::Disk), e), PrintOutcome::Printed);
    QFile file(dataPath(QStringLiteral("results.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Three courses of three runs at twelve characters each (a run cell of
    // up to eleven: 109.991(12), 18.991(1,2)), DNF as DNF, totals with
    // three decimals.
    const QString heading = QStringLiteral("Pos Car  Driver                 Run") + QString(105, QLatin1Char(' '))
                            + QStringLiteral("Total\r\n");
    const auto blanks = [](int n) { return QString(n, QLatin1Char(' ')); };
    const QString expected = QStringLiteral("Full Results\r\nSM\r\n") + heading
                             + QStringLiteral("1   7    Bo Lee                 40.000") + blanks(6) + QStringLiteral("DNF")
                             + blanks(21) + QStringLiteral("40.500") + blanks(66) + QStringLiteral("80.500\r\n")
                             + QStringLiteral("2   12   Ann Lee                41.000") + blanks(30)
                             + QStringLiteral("42.000") + blanks(66) + QStringLiteral("83.000\r\nSTR\r\n") + heading
                             + QStringLiteral("1   3    Cy Lee                 50.000") + blanks(30)
                             + QStringLiteral("51.000") + blanks(66) + QStringLiteral("101.000\r\n");
    EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), expected.toStdString());
}

// The audit: every run on a line of its own, the cells beside each other.
TEST_P(ResultsReportsTest, AuditPrintsARunALine)
{
    oneDay();
    ReportEnvironment e = results(0, 0);
    QStringList orders;
    e.setAuditGridOrder = [&](const QString &heats, int mode, QString *) {
        orders << heats + QLatin1Char('/') + QString::number(mode);
        return true;
    };
    ASSERT_EQ(PrintReport(request(100), e), PrintOutcome::Printed);
    EXPECT_EQ(orders, QStringList({"/0"}));
    const QStringList lines = output_.previews.value(0).split(QChar::ParagraphSeparator).join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    // Bo: course 1 on the first line, course 2 on the next.
    const qsizetype bo = lines.indexOf(QRegularExpression(QStringLiteral("^7 +Bo Lee +40\\.000 +DNF$")));
    ASSERT_GE(bo, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.value(bo + 1).trimmed() == QLatin1String("40.500")) << lines.value(bo + 1).toStdString();

    // A failed grid order ends the run with the engine's message.
    e.setAuditGridOrder = [](const QString &, int, QString *error) {
        *error = QStringLiteral("locked");
        return false;
    };
    EXPECT_EQ(PrintReport(request(100), e), PrintOutcome::Failed);
    EXPECT_EQ(messages_.messages.last(), CannotExecuteText(1, QStringLiteral("locked")));
}

// Two-lane lane columns: a DNF time struck through in the page, plain in a
// file; the right lane beside the left.
TEST_P(ResultsReportsTest, TwoLaneColumnsDrawTheStruckTime)
{
    run("UPDATE Event SET Event_ShowDNFTimes = 1");
    cls("K", 1);
    entrant("K", "4", "Di", "K4", 30.0, 31.0);
    timed("K4", "K", "4", 1, 1, 30.0, 1, "30.000");
    timed("K4", "K", "4", 1, 2, 33.3, 2, "33.300 DNF");
    timed("K4", "K", "4", 2, 1, 31.0, 1, "31.000");
    ReportEnvironment e = results(1, 1);
    ASSERT_EQ(PrintReport(request(130, Destination::Disk), e), PrintOutcome::Printed);
    QFile file(dataPath(QStringLiteral("results.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Di Lee +30\\.000 +33\\.300 +31\\.000"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('<'))) << text.toStdString();
}

// Golden crRuns of a RallyCross event (three runs a course) and of a match
// series' shootout (its course only, with the best and index times).
TEST_P(ResultsReportsTest, GoldenRallyCrossAndShootoutTables)
{
    cls("R", 1);
    cls("I", 2, 1, 2, 0, 0.9);
    entrant("R", "5", "Eve", "R5", 60.0, 62.0, QStringLiteral("I"));
    entrant("R", "6", "Fay", "R6", 59.0, 70.0);
    timed("R5", "R", "5", 1, 1, 999.99, 1, "999.99");
    timed("R5", "R", "5", 1, 2, 60.0, 1, "60.000");
    timed("R5", "R", "5", 2, 1, 62.0, 1, "62.000");
    timed("R6", "R", "6", 1, 1, 59.0, 3, "DSQ");
    timed("R6", "R", "6", 2, 1, 70.0, 1, "70.000");

    ReportEnvironment rally = results(2, 1);
    ASSERT_EQ(PrintReport(request(101), rally), PrintOutcome::Printed);
    EXPECT_EQ(scratch(), QStringList({"~|DNS|60.000|~|62.000", "~|DSQ|~|~|70.000"}));

    ReportEnvironment series = results(5, 1);
    ASSERT_EQ(PrintReport(request(120), series), PrintOutcome::Printed);
    // The stored 999.99 is a time here; the DSQ has no best, so no index time.
    QString first = QStringLiteral("~|999.99|60.000");
    QString second = QStringLiteral("~|DSQ");
    for (int i = first.count(QLatin1Char('|')) + 1; i < 47; ++i)
        first += QStringLiteral("|~");
    for (int i = second.count(QLatin1Char('|')) + 1; i < 47; ++i)
        second += QStringLiteral("|~");
    EXPECT_EQ(scratch(), QStringList({first + QStringLiteral("|60.000|1|54.000"), second + QStringLiteral("|~|1|9999.998")}));
}

// Golden: every results layout the results print window prints, in the
// text form: the standard one-day event's reports, the two-lane event's, and
// the RallyCross, impound and Motorkhana full results.
TEST_P(ResultsReportsTest, GoldenEveryResultsLayoutAsText)
{
    struct Case {
        int number;
        const char *golden;
        bool impound = false;
    };
    auto expectCases = [&](ReportEnvironment &e, std::initializer_list<Case> cases) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.golden);
            PrintRequest r = request(c.number, Destination::Disk);
            r.resultsForImpound = c.impound;
            ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
            QFile file(r.outputFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ExpectGolden(QStringLiteral("reports/results/") + QLatin1String(c.golden), file.readAll());
        }
    };

    oneDay();
    run("UPDATE Driver SET DR_Rookie = 1 WHERE DR_ZOVA_No = 'M12'");
    ReportEnvironment standard = results(0, 0);
    standard.setAuditGridOrder = [](const QString &, int, QString *) { return true; };
    // The start-time audit from a start typed as a time of the day.
    run("UPDATE CombTimes SET CT_TimeStamp = '03/14/2025 09:30:00'");
    standard.askText = [](const QString &, const QString &) { return std::optional<QString>(QStringLiteral("9:05")); };
    expectCases(standard, {{129, "audit-by-start-time.txt"}});
    expectCases(standard, {{101, "full-results.txt"},
                           {118, "separated-by-class.txt"},
                           {100, "audit.txt"},
                           {132, "audit-by-car-number.txt"},
                           {128, "audit-by-timestamp.txt"},
                           {102, "overall-index.txt"},
                           {116, "overall-index-by-class.txt"},
                           {127, "overall-raw-time.txt"},
                           {115, "rookie-index.txt"},
                           {126, "ladies-index.txt"},
                           {101, "full-results-impound.txt", true}});

    ReportEnvironment rally = results(2, 1);
    expectCases(rally, {{101, "full-results-rallycross.txt"}});
    ReportEnvironment motorkhana = results(9, 0);
    expectCases(motorkhana, {{101, "full-results-motorkhana.txt"}});
    // A match series: the shootout results of its two heats and the index
    // results of each competition by each of the three methods.
    ReportEnvironment series = results(5, 1);
    expectCases(series, {{119, "series-lcq-results.txt"}, {120, "series-shootout-results.txt"}});
    for (const char *method : {"ZDX", "DIFF", "NUMBER"}) {
        series.shootoutMethod = [method](int) { return QLatin1String(method); };
        series.runShootoutQualifier = [](int) {};
        const std::string m = QString::fromLatin1(method).toLower().toStdString();
        const std::string lcq = "series-lcq-index-" + m + ".txt", ss = "series-shootout-index-" + m + ".txt",
                          ladies = "series-ladies-index-" + m + ".txt";
        expectCases(series, {{121, lcq.c_str()}, {122, ss.c_str()}, {124, ladies.c_str()}});
    }

    run("DELETE FROM CombTimes");
    run("DELETE FROM Driver");
    run("DELETE FROM Classes");
    run("UPDATE Event SET Event_ShowDNFTimes = 1");
    cls("K", 1);
    cls("L1", 2);
    entrant("K", "4", "Di", "K4", 30.0, 31.0);
    entrant("L1", "8", "Em", "L8", 32.0, 33.5);
    timed("K4", "K", "4", 1, 1, 30.0, 1, "30.000");
    timed("K4", "K", "4", 1, 2, 33.3, 2, "33.300 DNF");
    timed("K4", "K", "4", 2, 1, 31.0, 1, "31.000");
    timed("L8", "L1", "8", 1, 1, 32.0, 1, "32.000");
    timed("L8", "L1", "8", 2, 1, 33.5, 1, "33.500");
    ReportEnvironment lanes = results(1, 1);
    ReportEnvironment oneLane = results(1, 0);
    expectCases(oneLane, {{101, "twolane-one-course-results.txt"}, {112, "twolane-one-course-rt60.txt"}});
    expectCases(lanes, {{101, "twolane-full-results.txt"},
                        {118, "twolane-separated-by-class.txt"},
                        {130, "twolane-column-results.txt"},
                        {112, "twolane-rt60.txt"},
                        {126, "twolane-ladies-index.txt"}});
}

VM_INSTANTIATE_ENGINES(ResultsReportsTest);

} // namespace
} // namespace vm::test

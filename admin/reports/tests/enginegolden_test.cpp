// Golden files of the report engine's other destinations on both engines:
// the class list written as PDF (its laid-out text and what its pages draw)
// and as OpenDocument text
// (its content.xml), and two more entrant layouts, the entrant information
// and the member number report, in the text form; and the other layouts
// the print window reaches without a window of their own, as text.
#include "reportfixture.h"

#include "golden.h"

namespace vm::test {
namespace {

using namespace vm::reports;

class EngineGolden : public ReportTest {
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
        car("STR", "3", "Cy", "O'Cole, Jr", "101", 61.0, QStringLiteral("Ford \"T\""));
        car("STR", "30", "Di", "Dunn", QVariant(), 62.125);
    }
    void expectGolden(int number, DiskType type, const QString &golden, ReportKind kind = ReportKind::Entrants)
    {
        SCOPED_TRACE(golden.toStdString());
        PrintRequest r;
        r.number = number;
        r.kind = kind;
        r.destination = Destination::Disk;
        r.diskType = type;
        r.outputFile = dataPath(QStringLiteral("out.") + golden.section(QLatin1Char('.'), 1, 1));
        ReportEnvironment e = env();
        ASSERT_EQ(kind == ReportKind::Entrants ? PrintEntrantReport(r, e) : PrintReport(r, e), PrintOutcome::Printed);
        const QString name = QStringLiteral("reports/") + golden;
        if (type == DiskType::Pdf) {
            ExpectGoldenPdfText(name, r.outputFile);
            // And what its pages draw: the lines of text where they stand,
            // the page foot and any rule, to the point.
            ExpectGoldenPdfDrawing(QString(name).replace(QStringLiteral(".pdf.txt"), QStringLiteral(".pdf.draw")),
                                   r.outputFile);
        } else if (type == DiskType::Odt) {
            ExpectGoldenOdtContent(name, r.outputFile);
        } else {
            QFile f(r.outputFile);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ExpectGolden(name, f.readAll());
        }
    }
};

TEST_P(EngineGolden, ClassListAsPdfAndOpenDocument)
{
    expectGolden(4, DiskType::Pdf, QStringLiteral("classlist.pdf.txt"));
    expectGolden(4, DiskType::Odt, QStringLiteral("classlist.odt.content.xml"));
}

TEST_P(EngineGolden, EntrantInformationAndMemberNumbersAsText)
{
    expectGolden(44, DiskType::Text, QStringLiteral("entrant-information.txt"));
    expectGolden(53, DiskType::Text, QStringLiteral("member-numbers.txt"));
    // The comma-separated form quotes the name that holds a comma.
    expectGolden(53, DiskType::Csv, QStringLiteral("member-numbers.csv"));
}

// The other layouts the print window reaches without a window of their own,
// each in the text form.
TEST_P(EngineGolden, FurtherLayoutsAsText)
{
    const struct {
        int number;
        ReportKind kind;
        const char *golden;
    } cases[] = {
        {3, ReportKind::Entrants, "entrants-web.txt"},
        {40, ReportKind::Entrants, "entrants-payment.txt"},
        {47, ReportKind::Entrants, "entrant-information-by-car.txt"},
        {54, ReportKind::Entrants, "missing-member-numbers.txt"},
        {55, ReportKind::Entrants, "missing-registration.txt"},
        {17, ReportKind::GridSheets, "grid-sheets-compact.txt"},
        {24, ReportKind::Special, "class-information.txt"},
        {45, ReportKind::Special, "run-heat-summary.txt"},
        {108, ReportKind::Results, "trophy-count.txt"},
    };
    for (const auto &c : cases)
        expectGolden(c.number, DiskType::Text, QLatin1String(c.golden), c.kind);
}

// Every challenge layout (qualifiers, pairings and cards of each group, in
// the events that pick the single-course or the two-course form), the grid
// sheet layouts of report 1 (club, manual grid, two-lane two courses and one
// course) and the work heat summary, each in the text form.
TEST_P(EngineGolden, ChallengeGridAndWorkHeatLayoutsAsText)
{
    cls("L1", 3, 1, 2);
    car("L1", "21", "Liz", "Low", "103", 55.0);
    run("UPDATE Driver SET DR_Fin_Pos = 1 WHERE DR_Number IN ('7', '3', '21')");
    run("UPDATE Driver SET DR_Fin_Pos = 2 WHERE DR_Number IN ('12', '30')");
    run("UPDATE Driver SET DR_Grid_Posn = DR_ID");
    const struct {
        int number;
        ReportKind kind;
        int family, style;
        ChallengeGroup group;
        bool manualGrid;
        const char *golden;
    } cases[] = {
        {50, ReportKind::Challenge, 0, 1, ChallengeGroup::Open, false, "challenge/qualifiers-open.txt"},
        {50, ReportKind::Challenge, 1, 0, ChallengeGroup::Open, false, "challenge/qualifiers-open-single.txt"},
        {50, ReportKind::Challenge, 0, 1, ChallengeGroup::Ladies, false, "challenge/qualifiers-ladies.txt"},
        {50, ReportKind::Challenge, 1, 0, ChallengeGroup::Ladies, false, "challenge/qualifiers-ladies-single.txt"},
        {50, ReportKind::Challenge, 0, 1, ChallengeGroup::Cam, false, "challenge/qualifiers-cam.txt"},
        {50, ReportKind::Challenge, 0, 1, ChallengeGroup::Bonus, false, "challenge/qualifiers-bonus.txt"},
        {50, ReportKind::Challenge, 0, 0, ChallengeGroup::Bonus, false, "challenge/qualifiers-bonus-single.txt"},
        {51, ReportKind::Challenge, 0, 1, ChallengeGroup::Open, false, "challenge/pairings-open.txt"},
        {51, ReportKind::Challenge, 1, 0, ChallengeGroup::Open, false, "challenge/pairings-open-single.txt"},
        {51, ReportKind::Challenge, 0, 1, ChallengeGroup::Ladies, false, "challenge/pairings-ladies.txt"},
        {51, ReportKind::Challenge, 1, 0, ChallengeGroup::Ladies, false, "challenge/pairings-ladies-single.txt"},
        {51, ReportKind::Challenge, 0, 1, ChallengeGroup::Bonus, false, "challenge/pairings-bonus.txt"},
        {51, ReportKind::Challenge, 1, 0, ChallengeGroup::Bonus, false, "challenge/pairings-bonus-single.txt"},
        {52, ReportKind::Challenge, 0, 1, ChallengeGroup::Open, false, "challenge/cards-open.txt"},
        {52, ReportKind::Challenge, 0, 0, ChallengeGroup::Open, false, "challenge/cards-open-single.txt"},
        {52, ReportKind::Challenge, 0, 1, ChallengeGroup::Ladies, false, "challenge/cards-ladies.txt"},
        {52, ReportKind::Challenge, 0, 0, ChallengeGroup::Ladies, false, "challenge/cards-ladies-single.txt"},
        {52, ReportKind::Challenge, 0, 1, ChallengeGroup::Bonus, false, "challenge/cards-bonus.txt"},
        {52, ReportKind::Challenge, 0, 0, ChallengeGroup::Bonus, false, "challenge/cards-bonus-single.txt"},
        {1, ReportKind::GridSheets, 0, 0, ChallengeGroup::Open, false, "grid-sheets.txt"},
        {1, ReportKind::GridSheets, 0, 0, ChallengeGroup::Open, true, "grid-sheets-manual.txt"},
        {1, ReportKind::GridSheets, 1, 1, ChallengeGroup::Open, false, "grid-sheets-twolane.txt"},
        {1, ReportKind::GridSheets, 1, 0, ChallengeGroup::Open, false, "grid-sheets-twolane-single.txt"},
        {46, ReportKind::Special, 0, 0, ChallengeGroup::Open, false, "work-heat-summary.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        PrintRequest r;
        r.number = c.number;
        r.kind = c.kind;
        r.challengeGroup = c.group;
        r.manualGrid = c.manualGrid;
        r.destination = Destination::Disk;
        r.diskType = DiskType::Text;
        r.outputFile = dataPath(QStringLiteral("out.txt"));
        QFile::remove(r.outputFile);
        ReportEnvironment e = env(c.family, c.style);
        e.buildChallengeLadder = [](const PrintRequest &) { return true; };
        ASSERT_EQ(PrintReport(r, e), PrintOutcome::Printed);
        QFile f(r.outputFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ExpectGolden(QStringLiteral("reports/") + QLatin1String(c.golden), f.readAll());
    }
}

VM_INSTANTIATE_ENGINES(EngineGolden);

} // namespace
} // namespace vm::test

// Golden files of the report engine's other destinations on both engines:
// the class list written as PDF (its laid-out text) and as OpenDocument text
// (its content.xml), and two more entrant layouts, the entrant information
// and the member number report, in the text form.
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
    void expectGolden(int number, DiskType type, const QString &golden)
    {
        SCOPED_TRACE(golden.toStdString());
        PrintRequest r;
        r.number = number;
        r.kind = ReportKind::Entrants;
        r.destination = Destination::Disk;
        r.diskType = type;
        r.outputFile = dataPath(QStringLiteral("out.") + golden.section(QLatin1Char('.'), 1, 1));
        ReportEnvironment e = env();
        ASSERT_EQ(PrintEntrantReport(r, e), PrintOutcome::Printed);
        const QString name = QStringLiteral("reports/") + golden;
        if (type == DiskType::Pdf) {
            ExpectGoldenPdfText(name, r.outputFile);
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
}

VM_INSTANTIATE_ENGINES(EngineGolden);

} // namespace
} // namespace vm::test

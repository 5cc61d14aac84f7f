// Time slips: the shown time of a row, the plain slip, and a template slip
// of a coned run printed to PDF and read back with pdftotext; the printed
// slip compared whole with its golden files (the text and what it draws).
#include "deskfixture.h"
#include "golden.h"

#include "desk/commands/timeslip.h"

#include "core/datafolder.h"

#include <QDateTime>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

using namespace vm;
using namespace vm::FinishColumn;

namespace {

TEST(SlipShownTime, ByPenalty)
{
    const struct {
        const char *time, *penalty, *shown;
    } cases[] = {
        {"45.123", "", "45.123"},       {"45.123", "+2", "49.123+2"}, {"45.123", "+1+1", "47.123+1+1"},
        {"45.123", "DNF", "DNF"},       {"45.123", " RRN ", "RRN"},   {"45.123", "RL", "45.123"},
        {"45.123", "NST", "45.123"},    {"45.123", "+0", "45.123"},
    };
    for (const auto &c : cases) {
        FinishRow row;
        row.setCellText(Time, QString::fromLatin1(c.time));
        row.setCellText(Penalty, QString::fromLatin1(c.penalty));
        EXPECT_EQ(SlipShownTime(row, 2.0), QString::fromLatin1(c.shown)) << c.penalty;
    }
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return QStringLiteral("(pdftotext failed)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

class TimeSlipTest : public test::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        slips_ = std::make_unique<TimeSlips>(db(), settings_, ev_,
                                             SlipEventTexts{QStringLiteral("Spring Sprint"), QStringLiteral("05/02/2026")});
        pdf_ = folder() + QStringLiteral("/slip.pdf");
        slips_->setPrinterFactory([this] {
            auto p = std::make_unique<QPrinter>();
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf_);
            return p;
        });
    }
    std::unique_ptr<TimeSlips> slips_;
    QString pdf_;
};

TEST_P(TimeSlipTest, TemplateSlipOfAConedRunIsPrinted)
{
    // The shipped template, as the build enciphered it.
    const QString shipped = qEnvironmentVariable("VELMAR_DATA_SOURCE") + QStringLiteral("/TimeSlip.dll");
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
    ASSERT_TRUE(QFile::copy(shipped, DataFolder::filePath(QStringLiteral("TimeSlip.dll"))));

    const int row = addCar("12");
    list_.setCell(row, Penalty, QStringLiteral("+2"));
    ASSERT_EQ(recorder_->JACTimer(QStringLiteral("45.123")), Intake::Stored);
    ASSERT_TRUE(slips_->printFinishRow(list_, row));
    const QString text = pdfText(pdf_);
    for (const char *want : {"Spring Sprint", "05/02/2026", "Ann Lee12", "Car 12 STR", "Run 1", "Raw 45.123",
                             "Cones 2", "Final 49.123", "05/02/26 10:00 AM"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(want))) << want << "\n" << text.toStdString();
}

// The shipped template's slip of car 12's first run, 45.123 with two cones
// of 2 s: every line of the template in its order (the stored corrected
// time with its cones in parentheses), then the printed slip whole as its
// golden text and drawing.
TEST_P(TimeSlipTest, GoldenTemplateSlipPrinted)
{
    const QString shipped = qEnvironmentVariable("VELMAR_DATA_SOURCE") + QStringLiteral("/TimeSlip.dll");
    ASSERT_TRUE(QFile::copy(shipped, DataFolder::filePath(QStringLiteral("TimeSlip.dll")))) << shipped.toStdString();
    const int row = addCar("12");
    list_.setCell(row, Penalty, QStringLiteral("+2"));
    ASSERT_EQ(recorder_->JACTimer(QStringLiteral("45.123")), Intake::Stored);
    SlipRequest req{QStringLiteral("Ann Lee12"), QStringLiteral("12"), QStringLiteral("STR"), QString(), 1};
    EXPECT_EQ(slips_->slipText(req).toStdString(), std::string("Spring Sprint\r\n05/02/2026\r\nAnn Lee12 \r\nCar 12 STR \r\n"
                                                    "Run 1\r\nRaw 45.123\r\nCones 2\r\nFinal 49.123(2)\r\n"
                                                    "05/02/26 10:00 AM\r\n"));
    ASSERT_TRUE(slips_->printFinishRow(list_, row));
    test::ExpectGoldenPdfText(QStringLiteral("entry/time-slip-template.pdf.txt"), pdf_);
    test::ExpectGoldenPdfDrawing(QStringLiteral("entry/time-slip-template.pdf.draw"), pdf_);
}

// Without a template the slip is the plain one (the name, the number and
// class, the shown time), printed through the same drawer: its text whole.
TEST_P(TimeSlipTest, GoldenPlainSlipPrinted)
{
    SlipRequest req{QStringLiteral("Ann Lee12"), QStringLiteral("12"), QStringLiteral("STR"), QStringLiteral("49.123+2"), 1};
    EXPECT_EQ(slips_->slipText(req).toStdString(), std::string("Ann Lee12\r\n12  STR\r\n49.123+2"));
    ASSERT_TRUE(slips_->print(req));
    test::ExpectGoldenPdfText(QStringLiteral("entry/time-slip-plain.pdf.txt"), pdf_);
}

TEST_P(TimeSlipTest, PlainSlipWithoutTemplateAndNothingForADriverWithoutRuns)
{
    SlipRequest req{QStringLiteral("Ann Lee7"), QStringLiteral("7"), QStringLiteral("STR"), QString(), 0};
    EXPECT_EQ(slips_->slipText(req), QStringLiteral("Ann Lee7\r\n7  STR\r\n"));
    ASSERT_TRUE(slips_->print(req));
    EXPECT_TRUE(pdfText(pdf_).contains(QRegularExpression(QStringLiteral("Ann Lee7\\s+7 +STR"))));

    const QString tpl = QStringLiteral("%CAT(DR_City|$COMMA$|DR_St)%\r\n%FIELD(DR_Nothing)\r\n");
    const auto none = TemplateSlipText(db(), tpl, req, {}, QDateTime::currentDateTime());
    EXPECT_FALSE(none.has_value()); // no run row
}

TEST_P(TimeSlipTest, ConcatenationCommaAndUnprocessedLastLine)
{
    ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_City = 'Avon', DR_St = 'OH' WHERE DR_Number = '12'"));
    addCar("12", "45.1");
    SlipRequest req{QString(), QStringLiteral("12"), QStringLiteral("STR"), QString(), 1};
    const auto text = TemplateSlipText(db(), QStringLiteral("%CAT(DR_City|$COMMA$|DR_St)%\r\n%EVENTNAME%"), req,
                                       {QStringLiteral("Ev"), QString()}, QDateTime::currentDateTime());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QStringLiteral("Avon,OH "));
    const auto bad = TemplateSlipText(db(), QStringLiteral("%FIELD(DR_Nothing)\r\n"), req, {}, QDateTime());
    EXPECT_FALSE(bad.has_value());
}

VM_INSTANTIATE_ENGINES(TimeSlipTest);

} // namespace

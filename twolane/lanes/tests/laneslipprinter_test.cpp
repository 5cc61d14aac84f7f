// After a finish of both lanes the desk prints the time slip of the two
// finishing panes (read back from a PDF with pdftotext) and writes each
// car's live-timing page in the data folder's "timeslip"; the printed slip
// compared whole with its golden files (the text and what it draws).
#include "lanes/laneslipprinter.h"
#include "lanes/xlconnect.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "golden.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::twolane;

namespace {

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return QStringLiteral("(pdftotext failed)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

class LaneSlipTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    void SetUp() override
    {
        EventTest::SetUp();
        exec(QStringLiteral("UPDATE Event SET Event_Name = 'Friday Drags', Event_Date = '05/02/2026'"));
        for (const char *car : {"12", "7"})
            exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                " VALUES ('STR', ?, ?, 'Ann', ?)"),
                 {QString::fromLatin1(car), QStringLiteral("M") + QString::fromLatin1(car),
                  QStringLiteral("Lee") + QString::fromLatin1(car)});
        desk_ = std::make_unique<KasDesk>(dataPath(QStringLiteral("VmKas.ECF")));
        desk_->readSettings();
        ASSERT_EQ(desk_->startUp(event().name()), KasStartOutcome::Started);
        desk_->settings().timerType = KasTimerType::RaceAmerica;
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    // A start and a finish of both lanes: 16.111 left, 22.222 right.
    void raceAPair()
    {
        TimerLoop &loop = desk_->loop();
        loop.input(0) = {QStringLiteral("12 STR"), QStringLiteral("Ann Lee12"), QString()};
        loop.input(1) = {QStringLiteral("7 STR"), QStringLiteral("Ann Lee7"), QString()};
        loop.receive(0, QByteArray("7" "0511" "0520" "00") + "\r");
        loop.tick();
        loop.receive(0, QByteArray("3" "16111" "22222" "0000000000" "0511" "0520" "02111" "02222" "000000000000")
                            + "\r");
        loop.tick();
    }
    std::unique_ptr<KasDesk> desk_;
};

TEST_P(LaneSlipTest, FinishPrintsTheSlipAndWritesBothPages)
{
    XLConnect window(*desk_);
    const QString pdf = dataPath(QStringLiteral("slip.pdf"));
    int printed = 0;
    window.slipPrinter().setPrinterFactory([&] {
        ++printed;
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    window.slipPrinter().setClock([] { return QDateTime(QDate(2026, 5, 2), QTime(21, 7, 5)); });
    desk_->settings().printTimeSlips = true;
    desk_->settings().postTimeSlips = true;
    desk_->settings().timeSlipWebAddress = QStringLiteral("www.example.org");
    raceAPair();
    ASSERT_EQ(printed, 1);
    const QString text = pdfText(pdf);
    for (const char *line : {"ZOVA", "Friday Drags - 05/02/2026", "LEFT +RIGHT", "12 STR +7 STR",
                             "Ann Lee12 +Ann Lee7", "16.111 +TIME +22.222", "0.511 +RT +0.520", "NO +RL +NO",
                             "Run on 05/02/2026 at 09:07:05 PM", "www.example.org"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromLatin1(line)))) << line << "\n"
                                                                                  << text.toStdString();
    // Both pages, written after the pair's runs were stored.
    for (const char *page : {"timeslip/12STR.html", "timeslip/7STR.html"}) {
        QFile f(dataPath(QString::fromLatin1(page)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page;
        const QByteArray html = f.readAll();
        EXPECT_TRUE(html.contains("<TR><TD><b>Friday Drags</b></TD></TR>")) << page;
        EXPECT_TRUE(html.contains(page[9] == '1' ? ">16.111</TD>" : ">22.222</TD>")) << page << html.constData();
    }
}

// The slip of the pair above, 16.111 (RT 0.511) left and 22.222 (RT 0.520)
// right, neither a red light, with the web address below: printed whole.
TEST_P(LaneSlipTest, GoldenSlipOfAPairPrinted)
{
    XLConnect window(*desk_);
    const QString pdf = dataPath(QStringLiteral("slip.pdf"));
    window.slipPrinter().setPrinterFactory([&] {
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    window.slipPrinter().setClock([] { return QDateTime(QDate(2026, 5, 2), QTime(21, 7, 5)); });
    desk_->settings().printTimeSlips = true;
    desk_->settings().timeSlipWebAddress = QStringLiteral("www.example.org");
    raceAPair();
    ASSERT_TRUE(QFile::exists(pdf));
    test::ExpectGoldenPdfText(QStringLiteral("twolane/time-slip-pair.pdf.txt"), pdf);
    test::ExpectGoldenPdfDrawing(QStringLiteral("twolane/time-slip-pair.pdf.draw"), pdf);
}

TEST_P(LaneSlipTest, NothingPrintedOrWrittenWithTheSettingsOff)
{
    XLConnect window(*desk_);
    int printed = 0;
    window.slipPrinter().setPrinterFactory([&] {
        ++printed;
        return std::unique_ptr<QPrinter>();
    });
    raceAPair();
    EXPECT_EQ(printed, 0);
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("timeslip"))));
    // A printer that fails is reported in the serial log.
    desk_->settings().printTimeSlips = true;
    raceAPair();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(desk_->serialLog().text().contains(QStringLiteral("Time slip not printed")));
}

VM_INSTANTIATE_ENGINES(LaneSlipTest);

} // namespace

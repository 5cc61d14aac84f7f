// The Output Results dialog and the Web Results window driven through their
// controls: the class box and its options, the progress label, the save;
// the boxes the web page needs, the three buttons and their files, the
// clipboard and the workbook's overwrite question.
#include "core/buildversion.h"
#include "dlgoutputresults.h"
#include "fixtures.h"
#include "guitexts.h"
#include "ui_dlgoutputresults.h"
#include "ui_webresultswindow.h"
#include "webresultswindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace vm::resultspages {
namespace {

class OutputResultsWindow : public test::TempDataFolder {};

TEST_F(OutputResultsWindow, TheClassBoxNeedsAnOptionAndThePageIsSavedWhereTheUserSays)
{
    int built = 0;
    ClassFilter seen;
    int seenType = 0;
    const QString target = dataPath(QStringLiteral("results"));
    OutputResultsHooks hooks;
    hooks.build = [&](int type, const ClassFilter &filter, const std::function<void(const QString &)> &status) {
        ++built;
        seen = filter;
        seenType = type;
        status(QStringLiteral("Generating Results....STS"));
        return PageOutcome{QStringLiteral("<html>page</html>"), {}};
    };
    hooks.askSavePath = [&] { return target; };
    DlgOutputResults dlg(hooks);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Output Results"));
    ASSERT_EQ(dlg.ui().cbReportType->count(), 3);
    EXPECT_EQ(dlg.ui().cbReportType->currentText(), QStringLiteral("Full Results"));
    EXPECT_EQ(dlg.ui().cbReportType->itemData(2).toInt(), int(RawResults));
    EXPECT_FALSE(dlg.ui().opIncludeExclude_0->isChecked());
    EXPECT_FALSE(dlg.ui().opIncludeExclude_1->isChecked());
    dlg.show();
    dlg.ui().tbClasses->setText(QStringLiteral("sts, str"));
    dlg.ui().OKButton->click();
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Select either Include or Exclude")});
    EXPECT_EQ(dlg.ui().tbClasses->text(), QStringLiteral("STS, STR"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(built, 0);

    dlg.ui().opIncludeExclude_1->setChecked(true);
    dlg.ui().opIncludeExclude_0->setChecked(true);
    EXPECT_FALSE(dlg.ui().opIncludeExclude_1->isChecked());
    dlg.ui().cbReportType->setCurrentIndex(2);
    dlg.ui().OKButton->click();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(seenType, int(RawResults));
    EXPECT_EQ(seen.items, (QStringList{"STS", " STR"}));
    EXPECT_FALSE(seen.exclude);
    EXPECT_EQ(dlg.ui().lbStatus->text(), QStringLiteral("Generating Results....DONE"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    QFile f(target + QStringLiteral(".html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<html>page</html>"));
}

TEST_F(OutputResultsWindow, AnEmptyPageShowsItsMessagesAndAsksForNoFile)
{
    bool asked = false;
    OutputResultsHooks hooks;
    hooks.build = [](int, const ClassFilter &, const std::function<void(const QString &)> &) {
        return PageOutcome{QString(), {QStringLiteral("Missing HTML Results Module"), QStringLiteral("Error generating Results")}};
    };
    hooks.askSavePath = [&] {
        asked = true;
        return QString();
    };
    DlgOutputResults dlg(hooks);
    dlg.ui().OKButton->click();
    EXPECT_EQ(messages_.messages, (QStringList{"Missing HTML Results Module", "Error generating Results"}));
    EXPECT_FALSE(asked);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

class WebResultsWindowTest : public test::TempDataFolder {
protected:
    WebResultsSetup setup(int eventType)
    {
        WebResultsSetup s;
        s.read = [](PageData *d, QString *) {
            PageClass c;
            c.designation = QStringLiteral("SS");
            c.name = QStringLiteral("Super Street");
            d->classes = {c};
            PageDriver a;
            a.classDes = QStringLiteral("SS");
            a.memberId = QStringLiteral("M1");
            a.name = QStringLiteral("Ann");
            a.total = 50.0;
            d->drivers = {a};
            PageRun r;
            r.classDes = QStringLiteral("SS");
            r.memberId = QStringLiteral("M1");
            r.course = 1;
            r.correctedTime = QStringLiteral("50");
            d->runs = {r};
            d->hasEventRow = true;
            d->index();
            return true;
        };
        s.eventType = eventType;
        s.eventName = QStringLiteral("Spring");
        s.eventDate = QStringLiteral("06/01/2026");
        s.eventFile = dataPath(QStringLiteral("spring.TMR"));
        s.askYesNo = [this](const QString &text) {
            questions << text;
            return false;
        };
        s.inputBox = [this](const QString &prompt) {
            questions << prompt;
            return QStringLiteral("other");
        };
        s.openDocument = [this](const QString &path) {
            opened << path;
            return true;
        };
        return s;
    }
    void fill(WebResultsWindow &w)
    {
        w.ui().tbRoundTour->setText(QStringLiteral("3"));
        w.ui().tbEventCity->setText(QStringLiteral("Velmar"));
        w.ui().tbEventLocation->setText(QStringLiteral("Airfield"));
    }
    QStringList questions, opened;
};

TEST_F(WebResultsWindowTest, LoadsTheSeriesByEventTypeAndAsksForTheBoxesItNeeds)
{
    WebResultsWindow tour(setup(0));
    // The major version, a point, the minor version as two digits.
    EXPECT_EQ(tour.windowTitle(), QStringLiteral("ZOVA Vm2005 WebGenerator v%1.%2")
                                      .arg(kBuildVersionMajor)
                                      .arg(kBuildVersionMinor, 2, 10, QLatin1Char('0')));
    EXPECT_TRUE(tour.ui().eventType_0->isChecked());
    EXPECT_EQ(tour.ui().tbRunsPerDay->text(), QStringLiteral("3"));
    EXPECT_FALSE(tour.ui().ckRT60->isVisibleTo(&tour));
    EXPECT_FALSE(tour.ui().ckTurnOffGraphics->isVisibleTo(&tour));
    EXPECT_TRUE(tour.ui().ckTableMode->isChecked());
    EXPECT_EQ(tour.ui().tbEventTitle->text(), QStringLiteral("Spring"));
    WebResultsWindow lanes(setup(1));
    EXPECT_TRUE(lanes.ui().eventType_1->isChecked());
    EXPECT_EQ(lanes.ui().tbRunsPerDay->text(), QStringLiteral("6"));
    EXPECT_TRUE(lanes.ui().ckRT60->isVisibleTo(&lanes));

    tour.show();
    tour.ui().cmdHTMLClip->click();
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Please specify Event Round # or Tour Name")});
    EXPECT_TRUE(tour.isVisible());
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("spring.TMP"))));
}

// Both windows open at a size where every caption reads whole on a screen
// of 1280 x 1024.
TEST_F(WebResultsWindowTest, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    WebResultsWindow web(setup(0));
    web.show();
    EXPECT_EQ(test::CutCaptions(web).join(QLatin1Char('\n')).toStdString(), "");
    DlgOutputResults output{OutputResultsHooks()};
    output.show();
    EXPECT_EQ(test::CutCaptions(output).join(QLatin1Char('\n')).toStdString(), "");
    if (qEnvironmentVariableIsSet("VELMAR_SCREENSHOT"))
        web.grab().save(qEnvironmentVariable("VELMAR_SCREENSHOT"));
}

TEST_F(WebResultsWindowTest, EachButtonWritesItsOwnFileAndTheClipboardGetsTheClipboardPage)
{
    {
        WebResultsWindow w(setup(0));
        fill(w);
        w.show();
        QTest::mouseClick(w.ui().cmdWebGenerate, Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.ui().status->text(), QStringLiteral("DONE!"));
    }
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Spring Web Results generated.  Filename: ") + dataPath(QStringLiteral("spring.HTM")));
    QFile page(dataPath(QStringLiteral("spring.HTM")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<td div align=\"left\" colspan=\"5\">")); // the table form
    {
        WebResultsWindow w(setup(0));
        QTest::mouseClick(w.ui().cmdWebGenerate, Qt::RightButton, Qt::ShiftModifier);
    }
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("spring.TXT"))));
    {
        WebResultsWindow w(setup(0));
        fill(w);
        w.ui().cmdHTMLClip->click();
    }
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("<autoformat=\"off\">")));
    EXPECT_TRUE(messages_.messages.last().startsWith(QStringLiteral("Spring Web Results generated and copied to Clipboard.")));
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("spring.TMP"))));
}

TEST_F(WebResultsWindowTest, AWorkbookRunAsksBeforeReplacingAnExistingWorkbook)
{
    QFile existing(dataPath(QStringLiteral("spring.xlsx")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    WebResultsWindow w(setup(0));
    fill(w);
    w.ui().tbOutput_1->setChecked(true);
    w.ui().cmdHTMLClip->click();
    EXPECT_EQ(questions, (QStringList{"spring.xlsx already exists, Overwrite?", "Enter new filename"}));
    EXPECT_EQ(opened, QStringList{dataPath(QStringLiteral("other.xlsx"))});
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("other.xlsx"))));
    QFile kept(dataPath(QStringLiteral("spring.xlsx")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Spring Excel Results generated.  Filename: ") + dataPath(QStringLiteral("other.xlsx")));
}

} // namespace
} // namespace vm::resultspages

// The grid print windows offscreen: heat arrows, class order lists, the
// match-series and co-driver options, reports 1 and 17 printed, the manual
// grid through its buttons, Esc uploading in the two-lane window, and DlgUpload
// against a server that is away.
#include "gridprintwindows.h"
#include "reportfixture.h"
#include "golden.h"
#include "guitexts.h"
#include "restartableftp.h"
#include "ui_dlgupload.h"
#include "ui_frmprgrid.h"
#include "ui_frmtourgrid.h"
#include "ui_frmprintframe.h"

#include "net/ftppassword.h"
#include "siteupload.h"
#include "net/uploadqueue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QFile>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::grids;

namespace {

class GridWindowTest : public test::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        run("DELETE FROM GridHeat");
    }
    void heatRow(const QString &heat, const QString &cls, int order, const QString &drNums)
    {
        run("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder, GH_DrNums) VALUES (?, ?, ?, ?)",
            {heat, cls, order, drNums});
    }
    void coCar(const QString &cls, const QString &number, const QString &other)
    {
        run("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name, DR_LName, Dr_Other_Dr_Nbr)"
            " VALUES (?, ?, ?, 'N', 'L', ?)",
            {cls, number, number.toInt(), other});
    }
    GridWindowHost host(int family)
    {
        GridWindowHost h;
        h.event = &db();
        h.family = family;
        LoadClassTable(db(), classes_);
        h.classes = &classes_;
        h.profileText = [this] { return profile_; };
        h.webFolder = dataPath(QStringLiteral("web"));
        QDir().mkpath(h.webFolder);
        h.askText = [this](QWidget *, const QString &) { return std::optional<QString>(answers_.takeFirst()); };
        h.fileName = [this](QWidget *, const QString &, bool) { return file_; };
        return h;
    }
    printing::PrintHost printHost(int family)
    {
        settings_.kind = 2;
        settings_.classScope = 0;
        printing::PrintHost h;
        h.family = [family] { return family; };
        h.print = [this, family](const reports::PrintRequest &request,
                                 const std::function<void(reports::ReportEnvironment &)> &prepare) {
            reports::ReportEnvironment e = env(family);
            prepare(e);
            return reports::PrintReport(request, e);
        };
        return h;
    }
    std::unique_ptr<FrmTourGrid> tourGrid(int family)
    {
        return std::make_unique<FrmTourGrid>(settings_, printHost(family), host(family));
    }
    std::unique_ptr<FrmPrGrid> kasGrid()
    {
        return std::make_unique<FrmPrGrid>(settings_, printHost(1), host(1));
    }
    printing::PrintSettings settings_;
    std::string positions()
    {
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT DR_Number, DR_Grid_Posn FROM Driver ORDER BY DR_ID"));
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << r.value(i, 0).toString() + "=" + QString::number(r.value(i, 1).toInt());
        return out.join(' ').toStdString();
    }
    ClassTable classes_;
    QString profile_;
    QStringList answers_;
    QString file_;
};

TEST_P(GridWindowTest, TourGridShowsTheOzmandraOptionsOnlyInAMatchSeries)
{
    for (int family : {0, 2, 5}) {
        SCOPED_TRACE(family);
        auto win = tourGrid(family);
        FrmTourGrid &w = *win;
        w.show();
        EXPECT_EQ(w.ui().frameOzm->isVisible(), family == 5);
        EXPECT_TRUE(w.ui().opOzmGridType_0->isChecked());
        EXPECT_EQ(w.ui().tbOzmNumSS->text(), QStringLiteral("8"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Print Grid Sheets, All Classes"));
        QStringList reports;
        for (int i = 0; i < w.frame().cmbReport->count(); ++i)
            reports << w.frame().cmbReport->itemText(i);
        EXPECT_EQ(reports, (QStringList{"Grid Sheets - Car Order", "Grid Sheets - Compact"}));
    }
}

TEST_P(GridWindowTest, HeatArrowsStayBetweenOneAndTenInBothWindows)
{
    auto tourWin = tourGrid(0);
    auto kasWin = kasGrid();
    FrmTourGrid &tour = *tourWin;
    FrmPrGrid &kas = *kasWin;
    tour.show();
    kas.show();
    struct Window {
        QLabel *label;
        QToolButton *up, *down;
    };
    for (const Window &w : {Window{tour.ui().lblRunHeat, tour.ui().updnRunHeatUp, tour.ui().updnRunHeatDown},
                            Window{kas.ui().lblRunHeat, kas.ui().updnRunHeatUp, kas.ui().updnRunHeatDown}}) {
        EXPECT_EQ(w.label->text(), QStringLiteral("Run Heat: 1"));
        w.down->click();
        EXPECT_EQ(w.label->text(), QStringLiteral("Run heat: 1"));
        for (int i = 0; i < 9; ++i)
            w.up->click();
        EXPECT_EQ(w.label->text(), QStringLiteral("Run heat: 10"));
        w.up->click();
        EXPECT_EQ(w.label->text(), QStringLiteral("Run heat: 10"));
        w.down->click();
        EXPECT_EQ(w.label->text(), QStringLiteral("Run heat: 9"));
    }
}

TEST_P(GridWindowTest, ClassOrderOfAHeatAndTheReportsPrintedFromIt)
{
    cls("STS", 0, 1);
    cls("GS", 1, 1);
    cls("XP", 2, 2);
    heatRow("1", "STS", 1, "-100");
    heatRow("1", "GS", 2, "ALL");
    heatRow("1", "STS", 3, "100+");
    car("STS", "12", "Ann", "Lee", "M1");
    car("STS", "3", "Bob", "Ray", "M2");
    car("GS", "7", "Cy", "Day", "M3");
    car("XP", "9", "Di", "Fox", "M4");
    auto win = tourGrid(0);
    FrmTourGrid &w = *win;
    w.show();
    QStringList order;
    for (int i = 0; i < w.ui().lstOrder->count(); ++i)
        order << w.ui().lstOrder->item(i)->text();
    EXPECT_EQ(order, (QStringList{"STS", "GS"}));
    EXPECT_EQ(w.classOrder().gridClassOrder, QStringLiteral("STS,GS"));
    EXPECT_TRUE(w.frame().cmdPrint->isEnabled());

    for (int report : {1, 17}) {
        SCOPED_TRACE(report);
        output_.previews.clear();
        w.frame().cmbReport->setCurrentIndex(w.frame().cmbReport->findData(report));
        w.frame().cmdPrint->click();
        ASSERT_EQ(output_.previews.size(), 1);
        EXPECT_EQ(positions(), "12=2 3=1 7=3 9=0");
        EXPECT_TRUE(output_.previews[0].contains(QStringLiteral("Ann Lee")));
        EXPECT_FALSE(output_.previews[0].contains(QStringLiteral("Di Fox")));
        EXPECT_TRUE(w.isVisible()); // the window stays open
    }

    // A class double-clicked out of the order is left out of the next print.
    w.ui().lstOrder->setCurrentRow(0);
    emit w.ui().lstOrder->itemDoubleClicked(w.ui().lstOrder->item(0));
    EXPECT_EQ(w.ui().lstOrder->count(), 1);
    w.frame().cmdPrint->click();
    EXPECT_EQ(positions(), "12=0 3=0 7=1 9=0");
    // Another heat and back restores it.
    w.ui().updnRunHeatUp->click();
    w.ui().updnRunHeatDown->click();
    EXPECT_EQ(w.ui().lstOrder->count(), 2);
}

TEST_P(GridWindowTest, ManualGridThroughItsButtonsPrintsTheStoredPositions)
{
    cls("STS", 0, 1);
    heatRow("1", "STS", 1, "ALL");
    car("STS", "12", "Ann", "Lee", "M1");
    car("STS", "3", "Bob", "Ray", "M2");
    car("STS", "5", "Cy", "Day", "M3");
    auto win = tourGrid(0);
    FrmTourGrid &w = *win;
    w.show();
    w.ui().cmdManualGrid->click();
    ASSERT_TRUE(w.ui().frameManualGrid->isVisible());
    answers_ = {"12sts", "STS 5", "+3 sts"};
    for (int i = 0; i < 3; ++i)
        w.ui().cmdManualGridAdd->click();
    EXPECT_EQ(positions(), "12=1 3=2 5=2");
    EXPECT_EQ(w.ui().lstManualGrid->rowCount(), 3);
    w.ui().lstManualGrid->selectRow(0);
    w.ui().cmdManualGridDown->click();
    EXPECT_EQ(positions(), "12=2 3=2 5=1");
    EXPECT_EQ(w.ui().lstManualGrid->item(0, 1)->text(), QStringLiteral("5"));
    // Save, Clear and Load give the same positions.
    file_ = dataPath(QStringLiteral("heat1.GRD"));
    w.ui().cmdManualGridSave->click();
    messages_.answers = {Answer::Yes, Answer::Yes};
    w.ui().cmdManualGridClear->click();
    EXPECT_EQ(positions(), "12=0 3=0 5=0");
    w.ui().cmdManualGridLoad->click();
    EXPECT_EQ(positions(), "12=2 3=2 5=1");
    // Printed while shown: the stored positions, through the manual-grid layout.
    w.frame().cmbReport->setCurrentIndex(w.frame().cmbReport->findData(1));
    w.frame().cmdPrint->setEnabled(true);
    w.frame().cmdPrint->click();
    EXPECT_EQ(positions(), "12=2 3=2 5=1");
    ASSERT_EQ(output_.previews.size(), 1);
    // Hidden again: the positions come from the heat's order.
    w.ui().cmdManualGrid->click();
    w.frame().cmdPrint->click();
    EXPECT_EQ(positions(), "12=3 3=1 5=2");
}

// Golden: the manual grid file Save writes (three cars, one moved down).
TEST_P(GridWindowTest, GoldenManualGridFile)
{
    cls("STS", 0, 1);
    heatRow("1", "STS", 1, "ALL");
    car("STS", "12", "Ann", "Lee", "M1");
    car("STS", "3", "Bob", "Ray", "M2");
    car("STS", "5", "Cy", "Day", "M3");
    auto win = tourGrid(0);
    FrmTourGrid &w = *win;
    w.show();
    w.ui().cmdManualGrid->click();
    answers_ = {"12sts", "STS 5", "+3 sts"};
    for (int i = 0; i < 3; ++i)
        w.ui().cmdManualGridAdd->click();
    w.ui().lstManualGrid->selectRow(0);
    w.ui().cmdManualGridDown->click();
    file_ = dataPath(QStringLiteral("heat1.GRD"));
    w.ui().cmdManualGridSave->click();
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    test::ExpectGolden(QStringLiteral("grids/manual-grid-heat1.GRD"), f.readAll());
}

// Upload stores the heat's run order in place of a manual grid, and the
// shown manual grid lists it at once.
TEST_P(GridWindowTest, UploadReplacesTheManualGridAndTheShownListFollows)
{
    cls("STS", 0, 1);
    heatRow("1", "STS", 1, "ALL");
    car("STS", "12", "Ann", "Lee", "M1");
    car("STS", "3", "Bob", "Ray", "M2");
    car("STS", "5", "Cy", "Day", "M3");
    auto win = tourGrid(0);
    FrmTourGrid &w = *win;
    w.show();
    w.ui().cmdManualGrid->click();
    answers_ = {"12sts", "5 sts"};
    for (int i = 0; i < 2; ++i)
        w.ui().cmdManualGridAdd->click();
    EXPECT_EQ(positions(), "12=1 3=0 5=2");
    w.ui().cmdFtp->click();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Grid Sheets NOT uploaded to website, ftp information missing"));
    // Heat 1's run order: STS by car number.
    EXPECT_EQ(positions(), "12=3 3=1 5=2");
    ASSERT_EQ(w.ui().lstManualGrid->rowCount(), 3);
    EXPECT_EQ(w.ui().lstManualGrid->item(0, 1)->text(), QStringLiteral("3"));
    EXPECT_EQ(w.ui().lstManualGrid->item(2, 1)->text(), QStringLiteral("12"));
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("web/GridSheets1.html"))));
}

TEST_P(GridWindowTest, TwoLaneSecondCoDriverOptionAndEscPressesUpload)
{
    cls("A", 0, 1);
    heatRow("1", "A", 1, "ALL");
    coCar("A", "12", "112");
    coCar("A", "112", "12");
    auto win = kasGrid();
    FrmPrGrid &w = *win;
    w.show();
    w.ui().optInclCoDrvr_1->setChecked(true);
    w.frame().cmbReport->setCurrentIndex(w.frame().cmbReport->findData(1));
    w.frame().cmdPrint->click();
    EXPECT_EQ(positions(), "12=0 112=1");
    ASSERT_EQ(output_.previews.size(), 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join('|').toStdString();
    // Upload is the cancel button: Esc writes the heat's sheets (no site is
    // set up, so they are not sent) and the window stays open.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("web/GridSheets1.html"))));
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("web/GridSheets1.csv"))));
    EXPECT_EQ(messages_.messages,
              QStringList{QStringLiteral("Grid Sheets NOT uploaded to website, ftp information missing")});
    // Close still closes.
    w.frame().cmdCancel->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_P(GridWindowTest, UploadDialogAgainstAServerThatIsAway)
{
    test::RestartableFtpServer server;
    ASSERT_TRUE(server.start());
    const QString address = server.server();
    server.stop();
    ASSERT_TRUE(StoreFtpPassword(QLatin1String(kWebSitePasswordProgram), QStringLiteral("pw")));
    UploadQueue queue;
    queue.setTimeouts(2, 2);
    PublishContext ctx;
    ctx.queue = &queue;
    ctx.waitMs = 4000;
    ctx.profileText = QStringLiteral("[APP_SETTINGS]\r\nWebSite=") + address + QStringLiteral("\r\n");
    QFile f(dataPath(QStringLiteral("page.html")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("p");
    f.close();
    DlgUpload dlg(ctx, [this](QWidget *) { return dataPath(QStringLiteral("page.html")); });
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Upload File"));
    dlg.ui().cmdOK->click(); // an empty list: nothing changes
    EXPECT_EQ(dlg.ui().cmdOK->text(), QStringLiteral("OK"));
    dlg.ui().cmdFilePick->click();
    ASSERT_EQ(dlg.ui().lstFileUploadList->count(), 1);
    dlg.ui().cmdOK->click();
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("Cannot upload ") + dataPath(QStringLiteral("page.html"))));
    EXPECT_EQ(dlg.ui().lbStatus->text(), QStringLiteral("All File Uploads Done"));
    EXPECT_EQ(dlg.ui().cmdOK->text(), QStringLiteral("Close"));
    EXPECT_EQ(dlg.ui().lstFileUploadList->item(0)->checkState(), Qt::Checked);
    dlg.ui().cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
}

// The grid print windows (tour grid for a one-car, tour and challenge
// event, the two-lane grid) and the upload window open at a size where
// every caption reads whole on a screen of 1280 x 1024.
TEST_P(GridWindowTest, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    auto check = [](QDialog &d) {
        SCOPED_TRACE(d.objectName().toStdString());
        EXPECT_EQ(test::CutCaptionsWhenShown(d), "");
        d.hide();
    };
    for (int family : {0, 2, 5}) {
        SCOPED_TRACE(family);
        check(*tourGrid(family));
    }
    check(*kasGrid());
    UploadQueue queue;
    PublishContext ctx;
    ctx.queue = &queue;
    ctx.profileText = QStringLiteral("[APP_SETTINGS]\r\nWebSite=ftp://127.0.0.1:1\r\n");
    DlgUpload upload(ctx, [](QWidget *) { return QString(); });
    check(upload);
}

VM_INSTANTIATE_ENGINES(GridWindowTest);

} // namespace

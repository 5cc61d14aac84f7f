// VmKas's desk controls offscreen: a car typed into an input box and taken
// with Enter, dropped onto its lane and given a cone and a DNF from the
// pane's own controls; a click on a car label leaves the pane alone while
// Enter in the override box corrects it; the row's "Time" button stops both
// clocks; the FarmTek layout; the on-screen tree in the test mode.
#include "engine/tests/panecaptions.h"
#include "lanes/xlconnect.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::twolane;

namespace {

class DeskControlsTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    void SetUp() override
    {
        EventTest::SetUp();
        for (const char *car : {"12", "7"}) {
            const SqlResult r = ExecuteSql(db(),
                                           QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No,"
                                                          " DR_Name, DR_LName, DR_Car_Make) VALUES ('STR', ?, ?, 'Ann', ?, 'Mazda')"),
                                           {QString::fromLatin1(car), QStringLiteral("M") + QString::fromLatin1(car),
                                            QStringLiteral("Lee") + QString::fromLatin1(car)});
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
        }
        desk_ = std::make_unique<KasDesk>(dataPath(QStringLiteral("VmKas.ECF")));
        desk_->readSettings();
        desk_->settings().minRunTime.clear();
    }
    void start() { ASSERT_EQ(desk_->startUp(event().name()), KasStartOutcome::Started); }
    template <class T> T *child(QWidget &w, const QString &name)
    {
        T *c = w.findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    QWidget *paneChild(QWidget &w, int pane, const char *name)
    {
        return w.findChild<QWidget *>(QStringLiteral("resultsFrame_%1").arg(pane))->findChild<QWidget *>(
            QString::fromLatin1(name));
    }
    std::unique_ptr<KasDesk> desk_;
};

TEST_P(DeskControlsTest, TypedCarDroppedThenMarkedOnItsPane)
{
    start();
    XLConnect window(*desk_);
    window.show();
    auto *box = child<QLineEdit>(window, QStringLiteral("tbCarInput_0"));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("12s#tr"));
    EXPECT_EQ(box->text(), QStringLiteral("12STR")); // upper case, the stray sign dropped
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(child<QLabel>(window, QStringLiteral("lbInputName_0"))->text(), QStringLiteral("Ann Lee12"));
    EXPECT_EQ(desk_->highlightedCarInput(), 1);

    QTest::mouseClick(child<QPushButton>(window, QStringLiteral("cmdDrop_0")), Qt::LeftButton);
    EXPECT_EQ(desk_->panes().pane(0).carNo, QStringLiteral("12"));
    EXPECT_EQ(desk_->panes().pane(0).name, QStringLiteral("Ann Lee12"));
    EXPECT_NE(desk_->panes().pane(0).startTime, 0);
    EXPECT_TRUE(box->text().isEmpty());

    // A finished, stored run: a cone from the pane's button (right button
    // takes it again) and a DNF from its box.
    desk_->panes().setStartTime(0, 0); // finished: the clock stopped
    desk_->panes().setField(0, PaneField::Time, QStringLiteral("31.250"));
    desk_->panes().setControls(0, true, true, true, true, false);
    QApplication::processEvents();
    auto *cone = static_cast<QPushButton *>(paneChild(window, 0, "cmdCone"));
    QTest::mouseClick(cone, Qt::LeftButton);
    QTest::mouseClick(cone, Qt::LeftButton);
    QTest::mouseClick(cone, Qt::RightButton);
    EXPECT_EQ(desk_->panes().pane(0).time, QStringLiteral("31.250\r\n+1"));
    auto *dnf = static_cast<QCheckBox *>(paneChild(window, 0, "ckDNF"));
    ASSERT_TRUE(dnf->isVisible());
    dnf->click();
    EXPECT_TRUE(desk_->panes().pane(0).dnf);
    EXPECT_EQ(desk_->panes().pane(0).backColor, PaneColor::kBlack);
}

TEST_P(DeskControlsTest, OnlyEnterInTheOverrideBoxCorrectsTheCar)
{
    start();
    XLConnect window(*desk_);
    window.show();
    desk_->panes().setField(1, PaneField::CarNo, QStringLiteral("12"));
    desk_->panes().setField(1, PaneField::Class, QStringLiteral("STR"));
    QApplication::processEvents();
    // An entry left in the override box from before.
    auto *over = static_cast<QLineEdit *>(paneChild(window, 1, "tbCarOverride"));
    over->setText(QStringLiteral("7 STR"));
    const PaneRecord before = desk_->panes().pane(1);
    QTest::mouseClick(paneChild(window, 1, "lbCarNo"), Qt::LeftButton);
    QTest::mouseClick(paneChild(window, 1, "lbCar"), Qt::LeftButton);
    EXPECT_EQ(desk_->panes().pane(1), before);

    QTest::mouseDClick(paneChild(window, 1, "lbClass"), Qt::LeftButton);
    ASSERT_TRUE(over->isVisible());
    EXPECT_EQ(over->text(), QStringLiteral("7 STR"));
    QTest::keyClick(over, Qt::Key_Return);
    EXPECT_FALSE(over->isVisible());
    EXPECT_TRUE(over->text().isEmpty());
    EXPECT_EQ(desk_->panes().pane(1).carNo.trimmed(), QStringLiteral("7"));
    EXPECT_EQ(desk_->panes().pane(1).name, QStringLiteral("Ann Lee7"));
}

TEST_P(DeskControlsTest, TimeButtonStopsBothClocksOfItsRow)
{
    start();
    XLConnect window(*desk_);
    window.show();
    desk_->panes().setStartTime(2, 10);
    desk_->panes().setStartTime(3, 10);
    desk_->loop().setCarsOn(0, 2);
    desk_->loop().setCarsOn(1, 2);
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                box->button(QMessageBox::Yes)->click();
    });
    QTest::mouseClick(child<QPushButton>(window, QStringLiteral("cmdTimeLabel_1")), Qt::LeftButton);
    EXPECT_EQ(desk_->panes().pane(2).time, QStringLiteral("0.000"));
    EXPECT_EQ(desk_->panes().pane(3).startTime, 0);
    EXPECT_EQ(desk_->loop().carsOn(0), 1);
    EXPECT_EQ(desk_->panes().pane(3).info, QStringLiteral("No Finish Time. Not Entered in DB"));

    // Pause: red while ticked, the start takes no waiting car then.
    auto *pause = child<QPushButton>(window, QStringLiteral("ckPause"));
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(desk_->actions().paused());
    EXPECT_TRUE(pause->styleSheet().contains(QLatin1String("255, 0, 0")));
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_FALSE(desk_->actions().paused());
    EXPECT_TRUE(pause->styleSheet().isEmpty());
}

TEST_P(DeskControlsTest, FarmTekLayoutAndTheTreeInTestMode)
{
    desk_->settings().timerType = KasTimerType::FarmTek;
    start();
    {
        XLConnect window(*desk_);
        window.show();
        EXPECT_TRUE(child<QWidget>(window, QStringLiteral("lbPair1_5"))->isVisible());
        EXPECT_TRUE(child<QWidget>(window, QStringLiteral("lbPair1_7"))->isVisible());
        EXPECT_FALSE(child<QWidget>(window, QStringLiteral("cmdTimeLabel_0"))->isVisible());
        EXPECT_FALSE(child<QWidget>(window, QStringLiteral("cmdDrop_1"))->isVisible());
        EXPECT_FALSE(child<QWidget>(window, QStringLiteral("cmdStop"))->isVisible());
        EXPECT_FALSE(child<QWidget>(window, QStringLiteral("FrameLights"))->isVisible());
        window.setTestMode(true);
        EXPECT_TRUE(child<QWidget>(window, QStringLiteral("FrameLights"))->isVisible());
        EXPECT_TRUE(child<QWidget>(window, QStringLiteral("ckSendTree"))->isVisible());
        // Start Tree: the lamps step on the screen until green.
        desk_->tree().cmdStartTree();
        QTest::qWait(2300);
        EXPECT_EQ(desk_->tree().lamp(0, kLightGreen), StartTree::Lamp::Lit);
        EXPECT_EQ(desk_->tree().lamp(1, kLightAmber3), StartTree::Lamp::Dark);
        EXPECT_FALSE(child<QLabel>(window, QStringLiteral("picLeft_5"))->pixmap().isNull());
        window.setTestMode(false);
    }
}

TEST_P(DeskControlsTest, DdiLaneStartStopsTheTree)
{
    desk_->settings().timerType = KasTimerType::Ddi;
    desk_->settings().ddiPort = 2; // no port: the screen only
    start();
    XLConnect window(*desk_);
    window.show();
    window.setTestMode(true);
    auto *lstart = child<QPushButton>(window, QStringLiteral("cmdDDIStart_0"));
    ASSERT_TRUE(lstart->isVisible());
    desk_->tree().cmdStartTree();
    QTest::qWait(1100); // amber 2
    QTest::mouseClick(lstart, Qt::LeftButton);
    QTest::qWait(1600);
    EXPECT_EQ(desk_->tree().lamp(0, kLightGreen), StartTree::Lamp::Dark);
    EXPECT_EQ(desk_->tree().lamp(0, kLightAmber3), StartTree::Lamp::Dark);
    // The tree's simulated start (its four lines sent one over the other)
    // and the button's both reached the timer loop.
    EXPECT_EQ(desk_->loop().carsOn(0), 2);
    window.setTestMode(false);
}

VM_INSTANTIATE_ENGINES(DeskControlsTest);

} // namespace

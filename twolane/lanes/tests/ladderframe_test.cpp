// The challenge ladder on VmKas's main window, offscreen: a ladder loads
// from the event and is drawn to its size, a double click loads a pairing,
// the slot menu dismissed changes nothing, the edit and manual entry
// dialogs store and decide, Exit Challenge takes the slots away.
#include "engine/tests/panecaptions.h"
#include "lanes/ladder/ladderframe.h"
#include "lanes/xlconnect.h"

#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "fixtures.h"
#include "widgets/chalentrydialogs.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "workbookreader.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::twolane;

class LadderFrameTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    void SetUp() override
    {
        EventTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            db::ChallengeEntry e;
            e.type = QStringLiteral("SUPER");
            e.position = 57 + i;
            e.carNumber = QString::number(i + 1);
            e.classDes = QStringLiteral("STR");
            e.name = QStringLiteral("Driver %1").arg(i + 1);
            e.dialIn = 10 + i;
            ASSERT_TRUE(db::ChallengeStore(db()).insert(e));
        }
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_ConePenality = 2")).ok());
        desk_ = std::make_unique<KasDesk>(dataPath(QStringLiteral("VmKas.ECF")));
        desk_->readSettings();
        ASSERT_EQ(desk_->startUp(event().name()), KasStartOutcome::Started);
        window_ = std::make_unique<XLConnect>(*desk_);
        window_->show();
        frame_ = window_->findChild<LadderFrame *>();
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override
    {
        window_.reset();
        desk_.reset();
        EventTest::TearDown();
    }
    template <class T> T *child(const QString &name)
    {
        T *w = window_->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    std::unique_ptr<KasDesk> desk_;
    std::unique_ptr<XLConnect> window_;
    LadderFrame *frame_ = nullptr;
};

TEST_P(LadderFrameTest, LoadsDrawsAndLeaves)
{
    EXPECT_FALSE(child<QWidget>(QStringLiteral("FrameChallengeTree"))->isVisible());
    child<QPushButton>(QStringLiteral("cmdLoadChallenge_3"))->click();
    EXPECT_TRUE(child<QWidget>(QStringLiteral("FrameChallengeTree"))->isVisible());
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("cmdLoadChallenge_1"))->isEnabled());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdChalSwapSides"))->isVisible());
    QLabel *semi = frame_->slotLabel(57);
    ASSERT_NE(semi, nullptr);
    EXPECT_EQ(semi->objectName(), QStringLiteral("ChalEntry_57"));
    EXPECT_EQ(semi->text(), QStringLiteral("1STR Driver 1 10.000"));
    EXPECT_TRUE(semi->isVisible());
    EXPECT_FALSE(frame_->slotLabel(49)->isVisible()); // a 4-car ladder
    EXPECT_EQ(semi->pos(), QPoint(6640 / 15, (4 * 240 + 120 - 150) / 15));
    EXPECT_TRUE(child<QLabel>(QStringLiteral("lbRunoff"))->isVisible());

    // A double click on slot 58 loads the pairing 57/58.
    QTest::mouseDClick(frame_->slotLabel(58), Qt::LeftButton);
    EXPECT_EQ(desk_->panes().pane(0).carNo, QStringLiteral("1"));
    EXPECT_EQ(desk_->panes().pane(1).chalDialIn, QStringLiteral("11.000"));
    EXPECT_EQ(desk_->ladder().nextRoundSlot(), 61);

    // The slot menu dismissed leaves the running pairing alone.
    frame_->runSlotCommand(59, nullptr);
    EXPECT_EQ(desk_->ladder().currentPairSlot(), 57);
    EXPECT_EQ(frame_->slotMenu()->actions().size(), 3);

    child<QPushButton>(QStringLiteral("cmdExitChallenge"))->click();
    EXPECT_EQ(frame_->slotLabel(57), nullptr);
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdLoadChallenge_3"))->isEnabled());
    EXPECT_FALSE(desk_->ladder().loaded());
    EXPECT_TRUE(desk_->panes().pane(0).carNo.isEmpty());
}

// A loaded ladder rearranges the window: the button row on top with the
// top panes under it and the ladder under those, Drop Names beside the
// pairing buttons, a plain "Time" over the top pair and, on a RaceBox desk,
// a picture on the top DNF boxes. Exit Challenge puts the window back.
TEST_P(LadderFrameTest, LadderRearrangesTheWindowAndExitPutsItBack)
{
    for (const bool raceBox : {false, true}) {
        SCOPED_TRACE(raceBox ? "RaceBox" : "RaceAmerica");
        if (raceBox) {
            desk_->settings().timerType = KasTimerType::RaceBox;
            window_ = std::make_unique<XLConnect>(*desk_);
            window_->show();
        }
        auto *outer = window_->findChild<QBoxLayout *>(QStringLiteral("outer"));
        auto *buttonRow = window_->findChild<QBoxLayout *>(QStringLiteral("buttonRow"));
        auto *inputRow = window_->findChild<QBoxLayout *>(QStringLiteral("inputRow"));
        auto *paneArea = child<QWidget>(QStringLiteral("paneArea"));
        auto *dropNames = child<QPushButton>(QStringLiteral("cmdDropNames"));
        auto *timeButton = child<QPushButton>(QStringLiteral("cmdTimeLabel_0"));
        auto *timeLabel = child<QLabel>(QStringLiteral("lbTimeLabel_0"));
        auto *redo = child<QPushButton>(QStringLiteral("cmdChalRedo"));
        auto *frame = window_->findChild<LadderFrame *>();
        ASSERT_TRUE(outer && buttonRow && inputRow && frame);
        auto *tree = frame->findChild<QWidget *>(QStringLiteral("FrameChallengeTree"));
        QList<QCheckBox *> dnf; // by pane
        for (int n = 0; n < kPaneCount; ++n)
            dnf.append(child<QWidget>(QStringLiteral("resultsFrame_%1").arg(n))->findChild<QCheckBox *>(QStringLiteral("ckDNF")));
        ASSERT_FALSE(dnf.contains(nullptr));

        auto before = [&] {
            EXPECT_EQ(outer->indexOf(buttonRow), outer->indexOf(inputRow) + 1);
            EXPECT_EQ(dropNames->parentWidget(), window_->centralWidget());
            EXPECT_GE(buttonRow->indexOf(dropNames), 0);
            EXPECT_TRUE(dropNames->isVisible());
            EXPECT_TRUE(timeButton->isVisible());
            EXPECT_FALSE(timeLabel->isVisible());
            EXPECT_FALSE(tree->isVisible());
        };
        before();
        EXPECT_TRUE(dnf[0]->icon().isNull());

        child<QPushButton>(QStringLiteral("cmdLoadChallenge_3"))->click();
        QApplication::processEvents();
        EXPECT_EQ(outer->indexOf(buttonRow), 0);
        EXPECT_LT(outer->indexOf(buttonRow), outer->indexOf(paneArea));
        EXPECT_LT(outer->indexOf(paneArea), outer->indexOf(frame));
        EXPECT_LT(paneArea->geometry().top(), tree->mapTo(window_->centralWidget(), QPoint(0, 0)).y());
        EXPECT_LT(child<QWidget>(QStringLiteral("cmdResetAll"))->geometry().bottom(), paneArea->geometry().top());
        // Drop Names in the hidden Redo button's place.
        EXPECT_TRUE(dropNames->isVisible());
        EXPECT_FALSE(redo->isVisible());
        EXPECT_EQ(dropNames->parentWidget(), redo->parentWidget());
        EXPECT_EQ(buttonRow->indexOf(dropNames), -1);
        EXPECT_FALSE(timeButton->isVisible());
        EXPECT_TRUE(timeLabel->isVisible());
        EXPECT_EQ(timeLabel->text(), QStringLiteral("Time"));
        for (int n = 0; n < kPaneCount; ++n)
            EXPECT_EQ(!dnf[n]->icon().isNull(), raceBox && n < 2) << n;
        EXPECT_FALSE(child<QLabel>(QStringLiteral("picDNFRL"))->isVisible());

        child<QPushButton>(QStringLiteral("cmdExitChallenge"))->click();
        QApplication::processEvents();
        before();
    }
}

// Print writes the loaded ladder's workbook: its entries from the slot
// captions, its times from the ladder's rows.
TEST_P(LadderFrameTest, PrintWritesTheLoadedLadder)
{
    child<QPushButton>(QStringLiteral("cmdLoadChallenge_3"))->click();
    ASSERT_TRUE(db::ChallengeStore(db()).setTimes(QStringLiteral("SUPER"), 57, QStringLiteral("10.500"),
                                                  QStringLiteral("DNF")));
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdChalPrint"))->isVisible());
    QList<QUrl> opened;
    const QString path = frame_->cmdChalPrint([&](const QUrl &url) {
        opened << url;
        return true;
    });
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    const test::ReadBook b = test::ReadWorkbook(path);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(b.sheetName(1), QStringLiteral("SUPER CHALLENGE"));
    // Slot 57, the first semi-final: I11 and I12, its times in J.
    EXPECT_EQ(b.text(1, QStringLiteral("I11")), QStringLiteral("1STR Driver 1"));
    EXPECT_EQ(b.text(1, QStringLiteral("I12")), QStringLiteral("1STR (10.000)"));
    EXPECT_EQ(b.text(1, QStringLiteral("J11")), QStringLiteral("10.500"));
    EXPECT_EQ(b.text(1, QStringLiteral("J12")), QStringLiteral("DNF"));
    EXPECT_EQ(b.text(1, QStringLiteral("I27")), QStringLiteral("2STR Driver 2"));
}

TEST_P(LadderFrameTest, EditDialogStoresTheSlot)
{
    child<QPushButton>(QStringLiteral("cmdLoadChallenge_3"))->click();
    frame_->setDialogRunner([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Challenge Entry"));
        auto *car = d.findChild<QLineEdit *>(QStringLiteral("tbCarInput"));
        auto *dial = d.findChild<QLineEdit *>(QStringLiteral("tbDialIn"));
        EXPECT_EQ(car->text(), QStringLiteral("3STR"));
        EXPECT_EQ(dial->text(), QStringLiteral("12.000"));
        // A bye typed in small letters.
        car->setText(QStringLiteral("bye"));
        d.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        return d.result();
    });
    frame_->runSlotCommand(59, frame_->slotMenu()->actions().at(0));
    EXPECT_EQ(frame_->slotLabel(59)->text(), QStringLiteral("BYE"));
    // The partner 60 goes through on the bye.
    EXPECT_EQ(frame_->slotLabel(62)->text(), QStringLiteral("4STR Driver 4 13.000"));
    std::vector<db::ChallengeEntry> rows;
    ASSERT_TRUE(db::ChallengeStore(db()).entriesAt(QStringLiteral("SUPER"), {59}, &rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].carNumber, QStringLiteral("BYE"));
    EXPECT_EQ(rows[0].dialIn, 0);
}

TEST_P(LadderFrameTest, ManualEntryDecidesThePairing)
{
    child<QPushButton>(QStringLiteral("cmdLoadChallenge_3"))->click();
    QTest::mouseDClick(frame_->slotLabel(57), Qt::LeftButton);
    auto fill = [](QDialog &d, const char *left, const char *right, const char *cones, bool second) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Manual Challenge Entry"));
        EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("lbCar_0"))->text(), QStringLiteral("%1 STR").arg(second ? 2 : 1));
        d.findChild<QLineEdit *>(QStringLiteral("tbTime_0"))->setText(QString::fromLatin1(left));
        d.findChild<QLineEdit *>(QStringLiteral("tbTime_1"))->setText(QString::fromLatin1(right));
        d.findChild<QLineEdit *>(QStringLiteral("tbCones_0"))->setText(QString::fromLatin1(cones));
        d.findChild<QRadioButton *>(QString::fromLatin1(second ? "opPairing_1" : "opPairing_0"))->setChecked(true);
        d.findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        return d.result();
    };
    frame_->setDialogRunner([&](QDialog &d) { return fill(d, "9.9", "11.1", "", false); });
    child<QPushButton>(QStringLiteral("cmdManEntry"))->click();
    EXPECT_EQ(desk_->panes().pane(0).info, QStringLiteral("Leading by 0.200"));
    child<QPushButton>(QStringLiteral("cmdChalSwapSides"))->click();
    // Round 2 with a cone on the left: 11.100 + 2 s penalty.
    frame_->setDialogRunner([&](QDialog &d) { return fill(d, "11.1", "9.9", "1", true); });
    child<QPushButton>(QStringLiteral("cmdManEntry"))->click();
    EXPECT_EQ(desk_->panes().pane(0).time, QStringLiteral("13.100+1"));
    EXPECT_EQ(desk_->panes().pane(1).info, QStringLiteral("WON by 2.400"));
    EXPECT_EQ(frame_->slotLabel(61)->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("1STR"));
    EXPECT_EQ(frame_->slotLabel(65)->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("2STR"));
}

TEST_P(LadderFrameTest, DnfAndConesReachTheLadder)
{
    child<QPushButton>(QStringLiteral("cmdLoadChallenge_3"))->click();
    QTest::mouseDClick(frame_->slotLabel(57), Qt::LeftButton);
    // A DNF on the right in round 1: the left car goes on, the right car's
    // first round is recorded as DNF.
    desk_->actions().ckDNFClick(1, true);
    EXPECT_EQ(frame_->slotLabel(61)->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("1STR"));
    std::vector<db::ChallengeEntry> rows;
    ASSERT_TRUE(db::ChallengeStore(db()).entriesAt(QStringLiteral("SUPER"), {58, 61}, &rows));
    ASSERT_EQ(rows.size(), 2u);
    for (const db::ChallengeEntry &e : rows) {
        if (e.position == 58)
            EXPECT_EQ(e.time1, QStringLiteral("DNF"));
        else
            EXPECT_EQ(e.carNumber, QStringLiteral("1"));
    }
    // Cleared again: the slot shows the last decision (none yet).
    desk_->actions().ckDNFClick(1, false);
    EXPECT_TRUE(frame_->slotLabel(61)->text().isEmpty());

    // Both rounds by hand, then two cones on the winner: decided again the
    // other way, in the same two slots.
    frame_->setDialogRunner([](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("tbTime_0"))->setText(QStringLiteral("9.9"));
        d.findChild<QLineEdit *>(QStringLiteral("tbTime_1"))->setText(QStringLiteral("11.1"));
        d.findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        return d.result();
    });
    child<QPushButton>(QStringLiteral("cmdManEntry"))->click();
    child<QPushButton>(QStringLiteral("cmdChalSwapSides"))->click();
    frame_->setDialogRunner([](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("tbTime_0"))->setText(QStringLiteral("11.1"));
        d.findChild<QLineEdit *>(QStringLiteral("tbTime_1"))->setText(QStringLiteral("9.9"));
        d.findChild<QRadioButton *>(QStringLiteral("opPairing_1"))->setChecked(true);
        d.findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        return d.result();
    });
    child<QPushButton>(QStringLiteral("cmdManEntry"))->click();
    ASSERT_EQ(frame_->slotLabel(61)->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("1STR"));
    ASSERT_EQ(frame_->slotLabel(65)->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("2STR"));
    desk_->actions().ChangePaneCones(1, 1);
    desk_->actions().ChangePaneCones(1, 1);
    EXPECT_EQ(frame_->slotLabel(61)->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("2STR"));
    EXPECT_EQ(frame_->slotLabel(65)->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("1STR"));
    EXPECT_TRUE(frame_->slotLabel(66)->text().isEmpty());
}

TEST_P(LadderFrameTest, ManualEntryShowsTheNamesUnderTheCarBoxes)
{
    child<QPushButton>(QStringLiteral("cmdLoadChallenge_3"))->click();
    QTest::mouseDClick(frame_->slotLabel(57), Qt::LeftButton);
    // The boxes' names are what the dialog shows, not a pane's own text.
    desk_->loop().input(0).name = QStringLiteral("Box Left");
    desk_->loop().input(0).car = QStringLiteral("2001 Left Car");
    desk_->panes().setField(1, PaneField::Name, QStringLiteral("Pane Right"));
    const QString rightName = desk_->loop().input(1).name;
    ASSERT_FALSE(rightName.isEmpty());
    QStringList shown;
    frame_->setDialogRunner([&](QDialog &d) {
        for (const char *name : {"lbName_0", "lbCarDesc_0", "lbName_1", "lbCar_1"})
            shown << d.findChild<QLabel *>(QString::fromLatin1(name))->text();
        return int(QDialog::Rejected);
    });
    child<QPushButton>(QStringLiteral("cmdManEntry"))->click();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Box Left"), QStringLiteral("2001 Left Car"), rightName,
                                  QStringLiteral("2 STR")}));
}

VM_INSTANTIATE_ENGINES(LadderFrameTest);

// The edit dialog on its own: typing, the look-up and OK's refusals.
TEST(ChalEditDialog, LooksUpAndRefusesWithoutADialIn)
{
    ChalEditHooks hooks;
    hooks.lookupCar = [](const QString &text, QString *name, QString *car) {
        *name = text == QLatin1String("12STH") ? QStringLiteral("Test Driver") : QString();
        *car = QStringLiteral("2001 Make");
    };
    hooks.dialInOf = [](const QString &) { return std::optional<double>(12.5); };
    DlgChalEdit dlg({QString(), QString(), QString(), QString(), QStringLiteral("5")}, hooks);
    dlg.show();
    auto *car = dlg.findChild<QLineEdit *>(QStringLiteral("tbCarInput"));
    QTest::keyClicks(car, QStringLiteral("12sth"));
    EXPECT_EQ(car->text(), QStringLiteral("12STH"));
    QTest::keyClick(car, Qt::Key_Return);
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lbName"))->text(), QStringLiteral("Test Driver"));
    auto *dial = dlg.findChild<QLineEdit *>(QStringLiteral("tbDialIn"));
    EXPECT_EQ(dial->text(), QStringLiteral("12.500"));
    // A dial-in typed is never replaced.
    dial->setText(QStringLiteral("11"));
    dlg.lookUp();
    EXPECT_EQ(dial->text(), QStringLiteral("11"));
    // No dial-in: OK keeps the dialog open.
    dial->clear();
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    EXPECT_TRUE(dlg.isVisible());
    dial->setText(QStringLiteral("11"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.slot(), 5);
    EXPECT_EQ(dlg.values().name, QStringLiteral("Test Driver"));
}

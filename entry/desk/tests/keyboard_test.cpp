// The keys and clicks of the finish list, pressed on the real lstFinish: the
// list afterwards, the finish table and the runs in CombTimes.
#include "deskwindow.h"

#include "desk/dlgcarinput.h"
#include "recording/finishlist.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace vm::test
{
namespace
{

class DeskKeyboardTest : public DeskWindowTest
{
};

struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

struct KeyCase {
    const char *label;
    int row; // selected before the keys
    std::vector<Stroke> keys;
    QList<Answer> answers;
    const char *list; // the list and the finish table afterwards
    const char *runs;
    const char *question; // the question asked, empty: none
};

TEST_P(DeskKeyboardTest, EachKeyOnASmallList)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    const KeyCase cases[] = {
        { "delete answered yes", 2, { { Qt::Key_Delete } }, { Answer::Yes }, "12 STR 45.123 | 57 STS | 8 AS",
            "12:1=45.123", "Confirm Remove Time?" },
        { "delete answered no keeps the time", 2, { { Qt::Key_Delete } }, { Answer::No }, kThreeCarListShown, kThreeCarListRuns,
            "Confirm Remove Time?" },
        { "ctrl+delete never asks", 2, { { Qt::Key_Delete, ctrl } }, {}, "12 STR 45.123 | 57 STS | 8 AS",
            "12:1=45.123", "" },
        { "delete on a waiting row asks nothing", 3, { { Qt::Key_Delete } }, {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "plus adds a cone", 1, { { Qt::Key_Plus } }, {}, "12 STR 45.123 +1 | 57 STS 52.500 | 8 AS", kThreeCarListRuns, "" },
        { "equals adds a cone", 1, { { Qt::Key_Equal } }, {}, "12 STR 45.123 +1 | 57 STS 52.500 | 8 AS", kThreeCarListRuns,
            "" },
        { "minus takes it back", 1, { { Qt::Key_Plus }, { Qt::Key_Plus }, { Qt::Key_Minus } }, {},
            "12 STR 45.123 +1 | 57 STS 52.500 | 8 AS", kThreeCarListRuns, "" },
        { "slash marks dnf", 2, { { Qt::Key_Slash } }, {}, "12 STR 45.123 | 57 STS 52.500 DNF | 8 AS",
            "12:1=45.123 57:1=0.000", "" },
        { "ctrl+c clears", 1, { { Qt::Key_Plus }, { Qt::Key_C, ctrl } }, {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "c alone does nothing", 1, { { Qt::Key_Plus }, { Qt::Key_C } }, {},
            "12 STR 45.123 +1 | 57 STS 52.500 | 8 AS", kThreeCarListRuns, "" },
        { "keypad star clears", 1, { { Qt::Key_Slash }, { Qt::Key_Asterisk, Qt::KeypadModifier } }, {}, kThreeCarListShown,
            kThreeCarListRuns, "" },
        { "alt+up moves the time and its penalty up", 2, { { Qt::Key_Plus }, { Qt::Key_Up, alt } }, {},
            "12 STR 52.500 +1 | 57 STS 45.123 | 8 AS", "12:1=52.500 57:1=45.123", "" },
        { "alt+up on row 1 does nothing", 1, { { Qt::Key_Up, alt } }, {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "alt+down on the last row does nothing", 3, { { Qt::Key_Down, alt } }, {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "alt+down moves the time down", 1, { { Qt::Key_Down, alt } }, {},
            "12 STR 52.500 | 57 STS 45.123 | 8 AS", "12:1=52.500 57:1=45.123", "" },
        { "alt+up onto a waiting row numbers it", 3, { { Qt::Key_Up, alt } }, {},
            "12 STR 45.123 | 57 STS | 8 AS 52.500", "12:1=45.123 8:1=52.500", "" },
        { "e erases the time and closes the gap", 1, { { Qt::Key_E } }, {}, "12 STR 52.500 | 57 STS | 8 AS",
            "12:1=52.500", "" },
        { "ctrl+r restores the time as received", 2, { { Qt::Key_Up, alt }, { Qt::Key_R, ctrl } }, {},
            "12 STR 45.123 | 57 STS 45.123 | 8 AS", "12:1=45.123 57:1=45.123", "" },
        { "r alone does nothing", 2, { { Qt::Key_Up, alt }, { Qt::Key_R } }, {},
            "12 STR 52.500 | 57 STS 45.123 | 8 AS", "12:1=52.500 57:1=45.123", "" },
        { "alt+page up shifts the block up", 1,
            { { Qt::Key_Delete, ctrl }, { Qt::Key_Down }, { Qt::Key_PageUp, alt } }, {},
            "12 STR 52.500 | 57 STS | 8 AS", "12:1=52.500", "" },
        { "alt+page up on row 1 does nothing", 1, { { Qt::Key_PageUp, alt } }, {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "f1 does nothing", 1, { { Qt::Key_F1 } }, {}, kThreeCarListShown, kThreeCarListRuns, "" },
    };
    bool first = true;
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.label);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        start(kThreeCarList);
        select(c.row);
        messages_.answers = c.answers;
        for (const Stroke &s : c.keys)
            QTest::keyClick(list(), s.key, s.mods);
        EXPECT_EQ(listText().toStdString(), c.list);
        EXPECT_EQ(storedText().toStdString(), c.list);
        EXPECT_EQ(runsText().toStdString(), c.runs);
        EXPECT_EQ(messages_.messages.join(u'/').toStdString(), c.question);
        launch_.window.reset();
    }
}

// The void marks of RT and 60-ft (shown in event type 1).
TEST_P(DeskKeyboardTest, VoidMarksByKeyAndCtrlRightClick)
{
    start(kThreeCarList, 1);
    const FinishListModel &m = w().finishList();
    select(1);
    QTest::keyClick(list(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(m.cell(1, FinishColumn::RT), QStringLiteral("---"));
    QTest::keyClick(list(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(m.cell(1, FinishColumn::RT), QString()) << "twice: empty, not the old value";
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m.cell(1, FinishColumn::SixtyFt), QStringLiteral("---"));
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT FN_60ft FROM Finish WHERE FN_Order = 1")).toString(),
        QStringLiteral("---"));

    const QRect rt = list()->visualRect(m.index(1, FinishColumn::RT));
    ASSERT_TRUE(rt.isValid());
    QTest::mouseClick(list()->viewport(), Qt::RightButton, Qt::ControlModifier, rt.center());
    EXPECT_EQ(m.cell(2, FinishColumn::RT), QStringLiteral("---"));
    QTest::mouseClick(list()->viewport(), Qt::RightButton, Qt::NoModifier, rt.center());
    EXPECT_EQ(m.cell(2, FinishColumn::RT), QStringLiteral("---")) << "without Ctrl nothing";
    EXPECT_EQ(w().clickColumn(), FinishColumn::RT);
}

// O: the missed car is typed; each time moves up one car. A cancelled
// prompt moves nothing.
TEST_P(DeskKeyboardTest, MissedCarTakesTheTimesUp)
{
    start(kThreeCarList);
    select(1);
    QTest::keyClick(list(), Qt::Key_O);
    ASSERT_TRUE(w().carInput()->isVisible());
    w().carInput()->reject();
    EXPECT_EQ(listText().toStdString(), kThreeCarListShown);
    EXPECT_EQ(runsText().toStdString(), kThreeCarListRuns);

    select(1);
    QTest::keyClick(list(), Qt::Key_O);
    ASSERT_TRUE(w().carInput()->isVisible());
    QTest::keyClicks(w().carInput()->entryBox(), QStringLiteral("1234STR"));
    QTest::keyClick(w().carInput()->entryBox(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !w().carInput()->isVisible(); }));
    const char *after = "1234 STR 45.123 | 12 STR 52.500 | 57 STS | 8 AS";
    EXPECT_EQ(listText().toStdString(), after) << messages_.messages.join(u'\n').toStdString();
    EXPECT_EQ(storedText().toStdString(), after);
    EXPECT_EQ(runsText().toStdString(), "1234:1=45.123 12:1=52.500");
    EXPECT_EQ(w().selectedFinishRow(), 1);
}

TEST_P(DeskKeyboardTest, InsertAboveWithCtrlIAndAppendWithI)
{
    start(kThreeCarList);
    select(2);
    QTest::keyClick(list(), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(w().carInput()->entryBox(), QStringLiteral("1234STR"));
    QTest::keyClick(w().carInput()->entryBox(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !w().carInput()->isVisible(); }));
    select(1);
    QTest::keyClick(list(), Qt::Key_I);
    QTest::keyClicks(w().carInput()->entryBox(), QStringLiteral("12STR"));
    QTest::keyClick(w().carInput()->entryBox(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !w().carInput()->isVisible(); }));
    const char *after = "12 STR 45.123 | 1234 STR | 57 STS 52.500 | 8 AS | 12 STR";
    EXPECT_EQ(listText().toStdString(), after);
    EXPECT_EQ(storedText().toStdString(), after);
}

// A click on any desk button, then a car number typed: the window takes the
// digits whatever control has the focus, opens the car entry with the first
// one, and Enter adds the car at the end of the list.
TEST_P(DeskKeyboardTest, DigitsAfterAClickOnEachDeskButtonOpenTheCarEntry)
{
    start(kThreeCarList, 0, { QStringLiteral("ShowReRunButton=True") });
    w().show();
    struct Case {
        const char *button;
        QList<Answer> answers; // the question the click asks
    };
    const Case cases[] = {
        { "cmdCone", {} },
        { "cmdDNF", {} },
        { "cmdRRN", {} },
        { "cmdDSQ", {} },
        { "cmdClearPenalty", {} },
        { "cmdRL", {} },
        { "cmdRestore", {} },
        { "cmdMoveUp", {} },
        { "cmdMoveDown", {} },
        { "cmdDelete", { Answer::No } },
        { "cmdGate", {} },
        { "cmdRAClear", {} },
        { "ckPracticeMode", {} },
    };
    int rows = w().finishList().dataRowCount();
    QStringList clicked;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        auto *button = w().findChild<QAbstractButton *>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        if (!button->isVisible() || !button->isEnabled())
            continue; // not offered in this event
        clicked << QLatin1String(c.button);
        select(1);
        messages_.answers = c.answers;
        QTest::mouseClick(button, Qt::LeftButton);
        // The keys go where the click left the focus: the button itself when
        // it takes the focus.
        QWidget *focused = QApplication::focusWidget();
        QWidget *target = (button->focusPolicy() & Qt::ClickFocus) || !focused ? button : focused;
        QTest::keyClick(target, Qt::Key_1);
        ASSERT_TRUE(w().carInput()->isVisible());
        QTest::keyClicks(w().carInput()->entryBox(), QStringLiteral("234STR"));
        QTest::keyClick(w().carInput()->entryBox(), Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return !w().carInput()->isVisible(); }));
        ASSERT_EQ(w().finishList().dataRowCount(), ++rows);
        EXPECT_EQ(w().finishList().cell(rows, FinishColumn::Num).trimmed(), QStringLiteral("1234"));
        EXPECT_EQ(w().finishList().cell(rows, FinishColumn::Class).trimmed(), QStringLiteral("STR"));
        if (qobject_cast<QCheckBox *>(button))
            QTest::mouseClick(button, Qt::LeftButton); // back as it was
    }
    for (const char *named : { "cmdCone", "cmdDNF", "cmdRRN", "cmdDSQ", "cmdMoveUp", "cmdDelete" })
        EXPECT_TRUE(clicked.contains(QLatin1String(named))) << named << " was not offered";
}

// Each list key is the shortcut of an action on lstFinish, and a key
// reaches its command only through that action: a disabled action leaves the
// list as it was, whether the key comes through the shortcut or straight to
// the list.
TEST_P(DeskKeyboardTest, ListKeysRunTheirActions)
{
    start(kThreeCarList);
    QAction *erase = nullptr;
    for (QAction *a : list()->actions())
        if (a->shortcuts().contains(QKeySequence(Qt::Key_E)))
            erase = a;
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(erase->shortcutContext(), Qt::WidgetShortcut);
    const struct {
        QKeySequence key;
        bool found;
    } keys[] = {{QKeySequence(Qt::Key_Delete), true}, {QKeySequence(Qt::ControlModifier | Qt::Key_Delete), true},
                {QKeySequence(Qt::Key_Plus), true},   {QKeySequence(Qt::Key_Minus), true},
                {QKeySequence(Qt::Key_Slash), true},  {QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk), true},
                {QKeySequence(Qt::Key_Asterisk), false}, {QKeySequence(Qt::AltModifier | Qt::Key_Up), true},
                {QKeySequence(Qt::Key_Up), false},    {QKeySequence(Qt::ControlModifier | Qt::Key_T), true}};
    for (const auto &k : keys) {
        bool found = false;
        for (QAction *a : list()->actions())
            found = found || a->shortcuts().contains(k.key);
        EXPECT_EQ(found, k.found) << k.key.toString().toStdString();
    }

    select(1);
    erase->setEnabled(false);
    QTest::keyClick(list(), Qt::Key_E);
    QKeyEvent direct(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
    QApplication::sendEvent(list(), &direct);
    EXPECT_EQ(listText().toStdString(), kThreeCarListShown);
    erase->setEnabled(true);
    QApplication::sendEvent(list(), &direct);
    EXPECT_EQ(listText().toStdString(), "12 STR 52.500 | 57 STS | 8 AS");
    EXPECT_EQ(runsText().toStdString(), "12:1=52.500");
}

// The Motorkhana penalty menu (event type 9): each item puts the word its
// caption starts with on the selected row.
TEST_P(DeskKeyboardTest, PenaltyMenuItemsPutTheirWordOnTheRow)
{
    start(kThreeCarList, 9);
    const QList<QAction *> items = w().penaltyMenu()->actions();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items.first()->objectName(), QStringLiteral("mnuMultiPenalty_1"));
    EXPECT_EQ(items.first()->text(), QStringLiteral("G - Not Fully Garaged"));
    const struct {
        int item;
        const char *word;
    } cases[] = {{0, "G"}, {2, "WD"}, {5, "FTH"}, {7, "REV"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        select(1);
        items[c.item]->trigger();
        EXPECT_EQ(w().finishList().cell(1, FinishColumn::Penalty), QString::fromLatin1(c.word));
        EXPECT_TRUE(listText().startsWith(QStringLiteral("12 STR 45.123 ") + QString::fromLatin1(c.word) + u' '))
            << listText().toStdString();
    }
}

// The Motorkhana DNS item on a waiting car: the car did not start, so its
// row takes 99.999 s ("99.999" through the "#00.000" mask) with the word, and
// its run (the car's first) is stored with that time.
TEST_P(DeskKeyboardTest, DnsItemOnAWaitingCarStoresItsRun)
{
    start(kThreeCarList, 9);
    const QList<QAction *> items = w().penaltyMenu()->actions();
    ASSERT_EQ(items.size(), 8);
    ASSERT_TRUE(items[3]->text().startsWith(QStringLiteral("DNS ")));
    select(3);
    items[3]->trigger();
    EXPECT_EQ(w().finishList().cell(3, FinishColumn::Time), QStringLiteral("99.999"));
    EXPECT_EQ(listText().toStdString(), "12 STR 45.123 | 57 STS 52.500 | 8 AS 99.999 DNS");
    EXPECT_EQ(runsText().toStdString(), std::string(kThreeCarListRuns) + " 8:1=99.999");
}

// The in-place editor's Enter, Esc and Delete are actions on tbEdit: with
// the store action disabled Enter stores nothing; Esc then closes the editor.
TEST_P(DeskKeyboardTest, EditBoxKeysRunTheirActions)
{
    start(kThreeCarList);
    QAction *store = nullptr;
    for (QAction *a : w().editBox()->actions())
        if (a->shortcuts().contains(QKeySequence(Qt::Key_Return)))
            store = a;
    ASSERT_NE(store, nullptr);
    bool escape = false, del = false;
    for (QAction *a : w().editBox()->actions()) {
        escape = escape || a->shortcuts().contains(QKeySequence(Qt::Key_Escape));
        del = del || a->shortcuts().contains(QKeySequence(Qt::Key_Delete));
    }
    EXPECT_TRUE(escape);
    EXPECT_TRUE(del);

    select(3);
    w().setClickColumn(FinishColumn::Time);
    QTest::keyClick(list(), Qt::Key_Space);
    ASSERT_FALSE(w().editBox()->isHidden());
    w().editBox()->selectAll();
    QTest::keyClicks(w().editBox(), QStringLiteral("45.1"));
    store->setEnabled(false);
    QTest::keyClick(w().editBox(), Qt::Key_Return);
    EXPECT_FALSE(w().editBox()->isHidden());
    EXPECT_EQ(listText().toStdString(), kThreeCarListShown);
    QTest::keyClick(w().editBox(), Qt::Key_Escape);
    EXPECT_TRUE(w().editBox()->isHidden());
    EXPECT_EQ(listText().toStdString(), kThreeCarListShown);
    EXPECT_EQ(runsText().toStdString(), kThreeCarListRuns);
    store->setEnabled(true);

    // A click on the list while the box is open closes it without storing
    // and leaves no remembered column: Space then opens nothing.
    w().setClickColumn(FinishColumn::Time);
    QTest::keyClick(list(), Qt::Key_Space);
    ASSERT_FALSE(w().editBox()->isHidden());
    const QPoint cell = list()->visualRect(list()->model()->index(0, FinishColumn::Time)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_TRUE(w().editBox()->isHidden());
    EXPECT_EQ(w().clickColumn(), 0);
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_TRUE(w().editBox()->isHidden());
    EXPECT_EQ(listText().toStdString(), kThreeCarListShown);
}

VM_INSTANTIATE_ENGINES(DeskKeyboardTest);

} // namespace
} // namespace vm::test

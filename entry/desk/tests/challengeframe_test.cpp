// The desk's challenge frame on its own: the board drawn for 8 and 16 cars
// (labels, lines and their places, captions, colours, the runoff), removed
// again, a bonus board without runoff, the heat shortcuts, the slot menu and
// the gestures it reports (double-click and right-click on a slot, the cone
// button's mouse buttons, the manual time box's keys).
#include "desk/challengeframe.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vm {
namespace {

struct BoardCase {
    int size;
    std::vector<int> shown;  // labels shown
    std::vector<int> hidden; // labels that exist but are hidden
};

TEST(ChallengeFrameBoard, EightAndSixteenCars)
{
    const BoardCase cases[] = {
        {8, {49, 56, 57, 60, 61, 62, 63, 65, 66, 67}, {1, 32, 33, 48, 64}},
        {16, {33, 48, 49, 56, 57, 61, 63, 65, 67}, {1, 32, 64}},
    };
    for (const BoardCase &c : cases) {
        SCOPED_TRACE(c.size);
        ChallengeFrame frame;
        frame.resize(924, 691);
        frame.show();
        frame.drawBoard(DrawChallengeLadder(c.size, 240, 4), false);
        for (int slot : c.shown) {
            QLabel *l = frame.slotLabel(slot);
            ASSERT_NE(l, nullptr) << slot;
            EXPECT_TRUE(l->isVisible()) << slot;
            EXPECT_TRUE(frame.hLine(slot)->isVisible()) << slot;
            EXPECT_EQ(l->objectName(), QStringLiteral("ChalEntry_%1").arg(slot));
        }
        for (int slot : c.hidden) {
            ASSERT_NE(frame.slotLabel(slot), nullptr) << slot;
            EXPECT_FALSE(frame.slotLabel(slot)->isVisible()) << slot;
            EXPECT_FALSE(frame.hLine(slot)->isVisible()) << slot;
        }
        // Nothing beyond third place on the one-car desk's board.
        for (int slot = 68; slot <= kBoardSlots; ++slot)
            EXPECT_EQ(frame.slotLabel(slot), nullptr) << slot;
        // Places in pixels (15 twips each): slot 49's label at 4480,450,
        // its line 4440..6600 at 600, the pair's connector 960 down from
        // 6600; slot 65 at 9010,7030 with its connector of 480.
        EXPECT_EQ(frame.slotLabel(49)->geometry().topLeft(), QPoint(4480 / 15, 450 / 15));
        EXPECT_EQ(frame.hLine(49)->geometry(), QRect(4440 / 15, 600 / 15, 2160 / 15, 1));
        EXPECT_EQ(frame.vLine(49)->geometry(), QRect(6600 / 15, 600 / 15, 1, 960 / 15));
        EXPECT_TRUE(frame.vLine(49)->isVisible());
        EXPECT_FALSE(frame.vLine(50)->isVisible());
        EXPECT_EQ(frame.slotLabel(65)->geometry().topLeft(), QPoint(9010 / 15, 7030 / 15));
        EXPECT_EQ(frame.vLine(65)->geometry().height(), 480 / 15);
        EXPECT_TRUE(frame.vLine(65)->isVisible());
        EXPECT_FALSE(frame.vLine(67)->isVisible());
        EXPECT_EQ(frame.slotLabel(64)->geometry().topLeft(), QPoint(0, 0));
        // A 16-car board's first column meets the middle of each
        // quarter-final connector.
        if (c.size == 16) {
            EXPECT_EQ(frame.vLine(33)->y() + frame.vLine(33)->height() / 2, frame.hLine(49)->y());
        }
        EXPECT_TRUE(frame.findChild<QLabel *>(QStringLiteral("lbRunoff"))->isVisible());
        EXPECT_EQ(frame.findChild<QLabel *>(QStringLiteral("lbRunoff"))->text(), QStringLiteral("3rd Place Runoff"));
        EXPECT_FALSE(frame.findChild<QLabel *>(QStringLiteral("lbDoduv"))->isVisible());

        // Captions and the saved-round colour.
        frame.setSlotCaption(49, QStringLiteral("12STR Pat Driver 45.600"));
        frame.setSlotColor(49, 65535);
        EXPECT_EQ(frame.slotLabel(49)->text(), QStringLiteral("12STR Pat Driver 45.600"));
        EXPECT_EQ(frame.slotLabel(49)->palette().color(QPalette::Window), QColor(255, 255, 0));
        EXPECT_EQ(frame.slotLabel(49)->font().family(), QStringLiteral("Arial"));

        frame.removeBoard();
        for (int slot = 1; slot <= kBoardSlots; ++slot) {
            EXPECT_EQ(frame.slotLabel(slot), nullptr) << slot;
            EXPECT_EQ(frame.findChild<QFrame *>(QStringLiteral("hLine_%1").arg(slot)), nullptr) << slot;
        }
        // Drawn again after removal, as the next challenge does.
        frame.drawBoard(DrawChallengeLadder(c.size, 240, 4), false);
        EXPECT_NE(frame.slotLabel(63), nullptr);
    }
}

TEST(ChallengeFrameBoard, BonusBoardHasNoRunoff)
{
    ChallengeFrame frame;
    frame.show();
    frame.DrawChallengeBracket(8, true);
    EXPECT_NE(frame.slotLabel(63), nullptr);
    for (int slot = 64; slot <= 67; ++slot)
        EXPECT_EQ(frame.slotLabel(slot), nullptr) << slot;
    EXPECT_FALSE(frame.findChild<QLabel *>(QStringLiteral("lbRunoff"))->isVisible());
}

TEST(ChallengeFrameBoard, ShortcutsOnePerHeat)
{
    ChallengeFrame frame;
    frame.show();
    auto caption = [](bool club, int k) {
        return (club ? QStringLiteral("Under Dog Heat ") : QStringLiteral("TopDog Heat ")) + QString::number(k);
    };
    frame.buildShortcuts(3, false, caption);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(frame.shortcut(false, k)->text(), caption(false, k));
        EXPECT_EQ(frame.shortcut(true, k)->objectName(), QStringLiteral("cmdClubChallengeShortcut_%1").arg(k));
        EXPECT_TRUE(frame.shortcut(true, k)->isVisible());
    }
    EXPECT_FALSE(frame.findChild<QPushButton *>(QStringLiteral("cmdSuperChallengeShortcut_0"))->isVisible());
    // In one row, left to right after the hidden element 0.
    EXPECT_LT(frame.shortcut(false, 1)->x(), frame.shortcut(false, 2)->x());
    QSignalSpy clicked(&frame, &ChallengeFrame::shortcutClicked);
    frame.shortcut(true, 2)->click();
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toBool(), true);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 2);
    // Built again: the old buttons go; the MIRB edition has no club row.
    frame.buildShortcuts(2, true, caption);
    // One above the other in the MIRB edition.
    ASSERT_NE(frame.shortcut(false, 2), nullptr);
    EXPECT_EQ(frame.shortcut(false, 1)->x(), frame.shortcut(false, 2)->x());
    EXPECT_LT(frame.shortcut(false, 1)->y(), frame.shortcut(false, 2)->y());
    EXPECT_EQ(frame.shortcut(false, 3), nullptr);
    EXPECT_EQ(frame.shortcut(true, 1), nullptr);
    EXPECT_EQ(frame.findChild<QPushButton *>(QStringLiteral("cmdSuperChallengeShortcut_3")), nullptr);
    // And back to rows when built again outside it.
    frame.buildShortcuts(2, false, caption);
    EXPECT_LT(frame.shortcut(false, 1)->x(), frame.shortcut(false, 2)->x());
    EXPECT_EQ(frame.shortcut(false, 1)->y(), frame.shortcut(false, 2)->y());
}

TEST(ChallengeFrameBoard, SlotMenuAndGestures)
{
    ChallengeFrame frame;
    frame.show();
    frame.drawBoard(DrawChallengeLadder(8, 240, 4), false);

    QStringList items;
    for (QAction *a : frame.slotMenu()->actions())
        items << a->objectName() + u'=' + a->text() + (a->isVisible() ? QString() : QStringLiteral(" (hidden)"));
    EXPECT_EQ(frame.slotMenu()->objectName(), QStringLiteral("mnuChalMenu"));
    EXPECT_EQ(items, (QStringList{QStringLiteral("mnuChalChange=Change..."), QStringLiteral("mnuChalClear=Clear..."),
                                  QStringLiteral("mnuChalAdvance=Advance"), QStringLiteral("mnuSaveRound=Save Round"),
                                  QStringLiteral("mnuRestoreRound=Restore Round (hidden)"),
                                  QStringLiteral("mnuResetRound=Reset Round")}));

    QSignalSpy dbl(&frame, &ChallengeFrame::slotDoubleClicked);
    QSignalSpy menu(&frame, &ChallengeFrame::slotMenuRequested);
    QTest::mouseDClick(frame.slotLabel(50), Qt::LeftButton);
    ASSERT_EQ(dbl.size(), 1);
    EXPECT_EQ(dbl.at(0).at(0).toInt(), 50);
    QTest::mousePress(frame.slotLabel(57), Qt::RightButton);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.at(0).at(0).toInt(), 57);
    frame.slotMenu()->hide();

    // The cone button: left adds (1), right takes off (2).
    QSignalSpy cone(&frame, &ChallengeFrame::coneReleased);
    QWidget *coneButton = frame.control(QStringLiteral("cmdChalCone"), 1);
    QTest::mouseClick(coneButton, Qt::LeftButton);
    QTest::mouseClick(coneButton, Qt::RightButton);
    ASSERT_EQ(cone.size(), 2);
    EXPECT_EQ(cone.at(0).at(0).toInt(), 1);
    EXPECT_EQ(cone.at(0).at(1).toInt(), 1);
    EXPECT_EQ(cone.at(1).at(1).toInt(), 2);

    // The manual time box: opened over a time label, keys filtered, Enter
    // and Esc reported.
    frame.setManualKeyFilter([](const QString &box, QChar c) {
        return !c.isLetter() && !(c == u'.' && box.contains(u'.'));
    });
    frame.openManualBox(0, true);
    auto *box = qobject_cast<QLineEdit *>(frame.control(QStringLiteral("tbChalManual"), 0));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->property("Tag").toString(), QStringLiteral("2"));
    QTest::keyClicks(box, QStringLiteral("4a5.1.2"));
    EXPECT_EQ(box->text(), QStringLiteral("45.12"));
    QSignalSpy keys(&frame, &ChallengeFrame::manualBoxKey);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.at(0).at(1).toInt(), 13);
    EXPECT_EQ(keys.at(1).at(1).toInt(), 27);

    QSignalSpy marks(&frame, &ChallengeFrame::timeLabelClicked);
    QTest::mouseClick(frame.control(QStringLiteral("lbRT"), 1), Qt::LeftButton);
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(marks.at(0).at(1).toInt(), 2);
}

TEST(ChallengeFrameBoard, DeskColours)
{
    const std::pair<qint64, QColor> colours[] = {
        {65280, QColor(0, 255, 0)},       {65535, QColor(255, 255, 0)}, {16776960, QColor(0, 255, 255)},
        {8438015, QColor(0xFF, 0xC0, 0x80)},
    };
    for (const auto &[stored, colour] : colours)
        EXPECT_EQ(DeskColor(stored), colour) << stored;
    EXPECT_EQ(DeskColor(kDeskButtonFace), QApplication::palette().color(QPalette::Button));
}

} // namespace
} // namespace vm

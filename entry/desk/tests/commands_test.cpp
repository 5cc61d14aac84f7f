// In-place editing of car and time, and the row and penalty buttons, on the
// real window: the list afterwards, the finish table and the runs; the
// ReRun button shown or hidden by the options at OK.
#include "deskwindow.h"

#include "desk/commands/deskoptions.h"
#include "deskcore/listcommands.h"
#include "recording/finishlist.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vm::test
{
namespace
{

class DeskCommandsTest : public DeskWindowTest
{
};

struct CommandCase {
    const char *label;
    int row;
    std::function<void(Mainform &, QTableView *)> act;
    QList<Answer> answers;
    const char *list;
    const char *runs;
    const char *question;
};

// Opens the editor on `column` of the selected row with Space, types and
// ends with `end`.
std::function<void(Mainform &, QTableView *)> edit(int column, const char *typed, Qt::Key end = Qt::Key_Return)
{
    return [=](Mainform &w, QTableView *list) {
        w.setClickColumn(column);
        QTest::keyClick(list, Qt::Key_Space);
        ASSERT_FALSE(w.editBox()->isHidden());
        w.editBox()->selectAll();
        QTest::keyClicks(w.editBox(), QString::fromLatin1(typed));
        QTest::keyClick(w.editBox(), end);
        EXPECT_TRUE(w.editBox()->isHidden());
    };
}

std::function<void(Mainform &, QTableView *)> press(const char *button, Qt::MouseButton b = Qt::LeftButton)
{
    return [=](Mainform &w, QTableView *) {
        QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(button)), b);
    };
}

// The Shift Time button is kept hidden; shown here only to be pressed.
std::function<void(Mainform &, QTableView *)> shiftTime(Qt::MouseButton b, bool coneFirst = false)
{
    return [=](Mainform &w, QTableView *) {
        if (coneFirst)
            QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdCone")), Qt::LeftButton);
        auto *shift = w.findChild<QPushButton *>(QStringLiteral("cmdShiftTimes"));
        ASSERT_TRUE(shift);
        EXPECT_TRUE(shift->isHidden());
        EXPECT_EQ(shift->text().toStdString(), "Shift Time");
        shift->show();
        QTest::mouseClick(shift, b);
    };
}

TEST_P(DeskCommandsTest, EditsAndButtonsOnASmallList)
{
    const CommandCase cases[] = {
        { "time typed 45.1", 3, edit(6, "45.1"), {}, "12 STR 45.123 | 57 STS 52.500 | 8 AS 45.100",
            "12:1=45.123 57:1=52.500 8:1=45.100", "" },
        { "time typed 7.5", 1, edit(6, "7.5"), {}, "12 STR 07.500 | 57 STS 52.500 | 8 AS",
            "12:1=7.500 57:1=52.500", "" },
        { "letters dropped from a time", 1, edit(6, "4x6.5"), {}, "12 STR 46.500 | 57 STS 52.500 | 8 AS",
            "12:1=46.500 57:1=52.500", "" },
        { "time 0 stores nothing", 1, edit(6, "0"), {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "escape stores nothing", 1, edit(6, "33", Qt::Key_Escape), {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "car of a timed row: four-digit number kept whole", 2, edit(4, "1234str"), {},
            "12 STR 45.123 | 1234 STR 52.500 | 8 AS", "1234:1=52.500 12:1=45.123", "" },
        { "car of a waiting row", 3, edit(5, "57 sts"), {}, "12 STR 45.123 | 57 STS 52.500 | 57 STS", kThreeCarListRuns, "" },
        { "car without class stores nothing", 3, edit(4, "77"), {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "run number typed", 1, edit(2, "2"), {}, kThreeCarListShown, "12:2=45.123 57:1=52.500", "" },
        { "delete in the box answered no", 2, edit(6, "", Qt::Key_Delete), { Answer::No }, kThreeCarListShown, kThreeCarListRuns,
            "Confirm Remove Time?" },
        { "delete in the box answered yes", 2, edit(6, "", Qt::Key_Delete), { Answer::Yes },
            "12 STR 45.123 | 57 STS | 8 AS", "12:1=45.123", "Confirm Remove Time?" },
        { "remove answered no", 2, press("cmdDelete"), { Answer::No }, kThreeCarListShown, kThreeCarListRuns, "Confirm Remove Time" },
        { "remove answered yes", 2, press("cmdDelete"), { Answer::Yes }, "12 STR 45.123 | 8 AS", "12:1=45.123",
            "Confirm Remove Time" },
        { "remove a waiting row asks nothing", 3, press("cmdDelete"), {}, "12 STR 45.123 | 57 STS 52.500", kThreeCarListRuns,
            "" },
        { "move up a waiting row", 3, press("cmdMoveUp"), {}, "12 STR 45.123 | 8 AS | 57 STS 52.500", kThreeCarListRuns, "" },
        { "move up with the right button does nothing", 3, press("cmdMoveUp", Qt::RightButton), {}, kThreeCarListShown,
            kThreeCarListRuns, "" },
        { "move down on the last row does nothing", 3, press("cmdMoveDown"), {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "move of a timed row does nothing", 2, press("cmdMoveDown"), {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "shift time, left button: the time and its penalty up", 2, shiftTime(Qt::LeftButton, true), {},
            "12 STR 52.500 +1 | 57 STS 45.123 | 8 AS", "12:1=52.500 57:1=45.123", "" },
        { "shift time, right button: the time down", 1, shiftTime(Qt::RightButton), {},
            "12 STR 52.500 | 57 STS 45.123 | 8 AS", "12:1=52.500 57:1=45.123", "" },
        { "shift time, middle button: the time and its penalty down", 1, shiftTime(Qt::MiddleButton, true), {},
            "12 STR 52.500 | 57 STS 45.123 +1 | 8 AS", "12:1=52.500 57:1=45.123", "" },
        { "shift time up on row 1 does nothing", 1, shiftTime(Qt::LeftButton), {}, kThreeCarListShown,
            kThreeCarListRuns, "" },
        { "dnf button", 2, press("cmdDNF"), {}, "12 STR 45.123 | 57 STS 52.500 DNF | 8 AS",
            "12:1=45.123 57:1=0.000", "" },
        { "dnf taken back with the right button", 2,
            [](Mainform &w, QTableView *) {
                QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdDNF")), Qt::LeftButton);
                QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdDNF")), Qt::RightButton);
            },
            {}, kThreeCarListShown, kThreeCarListRuns, "" },
        { "cone left and right", 1,
            [](Mainform &w, QTableView *) {
                auto *cone = w.findChild<QPushButton *>(QStringLiteral("cmdCone"));
                QTest::mouseClick(cone, Qt::LeftButton);
                QTest::mouseClick(cone, Qt::LeftButton);
                QTest::mouseClick(cone, Qt::RightButton);
            },
            {}, "12 STR 45.123 +1 | 57 STS 52.500 | 8 AS", kThreeCarListRuns, "" },
        { "restore button", 2,
            [](Mainform &w, QTableView *list) {
                QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
                w.selectFinishRow(2);
                QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdRestore")), Qt::LeftButton);
            },
            {}, "12 STR 52.500 | 57 STS 52.500 | 8 AS", "12:1=52.500 57:1=52.500", "" },
    };
    bool first = true;
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.label);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        start(kThreeCarList);
        select(c.row);
        messages_.answers = c.answers;
        c.act(w(), list());
        EXPECT_EQ(listText().toStdString(), c.list);
        EXPECT_EQ(storedText().toStdString(), c.list);
        EXPECT_EQ(runsText().toStdString(), c.runs);
        EXPECT_EQ(messages_.messages.join(u'/').toStdString(), c.question);
        launch_.window.reset();
    }
}

// "Show ReRun Button" in the options shows or hides ReRun as soon as OK is
// pressed; the desk is not started again.
TEST_P(DeskCommandsTest, ShowReRunButtonTakesEffectOnOk)
{
    start(kThreeCarList);
    auto *rerun = w().findChild<QPushButton *>(QStringLiteral("cmdRRN"));
    ASSERT_TRUE(rerun);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "ticked" : "cleared");
        QTest::mouseClick(w().findChild<QPushButton *>(QStringLiteral("cmdOptions")), Qt::LeftButton);
        DlgDeskOptions *options = w().optionsDialog();
        ASSERT_TRUE(options);
        options->findChild<QCheckBox *>(QStringLiteral("ckRerunButton"))->setChecked(on);
        QTest::mouseClick(options->findChild<QPushButton *>(QStringLiteral("OKButton")), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(rerun->isVisibleTo(&w()), on);
        EXPECT_FALSE(w().optionsDialog());
    }
}

TEST(DeskTestSelector, RunsWithinTheCourseTables)
{
    EXPECT_EQ(NextTestNumber(1, true, 3), 2);
    EXPECT_EQ(NextTestNumber(3, true, 3), 3);
    EXPECT_EQ(NextTestNumber(15, true, 20), 15);
    EXPECT_EQ(NextTestNumber(0, true, 3), 1);
    EXPECT_EQ(NextTestNumber(1, false, 3), 1);
    EXPECT_EQ(NextTestNumber(3, false, 3), 2);
}

// The DNF button in flat track: the right button takes a DNF back, Shift
// alone with any other button does nothing, any other button adds a DNF row
// (time 999) at the end of the list.
TEST_P(DeskCommandsTest, FlatTrackDnfButtonByMouseButton)
{
    struct Case {
        const char *what;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        int rows;
    };
    const Case cases[] = {
        { "left adds a DNF row", Qt::LeftButton, Qt::NoModifier, 4 },
        { "middle adds a DNF row", Qt::MiddleButton, Qt::NoModifier, 4 },
        { "middle with Shift does nothing", Qt::MiddleButton, Qt::ShiftModifier, 3 },
        { "right takes back", Qt::RightButton, Qt::NoModifier, 3 },
    };
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        start(kThreeCarList, 6);
        select(2);
        auto *dnf = w().findChild<QPushButton *>(QStringLiteral("cmdDNF"));
        QTest::mouseClick(dnf, c.button, c.mods);
        ASSERT_EQ(w().finishList().dataRowCount(), c.rows);
        if (c.rows == 4) {
            EXPECT_EQ(w().finishList().cell(4, FinishColumn::Penalty), QStringLiteral("DNF"));
            EXPECT_DOUBLE_EQ(w().finishList().cell(4, FinishColumn::Time).toDouble(), 999.0);
        }
        EXPECT_EQ(w().finishList().cell(2, FinishColumn::Penalty), QString());
        launch_.window.reset();
    }
}

// The flat-track DNF row holds 999 s: "999.000" through the list's
// "#00.000" mask, in the list's cell and in the finish table alike.
TEST_P(DeskCommandsTest, FlatTrackDnfRowShowsAndStoresItsTime)
{
    start(kThreeCarList, 6);
    select(2);
    QTest::mouseClick(w().findChild<QPushButton *>(QStringLiteral("cmdDNF")), Qt::LeftButton);
    ASSERT_EQ(w().finishList().dataRowCount(), 4);
    EXPECT_EQ(w().finishList().cell(4, FinishColumn::Time), QStringLiteral("999.000"));
    const std::string shown = std::string(kThreeCarListShown) + " | 999.000 DNF";
    EXPECT_EQ(listText().toStdString(), shown);
    EXPECT_EQ(storedText().toStdString(), shown);
}

VM_INSTANTIATE_ENGINES(DeskCommandsTest);

} // namespace
} // namespace vm::test

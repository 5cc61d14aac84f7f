// The running clocks of the cars on course over the finish list: each car's
// box stands over the row its car will receive, a stopped clock's box goes
// away and forgets its row, the selected row's clock shows white on the
// highlight colour, and Ctrl+Z stops the clock of the selected row.
#include "deskwindow.h"

#include "timerlink/pairing.h"

#include <QLabel>
#include <QTest>

namespace vm::test
{
namespace
{

class DeskCarClocksTest : public DeskWindowTest
{
protected:
    QLabel *box(int slot) { return w().findChild<QLabel *>(QStringLiteral("lbDisplay_%1").arg(slot)); }
    std::string tags()
    {
        QStringList out;
        for (const QString &t : w().clockTags())
            out << (t.isEmpty() ? QStringLiteral("-") : t);
        return out.join(u' ').toStdString();
    }
    void tick()
    {
        QTest::qWait(5); // the clocks read a running millisecond counter
        w().timing().tick();
    }
};

TEST_P(DeskCarClocksTest, ClocksFollowTheCarsOnCourse)
{
    // Row 1 timed; rows 2 to 4 wait for their times.
    start({ QStringLiteral("12STR=45.123"), QStringLiteral("57STS"), QStringLiteral("8AS"), QStringLiteral("1234STR") });
    w().show();
    StartFinishPairing &pairing = w().timing().pairing();
    pairing.setTimerType(TimerType::Jac);
    auto changed = [&] { w().controller().clockBoardChanged(); };

    pairing.trackStart();
    changed();
    tick();
    EXPECT_EQ(tags(), "2 - - -") << "the first car on course: the first waiting row";
    EXPECT_FALSE(box(0)->isHidden());

    pairing.trackStart();
    changed();
    tick();
    EXPECT_EQ(tags(), "2 3 - -") << "the second car: the next waiting row";

    // The first car stops (the lowest running clock) and its time arrives.
    pairing.trackStop();
    changed();
    EXPECT_EQ(tags(), "- 3 - -");
    EXPECT_TRUE(box(0)->isHidden());
    ASSERT_EQ(w().recorder().JACTimer(QStringLiteral("47.000")), Intake::Stored);

    // A third car takes the free clock 0; rows 3 and 4 wait and one other
    // car is on course, so it gets row 4.
    select(4);
    pairing.trackStart();
    changed();
    tick();
    EXPECT_EQ(tags(), "4 3 - -");
    const QPalette list = this->list()->palette();
    EXPECT_EQ(box(0)->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(box(0)->palette().color(QPalette::Window), list.color(QPalette::Highlight));
    EXPECT_EQ(box(1)->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(box(1)->palette().color(QPalette::Window), list.color(QPalette::Base));

    // Ctrl+Z on row 3 stops the second car's clock.
    select(3);
    QTest::keyClick(this->list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(tags(), "4 - - -");
    EXPECT_TRUE(box(1)->isHidden());
    EXPECT_EQ(pairing.board().starts[1], 0);
    EXPECT_GT(pairing.board().starts[0], 1);
}

VM_INSTANTIATE_ENGINES(DeskCarClocksTest);

} // namespace
} // namespace vm::test

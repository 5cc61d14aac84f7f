// Small commands of the desk window: the trigger timers' reset commands (the
// double clicks on the cars-on-course count and on the one-start clock, and
// the reset buttons), the hidden test tools, the heat label's gestures, the
// time-slip button's right button, and the header's logo and key-help panes
// fitted at each layout.
#include "deskwindow.h"

#include "desk/commands/textfit.h"
#include "core/safefile.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QTableView>

#include "db/sqlexecutor.h"

#include <cmath>

namespace vm::test
{
namespace
{

class DeskResetsTest : public DeskWindowTest
{
protected:
    void doubleClick(const char *name)
    {
        auto *target = w().findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(target, nullptr) << name;
        const QPoint at(2, 2);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(target, &dbl);
    }
    QString caption(const char *name) { return w().findChild<QLabel *>(QString::fromLatin1(name))->text(); }
};

// Reset Round asks "Reset Round?" and on Yes makes the count 1; Reset Timer
// asks "Reset Timer?" only with the Start/Multi Finish timers and on Yes
// empties both lists and shows the one-start clock at 0.000.
TEST_P(DeskResetsTest, DoubleClicksResetTheRoundAndTheOneStartTimer)
{
    struct Case {
        const char *what;
        const char *timerType;
        TimerType type;
        const char *clicked;
        QList<Answer> answers;
        const char *question;
        const char *count;     // lblRACarsOnCourse afterwards
        bool listsEmptied;
    };
    const Case cases[] = {
        { "round answered yes", "RA", TimerType::RaceAmerica, "lblRACarsOnCourse", { Answer::Yes }, "Reset Round?", "1", false },
        { "round answered no", "RA", TimerType::RaceAmerica, "lblRACarsOnCourse", { Answer::No }, "Reset Round?", "3", false },
        { "timer answered yes", "ONESTART", TimerType::OneStart, "lbDisplayOneStart", { Answer::Yes }, "Reset Timer?", "3", true },
        { "timer answered yes, HD", "ONESTARTHD", TimerType::OneStartHd, "lbDisplayOneStart", { Answer::Yes }, "Reset Timer?", "3", true },
        { "timer answered no", "ONESTART", TimerType::OneStart, "lbDisplayOneStart", { Answer::No }, "Reset Timer?", "3", false },
        { "timer with another timer type", "CHRONO", TimerType::Chrono, "lbDisplayOneStart", { Answer::Yes }, "", "3", false },
    };
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        start({}, 0, { QStringLiteral("TimerType=") + QString::fromLatin1(c.timerType) });
        StartFinishPairing &pairing = w().timing().pairing();
        pairing.setTimerType(c.type);
        pairing.start(QStringLiteral("100000"));
        pairing.start(QStringLiteral("100500"));
        pairing.board().carsOnCourse = 3;
        w().controller().clockBoardChanged();
        ASSERT_EQ(caption("lblRACarsOnCourse"), QStringLiteral("3"));
        messages_.answers = c.answers;
        doubleClick(c.clicked);
        EXPECT_EQ(messages_.messages.join(u'/').toStdString(), c.question);
        EXPECT_EQ(caption("lblRACarsOnCourse").toStdString(), c.count);
        EXPECT_EQ(pairing.board().carsOnCourse, QString::fromLatin1(c.count).toInt());
        EXPECT_EQ(pairing.starts().isEmpty(), c.listsEmptied);
        if (c.listsEmptied) {
            EXPECT_EQ(caption("lbDisplayOneStart"), QStringLiteral("0.000"));
            EXPECT_EQ(pairing.board().starts[0], 0);
        }
        launch_.window.reset();
    }
}

// RaceAmerica: the label lbDisplayRA of each slot shows that slot's running
// clock (not a box over the list) and, once the slot's car finished, the time
// it was given; Init/Clear puts every label back to 0.000. The layout pass
// ends the RaceAmerica mode and hides the labels with its other controls.
TEST_P(DeskResetsTest, RaClockLabelsShowTheRunningClocksAndTheLastTimes)
{
    start({}, 0, { QStringLiteral("TimerType=RA") });
    const char *labels[] = { "lbDisplayRA_0", "lbDisplayRA_1", "lbDisplayRA_2", "lbDisplayRA_3" };
    for (const char *name : labels) {
        EXPECT_EQ(caption(name), QStringLiteral("0.000")) << name;
        EXPECT_TRUE(w().findChild<QWidget *>(QString::fromLatin1(name))->isHidden()) << name;
    }
    // The desk as it stands before the layout pass: the RaceAmerica mode.
    w().startup().settings.timerType = 1;
    StartFinishPairing &pairing = w().timing().pairing();
    pairing.setTimerType(TimerType::RaceAmerica);
    pairing.aLine();
    pairing.start(QStringLiteral("100000"));
    pairing.aLine();
    pairing.start(QStringLiteral("103000"));
    // The first car's clock started at tick count 2: it shows the seconds
    // since, with three decimals.
    pairing.board().starts[0] = 2;
    const double before = double(pairing.now() - 2) / 1000.0;
    w().timing().tick();
    const double after = double(pairing.now() - 2) / 1000.0;
    const QString shown = caption("lbDisplayRA_0");
    EXPECT_EQ(shown.section(u'.', 1).size(), 3) << shown.toStdString();
    EXPECT_GE(shown.toDouble(), std::floor(before * 1000) / 1000) << shown.toStdString();
    EXPECT_LE(shown.toDouble(), after) << shown.toStdString();
    EXPECT_TRUE(w().findChild<QWidget *>(QStringLiteral("lbDisplay_0"))->isHidden());
    EXPECT_EQ(caption("lbDisplayRA_2"), QStringLiteral("0.000"));

    const StartFinishPairing::Result r = pairing.finish(QStringLiteral("145123"));
    ASSERT_EQ(r.outcome, StartFinishPairing::Outcome::Time);
    pairing.afterHandOver(r);
    w().controller().clockBoardChanged();
    EXPECT_EQ(caption("lbDisplayRA_0"), QStringLiteral("45.123"));
    EXPECT_EQ(caption("lblRACarsOnCourse"), QStringLiteral("1"));
    w().timing().tick();
    EXPECT_EQ(caption("lbDisplayRA_0"), QStringLiteral("45.123"));

    w().findChild<QPushButton *>(QStringLiteral("cmdRAClear"))->click();
    for (const char *name : labels)
        EXPECT_EQ(caption(name), QStringLiteral("0.000")) << name;
}

// Reset START takes the last start off, Reset FINISH the last finish (its
// start paired again), Init/Clear empties both and the count.
TEST_P(DeskResetsTest, ResetButtonsReachThePairing)
{
    start({}, 0, { QStringLiteral("TimerType=CHRONO") });
    StartFinishPairing &pairing = w().timing().pairing();
    pairing.setTimerType(TimerType::Chrono);
    pairing.start(QStringLiteral("100000"));
    pairing.start(QStringLiteral("100500"));
    pairing.start(QStringLiteral("101000"));
    const StartFinishPairing::Result r = pairing.finish(QStringLiteral("145123"));
    ASSERT_EQ(r.outcome, StartFinishPairing::Outcome::Time);
    pairing.board().carsOnCourse = 2;
    auto click = [&](const char *name) {
        auto *b = w().findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    };
    click("cmdReset_0");
    EXPECT_EQ(pairing.starts(), QStringList({ QStringLiteral("100000x"), QStringLiteral("100500") }));
    click("cmdReset_1");
    EXPECT_TRUE(pairing.finishes().isEmpty());
    EXPECT_EQ(pairing.starts(), QStringList({ QStringLiteral("100000"), QStringLiteral("100500") }));
    click("cmdRAClear");
    EXPECT_TRUE(pairing.starts().isEmpty());
    EXPECT_EQ(pairing.board().carsOnCourse, 0);
    EXPECT_EQ(caption("lblRACarsOnCourse"), QStringLiteral("0"));
}

// The logo box is an eighth of the header's width, at most 3600 x 1605
// twips, and shows the full-size logo stretched into it; each key-help pane
// takes 11 points when its text fits the pane, else the largest size that
// fits (1 at the least).
TEST_P(DeskResetsTest, HeaderLogoAndKeyHelpFitTheirBoxes)
{
    start({});
    // A wide window (the logo at its largest) and the narrowest the window
    // allows.
    for (const int windowWidth : { 2600, 1 }) {
        SCOPED_TRACE(windowWidth);
        w().resize(windowWidth, 800);
        QCoreApplication::processEvents();
        w().redoLayout();
        auto *frame = w().findChild<QWidget *>(QStringLiteral("frameHotKeyInfo"));
        auto *logo = w().findChild<QLabel *>(QStringLiteral("picVelmarLogo"));
        const int dpi = w().logicalDpiX();
        const double frameTwips = std::lround(frame->width() * 1440.0 / dpi);
        const int logoTwips = qMin(3600, int(frameTwips / 8));
        EXPECT_EQ(logo->width(), TwipsToPixels(logoTwips, dpi));
        EXPECT_EQ(logo->height(), TwipsToPixels(int(std::lround(logoTwips * 1605 / 3600.0)), dpi));
        if (windowWidth > 2000) {
            EXPECT_EQ(logoTwips, 3600);
        }
        ASSERT_FALSE(logo->pixmap().isNull());
        EXPECT_EQ(logo->pixmap().size(), logo->size());
        const double paneTwips = int(frameTwips - logoTwips - 240) / 2;
        for (const char *name : { "lbHotKeyInfo_0", "lbHotKeyInfo_1" }) {
            SCOPED_TRACE(name);
            auto *pane = w().findChild<QLabel *>(QString::fromLatin1(name));
            ASSERT_FALSE(pane->text().isEmpty());
            const int size = pane->font().pointSize();
            auto widthTwips = [&](int points) {
                QFont f = pane->font();
                f.setPointSize(points);
                const QFontMetricsF fm(f);
                double widest = 0;
                for (const QString &line : pane->text().split(u'\n'))
                    widest = std::max(widest, fm.horizontalAdvance(line));
                return widest * 1440.0 / dpi;
            };
            if (widthTwips(11) <= paneTwips) {
                EXPECT_EQ(size, 11);
            } else {
                EXPECT_LT(size, 11);
                EXPECT_GE(size, 1);
                if (size > 1) {
                    EXPECT_LE(widthTwips(size), paneTwips);
                }
                EXPECT_GT(widthTwips(size + 1), paneTwips);
            }
        }
    }
}

// The heat label's test-tool switch (Shift + right button only) shows the
// test tools and hides the manual time box, the run import list and the tree
// list again; StartCar's right button lists the timer lines of a log file,
// a double click on one moves it into the start-line box; the spare box
// hides on a double click; the Tree button puts the box's lines into the
// tree buffer, each with the terminator.
TEST_P(DeskResetsTest, HiddenTestToolsOfTheWindow)
{
    start({});
    auto hidden = [&](const char *name) { return w().findChild<QWidget *>(QString::fromLatin1(name))->isHidden(); };
    auto release = [&](Qt::MouseButton button, Qt::KeyboardModifiers mods) {
        auto *heat = w().findChild<QWidget *>(QStringLiteral("lbHeat"));
        const QPoint at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, heat->mapToGlobal(at), button, button, mods);
        QApplication::sendEvent(heat, &press);
        QMouseEvent up(QEvent::MouseButtonRelease, at, heat->mapToGlobal(at), button, Qt::NoButton, mods);
        QApplication::sendEvent(heat, &up);
    };
    const char *tools[] = { "cmdTime", "tbJACTime", "tbFakeStart", "cmdFakeStart", "lstdebugEvent", "cmdTreeTime",
        "tbTreeTime", "listTree", "tbSerialInput", "tbRawSerial", "tbDebugJAC" };
    for (const char *name : tools)
        EXPECT_TRUE(hidden(name)) << name;
    release(Qt::RightButton, Qt::NoModifier);
    release(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    release(Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(hidden("cmdTime"));
    release(Qt::RightButton, Qt::ShiftModifier);
    for (const char *name : tools)
        EXPECT_FALSE(hidden(name)) << name;
    release(Qt::RightButton, Qt::ShiftModifier);
    for (const char *name : { "cmdTime", "tbJACTime", "lstdebugEvent", "listTree" })
        EXPECT_TRUE(hidden(name)) << name;
    for (const char *name : { "tbFakeStart", "cmdFakeStart", "cmdTreeTime", "tbTreeTime", "tbSerialInput" })
        EXPECT_FALSE(hidden(name)) << name;

    doubleClick("tbSerialInput");
    EXPECT_TRUE(hidden("tbSerialInput"));

    // A tree log: a time stamp, " - ", a raw timer line; only lines whose
    // text two characters after the first "-" begins with A or B are taken.
    const QString log = dataPath(QStringLiteral("replay.TRE"));
    ASSERT_TRUE(ReplaceFileAtomically(log,
        QByteArray("07/04/26 13:05:09 - A 000123 1\r\n07/04/26 13:05:10 - x skipped\r\nno dash\r\n"
                   "07/04/26 13:05:11 - B 045123 2\r\n"),
        0600));
    w().setLogFileChooser([log] { return log; });
    auto *startCar = w().findChild<QPushButton *>(QStringLiteral("cmdFakeStart"));
    const QPoint at(2, 2);
    QMouseEvent right(QEvent::MouseButtonRelease, at, startCar->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(startCar, &right);
    auto *replay = w().findChild<QListWidget *>(QStringLiteral("lbRALog"));
    EXPECT_FALSE(replay->isHidden());
    ASSERT_EQ(replay->count(), 2);
    EXPECT_EQ(replay->item(0)->text(), QStringLiteral("A 000123 1"));
    EXPECT_EQ(replay->item(1)->text(), QStringLiteral("B 045123 2"));
    Q_EMIT replay->itemDoubleClicked(replay->item(1));
    EXPECT_EQ(w().findChild<QLineEdit *>(QStringLiteral("tbFakeStart"))->text(), QStringLiteral("B 045123 2"));
    EXPECT_EQ(replay->count(), 1);

    w().findChild<QPlainTextEdit *>(QStringLiteral("tbTreeTime"))->setPlainText(QStringLiteral("R1 0.512\nS1 1.987"));
    w().findChild<QPushButton *>(QStringLiteral("cmdTreeTime"))->click();
    EXPECT_EQ(w().timing().treeBuffer(), QByteArray("R1 0.512\rS1 1.987\r"));
}

// The run import list: F2 asks for an event file, a heat, a run and a day and
// lists that run of every car of the heat's classes; F12 puts the first
// line's car at the end of the finish list and gives its time to the first
// row without a time; a double click gives a line's time alone; F3 empties
// the list. An empty file name imports nothing.
TEST_P(DeskResetsTest, RunImportListResendsTheRunsOfAHeat)
{
    start(kThreeCarList);
    int position = 1;
    for (const auto &[cls, heat] : { std::pair { "STR", 1 }, std::pair { "STS", 1 }, std::pair { "AS", 2 } }) {
        const SqlResult r = ExecuteSql(db(),
            QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category,"
                           " Class_CategoryName, Class_Run_Heat) VALUES (?,?,?,0,'Street',?)"),
            { position++, QString::fromLatin1(cls), QString::fromLatin1(cls), heat });
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
    QStringList answers, asked;
    w().setTextPrompter([&](const QString &prompt) {
        asked << prompt;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    auto *importList = w().findChild<QListWidget *>(QStringLiteral("lstdebugEvent"));
    auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(importList, &press);
    };
    auto lines = [&] {
        QStringList out;
        for (int i = 0; i < importList->count(); ++i)
            out << importList->item(i)->text();
        return out;
    };
    answers = { QString(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1") };
    key(Qt::Key_F2);
    EXPECT_EQ(asked, QStringList({ QStringLiteral("Enter TMR file to pull data"), QStringLiteral("Heat Number"),
                          QStringLiteral("Run Number"), QStringLiteral("Day") }));
    EXPECT_TRUE(lines().isEmpty());

    answers = { event().name(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1") };
    key(Qt::Key_F2);
    ASSERT_EQ(lines(), QStringList({ QStringLiteral(" 12,  STR,45.123,0,1,1"), QStringLiteral(" 57,  STS,52.500,0,1,1") }));

    key(Qt::Key_F12);
    EXPECT_EQ(listText(), QStringLiteral("12 STR 45.123 | 57 STS 52.500 | 8 AS 45.123 | 12 STR"));
    EXPECT_EQ(lines(), QStringList({ QStringLiteral(" 57,  STS,52.500,0,1,1") }));

    Q_EMIT importList->itemDoubleClicked(importList->item(0));
    EXPECT_EQ(listText(), QStringLiteral("12 STR 45.123 | 57 STS 52.500 | 8 AS 45.123 | 12 STR 52.500"));
    EXPECT_TRUE(lines().isEmpty());

    answers = { event().name(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2") };
    key(Qt::Key_F2); // day 2: course 2, where no run was made
    EXPECT_TRUE(lines().isEmpty());
    answers = { event().name(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1") };
    key(Qt::Key_F2); // run 2: 12 STR's second run; 8 AS runs in heat 2
    EXPECT_EQ(lines(), QStringList({ QStringLiteral(" 12,  STR,52.500,0,1,2") }));
    key(Qt::Key_F3);
    EXPECT_TRUE(lines().isEmpty());
}

// The finish list's data cells are white while it has the keyboard focus
// and take the menu colour when it loses it.
TEST_P(DeskResetsTest, FinishListColoursFollowItsFocus)
{
    start(kThreeCarList);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(list(), &out);
    EXPECT_EQ(list()->palette().color(QPalette::Base), QApplication::palette("QMenu").color(QPalette::Window));
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(list(), &in);
    EXPECT_EQ(list()->palette().color(QPalette::Base), QColor(Qt::white));
}

// "Print Time Slip": the right button asks to print a label for every
// driver; any button but the left and the right does nothing.
TEST_P(DeskResetsTest, TimeSlipButtonPrintsLabelsWithTheRightButtonOnly)
{
    struct Case {
        Qt::MouseButton button;
        const char *question;
    };
    start({});
    auto *slip = w().findChild<QPushButton *>(QStringLiteral("cmdPrintTimeSlip"));
    for (const Case &c : { Case { Qt::RightButton, "Print labels for all Drivers (4 cars)?" },
             Case { Qt::MiddleButton, "" } }) {
        SCOPED_TRACE(c.question);
        messages_.messages.clear();
        messages_.answers = { Answer::No };
        const QPoint at(2, 2);
        QMouseEvent up(QEvent::MouseButtonRelease, at, slip->mapToGlobal(at), c.button, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(slip, &up);
        EXPECT_EQ(messages_.messages.join(u'/').toStdString(), c.question);
    }
}

// A double click on the heat label shows the number of stored runs in the
// heat number in the MIRB edition only.
TEST_P(DeskResetsTest, HeatLabelDoubleClickShowsTheRunCountInMirb)
{
    struct Case {
        const char *edition;
        const char *shown;
    };
    bool first = true;
    for (const Case &c : { Case { "MIRB", "2" }, Case { "", "1" } }) {
        SCOPED_TRACE(c.edition);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        start(kThreeCarList);
        ASSERT_EQ(caption("lbHeatNum"), QStringLiteral("1"));
        w().setEdition(QString::fromLatin1(c.edition));
        doubleClick("lbHeat");
        EXPECT_EQ(caption("lbHeatNum").toStdString(), c.shown);
        launch_.window.reset();
    }
}

VM_INSTANTIATE_ENGINES(DeskResetsTest);

} // namespace
} // namespace vm::test

// The desk's challenge mode in the real window: the challenge buttons show
// the frame and draw the board of 8 or 16 cars from the Challenge rows, a
// double-click on a slot takes its pairing into the panes, the slot menu's
// Change... stores what was typed, Print writes the bracket workbook whose
// cells are read back, the slot menu's round commands and Exit Challenge
// act; on both engines.
#include "deskwindow.h"

#include "challenge/challengedesk.h"
#include "desk/challengeframe.h"

#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"

#include "standinviewer.h"
#include "workbookreader.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QImage>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

namespace vm::test
{
namespace
{

class DeskChallengeTest : public DeskWindowTest
{
protected:
    // One car per slot from `first` on: 12 STR, 57 STS, 8 AS, 1234 STR,
    // then cars 100 + n of class SS.
    void seed(const QString &type, int first, int cars)
    {
        db::ChallengeStore store(db());
        const QStringList numbers = { QStringLiteral("12"), QStringLiteral("57"), QStringLiteral("8"),
            QStringLiteral("1234") };
        const QStringList classes = { QStringLiteral("STR"), QStringLiteral("STS"), QStringLiteral("AS"),
            QStringLiteral("STR") };
        const QStringList names = { QStringLiteral("Ann Archer"), QStringLiteral("Bo Baker"),
            QStringLiteral("Cy Cole"), QStringLiteral("Di Dunn") };
        for (int n = 0; n < cars; ++n) {
            db::ChallengeEntry e;
            e.type = type;
            e.position = first + n;
            e.carNumber = n < 4 ? numbers.at(n) : QString::number(100 + n);
            e.classDes = n < 4 ? classes.at(n) : QStringLiteral("SS");
            e.name = n < 4 ? names.at(n) : QStringLiteral("Driver %1").arg(n);
            e.dialIn = 45.1 + n;
            QString error;
            ASSERT_TRUE(store.insert(e, &error)) << error.toStdString();
        }
    }
    ChallengeFrame &frame() { return *w().challengeFrame(); }
    QLabel *slot(int n) { return frame().slotLabel(n); }
    QString label(const char *name, int side)
    {
        return frame().text(QString::fromLatin1(name), side);
    }
    QPushButton *button(const char *name) { return w().findChild<QPushButton *>(QString::fromLatin1(name)); }
};

struct BoardCase {
    const char *button; // the challenge button
    const char *type;   // its Challenge rows
    int first, cars;
    const char *message;
    std::vector<int> shown, hidden;
};

TEST_P(DeskChallengeTest, ButtonsDrawTheBoardOfEightAndSixteenCars)
{
    start({}, 5);
    seed(QStringLiteral("SUPER1"), 49, 8);
    seed(QStringLiteral("CLUB1"), 33, 16);
    const BoardCase cases[] = {
        { "cmdChallenge_4", "SUPER1", 49, 8, "TOP DOG Challenge Heat 1", { 49, 56, 57, 61, 63, 65, 66, 67 },
            { 1, 33, 48 } },
        { "cmdChallenge_6", "CLUB1", 33, 16, "UNDER DOG Challenge Heat 1", { 33, 48, 49, 56, 57, 63, 67 },
            { 1, 32 } },
    };
    for (const BoardCase &c : cases) {
        SCOPED_TRACE(c.button);
        button(c.button)->click();
        EXPECT_TRUE(frame().isVisible());
        EXPECT_FALSE(w().findChild<QWidget *>(QStringLiteral("FrameFinishButtons"))->isVisible());
        EXPECT_FALSE(w().findChild<QWidget *>(QStringLiteral("frameHotKeyInfo"))->isVisible());
        EXPECT_EQ(w().challenge().ChallengeName(), QString::fromLatin1(c.type));
        EXPECT_EQ(frame().findChild<QLabel *>(QStringLiteral("lbChalMsg"))->text(), QString::fromLatin1(c.message));
        for (int n : c.shown) {
            ASSERT_NE(slot(n), nullptr) << n;
            EXPECT_TRUE(slot(n)->isVisible()) << n;
            EXPECT_TRUE(frame().hLine(n)->isVisible()) << n;
        }
        for (int n : c.hidden) {
            ASSERT_NE(slot(n), nullptr) << n;
            EXPECT_FALSE(slot(n)->isVisible()) << n;
        }
        // The first slot's caption: car and class, name, dial-in.
        EXPECT_EQ(slot(c.first)->text(), QStringLiteral("12STR Ann Archer 45.100"));
        EXPECT_EQ(slot(c.first + 3)->text(), QStringLiteral("1234STR Di Dunn 48.100"));
        EXPECT_EQ(slot(c.first)->geometry().topLeft(),
            QPoint(DrawChallengeLadder(c.cars, 240, 4).places[std::size_t(c.first)].labelLeft / 15,
                DrawChallengeLadder(c.cars, 240, 4).places[std::size_t(c.first)].labelTop / 15));
        EXPECT_TRUE(frame().findChild<QLabel *>(QStringLiteral("lbRunoff"))->isVisible());
        button("cmdExitChallenge")->click();
        EXPECT_FALSE(frame().isVisible());
        EXPECT_EQ(slot(c.first), nullptr);
        EXPECT_EQ(w().challenge().ChallengeType(), 0);
        EXPECT_TRUE(w().findChild<QWidget *>(QStringLiteral("FrameFinishButtons"))->isVisible());
    }
}

// The frame at the desk's working size with a 16-car ladder and the longest
// message: every label, box and button of its button row shows its whole
// text, and the ladder fits without scrolling. The picture is kept as
// vmentry-challenge-frame.png in the screenshots folder of the build.
TEST_P(DeskChallengeTest, FrameShowsEveryLabelWholeAndTheLadderWithoutScrolling)
{
    start({}, 5);
    seed(QStringLiteral("CLUB1"), 33, 16);
    w().resize(1280, 1024);
    button("cmdChallenge_6")->click();
    QCoreApplication::processEvents();
    QLabel *msg = frame().findChild<QLabel *>(QStringLiteral("lbChalMsg"));
    ASSERT_NE(msg, nullptr);
    msg->setText(QStringLiteral("New Dialin for Driver Number Fifteen is 60.100"));
    QCoreApplication::processEvents();
    const QString shots = qEnvironmentVariableIsSet("VELMAR_SCREENSHOTS")
        ? qEnvironmentVariable("VELMAR_SCREENSHOTS")
        : QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(w().grab().save(QDir(shots).filePath(QStringLiteral("vmentry-challenge-frame.png"))));
    EXPECT_GE(msg->width(), msg->fontMetrics().horizontalAdvance(msg->text()));
    for (const char *name : { "ckPrintRAWTimes", "ckPrintZdxRawTimes", "ckPrintChalGridPos", "cmdChalPrint", "cmdSwap",
             "cmdOneCarAtATime", "cmdResetPanes", "cmdExitChallenge" }) {
        QWidget *c = frame().findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->isVisible()) << name;
        EXPECT_GE(c->width(), c->sizeHint().width()) << name;
        // Inside the window, not pushed past its right edge.
        EXPECT_LE(c->mapTo(&w(), QPoint(c->width(), 0)).x(), w().width()) << name;
    }
    QScrollArea *board = frame().findChild<QScrollArea *>(QStringLiteral("boardScroll"));
    ASSERT_NE(board, nullptr);
    EXPECT_GE(board->viewport()->width(), board->widget()->width());
    EXPECT_GE(board->viewport()->height(), board->widget()->height());
    EXPECT_TRUE(slot(48)->isVisible());
}

// On a 1280x1024 screen the window keeps a size at which the 8- and 16-car
// boards show without scroll bars, also once the message line shows; the
// connector lines of the board are drawn, so an empty slot shows where it
// is, and its whole label answers the mouse. Pictures of both boards go to
// the screenshots folder (vmentry-challenge-8.png, vmentry-challenge-16.png).
TEST_P(DeskChallengeTest, BoardsOfEightAndSixteenCarsShowWithoutScrollBarsAt1280x1024)
{
    start({}, 5);
    seed(QStringLiteral("SUPER1"), 49, 7); // slot 56 left empty
    seed(QStringLiteral("CLUB1"), 33, 15); // slot 48 left empty
    w().resize(1280, 1005);
    struct Case {
        const char *button;
        int cars, empty;
        const char *picture;
    };
    for (const Case c : { Case { "cmdChallenge_4", 8, 56, "vmentry-challenge-8.png" },
             Case { "cmdChallenge_6", 16, 48, "vmentry-challenge-16.png" } }) {
        SCOPED_TRACE(c.cars);
        button(c.button)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(w().challenge().bracketSize(), c.cars);
        EXPECT_GE(w().width(), 1280);
        EXPECT_GE(w().height(), 1005);
        // The winner's new dial-in on the message line.
        QTest::mouseDClick(slot(c.empty - 7), Qt::LeftButton);
        QLabel *msg = frame().findChild<QLabel *>(QStringLiteral("lbChalMsg"));
        msg->setText(QStringLiteral("New Dialin for Driver Number Fifteen is 60.100"));
        msg->show();
        QCoreApplication::processEvents();
        QScrollArea *board = frame().findChild<QScrollArea *>(QStringLiteral("boardScroll"));
        ASSERT_NE(board, nullptr);
        EXPECT_FALSE(board->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(board->verticalScrollBar()->isVisible());
        EXPECT_GE(board->viewport()->width(), board->widget()->width());
        EXPECT_GE(board->viewport()->height(), board->widget()->height());
        // Every first-round slot has its connector line, the empty slot too.
        for (int n = c.empty - c.cars + 1; n <= c.empty; ++n) {
            ASSERT_NE(frame().hLine(n), nullptr) << n;
            EXPECT_TRUE(frame().hLine(n)->isVisible()) << n;
        }
        // The empty slot's whole label answers the mouse, where its line
        // crosses it too.
        QLabel *empty = slot(c.empty);
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->text().isEmpty());
        QWidget *canvas = empty->parentWidget();
        const QRect r = empty->geometry();
        const QFrame *own = frame().hLine(c.empty);
        for (const QPoint at : { r.topLeft(), r.center(), r.bottomRight() - QPoint(1, 1),
                 QPoint(qBound(r.left(), own->geometry().center().x(), r.right()),
                     qBound(r.top(), own->geometry().center().y(), r.bottom())) })
            EXPECT_EQ(canvas->childAt(at), empty) << at.x() << ',' << at.y();
        const QImage shot = w().grab().toImage();
        const QString shots = qEnvironmentVariableIsSet("VELMAR_SCREENSHOTS")
            ? qEnvironmentVariable("VELMAR_SCREENSHOTS")
            : QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(shots);
        EXPECT_TRUE(shot.save(QDir(shots).filePath(QString::fromLatin1(c.picture))));
        // The line under the empty slot is darker than the board around it.
        const QFrame *line = frame().hLine(c.empty);
        const QPoint mid = line->mapTo(&w(), QPoint(line->width() / 2, line->height() / 2));
        EXPECT_LT(qGray(shot.pixel(mid)), qGray(shot.pixel(mid + QPoint(0, -4)))) << "no line under slot " << c.empty;
        button("cmdExitChallenge")->click();
    }
}

TEST_P(DeskChallengeTest, FinalFourRightAfterStartUpShowsTheFrameWithoutAChallenge)
{
    start({}, 5);
    button("cmdChallenge_8")->click();
    EXPECT_TRUE(frame().isVisible());
    EXPECT_EQ(w().challenge().ChallengeType(), 0);
    EXPECT_EQ(w().challenge().ChallengeName(), QString());
    ASSERT_NE(slot(49), nullptr);
    EXPECT_TRUE(slot(49)->isVisible());
    EXPECT_EQ(slot(49)->text(), QString());
    button("cmdExitChallenge")->click();
    EXPECT_FALSE(frame().isVisible());
    EXPECT_EQ(slot(49), nullptr);
}

TEST_P(DeskChallengeTest, DoubleClickOnASlotTakesItsPairing)
{
    start({}, 5);
    seed(QStringLiteral("SUPER1"), 49, 8);
    button("cmdChallenge_4")->click();
    // Either slot of the pair: the odd slot left, its partner right.
    QTest::mouseDClick(slot(50), Qt::LeftButton);
    EXPECT_EQ(label("lbCarNo", 0), QStringLiteral("12"));
    EXPECT_EQ(label("lbClass", 0), QStringLiteral("STR"));
    EXPECT_EQ(label("lbName", 0), QStringLiteral("Ann Archer"));
    EXPECT_EQ(label("lbCarNo", 1), QStringLiteral("57"));
    EXPECT_EQ(label("lbChalDialin", 1), QStringLiteral("46.100"));
    EXPECT_EQ(frame().findChild<QLabel *>(QStringLiteral("lbChalRound"))->text(), QStringLiteral("1"));
    EXPECT_EQ(w().challenge().CurrentChalSlot(), 49);
    EXPECT_EQ(w().challenge().ChalWinnerSlot(), 57);
    EXPECT_TRUE(frame().control(QStringLiteral("ckDNF"), 0)->isVisible());

    // Swap Pair before the first time exchanges the cars.
    button("cmdSwap")->click();
    EXPECT_EQ(label("lbCarNo", 0), QStringLiteral("57"));
    EXPECT_EQ(label("lbCarNo", 1), QStringLiteral("12"));

    // A click on the dial-in heading shows the side's run list.
    QTest::mouseClick(frame().control(QStringLiteral("lbDialIn"), 1), Qt::LeftButton);
    EXPECT_TRUE(frame().control(QStringLiteral("lstOzmChalRuns"), 1)->isVisible());
}

TEST_P(DeskChallengeTest, SlotEditStoresWhatWasTyped)
{
    start({}, 5);
    AddEntrant(db(),
        { QStringLiteral("STS"), QStringLiteral("77"), QStringLiteral("1077"), QStringLiteral("Eve"),
            QStringLiteral("O'Neil"), QStringLiteral("2021"), QStringLiteral("Subaru"), QStringLiteral("BRZ"),
            QStringLiteral("Gray") });
    seed(QStringLiteral("SUPER1"), 49, 2);
    button("cmdChallenge_4")->click();
    struct Edit {
        int slot;
        const char *typed, *dialIn;
        bool enter;
        const char *car, *cls, *name;
        double stored;
        const char *caption;
    };
    const Edit edits[] = {
        // Typed over the opening car, OK without Enter: the typed car's driver.
        { 49, "77STS", "44.6", false, "77", "STS", "Eve O'Neil", 44.6, "77STS Eve O'Neil 44.600" },
        // An empty slot gets a row of its own.
        { 51, "57sts", "43.2", true, "57", "STS", "Bo Baker", 43.2, "57STS Bo Baker 43.200" },
        // A bye in small letters.
        { 50, "bye", "", false, "BYE", "BYE", " ", 0, "BYE" },
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.typed);
        w().setDialogRunner([&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Challenge Entry"));
            EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("tbSeed"))->text(), QString::number(e.slot));
            auto *car = d.findChild<QLineEdit *>(QStringLiteral("tbCarInput"));
            car->clear();
            QTest::keyClicks(car, QString::fromLatin1(e.typed));
            if (e.enter)
                QTest::keyClick(car, Qt::Key_Return);
            d.findChild<QLineEdit *>(QStringLiteral("tbDialIn"))->setText(QString::fromLatin1(e.dialIn));
            d.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            return d.result();
        });
        // The right button on the slot, then the menu's Change...
        QTest::mousePress(slot(e.slot), Qt::RightButton);
        frame().slotMenu()->hide();
        w().findChild<QAction *>(QStringLiteral("mnuChalChange"))->trigger();
        std::vector<db::ChallengeEntry> rows;
        ASSERT_TRUE(db::ChallengeStore(db()).entriesAt(QStringLiteral("SUPER1"), { e.slot }, &rows));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].carNumber, QString::fromLatin1(e.car));
        EXPECT_EQ(rows[0].classDes, QString::fromLatin1(e.cls));
        EXPECT_EQ(rows[0].name, QString::fromLatin1(e.name));
        EXPECT_NEAR(rows[0].dialIn, e.stored, 1e-9);
        EXPECT_EQ(slot(e.slot)->text(), QString::fromLatin1(e.caption));
    }
}

TEST_P(DeskChallengeTest, PrintWritesTheBracketWorkbook)
{
    start({}, 5);
    seed(QStringLiteral("SUPER1"), 49, 8);
    db::ChallengeStore store(db());
    ASSERT_TRUE(store.setTimes(QStringLiteral("SUPER1"), 49, QStringLiteral("45.300"), QStringLiteral("45.200")));
    button("cmdChallenge_4")->click();
    QUrl opened;
    const QString path = w().cmdChalPrint_Click([&](const QUrl &url) {
        opened = url;
        return true;
    });
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(opened, QUrl::fromLocalFile(path));
    EXPECT_TRUE(path.startsWith(folder()));
    const ReadBook read = ReadWorkbook(path);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.sheetName(1), QStringLiteral("SUPER  SHOOTOUT Heat 1"));
    // The 8-car board from E7: name, car with dial-in, both stored times.
    EXPECT_EQ(read.text(1, QStringLiteral("E7")), QStringLiteral("Ann Archer"));
    EXPECT_EQ(read.text(1, QStringLiteral("E8")), QStringLiteral("12STR (45.100)"));
    EXPECT_EQ(read.text(1, QStringLiteral("F7")), QStringLiteral("45.300"));
    EXPECT_EQ(read.text(1, QStringLiteral("F8")), QStringLiteral("45.200"));
    EXPECT_EQ(read.text(1, QStringLiteral("E15")), QStringLiteral("Bo Baker"));
    EXPECT_EQ(read.cell(1, QStringLiteral("G8")).value(QStringLiteral("left")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(read.text(1, QStringLiteral("C5")), QString());
    // Every press a new file.
    const QString second = w().cmdChalPrint_Click([](const QUrl &) { return true; });
    EXPECT_NE(second, path);
    EXPECT_TRUE(QFileInfo::exists(second));
}

// Print where the desktop has no viewer for the workbook: xdg-open refuses
// it, and the message names the workbook just written.
TEST_P(DeskChallengeTest, PrintWithNoViewerSaysWhereTheWorkbookIs)
{
    start({}, 5);
    seed(QStringLiteral("SUPER1"), 49, 8);
    button("cmdChallenge_4")->click();
    StandInViewer viewer(dataPath(QStringLiteral("bin")));
    viewer.exitWith(3);
    const QStringList before = QDir(folder()).entryList(QDir::Files);
    messages_.messages.clear();
    button("cmdChalPrint")->click();
    StandInViewer::awaitMessage(messages_);
    QStringList written = QDir(folder()).entryList(QDir::Files);
    for (const QString &name : before)
        written.removeOne(name);
    ASSERT_EQ(written.size(), 1) << written.join(u'|').toStdString();
    EXPECT_EQ(messages_.messages,
        QStringList { QStringLiteral("No program could be started to open the file. It is in ")
            + QDir::toNativeSeparators(QDir(folder()).filePath(written.first())) + QLatin1Char('.') });
}

TEST_P(DeskChallengeTest, MenusAndButtonsAct)
{
    start({}, 5);
    seed(QStringLiteral("SUPER1"), 49, 8);
    button("cmdChallenge_4")->click();
    // The slot menu's items.
    QStringList items;
    for (QAction *a : frame().slotMenu()->actions())
        items << a->text();
    EXPECT_EQ(items,
        (QStringList { QStringLiteral("Change..."), QStringLiteral("Clear..."), QStringLiteral("Advance"),
            QStringLiteral("Save Round"), QStringLiteral("Restore Round"), QStringLiteral("Reset Round") }));

    // A pairing with a first time, saved as a round and reset again.
    QTest::mouseDClick(slot(49), Qt::LeftButton);
    w().challenge().setPaneTime(0, QStringLiteral("45.300"));
    QTest::mousePress(slot(49), Qt::RightButton);
    frame().slotMenu()->hide();
    w().findChild<QAction *>(QStringLiteral("mnuSaveRound"))->trigger();
    const QString key = QStringLiteral("SaveChalRound,SUPER1,49");
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM VarName WHERE FieldName = ?"), { key }).toInt(), 1);
    EXPECT_EQ(slot(49)->property("deskColor").toLongLong(), 65535);
    w().findChild<QAction *>(QStringLiteral("mnuResetRound"))->trigger();
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM VarName WHERE FieldName = ?"), { key }).toInt(), 0);

    // Advance: the car of the slot moves into its next slot.
    QTest::mousePress(slot(51), Qt::RightButton);
    frame().slotMenu()->hide();
    w().findChild<QAction *>(QStringLiteral("mnuChalAdvance"))->trigger();
    EXPECT_EQ(slot(58)->text(), slot(51)->text());

    button("cmdExitChallenge")->click();
    EXPECT_EQ(w().findChild<QLabel *>(QStringLiteral("lbSuperChalHeat"))->text(), QStringLiteral("Heat:1"));
}

TEST_P(DeskChallengeTest, HeatSpinnerAndShortcutsPickTheHeatsBracket)
{
    start({}, 5);
    // Two run heats.
    int position = 1;
    for (const auto &[cls, heat] : { std::pair { "STR", 1 }, std::pair { "STS", 2 } }) {
        const SqlResult r = ExecuteSql(db(),
            QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category,"
                           " Class_CategoryName, Class_Run_Heat) VALUES (?,?,?,0,'Street',?)"),
            { position++, QString::fromLatin1(cls), QString::fromLatin1(cls), heat });
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
    seed(QStringLiteral("SUPER2"), 49, 8);
    seed(QStringLiteral("CLUB2"), 33, 16);
    auto *heat = w().findChild<QSpinBox *>(QStringLiteral("UpDownSuperChalHeat"));
    auto *heatLabel = w().findChild<QLabel *>(QStringLiteral("lbSuperChalHeat"));
    EXPECT_TRUE(heat->isVisible());
    // Down at heat 1 and up at the highest heat change nothing.
    heat->stepDown();
    EXPECT_EQ(heatLabel->text(), QStringLiteral("Heat:1"));
    heat->stepUp();
    EXPECT_EQ(heatLabel->text(), QStringLiteral("Heat:2"));
    heat->stepUp();
    EXPECT_EQ(heatLabel->text(), QStringLiteral("Heat:2"));

    button("cmdChallenge_4")->click();
    EXPECT_EQ(w().challenge().ChallengeName(), QStringLiteral("SUPER2"));
    EXPECT_EQ(slot(49)->text(), QStringLiteral("12STR Ann Archer 45.100"));
    // One shortcut of each kind per run heat; Under Dog Heat 2 loads the
    // club bracket of heat 2 in place of the board shown.
    ASSERT_NE(frame().shortcut(false, 2), nullptr);
    EXPECT_EQ(frame().shortcut(false, 2)->text(), QStringLiteral("TopDog Heat 2"));
    EXPECT_EQ(frame().shortcut(true, 1)->text(), QStringLiteral("Under Dog Heat 1"));
    EXPECT_EQ(frame().shortcut(false, 3), nullptr);
    frame().shortcut(true, 2)->click();
    EXPECT_EQ(w().challenge().ChallengeName(), QStringLiteral("CLUB2"));
    EXPECT_EQ(frame().findChild<QLabel *>(QStringLiteral("lbChalMsg"))->text(),
        QStringLiteral("UNDER DOG Challenge Heat 2"));
    EXPECT_TRUE(slot(33)->isVisible());
    EXPECT_EQ(slot(33)->text(), QStringLiteral("12STR Ann Archer 45.100"));
    EXPECT_TRUE(frame().isVisible());
}

VM_INSTANTIATE_ENGINES(DeskChallengeTest);

} // namespace
} // namespace vm::test

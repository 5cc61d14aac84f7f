// The car entry pop-up: what typing does to its entry, the cars it
// suggests, and what Enter adds to the finish list and the finish table.
#include "deskwindow.h"
#include "guitexts.h"

#include "deskcore/carentrypopup.h"
#include "desk/dlgcarinput.h"
#include "recording/finishlist.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QWindow>

namespace vm::test
{
namespace
{

namespace C = FinishColumn;

class CarPopupTest : public DeskWindowTest
{
protected:
    void addClass(int position, const QString &cls, int maxRuns = 0)
    {
        const SqlResult r = ExecuteSql(db(),
            QStringLiteral(
                "INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name,"
                " Class_Category, Class_CategoryName, Class_MaxRunsToCount) VALUES (?,?,?,0,'Street',?)"),
            { position, cls, cls, maxRuns });
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
    void addCar(const QString &cls, const QString &number)
    {
        AddEntrant(db(),
            { cls, number, QStringLiteral("M") + number + cls, QStringLiteral("F") + number,
                QStringLiteral("L") + number, QStringLiteral("2000"), QStringLiteral("Make"),
                QStringLiteral("Model"), QStringLiteral("Grey") });
    }
    DlgCarInput *popup() { return w().carInput(); }
    // A key as the keyboard gives it: its code and its text.
    void press(QWidget *target, int key, const QString &text)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
    }
    void typeChars(const QString &text)
    {
        for (QChar ch : text) {
            int key = ch.unicode();
            if (ch == u'\b')
                key = Qt::Key_Backspace;
            else if (ch.isLetter())
                key = Qt::Key_A + (ch.toUpper().unicode() - u'A');
            press(popup()->entryBox(), key, QString(ch));
        }
    }
    // The first digit on the finish list opens the pop-up; the rest is
    // typed into it.
    void openWith(const QString &typed)
    {
        press(list(), Qt::Key_0 + typed.at(0).digitValue(), typed.left(1));
        ASSERT_TRUE(popup()->isVisible());
        typeChars(typed.mid(1));
    }
    void enter() { press(popup()->entryBox(), Qt::Key_Return, QStringLiteral("\r")); }
    QString shown() const { return w().carInput()->entry(); }
    Mainform &w() const { return *launch_.window; }
    QStringList items()
    {
        QStringList out;
        QListWidget *tips = popup()->suggestionList();
        if (tips->isHidden())
            return out;
        for (int i = 0; i < tips->count(); ++i)
            out << tips->item(i)->text();
        return out;
    }
    // "Num Class | Name | Car | Run# | Penalty" of a list row.
    QString rowText(int row) const
    {
        const FinishListModel &m = w().finishList();
        QStringList cells;
        for (int c : { C::Name, C::Car, C::RunNum, C::Penalty })
            cells << m.cell(row, c).trimmed();
        return m.cell(row, C::Num) + u' ' + m.cell(row, C::Class) + QStringLiteral(" | ")
            + cells.join(QStringLiteral(" | "));
    }
    // A pop-up logic of the window's desk whose beeps are counted.
    std::unique_ptr<CarEntryPopup> countingLogic()
    {
        CarPopupHooks hooks;
        hooks.selectedRow = [this] { return w().selectedFinishRow(); };
        hooks.selectRow = [this](int row) { w().selectFinishRow(row); };
        hooks.hiliteRow = [this] { w().hiliteFinishRow(); };
        hooks.beep = [this] { ++beeps_; };
        return std::make_unique<CarEntryPopup>(w().desk(), hooks);
    }
    int beeps_ = 0;
};

// Typing rules: letters in upper case, the six signs as typed, the blank
// and any other key ignored, Backspace on an empty entry does nothing.
TEST_P(CarPopupTest, TypingRules)
{
    start({});
    struct Case {
        const char *label;
        QString opened; // the digit typed on the list
        QString keys; // "\b" is Backspace
        QString shown;
        bool open; // the pop-up still open
    } const cases[] = {
        { "digits and letters", QStringLiteral("1"), QStringLiteral("2str"), QStringLiteral("12STR"), true },
        { "a blank is ignored", QStringLiteral("1"), QStringLiteral("2 S"), QStringLiteral("12S"), true },
        { "signs as typed, others ignored", QStringLiteral("4"), QStringLiteral("+,-/:.#*_%'"),
            QStringLiteral("4+,-/:."), true },
        { "backspace removes the last", QStringLiteral("7"), QStringLiteral("8\b"), QStringLiteral("7"),
            true },
        { "backspace on empty does nothing", QStringLiteral("5"), QStringLiteral("\b\b\b9"),
            QStringLiteral("9"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        select(0);
        openWith(c.opened + c.keys);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(popup()->isVisible(), c.open);
        EXPECT_EQ(popup()->entryLabel()->text(), c.shown) << "clEnter shows the entry";
        press(popup()->entryBox(), Qt::Key_Escape, QStringLiteral("\x1b"));
        EXPECT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    }
    EXPECT_EQ(w().finishList().dataRowCount(), 0) << "Esc adds nothing";

    // F4 closes too.
    openWith(QStringLiteral("12"));
    press(popup()->entryBox(), Qt::Key_F4, QString());
    EXPECT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    EXPECT_EQ(w().finishList().dataRowCount(), 0);
}

// The pop-up reads whole on a screen of 1280 x 1024 as it opens and with
// each refusal it names.
TEST_P(CarPopupTest, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    addCar(QStringLiteral("S1"), QStringLiteral("33"));
    addCar(QStringLiteral("S2"), QStringLiteral("33"));
    start({});
    auto cut = [&] {
        QCoreApplication::processEvents();
        return CutCaptions(*popup()).join(u'\n').toStdString();
    };
    openWith(QStringLiteral("1"));
    EXPECT_EQ(cut(), "");
    typeChars(QStringLiteral("\b"));
    struct Case {
        const char *typed;
        const char *message;
    } const cases[] = {
        { "77STR", "STR 77 not found." },
        { "33", "33 is registered in S1, S2: type the class too." },
    };
    QLabel *result = popup()->findChild<QLabel *>(QStringLiteral("lbResult"));
    ASSERT_NE(result, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        typeChars(QString::fromLatin1(c.typed));
        enter();
        ASSERT_TRUE(WaitFor([&] { return popup()->isVisible() && !result->isHidden(); }));
        EXPECT_EQ(result->text(), QString::fromLatin1(c.message));
        EXPECT_EQ(cut(), "");
    }
    if (qEnvironmentVariableIsSet("VELMAR_SCREENSHOT"))
        popup()->grab().save(qEnvironmentVariable("VELMAR_SCREENSHOT"));
}

// Suggestions: at most ten cars by number value and then class order; with
// class letters, "number class" must begin with what was typed.
TEST_P(CarPopupTest, SuggestionsByNumberValueThenClassOrder)
{
    // Seeded class order: S1 0, S2 1, P1 2, M1 3, PAX 4, S1L 5, N 6.
    for (const char *car : { "12 M1", "12 S2", "12 P1", "1200 S1", "129 N", "120 S1", "121 S1", "122 S1L",
             "123 PAX", "124 S1", "125 S1", "126 S1", "312 S1", "9 S1", "1A S1" })
        addCar(QString::fromLatin1(car).section(u' ', 1), QString::fromLatin1(car).section(u' ', 0, 0));
    start({}, 0, { QStringLiteral("CarNumToolTips=True") });
    struct Case {
        QString typed;
        QStringList items; // empty: the list is hidden
    } const cases[] = {
        { QStringLiteral("12"),
            { "12 S2", "12 P1", "12 M1", "120 S1", "121 S1", "122 S1L", "123 PAX", "124 S1", "125 S1",
                "126 S1" } },
        { QStringLiteral("120"), { "120 S1", "1200 S1" } },
        { QStringLiteral("12P"), { "12 P1" } },
        { QStringLiteral("12S"), { "12 S2" } },
        { QStringLiteral("12PA"), {} },
        { QStringLiteral("120S"), { "120 S1" } },
        { QStringLiteral("31"), { "312 S1" } },
        { QStringLiteral("4"), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        openWith(c.typed);
        EXPECT_EQ(items(), c.items);
        if (!c.items.isEmpty()) {
            EXPECT_EQ(popup()->suggestionList()->currentRow(), 0) << "first item selected";
        }
        // Emptied again, the list hides.
        typeChars(QString(c.typed.size(), u'\b'));
        EXPECT_TRUE(popup()->suggestionList()->isHidden());
        press(popup()->entryBox(), Qt::Key_Escape, QStringLiteral("\x1b"));
        ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    }

    // Enter takes the selected suggestion; a double click takes its item.
    openWith(QStringLiteral("12"));
    enter();
    ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    openWith(QStringLiteral("12"));
    QListWidget *tips = popup()->suggestionList();
    ASSERT_EQ(tips->count(), 10);
    tips->scrollToItem(tips->item(2));
    ASSERT_TRUE(WaitFor([&] {
        const QRect r = tips->visualItemRect(tips->item(2));
        return r.isValid() && tips->viewport()->rect().contains(r.center());
    }));
    const QRect third = tips->visualItemRect(tips->item(2));
    QTest::mouseClick(tips->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    QTest::mouseDClick(tips->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    EXPECT_EQ(listText(), QStringLiteral("12 S2 | 12 M1"));
    EXPECT_EQ(storedText(), QStringLiteral("12 S2 | 12 M1"));
}

// Enter: how the entry resolves and what is added.
TEST_P(CarPopupTest, EnterResolvesTheCar)
{
    struct Case {
        const char *label;
        QStringList profile;
        QString entry;
        CarCommit::Outcome outcome;
        QString row; // the appended row; empty: nothing appended
        int beeps;
    } const cases[] = {
        { "a registered car", {}, QStringLiteral("57STS"), CarCommit::Outcome::Added,
            QStringLiteral("57 STS | Bo Baker | 2005 Honda S2000 Blue |  | "), 0 },
        { "a number of one class takes that class", {}, QStringLiteral("57"), CarCommit::Outcome::Added,
            QStringLiteral("57 STS | Bo Baker | 2005 Honda S2000 Blue |  | "), 0 },
        { "999 Z is the placeholder", {}, QStringLiteral("999Z"), CarCommit::Outcome::Added,
            QStringLiteral("999 Z | Time Will Not Be Entered | Driver Registration Missing |  | "), 0 },
        { "999 z also without the valid-car rule", { QStringLiteral("AllowOnlyValidCarNum=False") },
            QStringLiteral("999z"), CarCommit::Outcome::Added,
            QStringLiteral("999 Z | Time Will Not Be Entered | Driver Registration Missing |  | "), 0 },
        { "a number with letters tried whole", {}, QStringLiteral("44B"), CarCommit::Outcome::Added,
            QStringLiteral("44B S1 | F44B L44B | 2000 Make Model Grey |  | "), 0 },
        { "an unknown car is refused", {}, QStringLiteral("77STR"), CarCommit::Outcome::Refused, QString(),
            1 },
        { "a number of two classes is refused", {}, QStringLiteral("33"), CarCommit::Outcome::Refused,
            QString(), 1 },
        { "an unknown car goes in as typed", { QStringLiteral("AllowOnlyValidCarNum=False") },
            QStringLiteral("77STR"), CarCommit::Outcome::Added, QStringLiteral("77 STR |  |  |  | "), 0 },
        { "a number of two classes goes in without class", { QStringLiteral("AllowOnlyValidCarNum=False") },
            QStringLiteral("33"), CarCommit::Outcome::Added, QStringLiteral("33  |  |  |  | "), 0 },
        { "no number stops quietly", { QStringLiteral("AllowOnlyValidCarNum=False") }, QStringLiteral("STR"),
            CarCommit::Outcome::Stopped, QString(), 0 },
    };
    addCar(QStringLiteral("S1"), QStringLiteral("44B"));
    addCar(QStringLiteral("S1"), QStringLiteral("33"));
    addCar(QStringLiteral("S2"), QStringLiteral("33"));
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (!first) {
            launch_ = DeskLaunch {};
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Finish")).ok());
            // start() adds the four entrants again.
            ASSERT_TRUE(ExecuteSql(
                db(), QStringLiteral("DELETE FROM Driver WHERE DR_Number IN ('12','57','8','1234')"))
                            .ok());
        }
        first = false;
        start({ QStringLiteral("8AS") }, 0, c.profile);
        beeps_ = 0;
        auto logic = countingLogic();
        const CarCommit r = logic->commit(c.entry);
        EXPECT_EQ(int(r.outcome), int(c.outcome));
        EXPECT_EQ(beeps_, c.beeps);
        if (c.row.isEmpty()) {
            EXPECT_EQ(w().finishList().dataRowCount(), 1) << "nothing added";
            EXPECT_EQ(storedText(), QStringLiteral("8 AS"));
            continue;
        }
        ASSERT_EQ(w().finishList().dataRowCount(), 2);
        EXPECT_EQ(rowText(2), c.row);
        EXPECT_EQ(w().finishList().cell(2, C::Order), QStringLiteral("2"));
        const QString stored = (r.number + u' ' + r.classDes).trimmed();
        EXPECT_EQ(storedText(), QStringLiteral("8 AS | ") + stored);
        const QVariant name = Scalar(db(), QStringLiteral("SELECT FN_DrName FROM Finish WHERE FN_Order = 2"));
        EXPECT_EQ(name.toString().trimmed(), w().finishList().cell(2, C::Name).trimmed());
    }
}

// A registered car's audit line and the selection of HiliteEnteredCar.
TEST_P(CarPopupTest, AuditLineAndHighlight)
{
    start({ QStringLiteral("8AS") }, 0, { QStringLiteral("HiliteEnteredCar=True") });
    select(1);
    openWith(QStringLiteral("57"));
    enter();
    ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    EXPECT_EQ(listText(), QStringLiteral("8 AS | 57 STS"));
    EXPECT_EQ(w().selectedFinishRow(), 2);
    EXPECT_EQ(shown(), QString()) << "the entry is emptied";
    const QStringList audit = ReadDeskAudit(event().name());
    EXPECT_TRUE(audit.contains(QStringLiteral("MAN GRID - Add Car, 57 STS, Bo Baker 2005 Honda S2000 Blue")))
        << audit.join(u'\n').toStdString();
}

// Only registered cars: an unknown car beeps and the pop-up stays open,
// empty, for the next try.
TEST_P(CarPopupTest, UnknownCarKeepsThePopupOpen)
{
    start({ QStringLiteral("8AS") });
    openWith(QStringLiteral("77STR"));
    enter();
    QTest::qWait(20);
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(int(popup()->lastCommit().outcome), int(CarCommit::Outcome::Refused));
    EXPECT_EQ(listText(), QStringLiteral("8 AS"));
    typeChars(QStringLiteral("57"));
    enter();
    ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    EXPECT_EQ(listText(), QStringLiteral("8 AS | 57 STS"));
}

// A barcode scanner types its keys milliseconds apart: the keys after the
// first reach the desk window before the window system has moved the
// keyboard to the pop-up. None is lost, and none works a command of the
// desk ("E" erases a time, "I" adds a car); a car that is not registered is
// named in the pop-up, which stays open for the next scan.
TEST_P(CarPopupTest, ScannerSpeedKeysReachThePopup)
{
    start({ QStringLiteral("8AS") });
    select(1);
    list()->setFocus();
    QWindow *desk = w().windowHandle();
    ASSERT_NE(desk, nullptr);
    // As the window system delivers keys: to the window that has the
    // keyboard, here still the desk.
    auto scan = [&](const QString &keys) {
        for (QChar ch : keys) {
            const Qt::Key key = ch == u'\r' ? Qt::Key_Return
                : ch.isLetter()              ? Qt::Key(Qt::Key_A + (ch.toUpper().unicode() - u'A'))
                                             : Qt::Key(Qt::Key_0 + ch.digitValue());
            QTest::keyClick(desk, key, Qt::NoModifier);
        }
    };
    scan(QStringLiteral("7"));
    ASSERT_TRUE(popup()->isVisible());
    scan(QStringLiteral("7EI"));
    EXPECT_EQ(shown(), QStringLiteral("77EI"));
    EXPECT_EQ(listText(), QStringLiteral("8 AS")) << "no desk command ran";
    scan(QStringLiteral("\r"));
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(int(popup()->lastCommit().outcome), int(CarCommit::Outcome::Refused));
    EXPECT_FALSE(popup()->resultLabel()->isHidden());
    EXPECT_EQ(popup()->resultLabel()->text(), QStringLiteral("EI 77 not found."));
    EXPECT_EQ(listText(), QStringLiteral("8 AS"));

    // The next scan: its first key clears the word.
    scan(QStringLiteral("57"));
    EXPECT_TRUE(popup()->resultLabel()->isHidden());
    scan(QStringLiteral("\r"));
    ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    EXPECT_EQ(listText(), QStringLiteral("8 AS | 57 STS"));

    // Scanned from the list again: every key of "12STR" and Enter.
    select(1);
    scan(QStringLiteral("12STR\r"));
    ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    EXPECT_EQ(listText(), QStringLiteral("8 AS | 57 STS | 12 STR"));
}

// Why a car is refused, as the pop-up says it.
TEST_P(CarPopupTest, RefusalSaysWhy)
{
    addCar(QStringLiteral("S1"), QStringLiteral("33"));
    addCar(QStringLiteral("S2"), QStringLiteral("33"));
    start({ QStringLiteral("8AS") });
    struct Case {
        const char *entry;
        const char *message;
    } const cases[] = {
        { "77STR", "STR 77 not found." },
        { "77", "77 not found." },
        { "33", "33 is registered in S1, S2: type the class too." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        auto logic = countingLogic();
        const CarCommit r = logic->commit(QString::fromLatin1(c.entry));
        EXPECT_EQ(int(r.outcome), int(CarCommit::Outcome::Refused));
        EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    }
}

// The pre-run number: counted runs plus the car's waiting rows up to the
// last timed row; over the class's run limit the row shows DNF.
TEST_P(CarPopupTest, PreRunNumberAndRunLimit)
{
    addClass(7, QStringLiteral("STR"), 3);
    start({ QStringLiteral("12STR=45.123"), QStringLiteral("12STR=46.500"), QStringLiteral("57STS=50.000") },
        0, { QStringLiteral("ShowPreRunNum=True") });
    ASSERT_EQ(runsText(), QStringLiteral("12:1=45.123 12:2=46.500 57:1=50.000"));
    for (const char *typed : { "12STR", "57", "12STR" }) {
        openWith(QString::fromLatin1(typed));
        enter();
        ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    }
    const FinishListModel &m = w().finishList();
    ASSERT_EQ(m.dataRowCount(), 6);
    EXPECT_EQ(rowText(4), QStringLiteral("12 STR | Ann Archer | 2019 Mazda MX-5 Red | 3 | "));
    EXPECT_EQ(rowText(5), QStringLiteral("57 STS | Bo Baker | 2005 Honda S2000 Blue | 2 | "))
        << "no run limit";
    EXPECT_EQ(rowText(6), QStringLiteral("12 STR | Ann Archer | 2019 Mazda MX-5 Red | 4 | DNF"));
    // The penalty is the list's until the row is next written.
    EXPECT_EQ(
        Scalar(db(), QStringLiteral("SELECT FN_Penalty FROM Finish WHERE FN_Order = 6")).toString().trimmed(),
        QString());
    // The same figures asked of the logic directly.
    auto logic = countingLogic();
    EXPECT_EQ(logic->preRunNumber(QStringLiteral("12"), QStringLiteral("STR"), 6), 4);
    EXPECT_EQ(logic->maxRunsToCount(QStringLiteral("STR")), 3);
    EXPECT_EQ(logic->maxRunsToCount(QStringLiteral("STS")), 0);
}

TEST_P(CarPopupTest, NoPreRunNumberWithoutTheSetting)
{
    addClass(7, QStringLiteral("STR"), 1);
    start({ QStringLiteral("12STR=45.123"), QStringLiteral("12STR=46.500") });
    openWith(QStringLiteral("12STR"));
    enter();
    ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    EXPECT_EQ(rowText(3), QStringLiteral("12 STR | Ann Archer | 2019 Mazda MX-5 Red |  | "));
}

// Motorkhana (event type 9): the pre-run number is always shown, and the
// finish row keeps it with the selected test.
TEST_P(CarPopupTest, MotorkhanaStoresPreRunNumberAndTest)
{
    start({}, 9);
    for (const char *typed : { "57", "57", "8" }) {
        openWith(QString::fromLatin1(typed));
        enter();
        ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
    }
    const FinishListModel &m = w().finishList();
    ASSERT_EQ(m.dataRowCount(), 3);
    QStringList cells, stored;
    for (int r = 1; r <= 3; ++r)
        cells << m.cell(r, C::Num) + u'/' + m.cell(r, C::RunNum) + u'/' + m.cell(r, C::Course);
    const SqlResult rows = ExecuteSql(
        db(), QStringLiteral("SELECT FN_DrNum, FN_RunNum, FN_CourseNum FROM Finish1 ORDER BY FN_Order"));
    ASSERT_TRUE(rows.ok()) << rows.error.toStdString();
    for (size_t i = 0; i < rows.size(); ++i)
        stored << rows.value(i, 0).toString() + u'/' + rows.value(i, 1).toString() + u'/'
                + rows.value(i, 2).toString();
    EXPECT_EQ(cells.join(u' '), QStringLiteral("57/1/1 57/2/1 8/1/1"));
    EXPECT_EQ(stored.join(u' '), QStringLiteral("57/1/1 57/2/1 8/1/1"));
}

// A multi-finish timer: the car goes onto the selected timed row, nothing is
// appended; the next row is selected and announced unless the selected row
// is the last one.
TEST_P(CarPopupTest, MultiFinishTimerEditsTheSelectedRow)
{
    const QString announce = DataFolder::path() + QStringLiteral("/tmp/AS8.0");
    struct Case {
        const char *label;
        int selected;
        QString list;
        int selectedAfter;
        bool announced;
    } const cases[] = {
        { "a row above the last", 1, QStringLiteral("8 AS 45.123 | 57 STS 52.500"), 2, true },
        { "the last row", 2, QStringLiteral("12 STR 45.123 | 8 AS 52.500"), 2, false },
    };
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (!first) {
            launch_ = DeskLaunch {};
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Finish")).ok());
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes")).ok());
            ASSERT_TRUE(ExecuteSql(
                db(), QStringLiteral("DELETE FROM Driver WHERE DR_Number IN ('12','57','8','1234')"))
                            .ok());
        }
        first = false;
        QFile::remove(announce);
        start({ QStringLiteral("12STR=45.123"), QStringLiteral("57STS=52.500") }, 0,
            { QStringLiteral("TimerType=ONESTART") });
        select(c.selected);
        openWith(QStringLiteral("8AS"));
        enter();
        ASSERT_TRUE(WaitFor([&] { return !popup()->isVisible(); }));
        EXPECT_EQ(int(popup()->lastCommit().outcome), int(CarCommit::Outcome::EditedRow));
        EXPECT_EQ(listText(), c.list);
        EXPECT_EQ(storedText(), c.list);
        EXPECT_EQ(w().selectedFinishRow(), c.selectedAfter);
        EXPECT_EQ(QFile::exists(announce), c.announced);
    }
}

VM_INSTANTIATE_ENGINES(CarPopupTest);

} // namespace
} // namespace vm::test

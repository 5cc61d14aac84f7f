// The desk from end to end: a new event with three entrants, the window
// started against it with a pseudo-terminal as the timer port, two cars
// typed, two finishes sent by the timer, a cone on the first car.
#include "desktest.h"

#include "desk/dlgcarinput.h"
#include "recording/finishlist.h"
#include "timerlink/deskports.h"
#include "ptypair.h"

#include "core/datafolder.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/eventidentity.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace vm::test
{
namespace
{

class DeskEndToEndTest : public EventTest
{
};

void typeKeys(QWidget *target, const QString &text)
{
    for (QChar ch : text) {
        const int key
            = ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A + (ch.toUpper().unicode() - 'A');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

void pressReturn(QWidget *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// A car typed on the finish list: the first digit opens the pop-up, the
// rest goes into its entry box, Enter adds the car.
void typeCar(Mainform &w, const QString &entry)
{
    auto *list = w.findChild<QTableView *>(QStringLiteral("lstFinish"));
    typeKeys(list, entry.left(1));
    ASSERT_TRUE(w.carInput()->isVisible());
    typeKeys(w.carInput()->entryBox(), entry.mid(1));
    ASSERT_EQ(w.carInput()->entry(), entry);
    pressReturn(w.carInput()->entryBox());
    ASSERT_TRUE(WaitFor([&] { return !w.carInput()->isVisible(); }));
}

QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return { QStringLiteral("<missing ") + path + u'>' };
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
}

TEST_P(DeskEndToEndTest, TypedCarsTimedAndConedReachEveryTable)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    WriteDeskProfile(folder(),
        { QStringLiteral("TimerType=JAC"), QStringLiteral("JACComPort=") + pty.deskEnd(),
            QStringLiteral("TimerInterval=10"), QStringLiteral("AnnounceRawTime=True") });
    SetEventColumns(db(),
        { { QStringLiteral("Event_Name"), QStringLiteral("Club Sprint") },
            { QStringLiteral("Event_Type"), 0 }, { QStringLiteral("Event_NumRunsPerCourse"), 3 },
            { QStringLiteral("Event_ConePenality"), 2 } });
    for (const Entrant &e : ThreeEntrants())
        AddEntrant(db(), e);

    DeskLaunch l = LaunchDesk(
        {}, dataPath(QStringLiteral("VmEntry.ECF")), [this](QWidget *) { return event().name(); });
    ASSERT_NE(l.window, nullptr);
    Mainform &w = *l.window;
    ASSERT_TRUE(WaitFor([&] { return w.timing().ports().isOpen(DeskPort::Timer); }));

    typeCar(w, QStringLiteral("12STR"));
    typeCar(w, QStringLiteral("57"));
    FinishListModel &list = w.finishList();
    ASSERT_EQ(list.dataRowCount(), 2) << messages_.messages.join(u'\n').toStdString();
    EXPECT_EQ(list.cell(1, FinishColumn::Num), QStringLiteral("12"));
    EXPECT_EQ(list.cell(1, FinishColumn::Class), QStringLiteral("STR"));
    EXPECT_EQ(list.cell(1, FinishColumn::Name), QStringLiteral("Ann Archer"));
    EXPECT_EQ(list.cell(1, FinishColumn::Car), QStringLiteral("2019 Mazda MX-5 Red"));
    EXPECT_EQ(list.cell(2, FinishColumn::Class), QStringLiteral("STS")); // the one entry with number 57

    // 45.123 and 52.500 from the timer: 0x80, thousandths first, CR LF.
    ASSERT_TRUE(pty.write(QByteArray("\x80") + "321540\r\n"));
    ASSERT_TRUE(pty.write(QByteArray("\x80") + "005250\r\n"));
    ASSERT_TRUE(WaitFor([&] { return !list.cell(2, FinishColumn::Time).isEmpty(); }));
    EXPECT_EQ(list.cell(1, FinishColumn::Time), QStringLiteral("45.123"));
    EXPECT_EQ(list.cell(2, FinishColumn::Time), QStringLiteral("52.500"));
    EXPECT_EQ(list.cell(1, FinishColumn::RunNum), QStringLiteral("1"));

    // A cone on the first car.
    w.selectFinishRow(1);
    w.findChild<QPushButton *>(QStringLiteral("cmdCone"))->click();
    EXPECT_EQ(list.cell(1, FinishColumn::Penalty), QStringLiteral("+1"));
    const QString stamp1 = list.cell(1, FinishColumn::TimeStamp);
    const QString stamp2 = list.cell(2, FinishColumn::TimeStamp);
    w.close();

    // Finish table.
    const SqlResult fin = ExecuteSql(db(),
        QStringLiteral("SELECT FN_Order, FN_DrNum, FN_ClassDes, FN_Time, FN_Penalty,"
                       " FN_RunNum, FN_TimeStamp FROM Finish ORDER BY FN_Order"));
    ASSERT_EQ(fin.size(), 2u);
    EXPECT_EQ(fin.value(0, 0).toInt(), 1);
    EXPECT_EQ(fin.value(0, 1).toString(), QStringLiteral("12"));
    EXPECT_EQ(fin.value(0, 3).toString(), QStringLiteral("45.123"));
    EXPECT_EQ(fin.value(0, 4).toString(), QStringLiteral("+1"));
    EXPECT_EQ(fin.value(0, 5).toInt(), 1);
    EXPECT_EQ(fin.value(0, 6).toString(), stamp1);
    EXPECT_EQ(fin.value(1, 0).toInt(), 2);
    EXPECT_EQ(fin.value(1, 2).toString(), QStringLiteral("STS"));
    EXPECT_EQ(fin.value(1, 3).toString(), QStringLiteral("52.500"));
    EXPECT_EQ(fin.value(1, 4).toString(), QString());

    // Runs: one each, the first with its cone.
    const SqlResult runs = ExecuteSql(db(),
        QStringLiteral("SELECT CT_DR_Number, CT_ClassDes, CT_Time, CT_Cone, CT_Stat,"
                       " CT_RunNumber, CT_CorrectedTime, CT_MemberID, CT_TimeStamp"
                       " FROM CombTimes ORDER BY CT_ID"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs.value(0, 0).toString(), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(runs.value(0, 2).toDouble(), 45.123);
    EXPECT_EQ(runs.value(0, 3).toInt(), 1);
    EXPECT_EQ(runs.value(0, 4).toInt(), 1);
    EXPECT_EQ(runs.value(0, 5).toInt(), 1);
    EXPECT_EQ(runs.value(0, 6).toString(), QStringLiteral("47.123(1)"));
    EXPECT_EQ(runs.value(0, 7).toString(), QStringLiteral("1001"));
    EXPECT_EQ(runs.value(0, 8).toString(), stamp1);
    EXPECT_EQ(runs.value(1, 0).toString(), QStringLiteral("57"));
    EXPECT_DOUBLE_EQ(runs.value(1, 2).toDouble(), 52.5);
    EXPECT_EQ(runs.value(1, 3).toInt(), 0);
    EXPECT_EQ(runs.value(1, 6).toString(), QStringLiteral("52.500"));

    // Bests and totals of the entrants; the third car ran nothing.
    const SqlResult drv = ExecuteSql(db(),
        QStringLiteral("SELECT DR_Number, DR_BestCourse1, DR_Total FROM Driver"
                       " ORDER BY DR_ID"));
    ASSERT_EQ(drv.size(), 3u);
    EXPECT_DOUBLE_EQ(drv.value(0, 1).toDouble(), 47.123);
    EXPECT_DOUBLE_EQ(drv.value(0, 2).toDouble(), 47.123);
    EXPECT_DOUBLE_EQ(drv.value(1, 1).toDouble(), 52.5);
    EXPECT_DOUBLE_EQ(drv.value(1, 2).toDouble(), 52.5);
    EXPECT_TRUE(
        drv.value(2, 2).isNull() || drv.value(2, 2).toDouble() == 0 || drv.value(2, 2).toDouble() >= 9999);

    // Announce rows: one per timed run, then the member's update notice
    // for the cone.
    const SqlResult an = ExecuteSql(db(),
        QStringLiteral("SELECT AN_Action, AN_ClassDes, AN_Number, AN_RunNum, AN_Time,"
                       " AN_Stat, AN_Cone, AN_TimeStamp, AN_MemberID FROM Announce"
                       " ORDER BY AN_ID"));
    ASSERT_EQ(an.size(), 3u);
    EXPECT_EQ(an.value(0, 0).toString(), QStringLiteral("Update"));
    EXPECT_EQ(an.value(0, 1).toString(), QStringLiteral("STR"));
    EXPECT_EQ(an.value(0, 2).toString(), QStringLiteral("12"));
    EXPECT_EQ(an.value(0, 3).toInt(), 1);
    EXPECT_DOUBLE_EQ(an.value(0, 4).toDouble(), 45.123);
    EXPECT_EQ(an.value(0, 5).toInt(), 1);
    EXPECT_EQ(an.value(0, 6).toInt(), 0);
    EXPECT_EQ(an.value(0, 7).toString(), stamp1);
    EXPECT_EQ(an.value(0, 8).toString(), QStringLiteral("1001"));
    EXPECT_EQ(an.value(1, 2).toString(), QStringLiteral("57"));
    EXPECT_EQ(an.value(1, 8).toString(), QStringLiteral("1002"));
    EXPECT_EQ(an.value(2, 0).toString(), QStringLiteral("Update"));
    EXPECT_EQ(an.value(2, 1).toString(), QStringLiteral("STR"));
    EXPECT_EQ(an.value(2, 8).toString(), QStringLiteral("1001"));

    // Announce files in <data folder>/tmp: 14 value lines, the event the
    // notice belongs to (its identity) and an empty line; the notice goes out with the raw
    // time, before the cone (course 1, no time on course 2 yet).
    const QString tmp = DataFolder::path() + QStringLiteral("/tmp/");
    const QString eventLine = QStringLiteral("Event=") + ReadEventIdentity(db());
    EXPECT_EQ(fileLines(tmp + QStringLiteral("STR12.1")),
        (QStringList { QStringLiteral("Update"), QStringLiteral("STR"), QStringLiteral("12"),
            QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("45.123"), QStringLiteral("1"),
            QStringLiteral("0"), QStringLiteral("45.123"), QStringLiteral("45.123"), QStringLiteral("10000"),
            QStringLiteral("45.123"), stamp1, QStringLiteral("1001"), eventLine, QString(), QString() }));
    EXPECT_EQ(fileLines(tmp + QStringLiteral("STS57.1")),
        (QStringList { QStringLiteral("Update"), QStringLiteral("STS"), QStringLiteral("57"),
            QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("52.5"), QStringLiteral("1"),
            QStringLiteral("0"), QStringLiteral("52.5"), QStringLiteral("52.5"), QStringLiteral("10000"),
            QStringLiteral("52.5"), stamp2, QStringLiteral("1002"), eventLine, QString(), QString() }));

    // The audit log tells the story.
    const QStringList audit = ReadDeskAudit(event().name());
    EXPECT_TRUE(audit.contains(QStringLiteral("MAN GRID - Add Car, 12 STR, Ann Archer 2019 Mazda MX-5 Red")))
        << audit.join(u'\n').toStdString();
    EXPECT_TRUE(audit.contains(QStringLiteral("MAN GRID - Add Car, 57 STS, Bo Baker 2005 Honda S2000 Blue")));
    EXPECT_TRUE(audit.contains(QStringLiteral("ADD CONE - 12 STR [+1 Cone]")));
}

void key(QWidget *target, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(target, &press);
}

TEST_P(DeskEndToEndTest, KeysScansAndGesturesOnTheWindow)
{
    WriteDeskProfile(
        folder(), { QStringLiteral("JACComPort=/nonexistent/timer"), QStringLiteral("TimerInterval=10") });
    for (const Entrant &e : ThreeEntrants())
        AddEntrant(db(), e);
    DeskLaunch l = LaunchDesk(
        {}, dataPath(QStringLiteral("VmEntry.ECF")), [this](QWidget *) { return event().name(); });
    ASSERT_NE(l.window, nullptr);
    Mainform &w = *l.window;
    FinishListModel &list = w.finishList();
    auto *grid = w.findChild<QTableView *>(QStringLiteral("lstFinish"));

    // A scan from the scanner port's path: the car joins, the buffer empties.
    w.addBarCodeScan(QStringLiteral("*1001*\r\n"));
    ASSERT_EQ(list.dataRowCount(), 1);
    EXPECT_EQ(list.cell(1, FinishColumn::Num), QStringLiteral("12"));
    EXPECT_TRUE(w.findChild<QLineEdit *>(QStringLiteral("tbBarcodeInput"))->text().isEmpty());
    w.addBarCodeScan(QStringLiteral("1001"));
    EXPECT_EQ(list.dataRowCount(), 1); // the scanner repeated itself

    // Ctrl+I puts a car above the selected row.
    w.selectFinishRow(1);
    key(grid, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(w.carInput()->isVisible());
    typeKeys(w.carInput()->entryBox(), QStringLiteral("8AS"));
    pressReturn(w.carInput()->entryBox());
    ASSERT_TRUE(WaitFor([&] { return !w.carInput()->isVisible(); }));
    ASSERT_EQ(list.dataRowCount(), 2);
    EXPECT_EQ(list.cell(1, FinishColumn::Num), QStringLiteral("8"));
    EXPECT_EQ(list.cell(2, FinishColumn::Order), QStringLiteral("2"));

    // Penalty keys on the selected row.
    w.selectFinishRow(2);
    key(grid, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    key(grid, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    EXPECT_EQ(list.cell(2, FinishColumn::Penalty), QStringLiteral("+2"));
    key(grid, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
    EXPECT_EQ(list.cell(2, FinishColumn::Penalty), QStringLiteral("+1"));
    key(grid, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    EXPECT_EQ(list.cell(2, FinishColumn::Penalty), QStringLiteral("DNF"));
    key(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(list.cell(2, FinishColumn::Penalty), QString());
    // A right click on Cone takes one away.
    w.findChild<QPushButton *>(QStringLiteral("cmdCone"))->click();
    auto *cone = w.findChild<QPushButton *>(QStringLiteral("cmdCone"));
    const QPointF at(2, 2);
    QMouseEvent right(
        QEvent::MouseButtonRelease, at, cone->mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cone, &right);
    EXPECT_EQ(list.cell(2, FinishColumn::Penalty), QString());
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT FN_Penalty FROM Finish WHERE FN_Order = 2")).toString(),
        QString());

    // The hidden manual time entry shows on a double click of the key hint.
    auto *hint = w.findChild<QWidget *>(QStringLiteral("Label2"));
    EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("cmdTime"))->isHidden());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, hint->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(hint, &dbl);
    EXPECT_FALSE(w.findChild<QWidget *>(QStringLiteral("cmdTime"))->isHidden());
    w.close();
}

INSTANTIATE_TEST_SUITE_P(Engines, DeskEndToEndTest, ::testing::Values(DbEngine::Sqlite), engineName);

} // namespace
} // namespace vm::test

// The pane snapshot in table KasScreen: written whole, read back onto the
// panes at start-up, and whole after the desk is killed in the middle of
// writing. Both engines.
#include "engine/tests/panecaptions.h"
#include "engine/panesnapshot.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

using namespace vm;
using namespace vm::twolane;

class PaneSnapshotTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    int rows() { return ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM KasScreen")).scalar(-1).toInt(); }
};

TEST_P(PaneSnapshotTest, PanesComeBackAsTheyWereWritten)
{
    PaneModel panes;
    panes.setField(1, PaneField::Name, QStringLiteral("Pat O'Brien"));
    panes.setField(1, PaneField::Time, QStringLiteral("12.345\r\n+2 +1oc"));
    panes.setField(1, PaneField::InDB, QStringLiteral("3R"));
    panes.setField(1, PaneField::ChalDialIn, QStringLiteral("11.500"));
    panes.setField(4, PaneField::Name, QStringLiteral("Sam Lee"));
    panes.setControls(4, true, true, true, true, true);
    panes.setDnf(4, true);
    panes.ChangeFrameBackColor(4, PaneColor::kBlack, PaneColor::kWhite);
    panes.setField(6, PaneField::Name, QStringLiteral("round one")); // never stored
    ASSERT_TRUE(WriteKasScreen(db(), panes));
    EXPECT_EQ(rows(), LastPaneIndex + 1);

    std::vector<db::PaneSnapshotRow> stored;
    ASSERT_TRUE(db::KasScreenStore(db()).readAll(&stored));
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(stored[4].dnf, QStringLiteral("YES"));
    EXPECT_EQ(stored[4].backColor, 0);
    EXPECT_EQ(stored[0].dnf, QStringLiteral("NO"));
    EXPECT_EQ(stored[0].backColor, -2147483633);

    PaneModel again;
    ASSERT_TRUE(RestorePanes(db(), again));
    EXPECT_EQ(again.pane(1).name, QStringLiteral("Pat O'Brien"));
    EXPECT_EQ(again.pane(1).time, QStringLiteral("12.345\r\n+2 +1oc"));
    EXPECT_EQ(again.pane(1).inDb, QStringLiteral("3R"));
    EXPECT_EQ(again.pane(1).chalDialIn, QStringLiteral("11.500"));
    EXPECT_TRUE(again.pane(4).dnf);
    EXPECT_EQ(again.pane(4).backColor, PaneColor::kBlack);
    EXPECT_EQ(again.pane(4).foreColor, PaneColor::kWhite);
    EXPECT_TRUE(again.pane(4).coneShown);
    EXPECT_FALSE(again.pane(4).ocShown);
    // Panes whose snapshot has no name are left as they are.
    EXPECT_EQ(again.pane(0), PaneRecord());
    EXPECT_TRUE(again.pane(6).name.isEmpty());
}

// The run's figures as the desk's writers leave them are stored as their
// captions, come back as the same values, and are stored again byte for
// byte.
TEST_P(PaneSnapshotTest, TheRunsFiguresComeBackAsTheSameValuesAndTheSameRows)
{
    PaneModel panes;
    for (int n = 0; n <= LastPaneIndex; ++n)
        panes.setField(n, PaneField::Name, QStringLiteral("Driver %1").arg(n));
    // A finish with its reaction, red light and 60-foot time, two cones and
    // an off-course, and the time kept for Undo.
    panes.ShowPaneTime(0, 32345);
    PaneClock penalised = panes.pane(0).time;
    penalised.cones = 2;
    penalised.offCourse = 1;
    panes.setTimeUndo(0, panes.pane(0).time);
    panes.setTime(0, penalised);
    panes.setRt(0, PaneFigureOf(512));
    panes.setRl(0, PaneLightOf(false));
    panes.setSixtyFt(0, PaneFigureOf(2101));
    // A bye: its reaction time one blank, no time.
    panes.overrideToBye(1);
    panes.setField(1, PaneField::Name, QStringLiteral("BYE"));
    // A red light on a stopped time.
    panes.setTime(2, PaneClockOf(0));
    panes.setRt(2, PaneFigureOf(480));
    panes.setRl(2, PaneLightOf(true));
    // The manual entry's corrected time with its cones after it.
    PaneClock manual = PaneClockOf(15123, PaneDigits::Two);
    manual.line = PanePenaltyLine::Inline;
    manual.cones = 1;
    panes.setTime(3, manual);
    // A caption in none of the desk's forms, kept as it came.
    panes.setField(4, PaneField::Time, QStringLiteral("1.000\r\n+2oc"));
    ASSERT_TRUE(WriteKasScreen(db(), panes));

    std::vector<db::PaneSnapshotRow> stored;
    ASSERT_TRUE(db::KasScreenStore(db()).readAll(&stored));
    ASSERT_EQ(stored.size(), 6u);
    struct Captions {
        const char *time, *rt, *rl, *sixtyFt, *timeUndo;
    };
    const Captions want[] = {
        {"32.345\r\n+2 +1oc", "0.512", "NO", "2.101", "32.345"},
        {"", " ", "", "", ""},
        {"0.000", "0.480", "YES", "", ""},
        {"15.123+1", "", "", "", ""},
        {"1.000\r\n+2oc", "", "", "", ""},
        {"", "", "", "", ""},
    };
    for (int n = 0; n <= LastPaneIndex; ++n) {
        SCOPED_TRACE(n);
        const Captions &w = want[n];
        EXPECT_EQ(stored[n].time, QString::fromLatin1(w.time));
        EXPECT_EQ(stored[n].rt, QString::fromLatin1(w.rt));
        EXPECT_EQ(stored[n].rl, QString::fromLatin1(w.rl));
        EXPECT_EQ(stored[n].sixtyFt, QString::fromLatin1(w.sixtyFt));
        EXPECT_EQ(stored[n].timeUndo, QString::fromLatin1(w.timeUndo));
    }

    PaneModel again;
    ASSERT_TRUE(RestorePanes(db(), again));
    for (int n = 0; n <= LastPaneIndex; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(again.pane(n).time == panes.pane(n).time);
        EXPECT_TRUE(again.pane(n).timeUndo == panes.pane(n).timeUndo);
        EXPECT_TRUE(again.pane(n).rt == panes.pane(n).rt);
        EXPECT_TRUE(again.pane(n).rl == panes.pane(n).rl);
        EXPECT_TRUE(again.pane(n).sixtyFt == panes.pane(n).sixtyFt);
    }
    ASSERT_TRUE(WriteKasScreen(db(), again));
    std::vector<db::PaneSnapshotRow> storedAgain;
    ASSERT_TRUE(db::KasScreenStore(db()).readAll(&storedAgain));
    EXPECT_EQ(storedAgain, stored);
}

TEST_P(PaneSnapshotTest, ARowGoesToThePaneItNamesAfterABlankRow)
{
    db::PaneSnapshotRow blank, right;
    blank.index = 0;
    blank.name = QStringLiteral("   ");
    right.index = 3;
    right.name = QStringLiteral("Right Lane");
    ASSERT_TRUE(db::KasScreenStore(db()).replace({blank, right}));
    PaneModel panes;
    ASSERT_TRUE(RestorePanes(db(), panes));
    EXPECT_EQ(panes.pane(3).name, QStringLiteral("Right Lane"));
    EXPECT_TRUE(panes.pane(0).name.isEmpty());
    EXPECT_EQ(panes.pane(0), PaneRecord());
}

// Stored numbers no pane can hold (another program's rows, a damaged
// table) are checked before they become integers: a pane number or colour
// out of range leaves the row out, a start time or counter out of range
// reads as none. A value the engine itself refuses or clamps needs no check.
TEST_P(PaneSnapshotTest, StoredNumbersOutOfRangeAreNeverConvertedUnchecked)
{
    struct Case {
        const char *what;
        QVariant index, colour, started, counter;
        bool kept;
        qint32 backColor;
        qint64 startedAt;
        std::optional<qint64> startCounter;
    };
    const double huge = 1e300;
    const std::vector<Case> cases = {
        {"in range", 2, -2147483633, 1700000000123.0, 98765.0, true, -2147483633, 1700000000123, 98765},
        {"start time past every integer", 2, 0, huge, 5.0, true, 0, 0, 5},
        {"start time not a number", 2, 0, QStringLiteral("soon"), 5.0, true, 0, 0, 5},
        {"counter below every integer", 2, 0, 1000.0, -huge, true, 0, 1000, std::nullopt},
        {"counter just past the largest integer", 2, 0, 1000.0, 9223372036854775808.0, true, 0, 1000, std::nullopt},
        {"colour past 32 bits", 2, qint64(4294967296LL), 1000.0, 5.0, false, 0, 0, std::nullopt},
        {"colour below 32 bits", 2, qint64(-2147483649LL), 1000.0, 5.0, false, 0, 0, std::nullopt},
        {"pane number past every int", qint64(1) << 40, 0, 1000.0, 5.0, false, 0, 0, std::nullopt},
        {"pane number negative", -1, 0, 1000.0, 5.0, false, 0, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db::KasScreenStore(db()).clear());
        const SqlResult put = ExecuteSql(db(),
            QStringLiteral("INSERT INTO KasScreen (PS_Index, PS_Name, PS_BackColor, PS_Started, PS_StartCounter)"
                           " VALUES (?, 'Lane', ?, ?, ?)"),
            {c.index, c.colour, c.started, c.counter});
        if (!put.ok())
            continue; // the engine keeps the column's range itself
        const SqlResult back = ExecuteSql(db(), QStringLiteral("SELECT PS_Index, PS_BackColor FROM KasScreen"));
        ASSERT_TRUE(back.ok() && back.size() == 1);
        if (back.rows[0].value(0).toLongLong() != c.index.toLongLong()
            || back.rows[0].value(1).toLongLong() != c.colour.toLongLong())
            continue; // the engine brought the integer into its column's range itself
        std::vector<db::PaneSnapshotRow> stored;
        ASSERT_TRUE(db::KasScreenStore(db()).readAll(&stored));
        ASSERT_EQ(stored.size(), c.kept ? 1u : 0u);
        if (!c.kept)
            continue;
        EXPECT_EQ(stored[0].index, 2);
        EXPECT_EQ(stored[0].backColor, c.backColor);
        EXPECT_EQ(stored[0].startedAt, c.startedAt);
        EXPECT_EQ(stored[0].startCounter, c.startCounter);
    }
}

TEST_P(PaneSnapshotTest, ClearingLeavesNoRowAndAnEmptyTableChangesNoPane)
{
    PaneModel panes;
    panes.setField(2, PaneField::Name, QStringLiteral("Kept"));
    ASSERT_TRUE(WriteKasScreen(db(), panes));
    ASSERT_TRUE(ClearKasScreen(db()));
    EXPECT_EQ(rows(), 0);
    ASSERT_TRUE(RestorePanes(db(), panes));
    EXPECT_EQ(panes.pane(2).name, QStringLiteral("Kept"));
}

// A desk killed while it rewrites its snapshot, at random points, many
// times: the next start always finds six rows of one generation, never older
// than the last one the desk confirmed.
TEST_P(PaneSnapshotTest, SnapshotIsWholeAfterTheDeskIsKilled)
{
    auto *rng = QRandomGenerator::global();
    int confirmed = 0;
    for (int round = 0; round < 25; ++round) {
        QProcess desk;
        desk.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/velmar_kasscreen_writer"));
        desk.setArguments({event().name(), folder()});
        desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desk.start();
        ASSERT_TRUE(desk.waitForStarted(5000));
        QByteArray out;
        while (!out.contains("written") && desk.state() == QProcess::Running) {
            desk.waitForReadyRead(10000);
            out += desk.readAllStandardOutput();
        }
        QThread::msleep(rng->bounded(40));
        ::kill(pid_t(desk.processId()), SIGKILL);
        desk.waitForFinished(5000);
        out += desk.readAllStandardOutput();
        int last = 0;
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("written "))
                last = line.mid(8).toInt();
        ASSERT_GT(last, 0) << "the desk never wrote a snapshot";
        confirmed = last;

        std::vector<db::PaneSnapshotRow> stored;
        ASSERT_TRUE(db::KasScreenStore(db()).readAll(&stored));
        ASSERT_EQ(stored.size(), 6u) << "round " << round;
        PaneModel panes;
        ASSERT_TRUE(RestorePanes(db(), panes));
        const QString info = panes.pane(0).info;
        EXPECT_GE(info.mid(4).toInt(), confirmed) << info.toStdString();
        for (int n = 0; n <= LastPaneIndex; ++n) {
            EXPECT_EQ(panes.pane(n).info, info) << "pane " << n << " of another generation";
            EXPECT_EQ(panes.pane(n).name, QStringLiteral("Driver O'Neil %1").arg(n));
            EXPECT_EQ(panes.pane(n).time, QStringLiteral("12.345\r\n+1"));
        }
    }
}

VM_INSTANTIATE_ENGINES(PaneSnapshotTest);

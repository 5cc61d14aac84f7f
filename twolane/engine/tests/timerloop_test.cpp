// The two-lane timer loop: lines taken whole across ticks, a line refused or
// not understood never takes the following lines with it, a repeated line
// is handled each time; a RaceAmerica pair started with a red light and
// finished becomes panes, stored runs, notices and run file lines; the run
// file replayed stores the same rows; the lane displays get their texts.
#include "engine/tests/panecaptions.h"
#include "qtprint.h"
#include "engine/timerloop.h"
#include "laneevent.h"


#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <map>

using namespace vm;
using namespace vm::twolane;

namespace {

const QByteArray kStartLine = "7" "0511" "0480" "00";
const QByteArray kFinishLine = "3" "11111" "22222" "0000000000" "0511" "0480" "02111" "02222" "000000000000";

struct Recorded : LoopHooks {
    QStringList log;
    QList<QPair<int, QByteArray>> sent;
    void logTree(const QString &t) override { log << t; }
    void sendToDisplay(int lane, const QByteArray &m) override { sent << qMakePair(lane, m); }
};

class LoopFixture {
public:
    explicit LoopFixture(KasTimerType type)
    {
        settings.timerType = type;
        settings.minRunTime.clear();
        settings.lineEnd = TimerLineEnd(type);
    }
    void stage(const char *left, const char *right)
    {
        loop.input(0).text = QString::fromLatin1(left);
        loop.input(0).name = QStringLiteral("Ann Lee");
        loop.input(1).text = QString::fromLatin1(right);
        loop.input(1).name = QStringLiteral("Bo Dee");
    }
    qint64 now = 1000;
    KasSettings settings;
    PaneModel panes{[this] { return now; }};
    Recorded hooks;
    TimerLoop loop{panes, settings, &hooks};
};

TEST(TimerLoop, NextBoxMovesUpOnlyWhenItHoldsACar)
{
    const struct {
        int box;
        const char *waiting;
        CarInput front; // the lane's input box afterwards
    } cases[] = {
        {2, "12 STR", {QStringLiteral("12 STR"), QStringLiteral("Ann Lee"), QStringLiteral("Miata")}},
        {3, "7 STR", {QStringLiteral("7 STR"), QStringLiteral("Ann Lee"), QStringLiteral("Miata")}},
        {2, "", {QStringLiteral("1 SS"), QStringLiteral("Old"), QStringLiteral("Car")}},
        {3, "", {QStringLiteral("1 SS"), QStringLiteral("Old"), QStringLiteral("Car")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        LoopFixture f(KasTimerType::FarmTek);
        const CarInput old{QStringLiteral("1 SS"), QStringLiteral("Old"), QStringLiteral("Car")};
        f.loop.input(c.box - 2) = old;
        const CarInput waiting{QString::fromLatin1(c.waiting), QStringLiteral("Ann Lee"), QStringLiteral("Miata")};
        f.loop.input(c.box) = waiting;
        f.loop.MoveInputToNextStart(c.box);
        EXPECT_EQ(f.loop.input(c.box - 2), c.front);
        EXPECT_EQ(f.loop.input(c.box), *c.waiting ? CarInput() : waiting);
    }
}

TEST(TimerLoop, UnfinishedLineWaitsForItsLineEnd)
{
    LoopFixture f(KasTimerType::RaceAmerica);
    f.stage("12 STR", "7 STR");
    f.loop.receive(0, kStartLine + "\r" + kFinishLine.left(20));
    f.loop.tick();
    EXPECT_EQ(f.loop.carsOn(0), 1);
    EXPECT_EQ(f.panes.pane(0).rt, QStringLiteral("0.511"));
    EXPECT_TRUE(f.panes.pane(0).time.isEmpty());
    f.loop.receive(0, kFinishLine.mid(20) + "\r");
    f.loop.tick();
    EXPECT_EQ(f.loop.carsOn(0), 0);
    EXPECT_EQ(f.panes.pane(0).time, QStringLiteral("11.111"));
    EXPECT_EQ(f.panes.pane(1).time, QStringLiteral("22.222"));
}

TEST(TimerLoop, RefusedOrUnknownLinesKeepTheLinesAfterThem)
{
    struct Case {
        const char *name;
        KasTimerType type;
        QByteArray before; // lines before the start and finish, same read
    };
    const QList<Case> cases = {
        {"status line", KasTimerType::RaceAmerica, "D\r"},
        {"run without cars", KasTimerType::RaceAmerica, "3" "00000" "00000" "0000000000" "8888" "8888" "00000" "00000\r"},
        {"700B start", KasTimerType::RaceAmerica, "7051105220700B\r"},
        {"finish with no car on course", KasTimerType::RaceAmerica, kFinishLine + "\r"},
        {"noise", KasTimerType::RaceAmerica, "%%7x1\r"},
    };
    for (const Case &c : cases) {
        LoopFixture f(c.type);
        f.stage("12 STR", "7 STR");
        f.loop.receive(0, c.before + kStartLine + "\r" + kFinishLine + "\r");
        f.loop.tick();
        EXPECT_EQ(f.panes.pane(0).time, QStringLiteral("11.111")) << c.name;
        EXPECT_EQ(f.panes.pane(1).time, QStringLiteral("22.222")) << c.name;
        EXPECT_EQ(f.panes.pane(0).carNo, QStringLiteral("12")) << c.name;
    }
}

// What the tree log says of a start or finish refused, and of a bye lane.
TEST(TimerLoop, RefusalsAndByesInTheTreeLog)
{
    const QByteArray byeFinish = "3" "11111" "22222" "0000000000" "8888" "8888" "02111" "02222" "000000000000";
    const QByteArray oneByeFinish = "3" "11111" "22222" "0000000000" "8888" "0480" "02111" "02222" "000000000000";
    const QByteArray zeroStart = "7" "0000" "0480" "00";
    struct Case {
        const char *name;
        int leftOn, rightOn;
        QByteArray line;
        QString logged;
        int leftAfter, rightAfter;
    };
    const QList<Case> cases = {
        {"third start", 2, 0, kStartLine,
         QStringLiteral("Max Cars on course, ignoring start with possible good RT (") + QString::fromLatin1(kStartLine)
             + u')',
         2, 0},
        {"third start on the right, an RT of 0000", 1, 2, zeroStart,
         QStringLiteral("Max Cars on course, ignoring start (") + QString::fromLatin1(zeroStart) + u')', 1, 2},
        {"both RTs the BYE Run code", 1, 1, byeFinish, QStringLiteral("3 - 88888888, code ignored"), 1, 1},
        {"one RT the BYE Run code", 1, 1, oneByeFinish, QStringLiteral("FINISH: Left: 12 STR, Right: 7 STR"), 0, 0},
        {"no car on the left", 0, 1, kFinishLine,
         QString::fromLatin1(kFinishLine)
             + QStringLiteral(": No cars on LEFT course and received finish trip, ignoring. (L: Time=11111,RT=0511 ;"
                              " R: Time=22222,RT=0480)"),
         0, 1},
        {"no car on the right", 1, 0, kFinishLine,
         QString::fromLatin1(kFinishLine)
             + QStringLiteral(": No cars on RIGHT course and received finish trip, ignoring. (L: Time=11111,RT=0511 ;"
                              " R: Time=22222,RT=0480)"),
         1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopFixture f(KasTimerType::RaceAmerica);
        f.panes.setField(0, PaneField::CarNo, QStringLiteral("12"));
        f.panes.setField(0, PaneField::Class, QStringLiteral("STR"));
        f.panes.setField(0, PaneField::Name, QStringLiteral("Ann Lee"));
        f.panes.setField(1, PaneField::CarNo, QStringLiteral("7"));
        f.panes.setField(1, PaneField::Class, QStringLiteral("STR"));
        f.panes.setField(1, PaneField::Name, QStringLiteral("Bo Dee"));
        f.stage("30 STR", "31 STR");
        f.loop.setCarsOn(0, c.leftOn);
        f.loop.setCarsOn(1, c.rightOn);
        f.loop.receive(0, c.line + "\r");
        f.loop.tick();
        EXPECT_TRUE(f.hooks.log.contains(c.logged)) << f.hooks.log.join(u'|').toStdString();
        EXPECT_EQ(f.loop.carsOn(0), c.leftAfter);
        EXPECT_EQ(f.loop.carsOn(1), c.rightAfter);
        if (c.line.startsWith('7')) {
            EXPECT_EQ(f.panes.pane(0).carNo, QStringLiteral("12")); // the panes as they were
        }
    }
    // A bye on the left lane still takes its count down and is logged as BYE.
    LoopFixture f(KasTimerType::RaceAmerica);
    f.stage("BYE", "7 STR");
    f.loop.input(0).name = QStringLiteral("BYE");
    f.loop.receive(0, kStartLine + "\r" + kFinishLine + "\r");
    f.loop.tick();
    EXPECT_TRUE(f.hooks.log.contains(QStringLiteral("START : Left: BYE, Right: 7 STR")))
        << f.hooks.log.join(u'|').toStdString();
    EXPECT_TRUE(f.hooks.log.contains(QStringLiteral("FINISH: Left: BYE, Right: 7 STR")))
        << f.hooks.log.join(u'|').toStdString();
    EXPECT_EQ(f.loop.carsOn(0), 0);
    EXPECT_EQ(f.loop.carsOn(1), 0);
}

TEST(TimerLoop, RepeatedFarmTekLinesAreEachHandled)
{
    LoopFixture f(KasTimerType::FarmTek);
    f.loop.input(0).text = QStringLiteral("12 STR");
    f.loop.receive(0, "A\r\n");
    f.loop.tick();
    f.loop.input(0).text = QStringLiteral("30 STR");
    // The second start and two equal finishes in one read, the last one cut.
    f.loop.receive(0, "A\r\n\x80" "543210\r\n\x80" "5432");
    f.loop.tick();
    EXPECT_EQ(f.loop.carsOn(0), 1);
    EXPECT_EQ(f.panes.pane(2).time, QStringLiteral("12.345")); // the older car, 12
    EXPECT_EQ(f.panes.pane(2).carNo, QStringLiteral("12"));
    f.loop.receive(0, "10\r\n");
    f.loop.tick();
    EXPECT_EQ(f.loop.carsOn(0), 0);
    EXPECT_EQ(f.panes.pane(0).time, QStringLiteral("12.345"));
    EXPECT_EQ(f.panes.pane(0).carNo, QStringLiteral("30"));
}

TEST(TimerLoop, ChallengeStartsUseTheTopRowAndDialIns)
{
    struct Ladder : Recorded {
        int decided = 0;
        void updateChallenge() override { ++decided; }
    };
    LoopFixture f(KasTimerType::RaceAmerica);
    Ladder hooks;
    TimerLoop loop(f.panes, f.settings, &hooks);
    f.panes.setChallengeLoaded(true);
    f.panes.setField(0, PaneField::ChalDialIn, QStringLiteral("12.500"));
    f.panes.setField(1, PaneField::ChalDialIn, QStringLiteral("12.000"));
    loop.input(0).text = QStringLiteral("12 STR");
    loop.input(1).text = QStringLiteral("7 STR");
    loop.setCarsOn(0, 2); // no refusal for cars on course in a challenge
    // A "700B" start is a start in a challenge.
    loop.receive(0, "7051105220700B\r");
    loop.tick();
    EXPECT_EQ(f.panes.pane(0).carNo, QStringLiteral("12"));
    EXPECT_EQ(f.panes.pane(0).startTime, f.now - 500); // the slower car, 0.5 s earlier
    EXPECT_EQ(f.panes.pane(1).startTime, f.now);
    EXPECT_TRUE(f.panes.pane(2).carNo.isEmpty()); // the top row only
    loop.setCarsOn(0, 1);
    loop.receive(0, kFinishLine + "\r");
    loop.tick();
    EXPECT_EQ(hooks.decided, 1);
    EXPECT_EQ(f.panes.pane(0).time, QStringLiteral("11.111"));
}

TEST(TimerLoop, DdiLanesTimedFromTheirCounters)
{
    LoopFixture f(KasTimerType::Ddi);
    f.stage("12 STR", "7 STR");
    f.loop.receive(0, "A1000\rC1500\rD14000\rB13345\r");
    f.loop.tick();
    EXPECT_EQ(f.panes.pane(0).time, QStringLiteral("12.345"));
    EXPECT_EQ(f.panes.pane(1).time, QStringLiteral("12.500"));
}

TEST(TimerLoop, DisplaysAtARaceAmericaStart)
{
    QTemporaryDir dir;
    LoopFixture f(KasTimerType::RaceAmerica);
    f.settings.displayPort1 = QStringLiteral("COM3");
    f.settings.displayPort2 = QStringLiteral("COM4");
    f.settings.displayPrefix = QStringLiteral("2h");
    f.settings.displayTerminator = QStringLiteral("13h");
    f.loop.setProgramFolder(dir.path());
    QFile r(dir.filePath(QStringLiteral("rDisplay.txt")));
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    // The car's one line: its text instead of the reaction time.
    r.write("7,STR,HELLO\r\n");
    r.close();
    // The left file's first line is another car's: the reaction time, and
    // the car's line after it is not read.
    QFile l(dir.filePath(QStringLiteral("lDisplay.txt")));
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write("5,STR,NOPE\r\n12,STR,HELLO\r\n");
    l.close();
    f.stage("12 STR", "7 STR");
    f.loop.receive(0, kStartLine + "\r");
    f.loop.tick();
    const QList<QPair<int, QByteArray>> expected = {qMakePair(0, QByteArray("\x02" "0.511\r")),
                                                    qMakePair(1, QByteArray("\x02" "HELLO\r"))};
    EXPECT_EQ(f.hooks.sent, expected);
    // A lane without a display gets nothing.
    LoopFixture g(KasTimerType::RaceAmerica);
    g.settings.displayPort1 = QStringLiteral("NONE");
    g.loop.receive(0, kStartLine + "\r");
    g.loop.tick();
    EXPECT_TRUE(g.hooks.sent.isEmpty());
}

// --- With the event database --------------------------------------------

class TimerLoopStoreTest : public LaneEventTest {
protected:
    QStringList rows(const QString &sql)
    {
        const SqlResult r = ExecuteSql(db(), sql);
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i) {
            QStringList f;
            for (int c = 0; c < r.rows[i].count(); ++c)
                f << r.value(i, c).toString();
            out << f.join(u'/');
        }
        return out;
    }
    QStringList runRows()
    {
        return rows(QStringLiteral("SELECT CT_DR_Number, CT_ClassDes, CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone,"
                                   " CT_Stat, CT_CorrectedTime, CT_RT, CT_60FT, CT_TimeStamp FROM CombTimes"
                                   " ORDER BY CT_ID"));
    }
    QStringList noticeRows()
    {
        return rows(QStringLiteral("SELECT AN_Action, AN_Number, AN_CourseNum, AN_RunNum, AN_Time, AN_Stat,"
                                   " AN_CorrectedTime, AN_TimeStamp FROM Announce ORDER BY AN_ID"));
    }
};

TEST_P(TimerLoopStoreTest, PairStoredWrittenAndReplayed)
{
    const QString runFile = dataPath(QStringLiteral("event.DAT"));
    const QDateTime moment(QDate(2025, 6, 14), QTime(13, 5, 9));
    {
        LoopFixture f(KasTimerType::RaceAmerica);
        f.loop.setStorage(storage_.get());
        f.loop.setRunFile(runFile, true);
        f.loop.setClock([&] { return moment; });
        f.stage("12STR", "STR7");
        f.loop.receive(0, kStartLine + "\r");
        f.loop.tick();
        EXPECT_EQ(f.panes.pane(1).rl, QStringLiteral("YES")); // 0.480: a red light
        f.loop.receive(0, kFinishLine + "\r");
        f.loop.tick();
        EXPECT_EQ(f.panes.pane(0).inDb, QStringLiteral("1L"));
        EXPECT_EQ(f.panes.pane(1).inDb, QStringLiteral("1R"));
        // Both cars were read ahead at the start, and the SQLite file was
        // unchanged at their finish.
        EXPECT_EQ(storage_->lastReadAhead(), std::vector<bool>(2, engine() == DbEngine::Sqlite));
    }
    const QStringList stored = runRows();
    EXPECT_EQ(stored, (QStringList{QStringLiteral("12/STR/1/1/11.111/0/1/11.111/0.511/2.111/06/14/2025  13:05:09"),
                                   QStringLiteral("7/STR/2/1/0/0/4/RL/0.48/2.222/06/14/2025  13:05:09")}));
    EXPECT_EQ(noticeRows(), (QStringList{QStringLiteral("Update/12/1/1/11.111/1/11.111/06/14/2025  13:05:09"),
                                         QStringLiteral("Update/7/2/1/0/4/9999.997/06/14/2025  13:05:09")}));

    // The run file, byte for byte.
    QFile file(runFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_EQ(bytes, QByteArray("06/14/2025  13:05:09,Left  Lane, 12 STR  ,11.111    ,0.511,NO ,0.000, ,2.111, ,1L,\r\n"
                                "06/14/2025  13:05:09,Right Lane,  7 STR  ,22.222    ,0.480,YES,0.000, ,2.222, ,1R,\r\n"));

    // The replay on an empty event stores the same rows.
    exec(QStringLiteral("DELETE FROM CombTimes"));
    exec(QStringLiteral("DELETE FROM Announce"));
    const QStringList datRows = DatListRows(QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    ASSERT_EQ(datRows.size(), 1);
    LoopFixture g(KasTimerType::RaceAmerica);
    g.loop.setStorage(storage_.get());
    g.loop.setClock([&] { return moment; });
    g.loop.input(0).text = ReplayLeftCar(datRows[0]);
    g.loop.input(1).text = ReplayRightCar(datRows[0]);
    g.loop.feedLine(ReplayStartLine(datRows[0]));
    g.loop.tick();
    g.loop.feedLine(ReplayFinishLine(datRows[0], false));
    g.loop.tick();
    EXPECT_EQ(runRows(), stored);
}

TEST_P(TimerLoopStoreTest, FinishComparedWithTheLanesBest)
{
    exec(QStringLiteral("UPDATE Driver SET DR_BestCourse1 = 12, DR_BestCourse2 = 20 WHERE DR_ClassDes = 'STR'"));
    LoopFixture f(KasTimerType::RaceAmerica);
    f.loop.setEvent(&db());
    f.stage("12 STR", "7 STR");
    f.loop.receive(0, kStartLine + "\r" + kFinishLine + "\r");
    f.loop.tick();
    EXPECT_EQ(f.panes.pane(0).info, QStringLiteral("Fastest Left by 0.889"));
    EXPECT_EQ(f.panes.pane(1).info, QStringLiteral("Slower by 2.222. Fastest Right is 20.000"));
}

// A two-lane day through the timer loop: pairs in which the cars change
// lanes, and a car that runs the left lane only. Each car's bests and total
// (on its Driver row and on every run row) and the order of the cars are
// worked out here from the times sent: the best run of each lane, and the
// total their sum, 10000 standing in for a lane not run.
TEST_P(TimerLoopStoreTest, ADayOfPairsRanksByEachLanesBestAndTheirSum)
{
    struct Pair {
        const char *left, *right;
        int leftMs, rightMs;
    };
    const Pair pairs[] = {
        {"12", "7", 16145, 15900}, {"7", "12", 15940, 15780}, {"12", "7", 15940, 16500},
        {"30", "12", 30100, 15900}, {"30", "7", 30500, 17000},
    };
    auto fiveDigits = [](int ms) { return QByteArray::number(ms).rightJustified(5, '0'); };
    QDateTime moment(QDate(2025, 6, 14), QTime(13, 0, 0));
    LoopFixture f(KasTimerType::RaceAmerica);
    f.loop.setStorage(storage_.get());
    f.loop.setClock([&] { return moment; });
    std::map<QString, std::array<int, 2>> best; // car: left, right best in ms (0: none)
    for (const Pair &p : pairs) {
        moment = moment.addSecs(90);
        f.stage((QByteArray(p.left) + " STR").constData(), (QByteArray(p.right) + " STR").constData());
        f.loop.receive(0, QByteArray("7" "0511" "0520" "00") + "\r");
        f.loop.tick();
        f.loop.receive(0, "3" + fiveDigits(p.leftMs) + fiveDigits(p.rightMs) + "0000000000" "0511" "0520" "02111"
                              "02222" "000000000000" + "\r");
        f.loop.tick();
        for (int lane : {0, 1}) {
            const int ms = lane == 0 ? p.leftMs : p.rightMs;
            int &b = best[QString::fromLatin1(lane == 0 ? p.left : p.right)][size_t(lane)];
            if (b == 0 || ms < b)
                b = ms;
        }
    }
    EXPECT_EQ(runRows().size(), 2 * std::size(pairs));

    auto text = [](double v) { return QString::number(v, 'f', 3); };
    std::vector<std::pair<double, QString>> order;
    for (const auto &[car, lanes] : best) {
        SCOPED_TRACE(car.toStdString());
        const double b1 = lanes[0] ? lanes[0] / 1000.0 : 10000.0;
        const double b2 = lanes[1] ? lanes[1] / 1000.0 : 10000.0;
        const QString expected = text(b1) + u'/' + text(b2) + u'/' + text(b1 + b2);
        const SqlResult d = ExecuteSql(db(), QStringLiteral("SELECT DR_BestCourse1, DR_BestCourse2, DR_Total FROM Driver"
                                                            " WHERE DR_ClassDes = 'STR' AND DR_Number = ?"),
                                       {car});
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(text(d.value(0, 0).toDouble()) + u'/' + text(d.value(0, 1).toDouble()) + u'/'
                      + text(d.value(0, 2).toDouble()),
                  expected);
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT CT_C1_Best, CT_C2_Best, CT_Total FROM CombTimes"
                                                            " WHERE CT_ClassDes = 'STR' AND CT_DR_Number = ?"),
                                       {car});
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_EQ(text(r.value(i, 0).toDouble()) + u'/' + text(r.value(i, 1).toDouble()) + u'/'
                          + text(r.value(i, 2).toDouble()),
                      expected);
        order.emplace_back(b1 + b2, car);
    }
    std::sort(order.begin(), order.end());
    QStringList expectedOrder;
    for (const auto &o : order)
        expectedOrder << o.second;
    EXPECT_EQ(rows(QStringLiteral("SELECT DR_Number FROM Driver WHERE DR_ClassDes = 'STR' AND DR_Total > 0"
                                  " ORDER BY DR_Total")),
              expectedOrder);
    EXPECT_EQ(expectedOrder.last(), QStringLiteral("30")); // the one-lane car ranks last
}

VM_INSTANTIATE_ENGINES(TimerLoopStoreTest);

} // namespace

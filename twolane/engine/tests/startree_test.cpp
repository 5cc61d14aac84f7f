// The start tree against a recording port and a clock of its own: the bytes
// of the local sequence over time, Clear Tree in the middle of it (no green
// after a cleared tree), a second Start Tree replacing the first, the
// RaceAmerica start commands, the ports without an address, and Test Tree.
#include "engine/startree.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <vector>

using namespace vm::twolane;

namespace {

// Steps run in time order by a clock the test advances.
class TreeClock {
public:
    void schedule(int ms, std::function<void()> step) { queue_.emplace(std::make_pair(now_ + ms, seq_++), std::move(step)); }
    void advance(int ms)
    {
        const qint64 until = now_ + ms;
        while (!queue_.empty() && queue_.begin()->first.first <= until) {
            auto it = queue_.begin();
            now_ = it->first.first;
            std::function<void()> step = std::move(it->second);
            queue_.erase(it);
            step();
        }
        now_ = until;
    }
    qint64 now() const { return now_; }

private:
    qint64 now_ = 0;
    qint64 seq_ = 0;
    std::map<std::pair<qint64, qint64>, std::function<void()>> queue_;
};

// Every register write with its moment: "t D v" or "t C v".
class RecordingTreePort : public TreePort {
public:
    RecordingTreePort(const TreeClock &clock, QStringList &log) : clock_(clock), log_(log) {}
    bool writeData(quint8 v) override { return add('D', v); }
    bool writeControl(quint8 v) override { return add('C', v); }

private:
    bool add(char reg, quint8 v)
    {
        log_ << QStringLiteral("%1 %2 %3").arg(clock_.now()).arg(QLatin1Char(reg)).arg(v);
        return true;
    }
    const TreeClock &clock_;
    QStringList &log_;
};

class StartTreeTest : public ::testing::Test {
protected:
    void make(KasTimerType type, int ddiPort = 0)
    {
        tree_.reset();
        clock_ = TreeClock(); // a fresh clock, nothing of the last tree queued
        settings_.timerType = type;
        settings_.lineEnd = TimerLineEnd(type);
        settings_.ddiPort = ddiPort;
        TreeHooks hooks;
        hooks.logTree = [this](const QString &t) { treeLog_ << t; };
        hooks.serialLog = [this](const QString &t) { serialLog_ << t; };
        hooks.sendTimer = [this](const QByteArray &b) {
            sent_ << QString::fromLatin1(b);
            return timerOpen_;
        };
        hooks.feedSimulated = [this](const QString &t) { fed_ << QStringLiteral("%1 %2").arg(clock_.now()).arg(t); };
        hooks.highlight = [this](int box) { highlights_ << box; };
        hooks.testMode = [this] { return testMode_; };
        hooks.ladderLoaded = [this] { return ladder_; };
        hooks.dialIns = [this] { return dialIns_; };
        hooks.portProblem = [this](const QString &t) { problems_ << t; };
        tree_ = std::make_unique<StartTree>(settings_, hooks);
        tree_->setScheduler([this](int ms, std::function<void()> s) { clock_.schedule(ms, std::move(s)); });
        tree_->setPortFactory([this](const QString &device, QString *) -> std::unique_ptr<TreePort> {
            devices_ << device;
            return std::make_unique<RecordingTreePort>(clock_, writes_);
        });
    }
    // The on-screen lamps of a lane, top to bottom: A lit, . dark.
    QString lamps(int lane) const
    {
        QString s;
        for (int light = kLightAmber1; light <= kLightRed; ++light)
            s += tree_->lamp(lane, light) == StartTree::Lamp::Lit ? u'A' : u'.';
        return s;
    }
    // Writes from a moment on.
    QStringList writesFrom(qint64 t) const
    {
        QStringList out;
        for (const QString &w : writes_)
            if (w.section(u' ', 0, 0).toLongLong() >= t)
                out << w;
        return out;
    }

    KasSettings settings_;
    TreeClock clock_;
    std::unique_ptr<StartTree> tree_;
    QStringList treeLog_, serialLog_, sent_, fed_, writes_, devices_, problems_;
    QList<int> highlights_;
    bool timerOpen_ = true, testMode_ = false, ladder_ = false;
    std::array<QString, 2> dialIns_;
};

TEST_F(StartTreeTest, DdiSequenceWritesBothLanesAmbersThenGreen)
{
    make(KasTimerType::Ddi);
    tree_->cmdStartTree();
    clock_.advance(5000);
    // After the clearing writes at 0: the three ambers 500 ms each, the dark
    // writes between them, and the green left on.
    EXPECT_EQ(writesFrom(1), (QStringList{
                                 "500 D 33",  "500 C 3", "1000 D 0", "1000 D 0", "1000 C 3",
                                 "1000 D 66", "1000 C 3", "1500 D 0", "1500 D 0", "1500 C 3",
                                 "1500 D 132", "1500 C 3", "2000 D 0", "2000 D 0", "2000 C 3",
                                 "2000 D 8", "2000 C 2",
                             }));
    EXPECT_EQ(lamps(0), QStringLiteral("...A."));
    EXPECT_EQ(lamps(1), QStringLiteral("...A."));
    EXPECT_FALSE(tree_->running());
    EXPECT_EQ(devices_, QStringList{QStringLiteral("/dev/parport0")});
    EXPECT_EQ(treeLog_, (QStringList{"cmdStartTree", "cmdClearTree"}));
    EXPECT_EQ(highlights_, QList<int>{0});
}

TEST_F(StartTreeTest, ClearTreeMidSequenceLightsNothingMore)
{
    make(KasTimerType::Ddi);
    tree_->cmdStartTree();
    clock_.advance(1200); // amber 2 lit
    EXPECT_EQ(lamps(0), QStringLiteral(".A..."));
    tree_->cmdClearTree();
    const qint64 cleared = clock_.now();
    clock_.advance(5000);
    EXPECT_EQ(lamps(0), QStringLiteral("....."));
    EXPECT_EQ(lamps(1), QStringLiteral("....."));
    // After the clear only dark writes: amber 2 goes dark at its time and
    // neither amber 3 nor the green is ever written.
    for (const QString &w : writesFrom(cleared + 1)) {
        const int v = w.section(u' ', 2, 2).toInt();
        if (w.contains(QLatin1String(" D ")))
            EXPECT_EQ(v, 0) << w.toStdString();
        else
            EXPECT_EQ(v, 3) << w.toStdString();
    }
    EXPECT_FALSE(writes_.contains(QStringLiteral("1500 D 132")));
    EXPECT_FALSE(tree_->running());
}

TEST_F(StartTreeTest, StopFlagAndSecondStart)
{
    make(KasTimerType::FarmTek);
    tree_->cmdStartTree();
    clock_.advance(1200);
    tree_->stop(); // a simulated lane start during amber 2
    clock_.advance(5000);
    EXPECT_EQ(lamps(0), QStringLiteral("....."));
    EXPECT_TRUE(writes_.isEmpty()); // FarmTek: the screen only

    // A second Start Tree during a running sequence replaces it: one green.
    tree_->cmdStartTree();
    clock_.advance(1100);
    tree_->cmdStartTree();
    const qint64 restarted = clock_.now();
    clock_.advance(1000);
    EXPECT_EQ(lamps(0), QStringLiteral(".A...")); // the new one at amber 2
    clock_.advance(5000);
    EXPECT_EQ(lamps(0), QStringLiteral("...A."));
    Q_UNUSED(restarted);
}

TEST_F(StartTreeTest, RaceAmericaCommands)
{
    struct Case {
        bool ladder, send;
        std::array<QString, 2> dial;
        QStringList sent;
    };
    const Case cases[] = {
        {true, true, {"9.5", "10.25"}, {"210950010250\r"}},
        {true, true, {"12.345", ""}, {"211234500000\r"}},
        {false, true, {"9.5", "10.25"}, {"211111111111\r"}},
        {false, false, {}, {}},
    };
    for (const Case &c : cases) {
        make(KasTimerType::RaceAmerica);
        sent_.clear();
        highlights_.clear();
        ladder_ = c.ladder;
        dialIns_ = c.dial;
        tree_->setSendTreeCommands(c.send);
        tree_->cmdStartTree();
        clock_.advance(3000);
        EXPECT_EQ(sent_, c.sent);
        EXPECT_EQ(highlights_, QList<int>{0});
        EXPECT_EQ(lamps(0), QStringLiteral("AAAAA")); // no lamp touched
    }
    // Clear Tree: "4" to the timer and the serial log when ticked; a closed
    // port is still logged; unticked nothing but the tree log.
    make(KasTimerType::RaceAmerica);
    timerOpen_ = false;
    serialLog_.clear();
    sent_.clear();
    tree_->cmdClearTree();
    EXPECT_EQ(sent_, QStringList{QStringLiteral("4\r")});
    EXPECT_EQ(serialLog_, QStringList{QStringLiteral("4")});
    tree_->setSendTreeCommands(false);
    serialLog_.clear();
    treeLog_.clear();
    tree_->cmdClearTree();
    EXPECT_TRUE(serialLog_.isEmpty());
    EXPECT_EQ(treeLog_, QStringList{QStringLiteral("cmdClearTree")});
}

TEST_F(StartTreeTest, PortsWithoutAddressWriteNothing)
{
    make(KasTimerType::Ddi, 2); // LPT3
    tree_->cmdStartTree();
    clock_.advance(3000);
    EXPECT_TRUE(writes_.isEmpty());
    EXPECT_TRUE(devices_.isEmpty());
    EXPECT_EQ(lamps(0), QStringLiteral("...A.")); // the screen still runs

    // A port that cannot be opened is reported once and the tree goes on.
    make(KasTimerType::Ddi, 1);
    tree_->setPortFactory([](const QString &, QString *error) -> std::unique_ptr<TreePort> {
        *error = QStringLiteral("No such device");
        return nullptr;
    });
    tree_->cmdStartTree();
    clock_.advance(3000);
    EXPECT_EQ(problems_.size(), 1);
    EXPECT_TRUE(problems_.value(0).contains(QLatin1String("/dev/parport1")));
    EXPECT_EQ(lamps(1), QStringLiteral("...A."));
}

TEST(PpdevTreePort, ADeviceThatIsNoParallelPortIsRefused)
{
    QString error;
    EXPECT_EQ(PpdevTreePort::open(QStringLiteral("/nonexistent/parport9"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_EQ(PpdevTreePort::open(QStringLiteral("/dev/null"), &error), nullptr); // opens, cannot be claimed
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TreePortDevice(0), QStringLiteral("/dev/parport0"));
    EXPECT_EQ(TreePortDevice(1), QStringLiteral("/dev/parport1"));
    EXPECT_TRUE(TreePortDevice(2).isEmpty());
}

TEST_F(StartTreeTest, SimulatedLinesInTestMode)
{
    testMode_ = true;
    make(KasTimerType::FarmTek);
    tree_->cmdStartTree();
    clock_.advance(3000);
    EXPECT_EQ(fed_, QStringList(4, QStringLiteral("500 A000000")));

    // RaceBox outside a ladder: both lanes' starts in one Send.
    fed_.clear();
    make(KasTimerType::RaceBox);
    tree_->cmdStartTree();
    clock_.advance(3000);
    EXPECT_EQ(fed_, QStringList{QStringLiteral("500 A000000\r\nC000000")});
    EXPECT_EQ(lamps(0), QStringLiteral("...A."));

    // RaceBox in a ladder: the larger dial-in's lane first, the other d later.
    fed_.clear();
    ladder_ = true;
    dialIns_ = {QStringLiteral("10.250"), QStringLiteral("10.000")};
    make(KasTimerType::RaceBox);
    tree_->cmdStartTree();
    clock_.advance(600);
    EXPECT_EQ(lamps(0).left(1), QStringLiteral("A"));
    EXPECT_EQ(lamps(1).left(1), QStringLiteral("."));
    clock_.advance(200); // the right lane 0.25 s behind
    EXPECT_EQ(lamps(1).left(1), QStringLiteral("A"));
    EXPECT_EQ(fed_, (QStringList{"500 A000000", "750 C0.25"}));
    clock_.advance(3000);
    EXPECT_EQ(lamps(0), QStringLiteral("...A."));
    EXPECT_EQ(lamps(1), QStringLiteral("...A."));

    // RaceBox in a ladder outside the test mode: cleared, no lamp lit.
    testMode_ = false;
    make(KasTimerType::RaceBox);
    tree_->cmdStartTree();
    clock_.advance(3000);
    EXPECT_EQ(lamps(0), QStringLiteral("....."));
}

TEST_F(StartTreeTest, TestTreeWritesTheWiringSteps)
{
    make(KasTimerType::RaceAmerica); // the dialog's choice: the settings' port is used
    tree_->TestTree();
    clock_.advance(20000);
    ASSERT_EQ(writes_.size(), 37);
    EXPECT_EQ(writes_.mid(0, 4), (QStringList{"0 D 0", "0 C 3", "500 D 1", "1000 D 2"}));
    EXPECT_TRUE(writes_.contains(QStringLiteral("5000 C 1")));
    EXPECT_EQ(writes_.mid(writes_.size() - 2), (QStringList{"12000 D 0", "12000 C 3"}));
}

} // namespace

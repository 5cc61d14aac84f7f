// The polling of Announce rows: every row published once and marked once,
// on both engines; a row that cannot be marked is published once and then
// passed over; the skip switch and the two-lane and Farholt rules.
#include "rundispatch.h"

#include "db/sqlexecutor.h"
#include "db/stores/announce/announcestore.h"
#include "fixtures.h"
#include "liveoptions.h"

#include <QStringList>

namespace vm::live {
namespace {

// Remembers what it was asked to publish, one text per call.
class RecordingPublisher : public LivePublisher {
public:
    void publishClass(const RunNotice &r, const QString &mode) override
    {
        calls << QStringLiteral("class ") + r.classDes + (mode.isEmpty() ? QString() : u' ' + mode);
        cars << r.classDes + u'/' + r.number;
        if (onPublish)
            onPublish();
    }
    void publishBracket(const QString &type, int mode) override
    {
        calls << QStringLiteral("bracket ") + type + u' ' + QString::number(mode);
    }
    void writeRunTicker(const RunNotice &r) override { calls << QStringLiteral("ticker ") + r.number; }
    void writeTimeslip(const QString &number, const QString &cls, const QString &) override
    {
        calls << QStringLiteral("slip ") + number + cls;
    }
    QStringList calls;
    QStringList cars;
    std::function<void()> onPublish;
};

TEST(LiveRecordTest, FarholtRuleDropsOnlyALastLetter)
{
    struct Case {
        const char *cls, *chair, *expected;
    } cases[] = {
        {"STSA", "Farholt", "STS"}, {"STSa", "Farholt", "STS"}, {"STS1", "Farholt", "STS1"},
        {"STSA", "farholt", "STSA"}, {"STSA", "", "STSA"},     {"", "Farholt", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LiveRecordClass(QString::fromLatin1(c.cls), QString::fromLatin1(c.chair)),
                  QString::fromLatin1(c.expected))
            << c.cls << " / " << c.chair;
}

TEST(LiveRecordTest, SkipSwitchReadsTheNumberAfterIt)
{
    struct Case {
        const char *line;
        qint64 expected; // -1: no switch
    } cases[] = {
        {"", -1},           {"READONLY", -1},      {"/SKIPANN120", 120}, {"/SKIPANN", 0},
        {"/SKIPANN0", 0},   {"X /SKIPANN5", 0},    {"/skipann5", -1},    {"/SKIPANN 7.6", 8},
        {"/SKIPANN-3", 0},  {"/SKIPANN5/SKIPANN", 5},
    };
    for (const Case &c : cases) {
        const std::optional<qint64> v = SkipAnnounceSwitch(QString::fromLatin1(c.line));
        EXPECT_EQ(v ? *v : -1, c.expected) << c.line;
    }
}

TEST(LiveRecordTest, DispatchByAction)
{
    RecordingPublisher pub;
    RunDispatcher d(pub);
    RunNotice r;
    r.action = QStringLiteral("DeleteGrid");
    r.classDes = QStringLiteral("A");
    d.HandleRunRecord(r);
    r.action = QStringLiteral("PrintChallenge"); // the desk's bracket notice, file and row alike
    r.classDes = QStringLiteral("LADIES");
    r.course = 1;
    d.HandleRunRecord(r);
    r.action = QStringLiteral("PrintChal"); // an older desk's row
    r.classDes = QStringLiteral("SUPER");
    r.course = 3;
    d.HandleRunRecord(r);
    r.action = QStringLiteral("PrintChall"); // no bracket notice: a class
    d.HandleRunRecord(r);
    r.action = QStringLiteral("Update");
    r.classDes = QStringLiteral("  ");
    d.HandleRunRecord(r); // no class shown yet: published as it is
    d.setLastClassShown(QStringLiteral("SM"));
    d.HandleRunRecord(r);
    EXPECT_EQ(pub.calls, (QStringList{QStringLiteral("bracket LADIES 1"), QStringLiteral("bracket SUPER 3"),
                                      QStringLiteral("class SUPER"), QStringLiteral("class   "),
                                      QStringLiteral("class SM")}));
}

class PollerTest : public test::EventTest {
protected:
    void addRow(const QString &cls, const QString &number, const QString &timeStamp = QStringLiteral("ts"),
                const QString &action = QStringLiteral("Update"))
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_Number, AN_CourseNum,"
                                              " AN_RunNum, AN_Time, AN_TimeStamp) VALUES (?, ?, ?, 1, 1, 45.5, ?)"),
                               {action, cls, number, timeStamp})
                        .ok());
    }
    qint64 count(const QString &sql) { return ExecuteSql(db(), sql).scalar(0).toLongLong(); }
    std::vector<qint64> ids()
    {
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT AN_ID FROM Announce ORDER BY AN_ID"));
        std::vector<qint64> out;
        for (size_t i = 0; i < r.size(); ++i)
            out.push_back(r.value(i, 0).toLongLong());
        return out;
    }
    // Ticks until the poller finds nothing (bounded).
    void drain(AnnouncePoller &p, int limit = 200)
    {
        for (int i = 0; i < limit; ++i) {
            if (p.tick() == TickResult::Idle)
                return;
        }
        ADD_FAILURE() << "the poller did not come to rest";
    }
    RecordingPublisher pub;
    QStringList status;
    StatusLines sink = [this](const QString &s) { status << s; };
};

TEST_P(PollerTest, EveryRowPublishedOnceAndMarkedOnce)
{
    for (bool marking : {true, false}) {
        SCOPED_TRACE(marking ? "marking" : "deleting");
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Announce")).ok());
        pub = RecordingPublisher();
        QStringList expected;
        for (int i = 1; i <= 12; ++i) {
            const QString cls = i % 3 ? QStringLiteral("A") : QStringLiteral("B");
            addRow(cls, QString::number(i));
            expected << cls + u'/' + QString::number(i);
        }
        RunDispatcher d(pub);
        PollConfig cfg;
        cfg.marking = marking;
        AnnouncePoller p(db(), cfg, d, sink);
        EXPECT_EQ(p.startIntake(), TickResult::Handled);
        drain(p);
        // Idle ticks publish nothing more.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(p.tick(), TickResult::Idle);
        EXPECT_EQ(pub.cars, expected); // in AN_ID order, each once
        if (marking) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")), 12);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 12);
        } else {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 0);
        }
    }
}

// Pending is 0 or NULL; the two forms interleave with rows marked before.
TEST_P(PollerTest, PendingRowsOfBothFormsComeInIdOrderPastTheMarkedOnes)
{
    for (int i = 1; i <= 40; ++i)
        addRow(QStringLiteral("A"), QString::number(i));
    const std::vector<qint64> all = ids();
    QStringList expected;
    for (int i = 1; i <= 40; ++i) {
        const QVariant state = i % 5 == 0 ? QVariant(0) : i % 7 == 0 ? QVariant() : QVariant(1);
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Announce SET AN_Processed = ? WHERE AN_ID = ?"),
                               {state, all[size_t(i - 1)]})
                        .ok());
        if (i % 5 == 0 || i % 7 == 0)
            expected << QStringLiteral("A/") + QString::number(i);
    }
    RunDispatcher d(pub);
    PollConfig cfg;
    cfg.marking = true;
    AnnouncePoller p(db(), cfg, d, sink);
    drain(p);
    EXPECT_EQ(pub.cars, expected);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")), 40);
}

// What the options window lists as waiting is what the poller publishes, in
// both modes: a row's AN_ID (even one written below 1 by another program)
// does not keep it from being published.
TEST_P(PollerTest, EveryRowTheOptionsWindowListsAsWaitingIsPublished)
{
    for (bool marking : {true, false}) {
        SCOPED_TRACE(marking ? "marking" : "deleting");
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Announce")).ok());
        pub = RecordingPublisher();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Announce (AN_ID, AN_Action, AN_ClassDes, AN_Number)"
                                                     " VALUES (?, 'Update', 'A', ?)"),
                               {-4, QStringLiteral("low")})
                        .ok());
        addRow(QStringLiteral("A"), QStringLiteral("1"));
        QStringList listed;
        ASSERT_TRUE(PendingUpdates(db(), marking).lines(&listed));
        EXPECT_EQ(listed.size(), 2);
        qint64 pending = -1;
        ASSERT_TRUE(db::AnnounceStore(db()).pendingCount(marking, &pending));
        EXPECT_EQ(pending, 2);
        RunDispatcher d(pub);
        PollConfig cfg;
        cfg.marking = marking;
        AnnouncePoller p(db(), cfg, d, sink);
        drain(p);
        EXPECT_EQ(pub.cars, (QStringList{QStringLiteral("A/low"), QStringLiteral("A/1")}));
        ASSERT_TRUE(db::AnnounceStore(db()).pendingCount(marking, &pending));
        EXPECT_EQ(pending, 0);
    }
}

TEST_P(PollerTest, AnUnmarkableRowIsPublishedOnceThenPassedOver)
{
    addRow(QStringLiteral("A"), QStringLiteral("1"));
    addRow(QStringLiteral("A"), QStringLiteral("2"));
    const std::vector<qint64> rowIds = ids();
    for (bool marking : {true, false}) {
        SCOPED_TRACE(marking ? "marking" : "deleting");
        pub = RecordingPublisher();
        status.clear();
        DbConnection readOnly = event().open(true);
        ASSERT_TRUE(readOnly.isOpen());
        RunDispatcher d(pub);
        PollConfig cfg;
        cfg.marking = marking;
        AnnouncePoller p(readOnly, cfg, d, sink);
        int unmarked = 0;
        for (int i = 0; i < 40; ++i) {
            const TickResult r = p.tick();
            EXPECT_NE(r, TickResult::Handled);
            unmarked += r == TickResult::Unmarked;
        }
        // Each row published on its first meeting only, then passed over
        // on its twelfth: the ticks after that find nothing.
        EXPECT_EQ(pub.cars, (QStringList{QStringLiteral("A/1"), QStringLiteral("A/2")}));
        EXPECT_EQ(unmarked, 2);
        EXPECT_EQ(p.skipAnnounceId(), rowIds[1]);
        EXPECT_EQ(p.tick(), TickResult::Idle);
        EXPECT_EQ(status.size(), 2);
        EXPECT_TRUE(status.value(0).startsWith(QStringLiteral("Warning: Issue removing ID:")
                                               + QString::number(rowIds[0]) + QStringLiteral(", 1A. Skipping...")))
            << status.value(0).toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 2);
    }
}

TEST_P(PollerTest, SkipSwitchPollsOnlyLaterRows)
{
    for (int i = 1; i <= 4; ++i)
        addRow(QStringLiteral("A"), QString::number(i));
    const std::vector<qint64> rowIds = ids();
    struct Case {
        QString line;
        QStringList published;
    } cases[] = {
        {QStringLiteral("/SKIPANN") + QString::number(rowIds[1]), {QStringLiteral("A/3"), QStringLiteral("A/4")}},
        {QStringLiteral("/SKIPANN"), {}},
        {QStringLiteral("READONLY /SKIPANN") + QString::number(rowIds[1]), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        pub = RecordingPublisher();
        RunDispatcher d(pub);
        PollConfig cfg;
        cfg.marking = true;
        cfg.commandLine = c.line;
        AnnouncePoller p(db(), cfg, d, sink);
        for (int i = 0; i < 8; ++i)
            p.tick();
        EXPECT_EQ(pub.cars, c.published);
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Announce SET AN_Processed = 0")).ok());
    }
}

TEST_P(PollerTest, TwoLaneNoticesPublishAClassOnce)
{
    // A class notice followed by more of its class, then another class; a
    // run pair of one time stamp.
    addRow(QStringLiteral("SUPER"), QString(), QString());
    addRow(QStringLiteral("SUPER"), QString(), QString());
    addRow(QStringLiteral("SUPER"), QStringLiteral("7"), QString());
    addRow(QStringLiteral("K1"), QStringLiteral("11"), QStringLiteral("06/14/2025  13:05:09"));
    addRow(QStringLiteral("K1"), QStringLiteral("12"), QStringLiteral("06/14/2025  13:05:09"));
    addRow(QStringLiteral("K1"), QStringLiteral("13"), QStringLiteral("06/14/2025  13:06:00"));
    RunDispatcher d(pub);
    PollConfig cfg;
    cfg.marking = true;
    cfg.family = 1;
    cfg.rt60 = true;
    AnnouncePoller p(db(), cfg, d, sink);
    drain(p);
    EXPECT_EQ(pub.calls, (QStringList{QStringLiteral("class SUPER"), QStringLiteral("class K1"),
                                      QStringLiteral("ticker 12"), QStringLiteral("slip 12K1"),
                                      QStringLiteral("class K1")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")), 6);
}

TEST_P(PollerTest, FarholtEventDropsTheLetterAndRemovesEmptyClasses)
{
    addRow(QStringLiteral("STSA"), QStringLiteral("1"));
    addRow(QString(), QStringLiteral("2"));
    addRow(QStringLiteral("STS1"), QStringLiteral("3"));
    RunDispatcher d(pub);
    PollConfig cfg;
    cfg.chair = QStringLiteral("Farholt");
    AnnouncePoller p(db(), cfg, d, sink);
    drain(p);
    EXPECT_EQ(pub.cars, (QStringList{QStringLiteral("STS/1"), QStringLiteral("STS1/3")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 0);
}

TEST_P(PollerTest, ATickInsideATickDoesNothing)
{
    addRow(QStringLiteral("A"), QStringLiteral("1"));
    addRow(QStringLiteral("A"), QStringLiteral("2"));
    RunDispatcher d(pub);
    AnnouncePoller p(db(), PollConfig(), d, sink);
    std::vector<TickResult> inner;
    pub.onPublish = [&] { inner.push_back(p.tick()); };
    drain(p);
    EXPECT_EQ(inner, (std::vector<TickResult>{TickResult::Busy, TickResult::Busy}));
    EXPECT_EQ(pub.cars.size(), 2);
}

TEST_P(PollerTest, FolderMethodNeverReadsTheTable)
{
    addRow(QStringLiteral("A"), QStringLiteral("1"));
    RunDispatcher d(pub);
    PollConfig cfg;
    cfg.databaseMethod = false;
    AnnouncePoller p(db(), cfg, d, sink);
    EXPECT_EQ(p.tick(), TickResult::Stopped);
    EXPECT_EQ(p.startIntake(), TickResult::Stopped);
    EXPECT_TRUE(pub.calls.isEmpty());
}

TEST_P(PollerTest, ClearMarksOrEmptiesEveryRow)
{
    addRow(QStringLiteral("A"), QStringLiteral("1"));
    addRow(QStringLiteral("B"), QStringLiteral("2"));
    db::AnnounceStore store(db());
    EXPECT_TRUE(store.hasProcessedColumn());
    ASSERT_TRUE(store.ClearAnnounceTable(true));
    qint64 pending = -1;
    ASSERT_TRUE(store.pendingCount(true, &pending));
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 2);
    ASSERT_TRUE(store.ClearAnnounceTable(false));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 0);
}

// A car's best goes into the Announce row as the notice's text (AN_C1Best)
// and number (AN_C2Best), and comes back as the same best: none 0, no time
// 10000, the void, DNS and DSQ marks, a time, a lane's 999 and a lane total
// above 10000.
TEST_P(PollerTest, EveryFormOfABestComesBackFromTheAnnounceRow)
{
    using Mark = ScoredTime::Mark;
    const struct {
        std::optional<ScoredTime> best;
        const char *text;
        double number;
    } cases[] = {
        {std::nullopt, "0", 0},
        {ScoredTime(), "10000", 10000},
        {ScoredTime::marked(Mark::Void), "9999.997", 9999.997},
        {ScoredTime::marked(Mark::Dns), "9999.998", 9999.998},
        {ScoredTime::marked(Mark::Dsq), "9999.999", 9999.999},
        {ScoredTime::ofMs(45123), "45.123", 45.123},
        {ScoredTime::ofMs(999000), "999", 999},
        {ScoredTime::ofMs(10032345), "10032.345", 10032.345},
    };
    db::AnnounceStore store(db());
    for (const auto &c : cases) {
        RunNotice n;
        n.classDes = QStringLiteral("STR");
        n.number = QString::fromLatin1(c.text);
        n.course = 1;
        n.run = 1;
        n.c1Best = c.best;
        n.c2Best = c.best;
        n.timeStamp = QStringLiteral("07/04/2026 13:05:09");
        QString error;
        ASSERT_TRUE(store.addNotice(n, &error)) << error.toStdString();
    }
    const SqlResult rows = ExecuteSql(db(), QStringLiteral("SELECT AN_C1Best, AN_C2Best FROM Announce ORDER BY AN_ID"));
    ASSERT_TRUE(rows.ok()) << rows.error.toStdString();
    std::vector<db::QueuedNotice> back;
    ASSERT_TRUE(store.pendingFrom(false, 0, &back));
    ASSERT_EQ(back.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(rows.value(i, 0).toString(), QString::fromLatin1(cases[i].text));
        EXPECT_NEAR(rows.value(i, 1).toDouble(), cases[i].number, 1e-9);
        EXPECT_EQ(back[i].notice.number, QString::fromLatin1(cases[i].text));
        EXPECT_EQ(back[i].notice.c1Best, cases[i].best);
        EXPECT_EQ(back[i].notice.c2Best, cases[i].best);
    }
}

VM_INSTANTIATE_ENGINES(PollerTest);

} // namespace
} // namespace vm::live

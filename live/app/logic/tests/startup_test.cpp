// VmLive's start-up: the switches as typed, the family rules, and the
// outcomes of a start on both engines (started, refused, cancelled,
// READONLY, DEBUG, /CLEAR, DIR=).
#include "livestartup.h"
#include "core/buildversion.h"

#include "core/instancemarker.h"
#include "db/sqlexecutor.h"
#include "net/uploadqueue.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace vm::live {
namespace {

TEST(LiveSwitchesTest, SwitchesAsTyped)
{
    struct Case {
        const char *line;
        bool block, debug, readOnly, clear;
        const char *base;
    } cases[] = {
        {"", false, false, false, false, ""},
        {"/BLOCKCC", true, false, false, false, ""},
        {"/blockcc", false, false, false, false, ""},
        {"debugger readonlyx", false, true, true, false, ""},
        {"/CLEAR", false, false, false, true, ""},
        {"/CLEAR READONLY", false, false, true, false, ""},
        {"/clear", false, false, false, false, ""},
        {"DIR=/srv/event", false, false, false, false, "/srv/event"},
        {"READONLY DIR=/srv/event", false, false, true, false, "/srv/event"},
        {"DIR=/srv/event READONLY", false, false, true, false, "/srv/event READONLY"},
        {"dir=/a=b", false, false, false, false, "/a"},
        {"DIR", false, false, false, false, ""},
    };
    for (const Case &c : cases) {
        const LiveSwitches s = ParseLiveSwitches(QString::fromLatin1(c.line));
        EXPECT_EQ(s.blockClients, c.block) << c.line;
        EXPECT_EQ(s.debug, c.debug) << c.line;
        EXPECT_EQ(s.readOnly, c.readOnly) << c.line;
        EXPECT_EQ(s.clear, c.clear) << c.line;
        EXPECT_EQ(s.baseFolder, QString::fromLatin1(c.base)) << c.line;
    }
}

TEST(LiveSwitchesTest, FamilyAndRunsPerCourse)
{
    struct Case {
        int type, style, runs, family, perCourse;
    } cases[] = {
        {0, 0, 5, 4, 5}, {0, 1, 5, 0, 5}, {2, 1, 6, 2, 6}, {5, 0, 7, 5, 4}, {9, 1, 7, 9, 2},
        {1, 0, 7, 1, 3}, {1, 1, 7, 1, 7}, {3, 0, 6, 1, 3}, {6, 2, 6, 1, 6},
    };
    for (const Case &c : cases) {
        const LiveFamily f = LiveFamilyOfEvent(c.type, c.style, c.runs);
        EXPECT_EQ(f.family, c.family) << c.type << "/" << c.style;
        EXPECT_EQ(f.runsPerCourse, c.perCourse) << c.type << "/" << c.style;
    }
    EXPECT_EQ(DefaultClassStatusText({}), QStringLiteral("UNOFFICIAL RESULTS (INFORMATIONAL ONLY)"));
    EXPECT_EQ(DefaultClassStatusText({QStringLiteral("Final"), QStringLiteral("Other")}), QStringLiteral("FINAL"));
}

class LiveStartTest : public test::EventTest {
protected:
    LiveStartHooks hooks(LiveIntakeSettings settings = dbSettings())
    {
        LiveStartHooks h;
        h.chooseEvent = [this] { return event().name(); };
        h.loadSettings = [settings] { return settings; };
        h.checkPoint = [this](const QString &text) { checkPoints << text; };
        return h;
    }
    static LiveIntakeSettings dbSettings()
    {
        LiveIntakeSettings s;
        s.announceMethod = QStringLiteral("DB");
        s.useProcessedCol = true;
        return s;
    }
    void addNotice(const QString &cls, const QString &number)
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_Number, AN_TimeStamp)"
                                              " VALUES ('Update', ?, ?, 'ts')"),
                               {cls, number})
                        .ok());
    }
    qint64 count(const QString &sql) { return ExecuteSql(db(), sql).scalar(0).toLongLong(); }
    QStringList checkPoints;
};

TEST_P(LiveStartTest, StartsOnTheEventAndTakesTheFirstNotice)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Name = 'Spring Match', Event_Date = '05/01/2026',"
                                                " Event_Type = 5, Event_Style = 0, Event_NumRunsPerCourse = 6,"
                                                " Event_ConePenality = NULL, Event_GatePenality = 5"))
                    .ok());
    addNotice(QStringLiteral("A"), QStringLiteral("1"));
    addNotice(QStringLiteral("B"), QStringLiteral("2"));
    LiveSession s;
    ASSERT_EQ(StartLive({QStringLiteral("DIR=") + folder()}, hooks(), &s), LiveStartResult::Started);
    EXPECT_EQ(s.caption, QStringLiteral("VmLive") + BuildCaptionVersion() + QStringLiteral(" - Spring Match - 05/01/2026"));
    EXPECT_EQ(s.event.family, 5);
    EXPECT_EQ(s.event.runsPerCourse, 4);
    EXPECT_EQ(s.event.conePenalty, 2.0);
    EXPECT_EQ(s.event.gatePenalty, 5.0);
    EXPECT_TRUE(s.event.hasProcessedColumn);
    EXPECT_EQ(s.controller->watchFolder(), folder() + QStringLiteral("/tmp"));
    // Pages not confirmed by the site are kept for the next run.
    EXPECT_EQ(s.queue->journalFolder(), UploadJournalFolder(QStringLiteral("VmLive")));
    EXPECT_TRUE(checkPoints.isEmpty());
    s.controller->startRunIntake();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")), 1);
    EXPECT_TRUE(s.controller->statusText().contains(QStringLiteral("Starting Format of A")));
    EXPECT_EQ(s.controller->tick(), TickResult::Handled);
    EXPECT_EQ(s.controller->tick(), TickResult::Idle);
    s.close();
    // The marker is given up: a new start succeeds.
    LiveSession again;
    EXPECT_EQ(StartLive({}, hooks(), &again), LiveStartResult::Started);
}

TEST_P(LiveStartTest, RefusedCancelledAndMissingEvents)
{
    {
        ASSERT_TRUE(CreateInstanceMarker(QStringLiteral("VmLive")));
        LiveSession s;
        EXPECT_EQ(StartLive({}, hooks(), &s), LiveStartResult::AlreadyRunning);
        EXPECT_FALSE(s.conn.isOpen());
        RemoveInstanceMarker();
    }
    for (const QString &chosen : {QString(), folder() + QStringLiteral("/none.TMR"), folder()}) {
        LiveSession s;
        LiveStartHooks h = hooks();
        h.chooseEvent = [chosen] { return chosen; };
        EXPECT_EQ(StartLive({}, h, &s), LiveStartResult::NoEvent) << chosen.toStdString();
        EXPECT_FALSE(s.conn.isOpen());
    }
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("VmLive already running")});
}

TEST_P(LiveStartTest, AnEventLackingATableIsRefusedNamingIt)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DROP TABLE CombTimes")).ok());
    LiveSession s;
    EXPECT_EQ(StartLive({}, hooks(), &s), LiveStartResult::OpenFailed);
    EXPECT_FALSE(s.conn.isOpen());
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Cannot open event ") + event().name()
                                              + QStringLiteral(": Not an event file: it has no table CombTimes.")});
}

TEST_P(LiveStartTest, ReadOnlyDebugAndClear)
{
    addNotice(QStringLiteral("A"), QStringLiteral("1"));
    addNotice(QStringLiteral("A"), QStringLiteral("2"));
    {
        LiveSession s;
        ASSERT_EQ(StartLive({QStringLiteral("readonly"), QStringLiteral("Debug")}, hooks(), &s),
                  LiveStartResult::Started);
        EXPECT_TRUE(s.caption.contains(QStringLiteral(" (READONLY) - ")));
        EXPECT_EQ(checkPoints, QStringList{QStringLiteral("100")});
        s.controller->startRunIntake();
        EXPECT_EQ(s.controller->tick(), TickResult::AlreadyDone); // published once, still not marked
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")), 0);
    }
    for (bool marking : {true, false}) {
        LiveIntakeSettings settings = dbSettings();
        settings.useProcessedCol = marking;
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Announce")).ok());
        addNotice(QStringLiteral("A"), QStringLiteral("1"));
        addNotice(QStringLiteral("A"), QStringLiteral("2"));
        {
            LiveSession s; // "/CLEAR" with another word clears nothing
            ASSERT_EQ(StartLive({QStringLiteral("/CLEAR"), QStringLiteral("X")}, hooks(settings), &s),
                      LiveStartResult::Started);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")), 0);
        }
        LiveSession s;
        ASSERT_EQ(StartLive({QStringLiteral("/CLEAR")}, hooks(settings), &s), LiveStartResult::Started);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 0 OR AN_Processed IS NULL")),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), marking ? 2 : 0);
    }
}

VM_INSTANTIATE_ENGINES(LiveStartTest);

} // namespace
} // namespace vm::live

namespace vm::live {
namespace {

// The folder route: with an announce method other than "DB" the ticks never
// read the table, and a record file in <DIR>/tmp publishes its class (the
// file stays: VmLive never deletes record files).
class FolderPublisher : public LivePublisher {
public:
    void publishClass(const RunNotice &r, const QString &) override { classes << r.classDes; }
    void publishBracket(const QString &, int) override {}
    void writeRunTicker(const RunNotice &) override {}
    void writeTimeslip(const QString &, const QString &, const QString &) override {}
    QStringList classes;
};

class LiveFolderTest : public test::EventTest {};

TEST_P(LiveFolderTest, RecordFilesOfTheWatchedFolderArePublished)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_Number)"
                                                " VALUES ('Update', 'ROW', '1')"))
                    .ok());
    // The notice names no event (an older desk's): its entrant is this event's.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('STS', '12')")).ok());
    FolderPublisher pub;
    LiveEventValues ev;
    ev.baseFolder = folder() + QStringLiteral("/base");
    ASSERT_TRUE(QDir().mkpath(ev.baseFolder + QStringLiteral("/tmp")));
    LiveController c(db(), ev, LiveIntakeSettings(), pub, QString());
    c.startRunIntake();
    EXPECT_TRUE(c.watching());
    RunNotice rec;
    rec.classDes = QStringLiteral("STS");
    rec.number = QStringLiteral("12");
    rec.course = 1;
    rec.run = 2;
    QFile f(ev.baseFolder + QStringLiteral("/tmp/STS12.2"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AnnounceFileBytes(rec));
    f.close();
    QElapsedTimer t;
    t.start();
    while (pub.classes.isEmpty() && t.elapsed() < 5000) {
        EXPECT_EQ(c.tick(), TickResult::Stopped);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(pub.classes, QStringList{QStringLiteral("STS")});
    EXPECT_TRUE(QFile::exists(f.fileName()));
    c.shutdown();
    EXPECT_FALSE(c.watching());
}

VM_INSTANTIATE_ENGINES(LiveFolderTest);

} // namespace
} // namespace vm::live

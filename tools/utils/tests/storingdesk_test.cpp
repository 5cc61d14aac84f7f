// VmUtils's work on an event a desk is storing runs into.
// - Compacted, by VmUtils and by VmAdmin: every run the desk confirmed is in
//   the event afterwards, none twice and none renumbered; a VmAdmin holding
//   the event open while VmUtils compacts it writes into the compacted event.
//   Event files only (a server event is compacted by the server).
// - Backed up and exported, both engines: each copy is one moment of the
//   event (every run with its announce row, the bests those of the runs);
//   a backup or export killed part way leaves nothing under its name.
#include "eventutils.h"

#include "db/eventcopy.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "deskprocess.h"
#include "eventnames.h"
#include "fixtures.h"
#include "db/eventcompaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

#include <functional>

namespace vm::test {
namespace {

class StoringDeskTest : public DeskProcessTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 0,"
                                                    " Event_NumRunsPerCourse = 100000, Event_NumRunDays = 1"))
                        .ok());
        for (int car = 1; car <= 20; ++car)
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No)"
                                                        " VALUES ('A', ?, ?)"),
                                   {QString::number(car), QString::number(car)})
                            .ok());
        hooks_.ask = [](const QString &, const QString &, adminops::QuestionButtons) {
            return adminops::QuestionAnswer::Yes;
        };
        hooks_.message = [this](const QString &text) { told_ << text; };
    }
    void TearDown() override
    {
        EventDatabase::current().CloseEventDatabase();
        EventDatabase::current().setRecentRecorder({});
        EventTest::TearDown();
    }

    // How many runs the desk stores: 600 here, so the test takes seconds;
    // VELMAR_COMPACT_DESK_RUNS=3000 makes it the club's day of 3,000 runs.
    static int deskRuns()
    {
        const int n = qEnvironmentVariableIntValue("VELMAR_COMPACT_DESK_RUNS");
        return n >= 40 ? n : 600;
    }

    // A desk storing deskRuns() runs; `work` runs each time the desk has
    // confirmed another quarter of them (three times), the desk going on
    // meanwhile. Every confirmed run must be stored once afterwards.
    void storeWhile(const std::function<void(int)> &compact)
    {
        const int runs = deskRuns();
        QProcess desk;
        desk.setProgram(deskProgram(QStringLiteral("velmar_recording_desk")));
        desk.setArguments({event().name(), folder(), QStringLiteral("A"), QStringLiteral("20"), QString::number(runs)});
        desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desk.start();
        ASSERT_TRUE(desk.waitForStarted(5000));
        QByteArray out;
        int done = 0;
        for (int round = 1; round <= 3; ++round) {
            const int at = runs * round / 4;
            while (out.count("stored ") < at && desk.state() == QProcess::Running) {
                desk.waitForReadyRead(1000);
                out += desk.readAllStandardOutput();
            }
            ASSERT_EQ(desk.state(), QProcess::Running) << "the desk ended before compaction " << round;
            compact(round);
            ++done;
        }
        ASSERT_TRUE(desk.waitForFinished(120000));
        out += desk.readAllStandardOutput();
        EXPECT_EQ(desk.exitCode(), 0) << "the desk failed to store a time";
        EXPECT_EQ(done, 3);
        // What the event file holds now, read through a connection opened
        // after the compactions (the fixture's own one was open all along).
        db() = event().open();
        std::vector<Confirmed> confirmed;
        readConfirmed(out, confirmed);
        EXPECT_EQ(int(confirmed.size()), runs);
        expectStored(confirmed);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), runs);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), runs);
        expectRunsNumberedWithoutGaps();
        expectTablesIntact(QStringLiteral("CombTimes, Announce, Finish, Driver"));
    }

    adminops::CompactHooks hooks_;
    QStringList told_;
};

using CompactWhileStoring = StoringDeskTest;

TEST_P(CompactWhileStoring, ViaVmUtilsWithVmAdminOpenLosesNothing)
{
    // VmAdmin holds the event open the whole time and registers a driver
    // after each compaction.
    EventDatabase &admin = EventDatabase::current();
    admin.setRecentRecorder([](const QString &, const QString &) {});
    ASSERT_TRUE(admin.OpenEventDatabase(event().name()));
    storeWhile([&](int round) {
        const tools::UtilsResult r = tools::CompactEvent(event().name(), hooks_);
        EXPECT_TRUE(r.ok) << r.text.toStdString();
        EXPECT_TRUE(ExecuteSql(admin.connection(),
                               QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('B', ?)"),
                               {QString::number(round)})
                        .ok());
    });
    EXPECT_TRUE(adminops::CompactScratchLeft(event().name()).isEmpty());
    // What VmAdmin wrote is in the event file, seen by another program.
    DbConnection other = event().open(true);
    EXPECT_EQ(ExecuteSql(other, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'B'")).scalar().toInt(), 3);
    // And by VmAdmin itself after it opened the event again.
    ASSERT_TRUE(admin.CloseEventDatabase());
    ASSERT_TRUE(admin.OpenEventDatabase(event().name()));
    EXPECT_EQ(ExecuteSql(admin.connection(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'B'"))
                  .scalar()
                  .toInt(),
              3);
}

TEST_P(CompactWhileStoring, ViaVmAdminLosesNothing)
{
    EventDatabase &admin = EventDatabase::current();
    admin.setRecentRecorder([](const QString &, const QString &) {});
    ASSERT_TRUE(admin.OpenEventDatabase(event().name()));
    storeWhile([&](int) {
        EXPECT_EQ(adminops::CompactEventFile(admin, hooks_), adminops::CompactOutcome::Compacted)
            << told_.join(u'|').toStdString();
        EXPECT_TRUE(admin.isOpen());
    });
    EXPECT_TRUE(adminops::CompactScratchLeft(event().name()).isEmpty());
    // The kept copy is the event as it was at the last compaction: a
    // database with no more runs than the event.
    DbConnection kept = DbConnection::openSqlite(event().name() + QStringLiteral(".BCK"));
    ASSERT_TRUE(kept.isOpen());
    const int keptRuns = ExecuteSql(kept, QStringLiteral("SELECT COUNT(*) FROM CombTimes")).scalar(-1).toInt();
    EXPECT_GE(keptRuns, deskRuns() * 3 / 4);
    EXPECT_LE(keptRuns, deskRuns());
}

INSTANTIATE_TEST_SUITE_P(EventFile, CompactWhileStoring, ::testing::Values(DbEngine::Sqlite), engineName);

// A copy taken while a desk stores: what it holds is one moment of the
// event. Every run has its announce row, every announce row its run, and
// each car's bests on its Driver row are those of its runs in the copy.
class CopyWhileStoring : public StoringDeskTest {
protected:
    void SetUp() override
    {
        StoringDeskTest::SetUp();
        bool ok = false;
        setEventServer(testServer(&ok));
        ASSERT_TRUE(ok);
    }
    void TearDown() override
    {
        for (const QString &name : made_)
            RemoveEventDatabase(EventLocation::fromName(name));
        StoringDeskTest::TearDown();
    }
    // A new name on `engine`.
    QString newName(DbEngine engine, const QString &base)
    {
        made_ << NewEventName(engine, folder(), base);
        return made_.last();
    }
    static DbEngine other(DbEngine e) { return OtherEngine(e); }
    static int countIn(DbConnection &c, const char *sql)
    {
        const SqlResult r = ExecuteSql(c, QString::fromLatin1(sql));
        EXPECT_TRUE(r.ok()) << sql << ": " << r.error.toStdString();
        return r.scalar(-1).toInt();
    }
    // The copy is one moment of the event: nothing half stored in it.
    static void expectOneMoment(const QString &name)
    {
        SCOPED_TRACE(name.toStdString());
        OpenResult r = OpenEventConnection(EventLocation::fromName(name), true);
        ASSERT_TRUE(r.conn.isOpen() && !r.notAnEvent) << r.error.toStdString();
        EXPECT_GT(countIn(r.conn, "SELECT COUNT(*) FROM CombTimes"), 0);
        EXPECT_EQ(countIn(r.conn, "SELECT COUNT(*) FROM CombTimes c WHERE NOT EXISTS (SELECT 1 FROM Announce a"
                                  " WHERE a.AN_ClassDes = c.CT_ClassDes AND a.AN_Number = c.CT_DR_Number"
                                  " AND a.AN_RunNum = c.CT_RunNumber)"),
                  0)
            << "runs without their announce row";
        EXPECT_EQ(countIn(r.conn, "SELECT COUNT(*) FROM Announce a WHERE NOT EXISTS (SELECT 1 FROM CombTimes c"
                                  " WHERE a.AN_ClassDes = c.CT_ClassDes AND a.AN_Number = c.CT_DR_Number"
                                  " AND a.AN_RunNum = c.CT_RunNumber)"),
                  0)
            << "announce rows without their run";
        EXPECT_EQ(countIn(r.conn, "SELECT COUNT(*) FROM Driver d WHERE d.DR_ClassDes = 'A' AND d.DR_BestCourse1 <>"
                                  " (SELECT MIN(c.CT_Time) FROM CombTimes c WHERE c.CT_ClassDes = d.DR_ClassDes"
                                  " AND c.CT_DR_Number = d.DR_Number)"),
                  0)
            << "bests that are not those of the runs";
    }
    QStringList made_;
};

TEST_P(CopyWhileStoring, BackupsAndExportsAreEachOneMomentOfTheEvent)
{
    QStringList copies;
    storeWhile([&](int round) {
        const QString backup = newName(engine(), QStringLiteral("bk%1").arg(round));
        tools::UtilsResult r = tools::BackupEvent(event().name(), backup);
        EXPECT_TRUE(r.ok) << r.text.toStdString();
        const QString exported = newName(other(engine()), QStringLiteral("ex%1").arg(round));
        r = tools::ExportEvent(event().name(), exported);
        EXPECT_TRUE(r.ok) << r.text.toStdString();
        copies << backup << exported;
    });
    ASSERT_EQ(copies.size(), 6);
    for (const QString &name : copies)
        expectOneMoment(name);
}

// A backup or an export killed at any moment leaves either nothing under
// the target's name or the whole copy; never a part of one.
TEST_P(CopyWhileStoring, ACopyKilledPartWayLeavesNothingUnderItsName)
{
    // Enough rows that a copy takes a while.
    const int kRows = 1000;
    {
        SqlTransaction tx(db());
        for (int i = 0; i < kRows; ++i) {
            const QString car = QString::number(i % 20 + 1);
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_CourseNum,"
                                                        " CT_RunNumber, CT_Time) VALUES ('A', ?, 1, ?, ?)"),
                                   {car, i / 20 + 1, 40.0 + (i % 97) / 10.0})
                            .ok());
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Announce (AN_ClassDes, AN_Number, AN_RunNum)"
                                                        " VALUES ('A', ?, ?)"),
                                   {car, i / 20 + 1})
                            .ok());
        }
        ASSERT_TRUE(tx.commit());
    }
    const QString program = deskProgram(QStringLiteral("velmar_test_eventcopier"));
    auto run = [&](const QString &what, const QString &target, int killAfterMs) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, {what, event().name(), target, folder()});
        EXPECT_TRUE(p.waitForStarted(5000));
        if (killAfterMs >= 0 && !p.waitForFinished(killAfterMs))
            ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(60000);
        return p.readAllStandardOutput().contains("copied");
    };
    auto rowsUnder = [&](const QString &name) {
        const EventLocation where = EventLocation::fromName(name);
        // The server finishes a statement it has begun even when the client
        // that sent it is killed: a RENAME TABLE still moving the tables in
        // is the landing going on, not a copy left part way. Wait for it.
        if (where.isServer()) {
            DbConnection server = DbConnection::openMariaDb(eventServer(), QString(), {}, nullptr, nullptr);
            for (int tries = 0; server.isOpen() && tries < 300; ++tries) {
                const SqlResult busy = ExecuteSql(server, QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST"
                                                                         " WHERE INFO LIKE 'RENAME TABLE%' AND INFO LIKE ?"),
                                                  {QStringLiteral("%\"%1\"%").arg(where.database)});
                if (!busy.ok() || busy.scalar(0).toInt() == 0)
                    break;
                QThread::msleep(100);
            }
        }
        if (!EventDatabaseExists(where))
            return -1;
        // On the server a copy killed between making the database and
        // moving its tables in leaves the database empty: nothing of it.
        if (where.isServer() && !CopyTargetTaken(where))
            return -1;
        OpenResult r = OpenEventConnection(where, true);
        if (!r.conn.isOpen() || r.notAnEvent)
            return -2;
        const SqlResult n = ExecuteSql(r.conn, QStringLiteral("SELECT COUNT(*) FROM CombTimes"));
        return n.ok() ? n.scalar(-3).toInt() : -3;
    };
    QRandomGenerator rng(4711);
    for (const char *what : {"backup", "export"}) {
        const DbEngine to = QLatin1String(what) == QLatin1String("backup") ? engine() : other(engine());
        // One copy to the end: how long a whole one takes here.
        const QString whole = newName(to, QStringLiteral("%1_whole").arg(QLatin1String(what)));
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(run(QLatin1String(what), whole, -1)) << what;
        const int took = int(clock.elapsed());
        EXPECT_EQ(rowsUnder(whole), kRows);
        int killed = 0;
        for (int round = 0; round < 5; ++round) {
            const QString target = newName(to, QStringLiteral("%1_k%2").arg(QLatin1String(what)).arg(round));
            const bool copied = run(QLatin1String(what), target, int(rng.bounded(quint32(took + 1))));
            const int rows = rowsUnder(target);
            if (copied) {
                EXPECT_EQ(rows, kRows) << what << " round " << round;
            } else {
                ++killed;
                // Killed before the copy got its name: nothing there (for a
                // file, not even an empty file or a link). Killed after it
                // (while clearing up): the whole copy.
                EXPECT_TRUE(rows == -1 || rows == kRows)
                    << what << " round " << round << ": part of a copy under the name of a killed one (" << rows << ")";
                if (to == DbEngine::Sqlite && rows == -1) {
                    EXPECT_FALSE(QFileInfo(target).exists() || QFileInfo(target).isSymLink());
                }
            }
        }
        EXPECT_GT(killed, 0) << what << ": no copy was killed part way";
    }
}

// On the server a copy lands by making the database, then moving every
// table into it in one statement. Killed between the two, it leaves an empty
// database under the name: that is no event, and the next copy under the
// name takes it over.
TEST_P(CopyWhileStoring, AnEmptyServerDatabaseLeftByAKilledCopyIsNoEventAndTheNextCopyTakesItsName)
{
    for (int car = 1; car <= 20; ++car) {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_CourseNum,"
                                                    " CT_RunNumber, CT_Time) VALUES ('A', ?, 1, 1, ?)"),
                               {QString::number(car), 40.0 + car / 10.0})
                        .ok());
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Announce (AN_ClassDes, AN_Number, AN_RunNum)"
                                                    " VALUES ('A', ?, 1)"),
                               {QString::number(car)})
                        .ok());
    }
    const char *what = engine() == DbEngine::MariaDb ? "backup" : "export";
    const QString target = newName(DbEngine::MariaDb, QStringLiteral("%1_left").arg(QLatin1String(what)));
    const EventLocation where = EventLocation::fromName(target);
    ASSERT_TRUE(where.isServer());
    {
        QString error;
        DbConnection server = DbConnection::openMariaDb(eventServer(), QString(), {}, nullptr, &error);
        ASSERT_TRUE(server.isOpen()) << error.toStdString();
        ASSERT_TRUE(ExecuteSql(server, QStringLiteral("CREATE DATABASE \"%1\"").arg(where.database)).ok());
    }
    EXPECT_FALSE(CopyTargetTaken(where));

    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(deskProgram(QStringLiteral("velmar_test_eventcopier")),
            {QLatin1String(what), event().name(), target, folder()});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_TRUE(p.readAllStandardOutput().contains("copied")) << what;
    ASSERT_TRUE(EventDatabaseExists(where));
    expectOneMoment(target);
}

VM_INSTANTIATE_ENGINES(CopyWhileStoring);

} // namespace
} // namespace vm::test

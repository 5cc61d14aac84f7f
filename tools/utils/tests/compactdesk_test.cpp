// An event compacted while a desk stores runs into it, by VmUtils and by
// VmAdmin: every run the desk confirmed is in the event afterwards, none
// twice and none renumbered; a VmAdmin holding the event open while VmUtils
// compacts it writes into the compacted event. Event files only (a server
// event is compacted by the server).
#include "eventutils.h"

#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "deskprocess.h"
#include "fixtures.h"
#include "ops/compaction.h"

#include <QFileInfo>
#include <QProcess>

#include <functional>

namespace vm::test {
namespace {

class CompactWhileStoring : public DeskProcessTest {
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

    // A desk storing deskRuns() runs; `compact` runs each time the desk has
    // confirmed another quarter of them (three compactions), the desk going
    // on meanwhile. Every confirmed run must be stored once afterwards.
    void storeWhileCompacting(const std::function<void(int)> &compact)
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
        EXPECT_TRUE(adminops::CompactScratchLeft(event().name()).isEmpty());
    }

    adminops::CompactHooks hooks_;
    QStringList told_;
};

TEST_P(CompactWhileStoring, ViaVmUtilsWithVmAdminOpenLosesNothing)
{
    // VmAdmin holds the event open the whole time and registers a driver
    // after each compaction.
    EventDatabase &admin = EventDatabase::current();
    admin.setRecentRecorder([](const QString &, const QString &) {});
    ASSERT_TRUE(admin.OpenEventDatabase(event().name()));
    storeWhileCompacting([&](int round) {
        const tools::UtilsResult r = tools::CompactEvent(event().name(), hooks_);
        EXPECT_TRUE(r.ok) << r.text.toStdString();
        EXPECT_TRUE(ExecuteSql(admin.connection(),
                               QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('B', ?)"),
                               {QString::number(round)})
                        .ok());
    });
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
    storeWhileCompacting([&](int) {
        EXPECT_EQ(adminops::CompactEventFile(admin, hooks_), adminops::CompactOutcome::Compacted)
            << told_.join(u'|').toStdString();
        EXPECT_TRUE(admin.isOpen());
    });
    // The kept copy is the event as it was at the last compaction: a
    // database with no more runs than the event.
    DbConnection kept = DbConnection::openSqlite(event().name() + QStringLiteral(".BCK"));
    ASSERT_TRUE(kept.isOpen());
    const int keptRuns = ExecuteSql(kept, QStringLiteral("SELECT COUNT(*) FROM CombTimes")).scalar(-1).toInt();
    EXPECT_GE(keptRuns, deskRuns() * 3 / 4);
    EXPECT_LE(keptRuns, deskRuns());
}

INSTANTIATE_TEST_SUITE_P(EventFile, CompactWhileStoring, ::testing::Values(DbEngine::Sqlite), engineName);

} // namespace
} // namespace vm::test

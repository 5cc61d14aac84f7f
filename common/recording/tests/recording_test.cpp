// The time intake against a real event on both engines: finish rows, run
// rows, announce files and rows, write-backs, car entry, heat change, audit.
#include "recording/announce.h"
#include "recording/carentry.h"
#include "recording/deskauditlog.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/heatchange.h"
#include "recording/runrecorder.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "golden.h"
#include "plants.h"
#include "timerlink/desksettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <atomic>
#include <functional>
#include <future>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vm;
using namespace vm::FinishColumn;

namespace {

// The pid of a process that has ended.
long unusedPid()
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return long(child);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The notice of a clean run of class STR on course 1 at 13:05:09 on 4 July
// 2026, its time the total too, with its course-1 best and no course-2 best.
RunNotice cleanNotice(const char *car, int run, double seconds, qint64 bestMs)
{
    RunNotice n;
    n.classDes = QStringLiteral("STR");
    n.number = QString::fromLatin1(car);
    n.course = 1;
    n.run = run;
    n.raw = n.corrected = n.total = NoticeTimeOf(seconds);
    n.status = 1;
    n.c1Best = ScoredTime::ofMs(bestMs);
    n.c2Best = ScoredTime();
    n.timeStamp = QStringLiteral("07/04/2026 13:05:09");
    return n;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

class RecordingTest : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 0,"
                                                    " Event_NumRunsPerCourse = 4, Event_NumRunDays = 1"))
                        .ok());
        for (const char *car : {"12", "7"}) {
            ASSERT_TRUE(ExecuteSql(db(),
                                   QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name,"
                                                  " DR_LName) VALUES ('STR', ?, ?, 'Ann', 'Lee')"),
                                   {QString::fromLatin1(car), QStringLiteral("M") + QString::fromLatin1(car)})
                            .ok());
        }
        reload();
    }
    void reload()
    {
        QString error;
        ASSERT_TRUE(ReadDeskEvent(db(), &ev_, &error)) << error.toStdString();
        recorder_ = std::make_unique<RunRecorder>(db(), ev_, settings_, list_, &audit_);
        recorder_->setClock([] { return QDateTime(QDate(2026, 7, 4), QTime(13, 5, 9)); });
    }
    QByteArray announceFile(const QString &name)
    {
        QFile f(DataFolder::path() + QStringLiteral("/tmp/") + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    int count(const QString &sql, const QVariantList &binds = {})
    {
        return ExecuteSql(db(), sql, binds).scalar(-1).toInt();
    }

    struct Audit : AuditSink {
        void WriteAuditLine(const QString &t) override { lines << t; }
        QStringList lines;
    } audit_;
    DeskEvent ev_;
    DeskSettings settings_;
    FinishListModel list_;
    std::unique_ptr<RunRecorder> recorder_;
};

// Exactly one place tells of a new run. With AnnounceRawTime on the intake
// does, with its own course, run and bests; with it off the run-row writer
// does once the run is inserted: as run 1 of course 1, the raw time in the
// course-1 best, 0 in the course-2 best and the corrected time as total. A
// run rewritten later (a cone added) is never told of by the writer.
TEST_P(RecordingTest, TheIntakeOrTheRunWriterAnnouncesANewRun)
{
    struct Case {
        bool rawTime;
        const char *file;     // the lines after the action, class and car
        int announcedAfterEdit;
    } cases[] = {
        {true, "1\r\n1\r\n44.5\r\n1\r\n2\r\n48.5\r\n48.5\r\n10000\r\n48.5\r\n", 1},
        {false, "1\r\n1\r\n44.5\r\n1\r\n2\r\n48.5\r\n44.5\r\n0\r\n48.5\r\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rawTime);
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Announce")).ok());
        QFile::remove(DataFolder::path() + QStringLiteral("/tmp/STR12.1"));
        settings_.announceRawTime = c.rawTime;
        list_.clear();
        reload();
        const int row = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
        list_.setCell(row, Penalty, QStringLiteral("+2"));
        ASSERT_EQ(recorder_->JACTimer(QStringLiteral("44.5")), Intake::Stored) << recorder_->lastError().toStdString();
        EXPECT_EQ(announceFile(QStringLiteral("STR12.1")),
                  QByteArray("Update\r\nSTR\r\n12\r\n") + c.file + "07/04/2026 13:05:09\r\nM12\r\nEvent="
                      + NoticeEventKey(db()).toLatin1() + "\r\n\r\n");
        const SqlResult an = ExecuteSql(
            db(), QStringLiteral("SELECT AN_CourseNum, AN_RunNum, AN_Time, AN_C1Best, AN_C2Best, AN_Total FROM Announce"));
        ASSERT_EQ(an.size(), 1u);
        EXPECT_EQ(an.value(0, 0).toInt(), 1);
        EXPECT_EQ(an.value(0, 1).toInt(), 1);
        EXPECT_DOUBLE_EQ(an.value(0, 2).toDouble(), 44.5);
        EXPECT_DOUBLE_EQ(an.value(0, 3).toDouble(), c.rawTime ? 48.5 : 44.5);
        EXPECT_DOUBLE_EQ(an.value(0, 4).toDouble(), c.rawTime ? 10000 : 0);
        EXPECT_DOUBLE_EQ(an.value(0, 5).toDouble(), 48.5);
        // A cone more on the stored run: rewritten, not announced again.
        list_.setCell(row, Penalty, QStringLiteral("+3"));
        ASSERT_TRUE(recorder_->writeBackRow(row));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), c.announcedAfterEdit);
        // A time typed on a waiting row is a new run stored by the row's
        // write-back: told of by the writer only.
        const int typed = recorder_->addCar(QStringLiteral("7"), QStringLiteral("STR"));
        list_.setCell(typed, Time, QStringLiteral("50.250"));
        list_.setCell(typed, RunNum, QStringLiteral("1"));
        list_.setCell(typed, TimeStamp, QStringLiteral("07/04/2026 13:05:10"));
        ASSERT_TRUE(recorder_->writeBackRow(typed, true)) << recorder_->lastError().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Number = '7' AND AN_RunNum = 1"
                                       " AND AN_Total = 50.25")),
                  c.rawTime ? 0 : 1);
        EXPECT_EQ(QFileInfo::exists(DataFolder::path() + QStringLiteral("/tmp/STR7.1")), !c.rawTime);
        QFile::remove(DataFolder::path() + QStringLiteral("/tmp/STR7.1"));
    }
    settings_.announceRawTime = true;
}

TEST_P(RecordingTest, AnnounceFileAndRowForCleanConedAndDnf)
{
    struct Case {
        const char *penalty;
        const char *time;
        QByteArray file; // after the class, car, course and run lines
        int status, cones;
        const char *corrected;
    } cases[] = {
        {"", "45.5", "45.5\r\n1\r\n0\r\n45.5\r\n45.5\r\n10000\r\n45.5\r\n", 1, 0, "45.5"},
        {"+2", "44.5", "44.5\r\n1\r\n2\r\n48.5\r\n45.5\r\n10000\r\n45.5\r\n", 1, 2, "48.5"},
        {"DNF", "40", "9999.997\r\n2\r\n0\r\n9999.997\r\n45.5\r\n10000\r\n45.5\r\n", 2, 0, "9999.997"},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.penalty);
        ++run;
        const int row = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
        ASSERT_GT(row, 0);
        list_.setCell(row, Penalty, QString::fromLatin1(c.penalty));
        ASSERT_EQ(recorder_->JACTimer(QString::fromLatin1(c.time)), Intake::Stored) << recorder_->lastError().toStdString();
        EXPECT_EQ(list_.cell(row, RunNum), QString::number(run));
        const QString name = QStringLiteral("STR12.") + QString::number(run);
        EXPECT_EQ(announceFile(name), QByteArray("Update\r\nSTR\r\n12\r\n1\r\n") + QByteArray::number(run) + "\r\n"
                                          + c.file + "07/04/2026 13:05:09\r\nM12\r\nEvent="
                                          + NoticeEventKey(db()).toLatin1() + "\r\n\r\n");
        const SqlResult an = ExecuteSql(db(),
                                        QStringLiteral("SELECT AN_Action, AN_ClassDes, AN_Number, AN_RunNum, AN_Stat, AN_Cone,"
                                                       " AN_CorrectedTime, AN_MemberID, AN_TimeStamp FROM Announce"
                                                       " WHERE AN_RunNum = ?"),
                                        {run});
        ASSERT_EQ(an.size(), 1u);
        EXPECT_EQ(an.value(0, 0).toString(), QStringLiteral("Update"));
        EXPECT_EQ(an.value(0, 2).toString(), QStringLiteral("12"));
        EXPECT_EQ(an.value(0, 4).toInt(), c.status);
        EXPECT_EQ(an.value(0, 5).toInt(), c.cones);
        EXPECT_EQ(an.value(0, 6).toString(), QString::fromLatin1(c.corrected));
        EXPECT_EQ(an.value(0, 7).toString(), QStringLiteral("M12"));
        EXPECT_EQ(an.value(0, 8).toString(), QStringLiteral("07/04/2026 13:05:09"));
    }
    // The run rows and the car's bests.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_DR_Number = '12'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT CT_Stat FROM CombTimes WHERE CT_RunNumber = 3")), 2);
    EXPECT_DOUBLE_EQ(ExecuteSql(db(), QStringLiteral("SELECT DR_Total FROM Driver WHERE DR_Number = '12'")).scalar().toDouble(),
                     45.5);
    EXPECT_EQ(audit_.lines.value(0),
              QStringLiteral("ASSIGN   - Run #1, 12 STR, , Time=45.500, Penalty=NONE, RT=N/A, 60FT=N/A"));
}

TEST_P(RecordingTest, TwoRunsOfOneCarInOneSecondStayTwoRuns)
{
    const int a = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    const int b = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    ASSERT_EQ(recorder_->JACTimer(QStringLiteral("45.1")), Intake::Stored);
    ASSERT_EQ(recorder_->JACTimer(QStringLiteral("44.2")), Intake::Stored);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 2);
    EXPECT_NE(list_.row(a).runId, list_.row(b).runId);
    // A penalty on the first row changes only the first run.
    list_.setCell(a, Penalty, QStringLiteral("+1"));
    ASSERT_TRUE(recorder_->writeBackRow(a));
    EXPECT_EQ(count(QStringLiteral("SELECT CT_Cone FROM CombTimes WHERE CT_ID = ?"), {list_.row(a).runId}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT CT_Cone FROM CombTimes WHERE CT_ID = ?"), {list_.row(b).runId}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 2);
}

// A desk that stopped between its commit and the rename of the notice, or
// before its commit, leaves staged notices behind: the next start publishes
// those whose run is stored and removes the others; files of running
// processes and newer notices are left alone.
TEST_P(RecordingTest, StagedNoticesOfStoppedDesksArePublishedOrRemovedAtTheNextStart)
{
    const QString tmp = DataFolder::path() + QStringLiteral("/tmp/");
    QByteArray stored[3];
    const char *cars[3] = {"12", "7", "12"};
    for (int i = 0; i < 3; ++i) {
        recorder_->addCar(QString::fromLatin1(cars[i]), QStringLiteral("STR"));
        ASSERT_EQ(recorder_->JACTimer(QString::number(45.1 + i)), Intake::Stored);
        stored[i] = readFile(recorder_->lastAnnounceFile());
    }
    // The notice of a run that was rolled back: no Announce row.
    const QByteArray lostBytes = AnnounceRecordBytes(cleanNotice("7", 2, 50.5, 45500), false);

    const QString dead = QString::number(unusedPid());
    const QString live = QString::number(long(::getpid()));
    ASSERT_TRUE(QFile::remove(tmp + QStringLiteral("STR12.1")));
    ASSERT_TRUE(QFile::remove(tmp + QStringLiteral("STR7.1")));
    ASSERT_TRUE(writeBytes(tmp + QStringLiteral("STR12.2"), "newer"));
    struct Case {
        QString name;
        QByteArray bytes;
        bool kept;
    } cases[] = {
        {QStringLiteral(".STR12.1.tmp") + dead + QStringLiteral("-9fA3c2"), stored[0], false}, // published
        {QStringLiteral(".spare") + dead + QStringLiteral("-2"), stored[1], false},       // published
        {QStringLiteral(".spare") + dead + QStringLiteral("-3"), lostBytes, false},       // removed
        {QStringLiteral(".STR7.9.tmp") + dead + QStringLiteral("-4"), QByteArray(), false},
        {QStringLiteral(".spare") + dead + QStringLiteral("-5"), stored[2].left(stored[2].size() - 3), false},
        {QStringLiteral(".STR12.2.tmp") + dead + QStringLiteral("-6"), stored[2], false}, // older than STR12.2
        {QStringLiteral(".STR12.1.tmp") + live + QStringLiteral("-7"), stored[0], true},  // a running desk's
        {QStringLiteral(".STR12.1.tmp") + dead, stored[0], true},                          // not a staged name
    };
    for (const Case &c : cases)
        ASSERT_TRUE(writeBytes(tmp + c.name, c.bytes)) << c.name.toStdString();
    {
        QFile older(tmp + cases[5].name);
        ASSERT_TRUE(older.open(QIODevice::ReadWrite));
        ASSERT_TRUE(older.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    reload(); // the desk starts again
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(tmp + c.name), c.kept) << c.name.toStdString();
    EXPECT_EQ(readFile(tmp + QStringLiteral("STR12.1")), stored[0]);
    EXPECT_EQ(readFile(tmp + QStringLiteral("STR7.1")), stored[1]);
    EXPECT_EQ(readFile(tmp + QStringLiteral("STR12.2")), QByteArray("newer"));
    EXPECT_FALSE(QFileInfo::exists(tmp + QStringLiteral("STR7.2")));
    EXPECT_FALSE(QFileInfo::exists(tmp + QStringLiteral("STR7.9")));
}

// A desk killed just after it sent its commit leaves a staged notice, and
// the server finishes that commit on its own, maybe only after the next desk
// has started and looked for the run: the recovery waits for the commit and
// publishes the notice, where a read that did not wait found no run and
// removed the notice of a stored run. SQLite has no commit that outlives the
// process that made it.
TEST_P(RecordingTest, AStagedNoticeWhoseCommitTheServerStillFinishesIsPublished)
{
    if (engine() == DbEngine::Sqlite)
        GTEST_SKIP() << "a SQLite commit never outlives its process";
    const QString tmp = DataFolder::path() + QStringLiteral("/tmp/");
    const RunNotice late = cleanNotice("7", 1, 47.25, 47250);
    const QByteArray bytes = AnnounceRecordBytes(late, false);
    const QString staged = QStringLiteral(".STR7.1.tmp") + QString::number(unusedPid()) + QStringLiteral("-1");
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_TRUE(writeBytes(tmp + staged, bytes));

    std::promise<void> held;
    std::atomic<bool> inserted{false};
    std::thread server([&] {
        // The killed desk's transaction, which the server commits a moment
        // after the new desk began its recovery.
        DbConnection c = event().open();
        SqlTransaction tx(c);
        inserted = InsertAnnounceRow(c, late);
        held.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        tx.commit();
    });
    held.get_future().wait();
    reload(); // the desk starts again
    server.join();
    ASSERT_TRUE(inserted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Number = '7'")), 1);
    EXPECT_FALSE(QFileInfo::exists(tmp + staged));
    EXPECT_EQ(readFile(tmp + QStringLiteral("STR7.1")), bytes);
}

// A staged notice of a stopped desk that another account swaps, between the
// listing of the folder and the reading, for a link to a file holding a
// stored run's notice, a pipe, a link to an endless device, a folder or
// another user's file holding that notice: nothing is read through the name
// (no waiting on the pipe, no endless read), nothing is published or
// removed, and whatever was swapped in and what a link points to are left
// as they were.
TEST_P(RecordingTest, AStagedNoticeSwappedAfterTheListingIsNeitherReadNorMoved)
{
    using namespace vm::test;
    const QString tmp = DataFolder::path() + QStringLiteral("/tmp/");
    recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    ASSERT_EQ(recorder_->JACTimer(QStringLiteral("45.1")), Intake::Stored);
    const QByteArray notice = readFile(recorder_->lastAnnounceFile());
    const QString published = tmp + QStringLiteral("STR12.1");
    const QString staged = tmp + QStringLiteral(".STR12.1.tmp") + QString::number(unusedPid()) + QStringLiteral("-1");
    const QString victims = folder() + QStringLiteral("/victims");
    ASSERT_TRUE(QDir().mkpath(victims));
    const QString victim = victims + QStringLiteral("/notice");
    const QByteArray at = QFile::encodeName(staged);
    struct Swap {
        const char *what;
        std::function<bool()> plantAt;
    };
    const QList<Swap> swaps = {
        {"link to a file holding the notice",
         [&] { return ::symlink(QFile::encodeName(victim).constData(), at.constData()) == 0; }},
        {"pipe", [&] { return ::mkfifo(at.constData(), 0666) == 0; }},
        {"link to /dev/zero", [&] { return ::symlink("/dev/zero", at.constData()) == 0; }},
        {"folder", [&] { return ::mkdir(at.constData(), 0777) == 0; }},
        {"another user's file holding the notice",
         [&] {
             return ::geteuid() == 0 && writeBytes(staged, notice)
                    && ::chown(at.constData(), kForeignUid, kForeignUid) == 0;
         }},
    };
    for (const Swap &swap : swaps) {
        SCOPED_TRACE(swap.what);
        ASSERT_TRUE(QFile::remove(published) || !QFileInfo::exists(published));
        ASSERT_TRUE(writeBytes(victim, notice));
        ::chmod(QFile::encodeName(victim).constData(), 0600);
        const FileState victimBefore = stateOf(victim);
        ASSERT_TRUE(writeBytes(staged, notice)); // what the listing finds
        bool planted = false;
        FileState plantBefore;
        NoticeRecovery done;
        runBounded(
            [&] {
                done = RecoverStagedNotices(db(), tmp, [&] {
                    ::unlink(at.constData());
                    planted = swap.plantAt();
                    plantBefore = stateOf(staged);
                });
            },
            5000, swap.what);
        if (planted) {
            EXPECT_EQ(done.published, 0);
            EXPECT_EQ(done.removed, 0);
            EXPECT_EQ(stateOf(staged), plantBefore) << "what was swapped in changed";
            EXPECT_FALSE(QFileInfo::exists(published) || QFileInfo(published).isSymLink()) << "published";
            EXPECT_EQ(stateOf(victim), victimBefore) << "the file a link points to changed";
        }
        ::unlink(at.constData());
        ::rmdir(at.constData());
    }
}

// A run that cannot be stored is told to the operator and its time stays on
// its row, marked unsaved; the next time goes to the next car, and the kept
// time is stored later under the run number it gets then.
TEST_P(RecordingTest, TimeThatCannotBeStoredStaysInTheListMarkedUnsaved)
{
    const int first = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    const int second = recorder_->addCar(QStringLiteral("7"), QStringLiteral("STR"));
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("ALTER TABLE Announce RENAME TO AnnounceAway")).ok());
    messages_.messages.clear();
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("45.1")), Intake::Failed);
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("The time 45.1 could not be stored: ")))
        << messages_.messages[0].toStdString();
    EXPECT_TRUE(list_.row(first).unsaved);
    EXPECT_EQ(list_.cell(first, Time), QStringLiteral("45.100"));
    EXPECT_TRUE(list_.data(list_.index(first - 1, Time), FinishListModel::UnsavedRole).toBool());
    // Nothing of the run is stored, no notice shows, none stays staged.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Finish WHERE FN_Time IS NOT NULL AND FN_Time <> ' '")), 0);
    EXPECT_TRUE(QDir(DataFolder::path() + QStringLiteral("/tmp"))
                    .entryList(QStringList{QStringLiteral("STR*"), QStringLiteral(".STR*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());

    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("ALTER TABLE AnnounceAway RENAME TO Announce")).ok());
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("46.2")), Intake::Stored);
    EXPECT_EQ(list_.cell(second, Time), QStringLiteral("46.200"));
    EXPECT_EQ(recorder_->storeUnsavedRow(second), Intake::Ignored);
    EXPECT_EQ(recorder_->storeUnsavedRow(first), Intake::Stored) << recorder_->lastError().toStdString();
    EXPECT_FALSE(list_.row(first).unsaved);
    EXPECT_EQ(count(QStringLiteral("SELECT CT_RunNumber FROM CombTimes WHERE CT_DR_Number = '12'")), 1);
    EXPECT_DOUBLE_EQ(ExecuteSql(db(), QStringLiteral("SELECT CT_Time FROM CombTimes WHERE CT_DR_Number = '12'"))
                         .scalar()
                         .toDouble(),
                     45.1);
    EXPECT_EQ(readFile(DataFolder::path() + QStringLiteral("/tmp/STR12.1")).split('\r').value(5), QByteArray("\n45.1"));
}

// A second connection takes the same rows as a run's store in the opposite
// order (the finish row first, then the car's Driver row): the engine gives
// up one of the two. The store's transaction is rolled back and run again
// whole; the run is stored once, numbered 1, with one Announce row and its
// notice. On SQLite the write transaction begins immediately, so the store
// waits for the other writer instead and no deadlock can arise.
TEST_P(RecordingTest, DeadlockInsideTheStoreRunsItAgainWhole)
{
    const int row = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    const int order = list_.row(row).order;
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("CREATE TABLE Ballast (v INT)")).ok());
    std::promise<void> held;
    std::atomic<bool> otherLocked{false};
    std::thread other([&] {
        DbConnection c = event().open();
        SqlTransaction tx(c);
        if (engine() == DbEngine::MariaDb) {
            // Much written: the engine rolls back the store, the smaller one.
            for (int i = 0; i < 200; ++i)
                ExecuteSql(c, QStringLiteral("INSERT INTO Ballast (v) VALUES (?)"), {i});
            ExecuteSql(c, QStringLiteral("SELECT FN_Order FROM Finish WHERE FN_Order = ? FOR UPDATE"), {order});
            held.set_value();
            // The store has locked the car and waits for the finish row.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            otherLocked = ExecuteSql(c, QStringLiteral("SELECT DR_ID FROM Driver WHERE DR_ClassDes = 'STR' AND"
                                                      " DR_Number = '12' FOR UPDATE"))
                              .ok();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } else {
            otherLocked = ExecuteSql(c, QStringLiteral("UPDATE Driver SET DR_Name = 'Held' WHERE DR_Number = '12'")).ok();
            held.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        tx.commit();
    });
    held.get_future().wait();
    const Intake got = recorder_->JACTimer(QStringLiteral("45.1"));
    other.join();
    ASSERT_TRUE(otherLocked) << "the second connection, not the store, was given up";
    EXPECT_EQ(got, Intake::Stored) << recorder_->lastError().toStdString();
    if (engine() == DbEngine::MariaDb) {
        EXPECT_GE(recorder_->lastStoreAttempts(), 2);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT CT_RunNumber FROM CombTimes")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Finish WHERE FN_RunNum = 1")), 1);
    EXPECT_DOUBLE_EQ(ExecuteSql(db(), QStringLiteral("SELECT DR_BestCourse1 FROM Driver WHERE DR_Number = '12'"))
                         .scalar()
                         .toDouble(),
                     45.1);
    EXPECT_TRUE(QFileInfo::exists(DataFolder::path() + QStringLiteral("/tmp/STR12.1")));
    EXPECT_FALSE(list_.row(row).unsaved);
}

// The server kills the desk's connection while the store waits for a row
// another desk holds (a server restart or a dropped network looks the same
// to the desk): the store's transaction is gone with it. The connection is
// opened again and the store runs again whole: the run is stored once,
// numbered 1, with one Announce row and its notice. SQLite has no
// connection to lose.
TEST_P(RecordingTest, ConnectionKilledInsideTheStoreIsOpenedAgainAndTheRunStoredOnce)
{
    if (engine() == DbEngine::Sqlite)
        return;
    const int row = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    const int order = list_.row(row).order;
    const qlonglong deskId = ExecuteSql(db(), QStringLiteral("SELECT CONNECTION_ID()")).scalar().toLongLong();
    ASSERT_GT(deskId, 0);
    std::promise<void> held;
    std::atomic<bool> killed{false};
    std::thread other([&] {
        DbConnection c = event().open();
        SqlTransaction tx(c);
        ExecuteSql(c, QStringLiteral("SELECT FN_Order FROM Finish WHERE FN_Order = ? FOR UPDATE"), {order});
        held.set_value();
        // The store has locked the car and waits for the finish row.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        DbConnection k = event().open();
        killed = ExecuteSql(k, QStringLiteral("KILL CONNECTION %1").arg(deskId)).ok();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        tx.commit();
    });
    held.get_future().wait();
    const Intake got = recorder_->JACTimer(QStringLiteral("45.1"));
    other.join();
    ASSERT_TRUE(killed);
    EXPECT_EQ(got, Intake::Stored) << recorder_->lastError().toStdString();
    EXPECT_GE(recorder_->lastStoreAttempts(), 2);
    // A new connection to the same database.
    EXPECT_NE(ExecuteSql(db(), QStringLiteral("SELECT CONNECTION_ID()")).scalar().toLongLong(), deskId);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT CT_RunNumber FROM CombTimes")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Finish WHERE FN_RunNum = 1")), 1);
    EXPECT_TRUE(QFileInfo::exists(DataFolder::path() + QStringLiteral("/tmp/STR12.1")));
    EXPECT_FALSE(list_.row(row).unsaved);
    // The next run goes through the new connection as well.
    recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("44.0")), Intake::Stored) << recorder_->lastError().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(CT_RunNumber) FROM CombTimes")), 2);
}

// Every penalty the desk puts in the Penalty cell, typed before the time
// comes: the stored run and the notice the announcer and VmLive read tell the
// same status, cone field and corrected time (cone penalty 2, gate penalty 10,
// raw 45.5).
TEST_P(RecordingTest, EveryPenaltyIsStoredAndAnnouncedAlike)
{
    struct Case {
        int showGates;
        const char *penalty;
        int status, cones;
        const char *storedText;  // CT_CorrectedTime (a red light is the event's rerun word)
        const char *noticeTime;  // AN_CorrectedTime
    } cases[] = {
        {0, "", 1, 0, "45.500", "45.5"},
        {0, "+1", 1, 1, "47.500(1)", "47.5"},
        {0, "+3", 1, 3, "51.500(3)", "51.5"},
        {0, "NST", 1, 9, "63.500(9)", "63.5"},
        {0, "DNF", 2, 0, "DNF", "9999.997"},
        {0, "RL", 4, 0, "RRN", "9999.997"},
        {0, "RRN", 4, 0, "RRN", "9999.997"},
        {0, "DSQ", 3, 0, "DSQ", "9999.997"},
        {0, "DNS", 8, 0, "DNS", "9999.998"},
        {1, "+2", 1, 2, "49.500(2)", "49.5"},
        {1, "+1+2", 1, 201, "67.500(1c2g)", "67.5"},
        {1, "+0+1", 1, 100, "55.500(0c1g)", "55.5"},
        {1, "NST", 1, 9, "63.500(9)", "63.5"},
    };
    int shown = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.penalty) + (c.showGates ? " (gates shown)" : ""));
        if (c.showGates != shown) {
            shown = c.showGates;
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_ConePenality = 2, Event_GatePenality = 10,"
                                                        " Event_ShowMissedGates = ?"),
                                   {shown})
                            .ok());
            reload();
        }
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes")).ok());
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Announce")).ok());
        const int row = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
        ASSERT_GT(row, 0);
        list_.setCell(row, Penalty, QString::fromLatin1(c.penalty));
        ASSERT_EQ(recorder_->JACTimer(QStringLiteral("45.5")), Intake::Stored) << recorder_->lastError().toStdString();
        const SqlResult run = ExecuteSql(db(), QStringLiteral("SELECT CT_Stat, CT_Cone, CT_CorrectedTime FROM CombTimes"
                                                              " WHERE CT_DR_Number = '12'"));
        ASSERT_EQ(run.size(), 1u);
        const SqlResult an = ExecuteSql(db(), QStringLiteral("SELECT AN_Stat, AN_Cone, AN_CorrectedTime FROM Announce"
                                                             " WHERE AN_Number = '12'"));
        ASSERT_EQ(an.size(), 1u);
        EXPECT_EQ(run.value(0, 0).toInt(), c.status);
        EXPECT_EQ(an.value(0, 0).toInt(), c.status);
        EXPECT_EQ(run.value(0, 1).toInt(), c.cones);
        EXPECT_EQ(an.value(0, 1).toInt(), c.cones);
        EXPECT_EQ(run.value(0, 2).toString(), QString::fromLatin1(c.storedText));
        EXPECT_EQ(an.value(0, 2).toString(), QString::fromLatin1(c.noticeTime));
    }
}

TEST_P(RecordingTest, DsqDnsAndZeroTimeKeepTheirStatus)
{
    struct Case {
        const char *penalty, *time;
        int status;
        const char *text;
    } cases[] = {{"DSQ", "45.1", 3, "DSQ"}, {"DNS", "45.1", 8, "DNS"}, {"", "0", 2, "DNF"}, {"RRN", "45.1", 4, "RRN"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.penalty);
        const int row = recorder_->addCar(QStringLiteral("7"), QStringLiteral("STR"));
        ASSERT_EQ(recorder_->JACTimer(QString::fromLatin1(c.time)), Intake::Stored);
        list_.setCell(row, Penalty, QString::fromLatin1(c.penalty));
        ASSERT_TRUE(recorder_->writeBackRow(row));
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT CT_Stat, CT_CorrectedTime FROM CombTimes WHERE CT_ID = ?"),
                                       {list_.row(row).runId});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r.value(0, 0).toInt(), c.status);
        EXPECT_EQ(r.value(0, 1).toString(), QString::fromLatin1(c.text));
    }
    // None of them is a clean time: the car has no best.
    EXPECT_GE(ExecuteSql(db(), QStringLiteral("SELECT DR_BestCourse1 FROM Driver WHERE DR_Number = '7'")).scalar().toDouble(),
              9999.997);
}

// A car that never reached the finish has no time: a DNF typed on its row
// is stored as a DNF whether or not the event shows DNF times.
TEST_P(RecordingTest, ADnfOnARowWithoutATimeIsStoredWithEitherDnfTimeSetting)
{
    for (int showDnfTimes : {0, 1}) {
        SCOPED_TRACE(showDnfTimes);
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_ShowDNFTimes = ?"), {showDnfTimes}).ok());
        reload();
        const int row = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
        ASSERT_GT(row, 0);
        list_.setCell(row, RunNum, QStringLiteral("1"));
        list_.setCell(row, Penalty, QStringLiteral("DNF"));
        ASSERT_TRUE(recorder_->writeBackRow(row)) << recorder_->lastError().toStdString();
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT CT_Stat, CT_CorrectedTime, CT_Time FROM CombTimes"
                                                            " WHERE CT_DR_Number = '12' ORDER BY CT_ID DESC"));
        ASSERT_GE(r.size(), 1u);
        EXPECT_EQ(r.value(0, 0).toInt(), 2);
        EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("DNF"));
        EXPECT_EQ(r.value(0, 2).toDouble(), 0.0);
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes")).ok());
    }
}

TEST_P(RecordingTest, RefusalsWriteNothing)
{
    settings_.minRunTime = 20;
    const int row = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("45,1")), Intake::NotATime);
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("4x.5")), Intake::NotATime);
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("19.999")), Intake::TooShort);
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("timer reset")), Intake::Ignored);
    EXPECT_EQ(list_.cell(row, Time), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 0);
    EXPECT_EQ(audit_.lines.value(2), QStringLiteral("JAC TMR  - 19.999 is less then MIN time of 20 seconds"));
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("20")), Intake::Stored);
}

TEST_P(RecordingTest, RefusedRunIsNeitherStoredNorAnnounced)
{
    Intake got = Intake::Stored;
    int runs = 0;
    for (; runs < 12 && got == Intake::Stored; ++runs) {
        recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
        got = recorder_->JACTimer(QStringLiteral("45.") + QString::number(runs + 1));
    }
    ASSERT_EQ(got, Intake::AllRunsUsed);
    const int stored = runs - 1;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), stored);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), stored);
    const QStringList why = audit_.lines.filter(QStringLiteral("NO RUN   - "));
    ASSERT_EQ(why.size(), 1) << audit_.lines.join(u'\n').toStdString();
    EXPECT_TRUE(why[0].startsWith(QStringLiteral("NO RUN   - 12 STR, Time=45."))) << why[0].toStdString();
    EXPECT_TRUE(why[0].endsWith(QStringLiteral(": all runs used, time ignored, not announced")));
    // Announce files: one per stored run; a later refused time of the car
    // writes none and changes none.
    const QDir tmp(DataFolder::path() + QStringLiteral("/tmp"));
    auto files = [&] {
        QMap<QString, QByteArray> out;
        for (const QString &n : tmp.entryList(QDir::Files))
            out.insert(n, announceFile(n));
        return out;
    };
    const auto before = files();
    EXPECT_EQ(before.size(), stored);
    recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("40.5")), Intake::AllRunsUsed);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), stored);
    EXPECT_EQ(files(), before);
}

TEST_P(RecordingTest, FirstTimeOnAnEmptyListAndAppendedRows)
{
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("45.1")), Intake::Appended);
    ASSERT_EQ(list_.dataRowCount(), 1);
    EXPECT_EQ(list_.cell(1, Num), QStringLiteral("?"));
    EXPECT_EQ(list_.cell(1, Time), QStringLiteral("45.100"));
    EXPECT_TRUE(audit_.lines.isEmpty());
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("46.2")), Intake::Appended);
    EXPECT_EQ(list_.dataRowCount(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Finish")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(FN_Order) FROM Finish")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 0);
}

// A time on an empty list goes only to the FELLMARK display; a time with no
// waiting row is appended, displayed and audited with blank car cells.
TEST_P(RecordingTest, TimesWithoutACarDisplayedAndAuditedByChair)
{
    struct Display : RecorderHooks {
        void showZdxDisplay(const QString &time, const QString &number, const QString &classDes) override
        {
            calls << time + u'|' + number + u'|' + classDes;
        }
        QStringList calls;
    };
    struct Case {
        const char *chair;
        QStringList displays;
        const char *audit;
    };
    // FELLMARK's figure of 46.2 s: 1.227 x 100 / 46.2^2 = 0.0575.
    const Case cases[] = {
        {"", {QStringLiteral("46.2||")},
         "ASSIGN   - Run #0,  , , Time=46.200, Penalty=NONE, RT=N/A, 60FT=N/A"},
        {"FELLMARK", {QStringLiteral("45.1|1|"), QStringLiteral("46.2|2|")},
         "ASSIGN   - Run #0,  , , Time=46.200, Penalty=0.057, RT=N/A, 60FT=N/A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chair);
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Finish")).ok());
        ASSERT_TRUE(
            ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Chair = ?"), {QString::fromLatin1(c.chair)}).ok());
        list_.clear();
        audit_.lines.clear();
        reload();
        Display display;
        RunRecorder recorder(db(), ev_, settings_, list_, &audit_, &display);
        recorder.setClock([] { return QDateTime(QDate(2026, 7, 4), QTime(13, 5, 9)); });
        EXPECT_EQ(recorder.JACTimer(QStringLiteral("45.1")), Intake::Appended);
        EXPECT_TRUE(audit_.lines.isEmpty());
        EXPECT_EQ(recorder.JACTimer(QStringLiteral("46.2")), Intake::Appended);
        EXPECT_EQ(display.calls, c.displays);
        EXPECT_EQ(audit_.lines, QStringList{QString::fromLatin1(c.audit)});
    }
}

// A time with no car queued for it is kept on a row of its own and
// announced to nobody: no Announce row, no notice in tmp/ (a notice of no
// class and no car would be named ".0").
TEST_P(RecordingTest, ATimeWithoutACarIsNotAnnounced)
{
    struct Case {
        const char *what;
        std::function<void(RunRecorder &)> plant; // the list before the time
        int announced;                              // Announce rows before it
    };
    const Case cases[] = {
        {"empty list", [](RunRecorder &) {}, 0},
        {"every queued car timed",
         [](RunRecorder &r) {
             r.addCar(QStringLiteral("12"), QStringLiteral("STR"));
             ASSERT_EQ(r.JACTimer(QStringLiteral("45.5")), Intake::Stored);
         },
         1},
        {"a second time without a car",
         [](RunRecorder &r) {
             r.addCar(QStringLiteral("7"), QStringLiteral("STR"));
             ASSERT_EQ(r.JACTimer(QStringLiteral("46.5")), Intake::Stored);
             ASSERT_EQ(r.JACTimer(QStringLiteral("47.5")), Intake::Appended);
         },
         1},
    };
    ASSERT_TRUE(settings_.announceRawTime);
    const QDir tmp(DataFolder::path() + QStringLiteral("/tmp"));
    // Notices, staged or in place; the empty spare files a worker makes
    // ahead of time come and go on their own.
    auto notices = [&] {
        QStringList out = tmp.entryList(QDir::Files | QDir::Hidden);
        out.removeIf([](const QString &n) { return n.startsWith(QLatin1String(".spare")); });
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Finish")).ok());
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes")).ok());
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Announce")).ok());
        for (const QString &n : tmp.entryList(QDir::Files | QDir::Hidden))
            QFile::remove(tmp.filePath(n));
        list_.clear();
        reload();
        c.plant(*recorder_);
        const QStringList files = notices();
        const int finishRows = count(QStringLiteral("SELECT COUNT(*) FROM Finish"));
        ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), c.announced);

        EXPECT_EQ(recorder_->JACTimer(QStringLiteral("48.25")), Intake::Appended);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Finish")), finishRows + 1); // the time is kept
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), c.announced);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Number = '' OR AN_Number IS NULL")), 0);
        EXPECT_EQ(notices(), files);
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral(".0"))));
    }
}

TEST_P(RecordingTest, CarEntrySplitting)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('SS', '12A')")).ok());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('SS', '12')")).ok());
    struct Case {
        const char *text;
        bool letters;
        const char *car, *cls;
    } cases[] = {
        {"", false, "", ""},         {"12STR", false, "12", "STR"}, {"STR12", false, "12", "STR"},
        {"str12", false, "12", "str"}, {"12 STR", false, "12", "STR"}, {"7", false, "7", "STR"},
        {"12", false, "12", ""},     {"12 STR", true, "12", "STR"}, {"12A", true, "12A", "SS"},
        {"A12", true, "12", "A"},    {"#5", false, "#5", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString car, cls;
        SplitCarEntry(db(), c.letters, QString::fromLatin1(c.text), &car, &cls);
        EXPECT_EQ(car, QString::fromLatin1(c.car));
        EXPECT_EQ(cls, QString::fromLatin1(c.cls));
    }
    EXPECT_EQ(GetDriverMemberNo(db(), QStringLiteral("12"), QStringLiteral("STR")), QStringLiteral("M12"));
    EXPECT_EQ(GetDriverMemberNo(db(), QStringLiteral("12"), QStringLiteral("SS")), QString());
}

TEST_P(RecordingTest, HeatChangeArchivesTheFinishTable)
{
    messages_.answers << Answer::Yes << Answer::Yes << Answer::No;
    EXPECT_EQ(StartNewHeat(db(), ev_, 0, &audit_).result, HeatChange::NoCars);
    EXPECT_EQ(messages_.messages.value(0),
              QStringLiteral("No cars ran this heat, do not need to advance to next heat"));
    recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    ASSERT_EQ(recorder_->JACTimer(QStringLiteral("45.1")), Intake::Stored);
    HeatChangeOutcome o = StartNewHeat(db(), ev_, list_.dataRowCount(), &audit_);
    ASSERT_EQ(o.result, HeatChange::Done) << o.error.toStdString();
    EXPECT_EQ(o.newHeat, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Finish_1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Finish")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Event_CurHeat FROM Event")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 1);
    EXPECT_EQ(audit_.lines.last(), QStringLiteral("NEW HEAT - Heat is now 2"));
    // The next heat starts on an empty list; Finish_2 missing, Finish_3 there.
    list_.clear();
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("CREATE TABLE Finish_3 AS SELECT * FROM Finish")).ok());
    recorder_->addCar(QStringLiteral("7"), QStringLiteral("STR"));
    o = StartNewHeat(db(), ev_, list_.dataRowCount(), &audit_);
    EXPECT_EQ(o.newHeat, 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Finish_2")), 1);
    // Declined: nothing changes.
    EXPECT_EQ(StartNewHeat(db(), ev_, 1, &audit_).result, HeatChange::Declined);
    EXPECT_EQ(count(QStringLiteral("SELECT Event_CurHeat FROM Event")), 3);
}

TEST_P(RecordingTest, AuditLogBesideTheEvent)
{
    DeskAuditLog log;
    log.setClock([] { return QDateTime(QDate(2025, 10, 4), QTime(14, 3, 27)); });
    EXPECT_TRUE(log.write(QStringLiteral("JAC TMR  - 47.315"))); // no event: nothing
    log.setEventName(event().name());
    log.setDebugSetting(kPlainAuditLogSetting);
    ASSERT_TRUE(log.write(QStringLiteral("JAC TMR  - 47.315")));
    const QString plain = DeskAuditLogPath(event().name(), kPlainAuditLogSetting);
    EXPECT_TRUE(plain.endsWith(QStringLiteral(".NLG")));
    EXPECT_FALSE(plain.contains(u'!'));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("10/04/25 14:03:27 - JAC TMR  - 47.315\r\n"));
    log.setDebugSetting(0);
    ASSERT_TRUE(log.write(QStringLiteral("JAC TMR  - 47.315")));
    QFile e(DeskAuditLogPath(event().name(), 0));
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    const QByteArray cipher = e.readAll();
    EXPECT_EQ(cipher.size(), QByteArray("10/04/25 14:03:27 - JAC TMR  - 47.315\r\n").size());
    EXPECT_NE(cipher, QByteArray("10/04/25 14:03:27 - JAC TMR  - 47.315\r\n"));
    EXPECT_EQ(DeskAuditLogPath(QStringLiteral("/x/My Event.tmr"), 0), QStringLiteral("/x/My Event.ELG"));
}

TEST_P(RecordingTest, AuditLogFollowsTheFileAtItsName)
{
    DeskAuditLog log;
    log.setClock([] { return QDateTime(QDate(2025, 10, 4), QTime(14, 3, 27)); });
    log.setEventName(event().name());
    log.setDebugSetting(kPlainAuditLogSetting);
    const QString plain = DeskAuditLogPath(event().name(), kPlainAuditLogSetting);
    QFile::remove(plain);
    ASSERT_TRUE(log.write(QStringLiteral("ONE")));
    ASSERT_TRUE(log.write(QStringLiteral("TWO")));
    auto contents = [&] {
        QFile f(plain);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(contents(), QByteArray("10/04/25 14:03:27 - ONE\r\n10/04/25 14:03:27 - TWO\r\n"));
    // A line written after the file was removed starts a new file.
    ASSERT_TRUE(QFile::remove(plain));
    ASSERT_TRUE(log.write(QStringLiteral("THREE")));
    EXPECT_EQ(contents(), QByteArray("10/04/25 14:03:27 - THREE\r\n"));
    // Another writer's lines and ours all stay in the file.
    DeskAuditLog other = log;
    ASSERT_TRUE(other.write(QStringLiteral("FOUR")));
    ASSERT_TRUE(log.write(QStringLiteral("FIVE")));
    EXPECT_EQ(contents(), QByteArray("10/04/25 14:03:27 - THREE\r\n10/04/25 14:03:27 - FOUR\r\n"
                                     "10/04/25 14:03:27 - FIVE\r\n"));
}

// What a timed run leaves for the officials and the peers: the desk's audit
// log, plain (setting 888) for car 12 and enciphered for car 7, and car 12's
// run notice for the announcer and live programs (its event key, which
// names the test's own event, read as "<event key>"); each whole.
TEST_P(RecordingTest, GoldenAuditLogAndRunNoticeOfTimedRuns)
{
    DeskAuditLog log;
    log.setClock([] { return QDateTime(QDate(2026, 7, 4), QTime(13, 5, 9)); });
    log.setEventName(event().name());
    log.setDebugSetting(kPlainAuditLogSetting);
    RunRecorder recorder(db(), ev_, settings_, list_, &log);
    recorder.setClock([] { return QDateTime(QDate(2026, 7, 4), QTime(13, 5, 9)); });
    const int row = recorder.addCar(QStringLiteral("12"), QStringLiteral("STR"));
    list_.setCell(row, Penalty, QStringLiteral("+2"));
    ASSERT_EQ(recorder.JACTimer(QStringLiteral("44.5")), Intake::Stored) << recorder.lastError().toStdString();
    auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    const QByteArray plain = bytesOf(DeskAuditLogPath(event().name(), kPlainAuditLogSetting));
    test::ExpectGolden(QStringLiteral("entry/audit-log.NLG"), plain);
    QByteArray notice = announceFile(QStringLiteral("STR12.1"));
    notice.replace(NoticeEventKey(db()).toLatin1(), "<event key>");
    test::ExpectGolden(QStringLiteral("entry/run-notice-STR12.1"), notice);

    log.setDebugSetting(0);
    recorder.addCar(QStringLiteral("7"), QStringLiteral("STR"));
    ASSERT_EQ(recorder.JACTimer(QStringLiteral("46.25")), Intake::Stored) << recorder.lastError().toStdString();
    test::ExpectGolden(QStringLiteral("entry/audit-log.ELG"), bytesOf(DeskAuditLogPath(event().name(), 0)));
}

VM_INSTANTIATE_ENGINES(RecordingTest);

} // namespace

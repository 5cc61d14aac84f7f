// Compacting the open event file: the event file is compacted where it is
// with every row kept, the event as it was is kept as .BCK, the questions
// about left-over files are asked, the event is open again afterwards, and a
// failure at any step leaves the event file in place.
#include "db/eventcompaction.h"
#include "fixtures.h"
#include "plants.h"

#include "core/datafolder.h"
#include "core/safefile.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

using namespace vm;
using namespace vm::adminops;

namespace {

class CompactionTest : public vm::test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        vm::test::copyBaseFiles(folder());
        QDir().mkpath(folder() + QStringLiteral("/events"));
        path_ = folder() + QStringLiteral("/events/Day1.TMR");
        ASSERT_TRUE(QFile::copy(QDir(vm::test::baseFilesFolder()).filePath(QStringLiteral("VmBaseEvent.add")), path_));
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        EventDatabase &ev = EventDatabase::current();
        ev.setRecentRecorder([](const QString &, const QString &) {});
        ASSERT_TRUE(ev.OpenEventDatabase(path_));
        // Rows to keep, and rows deleted so there is space to give back.
        SqlTransaction tx(ev.connection());
        for (int i = 0; i < 400; ++i)
            ExecuteSql(ev.connection(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Comments) VALUES ('S1', ?, ?)"),
                       {QString::number(i), QString(200, u'x')});
        ExecuteSql(ev.connection(), QStringLiteral("DELETE FROM Driver WHERE DR_Number_Int IS NULL AND DR_Number <> '7'"));
        tx.commit();
        // Closed and opened again: the file holds the freed space now.
        ASSERT_TRUE(ev.CloseEventDatabase());
        ASSERT_TRUE(ev.OpenEventDatabase(path_));
        hooks_.ask = [this](const QString &text, const QString &title, QuestionButtons b) {
            asked_ << text + u'|' + title + (b == QuestionButtons::YesNoCancel ? QStringLiteral("|YNC") : QStringLiteral("|YN"));
            return answers_.isEmpty() ? QuestionAnswer::No : answers_.takeFirst();
        };
        hooks_.message = [this](const QString &m) { shown_ << m; };
        hooks_.clearTree = [this] { ++cleared_; };
    }
    void TearDown() override
    {
        EventDatabase::current().CloseEventDatabase();
        EventDatabase::current().setRecentRecorder({});
        TempDataFolder::TearDown();
    }
    int drivers()
    {
        return ExecuteSql(EventDatabase::current().connection(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar(0).toInt();
    }
    // The drivers of the kept copy, read from the file itself.
    int keptDrivers()
    {
        DbConnection c = DbConnection::openSqlite(path_ + QStringLiteral(".BCK"));
        return c.isOpen() ? ExecuteSql(c, QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar(-1).toInt() : -1;
    }
    // A scratch folder as a compaction that ended early leaves it.
    QString plantScratch()
    {
        const QString f = MakePrivateFolder(QFileInfo(path_).absolutePath(), QStringLiteral(".tmpdb-"));
        QFile left(f + QStringLiteral("/tmpdb.TMR"));
        EXPECT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("old scratch");
        return f;
    }
    QString path_;
    CompactHooks hooks_;
    QStringList asked_, shown_;
    QList<QuestionAnswer> answers_;
    int cleared_ = 0;
};

TEST_F(CompactionTest, CompactsBesideTheEventAndKeepsTheOldFile)
{
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &before), 0);
    EXPECT_EQ(CompactEventFile(EventDatabase::current(), hooks_), CompactOutcome::Compacted);
    EXPECT_EQ(shown_, QStringList({"Database Compact Complete"}));
    EXPECT_TRUE(asked_.isEmpty());
    EXPECT_TRUE(EventDatabase::current().isOpen());
    EXPECT_EQ(drivers(), 1);
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &after), 0);
    EXPECT_LT(after.st_size, before.st_size);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the event file was replaced, not compacted where it is";
    EXPECT_EQ(keptDrivers(), 1);
    EXPECT_TRUE(CompactScratchLeft(path_).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DataFolder::filePath(QStringLiteral("tmpdb.TMR"))));

    // Twice in a row: the kept copy is asked about; Yes replaces it with
    // the event as it was before the second compaction.
    ExecuteSql(EventDatabase::current().connection(),
               QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('S1', '8')"));
    shown_.clear();
    answers_ = {QuestionAnswer::Yes};
    EXPECT_EQ(CompactEventFile(EventDatabase::current(), hooks_), CompactOutcome::Compacted);
    EXPECT_EQ(asked_, QStringList({"Backup already exists.  Overwrite?||YN"}));
    EXPECT_EQ(keptDrivers(), 2);
    EXPECT_EQ(drivers(), 2);
}

TEST_F(CompactionTest, LeftOverFilesAreAskedAboutAndNoKeepsEverything)
{
    plantScratch();
    const qint64 before = QFileInfo(path_).size();
    answers_ = {QuestionAnswer::No};
    EXPECT_EQ(CompactEventFile(EventDatabase::current(), hooks_), CompactOutcome::Cancelled);
    EXPECT_EQ(asked_, QStringList({"Backup already exists. Overwrite?|Attention!|YNC"}));
    EXPECT_EQ(QFileInfo(path_).size(), before);
    EXPECT_TRUE(EventDatabase::current().isOpen()) << "the event is open again after an early end";
    EXPECT_EQ(drivers(), 1);

    // Yes to the scratch file, No to the kept copy: the event stays as it was.
    QFile bck(path_ + QStringLiteral(".BCK"));
    ASSERT_TRUE(bck.open(QIODevice::WriteOnly));
    bck.write("older");
    bck.close();
    asked_.clear();
    answers_ = {QuestionAnswer::Yes, QuestionAnswer::No};
    EXPECT_EQ(CompactEventFile(EventDatabase::current(), hooks_), CompactOutcome::Cancelled);
    EXPECT_EQ(asked_.size(), 2);
    EXPECT_EQ(QFileInfo(path_).size(), before);
    EXPECT_EQ(QFileInfo(path_ + QStringLiteral(".BCK")).size(), 5);
    EXPECT_TRUE(EventDatabase::current().isOpen());
}

TEST_F(CompactionTest, AFailedStepLeavesTheEventFileInPlace)
{
    // A folder where the kept copy would go: it cannot be removed.
    ASSERT_TRUE(QDir().mkpath(path_ + QStringLiteral(".BCK/inside")));
    answers_ = {QuestionAnswer::Yes};
    EXPECT_EQ(CompactEventFile(EventDatabase::current(), hooks_), CompactOutcome::BackupFailed);
    ASSERT_EQ(shown_.size(), 2);
    EXPECT_TRUE(shown_[0].contains(QStringLiteral("Day1.TMR.BCK"))) << shown_[0].toStdString();
    EXPECT_TRUE(shown_[1].startsWith(QStringLiteral("Cannot Backup Database: "))) << shown_[1].toStdString();
    EXPECT_TRUE(QFileInfo(path_).isFile());
    EXPECT_TRUE(EventDatabase::current().isOpen());
    EXPECT_EQ(drivers(), 1);
    EXPECT_EQ(cleared_, 0);

    // The scratch file stays after an early end, as the next compaction's
    // question. One that cannot be removed: the event keeps its file.
    ASSERT_EQ(CompactScratchLeft(path_).size(), 1);
    EXPECT_TRUE(QFileInfo(CompactScratchLeft(path_)[0] + QStringLiteral("/tmpdb.TMR")).isFile());
    ASSERT_TRUE(RemovePrivateFolder(CompactScratchLeft(path_)[0]));
    QDir(path_ + QStringLiteral(".BCK")).removeRecursively();
    shown_.clear();
    ASSERT_TRUE(QDir().mkpath(plantScratch() + QStringLiteral("/inside")));
    answers_ = {QuestionAnswer::Yes};
    EXPECT_NE(CompactEventFile(EventDatabase::current(), hooks_), CompactOutcome::Compacted);
    EXPECT_TRUE(QFileInfo(path_).isFile());
    EXPECT_TRUE(EventDatabase::current().isOpen());
    EXPECT_EQ(drivers(), 1);
}

// A program killed at any moment of a compaction never leaves the event
// without its file: after each kill the event file opens as a database
// holding every row stored before the compactions began.
TEST_F(CompactionTest, AKilledCompactionLeavesTheEventFileWhole)
{
    EventDatabase::current().CloseEventDatabase();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/velmar_test_compactor");
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    QRandomGenerator rng(31337);
    int completed = 0;
    for (int round = 0; round < 8; ++round) {
        QProcess p;
        p.start(program, {path_, folder(), QStringLiteral("50")});
        ASSERT_TRUE(p.waitForStarted(5000));
        QByteArray out;
        if (round % 2 == 1) {
            // Every other round lets one compaction finish first, so a slow
            // or busy machine still kills some runs in the middle of a later
            // compaction rather than only before the first one ends.
            QElapsedTimer waited;
            waited.start();
            while (!out.contains("compacted") && waited.elapsed() < 60000 && p.state() == QProcess::Running) {
                p.waitForReadyRead(200);
                out += p.readAllStandardOutput();
            }
            ASSERT_TRUE(out.contains("compacted")) << "round " << round << ": no compaction finished within a minute";
        }
        QThread::msleep(20 + rng.bounded(300));
        p.kill();
        p.waitForFinished(5000);
        out += p.readAllStandardOutput();
        completed += QString::fromLatin1(out).count(QStringLiteral("compacted"));
        ASSERT_TRUE(QFileInfo(path_).isFile()) << "round " << round;
        DbConnection c = DbConnection::openSqlite(path_);
        ASSERT_TRUE(c.isOpen()) << "round " << round;
        EXPECT_EQ(ExecuteSql(c, QStringLiteral("PRAGMA integrity_check")).scalar(0).toString(), QStringLiteral("ok"));
        EXPECT_EQ(ExecuteSql(c, QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar(0).toInt(), 1) << "round " << round;
        EXPECT_EQ(ExecuteSql(c, QStringLiteral("SELECT DR_Number FROM Driver")).scalar(0).toString(), QStringLiteral("7"));
    }
    EXPECT_GT(completed, 0) << "no compaction completed before a kill";
}

} // namespace

namespace {

// Links planted in the event's folder by another account: at the old
// scratch name and at the kept copy's name, dangling or to a file elsewhere.
// Nothing is written through them, and the event file stays a plain file.
TEST_F(CompactionTest, NoPlantedLinkIsWrittenThrough)
{
    const QString events = QFileInfo(path_).absolutePath();
    const QString elsewhere = folder() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    struct Plant {
        const char *name;   // in the event's folder
        bool targetExists;  // the link leads to an existing file
    };
    const Plant plants[] = {{"tmpdb.TMR", false}, {"tmpdb.TMR", true}, {"Day1.TMR.BCK", false}, {"Day1.TMR.BCK", true}};
    for (const Plant &p : plants) {
        SCOPED_TRACE(std::string(p.name) + (p.targetExists ? " -> file" : " -> nothing"));
        const QString at = events + u'/' + QString::fromLatin1(p.name);
        const QString target = elsewhere + QStringLiteral("/victim");
        QFile::remove(at);
        QFile::remove(target);
        if (p.targetExists) {
            QFile v(target);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly));
            v.write("victim");
        }
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
        answers_ = {QuestionAnswer::Yes};
        EXPECT_EQ(CompactEventFile(EventDatabase::current(), hooks_), CompactOutcome::Compacted);
        if (p.targetExists) {
            QFile v(target);
            ASSERT_TRUE(v.open(QIODevice::ReadOnly));
            EXPECT_EQ(v.readAll(), QByteArray("victim"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << "written through the link";
        }
        EXPECT_FALSE(QFileInfo(path_).isSymLink());
        EXPECT_TRUE(QFileInfo(path_).isFile());
        EXPECT_FALSE(QFileInfo(path_ + QStringLiteral(".BCK")).isSymLink());
        EXPECT_EQ(keptDrivers(), 1);
        EXPECT_EQ(drivers(), 1);
    }
}

} // namespace

namespace {

// The kept copy's name in an event folder other accounts may write to: a
// link (to a victim or dangling) or another user's file there is replaced by
// the kept copy, never followed or written; a folder there is refused with a
// message naming the kept copy. Under umask 022 and 000 the event keeps every
// row and is open again, and the kept copy is 0644 (the engine's mode for a
// new database file, whatever the umask).
TEST_F(CompactionTest, PlantsAtTheKeptCopysNameAreReplacedOrRefusedNeverFollowed)
{
    const QString bck = path_ + QStringLiteral(".BCK");
    vm::test::checkOutputPlants(
        {{QStringLiteral("kept copy (<event>.BCK)"), bck,
          [&](QString *m) {
              // Yes to the kept copy, and to the scratch folder a refused
              // kept copy leaves for the next compaction.
              answers_ = {QuestionAnswer::Yes, QuestionAnswer::Yes};
              shown_.clear();
              const CompactOutcome outcome = CompactEventFile(EventDatabase::current(), hooks_);
              *m = shown_.join(u' ');
              EXPECT_TRUE(EventDatabase::current().isOpen());
              EXPECT_EQ(drivers(), 1) << "the event's rows";
              EXPECT_TRUE(QFileInfo(path_).isFile() && !QFileInfo(path_).isSymLink());
              return outcome == CompactOutcome::Compacted;
          },
          0644, true}},
        folder() + QStringLiteral("/victims"));
    EXPECT_TRUE(CompactScratchLeft(path_).isEmpty());
}

// Names of the scratch folder's form (".tmpdb-" and 16 hexadecimal digits)
// that another account leaves beside the event: a link to a victim, a
// dangling link, a link to a folder with a victim in it, another user's
// folder with a file in it and another user's file. None is taken for a
// left-over scratch folder of ours: no question, nothing in them removed or
// written, and the compaction completes with every row. Under umask 022 and
// 000.
TEST_F(CompactionTest, NamesOfTheScratchFoldersFormLeftByOthersAreLeftAlone)
{
    using namespace vm::test;
    const QString events = QFileInfo(path_).absolutePath();
    const QString victimFolder = folder() + QStringLiteral("/victims");
    const QString at = events + QStringLiteral("/.tmpdb-0123456789abcdef");
    struct Row {
        const char *what;
        std::function<bool(const QString &victim)> plantAt;
    };
    const QList<Row> rows = {
        {"link to a victim", [&](const QString &v) { return plant(Plant::LinkToVictim, at, v); }},
        {"dangling link", [&](const QString &v) { return plant(Plant::DanglingLink, at, v); }},
        {"link to a folder with a victim",
         [&](const QString &) {
             return ::symlink(QFile::encodeName(victimFolder).constData(), QFile::encodeName(at).constData()) == 0;
         }},
        {"another user's folder with a file",
         [&](const QString &) {
             if (::geteuid() != 0)
                 return false;
             QDir().mkpath(at);
             QFile f(at + QStringLiteral("/tmpdb.TMR"));
             f.open(QIODevice::WriteOnly);
             f.write(kForeignBytes);
             f.close();
             return ::chown(QFile::encodeName(at).constData(), kForeignUid, kForeignUid) == 0
                    && ::chown(QFile::encodeName(f.fileName()).constData(), kForeignUid, kForeignUid) == 0;
         }},
        {"another user's file", [&](const QString &v) { return plant(Plant::ForeignFile, at, v); }},
    };
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        const mode_t saved = ::umask(mask);
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.what) + ", umask " + (mask ? "022" : "000"));
            QFile::remove(path_ + QStringLiteral(".BCK"));
            ::unlink(QFile::encodeName(at).constData());
            QDir(at).removeRecursively();
            const QString victim = victimFolder + QStringLiteral("/victim.txt");
            ::unlink(QFile::encodeName(victim).constData());
            makeVictim(victimFolder);
            const FileState victimBefore = stateOf(victim);
            if (!row.plantAt(victim))
                continue; // another user's file needs root
            const FileState plantBefore = stateOf(at);
            const FileState insideBefore = stateOf(at + QStringLiteral("/tmpdb.TMR"));
            asked_.clear();
            EXPECT_EQ(CompactEventFile(EventDatabase::current(), hooks_), CompactOutcome::Compacted)
                << shown_.join(u'|').toStdString();
            EXPECT_TRUE(asked_.isEmpty()) << asked_.join(u'|').toStdString();
            EXPECT_EQ(stateOf(victim), victimBefore) << "the victim changed";
            EXPECT_FALSE(stateOf(danglingTarget(victim)).exists) << "written through a dangling link";
            EXPECT_EQ(stateOf(at), plantBefore) << "the plant changed";
            EXPECT_EQ(stateOf(at + QStringLiteral("/tmpdb.TMR")), insideBefore) << "what is in it changed";
            EXPECT_EQ(drivers(), 1);
            EXPECT_EQ(keptDrivers(), 1);
            ::unlink(QFile::encodeName(at).constData());
            QDir(at).removeRecursively();
        }
        ::umask(saved);
    }
}

} // namespace

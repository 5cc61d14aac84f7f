// Backup, compaction and the repair of a file that is not a database.
#include "core/datafolder.h"
#include "db/eventdatabase.h"
#include "db/eventfile.h"
#include "db/newevent.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "plants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using namespace vm;

namespace {

class Compaction : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        test::copyBaseFiles(folder());
        repairsDoneThisRun() = 0;
        event_ = dataPath("club.TMR");
        ASSERT_TRUE(CreateEventDatabase(event_, 0, ""));
        ASSERT_TRUE(ExecuteSql(EventDatabase::current().connection(),
                               "INSERT INTO Driver (Dr_ClassDes, Dr_Number) VALUES ('SS', '7')")
                        .ok());
        EventDatabase::current().CloseEventDatabase();
    }
    void TearDown() override
    {
        EventDatabase::current().CloseEventDatabase();
        TempDataFolder::TearDown();
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString event_;
};

TEST_F(Compaction, BackupWritesACompactedCopyThatOpens)
{
    const QString target = dataPath("club-backup.TMR");
    ASSERT_TRUE(CompactJetDatabase(event_, target));
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(target));
    EXPECT_EQ(ExecuteSql(EventDatabase::current().connection(), "SELECT Dr_Number FROM Driver").scalar().toString(),
              "7");
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(Compaction, AnExistingTargetIsRefusedWithAWarning)
{
    QFile f(CompactionScratchPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("leftover");
    f.close();
    EXPECT_FALSE(CompactJetDatabase(event_, CompactionScratchPath()));
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_EQ(messages_.icons[0], MessageIcon::Warning);
    EXPECT_EQ(bytes(CompactionScratchPath()), "leftover");
}

TEST_F(Compaction, RepairReplacesTheFileAndKeepsTheDamagedCopy)
{
    // A damaged event: the page size of its header is overwritten.
    QByteArray data = bytes(event_);
    data[16] = 0;
    data[17] = 3;
    {
        QFile f(event_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Not a database at all: the repair cannot compact it; the file is kept,
    // its .BCK is the byte copy, and the open reports the failure.
    EXPECT_FALSE(EventDatabase::current().OpenEventDatabase(event_));
    EXPECT_EQ(bytes(event_ + ".BCK"), data);
    EXPECT_EQ(bytes(event_), data);
    EXPECT_FALSE(QFile::exists(CompactionScratchPath()));
    ASSERT_GE(messages_.messages.size(), 3);
    EXPECT_EQ(messages_.icons[0], MessageIcon::Warning); // the engine's text
    EXPECT_EQ(messages_.messages[1], "An error occurred while attempt to open event database");
    EXPECT_TRUE(messages_.messages.last().startsWith("Cannot open event " + event_ + ", Err=0"));
    EXPECT_EQ(repairsDoneThisRun(), 1);

    // Two repairs a run at most: a third damaged open is not repaired.
    messages_.messages.clear();
    EventDatabase::current().OpenEventDatabase(event_);
    EXPECT_EQ(repairsDoneThisRun(), 2);
    messages_.messages.clear();
    EventDatabase::current().OpenEventDatabase(event_);
    EXPECT_EQ(repairsDoneThisRun(), 2);
    EXPECT_EQ(messages_.messages, QStringList({"Cannot open event " + event_ + ", Err=0"}));
}

// A file that is no database at all (a text, or a database file whose
// header is gone) is refused as it is: no repair, no backup copy beside it,
// one message in the suite's words.
TEST_F(Compaction, AFileThatIsNoDatabaseIsRefusedWithoutARepair)
{
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"a text", "Club day results\r\n"},
        {"a database whose header is overwritten", bytes(event_).replace(0, 16, QByteArray(16, 'X'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(event_);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        const QStringList before = QDir(QFileInfo(event_).absolutePath()).entryList(QDir::Files);
        messages_.messages.clear();
        EXPECT_FALSE(EventDatabase::current().OpenEventDatabase(event_));
        EXPECT_EQ(messages_.messages,
                  QStringList({"Cannot open event " + event_ + ": Not an event file: it is not a database."}));
        EXPECT_EQ(bytes(event_), c.bytes);
        EXPECT_FALSE(QFile::exists(event_ + ".BCK"));
        EXPECT_EQ(QDir(QFileInfo(event_).absolutePath()).entryList(QDir::Files), before);
        EXPECT_EQ(repairsDoneThisRun(), 0);
    }
}

TEST_F(Compaction, RepairOfAReadableFileReopensItAsTheEvent)
{
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event_));
    const QByteArray before = bytes(event_);
    ASSERT_TRUE(BackupEventDatabase(event_, true));
    EXPECT_TRUE(EventDatabase::current().isOpen());
    EXPECT_EQ(EventDatabase::current().currentEventFile(), event_);
    EXPECT_FALSE(QFile::exists(CompactionScratchPath()));
    EXPECT_TRUE(QFile::exists(event_ + ".BCK"));
    EXPECT_EQ(ExecuteSql(EventDatabase::current().connection(), "SELECT count(*) FROM Driver").scalar().toInt(), 1);
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(Compaction, RepairOfAnotherFileLeavesTheOpenEventAlone)
{
    const QString other = dataPath("other.TMR");
    ASSERT_TRUE(QFile::copy(event_, other));
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event_));
    ASSERT_TRUE(BackupEventDatabase(other, false));
    EXPECT_TRUE(EventDatabase::current().isOpen());
    EXPECT_EQ(EventDatabase::current().currentEventFile(), event_);
}

// A repair keeps the file as it was, byte for byte, as "<event>.BCK" and puts
// a copy that opens with every row in the event's place, under its name.
TEST_F(Compaction, RepairKeepsTheByteCopyAndTheEventOpensAgain)
{
    const QByteArray before = bytes(event_);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(BackupEventDatabase(event_, true)) << messages_.messages.join(u'|').toStdString();
    EXPECT_EQ(bytes(event_ + ".BCK"), before);
    EXPECT_TRUE(EventDatabase::current().isOpen());
    EXPECT_EQ(EventDatabase::current().currentEventFile(), event_);
    EXPECT_EQ(ExecuteSql(EventDatabase::current().connection(), "SELECT Dr_Number FROM Driver").scalar().toString(),
              "7");
    EXPECT_TRUE(messages_.messages.isEmpty());
}

// A byte copy that cannot take the name "<event>.BCK" (a folder holds it)
// stops the repair with "Cannot Backup Database: <description>( <number>)";
// the event file is left as it was.
TEST_F(Compaction, ARefusedByteCopyIsReportedWithItsNumber)
{
    const QByteArray before = bytes(event_);
    ASSERT_TRUE(QDir().mkpath(event_ + ".BCK/inside"));
    EXPECT_FALSE(RepairEventFile(event_));
    ASSERT_FALSE(messages_.messages.isEmpty());
    const QRegularExpression form(QStringLiteral("^Cannot Backup Database: \\S.*\\( \\d+\\)$"));
    EXPECT_TRUE(form.match(messages_.messages.last()).hasMatch()) << messages_.messages.last().toStdString();
    EXPECT_EQ(bytes(event_), before);
    EXPECT_TRUE(QFileInfo(event_ + ".BCK").isDir());
}

// The repair's names in a folder other accounts may write to: a link (to a
// victim or dangling) or another user's file at "<event>.BCK" is replaced by
// the byte copy, never followed or written; a folder there is refused with a
// message naming it. Under umask 022 and 000 the event keeps its rows and
// stays a plain file; the byte copy is exactly 0644.
TEST_F(Compaction, RepairReplacesOrRefusesWhatIsPlantedAtTheKeptCopysName)
{
    auto rows = [&] {
        OpenResult r = OpenJetConnection(event_, true);
        return r.conn.isOpen() ? ExecuteSql(r.conn, "SELECT Dr_Number FROM Driver").scalar().toString() : QString();
    };
    test::checkOutputPlants({{QStringLiteral("repair's byte copy (<event>.BCK)"), event_ + ".BCK",
                              [&](QString *m) {
                                  messages_.messages.clear();
                                  const bool ok = RepairEventFile(event_);
                                  *m = messages_.messages.join(u' ');
                                  EXPECT_TRUE(QFileInfo(event_).isFile() && !QFileInfo(event_).isSymLink());
                                  EXPECT_EQ(rows(), "7");
                                  return ok;
                              },
                              0644, true}},
                            folder() + "/victims");
}

// The old scratch name "tmpdb.TMR" in the data folder, planted by another
// account as a link to a victim, a dangling link, a folder or another user's
// file: the repair neither writes through it nor moves it into the event's
// place; the event stays a plain file with its rows and the plant is left as
// it was. Under umask 022 and 000.
TEST_F(Compaction, RepairNeverUsesWhatIsPlantedAtTheOldScratchName)
{
    using namespace vm::test;
    const QString victimFolder = folder() + "/victims";
    const QString victim = victimFolder + "/victim.txt";
    const QString at = CompactionScratchPath();
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        const mode_t saved = ::umask(mask);
        for (const Plant p : {Plant::LinkToVictim, Plant::DanglingLink, Plant::Folder, Plant::ForeignFile}) {
            SCOPED_TRACE(std::string(plantName(p)) + ", umask " + (mask ? "022" : "000"));
            ::unlink(QFile::encodeName(victim).constData());
            makeVictim(victimFolder);
            const FileState victimBefore = stateOf(victim);
            if (!plant(p, at, victim))
                continue; // another user's file needs root
            const FileState plantBefore = stateOf(at);
            messages_.messages.clear();
            EXPECT_TRUE(RepairEventFile(event_)) << messages_.messages.join(u'|').toStdString();
            EXPECT_EQ(stateOf(victim), victimBefore) << "the victim changed";
            EXPECT_FALSE(stateOf(danglingTarget(victim)).exists) << "written through a dangling link";
            EXPECT_EQ(stateOf(at), plantBefore) << "the plant changed";
            EXPECT_TRUE(QFileInfo(event_).isFile() && !QFileInfo(event_).isSymLink());
            OpenResult r = OpenJetConnection(event_, true);
            ASSERT_TRUE(r.conn.isOpen()) << r.error.toStdString();
            EXPECT_EQ(ExecuteSql(r.conn, "SELECT Dr_Number FROM Driver").scalar().toString(), "7");
            r.conn.close();
            ::unlink(QFile::encodeName(at).constData());
            ::rmdir(QFile::encodeName(at).constData());
            ::unlink(QFile::encodeName(danglingTarget(victim)).constData());
        }
        ::umask(saved);
    }
}

} // namespace

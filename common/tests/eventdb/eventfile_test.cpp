// Backup, compaction and the repair of a file that is not a database.
#include "core/datafolder.h"
#include "db/eventdatabase.h"
#include "db/eventfile.h"
#include "db/newevent.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QFile>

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
    // A damaged event: the page header is overwritten.
    QByteArray data = bytes(event_);
    data.replace(0, 16, QByteArray(16, 'X'));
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

} // namespace

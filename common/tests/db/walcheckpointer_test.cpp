// The log of a WAL-mode event file is copied back by a worker thread, not
// inside a writer's commit; the log stays short and nothing is lost.
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/statementcache.h"
#include "db/walcheckpointer.h"
#include "fixtures.h"

#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

using namespace vm;

namespace {

class Checkpoints : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        path_ = dataPath("c.TMR");
        DbConnection c = DbConnection::createSqlite(path_);
        ASSERT_TRUE(c.isOpen());
        ASSERT_TRUE(ExecuteSql(c, "CREATE TABLE R (id INTEGER PRIMARY KEY, v REAL, pad TEXT)").ok());
    }
    qint64 walSize() const { return QFileInfo(path_ + "-wal").size(); }
    bool store(DbConnection &c, int i)
    {
        SqlTransaction tx(c);
        return ExecuteSql(c, "INSERT INTO R (v, pad) VALUES (?, ?)", {i, QString(200, u'x')}).ok() && tx.commit();
    }
    QString path_;
};

TEST_F(Checkpoints, WorkerKeepsTheLogShortAndLosesNothing)
{
    DbConnection c = DbConnection::openSqlite(path_);
    ASSERT_TRUE(c.isOpen());
    sqlite3 *h = c.statements()->sqliteHandle();
    ASSERT_NE(h, nullptr);
    qint64 longest = 0;
    {
        // A low threshold, so that a few hundred commits need several copies.
        WalCheckpointer worker(h, path_, 20);
        for (int i = 0; i < 400; ++i) {
            ASSERT_TRUE(store(c, i));
            longest = std::max(longest, walSize());
        }
        for (int wait = 0; wait < 200 && worker.checkpoints() == 0; ++wait)
            QThread::msleep(10);
        EXPECT_GT(worker.checkpoints(), 0);
        // A copy is asked for once per threshold of frames, not per commit:
        // a one-row insert writes at most four pages (the leaf, a split's
        // two, the header page), so 400 commits give at most 80 asks and
        // no more copies than that.
        EXPECT_LE(worker.checkpoints(), 400 * 4 / 20);
    }
    // Without copies the log would hold 400 commits' pages (over 800 frames).
    // A writer without pause copies the rest itself at four times the
    // threshold; on a busy machine that copy can find the worker's own in its
    // way and end early, so the log may pass 80 frames by a few commits
    // before the next one catches up: it stays well under twice that.
    EXPECT_LT(longest, 160 * 4120);
    c.close();
    DbConnection again = DbConnection::openSqlite(path_);
    EXPECT_EQ(ExecuteSql(again, "SELECT COUNT(*) FROM R").scalar().toInt(), 400);
    EXPECT_EQ(ExecuteSql(again, "PRAGMA integrity_check").scalar().toString(), "ok");
}

// While the log stays long (a writer that does not pause keeps it from
// starting over) a copy is asked for at the threshold and then once per
// further threshold of frames; at four times the threshold the writer copies
// itself; a log that started over (shorter than after the last commit)
// starts the count again.
TEST(CheckpointPacing, AsksOncePerThresholdOfFrames)
{
    using Ask = CheckpointPacing::Ask;
    struct Step {
        int frames;
        Ask ask;
    };
    const Step steps[] = {
        {3, Ask::None},    {9, Ask::None},     {10, Ask::Worker}, {12, Ask::None},  {19, Ask::None},
        {21, Ask::Worker}, {25, Ask::None},    {30, Ask::None},   {31, Ask::Worker}, {39, Ask::None},
        {41, Ask::Writer}, {45, Ask::None},    {51, Ask::Writer}, {2, Ask::None},    // started over
        {8, Ask::None},    {10, Ask::Worker},  {11, Ask::None},   {4, Ask::None},    {14, Ask::Worker},
        {35, Ask::Worker}, {12, Ask::Worker}, // started over with one long commit
        {13, Ask::None},
    };
    CheckpointPacing pacing(10);
    int n = 0;
    for (const Step &s : steps) {
        EXPECT_EQ(pacing.onCommit(s.frames), s.ask) << "step " << n << ", " << s.frames << " frames";
        ++n;
    }
}

// Every read-write connection has one, with the engine's usual threshold;
// closing in the middle of the writes is clean and the file is whole.
TEST_F(Checkpoints, EveryConnectionCopiesOffItsCommits)
{
    qint64 longest = 0;
    {
        DbConnection c = DbConnection::openSqlite(path_);
        for (int i = 0; i < 2500; ++i) {
            ASSERT_TRUE(store(c, i));
            longest = std::max(longest, walSize());
        }
    }
    EXPECT_LT(longest, 4100 * 4120);
    EXPECT_FALSE(QFileInfo::exists(path_ + "-wal")); // the last close copies and removes it
    DbConnection again = DbConnection::openSqlite(path_, ConnectionOptions{true});
    EXPECT_EQ(ExecuteSql(again, "SELECT COUNT(*) FROM R").scalar().toInt(), 2500);
    EXPECT_EQ(ExecuteSql(again, "PRAGMA integrity_check").scalar().toString(), "ok");
}

} // namespace

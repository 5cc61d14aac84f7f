// Files the shared code writes or appends to for the user, in folders other
// accounts may write to (an event's folder, the data folder): a link, a
// dangling link, a folder or another user's file planted at the name is
// refused with a message naming the file, under umask 022 and 000, and
// whatever it points to is left alone; with nothing planted the file gets
// exactly its own mode. Also the private folders of the upload queues.
#include "core/auditlog.h"
#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/pagewriter.h"
#include "core/safefile.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "net/uploadqueue.h"
#include "plants.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace vm;
using namespace vm::test;

namespace {

class OutputPlants : public TempDataFolder {
protected:
    void TearDown() override
    {
        setSqlLogging(false);
        setSqlLogPath(QString());
        TempDataFolder::TearDown();
    }
};

TEST_F(OutputPlants, EverySharedOutputRefusesWhatIsPlantedAtItsName)
{
    const QString shared = folder() + QStringLiteral("/shared");
    QDir().mkpath(shared);
    const QString sqlLog = shared + QStringLiteral("/SqlLog.txt");
    setSqlLogPath(sqlLog);
    const QList<OutputRow> rows = {
        {QStringLiteral("document or workbook (WriteOutputFile)"), shared + QStringLiteral("/Report.xlsx"),
         [&](QString *m) { return WriteOutputFile(shared + QStringLiteral("/Report.xlsx"), "PK new", m); }, 0644},
        {QStringLiteral("owner-only output"), shared + QStringLiteral("/known_hosts"),
         [&](QString *m) { return WriteOutputFile(shared + QStringLiteral("/known_hosts"), "host key", m, 0600); },
         0600},
        {QStringLiteral("SqlLog.txt"), sqlLog,
         [&](QString *m) {
             setSqlLogging(true);
             DbConnection none; // the log line is written before the connection is used
             const SqlResult r = ExecuteSql(none, QStringLiteral("SELECT 1"), {});
             setSqlLogging(false);
             *m = r.error;
             return !r.error.startsWith(QStringLiteral("Cannot write the SQL log"));
         }},
        {QStringLiteral("event log (.ELG)"), shared + QStringLiteral("/event.ELG"),
         [&](QString *m) {
             return AppendLogLine(shared + QStringLiteral("/event.ELG"), QStringLiteral("TEST"), QStringLiteral("x"), m);
         }},
        {QStringLiteral("debug text appended (AppendToFile)"), shared + QStringLiteral("/MSRDebug.txt"),
         [&](QString *m) { return AppendToFile(QStringLiteral("line\r\n"), shared + QStringLiteral("/MSRDebug.txt"), m); }},
        {QStringLiteral("page in web/ (WritePageFile)"), shared + QStringLiteral("/index.html"),
         [&](QString *m) { return WritePageFile(shared + QStringLiteral("/index.html"), "<p>page</p>", m); }, 0644,
         true},
    };
    checkOutputPlants(rows, folder() + QStringLiteral("/victims"));
}

// The upload queues' folders are this user's alone whatever the umask
// ("Uploads" and the queue below it); a queue folder another account made,
// or a link there, is not used for the journal.
TEST_F(OutputPlants, UploadQueueFoldersArePrivateUnderUmaskZero)
{
    DataFolder::setOverride(folder() + QStringLiteral("/data"));
    QDir().mkpath(folder() + QStringLiteral("/data"));
    const mode_t saved = ::umask(0);
    const QString journal = UploadJournalFolder(QStringLiteral("VmAnnounce"));
    {
        UploadQueue queue;
        queue.setJournalFolder(journal);
        EXPECT_EQ(queue.journalFolder(), journal);
    }
    ::umask(saved);
    EXPECT_EQ(journal, folder() + QStringLiteral("/data/Uploads/VmAnnounce"));
    EXPECT_EQ(permissionsOf(folder() + QStringLiteral("/data/Uploads")), mode_t(0700));
    EXPECT_EQ(permissionsOf(journal), mode_t(0700));

    // A folder of ours left open to everyone by an older run is closed again.
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder() + QStringLiteral("/data/Uploads")).constData(), 0777), 0);
    EXPECT_EQ(UploadJournalFolder(QStringLiteral("VmAnnounce")), journal);
    {
        UploadQueue queue;
        queue.setJournalFolder(journal);
        EXPECT_EQ(queue.journalFolder(), journal);
    }
    EXPECT_EQ(permissionsOf(folder() + QStringLiteral("/data/Uploads")), mode_t(0700));
    EXPECT_EQ(permissionsOf(journal), mode_t(0700));

    // Another account's folder, and a link to a folder elsewhere: no journal.
    const QString other = folder() + QStringLiteral("/data/Uploads/Other");
    const QString linked = folder() + QStringLiteral("/data/Uploads/Linked");
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/elsewhere")));
    const mode_t elsewhere = permissionsOf(folder() + QStringLiteral("/elsewhere"));
    ASSERT_EQ(::symlink(QFile::encodeName(folder() + QStringLiteral("/elsewhere")).constData(),
                        QFile::encodeName(linked).constData()),
              0);
    QStringList refused = {linked};
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir(QFile::encodeName(other).constData(), 0777), 0);
        ASSERT_EQ(::chown(QFile::encodeName(other).constData(), kForeignUid, kForeignUid), 0);
        refused << other;
    }
    for (const QString &path : refused) {
        SCOPED_TRACE(path.toStdString());
        QString why;
        EXPECT_FALSE(MakePrivateFolder(path, &why));
        EXPECT_TRUE(why.startsWith(path)) << why.toStdString();
        UploadQueue queue;
        queue.setJournalFolder(path);
        EXPECT_EQ(queue.journalFolder(), QString());
    }
    EXPECT_EQ(permissionsOf(folder() + QStringLiteral("/elsewhere")), elsewhere) << "left as it was";
    DataFolder::setOverride(QString());
}

} // namespace

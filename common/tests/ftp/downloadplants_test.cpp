// Downloads land only at their own name, never through what another user left
// there. Every way the suite fetches a file (the FTP client's download, which
// the entrant inbox and the announcer's command file use; the upload queue's
// download, which VmLive's block list and Test Connection use; and the
// landing the HTTP update check writes through) is run against the local FTP
// server with each plant at the destination name: the download is refused,
// the plant and the file a link points to are left exactly as they were, and
// no temporary file stays behind. A clean name takes the download, owner-only
// whatever the umask, and a server sending more than the reader takes is cut
// off with nothing kept.
#include "core/safefile.h"
#include "fixtures.h"
#include "localservers.h"
#include "net/ftpclient.h"
#include "net/uploadqueue.h"
#include "plants.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <memory>

#include <sys/stat.h>

using namespace vm;
using namespace vm::test;

namespace {

// The plants of plants.h that can stand at a download's name, and a second
// name of the victim (a hard link).
enum class Spot { Link, Foreign, Pipe, Folder, HardLink };

const char *spotName(Spot s)
{
    switch (s) {
    case Spot::Link:
        return "link to a victim";
    case Spot::Foreign:
        return "file of another user";
    case Spot::Pipe:
        return "pipe";
    case Spot::Folder:
        return "folder";
    case Spot::HardLink:
        return "second name of a victim";
    }
    return "";
}

bool plantSpot(Spot s, const QString &path, const QString &victim)
{
    switch (s) {
    case Spot::Link:
        return plant(Plant::LinkToVictim, path, victim);
    case Spot::Foreign:
        return plant(Plant::ForeignFile, path, victim);
    case Spot::Pipe:
        return plant(Plant::Pipe, path, victim);
    case Spot::Folder:
        return plant(Plant::Folder, path, victim);
    case Spot::HardLink:
        return ::link(QFile::encodeName(victim).constData(), QFile::encodeName(path).constData()) == 0;
    }
    return false;
}

struct Downloader {
    const char *name;
    // Fetches remote "inbox/<name>" into `local`; true when it says it landed.
    std::function<bool(const QString &local, const QString &name)> fetch;
};

class DownloadPlants : public TempDataFolder {
protected:
    static void SetUpTestSuite() { server_ = new LocalFtpServer; }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        TempDataFolder::SetUp();
        ASSERT_TRUE(server_->ready()) << server_->output().toStdString();
        QDir().mkpath(server_->root() + QStringLiteral("/inbox"));
    }
    void serve(const QString &name, const QByteArray &bytes)
    {
        QFile f(server_->root() + QStringLiteral("/inbox/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QList<Downloader> downloaders()
    {
        const QString site = server_->site();
        const QString user = QString::fromLatin1(LocalFtpServer::kUser);
        const QString pw = QString::fromLatin1(LocalFtpServer::kPassword);
        return {
            {"FTP client download", [=](const QString &local, const QString &name) {
                 FtpClient c;
                 c.openInternetHandle();
                 c.setTimeouts(5, 10);
                 return c.FtpDownloadFile(site, user, pw, local, QStringLiteral("inbox/") + name, false);
             }},
            {"upload queue download", [=](const QString &local, const QString &name) {
                 UploadQueue q;
                 UploadSite s;
                 s.enabled = true;
                 s.site = site;
                 s.user = user;
                 s.password = pw;
                 q.setSite(s);
                 q.setTimeouts(5, 10);
                 auto landed = std::make_shared<std::atomic_bool>(false);
                 QObject::connect(&q, &UploadQueue::downloaded, [landed](const QString &, const QString &) { *landed = true; });
                 if (!q.enqueueDownload(name, QStringLiteral("inbox"), local))
                     return false;
                 q.waitForIdle(15000);
                 return landed->load();
             }},
            // What the HTTP update check does with the body it fetched.
            {"landing of a fetched body", [=](const QString &local, const QString &name) {
                 QFile f(server_->root() + QStringLiteral("/inbox/") + name);
                 f.open(QIODevice::ReadOnly);
                 return LandDownload(local, f.readAll());
             }},
        };
    }
    // Temporary files left beside the name.
    static QStringList leftovers(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral(".*part*")}, QDir::Files | QDir::Hidden | QDir::System);
    }
    static LocalFtpServer *server_;
};
LocalFtpServer *DownloadPlants::server_ = nullptr;

TEST_F(DownloadPlants, EveryDownloaderRefusesEveryPlantAndLeavesItAndItsVictimAlone)
{
    serve(QStringLiteral("reg1.csv"), "S1,12,Ann,Lee,12345");
    const QList<Spot> spots = {Spot::Link, Spot::Foreign, Spot::Pipe, Spot::Folder, Spot::HardLink};
    QList<PlantRow> rows;
    int round = 0;
    for (const Downloader &d : downloaders()) {
        for (const Spot s : spots) {
            SCOPED_TRACE(std::string(d.name) + " / " + spotName(s));
            const QString folder = this->folder() + QStringLiteral("/Entrant") + QString::number(++round);
            QDir().mkpath(folder);
            const QString victim = makeVictim(this->folder() + QStringLiteral("/victims") + QString::number(round));
            const QString local = folder + QStringLiteral("/reg1.csv");
            if (!plantSpot(s, local, victim)) {
                ASSERT_EQ(s, Spot::Foreign) << "cannot plant at " << local.toStdString();
                continue; // needs root
            }
            const FileState victimBefore = stateOf(victim);
            const FileState plantBefore = stateOf(local);
            bool landed = true;
            runBounded([&] { landed = d.fetch(local, QStringLiteral("reg1.csv")); }, 20000,
                       std::string(d.name) + " / " + spotName(s));
            rows << PlantRow{QString::fromLatin1(d.name), Plant::LinkToVictim, stateOf(victim) == victimBefore, true,
                             landed ? QStringLiteral("LANDED") : QStringLiteral("refused")};
            EXPECT_FALSE(landed);
            EXPECT_EQ(stateOf(victim), victimBefore);
            EXPECT_EQ(stateOf(local), plantBefore);
            EXPECT_TRUE(leftovers(folder).isEmpty()) << leftovers(folder).join(u' ').toStdString();
        }
    }
    EXPECT_FALSE(rows.isEmpty());
}

TEST_F(DownloadPlants, AFreeOrOwnNameTakesTheDownloadOwnerOnlyUnderAnyUmask)
{
    serve(QStringLiteral("reg2.csv"), "S1,14,Bob,Ray,777");
    const mode_t saved = ::umask(0);
    int round = 0;
    for (const Downloader &d : downloaders()) {
        for (const bool ownFileThere : {false, true}) {
            SCOPED_TRACE(std::string(d.name) + (ownFileThere ? " over our own file" : " at a free name"));
            const QString folder = this->folder() + QStringLiteral("/free") + QString::number(++round);
            QDir().mkpath(folder);
            const QString local = folder + QStringLiteral("/reg2.csv");
            if (ownFileThere) {
                QFile old(local);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old");
            }
            EXPECT_TRUE(d.fetch(local, QStringLiteral("reg2.csv")));
            QFile f(local);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("S1,14,Bob,Ray,777"));
            struct stat st;
            ASSERT_EQ(::lstat(QFile::encodeName(local).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_TRUE(leftovers(folder).isEmpty());
        }
    }
    ::umask(saved);
}

// A hostile server sends far more than the reader takes: the transfer is cut
// off at the cap, nothing is kept, an older file at the name stays.
TEST_F(DownloadPlants, ADownloadOverItsCapIsCutOffAndNotKept)
{
    serve(QStringLiteral("huge.csv"), QByteArray(8 * 1024 * 1024, 'x'));
    const QString local = folder() + QStringLiteral("/huge.csv");
    {
        QFile old(local);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    FtpClient c;
    c.openInternetHandle();
    c.setTimeouts(5, 10);
    QString why;
    EXPECT_FALSE(c.FtpDownloadFile(server_->site(), QString::fromLatin1(LocalFtpServer::kUser),
                                   QString::fromLatin1(LocalFtpServer::kPassword), local, QStringLiteral("inbox/huge.csv"),
                                   false, 64 * 1024, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("too large"))) << why.toStdString();
    EXPECT_TRUE(why.contains(local));
    EXPECT_EQ(stateOf(local).bytes, QByteArray("old"));
    EXPECT_TRUE(leftovers(folder()).isEmpty());
}

} // namespace

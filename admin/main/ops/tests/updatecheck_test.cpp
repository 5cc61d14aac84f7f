// The update check: version texts compared part by part as numbers (a
// table), the update list read line by line, and whole checks against a
// local HTTP server: a version text that differs is offered, later or
// earlier, an equal one is not, and a missing or malformed list ends the
// check quietly.
#include "fixtures.h"
#include "localservers.h"
#include "plants.h"
#include "ops/statuslist.h"
#include "ops/updatecheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

using namespace vm;
using namespace vm::adminops;

namespace {

TEST(UpdateVersions, CompareEveryPartAsANumber)
{
    struct Case {
        const char *a, *b;
        std::optional<int> cmp;
    } cases[] = {
        {"1.2.0.5", "1.2.0.5", 0},   {"1.2.0.5", "1.2.0.4", 1},   {"1.2.0.4", "1.2.0.5", -1},
        {"1.10.0.0", "1.9.0.0", 1},  {"2.0", "1.99.99.99", 1},    {"1.2", "1.2.0.0", 0},
        {"1.2.0.-1", "1.2.0.32767", 1}, {"01.2.0.0", "1.2.0.0", 0}, {"1.2.0.5 ", "1.2.0.5", 0},
        {"1.2.x.5", "1.2.0.5", std::nullopt}, {"", "1.0", std::nullopt}, {"1.2.3.4.5", "1.0", std::nullopt},
        {"1..2", "1.0", std::nullopt}, {"70000.0", "1.0", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.cmp) << c.a << " vs " << c.b;
}

// The first installed program whose version text differs, later or earlier.
TEST(UpdateList, OffersTheFirstInstalledProgramWhoseVersionDiffers)
{
    const QMap<QString, QString> installed{{"vmentry.exe", "1.2.0.5"}, {"vmadmin.exe", "1.2.0.5"}};
    struct Case {
        const char *list;
        const char *program; // "" none
        const char *offered;
    } cases[] = {
        {"VmEntry.exe,1.2.0.5,a,b,c,d\r\n", "", ""},
        {"VmEntry.exe,1.2.0.4,a,b,c,d\r\n", "VmEntry.exe", "1.2.0.4"},
        {"VmEntry.exe,1.2.0.05,a,b,c,d\r\n", "VmEntry.exe", "1.2.0.05"},
        {"VmEntry.exe,1.2.0.6,a,b,c,d\r\n", "VmEntry.exe", "1.2.0.6"},
        {"vmentry.exe,1.10.0.0,a,b,c,d\r\n", "vmentry.exe", "1.10.0.0"},
        {"VmEntry.exe,1.2.0.9,a,b,c\r\n", "", ""},
        {"VmEntry.exe,1.2.0.9,a,b,c,d,e\r\n", "", ""},
        {"VmEntry.exe,1.2.0.9,a,b,c,d", "", ""},
        {"VmLive.exe,9.0.0.0,a,b,c,d\r\nVmAdmin.exe,1.3.0.0,a,b,c,d\r\nVmEntry.exe,1.4,a,b,c,d\r\n", "VmAdmin.exe", "1.3.0.0"},
        {"Other.exe,9.0.0.0,a,b,c,d\r\n\r\nVmEntry.exe,1.2.0.5,a,b,c,d\r\nVmEntry.exe,2.0,a,b,c,d\r\n", "VmEntry.exe", "2.0"},
    };
    for (const Case &c : cases) {
        const auto offer = FindUpdateOffer(QByteArray(c.list), installed);
        EXPECT_EQ(offer.has_value(), *c.program != 0) << c.list;
        if (offer) {
            EXPECT_EQ(offer->program, QString::fromUtf8(c.program));
            EXPECT_EQ(offer->offered, QString::fromUtf8(c.offered));
        }
    }
}

// Junk lines around one valid line: the offer is exactly the valid line's.
TEST(UpdateList, JunkLinesDoNotChangeTheOffer)
{
    const QMap<QString, QString> installed{{"vmentry.exe", "1.2.0.5"}};
    QRandomGenerator rng(99);
    const QByteArray pool = "VmEntry.exe,1.9.0-x\r\n ";
    for (int i = 0; i < 200; ++i) {
        QByteArray list;
        const int before = int(rng.bounded(4));
        for (int l = 0; l < 4; ++l) {
            if (l == before)
                list += "VmEntry.exe,1.3.0.0,a,b,c,d\r\n";
            QByteArray junk;
            for (int k = 0; k < 12; ++k)
                junk += pool[int(rng.bounded(pool.size()))];
            junk.replace("\r\n", "");
            if (junk.count(',') == 5)
                junk += ",";
            list += junk + "\r\n";
        }
        const auto offer = FindUpdateOffer(list, installed);
        ASSERT_TRUE(offer) << list.constData();
        EXPECT_EQ(offer->offered, QStringLiteral("1.3.0.0")) << list.constData();
    }
}

class UpdateCheckHttp : public vm::test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        ASSERT_TRUE(server_.ready()) << "python3 -m http.server did not start: " << server_.output().toStdString();
        QDir().mkpath(server_.root() + QStringLiteral("/Update/ED"));
        settings_.online = true;
        settings_.baseUrl = server_.baseUrl();
        settings_.edition = QStringLiteral(" ED ");
        settings_.programFolder = folder();
        settings_.updateFolder = dataPath(QStringLiteral("Update"));
        settings_.installed = {{"vmentry.exe", "1.2.0.5"}};
        hooks_.ask = [this](const QString &q) {
            questions_ << q;
            return answer_;
        };
        hooks_.startUpdater = [this](const QString &program, const QStringList &args, const QString &dir) {
            started_ << program + u' ' + args.join(u' ') + u' ' + dir;
            return true;
        };
    }
    void publish(const QByteArray &list)
    {
        QFile f(server_.root() + QStringLiteral("/Update/ED/_filelist.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(list);
    }
    // The whole check, to its outcome (its hooks run meanwhile).
    UpdateCheckOutcome check(UpdateOffer *offer = nullptr)
    {
        std::optional<UpdateCheckOutcome> got;
        QEventLoop loop;
        CheckForUpdate(settings_, hooks_, [&](UpdateCheckOutcome o, const UpdateOffer &f) {
            got = o;
            if (offer)
                *offer = f;
            loop.quit();
        });
        if (!got) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!got)
            ADD_FAILURE() << "the update check did not end within 30 s";
        return got.value_or(UpdateCheckOutcome::UpdaterNotStarted);
    }
    static bool download(const QUrl &url, const QString &local)
    {
        std::optional<bool> got;
        QEventLoop loop;
        DownloadFile(url, local, false, [&](bool landed) {
            got = landed;
            loop.quit();
        });
        if (!got)
            loop.exec();
        return got.value_or(false);
    }
    vm::test::LocalHttpServer server_;
    UpdateCheckSettings settings_;
    UpdateCheckHooks hooks_;
    QStringList questions_, started_;
    bool answer_ = true;
};

TEST_F(UpdateCheckHttp, OffersEveryVersionThatDiffers)
{
    struct Case {
        const char *version;
        UpdateCheckOutcome outcome;
    } cases[] = {
        {"1.2.0.6", UpdateCheckOutcome::UpdaterStarted},
        {"1.2.0.5", UpdateCheckOutcome::UpToDate},
        {"1.2.0.4", UpdateCheckOutcome::UpdaterStarted},
        {"1.1.99.99", UpdateCheckOutcome::UpdaterStarted},
        {"1.10.0.0", UpdateCheckOutcome::UpdaterStarted},
    };
    for (const Case &c : cases) {
        questions_.clear();
        started_.clear();
        publish(QByteArray("VmEntry.exe,") + c.version + ",x,y,z,w\r\n");
        UpdateOffer offer;
        EXPECT_EQ(check(&offer), c.outcome) << c.version;
        if (c.outcome == UpdateCheckOutcome::UpdaterStarted) {
            EXPECT_EQ(questions_, QStringList({"Newer version of VmEntry.exe exists.  Do you wish to update?"}));
            EXPECT_EQ(started_, QStringList({QDir(folder()).filePath("VmUpdate") + " /GO " + folder()}));
        } else {
            EXPECT_TRUE(questions_.isEmpty()) << c.version;
            EXPECT_TRUE(started_.isEmpty());
        }
        EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("Update/_filelist.txt"))));
    }
    answer_ = false;
    publish("VmEntry.exe,9.0.0.0,x,y,z,w\r\n");
    started_.clear();
    EXPECT_EQ(check(), UpdateCheckOutcome::Declined);
    EXPECT_TRUE(started_.isEmpty());
}

TEST_F(UpdateCheckHttp, EndsQuietlyWithoutAList)
{
    settings_.online = false;
    publish("VmEntry.exe,9.0.0.0,x,y,z,w\r\n");
    EXPECT_EQ(check(), UpdateCheckOutcome::Offline);
    settings_.online = true;
    settings_.edition = QStringLiteral("NONE");
    EXPECT_EQ(check(), UpdateCheckOutcome::NoList);
    settings_.edition = QStringLiteral("ED");
    publish("");
    EXPECT_EQ(check(), UpdateCheckOutcome::NoList);
    publish("VmEntry.exe,9.0.0.0,x,y,z,w");
    EXPECT_EQ(check(), UpdateCheckOutcome::UpToDate);
    settings_.baseUrl = QStringLiteral("file:///etc");
    EXPECT_EQ(check(), UpdateCheckOutcome::NoList);
    EXPECT_TRUE(questions_.isEmpty());
    EXPECT_TRUE(messages_.messages.isEmpty());
}

// The list is fetched over HTTP into the Update folder: whatever another
// account leaves at "_filelist.txt" is refused and left alone, never written
// through. Under umask 000 the folder is 0755 and the list owner-only.
TEST_F(UpdateCheckHttp, TheListNeverLandsThroughAPlant)
{
    using namespace vm::test;
    publish("VmEntry.exe,9.0.0.0,x,y,z,w\r\n");
    const QUrl url = UpdateListUrl(settings_.baseUrl, settings_.edition);
    int round = 0;
    for (const Plant p : {Plant::LinkToVictim, Plant::ForeignFile, Plant::Pipe, Plant::Folder}) {
        SCOPED_TRACE(plantName(p));
        const QString folder = dataPath(QStringLiteral("Update") + QString::number(++round));
        QDir().mkpath(folder);
        const QString local = folder + QStringLiteral("/_filelist.txt");
        const QString victim = makeVictim(dataPath(QStringLiteral("victims") + QString::number(round)));
        if (!plant(p, local, victim))
            continue; // a foreign file needs root
        const FileState victimBefore = stateOf(victim);
        const FileState plantBefore = stateOf(local);
        bool landed = true;
        runBounded([&] { landed = download(url, local); }, 20000, plantName(p));
        EXPECT_FALSE(landed);
        EXPECT_EQ(stateOf(victim), victimBefore);
        EXPECT_EQ(stateOf(local), plantBefore);
    }
    settings_.updateFolder = dataPath(QStringLiteral("fresh/Update"));
    const mode_t saved = ::umask(0);
    EXPECT_EQ(check(), UpdateCheckOutcome::UpdaterStarted);
    ::umask(saved);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(settings_.updateFolder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat(QFile::encodeName(settings_.updateFolder + QStringLiteral("/_filelist.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(StatusListEntries, SpreadsLongLinesOver45Characters)
{
    const QDateTime now(QDate(2026, 6, 1), QTime(9, 5));
    EXPECT_EQ(StatusEntries(QString(38, u'a'), now), QStringList({"06/01 09:05 " + QString(38, u'a')}));
    const QStringList two = StatusEntries(QString(39, u'b'), now);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0], "06/01 09:05 " + QString(33, u'b'));
    EXPECT_EQ(two[1], "        " + QString(6, u'b'));
    const QStringList three = StatusEntries(QString(78, u'c') + u'Z', now);
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[2], QStringLiteral("        Z"));
    StatusList list;
    EXPECT_FALSE(list.visible());
    list.AddTolstStatus(QStringLiteral("Checking for Entrants..."), now);
    EXPECT_EQ(list.entries(), QStringList({"06/01 09:05 Checking for Entrants..."}));
}

// A hostile update site: the check follows no redirect off the site's host
// (the other host never hears of it), and an endless or 2 GB answer ends at
// the size the list reader accepts instead of filling the memory.
TEST_F(UpdateCheckHttp, AHostileSiteNeitherLeadsElsewhereNorFillsTheMemory)
{
    vm::test::HostileHttpServer site, elsewhere;
    ASSERT_TRUE(site.ready() && elsewhere.ready());
    const QByteArray newer = "VmEntry.exe,9.0.0.0,x,y,z,w\r\n";
    for (const vm::test::HostileHttpServer *s : {&site, &elsewhere}) {
        QDir().mkpath(s->root() + QStringLiteral("/Update/ED"));
        QFile f(s->root() + QStringLiteral("/Update/ED/_filelist.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(newer);
    }
    const auto redirect = [](const QString &to, int code) {
        return QStringLiteral("/redirect?code=%1&to=").arg(code)
               + QString::fromLatin1(QUrl::toPercentEncoding(to + QStringLiteral("/Update/ED/_filelist.txt")))
               + QStringLiteral("&rest=");
    };
    struct Case {
        const char *name;
        QString base; // the update site setting
        UpdateCheckOutcome outcome;
        int maxMs;
    } cases[] = {
        {"a redirect to another host", site.baseUrl() + redirect(elsewhere.baseUrl(), 302), UpdateCheckOutcome::NoList, 10000},
        {"a redirect keeping the body to another host", site.baseUrl() + redirect(elsewhere.baseUrl(), 307),
         UpdateCheckOutcome::NoList, 10000},
        {"a redirect to another port of the host",
         site.baseUrl() + redirect(QStringLiteral("http://127.0.0.1:%1").arg(elsewhere.port()), 301),
         UpdateCheckOutcome::NoList, 10000},
        {"a redirect on the site's own host", site.baseUrl() + redirect(site.baseUrl(), 302),
         UpdateCheckOutcome::UpdaterStarted, 10000},
        {"an endless answer", site.baseUrl() + QStringLiteral("/endless?"), UpdateCheckOutcome::NoList, 10000},
        {"an answer announcing 2 GB", site.baseUrl() + QStringLiteral("/huge?"), UpdateCheckOutcome::NoList, 10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        questions_.clear();
        started_.clear();
        settings_.baseUrl = c.base;
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(check(), c.outcome);
        EXPECT_LT(took.elapsed(), c.maxMs);
        EXPECT_EQ(started_.size(), c.outcome == UpdateCheckOutcome::UpdaterStarted ? 1 : 0);
        EXPECT_TRUE(elsewhere.log().isEmpty()) << elsewhere.log().join(u'|').toStdString();
        const QFileInfo list(dataPath(QStringLiteral("Update/_filelist.txt")));
        EXPECT_TRUE(!list.exists() || list.size() <= kMaxDataFileSize);
    }
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
}

} // namespace

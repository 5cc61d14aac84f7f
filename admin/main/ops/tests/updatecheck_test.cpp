// The update check: version texts compared part by part as numbers (a
// table), the update list read line by line, and whole checks against a
// local HTTP server: a newer version is offered, an older or equal one is
// not, and a missing or malformed list ends the check quietly.
#include "fixtures.h"
#include "localservers.h"
#include "plants.h"
#include "ops/statuslist.h"
#include "ops/updatecheck.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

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

TEST(UpdateList, OffersOnlyTheFirstNewerInstalledProgram)
{
    const QMap<QString, QString> installed{{"vmentry.exe", "1.2.0.5"}, {"vmadmin.exe", "1.2.0.5"}};
    struct Case {
        const char *list;
        const char *program; // "" none
        const char *offered;
    } cases[] = {
        {"VmEntry.exe,1.2.0.5,a,b,c,d\r\n", "", ""},
        {"VmEntry.exe,1.2.0.4,a,b,c,d\r\n", "", ""},
        {"VmEntry.exe,1.2.0.6,a,b,c,d\r\n", "VmEntry.exe", "1.2.0.6"},
        {"vmentry.exe,1.10.0.0,a,b,c,d\r\n", "vmentry.exe", "1.10.0.0"},
        {"VmEntry.exe,1.2.0.9,a,b,c\r\n", "", ""},
        {"VmEntry.exe,1.2.0.9,a,b,c,d,e\r\n", "", ""},
        {"VmEntry.exe,1.2.0.9,a,b,c,d", "", ""},
        {"VmLive.exe,9.0.0.0,a,b,c,d\r\nVmAdmin.exe,1.3.0.0,a,b,c,d\r\nVmEntry.exe,1.4,a,b,c,d\r\n", "VmAdmin.exe", "1.3.0.0"},
        {"Other.exe,9.0.0.0,a,b,c,d\r\n\r\nVmEntry.exe,garbage,a,b,c,d\r\nVmEntry.exe,2.0,a,b,c,d\r\n", "VmEntry.exe", "2.0"},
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
    vm::test::LocalHttpServer server_;
    UpdateCheckSettings settings_;
    UpdateCheckHooks hooks_;
    QStringList questions_, started_;
    bool answer_ = true;
};

TEST_F(UpdateCheckHttp, OffersANewerVersionOnly)
{
    struct Case {
        const char *version;
        UpdateCheckOutcome outcome;
    } cases[] = {
        {"1.2.0.6", UpdateCheckOutcome::UpdaterStarted},
        {"1.2.0.5", UpdateCheckOutcome::UpToDate},
        {"1.2.0.4", UpdateCheckOutcome::UpToDate},
        {"1.1.99.99", UpdateCheckOutcome::UpToDate},
        {"1.10.0.0", UpdateCheckOutcome::UpdaterStarted},
    };
    for (const Case &c : cases) {
        questions_.clear();
        started_.clear();
        publish(QByteArray("VmEntry.exe,") + c.version + ",x,y,z,w\r\n");
        UpdateOffer offer;
        EXPECT_EQ(CheckForUpdate(settings_, hooks_, &offer), c.outcome) << c.version;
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
    EXPECT_EQ(CheckForUpdate(settings_, hooks_), UpdateCheckOutcome::Declined);
    EXPECT_TRUE(started_.isEmpty());
}

TEST_F(UpdateCheckHttp, EndsQuietlyWithoutAList)
{
    settings_.online = false;
    publish("VmEntry.exe,9.0.0.0,x,y,z,w\r\n");
    EXPECT_EQ(CheckForUpdate(settings_, hooks_), UpdateCheckOutcome::Offline);
    settings_.online = true;
    settings_.edition = QStringLiteral("NONE");
    EXPECT_EQ(CheckForUpdate(settings_, hooks_), UpdateCheckOutcome::NoList);
    settings_.edition = QStringLiteral("ED");
    publish("");
    EXPECT_EQ(CheckForUpdate(settings_, hooks_), UpdateCheckOutcome::NoList);
    publish("VmEntry.exe,9.0.0.0,x,y,z,w");
    EXPECT_EQ(CheckForUpdate(settings_, hooks_), UpdateCheckOutcome::UpToDate);
    settings_.baseUrl = QStringLiteral("file:///etc");
    EXPECT_EQ(CheckForUpdate(settings_, hooks_), UpdateCheckOutcome::NoList);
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
        runBounded([&] { landed = DownloadFile(url, local, false); }, 20000, plantName(p));
        EXPECT_FALSE(landed);
        EXPECT_EQ(stateOf(victim), victimBefore);
        EXPECT_EQ(stateOf(local), plantBefore);
    }
    settings_.updateFolder = dataPath(QStringLiteral("fresh/Update"));
    const mode_t saved = ::umask(0);
    EXPECT_EQ(CheckForUpdate(settings_, hooks_), UpdateCheckOutcome::UpdaterStarted);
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

} // namespace

// Grid sheet and web site uploads against a local FTP server that goes away
// and comes back: what reaches the site, what the user is told, and that the
// site update removes only files it did not just send, by exact name.
#include "core/messages.h"
#include "core/safefile.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "net/ftpclient.h"
#include "net/ftppassword.h"
#include "net/uploadqueue.h"
#include "plants.h"
#include "publishing.h"
#include "restartableftp.h"
#include "siteupload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::grids;
using vm::test::RestartableFtpServer;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class WebSiteSettingsTest : public test::TempDataFolder {};

TEST_F(WebSiteSettingsTest, PasswordFromTheSecretsFileElseFromTheProfile)
{
    const QString base = QStringLiteral("[APP_SETTINGS]\r\nWebSite=results.example\r\nUserName=site\r\n");
    struct Case {
        const char *what;
        const char *secret;
        const char *profileLine;
        const char *password;
    } cases[] = {
        {"neither", "", "", ""},
        {"profile only", "", "Password=fromprofile\r\n", "fromprofile"},
        {"secrets only", "fromsecrets", "", "fromsecrets"},
        {"both: the secrets file wins", "fromsecrets", "Password=fromprofile\r\n", "fromsecrets"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StoreFtpPassword(QLatin1String(kWebSitePasswordProgram), QLatin1String(c.secret)));
        const WebSiteSettings s = WebSiteSettings::fromProfile(base + QLatin1String(c.profileLine));
        EXPECT_EQ(s.password, QLatin1String(c.password));
        EXPECT_EQ(s.missing(), QLatin1String(c.password).isEmpty());
    }
}

class SiteUploadTest : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        ASSERT_TRUE(server_.start()) << server_.output().toStdString();
        ASSERT_TRUE(StoreFtpPassword(QStringLiteral("VmAdmin"), QLatin1String(RestartableFtpServer::kPassword)));
        ASSERT_TRUE(StoreFtpPassword(QLatin1String(kWebSitePasswordProgram), QLatin1String(RestartableFtpServer::kPassword)));
        queue_.setProbeInterval(100);
        queue_.setTimeouts(3, 3);
        ctx_.queue = &queue_;
        ctx_.waitMs = 8000;
        ctx_.webFolder = dataPath(QStringLiteral("web"));
        QDir().mkpath(ctx_.webFolder);
        ctx_.profileText = QStringLiteral("[APP_SETTINGS]\r\nFTPSite=") + server_.server()
                           + QStringLiteral("\r\nFTPUser=site\r\nFTPDir=results\r\nWebSite=") + server_.server()
                           + QStringLiteral("\r\nUserName=site\r\nDirectory= httpdocs \r\n");
        QDir(server_.siteFolder()).mkpath(QStringLiteral("httpdocs"));
    }
    RestartableFtpServer server_;
    UploadQueue queue_;
    PublishContext ctx_;
};

TEST_F(SiteUploadTest, AFileSentWhileTheServerDiesArrivesOnceItIsBack)
{
    const QString local = dataPath(QStringLiteral("results.html"));
    writeFile(local, QByteArray(300000, 'r'));
    // Sent whole: the message the caller asked for.
    EXPECT_TRUE(UploadWebSiteFile(local, QStringLiteral("results.html"), QStringLiteral("Sent."), ctx_));
    EXPECT_EQ(fileBytes(server_.served(QStringLiteral("httpdocs/results.html"))), QByteArray(300000, 'r'));
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Sent.")});
    messages_.messages.clear();

    // The server ends in the middle of the next version.
    writeFile(local, QByteArray(300000, 's'));
    server_.setDying(true);
    EXPECT_FALSE(UploadWebSiteFile(local, QStringLiteral("results.html"), QStringLiteral("Sent."), ctx_));
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("Cannot upload ") + local
                                                 + QStringLiteral(" to Website, check INI file for Website Configuration")));
    EXPECT_TRUE(messages_.messages[0].contains(QStringLiteral("stays queued")));
    EXPECT_FALSE(messages_.messages[0].contains(QLatin1String(RestartableFtpServer::kPassword)));
    server_.waitForExit(5000);
    // The old page is never replaced by half a new one.
    EXPECT_EQ(fileBytes(server_.served(QStringLiteral("httpdocs/results.html"))), QByteArray(300000, 'r'));
    server_.setDying(false);
    ASSERT_TRUE(server_.start());
    EXPECT_TRUE(queue_.waitForIdle(15000));
    EXPECT_EQ(fileBytes(server_.served(QStringLiteral("httpdocs/results.html"))), QByteArray(300000, 's'));
}

TEST_F(SiteUploadTest, WhatTheUserIsToldForEachUploadOutcome)
{
    const QString local = dataPath(QStringLiteral("a.html"));
    writeFile(local, "a");
    struct Case {
        const char *what;
        QString profile;
        QString path, remote;
        bool sent;
        QString message;
    };
    const QString missing = local + QStringLiteral(" NOT uploaded to website, ftp information missing");
    const QString cannot = QStringLiteral("Cannot upload %1 to Website, check INI file for Website Configuration");
    const std::vector<Case> cases = {
        {"sent", ctx_.profileText, local, "a.html", true, QString()},
        {"no site", QStringLiteral("[APP_SETTINGS]\r\nUserName=site\r\n"), local, "a.html", false, missing},
        {"no local file", ctx_.profileText, dataPath("gone.html"), "gone.html", false, cannot.arg(dataPath("gone.html"))},
        {"a remote name with a folder", ctx_.profileText, local, "../a.html", false, cannot.arg(local)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages_.messages.clear();
        PublishContext ctx = ctx_;
        ctx.profileText = c.profile;
        EXPECT_EQ(UploadWebSiteFile(c.path, c.remote, QString(), ctx), c.sent);
        EXPECT_EQ(messages_.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    EXPECT_EQ(server_.servedNames(), QStringList());
    EXPECT_EQ(QDir(server_.served("httpdocs")).entryList(QDir::Files), QStringList{"a.html"});
}

TEST_F(SiteUploadTest, SiteUpdateSendsFirstThenRemovesOnlyWhatItDidNotSendByExactName)
{
    const QString site = dataPath(QStringLiteral("webSite"));
    QDir().mkpath(site);
    writeFile(site + QStringLiteral("/index.html"), "new index");
    writeFile(site + QStringLiteral("/oldest.html"), "kept");
    const QString runOrder = dataPath(QStringLiteral("runOrder.html"));
    writeFile(runOrder, "run order");
    writeFile(server_.served(QStringLiteral("httpdocs/index.html")), "old index");
    writeFile(server_.served(QStringLiteral("httpdocs/old*.html")), "a name that looks like a pattern");
    writeFile(server_.served(QStringLiteral("httpdocs/stale.php")), "stale");
    QStringList steps;
    const auto copies = [] { return QDir(QDir::tempPath()).entryList({QStringLiteral("web*.TMP")}, QDir::Files); };
    const QStringList copiesBefore = copies();
    const SiteUpdateResult r = UpdateResultsSite(site, runOrder, ctx_, [&](const QString &s) { steps << s; });
    // The pages went out from copies of their own, none left behind.
    EXPECT_EQ(copies(), copiesBefore);
    EXPECT_TRUE(r.listed);
    EXPECT_EQ(r.sent, (QStringList{"index.html", "oldest.html", "runOrder.html"}));
    EXPECT_EQ(r.removed, (QStringList{"old*.html", "stale.php"}));
    EXPECT_EQ(QDir(server_.served("httpdocs")).entryList(QDir::Files, QDir::Name),
              (QStringList{"index.html", "oldest.html", "runOrder.html"}));
    EXPECT_EQ(fileBytes(server_.served("httpdocs/index.html")), "new index");
    EXPECT_EQ(messages_.messages, QStringList());
    EXPECT_EQ(steps.front(), QStringLiteral("Sending index.html"));
    EXPECT_EQ(steps.back(), QStringLiteral("Results site updated"));
    // Deletions came after every upload, each for one exact name.
    const QString log = server_.commands();
    EXPECT_LT(log.lastIndexOf(QStringLiteral("RNTO")), log.indexOf(QStringLiteral("DELE")));
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("DELE (/?httpdocs/)?old\\*\\.html\n"))))
        << log.toStdString();
}

TEST_F(SiteUploadTest, SiteUpdateAgainstAServerThatIsAwayRemovesNothing)
{
    const QString site = dataPath(QStringLiteral("webSite"));
    QDir().mkpath(site);
    writeFile(site + QStringLiteral("/index.html"), "new index");
    writeFile(server_.served(QStringLiteral("httpdocs/keep.html")), "keep");
    server_.stop();
    ctx_.waitMs = 3000;
    const SiteUpdateResult r = UpdateResultsSite(site, QString(), ctx_);
    EXPECT_FALSE(r.listed);
    EXPECT_TRUE(r.removed.isEmpty());
    ASSERT_EQ(messages_.messages.size(), 2);
    EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("Cannot upload ")));
    EXPECT_TRUE(messages_.messages[1].startsWith(QStringLiteral("Cannot Remove files on webSite")));
    // Back again: the page that waited arrives, and nothing was removed.
    ASSERT_TRUE(server_.start());
    EXPECT_TRUE(queue_.waitForIdle(15000));
    EXPECT_EQ(QDir(server_.served("httpdocs")).entryList(QDir::Files, QDir::Name), (QStringList{"index.html", "keep.html"}));
}

// The site update against a site that refuses renames or keeps a page
// back, and with local pages that cannot or must not be read: every live
// page is still there or replaced, never missing; other names are removed
// only once every file is in place; a page the update did not send is
// named in a message, and a link is never read.
TEST_F(SiteUploadTest, SiteUpdateNeverLeavesALivePageMissing)
{
    using Refusal = RestartableFtpServer::RenameRefusal;
    const QString site = dataPath(QStringLiteral("webSite"));
    const QString victim = test::makeVictim(dataPath(QStringLiteral("private")));
    struct Case {
        const char *what;
        Refusal refusal;
        std::function<void()> local;   // what the site folder holds beyond index.html, or what
                                       // the server refuses beyond `refusal`
        QMap<QString, QByteArray> live; // the site's pages afterwards
        QStringList failed;             // local names not sent
        QStringList removed;
        QString said;                   // what a message says of the live index ("": nothing)
    };
    const QList<Case> cases = {
        {"every rename refused", Refusal::Every, [] {},
         {{"index.html", "live index"}, {"page.html", "live page"}, {"stale.html", "stale"}},
         {"index.html", "page.html"}, {}, "the site refused every rename: the old index.html stays"},
        {"renames onto a taken name refused", Refusal::OntoTakenName, [] {},
         {{"index.html", "new index"}, {"page.html", "new page"}},
         {}, {"stale.html"}, ""},
        // The old index goes aside, neither the new one nor the old one may
        // take the name again: the new one is stored under it directly.
        {"every rename onto index.html refused", Refusal::None, [&] { server_.setRenameRefusedOnto(QStringLiteral("index.html")); },
         {{"index.html", "new index"}, {"page.html", "new page"}},
         {}, {"stale.html"}, ""},
        {"a page that cannot be read (a pipe)", Refusal::None,
         [&] { ASSERT_TRUE(test::plant(test::Plant::Pipe, site + QStringLiteral("/page.html"), victim)); },
         {{"index.html", "new index"}, {"page.html", "live page"}, {"stale.html", "stale"}}, {"page.html"}, {}, ""},
        {"a page that is a link to a private file", Refusal::None,
         [&] { ASSERT_TRUE(test::plant(test::Plant::LinkToVictim, site + QStringLiteral("/page.html"), victim)); },
         {{"index.html", "new index"}, {"page.html", "live page"}, {"stale.html", "stale"}}, {"page.html"}, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(site).removeRecursively();
        QDir(server_.served(QStringLiteral("httpdocs"))).removeRecursively();
        QDir().mkpath(site);
        QDir(server_.siteFolder()).mkpath(QStringLiteral("httpdocs"));
        messages_.messages.clear();
        writeFile(site + QStringLiteral("/index.html"), "new index");
        server_.setRenameRefusal(c.refusal);
        c.local();
        if (!QFileInfo::exists(site + QStringLiteral("/page.html")) && !QFileInfo(site + QStringLiteral("/page.html")).isSymLink())
            writeFile(site + QStringLiteral("/page.html"), "new page");
        writeFile(server_.served(QStringLiteral("httpdocs/index.html")), "live index");
        writeFile(server_.served(QStringLiteral("httpdocs/page.html")), "live page");
        writeFile(server_.served(QStringLiteral("httpdocs/stale.html")), "stale");
        UploadQueue queue; // its own: what it still tries goes with it
        queue.setProbeInterval(100);
        queue.setTimeouts(3, 3);
        PublishContext ctx = ctx_;
        ctx.queue = &queue;
        const SiteUpdateResult r = UpdateResultsSite(site, QString(), ctx);
        EXPECT_TRUE(r.listed);
        QStringList failed;
        for (const QString &path : r.failed)
            failed << QFileInfo(path).fileName();
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(r.removed, c.removed);
        QMap<QString, QByteArray> live;
        for (const QString &name : QDir(server_.served("httpdocs")).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            live.insert(name, fileBytes(server_.served(QStringLiteral("httpdocs/") + name)));
        EXPECT_EQ(live, c.live) << server_.commands().toStdString();
        EXPECT_FALSE(server_.commands().contains(QRegularExpression(QStringLiteral("DELE (/?httpdocs/)?index\\.html\n"))))
            << server_.commands().toStdString();
        for (const QString &name : c.failed) {
            bool named = false;
            for (const QString &m : std::as_const(messages_.messages))
                named = named || m.contains(site + u'/' + name);
            EXPECT_TRUE(named) << messages_.messages.join(u'\n').toStdString();
        }
        if (!c.said.isEmpty()) {
            EXPECT_TRUE(messages_.messages.join(u'\n').contains(c.said)) << messages_.messages.join(u'\n').toStdString();
        }
        server_.setRenameRefusal(Refusal::None);
        EXPECT_EQ(test::stateOf(victim).bytes, test::kVictimBytes);
    }
}

// A page sent to a slow site is not in place when the wait ends: the update
// removes nothing, and the page, renamed into place later, stays.
TEST_F(SiteUploadTest, SiteUpdateKeepsAPageThatArrivesAfterTheWait)
{
    server_.stop();
    server_.setReadLimit(200 * 1024);
    ASSERT_TRUE(server_.start()) << server_.output().toStdString();
    const QString site = dataPath(QStringLiteral("webSite"));
    QDir().mkpath(site);
    const QByteArray big(600 * 1024, 'b');
    writeFile(site + QStringLiteral("/big.html"), big);
    writeFile(server_.served(QStringLiteral("httpdocs/big.html")), "live big");
    writeFile(server_.served(QStringLiteral("httpdocs/stale.html")), "stale");
    ctx_.waitMs = 1000;
    const SiteUpdateResult r = UpdateResultsSite(site, QString(), ctx_);
    EXPECT_TRUE(r.listed);
    EXPECT_EQ(r.failed, QStringList{site + QStringLiteral("/big.html")});
    EXPECT_TRUE(r.removed.isEmpty());
    ASSERT_TRUE(queue_.waitForIdle(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(fileBytes(server_.served(QStringLiteral("httpdocs/big.html"))), big);
    EXPECT_EQ(fileBytes(server_.served(QStringLiteral("httpdocs/stale.html"))), QByteArray("stale"));
}

TEST_F(SiteUploadTest, UploadDialogListSendsEachEntryOnceAndThenCloses)
{
    UploadFileList list;
    EXPECT_FALSE(list.pressOk(ctx_)); // an empty list changes nothing
    EXPECT_EQ(list.okCaption(), QStringLiteral("OK"));
    const QString folder = dataPath(QStringLiteral("pick"));
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/b.html"), "b");
    list.addPicked(folder + QStringLiteral("/gone.html"));
    list.addPicked(folder + QChar(0) + QStringLiteral("b.html"));
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[1].path, folder + QDir::separator() + QStringLiteral("b.html"));
    QStringList steps;
    EXPECT_FALSE(list.pressOk(ctx_, [&](const QString &s) { steps << s; }));
    EXPECT_EQ(messages_.messages,
              QStringList{QStringLiteral("Cannot find ") + folder + QStringLiteral("/gone.html to send to website, skipping")});
    EXPECT_FALSE(list.entries()[0].ticked);
    EXPECT_TRUE(list.entries()[1].ticked);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Simple Sending ") + list.entries()[1].path + QStringLiteral(" To WebSite..."),
                                  QStringLiteral("All File Uploads Done")}));
    EXPECT_EQ(list.okCaption(), QStringLiteral("Close"));
    EXPECT_EQ(fileBytes(server_.served("httpdocs/b.html")), "b");
    EXPECT_TRUE(list.pressOk(ctx_));
}

TEST_F(SiteUploadTest, ListingAFolderTellsAnEmptyFolderFromNoAnswer)
{
    const UploadSite site = WebSiteSettings::fromProfile(ctx_.profileText).uploadSite();
    struct Case {
        const char *what;
        std::function<void()> before;
        bool ok;
        QStringList names;
    };
    const std::vector<Case> cases = {
        {"empty", [] {}, true, {}},
        {"two files", [&] {
             writeFile(server_.served("httpdocs/b.html"), "b");
             writeFile(server_.served("httpdocs/a.html"), "a");
         }, true, {"a.html", "b.html"}},
        {"server away", [&] { server_.stop(); }, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        QStringList names{"left over"};
        QString error;
        EXPECT_EQ(ListSiteFiles(site, &names, &error), c.ok);
        names.sort();
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(error.isEmpty(), c.ok);
    }
}

// The connection drops right after the live index went aside, before the
// new one was renamed in: the next connection to the site puts the old page
// back before anything else, and the message said so.
TEST_F(SiteUploadTest, APageMovedAsideWhenTheConnectionDroppedGoesBackAtTheNextConnection)
{
    const UploadSite site = WebSiteSettings::fromProfile(ctx_.profileText).uploadSite();
    QDir(server_.siteFolder()).mkpath(QStringLiteral("httpdocs"));
    writeFile(server_.served(QStringLiteral("httpdocs/index.html")), "live index");
    server_.setRenameRefusal(RestartableFtpServer::RenameRefusal::OntoTakenName);
    server_.setDyingAfterMoveAside(true);
    FtpClient client;
    client.setTimeouts(3, 3);
    QString error;
    QStringList leftover; // the new page's temporary file, for the caller to remove later
    EXPECT_FALSE(client.PutFileByRename(site.site, site.user, site.password, "new index", site.folder,
                                        QStringLiteral("index.html"), &error, &leftover));
    ASSERT_EQ(leftover.size(), 1);
    EXPECT_TRUE(leftover[0].endsWith(QLatin1String(".part")) && !leftover[0].endsWith(QLatin1String(".old.part")));
    EXPECT_TRUE(error.contains(QLatin1String("goes back at the next connection"))) << error.toStdString();
    ASSERT_TRUE(server_.waitForExit(5000));
    server_.setDyingAfterMoveAside(false);
    ASSERT_TRUE(server_.start()) << server_.output().toStdString();
    EXPECT_TRUE(client.PutFileByRename(site.site, site.user, site.password, "about", site.folder,
                                       QStringLiteral("about.html"), &error))
        << error.toStdString();
    EXPECT_EQ(fileBytes(server_.served(QStringLiteral("httpdocs/index.html"))), "live index")
        << server_.commands().toStdString();
    EXPECT_EQ(QDir(server_.served(QStringLiteral("httpdocs"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{leftover[0], "about.html", "index.html"}));
    server_.setRenameRefusal(RestartableFtpServer::RenameRefusal::None);
}

// The same drop, and then the program ends: a new client over the same data
// folder (as the next run makes) puts the old page back at its first
// connection, from the record the first one wrote before the move aside.
TEST_F(SiteUploadTest, APageMovedAsideWhenTheProgramEndedGoesBackInItsNextRun)
{
    const UploadSite site = WebSiteSettings::fromProfile(ctx_.profileText).uploadSite();
    const QString records = UploadJournalFolder(QStringLiteral("VmAdminWebSite"));
    ASSERT_FALSE(records.isEmpty());
    writeFile(server_.served(QStringLiteral("httpdocs/index.html")), "live index");
    server_.setRenameRefusal(RestartableFtpServer::RenameRefusal::OntoTakenName);
    server_.setDyingAfterMoveAside(true);
    QStringList leftover;
    {
        FtpClient first;
        first.setTimeouts(3, 3);
        first.setAsideRecordFolder(records);
        QString error;
        EXPECT_FALSE(first.PutFileByRename(site.site, site.user, site.password, "new index", site.folder,
                                           QStringLiteral("index.html"), &error, &leftover));
        EXPECT_TRUE(error.contains(QLatin1String("goes back at the next connection"))) << error.toStdString();
    }
    ASSERT_TRUE(server_.waitForExit(5000));
    EXPECT_FALSE(QFileInfo::exists(server_.served(QStringLiteral("httpdocs/index.html"))));
    EXPECT_EQ(QDir(records).entryList({"*.aside"}, QDir::Files).size(), 1);
    server_.setDyingAfterMoveAside(false);
    ASSERT_TRUE(server_.start()) << server_.output().toStdString();
    FtpClient next;
    next.setTimeouts(3, 3);
    next.setAsideRecordFolder(records);
    QString error;
    EXPECT_TRUE(next.PutFileByRename(site.site, site.user, site.password, "about", site.folder,
                                     QStringLiteral("about.html"), &error))
        << error.toStdString();
    EXPECT_EQ(fileBytes(server_.served(QStringLiteral("httpdocs/index.html"))), "live index")
        << server_.commands().toStdString();
    ASSERT_EQ(leftover.size(), 1);
    EXPECT_EQ(QDir(server_.served(QStringLiteral("httpdocs"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{leftover[0], "about.html", "index.html"}));
    EXPECT_TRUE(QDir(records).entryList(QDir::Files | QDir::Hidden).isEmpty());
    server_.setRenameRefusal(RestartableFtpServer::RenameRefusal::None);
}

// Records a former run left, read at the first connection: only a record of
// this site and log-in, naming an aside copy of the form the client makes, is
// acted on; another site's stays for it; anything else is removed unfollowed.
TEST_F(SiteUploadTest, RecordsOfPagesMovedAsideLeftByAFormerRun)
{
    const UploadSite site = WebSiteSettings::fromProfile(ctx_.profileText).uploadSite();
    const QString records = UploadJournalFolder(QStringLiteral("VmAdminWebSite"));
    ASSERT_TRUE(MakePrivateFolder(records));
    const QByteArray here = server_.server().toUtf8();
    const QByteArray aside = ".index.html.3fa9c01d.old.part";
    auto record = [](const QByteArray &siteName, const QByteArray &page, const QByteArray &asideName) {
        return "Site=" + siteName + "\nUser=site\nFolder=httpdocs\nPage=" + page + "\nAside=" + asideName + "\n";
    };
    struct Case {
        const char *what;
        QByteArray record;
        QMap<QString, QByteArray> before; // the site's httpdocs folder
        QMap<QString, QByteArray> after;  // with about.html, the page sent
        bool recordStays;
    };
    const std::vector<Case> cases = {
        {"aside copy, no live page: it goes back", record(here, "index.html", aside),
         {{aside, "old"}}, {{"index.html", "old"}}, false},
        {"a newer page holds the name: the aside copy goes", record(here, "index.html", aside),
         {{aside, "old"}, {"index.html", "new"}}, {{"index.html", "new"}}, false},
        {"the aside copy is already gone", record(here, "index.html", aside), {}, {}, false},
        {"another site's record", record("127.0.0.1:1", "index.html", aside),
         {{aside, "old"}}, {{aside, "old"}}, true},
        {"another log-in's record", record(here, "index.html", aside).replace("User=site", "User=other"),
         {{aside, "old"}}, {{aside, "old"}}, true},
        {"an aside name the client never makes", record(here, "index.html", "keep.html"),
         {{"keep.html", "kept"}}, {{"keep.html", "kept"}}, false},
        {"an aside name of another page", record(here, "index.html", ".news.html.3fa9c01d.old.part"),
         {{".news.html.3fa9c01d.old.part", "n"}}, {{".news.html.3fa9c01d.old.part", "n"}}, false},
        {"a page name with a path", record(here, "../index.html", ".../index.html.3fa9c01d.old.part"), {}, {}, false},
        {"a cut record", record(here, "index.html", aside).left(40), {{aside, "old"}}, {{aside, "old"}}, false},
        {"not a record", QByteArray("\x01\x02 binary\n"), {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString served = server_.served(QStringLiteral("httpdocs"));
        QDir(served).removeRecursively();
        QDir().mkpath(served);
        for (auto it = c.before.cbegin(); it != c.before.cend(); ++it)
            writeFile(served + u'/' + it.key(), it.value());
        const QString recordPath = records + QStringLiteral("/0123456789abcdef.aside");
        ASSERT_TRUE(ReplaceFileSafely(recordPath, c.record, 0600));
        FtpClient client;
        client.setTimeouts(3, 3);
        client.setAsideRecordFolder(records);
        QString error;
        EXPECT_TRUE(client.PutFileByRename(site.site, site.user, site.password, "about", site.folder,
                                           QStringLiteral("about.html"), &error))
            << error.toStdString();
        QMap<QString, QByteArray> expected = c.after;
        expected.insert(QStringLiteral("about.html"), "about");
        QMap<QString, QByteArray> held;
        for (const QString &n : QDir(served).entryList(QDir::Files | QDir::Hidden))
            held.insert(n, fileBytes(served + u'/' + n));
        EXPECT_EQ(held, expected) << server_.commands().toStdString();
        EXPECT_EQ(QFileInfo::exists(recordPath), c.recordStays);
        EXPECT_EQ(QDir(records).entryList(QDir::Files | QDir::Hidden).size(), c.recordStays ? 1 : 0);
        RemoveNameSafely(recordPath);
    }
}

TEST_F(SiteUploadTest, ChosenFtpsIsRequiredAndThePasswordNeverCrossesInTheClear)
{
    ctx_.profileText += QStringLiteral("WebSiteUsingSSL=1\r\nUploadUsingSSL=1\r\n");
    ctx_.waitMs = 3000;
    const QString local = dataPath(QStringLiteral("a.html"));
    writeFile(local, "a");
    EXPECT_FALSE(UploadWebSiteFile(local, QStringLiteral("a.html"), QString(), ctx_));
    EXPECT_FALSE(server_.commands().contains(QStringLiteral("USER")));
    EXPECT_FALSE(server_.commands().contains(QStringLiteral("PASS")));
    EXPECT_TRUE(GridSiteSettings::fromProfile(ctx_.profileText).uploadSite().requireTls);
    EXPECT_TRUE(QDir(server_.served("httpdocs")).entryList(QDir::Files).isEmpty());
}

} // namespace

// The transport and the web-site commands against a local FTP server
// (pyftpdlib on 127.0.0.1) and an event on both engines: Test Connection
// reads back what it sent, Reset WebSite leaves fresh heat pages and removes
// the old ones, Update ALL never loses a fresh class page to its own
// deletion, and names that are not plain file names never reach the server.
// The pages Reset WebSite writes are compared whole with golden files.

#include "sitecommands.h"
#include "transport.h"

#include "core/pagewriter.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/driver/driverstore.h"
#include "fixtures.h"
#include "golden.h"
#include "localservers.h"
#include "sitetestutil.h"
#include "net/ftpclient.h"
#include "net/uploadqueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace vm;
using namespace vm::live;
using vm::test::LocalFtpServer;

using namespace vm::live::sitetest;

// ---------------------------------------------------------------- site commands

class SiteCommandsTest : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        server_ = std::make_unique<LocalFtpServer>();
        ASSERT_TRUE(server_->ready()) << server_->output().toStdString();
        // The site's folders exist, as on a real site.
        QDir(server_->root()).mkpath(QStringLiteral("live/event"));
        queue_ = std::make_unique<UploadQueue>();
        queue_->setProbeInterval(20);
        queue_->setTimeouts(2, 5);
        transport_ = std::make_unique<LiveTransport>(queue_.get(), [this](const QString &l) { lines_ << l; }, folder());
        transport_->applySettings(siteSettings(*server_));
        SiteCommandHooks hooks;
        hooks.status = [this](const QString &s) { statuses_ << s; };
        hooks.statusLine = [this](const QString &l) { lines_ << l; };
        hooks.publishClass = [this](const QString &des) {
            // A fresh page, written and queued as the page writer does.
            const QString path = webFolder() + u'/' + PageFileName(des, QStringLiteral(".php"));
            QDir().mkpath(webFolder());
            if (!WritePageFile(path, "fresh " + des.toUtf8()))
                return false;
            published_ << des;
            return transport_->UploadFile(path);
        };
        commands_ = std::make_unique<SiteCommands>(transport_.get(), &db(), webFolder(), hooks);
        commands_->setTimings(8000, 0);
        commands_->setEvent(QStringLiteral("Club <Day>"), QStringLiteral("06/14/2025"));
    }
    void TearDown() override
    {
        commands_.reset();
        transport_.reset();
        queue_.reset();
        server_.reset();
        test::EventTest::TearDown();
    }
    QString webFolder() const { return folder() + QStringLiteral("/web"); }
    QString remote(const QString &path) const { return server_->root() + u'/' + path; }
    bool settle() { return spinUntil([&] { return queue_->pendingCount() == 0 && queue_->waitForIdle(10); }, 30000); }

    std::unique_ptr<LocalFtpServer> server_;
    std::unique_ptr<UploadQueue> queue_;
    std::unique_ptr<LiveTransport> transport_;
    std::unique_ptr<SiteCommands> commands_;
    QStringList lines_, statuses_, published_;
};

// Test Connection tries the site it is given (the options window's fields),
// not the one the transport was last given: passed when the file comes back
// from the folder it was sent to, that folder made when missing and the
// test file gone from the site afterwards; a failure names its cause.
TEST_P(SiteCommandsTest, TestConnection)
{
    const QString refusedPort = QStringLiteral("127.0.0.1:") + QString::number(test::freeLocalPort());
    const test::LocalSftpServer sftp;
    ASSERT_TRUE(sftp.ready()) << sftp.why().toStdString();
    const ScopedSshHome home(sftp.userKey());
    struct Case {
        const char *name;
        std::function<void(LivePublishSettings &)> change;
        QString message;
        bool passed;
        const char *folder; // on the server afterwards ("": none checked)
    };
    const Case cases[] = {
        {"server up", [](LivePublishSettings &) {}, QStringLiteral("Test Connection Passed"), true, "live"},
        {"folder from the root", [](LivePublishSettings &s) { s.ftpDir = QStringLiteral("/abs"); },
         QStringLiteral("Test Connection Passed"), true, "abs"},
        {"a missing folder is made", [](LivePublishSettings &s) { s.ftpDir = QStringLiteral("new/deeper"); },
         QStringLiteral("Test Connection Passed"), true, "new/deeper"},
        {"wrong password", [](LivePublishSettings &s) { s.ftpPassword = QStringLiteral("nope"); },
         QStringLiteral("Test Connection Failed! the site refused the log-in of user \"user\" (user name or password)"),
         false, ""},
        {"no such folder, and no right to make one",
         [](LivePublishSettings &s) {
             s.ftpUser = QString::fromLatin1(LocalFtpServer::kKeeper);
             s.ftpDir = QStringLiteral("missing");
         },
         QStringLiteral("Test Connection Failed! no such folder \"missing\" on the site, and it could not be made ("),
         false, ""},
        {"connection refused", [&](LivePublishSettings &s) { s.ftpSite = refusedPort; },
         QStringLiteral("Test Connection Failed! connection refused by ") + refusedPort, false, ""},
        // "Use Secure FTP": the private sshd, with the account key.
        {"sftp", [&](LivePublishSettings &s) { s = sftpSettings(sftp, 1); }, QStringLiteral("Test Connection Passed"),
         true, ""},
        {"sftp, a host key other than the recorded one",
         [&](LivePublishSettings &s) {
             s = sftpSettings(sftp, 0);
             writeFile(DefaultKnownHostsFile(), sftp.otherKeyLine());
         },
         QStringLiteral("Test Connection Failed! the host key of ") + sftp.site()
             + QStringLiteral(" is not the one recorded for it in ") + DefaultKnownHostsFile()
             + QStringLiteral(" (if the site's key was changed on purpose, remove its line there)"),
         false, ""},
        {"sftp to an FTP site", [](LivePublishSettings &s) { s.uploadUsingSFTP = true; },
         QStringLiteral("Test Connection Failed! ") + server_->site()
             + QStringLiteral(" gave no SFTP answer (is it an SFTP site, is the port right?)"),
         false, ""},
    };
    // The transport's (saved) site is away: only the site given is tried.
    LivePublishSettings saved = siteSettings(*server_);
    saved.ftpSite = refusedPort;
    transport_->applySettings(saved);
    QDir().mkpath(server_->root() + QStringLiteral("/abs"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LivePublishSettings s = siteSettings(*server_);
        c.change(s);
        commands_->setTimings(5000, 0);
        messages_.messages.clear();
        statuses_.clear();
        std::optional<bool> outcome;
        const QMetaObject::Connection link
            = QObject::connect(commands_.get(), &SiteCommands::testFinished, [&](bool p) { outcome = p; });
        commands_->TestConnection(false, s);
        ASSERT_TRUE(spinUntil([&] { return outcome.has_value(); }, 20000));
        QObject::disconnect(link);
        EXPECT_EQ(*outcome, c.passed);
        ASSERT_EQ(messages_.messages.size(), 1) << messages_.messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages_.messages.first().startsWith(c.message)) << messages_.messages.first().toStdString();
        if (c.passed) {
            EXPECT_EQ(statuses_, QStringList({QStringLiteral("Uploading Test File..."),
                                              QStringLiteral("Downloading Test File..."), QString()}));
            const QString folder = remote(QString::fromLatin1(c.folder));
            EXPECT_TRUE(QFileInfo(folder).isDir()) << c.folder;
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
                << "the test file is not left on the site";
        }
        EXPECT_FALSE(QFile::exists(commands_->testFilePath())) << "nor in the local web folder";
    }
    EXPECT_EQ(queue_->pendingCount(), 0) << "the queue took no part";
}

// Heats 1, 2 and 4 run, 1 and 3 work: one file per heat value (heat 3 of the
// run order empty), the page lists every run and every work heat, the old
// heat, index and class pages are gone, and no fresh page was deleted by the
// deletions queued before it.
TEST_P(SiteCommandsTest, ResetWebSite)
{
    db::ClassStore classes(db());
    const std::vector<db::HeatAssignment> heats = {{"S1", 1, 1}, {"S2", 2, 3}, {"P1", 4, 1}, {"M1", 1, 0}};
    ASSERT_TRUE(classes.writeHeats(heats).committed());
    writeFile(remote(QStringLiteral("live/Heat1RunOrder.html")), "old");
    writeFile(remote(QStringLiteral("live/Heat7RunOrder.html")), "old");
    writeFile(remote(QStringLiteral("live/S1.php")), "old");
    writeFile(remote(QStringLiteral("live/PAX.php")), "old");
    writeFile(remote(QStringLiteral("live/event/ZdxIndexDay1.html")), "old");
    writeFile(remote(QStringLiteral("live/event/RawOverall.html")), "old");

    messages_.answers = {Answer::No};
    EXPECT_FALSE(commands_->ResetWebSite(false, true));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(QFile::exists(remote(QStringLiteral("live/S1.php"))));

    messages_.answers = {Answer::Yes};
    ASSERT_TRUE(commands_->ResetWebSite(false, true));
    ASSERT_TRUE(settle());
    const auto page = [&](const char *name) { return readAll(remote(QStringLiteral("live/") + QString::fromLatin1(name))); };
    EXPECT_EQ(page("Heat1RunOrder.html"), QByteArray("S1, M1"));
    EXPECT_EQ(page("Heat2RunOrder.html"), QByteArray("S2"));
    EXPECT_EQ(page("Heat3RunOrder.html"), QByteArray(""));
    EXPECT_TRUE(QFile::exists(remote(QStringLiteral("live/Heat3RunOrder.html"))));
    EXPECT_EQ(page("Heat4RunOrder.html"), QByteArray("P1"));
    EXPECT_EQ(page("Heat1WorkOrder.html"), QByteArray("S1, P1"));
    EXPECT_EQ(page("Heat3WorkOrder.html"), QByteArray("S2"));
    for (const char *gone : {"live/Heat7RunOrder.html", "live/S1.php", "live/PAX.php", "live/event/ZdxIndexDay1.html",
                             "live/event/RawOverall.html", "live/Heat5RunOrder.html"})
        EXPECT_FALSE(QFile::exists(remote(QString::fromLatin1(gone)))) << gone;
    const QString order = QString::fromUtf8(page("runOrder.php"));
    EXPECT_EQ(order, SiteCommands::BuildHeatOrderPage(4, 3));
    for (int h = 1; h <= 4; ++h)
        EXPECT_TRUE(order.contains(QStringLiteral("Heat%1RunOrder.html").arg(h))) << h;
    for (int h = 1; h <= 3; ++h)
        EXPECT_TRUE(order.contains(QStringLiteral("Heat%1WorkOrder.html").arg(h))) << h;
    EXPECT_FALSE(order.contains(QStringLiteral("Heat4WorkOrder.html")));
    EXPECT_EQ(page("eventName.html"),
              QByteArray("<div align='center'><span class='style1'><BIG></B>Club &lt;Day&gt;</b></BIG></span><br />\r\n"
                         "<div align='center'><span class='style1'><BIG></B>06/14/2025</b></BIG></span><br />\r\n"));
    EXPECT_TRUE(QFile::exists(remote(QStringLiteral("live/event/RunTickerTable.php"))));
    EXPECT_TRUE(QFile::exists(remote(QStringLiteral("live/event/currentHeat.php"))));
    EXPECT_TRUE(lines_.contains(QStringLiteral("Reset of Website Complete.")));
    // Deleting what was not there is no failure worth a line.
    EXPECT_TRUE(lines_.filter(QStringLiteral("failed")).isEmpty()) << lines_.join(u'\n').toStdString();
    EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Clear and Reset WebSite"),
                                               QStringLiteral("Clear and Reset WebSite")}));
}

// The pages Reset WebSite writes for an event of four run heats (S1 and M1
// in heat 1, none in heat 3) and three work heats: the event's name and
// date, the empty ticker table and current heat, the heat order page and a
// heat's class list; each whole as written.
TEST_P(SiteCommandsTest, GoldenResetWebSitePages)
{
    db::ClassStore classes(db());
    const std::vector<db::HeatAssignment> heats = {{"S1", 1, 1}, {"S2", 2, 3}, {"P1", 4, 1}, {"M1", 1, 0}};
    ASSERT_TRUE(classes.writeHeats(heats).committed());
    messages_.answers = {Answer::Yes};
    ASSERT_TRUE(commands_->ResetWebSite(false, true));
    ASSERT_TRUE(settle());
    const struct {
        const char *file, *golden;
    } pages[] = {
        {"eventName.html", "live/reset-eventName.html"},   {"RunTickerTable.php", "live/reset-RunTickerTable.php"},
        {"currentHeat.php", "live/reset-currentHeat.php"}, {"runOrder.php", "live/reset-runOrder.php"},
        {"Heat1RunOrder.html", "live/reset-Heat1RunOrder.html"},
    };
    for (const auto &page : pages)
        test::ExpectGolden(QLatin1String(page.golden), readAll(webFolder() + u'/' + QLatin1String(page.file)));
}

// Update ALL asks with the count of classes that have entrants, deletes and
// republishes every class, and every class page on the server afterwards is
// the fresh one. Run against a stopped server first: the queue catches up
// once it is back, in the order asked.
TEST_P(SiteCommandsTest, UpdateAllKeepsEveryFreshPage)
{
    db::DriverStore drivers(db());
    ASSERT_TRUE(drivers.addUnregistered(QStringLiteral("S1"), QStringLiteral("11")));
    ASSERT_TRUE(drivers.addUnregistered(QStringLiteral("P1"), QStringLiteral("12")));
    const QStringList all = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S1L"), QStringLiteral("P1"),
                             QStringLiteral("M1"), QStringLiteral("PAX"), QStringLiteral("N")};
    for (const QString &c : all)
        writeFile(remote(QStringLiteral("live/") + c + QStringLiteral(".php")), "stale");

    bool finished = false;
    QObject::connect(commands_.get(), &SiteCommands::updateAllFinished, [&] { finished = true; });
    messages_.answers = {Answer::No};
    commands_->UpdateAllClasses(false);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(published_.isEmpty());

    // The server away: nothing arrives, every request waits.
    LivePublishSettings away = siteSettings(*server_);
    away.ftpSite = QStringLiteral("127.0.0.1:") + QString::number(test::freeLocalPort());
    transport_->applySettings(away);
    finished = false;
    messages_.answers = {Answer::Yes};
    commands_->UpdateAllClasses(false);
    ASSERT_TRUE(spinUntil([&] { return finished; }, 10000));
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("This will upload 2 classes.  Continue?"));
    // Category order, then position: S1 S2 (0), P1 (1), M1 (2), PAX (3), S1L (4), N (5).
    EXPECT_EQ(published_, QStringList({QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("P1"),
                                       QStringLiteral("M1"), QStringLiteral("PAX"), QStringLiteral("S1L"),
                                       QStringLiteral("N")}));
    EXPECT_EQ(queue_->pendingCount(), all.size()); // one entry per page: the upload took the deletion's place
    EXPECT_TRUE(lines_.contains(QStringLiteral("Deleting...S1.php")));
    // Not "Done" while the pages are not on the site.
    EXPECT_FALSE(lines_.contains(QStringLiteral("Done"))) << lines_.join(u'\n').toStdString();
    EXPECT_FALSE(statuses_.contains(QStringLiteral("Finished Updating ALL Classes to the Web")));

    transport_->applySettings(siteSettings(*server_));
    ASSERT_TRUE(settle());
    // The site took every page: now it is done.
    ASSERT_TRUE(spinUntil([&] { return lines_.contains(QStringLiteral("Done")); }, 10000));
    EXPECT_EQ(lines_.count(QStringLiteral("Done")), 1);
    EXPECT_EQ(statuses_.last(), QStringLiteral("Finished Updating ALL Classes to the Web"));
    for (const QString &c : all)
        EXPECT_EQ(readAll(remote(QStringLiteral("live/") + c + QStringLiteral(".php"))), "fresh " + c.toUtf8())
            << c.toStdString();
}

VM_INSTANTIATE_ENGINES(SiteCommandsTest);

TEST(HeatOrderPage, RowsOfEveryHeat)
{
    const QString page = SiteCommands::BuildHeatOrderPage(2, 3);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<Table style='width:65%' id='tbl-runOrder'")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</TR></Table>\r\n")));
    EXPECT_EQ(page.count(QStringLiteral("RunOrder.html")), 2);
    EXPECT_EQ(page.count(QStringLiteral("WorkOrder.html")), 3);
    EXPECT_EQ(page.count(QStringLiteral("GridSheets")), 3 * 2); // the test, the link and its text
    EXPECT_TRUE(page.contains(QStringLiteral(
        "     <TD><FONT FACE='Arial'><?php include(\"Heat2RunOrder.html\") ?></FONT></TD>\r\n")));
    const QString empty = SiteCommands::BuildHeatOrderPage(0, 0);
    EXPECT_FALSE(empty.contains(QStringLiteral("Order.html")));
    EXPECT_TRUE(empty.contains(QStringLiteral("Classes Working: ")));
}

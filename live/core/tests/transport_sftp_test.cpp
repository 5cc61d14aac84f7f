// VmLive with "Use Secure FTP" against the private sshd that ctest starts
// (scripts/sftp-test-server.sh: key log-in only, so the log-in tried is the
// account's key; a password log-in would need the system's passwords, which
// only root may read). Every page, deletion and download goes to the site
// by SFTP whichever tool is chosen; the FTP log-in never goes out; a host
// key other than the recorded one and a refused log-in name their cause.

#include "transport.h"

#include "core/safefile.h"
#include "fixtures.h"
#include "localservers.h"
#include "sitetestutil.h"
#include "net/ftpclient.h"
#include "net/uploadqueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::live;
using namespace vm::live::sitetest;

namespace {

// A transport over a queue of its own, its status lines kept; failed
// transfers are tried again after retryMs.
struct Session {
    Session(const QString &folder, int retryMs, int timeoutSeconds)
        : transport(&queue, [this](const QString &l) { lines << l; }, folder)
    {
        queue.setProbeInterval(retryMs);
        queue.setTimeouts(timeoutSeconds, timeoutSeconds);
    }
    UploadQueue queue;
    QStringList lines;
    LiveTransport transport;
};

class LiveSftpTest : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        test::TempDataFolder::SetUp();
        ASSERT_TRUE(sftp_.ready()) << sftp_.why().toStdString();
    }
    // A folder of the site that no other case used: made by the upload.
    static QString freshFolder() { return QStringLiteral("live-") + RandomFileSuffix(); }
    QString onSite(const QString &path) const { return sftp_.root() + u'/' + path; }
    static bool settle(UploadQueue &queue)
    {
        return spinUntil([&] { return queue.pendingCount() == 0 && queue.waitForIdle(10); }, 30000);
    }
    // The first status line telling of a failed transfer ("" when none came).
    static QString failureLine(const QStringList &lines, int waitMs)
    {
        QString found;
        spinUntil(
            [&] {
                for (const QString &l : lines)
                    if (l.startsWith(QStringLiteral("Transfer of ")))
                        found = l;
                return !found.isEmpty();
            },
            waitMs);
        return found;
    }

    test::LocalSftpServer sftp_;
};

// Pages (a class page sent twice, an event-wide page), a download and a
// deletion, with either tool chosen: the bytes are on the SFTP side in the
// folders the settings name (made when missing), nothing half-sent is left,
// and the host key met first is recorded in the data folder's known_hosts.
TEST_F(LiveSftpTest, EveryTransferGoesBySftpWhicheverToolIsChosen)
{
    ASSERT_TRUE(FtpClient::SftpOffered()) << "the transfer library has no SFTP (libcurl4 with libssh2)";
    ScopedSshHome home(sftp_.userKey());
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method == 1 ? "cURL" : "NcFTP");
        Session session(folder(), 20, 5);
        UploadQueue &queue = session.queue;
        LiveTransport &t = session.transport;
        const QStringList &lines = session.lines;
        const QString dir = freshFolder();
        t.applySettings(sftpSettings(sftp_, method, dir));

        const QString page = dataPath(QStringLiteral("S1.php"));
        const QByteArray first = "<?php // first ?>\r\n" + QByteArray(70000, 'a');
        const QByteArray second = "<?php // \"second\" ?>\r\n" + QByteArray(1000, 'b');
        ASSERT_TRUE(t.UploadWrittenFile(page, first));
        ASSERT_TRUE(settle(queue)) << lines.join(u'\n').toStdString();
        EXPECT_EQ(readAll(onSite(dir + QStringLiteral("/S1.php"))), first);
        ASSERT_TRUE(t.UploadWrittenFile(page, second)); // replaces the page on the site
        const QString index = dataPath(QStringLiteral("Index Day 1.html"));
        writeFile(index, "<html>index</html>");
        ASSERT_TRUE(t.UploadFile(index, false, QStringLiteral("event")));
        ASSERT_TRUE(settle(queue)) << lines.join(u'\n').toStdString();
        EXPECT_EQ(readAll(onSite(dir + QStringLiteral("/S1.php"))), second);
        EXPECT_EQ(readAll(onSite(dir + QStringLiteral("/event/Index Day 1.html"))), QByteArray("<html>index</html>"));
        EXPECT_EQ(QDir(onSite(dir)).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("S1.php")}))
            << "no temporary file is left";

        ASSERT_TRUE(QFile::remove(index));
        ASSERT_TRUE(t.DownloadFile(index, QStringLiteral("event")));
        ASSERT_TRUE(t.DeleteRemoteFile(QStringLiteral("S1.php")));
        ASSERT_TRUE(settle(queue)) << lines.join(u'\n').toStdString();
        EXPECT_EQ(readAll(index), QByteArray("<html>index</html>"));
        EXPECT_FALSE(QFile::exists(onSite(dir + QStringLiteral("/S1.php"))));
        for (const QString &l : lines)
            EXPECT_FALSE(l.startsWith(QStringLiteral("Transfer of "))) << l.toStdString();
        EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'\n').toStdString();
    }
    EXPECT_EQ(readAll(DefaultKnownHostsFile()), sftp_.hostKeyLine()) << "recorded once, with its port";
}

// "Use Secure FTP" with the site naming an FTP server: the transfer fails,
// saying the site gave no SFTP answer, and the FTP server never sees a
// log-in (no USER command, so no password) nor a file.
TEST_F(LiveSftpTest, TheFtpLogInNeverGoesOut)
{
    test::LocalFtpServer ftp;
    ASSERT_TRUE(ftp.ready()) << ftp.output().toStdString();
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method == 1 ? "cURL" : "NcFTP");
        Session session(folder(), 60000, 2);
        LiveTransport &t = session.transport;
        const QStringList &lines = session.lines;
        LivePublishSettings s = siteSettings(ftp);
        s.uploadMethod = method;
        s.uploadUsingSFTP = true;
        t.applySettings(s);
        ASSERT_TRUE(t.UploadWrittenFile(dataPath(QStringLiteral("S1.php")), "page"));
        const QString failed = failureLine(lines, 20000);
        EXPECT_TRUE(failed.contains(ftp.site() + QStringLiteral(" gave no SFTP answer (is it an SFTP site, is the port right?)")))
            << failed.toStdString() << "\n" << lines.join(u'\n').toStdString();
    }
    const QString log = ftp.output();
    EXPECT_FALSE(log.contains(QStringLiteral("USER"))) << log.toStdString();
    QDirIterator files(ftp.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
}

// A host key other than the one recorded for the site, and a key the site
// does not accept: nothing is sent, the status line names the cause, and
// the recorded key is left as it was.
TEST_F(LiveSftpTest, AChangedHostKeyAndARefusedLogInNameTheirCause)
{
    struct Case {
        const char *name;
        QString key;
        QByteArray recorded;
        QString cause;
    };
    const QString server = sftp_.site();
    const Case cases[] = {
        {"a host key other than the recorded one", sftp_.userKey(), sftp_.otherKeyLine(),
         QStringLiteral("the host key of ") + server + QStringLiteral(" is not the one recorded for it in ")
             + DefaultKnownHostsFile()},
        {"a key the site does not accept", sftp_.strangerKey(), sftp_.hostKeyLine(),
         server + QStringLiteral(" refused the log-in (user name, password or key)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.recorded.isEmpty());
        writeFile(DefaultKnownHostsFile(), c.recorded);
        ScopedSshHome home(c.key);
        Session session(folder(), 60000, 5);
        LiveTransport &t = session.transport;
        const QStringList &lines = session.lines;
        const QString dir = freshFolder();
        t.applySettings(sftpSettings(sftp_, 1, dir));
        ASSERT_TRUE(t.UploadWrittenFile(dataPath(QStringLiteral("S1.php")), "page"));
        const QString failed = failureLine(lines, 20000);
        EXPECT_EQ(failed, QStringLiteral("Transfer of ") + dir + QStringLiteral("/S1.php failed: cannot connect to ")
                              + server + QStringLiteral(": ") + c.cause)
            << lines.join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(onSite(dir)));
        EXPECT_EQ(readAll(DefaultKnownHostsFile()), c.recorded);
    }
}

} // namespace

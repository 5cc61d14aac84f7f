// SFTP host keys against the private sshd ctest starts
// (scripts/sftp-test-server.sh): the known hosts file is trusted only when it
// is this account's plain file, and a first key that cannot be recorded is
// refused. A link (to /dev/null, to a file holding the site's key, or
// dangling), a folder or another account's file at its name: no connection,
// a message that names the file, the plant left as it was.
#include "fixtures.h"
#include "localservers.h"
#include "net/ftpclient.h"
#include "plants.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace vm;
using namespace vm::test;

namespace {

class SftpKnownHosts : public TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        ASSERT_TRUE(sftp_.ready()) << sftp_.why().toStdString();
        ASSERT_TRUE(FtpClient::SftpOffered()) << "the transfer library has no SFTP";
    }
    // One connection with `knownHosts`: whether it was made, and the client's
    // last failure and text.
    struct Attempt {
        bool connected = false;
        FtpClient::Failure failure = FtpClient::Failure::None;
        QString text;
    };
    Attempt connect(const QString &knownHosts)
    {
        FtpClient client;
        client.setTimeouts(5, 5);
        client.setSftp(true, knownHosts, sftp_.userKey());
        client.openInternetHandle();
        client.FtpConnect(sftp_.site(), sftp_.user(), QString(), false);
        Attempt a{client.FtpConnected(), client.lastFailure(), client.lastResponseText()};
        client.FtpDisconnect();
        client.closeInternetHandle();
        return a;
    }
    LocalSftpServer sftp_;
};

TEST_F(SftpKnownHosts, OnlyThisAccountsPlainFileIsTrustedAndAKeyThatCannotBeRecordedIsRefused)
{
    const QString knownHosts = folder() + QStringLiteral("/known_hosts");
    const QString keyCopy = folder() + QStringLiteral("/victims/keys");
    QDir().mkpath(folder() + QStringLiteral("/victims"));
    {
        QFile f(keyCopy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sftp_.hostKeyLine());
    }
    auto foreignWith = [&](const QByteArray &line) {
        return [&, line] {
            QFile f(knownHosts);
            if (::geteuid() != 0 || !f.open(QIODevice::WriteOnly))
                return false;
            f.write(line);
            f.close();
            return ::chown(QFile::encodeName(knownHosts).constData(), kForeignUid, kForeignUid) == 0;
        };
    };
    auto linkTo = [&](const QString &target) {
        return [&, target] {
            return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(knownHosts).constData()) == 0;
        };
    };
    const struct {
        const char *what;
        std::function<bool()> plantIt;
    } rows[] = {
        {"a link to /dev/null (nothing can be recorded)", linkTo(QStringLiteral("/dev/null"))},
        {"a folder (nothing can be recorded)", [&] { return QDir().mkdir(knownHosts); }},
        {"a dangling link", linkTo(folder() + QStringLiteral("/victims/none"))},
        {"a link to a file holding the site's key", linkTo(keyCopy)},
        {"another account's file holding the site's key", foreignWith(sftp_.hostKeyLine())},
        {"another account's file holding a planted key", foreignWith(sftp_.otherKeyLine())},
    };
    const FileState keysBefore = stateOf(keyCopy);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ::unlink(QFile::encodeName(knownHosts).constData());
        ::rmdir(QFile::encodeName(knownHosts).constData());
        if (!row.plantIt())
            continue; // another account's file needs root
        const FileState before = stateOf(knownHosts);
        const Attempt a = connect(knownHosts);
        EXPECT_FALSE(a.connected);
        EXPECT_EQ(a.failure, FtpClient::Failure::HostKeyUnchecked) << a.text.toStdString();
        EXPECT_TRUE(a.text.contains(knownHosts)) << a.text.toStdString();
        EXPECT_TRUE(a.text.startsWith(QStringLiteral("the host key of ") + sftp_.site() + QStringLiteral(" is not trusted: ")))
            << a.text.toStdString();
        EXPECT_EQ(stateOf(knownHosts), before);
        EXPECT_EQ(stateOf(keyCopy), keysBefore);
        EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/victims/none")));
    }
    ::unlink(QFile::encodeName(knownHosts).constData());
    ::rmdir(QFile::encodeName(knownHosts).constData());

    // Nothing there, under umask 000: the first key is recorded owner-only
    // and is the one checked the next time.
    const mode_t saved = ::umask(0);
    const Attempt first = connect(knownHosts);
    ::umask(saved);
    EXPECT_TRUE(first.connected) << first.text.toStdString();
    EXPECT_EQ(stateOf(knownHosts).bytes, sftp_.hostKeyLine());
    EXPECT_EQ(permissionsOf(knownHosts), mode_t(0600));
    EXPECT_TRUE(connect(knownHosts).connected);
    EXPECT_EQ(stateOf(knownHosts).bytes, sftp_.hostKeyLine()) << "recorded once";
}

} // namespace

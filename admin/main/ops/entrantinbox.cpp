// The FTP entrant inbox.
#include "entrantinbox.h"

#include "core/datafolder.h"
#include "core/profile.h"
#include "ftpsettings.h"
#include "net/ftpclient.h"
#include "core/safefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace vm::adminops {

namespace {

QByteArray fileKey(const QString &name, const QByteArray &content)
{
    return name.toUtf8() + '\0' + QCryptographicHash::hash(content, QCryptographicHash::Sha256);
}

// Listing and deletion take names from the server: only a plain file name,
// without wildcards, names one file in the local folder and one on the server.
bool usableName(const QString &name)
{
    return IsPlainFileName(name) && !name.contains(u'*') && !name.contains(u'?');
}

} // namespace

InboxSettings InboxSettingsFromProfile(const QString &profileText)
{
    const config::FtpSettingsForm f = config::LoadFtpSettingsForm(profileText);
    InboxSettings s;
    s.site = f.site;
    s.user = f.user;
    s.password = f.password;
    s.entryDir = f.entryDir;
    s.localFolder = DataFolder::filePath(QStringLiteral("Entrant"));
    return s;
}

EntrantInbox::EntrantInbox(DbConnection &event, FtpClient &ftp, EntrantSettings settings)
    : conn_(event), ftp_(ftp), importer_(event, std::move(settings))
{
}

bool EntrantInbox::TickDue(int intervalMs, int minutes)
{
    if (intervalMs < 60000)
        return true;
    ++tickCount_;
    if (tickCount_ >= minutes) {
        tickCount_ = 0;
        return true;
    }
    return false;
}

InboxPassResult EntrantInbox::DownloadFTPEntrants(const InboxSettings &s, const InboxHooks &hooks)
{
    InboxPassResult result;
    if (running_) {
        result.outcome = InboxPass::Busy;
        return result;
    }
    running_ = true;
    struct Reset {
        bool &flag;
        const InboxHooks &hooks;
        ~Reset()
        {
            if (hooks.busy)
                hooks.busy(false);
            flag = false;
        }
    } reset{running_, hooks};
    auto status = [&](const QString &line) {
        if (hooks.status)
            hooks.status(line);
    };
    if (hooks.busy)
        hooks.busy(true);
    status(QStringLiteral("Checking for Entrants..."));
    if (!ftp_.openInternetHandle()) {
        status(QStringLiteral("Cannot open internet connection"));
        result.outcome = InboxPass::NoInternet;
        return result;
    }
    MakeFolder(s.localFolder, 0700); // entrants' addresses and phones
    QString folder = s.entryDir;
    if (folder.endsWith(u'/'))
        folder.chop(1);
    if (!ftp_.FtpConnected())
        ftp_.FtpConnect(s.site, s.user, s.password, false);
    if (!ftp_.FtpConnected()) {
        status(QStringLiteral("Cannot connect to FTP Site"));
        status(QStringLiteral(" Site: ") + s.site + QStringLiteral(",User:") + s.user + QStringLiteral(",Dir:") + folder);
        ftp_.FtpDisconnect();
        result.outcome = InboxPass::NoConnection;
        return result;
    }
    handleKind(s, folder, QStringLiteral("*.csv"), EntrantFileKind::Csv, hooks, result);
    if (!ftp_.FtpConnected())
        ftp_.FtpConnect(s.site, s.user, s.password, false);
    handleKind(s, folder, QStringLiteral("*.json"), EntrantFileKind::Json, hooks, result);
    ftp_.FtpDisconnect();
    return result;
}

void EntrantInbox::handleKind(const InboxSettings &s, const QString &folder, const QString &pattern,
                              EntrantFileKind kind, const InboxHooks &hooks, InboxPassResult &result)
{
    auto status = [&](const QString &line) {
        if (hooks.status)
            hooks.status(line);
    };
    // A file that is kept on the server is reported once for each key.
    auto reportOnce = [&](const QByteArray &key, const QString &line) {
        if (!reported_.contains(key)) {
            reported_.insert(key);
            status(line);
            ++result.reported;
        }
    };
    QStringList names;
    ftp_.FtpListRemoteFiles(folder.trimmed(), pattern, names);
    const bool json = kind == EntrantFileKind::Json;
    for (const QString &name : std::as_const(names)) {
        if (!usableName(name)) {
            reportOnce(fileKey(name, QByteArray("<name>")),
                       QStringLiteral("Cannot use the inbox file name (") + name + QStringLiteral(")."));
            continue;
        }
        const QString remote = folder.trimmed() + u'/' + name;
        const QString local = LocalPathForRemoteName(s.localFolder, name);
        if (local.isEmpty())
            continue;
        QString refusal;
        if (!ftp_.FtpDownloadFile(s.site, s.user, s.password, local, remote, false, kMaxEntrantFileSize, &refusal)) {
            // Too large, or something not ours at the local name: kept on
            // the server and reported once.
            if (!refusal.isEmpty()) {
                reportOnce(fileKey(name, refusal.toUtf8()), refusal);
            } else if (json) {
                status(QStringLiteral("Cannot Get Entrant Data on FTP Site (") + name + QStringLiteral(")."));
            }
            continue;
        }
        QString why;
        const QByteArray content = ReadEntrantFile(local, &why);
        if (!why.isEmpty()) {
            reportOnce(fileKey(name, why.toUtf8()), why);
            continue;
        }
        const QByteArray key = fileKey(name, content);
        if (!storedNotDeleted_.contains(key)) {
            ImportResult r = importer_.ImportContent(content, kind, local);
            if (r.outcome == ImportOutcome::Empty) {
                r.outcome = ImportOutcome::Malformed;
                r.statusLine = QStringLiteral("Error reading entrant") + local;
            }
            if (r.outcome != ImportOutcome::Added) {
                reportOnce(key, r.statusLine); // kept on the server; once per content
                continue;
            }
            ++result.added;
            status(r.statusLine);
            if (hooks.entrantAdded)
                hooks.entrantAdded(r.stored);
        }
        if (ftp_.FtpDeleteRemoteFile(s.site, s.user, s.password, folder.trimmed() + u'/', name, false)) {
            storedNotDeleted_.remove(key);
        } else {
            storedNotDeleted_.insert(key);
            if (json)
                status(QStringLiteral("Cannot Delete Entrant Data on FTP Site (") + name + QStringLiteral(")."));
        }
    }
}

} // namespace vm::adminops

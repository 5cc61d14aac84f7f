// The FTP entrant inbox.
#include "entrantinbox.h"

#include "core/datafolder.h"
#include "core/profile.h"
#include "ftpsettings.h"
#include "net/ftpclient.h"
#include "net/ftpworker.h"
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
    s.ftp = FtpSiteSettings::fromProfile(profileText, QLatin1String(config::kAdminFtpProgram));
    s.ftp.site = f.site;
    s.ftp.user = f.user;
    s.ftp.password = f.password;
    s.ftp.dir = f.dir;
    s.entryDir = f.entryDir;
    s.localFolder = DataFolder::filePath(QStringLiteral("Entrant"));
    return s;
}

EntrantInbox::EntrantInbox(DbConnection &event, FtpWorker &ftp, EntrantSettings settings)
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

// What the transfers of a pass found, handed from the FTP thread to this one.
struct FetchedFile {
    QString name;
    EntrantFileKind kind = EntrantFileKind::Csv;
    bool usable = true; // a plain file name
    bool fetched = false;
    QString local;
    QString refusal; // a local refusal (too large, something not ours at the name)
};

struct PassTransfers {
    bool internet = true;
    bool connected = true;
    QList<FetchedFile> files;
};

InboxPass EntrantInbox::DownloadFTPEntrants(const InboxSettings &s, const InboxHooks &hooks)
{
    if (running_ || ftp_.busy())
        return InboxPass::Busy;
    running_ = true;
    if (hooks.busy)
        hooks.busy(true);
    if (hooks.status)
        hooks.status(QStringLiteral("Checking for Entrants..."));
    MakeFolder(s.localFolder, 0700); // entrants' addresses and phones
    QString folder = s.entryDir;
    if (folder.endsWith(u'/'))
        folder.chop(1);
    folder = folder.trimmed();
    auto found = std::make_shared<PassTransfers>();
    const std::weak_ptr<int> alive = alive_;
    ftp_.run(
        [s, folder, found](FtpClient &ftp) {
            if (!ftp.openInternetHandle()) {
                found->internet = false;
                return;
            }
            // A connection held under another TLS choice is not reused.
            if (ftp.requireTls() != s.ftp.requireTls)
                ftp.FtpDisconnect();
            s.ftp.applyTo(ftp);
            if (!ftp.FtpConnected())
                ftp.FtpConnect(s.ftp.site, s.ftp.user, s.ftp.password, false);
            if (!ftp.FtpConnected()) {
                found->connected = false;
                ftp.FtpDisconnect();
                return;
            }
            for (const auto &[pattern, kind] : {std::pair{QStringLiteral("*.csv"), EntrantFileKind::Csv},
                                                std::pair{QStringLiteral("*.json"), EntrantFileKind::Json}}) {
                if (!ftp.FtpConnected())
                    ftp.FtpConnect(s.ftp.site, s.ftp.user, s.ftp.password, false);
                QStringList names;
                ftp.FtpListRemoteFiles(folder, pattern, names);
                for (const QString &name : std::as_const(names)) {
                    FetchedFile f;
                    f.name = name;
                    f.kind = kind;
                    f.usable = usableName(name);
                    f.local = f.usable ? LocalPathForRemoteName(s.localFolder, name) : QString();
                    if (f.usable && f.local.isEmpty())
                        continue;
                    if (f.usable)
                        f.fetched = ftp.FtpDownloadFile(s.ftp.site, s.ftp.user, s.ftp.password, f.local, folder + u'/' + name,
                                                        false, kMaxEntrantFileSize, &f.refusal);
                    found->files << f;
                }
            }
            ftp.FtpDisconnect();
        },
        [this, alive, s, folder, found, hooks] {
            if (!alive.expired())
                storeFetched(s, folder, *found, hooks);
        });
    return InboxPass::Started;
}

void EntrantInbox::storeFetched(const InboxSettings &s, const QString &folder, const PassTransfers &found,
                                const InboxHooks &hooks)
{
    auto result = std::make_shared<InboxPassResult>();
    auto status = [&hooks](const QString &line) {
        if (hooks.status)
            hooks.status(line);
    };
    if (!found.internet || !found.connected) {
        if (!found.internet) {
            status(QStringLiteral("Cannot open internet connection"));
            result->outcome = InboxPass::NoInternet;
        } else {
            status(QStringLiteral("Cannot connect to FTP Site"));
            status(QStringLiteral(" Site: ") + s.ftp.site + QStringLiteral(",User:") + s.ftp.user + QStringLiteral(",Dir:") + folder);
            result->outcome = InboxPass::NoConnection;
        }
        finishPass(*result, hooks);
        return;
    }
    // A file that is kept on the server is reported once for each key.
    auto reportOnce = [&](const QByteArray &key, const QString &line) {
        if (!reported_.contains(key)) {
            reported_.insert(key);
            status(line);
            ++result->reported;
        }
    };
    // The files whose entrants are stored: removed from the server next.
    struct Removal {
        QString name;
        QByteArray key;
        bool json = false;
    };
    auto removals = std::make_shared<QList<Removal>>();
    for (const FetchedFile &f : found.files) {
        const bool json = f.kind == EntrantFileKind::Json;
        if (!f.usable) {
            reportOnce(fileKey(f.name, QByteArray("<name>")),
                       QStringLiteral("Cannot use the inbox file name (") + f.name + QStringLiteral(")."));
            continue;
        }
        if (!f.fetched) {
            // Too large, or something not ours at the local name: kept on
            // the server and reported once.
            if (!f.refusal.isEmpty())
                reportOnce(fileKey(f.name, f.refusal.toUtf8()), f.refusal);
            else if (json)
                status(QStringLiteral("Cannot Get Entrant Data on FTP Site (") + f.name + QStringLiteral(")."));
            continue;
        }
        QString why;
        const QByteArray content = ReadEntrantFile(f.local, &why);
        if (!why.isEmpty()) {
            reportOnce(fileKey(f.name, why.toUtf8()), why);
            continue;
        }
        const QByteArray key = fileKey(f.name, content);
        if (!storedNotDeleted_.contains(key)) {
            ImportResult r = importer_.ImportContent(content, f.kind, f.local);
            if (r.outcome == ImportOutcome::Empty) {
                r.outcome = ImportOutcome::Malformed;
                r.statusLine = QStringLiteral("Error reading entrant") + f.local;
            }
            if (r.outcome != ImportOutcome::Added) {
                reportOnce(key, r.statusLine); // kept on the server; once per content
                continue;
            }
            ++result->added;
            status(r.statusLine);
            if (hooks.entrantAdded)
                hooks.entrantAdded(r.stored);
        }
        // Stored (now or at an earlier pass): only now may it leave the server.
        storedNotDeleted_.insert(key);
        removals->append({f.name, key, json});
    }
    if (removals->isEmpty()) {
        finishPass(*result, hooks);
        return;
    }
    auto deleted = std::make_shared<QList<bool>>();
    const std::weak_ptr<int> alive = alive_;
    ftp_.run(
        [s, folder, removals, deleted](FtpClient &ftp) {
            if (ftp.requireTls() != s.ftp.requireTls)
                ftp.FtpDisconnect();
            s.ftp.applyTo(ftp);
            for (const Removal &r : std::as_const(*removals))
                deleted->append(ftp.FtpDeleteRemoteFile(s.ftp.site, s.ftp.user, s.ftp.password, folder + u'/', r.name, false));
        },
        [this, alive, removals, deleted, result, hooks] {
            if (alive.expired())
                return;
            for (qsizetype i = 0; i < removals->size(); ++i) {
                const Removal &r = removals->at(i);
                if (deleted->value(i)) {
                    storedNotDeleted_.remove(r.key);
                } else if (r.json && hooks.status) {
                    hooks.status(QStringLiteral("Cannot Delete Entrant Data on FTP Site (") + r.name
                                 + QStringLiteral(")."));
                }
            }
            finishPass(*result, hooks);
        });
}

void EntrantInbox::finishPass(const InboxPassResult &result, const InboxHooks &hooks)
{
    running_ = false;
    if (hooks.busy)
        hooks.busy(false);
    // Last: the finished hook may end this inbox.
    if (hooks.finished)
        hooks.finished(result);
}

} // namespace vm::adminops

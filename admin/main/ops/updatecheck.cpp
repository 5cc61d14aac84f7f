// The update check.
#include "updatecheck.h"

#include "core/datafile.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "net/httpguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace vm::adminops {

QStringList UpdateProgramList()
{
    return {QStringLiteral("VmAdmin.exe"), QStringLiteral("VmEntry.exe"), QStringLiteral("VmAnnounce.exe"),
            QStringLiteral("VmLive.exe"),  QStringLiteral("VmKas.exe"),   QStringLiteral("VmWorker.exe")};
}

std::optional<QVector<int>> ParseVersionText(const QString &text)
{
    static const QRegularExpression part(QStringLiteral("^-?[0-9]{1,5}$"));
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.isEmpty() || parts.size() > 4)
        return std::nullopt;
    QVector<int> out;
    for (const QString &p : parts) {
        if (!part.match(p).hasMatch())
            return std::nullopt;
        const int v = p.toInt();
        if (v < -32768 || v > 65535)
            return std::nullopt;
        out << (v < 0 ? v + 65536 : v);
    }
    return out;
}

std::optional<int> CompareVersions(const QString &a, const QString &b)
{
    const auto va = ParseVersionText(a);
    const auto vb = ParseVersionText(b);
    if (!va || !vb)
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        const int x = i < va->size() ? va->at(i) : 0;
        const int y = i < vb->size() ? vb->at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<UpdateOffer> FindUpdateOffer(const QByteArray &listText, const QMap<QString, QString> &installed)
{
    if (listText.isEmpty() || !listText.contains("\r\n"))
        return std::nullopt;
    const QString text = QString::fromLatin1(listText);
    const QStringList programs = UpdateProgramList();
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(u',');
        if (f.size() != 6)
            continue;
        bool listed = false;
        for (const QString &p : programs)
            if (p.compare(f[0], Qt::CaseInsensitive) == 0)
                listed = true;
        if (!listed)
            continue;
        const auto it = installed.constFind(f[0].toLower());
        if (it == installed.constEnd() || it->isEmpty())
            continue;
        if (f[1] == *it)
            continue;
        return UpdateOffer{f[0], *it, f[1]};
    }
    return std::nullopt;
}

QString SuiteVersionText()
{
    QString v = QStringLiteral(VELMAR_SUITE_VERSION);
    while (v.count(u'.') < 3)
        v += QStringLiteral(".0");
    return v;
}

QMap<QString, QString> InstalledProgramVersions(const QString &programFolder)
{
    QMap<QString, QString> out;
    const QDir dir(programFolder);
    for (const QString &p : UpdateProgramList()) {
        const QString bare = p.left(p.size() - 4); // the Linux programs carry no ".exe"
        if (dir.exists(p) || dir.exists(bare))
            out.insert(p.toLower(), SuiteVersionText());
    }
    return out;
}

QUrl UpdateListUrl(const QString &baseUrl, const QString &edition)
{
    QString base = baseUrl.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + QStringLiteral("/Update/") + edition.trimmed() + QStringLiteral("/_filelist.txt"));
}

void DownloadFile(const QUrl &url, const QString &localFile, bool showError, std::function<void(bool)> done,
                  int timeoutMs, qint64 maxBytes)
{
    auto failed = [url, showError, done] {
        if (showError)
            showMessage(QStringLiteral("error downloading ") + url.toString());
        done(false);
    };
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QTimer::singleShot(0, failed);
        return;
    }
    auto *nam = new QNetworkAccessManager;
    QNetworkRequest req(url);
    req.setTransferTimeout(timeoutMs);
    PrepareGuardedRequest(req);
    QNetworkReply *reply = nam->get(req);
    GuardHttpReply(reply, maxBytes);
    QObject::connect(reply, &QNetworkReply::finished, nam, [=] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool refused = HttpGuardRefusalOf(reply) != HttpGuardRefusal::None;
        const QByteArray body = refused ? QByteArray() : reply->readAll();
        const bool transportError = reply->error() != QNetworkReply::NoError && status == 0;
        reply->deleteLater();
        nam->deleteLater();
        if (refused || transportError) {
            failed();
            return;
        }
        if (reply->error() != QNetworkReply::NoError || status != 200 || body.isEmpty()) {
            done(false);
            return;
        }
        // Never through a link, folder or another user's file at the name.
        if (!LandDownload(localFile, body)) {
            failed();
            return;
        }
        done(true);
    });
}

void CheckForUpdate(const UpdateCheckSettings &s, const UpdateCheckHooks &hooks,
                    std::function<void(UpdateCheckOutcome, const UpdateOffer &)> done)
{
    if (!s.online) {
        done(UpdateCheckOutcome::Offline, {});
        return;
    }
    MakeFolder(s.updateFolder, 0755);
    const QString local = QDir(s.updateFolder).filePath(QStringLiteral("_filelist.txt"));
    RemoveNameSafely(local);
    DownloadFile(UpdateListUrl(s.baseUrl, s.edition), local, false, [s, hooks, done, local](bool landed) {
        if (!landed) {
            done(UpdateCheckOutcome::NoList, {});
            return;
        }
        SafeFileError refusal = SafeFileError::None;
        const QByteArray list = ReadFileSafely(local, kMaxDataFileSize, &refusal, nullptr, SafeOwner::ThisUser);
        if (refusal != SafeFileError::None) {
            done(UpdateCheckOutcome::NoList, {});
            return;
        }
        const std::optional<UpdateOffer> offer = FindUpdateOffer(list, s.installed);
        if (!offer) {
            done(UpdateCheckOutcome::UpToDate, {});
            return;
        }
        if (!hooks.ask
            || !hooks.ask(QStringLiteral("Newer version of ") + offer->program
                          + QStringLiteral(" exists.  Do you wish to update?"))) {
            done(UpdateCheckOutcome::Declined, *offer);
            return;
        }
        const QString updater = QDir(s.programFolder).filePath(QStringLiteral("VmUpdate"));
        const QStringList args{QStringLiteral("/GO")};
        const bool started = hooks.startUpdater ? hooks.startUpdater(updater, args, s.programFolder)
                                                : QProcess::startDetached(updater, args, s.programFolder);
        done(started ? UpdateCheckOutcome::UpdaterStarted : UpdateCheckOutcome::UpdaterNotStarted, *offer);
    });
}

} // namespace vm::adminops

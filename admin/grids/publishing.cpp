// Grid sheet and web site uploads.
#include "publishing.h"

#include "core/messages.h"
#include "core/pagewriter.h"
#include "core/profile.h"
#include "core/safefile.h"
#include "db/classtable.h"
#include "db/sqlexecutor.h"
#include "db/stores/readmodels/gridsheetstore.h"
#include "gridsheets.h"
#include "net/ftpclient.h"
#include "siteupload.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace vm::grids {

namespace {

QString styleSheetOf(const QString &profileText)
{
    const QString v = GetProfileValue(QStringLiteral("APP_SETTINGS"), QLatin1String(kGridSheetsStyleSheetKey),
                                      QLatin1String(kDefaultGridSheetsStyleSheet), profileText);
    return v.trimmed().isEmpty() ? QLatin1String(kDefaultGridSheetsStyleSheet) : v.trimmed();
}

bool readSource(DbConnection &conn, db::GridSheetSource *source, ClassTable *classes, int *categories)
{
    QString err;
    const TxResult tx = RunInTransaction(conn, [&] {
        err.clear();
        if (!db::ReadGridSheetSource(conn, source, &err))
            return false;
        if (classes) {
            const ClassTableLoad l = LoadClassTable(conn, *classes);
            if (!l.ok) {
                err = l.error;
                return false;
            }
            *categories = db::GridStore(conn).categoryCount(&err);
            if (*categories < 0)
                return false;
        }
        return true;
    });
    if (!tx.committed()) {
        showMessage(QStringLiteral("Cannot read the grid of the event: ") + (err.isEmpty() ? tx.describe() : err));
        return false;
    }
    return true;
}

// Writes the page, then sends those bytes to the FTPSite key set's folder.
GridPublishOutcome writeAndSend(const QString &heatText, const QString &pageName, const QByteArray &bytes,
                                const PublishContext &ctx)
{
    QString err;
    const QString path = QDir(ctx.webFolder).filePath(pageName);
    // A fresh data folder has no web folder yet: the page is written first,
    // whether or not it can be sent.
    MakeFolder(ctx.webFolder, 0755);
    if (!WritePageFile(path, bytes, &err)) {
        showMessage(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + err);
        return GridPublishOutcome::WriteFailed;
    }
    const GridSiteSettings settings = GridSiteSettings::fromProfile(ctx.profileText);
    if (settings.missing()) {
        showMessage(QStringLiteral("Grid Sheets NOT uploaded to website, ftp information missing"));
        return GridPublishOutcome::WrittenOnly;
    }
    if (!ctx.queue)
        return GridPublishOutcome::WrittenOnly;
    const SendResult r = SendAndWait(*ctx.queue, settings.uploadSite(), bytes, pageName, ctx.waitMs);
    if (!r.sent) {
        QString text = QStringLiteral("Grid Sheets for Heat ") + heatText + QStringLiteral(" NOT uploaded to website: ")
                       + r.reason;
        if (r.queued)
            text += QStringLiteral("\r\nThe page stays queued and is sent when the website answers.");
        showMessage(text, MessageIcon::Critical);
        return GridPublishOutcome::NotSent;
    }
    showMessage(QStringLiteral("Grid Sheets for Heat ") + heatText + QStringLiteral(" uploaded to website"));
    return GridPublishOutcome::Uploaded;
}

bool pageNameFor(const QString &heatText, QString *name)
{
    *name = GridSheetsPageName(heatText);
    if (name->isEmpty()) {
        showMessage(QStringLiteral("Error uploading grid sheets"));
        return false;
    }
    return true;
}

} // namespace

GridPublishOutcome PublishGridSheets(DbConnection &conn, const QString &runHeatCaption, const PublishContext &ctx)
{
    const QString heatText = GridSheetHeatText(runHeatCaption);
    QString pageName;
    if (!pageNameFor(heatText, &pageName))
        return GridPublishOutcome::WriteFailed;
    const int heat = qint16(HeatNumber(heatText));
    // The upload always shows the heat's run order, and that order becomes
    // the event's grid: every entrant off it, the heat's cars numbered from
    // 1 (a heat without run order says so and leaves every position at 0).
    QString err;
    if (!SetAuditGridOrder(conn, QString::number(heat), 0, &err)) {
        showMessage(QStringLiteral("Cannot set the grid of heat ") + heatText + QStringLiteral(": ") + err);
        return GridPublishOutcome::ReadFailed;
    }
    db::GridSheetSource source;
    if (!readSource(conn, &source, nullptr, nullptr))
        return GridPublishOutcome::ReadFailed;
    const SingleGridSheet sheet = SingleGridSheetLines(source, heat);
    const QString page =
        BuildGridSheetsPage(sheet, heatText, source.eventName, source.eventDate, styleSheetOf(ctx.profileText));
    return writeAndSend(heatText, pageName, GridSheetPageBytes(page), ctx);
}

GridPublishOutcome PublishKasGridSheets(DbConnection &conn, const QString &runHeatCaption,
                                        const HeatGridOptions &options, const PublishContext &ctx, const QDate &today)
{
    const QString heatText = GridSheetHeatText(runHeatCaption);
    const int heat = qint16(HeatNumber(heatText));
    QString pageName;
    if (!pageNameFor(heatText, &pageName))
        return GridPublishOutcome::WriteFailed;
    // Every upload stores the heat's staging grid for the whole event first.
    if (!ComputeGridPositions(conn, heat, options))
        return GridPublishOutcome::ReadFailed;
    db::GridSheetSource source;
    ClassTable classes;
    int categories = 0;
    if (!readSource(conn, &source, &classes, &categories))
        return GridPublishOutcome::ReadFailed;
    const std::vector<KasGridLine> lines = KasGridLines(source, heat, options, classes, categories);
    if (lines.empty()) {
        // Say what is missing: the heat's run order, or cars in its classes.
        bool hasRunOrder = false;
        for (const db::GridHeatRow &r : source.heats) {
            bool ok = false;
            if (HeatNumber(r.heat, &ok) == heat && ok)
                hasRunOrder = true;
        }
        showMessage(QStringLiteral("Error uploading grid sheets")
                    + (hasRunOrder ? QStringLiteral(": no car of heat ") + heatText + QStringLiteral(" has a grid position")
                                   : QStringLiteral(": heat ") + heatText
                                         + QStringLiteral(" has no run order; set it under Grid Run Order or on the"
                                                          " Heats tab")));
        return GridPublishOutcome::NothingPlaced;
    }
    QString err;
    MakeFolder(ctx.webFolder, 0755);
    const QString csvPath = QDir(ctx.webFolder).filePath(GridSheetsCsvName(heatText));
    if (!CreateCSVGridData(csvPath, lines, heat, source.eventName, source.eventDate, today, &err)) {
        showMessage(QStringLiteral("Cannot write ") + csvPath + QStringLiteral(": ") + err);
        return GridPublishOutcome::WriteFailed;
    }
    const QString page =
        BuildKasGridSheetsPage(lines, heatText, source.eventName, source.eventDate, styleSheetOf(ctx.profileText));
    return writeAndSend(heatText, pageName, GridSheetPageBytes(page), ctx);
}

bool UploadWebSiteFile(const QString &localPath, const QString &remoteName, const QString &successMessage,
                       const PublishContext &ctx)
{
    const WebSiteSettings settings = WebSiteSettings::fromProfile(ctx.profileText);
    if (settings.missing()) {
        showMessage(localPath + QStringLiteral(" NOT uploaded to website, ftp information missing"));
        return false;
    }
    const QString cannot = QStringLiteral("Cannot upload ") + localPath
                           + QStringLiteral(" to Website, check INI file for Website Configuration");
    if (!FileExistsOnDisk(localPath)) {
        showMessage(cannot);
        return false;
    }
    SafeFileError readError = SafeFileError::None;
    const QByteArray bytes = IsPlainFileName(remoteName) && ctx.queue
                                 ? ReadFileSafely(localPath, kMaxUploadFileSize, &readError)
                                 : QByteArray();
    if (!IsPlainFileName(remoteName) || !ctx.queue || readError != SafeFileError::None) {
        // A link, pipe or another user's file is never read: the message
        // says so under the usual one.
        showMessage(readError == SafeFileError::None || readError == SafeFileError::Missing
                        ? cannot
                        : cannot + QStringLiteral("\r\n") + localPath + QLatin1Char(' ')
                              + SafeFileErrorText(readError) + QStringLiteral("; it is not sent"));
        return false;
    }
    const SendResult r = SendAndWait(*ctx.queue, settings.uploadSite(), bytes, remoteName, ctx.waitMs);
    if (!r.sent) {
        QString text = cannot + QStringLiteral("\r\n") + r.reason;
        if (r.queued)
            text += QStringLiteral("\r\nThe file stays queued and is sent when the website answers.");
        showMessage(text, MessageIcon::Critical);
        return false;
    }
    if (!successMessage.isEmpty())
        showMessage(successMessage);
    return true;
}

QStringList RemoveWebSiteFiles(const QStringList &names, const PublishContext &ctx,
                               const std::function<void(const QString &)> &status)
{
    const WebSiteSettings settings = WebSiteSettings::fromProfile(ctx.profileText);
    if (settings.missing()) {
        showMessage(QStringLiteral("ftp information missing"));
        return {};
    }
    if (names.isEmpty() || !ctx.queue)
        return {};
    if (status)
        status(QStringLiteral("Removing ") + names.front());
    const QStringList removed = DeleteAndWait(*ctx.queue, settings.uploadSite(), names, ctx.waitMs);
    if (removed.size() != names.size())
        showMessage(QStringLiteral("Cannot Remove files on webSite"));
    return removed;
}

SiteUpdateResult UpdateResultsSite(const QString &siteFolder, const QString &runOrderPage, const PublishContext &ctx,
                                   const std::function<void(const QString &)> &status)
{
    SiteUpdateResult result;
    auto say = [&](const QString &text) {
        if (status)
            status(text);
    };
    const WebSiteSettings settings = WebSiteSettings::fromProfile(ctx.profileText);
    if (settings.missing()) {
        showMessage(QStringLiteral("ftp information missing"));
        return result;
    }
    // What the site folder holds now, read before anything is sent: only
    // these names can be removed afterwards.
    QStringList before;
    QString listError;
    result.listed = ListSiteFiles(settings.uploadSite(), &before, &listError);
    // Send first, so the site is never left without its pages. Every entry
    // of the folder but hidden ones and folders is tried (a pipe or a broken
    // link is refused and reported, never skipped unseen); each is read once,
    // safely, and those very bytes are queued.
    QStringList locals;
    const QDir folder(siteFolder);
    const QFileInfoList files =
        folder.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files)
        locals << f.filePath();
    if (!runOrderPage.isEmpty())
        locals << runOrderPage;
    // Names the site must keep: whatever the site folder holds locally
    // (hidden files and folders too) and whatever is sent now.
    QSet<QString> kept;
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        kept.insert(name.toLower());
    for (const QString &path : std::as_const(locals)) {
        const QString name = QFileInfo(path).fileName();
        kept.insert(name.toLower());
        say(QStringLiteral("Sending ") + name);
        if (UploadWebSiteFile(path, name, QString(), ctx))
            result.sent << name;
        else
            result.failed << path;
    }
    if (!result.listed) {
        showMessage(QStringLiteral("Cannot Remove files on webSite") + QStringLiteral("\r\n") + listError);
        return result;
    }
    // Other names go only once every file is confirmed in place: a page
    // still on its way, refused or unreadable keeps its live copy.
    if (!result.failed.isEmpty()) {
        showMessage(QStringLiteral("Files on webSite not removed: ") + QString::number(result.failed.size())
                    + QStringLiteral(" file(s) not sent"));
        return result;
    }
    if (ctx.queue)
        for (const QString &name : ctx.queue->pendingNames())
            kept.insert(name.toLower());
    QStringList stale;
    for (const QString &name : std::as_const(before)) {
        // The queue's own temporary names are its to clean up.
        if (name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".part")))
            continue;
        if (!kept.contains(name.toLower()))
            stale << name;
    }
    if (!stale.isEmpty())
        result.removed = RemoveWebSiteFiles(stale, ctx, status);
    say(QStringLiteral("Results site updated"));
    return result;
}

void UploadFileList::addPicked(const QString &answer)
{
    if (answer.isEmpty())
        return;
    if (!answer.contains(QChar(0))) {
        add(answer);
        return;
    }
    const QStringList parts = answer.split(QChar(0), Qt::SkipEmptyParts);
    for (int i = 1; i < parts.size(); ++i)
        add(parts.front() + QDir::separator() + parts.at(i));
}

bool UploadFileList::pressOk(const PublishContext &ctx, const std::function<void(const QString &)> &statusChanged)
{
    if (done_)
        return true;
    if (running_ || entries_.empty())
        return false;
    running_ = true;
    auto say = [&](const QString &text) {
        status_ = text;
        if (statusChanged)
            statusChanged(text);
    };
    // Entries added while a run lets events through wait for the next dialog.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        const QString path = entries_[i].path;
        const QFileInfo info(path);
        if (!info.isFile() || info.isHidden()) {
            showMessage(QStringLiteral("Cannot find ") + path + QStringLiteral(" to send to website, skipping"));
            continue;
        }
        say(QStringLiteral("Simple Sending ") + path + QStringLiteral(" To WebSite..."));
        UploadWebSiteFile(path, info.fileName(), QString(), ctx);
        entries_[i].ticked = true;
    }
    say(QStringLiteral("All File Uploads Done"));
    done_ = true;
    running_ = false;
    return false;
}

} // namespace vm::grids

#include "publisher.h"

#include "bracket/bracket.h"
#include "bracket/bracketpublish.h"
#include "classcsv.h"
#include "classpage.h"
#include "indexpage.h"
#include "qualifierpage.h"
#include "tickerpages.h"

#include "core/codepage.h"
#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/textcipher.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "db/stores/readmodels/pagestore.h"
#include "net/uploadqueue.h"
#include "core/safefile.h"
#include "net/pagelogo.h"
#include "db/stores/driver/drivercolumns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vm::pages {

PagePublisher::PagePublisher(const QString &programFolder, UploadQueue *queue, StatusSink status)
    : programFolder_(programFolder)
    , queue_(queue)
    , status_(std::move(status))
{
}

QString PagePublisher::webFolder() const
{
    return QDir(programFolder_).filePath(QStringLiteral("web"));
}

QString PagePublisher::LoadTextFile(const QString &path)
{
    return QString::fromUtf8(ReadFileSafely(path, kMaxDataFileSize));
}

void PagePublisher::status(const QString &line) const
{
    if (status_)
        status_(line);
}

bool PagePublisher::writePage(const QString &name, const QString &text, QString *error)
{
    MakeFolder(webFolder(), 0755);
    const QString path = QDir(webFolder()).filePath(name);
    const QByteArray bytes = text.toUtf8();
    written_.remove(path);
    if (!WriteLocalPage(path, bytes, error))
        return false;
    written_.insert(path, bytes);
    return true;
}

void PagePublisher::PutWebFile(const QString &path, const QString &remoteFolder)
{
    if (!queue_)
        return;
    // A page written here goes as the bytes written, never read back; any
    // other file (a bracket sheet) is checked on what is opened.
    const auto page = written_.constFind(path);
    qint64 size = 0;
    bool queued = false;
    if (page != written_.constEnd()) {
        size = page->size();
        queued = queue_->enqueueBytes(*page, QFileInfo(path).fileName(), remoteFolder);
    } else {
        size = QFileInfo(path).size();
        queued = queue_->enqueueFile(path, QString(), remoteFolder);
    }
    if (queued) {
        status(UploadStatusLine(path, size));
        if (page != written_.constEnd())
            QueuePageLogo(*queue_, *page, remoteFolder);
        else
            QueuePageLogo(*queue_, path, remoteFolder);
    }
}

bool PagePublisher::WriteClassResultsPage(DbConnection &conn, const PageContext &ctx, const QString &classDes, QString *error)
{
    const QString name = PageFileName(classDes, QStringLiteral(".html"));
    if (name.isEmpty())
        return true; // not a plain file name: nothing is published
    const QString cls = classDes.trimmed();
    status(QStringLiteral("Starting Format of ") + classDes);
    db::ClassStandingRead read;
    if (!db::ReadClassStanding(conn, cls, false, &read, error))
        return false;
    std::vector<QHash<QString, QString>> numbers;
    if (!db::ReadClassDriverColumns(conn, cls, {col::Driver::DR_ID, col::Driver::DR_Number_Int}, &numbers, nullptr, error))
        return false;
    QHash<qint64, std::optional<double>> numberInt;
    for (const auto &row : numbers) {
        const QString v = row.value(QString(col::Driver::DR_Number_Int).toUpper()); // the reader keys its values in upper case
        numberInt.insert(row.value(col::Driver::DR_ID).toLongLong(), v.isEmpty() ? std::nullopt : std::optional<double>(Val(v)));
    }
    const auto order = ClassPageOrder(read.drivers, numberInt);
    const QString page = BuildClassTableHead(ctx, cls, int(order.size()), ClassPageRunColumns(ctx, order))
        + BuildClassTableRows(ctx, order, tireMakers)
        + QStringLiteral("\r\n");
    status(QStringLiteral("Creating Tmp Class File"));
    if (!writePage(name, page, error))
        return false;
    status(QStringLiteral("Uploading Class results"));
    PutWebFile(QDir(webFolder()).filePath(name));
    if (!WriteCurrentRunningPage(ctx, cls, error))
        return false;
    PutWebFile(QDir(webFolder()).filePath(QLatin1String(kCurrentRunningPage)));
    // The ticker table of the run.
    if (!WriteRunTickerTablePage(conn, ctx, error))
        return false;
    PutWebFile(QDir(webFolder()).filePath(QLatin1String(kRunTickerTablePage)));
    if (ctx.event.twoLane() && !WriteChallengeQualifierPage(conn, ctx, cls, error))
        return false;
    status(QStringLiteral("Done"));
    return true;
}

bool PagePublisher::WriteTwoCoursePage(const QString &classDes, int entrants, const QString &pageText, QString *error)
{
    const QString cls = classDes.trimmed();
    if (entrants <= 0) {
        status(QStringLiteral("Skipping uploading ") + cls + QStringLiteral(" (Class Empty)"));
        return true;
    }
    const QString name = PageFileName(cls, QStringLiteral(".html"));
    if (name.isEmpty())
        return true;
    status(QStringLiteral("Creating Tmp Class File"));
    return writePage(name, pageText + QStringLiteral("\r\n"), error);
}

bool PagePublisher::WriteClassCsvFile(DbConnection &conn, const PageContext &ctx, const QString &classDes, QString *error)
{
    const QString name = PageFileName(classDes, QStringLiteral(".CSV"));
    if (name.isEmpty())
        return true;
    QString readError;
    const ClassCsv csv = UploadClassCsv(conn, ctx, DataFolder::shippedFolder(), classDes.trimmed(), tireMakers, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    // A missing or faulty control file is said on the status line: the
    // announcer goes on taking runs.
    if (!csv.message.isEmpty())
        status(QStringLiteral("Class CSV of ") + classDes.trimmed() + QStringLiteral(": ") + csv.message);
    // The text and one closing CR LF (alone when there are no data lines).
    return writePage(name, csv.text + QStringLiteral("\r\n"), error);
}

bool PagePublisher::writeTickerPages(DbConnection &conn, const PageContext &ctx, QString *error)
{
    const QString tickerPath = QDir(webFolder()).filePath(QLatin1String(kRunTickerPage));
    if (!writePage(QLatin1String(kRunTickerPage),
                   BuildRunTickerPage(QString::fromUtf8(ReadPageBack(tickerPath)), FormatTickerText(ctx, record, entrants)), error))
        return false;
    return WriteRunTickerTablePage(conn, ctx, error);
}

bool PagePublisher::WriteRunTickerTablePage(DbConnection &conn, const PageContext &ctx, QString *error)
{
    std::optional<TickerReaction> reaction;
    if (ctx.event.twoLane()) {
        TickerReaction r;
        bool found = false;
        if (!db::ReadRunReaction(conn, record.timeStamp, record.classDes, record.number, &r.rt, &r.sixtyFt, &found, error))
            return false;
        if (found)
            reaction = r;
    }
    const QString tablePath = QDir(webFolder()).filePath(QLatin1String(kRunTickerTablePage));
    return writePage(QLatin1String(kRunTickerTablePage),
                     BuildRunTickerTablePage(QString::fromUtf8(ReadPageBack(tablePath)),
                                             FormatTickerRow(ctx, record, entrants, reaction), ctx.event.family),
                     error);
}

bool PagePublisher::PublishStandingsPages(DbConnection &conn, const PageContext &ctx, const PublishSettings &settings,
                                          const StandingsStep &step, QString *error)
{
    MakeFolder(webFolder(), 0755);
    const int family = ctx.event.family;
    QString content = step.knockout ? step.knockoutList : step.standingsText.trimmed();
    if (!step.knockout)
        content.remove(QStringLiteral("\r\n"));
    const bool publishable = !content.isEmpty() || settings.uploadEmptyClasses;
    const QString classPage = PageFileName(step.classDes, QStringLiteral(".html"));
    const QString csvPage = PageFileName(step.classDes, QStringLiteral(".CSV"));
    bool ticker = step.knockout;
    bool running = false;
    if (!step.knockout) {
        if (!settings.ftpOn || step.classDes.trimmed().isEmpty())
            return true;
        if (publishable && !classPage.isEmpty()) {
            QString text = step.standingsText;
            if (text.startsWith(QStringLiteral("\r\n")))
                text = text.mid(2);
            QString page;
            if (ctx.refreshInterval != 0)
                page += RefreshLine(ctx.refreshInterval) + QStringLiteral("\r\n");
            page += WriteClassPageHeader(ctx, step.classDes, step.count) + QStringLiteral("</div>\r\n<pre>\r\n")
                + HtmlOfMarkedText(text) + QStringLiteral("\r\n</pre>\r\n");
            if (!writePage(classPage, page, error))
                return false;
        }
        if (step.reason == 2) {
            if (!WriteCurrentRunningPage(ctx, step.classDes, error))
                return false;
            running = true;
            ticker = true;
        }
    }
    if (ticker && !writeTickerPages(conn, ctx, error))
        return false;

    if (settings.ftpSite.trimmed().isEmpty() || !publishable)
        return true;
    const QString web = webFolder();
    if (family == 5) {
        if (!step.knockout && !classPage.isEmpty()) {
            PutWebFile(QDir(web).filePath(classPage));
            if (running)
                PutWebFile(QDir(web).filePath(QLatin1String(kCurrentRunningPage)));
        }
    } else if (!classPage.isEmpty()) {
        if (settings.csvUpload && !csvPage.isEmpty())
            PutWebFile(QDir(web).filePath(csvPage));
        PutWebFile(QDir(web).filePath(classPage));
        if (running)
            PutWebFile(QDir(web).filePath(QLatin1String(kCurrentRunningPage)));
    }
    if (step.reason == 2)
        PutWebFile(QDir(web).filePath(QLatin1String(kRunTickerTablePage)));
    if (family == 1 && !WriteChallengeQualifierPage(conn, ctx, step.classDes, error))
        return false;
    return true;
}

bool PagePublisher::WriteCurrentRunningPage(const PageContext &ctx, const QString &classDes, QString *error)
{
    return writePage(QLatin1String(kCurrentRunningPage), BuildCurrentRunningPage(ctx, classDes), error);
}

bool PagePublisher::WriteChallengeQualifierPage(DbConnection &conn, const PageContext &ctx, const QString &classDes,
                                                QString *error)
{
    const bool ladies = IsLadiesClass(classDes);
    std::vector<db::QualifierRow> rows;
    if (!db::ReadChallengeQualifiers(conn, ladies, &rows, error))
        return false;
    if (!writePage(QualifierPageName(ladies), BuildQualifierPage(ctx, ladies, rows), error))
        return false;
    PutWebFile(QDir(webFolder()).filePath(QualifierPageName(ladies)));
    return true;
}

QString PagePublisher::WriteIndexPages(DbConnection &conn, const PageContext &ctx, const PublishSettings &settings,
                                       const QString &kind, int heat, int round, QString *error, bool upload)
{
    const int compType = kind == QLatin1String("SS") ? 1 : kind == QLatin1String("LCQ") ? 2 : kind == QLatin1String("LADIES") ? 3 : 0;
    QString readError;
    const auto results = standings::BuildHeatIndexList(conn, compType, ctx.event.runsPerCourse, &readError);
    bool found = false;
    const int maxHeat = db::ReadMaxRunHeat(conn, &found, nullptr);
    const IndexResultsPage made = BuildIndexResultsHtml(ctx, results, readError.isEmpty(), 0, found ? maxHeat : 4);
    const QString name = OzmIndexPageName(kind, heat, round);
    if (!writePage(name, made.page, error))
        return made.text;
    if (upload)
        UploadIndexPages(conn, ctx, settings, kind, heat, round, error);
    return made.text;
}

void PagePublisher::UploadIndexPages(DbConnection &conn, const PageContext &ctx, const PublishSettings &settings,
                                     const QString &kind, int heat, int round, QString *error)
{
    if (!settings.uploadsSetUp())
        return;
    PutWebFile(QDir(webFolder()).filePath(OzmIndexPageName(kind, heat, round)));
    if (kind != QLatin1String("LCQ")) {
        const auto ladies = standings::BuildHeatIndexList(conn, 3, ctx.event.runsPerCourse, nullptr);
        if (writePage(QLatin1String(kLadiesIndexPage), BuildLadiesIndexPage(ctx, standings::BuildIndexListText(ladies)), error))
            PutWebFile(QDir(webFolder()).filePath(QLatin1String(kLadiesIndexPage)));
    }
}

QString PagePublisher::GenerateChallengeBracket(DbConnection &conn, const PageContext &ctx, const PublishSettings &settings,
                                                const QString &type, int mode, QString *error,
                                                const BracketProgress &progress)
{
    if (!settings.liveChal)
        return QString();
    const auto tell = [&](const QString &line, const QString &caption) {
        if (progress)
            progress(line, caption);
    };
    status(QStringLiteral("Generating ") + type + QStringLiteral(" Challenge"));
    std::vector<db::BracketRow> rows;
    if (!db::ChallengeStore(conn).bracketRows(type, &rows, error))
        return QString();
    QString file;
    if (ctx.event.family == 5) {
        tell(QStringLiteral("     ... Generating Spreadsheet for ") + type + QStringLiteral(" ..."),
             QStringLiteral("Generating Spreadsheet for ") + type);
        const PageTitle page = AnnouncerShootoutPage(type);
        if (page.file.isEmpty())
            return QString();
        std::vector<std::pair<int, QString>> entries;
        for (const auto &r : rows)
            entries.emplace_back(r.position, HtmlEscape(r.carNumber.trimmed() + r.classDes.trimmed() + QLatin1Char(' ') + r.name.trimmed()));
        const QString templ = LoadTextFile(DataFolder::shippedFilePath(QStringLiteral("bracket8.hdd")));
        if (!WritePageFile(QDir(programFolder_).filePath(page.file), FillBracketTemplate(templ, HtmlEscape(page.title), entries).toUtf8(),
                           error))
            return QString();
        file = page.file;
    } else {
        // A fresh slot table for every bracket: nothing of an earlier one leaks in.
        BracketSlotTable slotTable;
        for (const auto &r : rows)
            if (!slotTable.PlaceBracketEntry(r.position, r.carNumber.trimmed(), r.classDes.trimmed(), r.name.trimmed(),
                                             Val(r.dialIn))) {
                if (error)
                    *error = QStringLiteral("bracket slot %1 out of range").arg(r.position);
                return QString();
            }
        BracketInput in;
        in.family = ctx.event.family;
        in.type = type;
        in.mode = mode;
        in.size = BracketSizeFromLowest(rows);
        in.eventName = ctx.event.name;
        in.eventDate = ctx.event.date;
        in.showChalTimes = settings.showChalTimes;
        in.slotTable = &slotTable;
        in.rows = rows;
        status(QStringLiteral("Generating Spreadsheet for ") + type);
        tell(QStringLiteral("     ... Generating Spreadsheet for ") + type + QStringLiteral(" ..."),
             QStringLiteral("Generating Spreadsheet for ") + type);
        file = BuildExcelBracket(in, programFolder_, settings.pdfChalResults, error);
        if (file.isEmpty())
            return QString();
    }
    if (settings.uploadsSetUp()) {
        status(QStringLiteral("Sending ") + file + QStringLiteral(" to website..."));
        tell(QStringLiteral("     ... Sending to WebSite ..."), QStringLiteral("Sending ") + file + QStringLiteral(" to website..."));
        PutWebFile(QDir(programFolder_).filePath(file));
        status(QStringLiteral("Done..."));
        tell(QStringLiteral("     ... Done ..."), QStringLiteral("Done..."));
    }
    return file;
}

QString PagePublisher::PublishChallengeBracket(DbConnection &conn, const PageContext &ctx, const PublishSettings &settings,
                                               const QString &type, int mode, const QString &remoteFolder, QString *error)
{
    BracketPublishSettings s;
    s.liveChal = settings.liveChal;
    s.tarnwick = settings.tarnwick;
    s.showChalTimes = settings.showChalTimes;
    s.pdfChalResults = settings.pdfChalResults;
    s.family = ctx.event.family;
    s.eventName = ctx.event.name;
    s.eventDate = ctx.event.date;
    s.programFolder = programFolder_;
    s.webFolder = webFolder();
    BracketPublishHooks hooks;
    hooks.caption = hooks.status = [this](const QString &line) { status(line); };
    const QString local = pages::PublishChallengeBracket(conn, s, hooks, type, mode, error);
    if (!local.isEmpty())
        PutWebFile(local, remoteFolder);
    return local;
}

} // namespace vm::pages

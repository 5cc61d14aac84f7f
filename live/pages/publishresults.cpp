// Publishing a class: one read of the class results, the class file, its
// upload, and the event-wide pages in their fixed order.
#include "publishresults.h"
#include "pagelines.h"

#include "classpublish.h"
#include "indexpages.h"
#include "liveload.h"
#include "liveticker.h"
#include "timeslip.h"

#include "core/customerrules.h"
#include "core/pagewriter.h"
#include "core/textutil.h"
#include "db/stores/readmodels/liveresultsstore.h"
#include "db/stores/readmodels/pagestore.h"
#include "net/pagelogo.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace vm::live {

namespace {


void say(const PublishTarget &t, const QString &line)
{
    if (t.sink)
        t.sink->AddStatusLine(line);
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Writes the file and queues it for `remoteFolder` ("" the class pages'
// folder), with the transfer's status line.
bool writeAndQueue(const PublishTarget &t, const QString &path, const QString &text, const QString &remoteFolder,
                   QString *error)
{
    const QByteArray bytes = text.toUtf8();
    bool queued = false;
    if (!WritePageAndQueue(path, bytes, t.queue, remoteFolder, error, &queued))
        return false;
    if (queued) {
        say(t, UploadStatusLine(path, bytes.size()));
        QueuePageLogo(*t.queue, bytes, remoteFolder);
    }
    return true;
}

} // namespace

QString AppendStatusLine(const QString &box, const QString &text, const QDateTime &now)
{
    QString out = box.size() > 65000 ? QString() : box;
    out += QLocale::system().toString(now, QLocale::ShortFormat) + QLatin1Char(' ') + OneLineText(text) + kCrLf;
    return out;
}

std::vector<IndexPageRequest> PlanIndexPages(const LiveSettings &s, int maxHeat, bool courseTwoRuns)
{
    using K = IndexPageRequest::Kind;
    std::vector<IndexPageRequest> out;
    auto add = [&](K kind, const char *day, const QString &heat = QString(), const QString &emphasis = QString()) {
        out.push_back({kind, QLatin1String(day), heat, emphasis});
    };
    switch (s.layout) {
    case 1:
        add(K::Zdx, "OVERALL");
        break;
    case 4:
    case 9:
        add(K::Zdx, "DAY1");
        add(K::Raw, "DAY1");
        break;
    case 2:
        add(K::Raw, "DAY1");
        break;
    case 0:
        if (s.eventName.contains(QLatin1String("MATCH"), Qt::CaseInsensitive)) {
            const QString eight = QStringLiteral("8");
            for (int h = 1; h <= maxHeat; ++h) {
                if (IsDayOneOnly(s)) {
                    add(K::Zdx, "DAY1", QString::number(h), eight);
                } else {
                    add(K::Zdx, "DAY2", QString::number(h), eight);
                    add(K::Zdx, "OVERALL", QString::number(h), eight);
                }
            }
            if (IsDayOneOnly(s)) {
                add(K::Zdx, "DAY1");
            } else {
                add(K::Zdx, "DAY2");
                add(K::Zdx, "OVERALL");
            }
        } else if (!IsDayOneOnly(s) && courseTwoRuns) {
            add(K::Zdx, "DAY2");
            add(K::Zdx, "OVERALL");
            add(K::Raw, "DAY2");
            add(K::Raw, "OVERALL");
        } else {
            add(K::Zdx, "DAY1");
            add(K::Raw, "DAY1");
        }
        break;
    default:
        break;
    }
    return out;
}

bool PublishClassResults(const LiveSettings &s, const PublishTarget &t, const RunNotice &record,
                         const QString &mode, QString *error)
{
    if (!t.conn)
        return fail(error, QStringLiteral("no event is open"));
    const QString &cls = record.classDes;
    say(t, QStringLiteral("Starting Format of ") + cls);

    LiveClassData data;
    if (!LoadLiveClassData(*t.conn, s, cls, &data, error, mode))
        return false;
    if (data.rows.empty()) {
        say(t, QStringLiteral("Skipping uploading ") + cls.trimmed() + QStringLiteral(" (Class Empty)"));
    } else {
        const ClassPage page = BuildClassPage(s, data, mode);
        if (!page.error.isEmpty()) {
            if (t.sink)
                t.sink->ShowMessage(page.error);
            return fail(error, page.error);
        }
        if (page.fileName.isEmpty()) {
            // A designation that cannot name a file writes nothing.
            say(t, QStringLiteral("Skipping uploading ") + cls.trimmed() + QStringLiteral(" (no safe file name)"));
        } else {
            say(t, QStringLiteral("Creating Tmp Class File"));
            const QString path = QDir(t.webFolder).filePath(page.fileName);
            const QByteArray bytes = page.text.toUtf8();
            bool queued = false;
            if (!WritePageAndQueue(path, bytes, t.queue, QString(), error, &queued))
                return false;
            say(t, QStringLiteral("Uploading Class results"));
            if (queued) {
                say(t, UploadStatusLine(path, bytes.size()));
                QueuePageLogo(*t.queue, bytes, QString());
            }
            if (!page.dateFileName.isEmpty()
                && !writeAndQueue(t, QDir(t.webFolder).filePath(page.dateFileName), page.dateText, QString(), error))
                return false;
        }
    }
    if (mode == QLatin1String("FromOptionsALLClasses"))
        return true;

    // Run ticker: the record's run (nothing for a class pick, which has no
    // car number).
    RunNotice run = record;
    if (customer::IsFarholtChair(s.eventChair))
        run.classDes = db::ReadClassOfMember(*t.conn, record.memberId);
    if (!run.number.isEmpty()) {
        const QString name = db::GetDriverName(*t.conn, run.classDes, record.number);
        std::optional<TickerReaction> reaction;
        if (s.layout == 1 && s.rt60) {
            double rt = 0, sixty = 0;
            bool found = false;
            if (db::ReadRunReaction(*t.conn, record.timeStamp, cls, record.number, &rt, &sixty, &found) && found)
                reaction = TickerReaction{rt, sixty};
        }
        if (!WriteRunTickerPage(s, run, name, reaction, t.webFolder, t.queue, error))
            return false;
    }

    // Time slip of a two-lane run.
    if (s.rt60 && s.layout == 1 && !record.number.isEmpty() && !WriteCarTimeslip(s, t, record.number, cls, record.memberId, error))
        return false;

    // Current heat, then the index and raw-time pages.
    if ((s.layout == 0 || s.layout == 2 || s.layout == 4 || s.layout == 9) && s.liveCurrentHeat) {
        const QString heat = db::ReadClassRunHeat(*t.conn, cls.trimmed());
        if (!WriteCurrentHeatPage(s, heat, t.webFolder, t.queue, error))
            return false;
    }
    int maxHeat = 0;
    bool courseTwo = false;
    if (s.layout == 0) {
        maxHeat = db::ReadMaxClassRunHeat(*t.conn).value_or(4);
        courseTwo = !IsDayOneOnly(s) && db::ReadCourseTwoRunCount(*t.conn) > 0;
    }
    for (const IndexPageRequest &r : PlanIndexPages(s, maxHeat, courseTwo)) {
        const bool ok = r.kind == IndexPageRequest::Kind::Zdx
                            ? WriteZdxIndexPage(s, *t.conn, r.day, r.heat, r.emphasis, t.webFolder, t.queue, t.sink, error)
                            : WriteRawTimePage(s, *t.conn, r.day, r.heat, r.emphasis, t.webFolder, t.queue, t.sink, error);
        if (!ok)
            return false;
    }
    if (t.finished)
        t.finished();
    else
        say(t, QStringLiteral("Done"));
    return true;
}

bool WriteCarTimeslip(const LiveSettings &s, const PublishTarget &t, const QString &carNumber, const QString &classDes,
                      const QString &memberId, QString *error)
{
    std::vector<db::LiveResultRun> runs;
    if (!db::ReadMemberRuns(*t.conn, memberId, &runs, error))
        return false;
    std::vector<TimeslipRun> slips;
    for (const db::LiveResultRun &r : runs)
        slips.push_back({r.course, r.order, r.timeStamp, r.correctedTime, r.rt, r.sixtyFt});
    const QString name = db::GetDriverName(*t.conn, classDes, carNumber);
    return WriteTimeslipPage(s, carNumber, classDes, name, slips, t.timeslipFolder, t.queue, error);
}

bool WriteBlockedClassPage(const LiveSettings &s, const PublishTarget &t, const QString &classDes, QString *error)
{
    // The designation as it is, in the one safe form of a page name.
    const QString name = PageFileName(classDes, QStringLiteral(".html"));
    if (name.isEmpty())
        return true;
    int count = 0;
    if (t.conn) {
        db::LiveClassFacts facts;
        db::LiveFactsWanted counts;
        counts.runCounts = false;
        counts.courses = false;
        if (!db::ReadLiveClassFacts(*t.conn, classDes, counts, &facts, error))
            return false;
        count = facts.classCounts.value(classDes.trimmed().toUpper());
    }
    const QString text = BuildFixedWidthPageHead(s, classDes, count) + kCrLf;
    const QString path = QDir(t.webFolder).filePath(name);
    const QByteArray bytes = text.toUtf8();
    bool queued = false;
    if (!WritePageAndQueue(path, bytes, t.queue, QString(), error, &queued))
        return false;
    say(t, QStringLiteral("Uploading cc HTML for Class ") + classDes);
    if (queued) {
        say(t, UploadStatusLine(path, bytes.size()));
        QueuePageLogo(*t.queue, bytes, QString());
    }
    return true;
}

void DownloadBlockList(StatusSink *sink, const std::function<void(const QString &, const QString &)> &download)
{
    const QString name = QLatin1String(kBlockListFile);
    if (sink)
        sink->AddStatusLine(QStringLiteral("Getting...") + name);
    if (download)
        download(name, QString());
}

} // namespace vm::live

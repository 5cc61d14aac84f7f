// The ZDX index pages and feed, the raw-time pages and the Tarnwick
// statistics. Every page is valid HTML with one refresh meta; every value
// from the event reaches markup through HtmlEscape and JSON through
// JsonEscape.
#include "indexpages.h"
#include "liverank.h"
#include "pagelines.h"

#include "core/customerrules.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "results/texthelpers.h"
#include "net/pagelogo.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vm::live {

namespace {

// The header rows as these pages have always had them: the spacer rows and
// the index page's status row leave their bold tag open.
const QString kSpacerRow = QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>");
const QString kUnofficialRow = QStringLiteral("<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</b></TD></TR>");
const QString kZdxUnofficialRow = QStringLiteral("<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</TD></TR>");
const QString kHeaderTable = QStringLiteral("<Table align='center' style='width:65%' id='tblHeader' class='w3-table w3-centered'>");

bool farholt(const LiveSettings &s)
{
    return customer::IsFarholtChair(s.eventChair);
}
bool qxb(const LiveSettings &s)
{
    return customer::IsQxbChair(s.eventChair);
}
bool mirb(const LiveSettings &s)
{
    return customer::IsMirbEdition(s.editionName);
}
bool tarnwick(const LiveSettings &s)
{
    return customer::IsTarnwickEdition(s.editionName);
}

QString nameOf(const db::LiveStandingRow &r)
{
    return (r.name + QLatin1Char(' ') + r.lastName).trimmed();
}

QString carOf(const db::LiveStandingRow &r)
{
    return (r.carYear + QLatin1Char(' ') + r.carMake + QLatin1Char(' ') + r.carModel).trimmed();
}

QString headCell(const QString &text)
{
    return QStringLiteral("  <Th><FONT FACE='Arial' SIZE=+1><B>") + text + QStringLiteral("</B></FONT></Th>");
}

// The head of an index page up to <body>: one refresh meta (the interval,
// or 30 seconds when the interval setting is 0). A browser follows only the
// first refresh of a page, so a fixed 30 seconds before the interval's own
// would leave the interval without effect.
QString pageHead(const LiveSettings &s, const QString &styleLinks)
{
    QString out = PageLines({QStringLiteral("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN' "
                                        "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>"),
                         QStringLiteral("<html xmlns='http://www.w3.org/1999/xhtml'>"), QStringLiteral("<head>"),
                         QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=utf-8' />"),
                         QStringLiteral("<title>Velmar Timing System Live Timing</title>"),
                         QStringLiteral("<meta http-equiv='refresh' content='%1'>")
                             .arg(s.refreshInterval != 0 ? s.refreshInterval : 30),
                         QStringLiteral("<style type='text/css'>"), QStringLiteral("</style>")});
    if (!s.cssString.trimmed().isEmpty()) {
        out += standings::BuildCssLinks(s.cssString);
        if (!out.endsWith(kCrLf))
            out += kCrLf;
    } else {
        out += styleLinks;
    }
    out += PageLines({QStringLiteral("</head>"), QStringLiteral("<body>")});
    return out;
}

QString eventRows(const LiveSettings &s)
{
    return PageLines({kHeaderTable, QStringLiteral("<TR><TD><b>") + HtmlEscape(s.eventName) + QStringLiteral("</b></TD></TR>"),
                  QStringLiteral("<TR><TD><b>") + HtmlEscape(s.eventDate) + QStringLiteral("</b></TD></TR>"), kSpacerRow});
}

// One row: the same tags around every cell.
QString rowText(const QStringList &cells, const std::pair<QString, QString> &tags)
{
    QString out = QStringLiteral("<TR VALIGN='middle'>") + kCrLf;
    for (const QString &c : cells)
        out += tags.first + c + tags.second + kCrLf;
    out += QStringLiteral("</TR>") + kCrLf + kCrLf;
    return out;
}

QString orBlank(const QString &html)
{
    return html.isEmpty() ? QStringLiteral("&nbsp;") : html;
}

QString feedExtension(const LiveSettings &s)
{
    return s.jsonExt.isEmpty() ? QStringLiteral(".json") : QLatin1Char('.') + s.jsonExt;
}

QString pair(const char *key, const QString &value)
{
    return QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\":\"") + JsonEscape(value) + QLatin1Char('"');
}

bool putPage(const LiveSettings &s, const QString &webFolder, const QString &name, const QString &text, UploadQueue *queue,
             StatusSink *sink, QString *error)
{
    if (name.isEmpty())
        return true;
    const QString path = QDir(webFolder).filePath(name);
    const QByteArray bytes = text.toUtf8();
    bool queued = false;
    if (!WritePageAndQueue(path, bytes, queue, s.nonClassDir, error, &queued))
        return false;
    if (queued) {
        if (sink)
            sink->AddStatusLine(UploadStatusLine(path, bytes.size()));
        QueuePageLogo(*queue, bytes, s.nonClassDir);
    }
    return true;
}

// A heat as it may stand in a file name: digits only.
QString heatPart(const QString &heat)
{
    const QString h = heat.trimmed();
    for (const QChar c : h)
        if (!c.isDigit() || c.unicode() > 127)
            return QString();
    return h;
}

} // namespace

std::pair<QString, QString> EmphasisTags(int position, const QString &emphasis)
{
    const QString plain[2] = {QStringLiteral("<td>"), QStringLiteral("</td>")};
    if (emphasis.trimmed().isEmpty())
        return {plain[0], plain[1]};
    const qint64 n = ValWhole(emphasis);
    if (position <= n)
        return {QStringLiteral("<td><b>"), QStringLiteral("</b></td>")};
    if (position <= 2 * n)
        return {QStringLiteral("<td><i>"), QStringLiteral("</i></td>")};
    return {plain[0], plain[1]};
}

QString StandingTimeText(double t)
{
    if (t >= 0 && t <= 5000)
        return FormatTimeTextZero(t, 6);
    return QStringLiteral("No Time");
}

// ------------------------------------------------------------ ZDX index

QString ZdxIndexFileName(const LiveSettings &s, const QString &day, const QString &heat, int numCourses)
{
    const QString h = heatPart(heat);
    if (farholt(s) || mirb(s) || numCourses == 1)
        return QStringLiteral("ZdxIndexDay1.html");
    if (day == QLatin1String("DAY2"))
        return h.isEmpty() ? QStringLiteral("ZdxIndexDay2.html") : QStringLiteral("ZdxIndexSession2-%1.html").arg(h);
    if (day == QLatin1String("OVERALL"))
        return h.isEmpty() ? QStringLiteral("ZdxIndexOverall.html") : QStringLiteral("ZdxIndexOverall-%1.html").arg(h);
    return h.isEmpty() ? QStringLiteral("ZdxIndexDay1.html") : QStringLiteral("ZdxIndexSession1-%1.html").arg(h);
}

namespace {

QString zdxTitle(const LiveSettings &s, const QString &day, const QString &h, int numCourses)
{
    if (farholt(s))
        return QStringLiteral("Overall Time");
    if (mirb(s))
        return QStringLiteral("Overall Standings");
    if (numCourses == 1)
        return QStringLiteral("Zdx Index");
    if (day == QLatin1String("DAY2"))
        return h.isEmpty() ? QStringLiteral("Zdx Index Day 2") : QStringLiteral("Zdx Index Session 2, Heat ") + h;
    if (day == QLatin1String("OVERALL"))
        return h.isEmpty() ? QStringLiteral("Zdx Index Overall") : QStringLiteral("Zdx Index Overall, Heat ") + h;
    return h.isEmpty() ? QStringLiteral("Zdx Index Day 1") : QStringLiteral("Zdx Index Session 1, Heat ") + h;
}

} // namespace

StandingsPage BuildZdxIndexPage(const LiveSettings &s, const std::vector<db::LiveStandingRow> &rows, const QString &day,
                                const QString &heat, const QString &emphasis, int numCourses)
{
    StandingsPage page;
    if (rows.empty())
        return page;
    const QString h = heatPart(heat);
    const bool standard = !farholt(s) && !qxb(s) && !mirb(s);
    const QString title = zdxTitle(s, day, h, numCourses);

    QString body;
    int p = 0;
    for (const db::LiveStandingRow &r : rows) {
        ++p;
        QStringList cells{QString::number(p), HtmlEscape(r.classDes.trimmed())};
        if (standard)
            cells << orBlank(HtmlEscape(r.classInxDes.trimmed()));
        cells << HtmlEscape(r.number.trimmed()) << HtmlEscape(nameOf(r));
        if (!farholt(s))
            cells << HtmlEscape(carOf(r));
        if (s.showSponsor)
            cells << HtmlEscape(r.sponsor.trimmed());
        cells << StandingTimeText(r.rankTime);
        body += rowText(cells, EmphasisTags(p, emphasis));
    }

    QString out;
    if (!s.noHeader) {
        out += pageHead(s, W3StyleLinks(s.cssLocal).section(kCrLf, 0, 0) + kCrLf);
        out += eventRows(s);
        out += PageLines({kZdxUnofficialRow, kSpacerRow, BannerRows(), kSpacerRow, QStringLiteral("</Table>")});
    }
    out += PageLines({QStringLiteral("<Table align='center' style='width:%1' id='tbl01' class='w3-table w3-striped w3-border w3-bordered '>")
                      .arg(qxb(s) ? QStringLiteral("85%") : QStringLiteral("65%")),
                  QStringLiteral("<TR class='w3-white' ALIGN='center' VALIGN='middle'>")});
    int span = farholt(s) ? 5 : qxb(s) ? 6 : 7;
    if (s.showSponsor)
        ++span;
    QString heading;
    if (!h.isEmpty()) {
        heading = QStringLiteral("  <Th colspan=7><b>") + title + QStringLiteral("</Th>");
    } else if (standard) {
        const QString text = numCourses == 1                          ? QStringLiteral("Zdx Index")
                             : day == QLatin1String("DAY2")    ? QStringLiteral("ZDX Index Day 2")
                             : day == QLatin1String("OVERALL") ? QStringLiteral("ZDX Index Overall")
                                                               : QStringLiteral("Zdx Index Day 1");
        heading = QStringLiteral("  <Th colspan=%1><b>%2</Th>").arg(numCourses == 1 ? 7 : span).arg(text);
    } else if (mirb(s)) {
        heading = QStringLiteral("  <Th colspan=%1><b>Overall Standings</Th>").arg(span);
    } else {
        heading = QStringLiteral("  <Th colspan=%1><b>Overall Time</Th>").arg(span);
    }
    QStringList tail{heading, QStringLiteral("</TR>"), QString(),
                     QStringLiteral("<TR class='w3-gray' ALIGN='center' VALIGN='middle'>"), headCell(QStringLiteral("Position")),
                     headCell(QStringLiteral("Class"))};
    if (standard)
        tail << headCell(QStringLiteral("Index Class"));
    tail << headCell(QStringLiteral("Car #")) << headCell(QStringLiteral("Name"));
    if (!farholt(s))
        tail << headCell(QStringLiteral("Car"));
    if (s.showSponsor)
        tail << headCell(mirb(s) || qxb(s) ? QStringLiteral("Team/Sponsor") : QStringLiteral("Sponsor"));
    tail << headCell(standard ? QStringLiteral("ZDX Time") : QStringLiteral("Time")) << QStringLiteral("</TR>")
         << QStringLiteral("<TR VALIGN='bottom'>");
    for (const QString &x : tail)
        out += x + kCrLf + kCrLf;
    out += body;
    out += QStringLiteral("</Table>") + kCrLf + kCrLf;
    if (!s.noHeader)
        out += QStringLiteral("</body>") + kCrLf + kCrLf;
    page.fileName = ZdxIndexFileName(s, day, heat, numCourses);
    page.text = out;
    return page;
}

StandingsPage BuildZdxIndexFeed(const LiveSettings &s, const std::vector<db::LiveStandingRow> &rows, const QString &day,
                                const QString &heat)
{
    StandingsPage page;
    if (rows.empty())
        return page;
    QStringList objects;
    int p = 0;
    for (const db::LiveStandingRow &r : rows) {
        ++p;
        const QString indexTime = StandingTimeText(r.rankTime);
        // A missing best counts its figure here as in the ranking time
        // (shown only where that time still reads as one).
        const double best1 = std::fabs(db::LiveDayFigure(r.bestDay1));
        const double best2 = std::fabs(db::LiveDayFigure(r.bestDay2));
        const double before = day == QLatin1String("DAY2")      ? best2
                              : day == QLatin1String("OVERALL") ? best1 + best2
                                                                : best1;
        const QStringList pairs{
            pair("position", QString::number(p)),
            pair("carnumber", r.number.trimmed()),
            pair("classdes", r.classDes.trimmed()),
            pair("drivername", nameOf(r)),
            pair("cardescription", carOf(r)),
            pair("memberid", r.memberNo.trimmed()),
            // An entrant without a known index shows "No Index".
            pair("index", r.factorKnown ? FormatTimeTextZero(r.realZdxIdx, 5) : QStringLiteral("No Index")),
            pair("indextime", indexTime),
            pair("totaltime", indexTime == QLatin1String("No Time") ? indexTime : FormatTimeTextZero(before, 6)),
        };
        objects << QStringLiteral("{") + kCrLf + pairs.join(QStringLiteral(",") + kCrLf) + kCrLf + QStringLiteral("}");
    }
    page.text = QStringLiteral("[") + kCrLf + objects.join(QStringLiteral(",") + kCrLf) + kCrLf + QStringLiteral("]") + kCrLf
                + kCrLf;
    const QString h = heatPart(heat);
    QString base;
    if (farholt(s))
        base = QStringLiteral("ZdxDay1");
    else if (day == QLatin1String("DAY2"))
        base = h.isEmpty() ? QStringLiteral("ZdxDay2") : QStringLiteral("ZdxIndexSession2-") + h;
    else if (day == QLatin1String("OVERALL"))
        base = h.isEmpty() ? QStringLiteral("ZdxOverall") : QStringLiteral("ZdxIndexOverall-") + h;
    else
        base = h.isEmpty() ? QStringLiteral("ZdxDay1") : QStringLiteral("ZdxIndexSession1-") + h;
    page.fileName = PageFileName(base, feedExtension(s));
    page.dateFileName = PageFileName(base + QStringLiteral("-date"), feedExtension(s));
    page.dateText = QLocale::system().toString(s.now.date(), QLocale::ShortFormat) + kCrLf;
    return page;
}

// ------------------------------------------------------------ class tally

int FindClassEntry(const std::vector<ClassTallyEntry> &tally, const QString &designation)
{
    for (size_t i = 0; i < tally.size(); ++i)
        if (tally[i].Designation == designation)
            return int(i);
    return -1;
}

int GetClassEntryCount(const std::vector<ClassTallyEntry> &tally, const QString &designation)
{
    const int i = FindClassEntry(tally, designation);
    return i < 0 ? 0 : tally[size_t(i)].Listed;
}

// ------------------------------------------------------------ raw time

QString RawTimeFileName(const LiveSettings &s, const QString &day, const QString &heat, int numCourses)
{
    const QString h = heatPart(heat);
    if (s.layout == 9)
        return QStringLiteral("Overall.html");
    if (tarnwick(s) || numCourses == 1)
        return QStringLiteral("RawDay1.html");
    if (day == QLatin1String("DAY2"))
        return h.isEmpty() ? QStringLiteral("RawDay2.html") : QStringLiteral("RawSession2-%1.html").arg(h);
    if (day == QLatin1String("OVERALL"))
        return h.isEmpty() ? QStringLiteral("RawOverall.html") : QStringLiteral("RawOverall-%1.html").arg(h);
    return h.isEmpty() ? QStringLiteral("RawDay1.html") : QStringLiteral("RawSession1-%1.html").arg(h);
}

namespace {

QString rawTitle(const LiveSettings &s, const QString &day, const QString &h, int numCourses)
{
    if (s.layout == 9 || tarnwick(s))
        return QStringLiteral("Overall Results");
    if (numCourses == 1)
        return QStringLiteral("Raw Index");
    if (day == QLatin1String("DAY2"))
        return h.isEmpty() ? QStringLiteral("Raw Day 2") : QStringLiteral("Raw Session 2, Heat ") + h;
    if (day == QLatin1String("OVERALL"))
        return h.isEmpty() ? QStringLiteral("Raw Overall") : QStringLiteral("Raw Overall, Heat ") + h;
    return h.isEmpty() ? QStringLiteral("Raw Index Day 1") : QStringLiteral("Raw Session 1, Heat ") + h;
}

} // namespace

StandingsPage BuildRawTimePage(const LiveSettings &s, const std::vector<db::LiveStandingRow> &rows, const QString &day,
                               const QString &heat, const QString &emphasis, RawPageFacts facts)
{
    StandingsPage page;
    if (rows.empty())
        return page;
    const QString h = heatPart(heat);
    const bool tw = tarnwick(s);
    const QString title = rawTitle(s, day, h, facts.numCourses);

    QString body;
    int p = 0;
    for (const db::LiveStandingRow &r : rows) {
        ++p;
        std::pair<QString, QString> tags = EmphasisTags(p, emphasis);
        if (tw) {
            tags = {QStringLiteral("<td>"), QStringLiteral("</td>")};
            const QString cls = r.classDes.trimmed();
            const int at = FindClassEntry(facts.tally, cls);
            if (at >= 0) {
                ClassTallyEntry &entry = facts.tally[size_t(at)];
                if (GetClassEntryCount(facts.tally, cls) < entry.Size)
                    tags = {QStringLiteral("<td><b>"), QStringLiteral("</b></td>")};
                ++entry.Listed;
            }
            if (p <= 10 && cls == QLatin1String("CH") && facts.beatsTopTen && facts.beatsTopTen(r.memberNo))
                tags = {QStringLiteral("<td style='color:#ff0000'><b>"), QStringLiteral("</b></td>")};
        }
        QStringList cells{QString::number(p), HtmlEscape(r.classDes.trimmed())};
        if (!tw)
            cells << orBlank(HtmlEscape(r.classInxDes.trimmed()));
        cells << HtmlEscape(r.number.trimmed()) << HtmlEscape(nameOf(r)) << HtmlEscape(carOf(r))
              << StandingTimeText(r.rankTime);
        body += rowText(cells, tags);
    }

    QString out = pageHead(s, W3StyleLinks(s.cssLocal));
    out += eventRows(s);
    if (s.layout == 9 && facts.hasStatusColumn) {
        const QString word = facts.allFinal ? QStringLiteral("FINAL") : QStringLiteral("UNOFFICIAL");
        out += PageLines({QStringLiteral("<TR><TD><b><div class='%1'> %1 RESULTS</div></b></TD></TR>").arg(word), kSpacerRow});
    } else if (s.layout == 9) {
        out += PageLines({kUnofficialRow, kSpacerRow});
    } else {
        out += PageLines({kUnofficialRow});
    }
    if (s.logoPosition != QLatin1String("NONE") && s.logoPosition != QLatin1String("BOTTOM"))
        out += PageLines({kSpacerRow, BannerRows(), kSpacerRow});
    out += PageLines({QStringLiteral("</Table>"),
                  QStringLiteral("<Table align='center' style='width:65%' id='tbl01' class='w3-table w3-striped w3-border w3-bordered '>"),
                  QStringLiteral("<TR class='w3-white' ALIGN='center' VALIGN='middle'>")});
    QString heading;
    if (s.layout == 9 || !h.isEmpty()) {
        heading = QStringLiteral("  <Th colspan=7><b>") + title + QStringLiteral("</Th>");
    } else if (facts.numCourses == 1) {
        heading = QStringLiteral("  <Th colspan=%1><b>").arg(tw ? 6 : 7) + title + QStringLiteral("</Th>");
    } else if (day == QLatin1String("DAY2")) {
        heading = QStringLiteral("  <Th colspan=7><b>Raw Times ")
                  + (facts.course2.trimmed().isEmpty() ? QStringLiteral("Day 2") : HtmlEscape(facts.course2)) + QStringLiteral("</Th>");
    } else if (day == QLatin1String("OVERALL")) {
        heading = QStringLiteral("  <Th colspan=7><b>Raw Times Overall</Th>");
    } else {
        heading = QStringLiteral("  <Th colspan=7><b>Raw Times ")
                  + (facts.course1.trimmed().isEmpty() ? QStringLiteral("Day 1") : HtmlEscape(facts.course1)) + QStringLiteral("</Th>");
    }
    QStringList tail{heading, QStringLiteral("</TR>"), QString(),
                     QStringLiteral("<TR class='w3-gray' ALIGN='center' VALIGN='middle'>"), headCell(QStringLiteral("Position")),
                     headCell(QStringLiteral("Class"))};
    if (!tw)
        tail << headCell(QStringLiteral("Index Class"));
    tail << headCell(QStringLiteral("Car #")) << headCell(QStringLiteral("Name")) << headCell(QStringLiteral("Car"))
         << headCell(s.layout == 9 ? QStringLiteral("Overall Time") : tw ? QStringLiteral("Time") : QStringLiteral("Raw Corrected Time"))
         << QStringLiteral("</TR>") << QStringLiteral("<TR VALIGN='bottom'>");
    for (const QString &x : tail)
        out += x + kCrLf + kCrLf;
    out += body;
    out += QStringLiteral("</Table>") + kCrLf + kCrLf;
    if (s.logoPosition == QLatin1String("BOTTOM"))
        out += PageLines({kHeaderTable, kSpacerRow, BannerRows(), kSpacerRow, QStringLiteral("</Table>")});
    out += QStringLiteral("</body>") + kCrLf + kCrLf;
    page.fileName = RawTimeFileName(s, day, heat, facts.numCourses);
    page.text = out;
    return page;
}

// ------------------------------------------------------------ statistics

double TopTenAverage(std::vector<double> bests)
{
    if (bests.empty())
        return 0;
    std::sort(bests.begin(), bests.end());
    size_t n = std::min<size_t>(10, bests.size());
    while (n < bests.size() && bests[n] == bests[n - 1])
        ++n; // every best equal to the tenth counts too
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += bests[i];
    return sum / double(n);
}

double GetTopTenCourseOneAverage(DbConnection &conn)
{
    std::vector<double> bests;
    if (!db::ReadCourseOneMemberBests(conn, &bests))
        return -1;
    return TopTenAverage(std::move(bests));
}

double GetMemberCourseOneAverage(DbConnection &conn, const QString &memberId)
{
    std::vector<double> times;
    int all = 0;
    if (!db::ReadMemberCourseOneTimes(conn, memberId, &times, &all))
        return -1;
    if (times.empty())
        return 0;
    double sum = 0;
    for (double t : times)
        sum += t;
    return sum / double(times.size());
}

bool BeatsAverage(int runCount, double memberAverage, double topTenAverage)
{
    if (runCount < 3)
        return false;
    // No average (0) or a failed one (-1) on either side never beats.
    if (memberAverage <= 0 || topTenAverage <= 0)
        return false;
    return memberAverage + 2 <= topTenAverage + 1e-9;
}

bool BeatsTopTenAverage(DbConnection &conn, const QString &memberId, double topTenAverage)
{
    std::vector<double> times;
    int all = 0;
    if (!db::ReadMemberCourseOneTimes(conn, memberId, &times, &all))
        return false;
    return BeatsAverage(all, GetMemberCourseOneAverage(conn, memberId), topTenAverage);
}

// ------------------------------------------------------------ writers

bool WriteZdxIndexFeed(const LiveSettings &s, const std::vector<db::LiveStandingRow> &rows, const QString &day,
                       const QString &heat, const QString &webFolder, UploadQueue *queue, StatusSink *sink,
                       QString *error)
{
    const StandingsPage feed = BuildZdxIndexFeed(s, rows, day, heat);
    return putPage(s, webFolder, feed.fileName, feed.text, queue, sink, error)
           && putPage(s, webFolder, feed.dateFileName, feed.dateText, queue, sink, error);
}

bool WriteZdxIndexPage(const LiveSettings &s, DbConnection &conn, const QString &day, const QString &heat,
                       const QString &emphasis, const QString &webFolder, UploadQueue *queue, StatusSink *sink,
                       QString *error)
{
    if (!s.liveZdx)
        return true;
    if (sink)
        sink->AddStatusLine(QStringLiteral("Starting ") + day + QStringLiteral(" Zdx Index Calculation"));
    db::LiveStandingsQuery q;
    q.zdx = true;
    q.layout = s.layout;
    q.day = day;
    q.heat = heat;
    std::vector<db::LiveStandingRow> rows;
    if (!ReadRankedLiveStandings(conn, q, &rows, error))
        return false;
    if (sink)
        sink->AddStatusLine(QStringLiteral("Calculating Positions for Zdx Index"));
    if (rows.empty())
        return true;
    if (s.runPerRow == -99)
        return WriteZdxIndexFeed(s, rows, day, heat, webFolder, queue, sink, error);
    int courses = -1;
    QString c1, c2;
    if (!db::ReadEventCourses(conn, &courses, &c1, &c2, error))
        return false;
    const StandingsPage page = BuildZdxIndexPage(s, rows, day, heat, emphasis, courses);
    return putPage(s, webFolder, page.fileName, page.text, queue, sink, error);
}

bool WriteRawTimePage(const LiveSettings &s, DbConnection &conn, const QString &day, const QString &heat,
                      const QString &emphasis, const QString &webFolder, UploadQueue *queue, StatusSink *sink,
                      QString *error)
{
    if (!s.liveRaw)
        return true;
    if (sink)
        sink->AddStatusLine(QStringLiteral("Starting ") + day + QStringLiteral(" Raw Index Calculation"));
    db::LiveStandingsQuery q;
    q.zdx = false;
    q.layout = s.layout;
    q.day = day;
    q.heat = heat;
    std::vector<db::LiveStandingRow> rows;
    if (!ReadRankedLiveStandings(conn, q, &rows, error))
        return false;
    if (sink)
        sink->AddStatusLine(s.layout == 9 ? QStringLiteral("Calculating Positions for Overall Results")
                                          : QStringLiteral("Calculating Positions for Raw Index"));
    if (rows.empty())
        return true;
    RawPageFacts facts;
    if (!db::ReadEventCourses(conn, &facts.numCourses, &facts.course1, &facts.course2, error))
        return false;
    if (s.layout == 9) {
        int classes = 0, final = 0;
        if (!db::ReadClassFinalCounts(conn, &facts.hasStatusColumn, &classes, &final, error))
            return false;
        facts.allFinal = classes == final;
    }
    if (tarnwick(s)) {
        std::vector<db::TallyClass> tally;
        if (!db::ReadTallyClasses(conn, &tally, error))
            return false;
        for (const db::TallyClass &t : tally)
            facts.tally.push_back({t.designation, t.size, 0});
        const double topTen = GetTopTenCourseOneAverage(conn);
        facts.beatsTopTen = [&conn, topTen](const QString &member) { return BeatsTopTenAverage(conn, member, topTen); };
    }
    const StandingsPage page = BuildRawTimePage(s, rows, day, heat, emphasis, std::move(facts));
    return putPage(s, webFolder, page.fileName, page.text, queue, sink, error);
}

} // namespace vm::live

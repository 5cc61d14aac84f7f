#include "liveticker.h"
#include "pagelines.h"

#include "core/customerrules.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/textutil.h"
#include "results/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace vm::live {

const char *const kRunTickerTableFile = "RunTickerTable.php";
const char *const kCurrentHeatFile = "currentHeat.php";

namespace {


QString statusWord(int status, int layout)
{
    return standings::GetRunStatusText(status, layout == 1);
}

QString linkCell(const LiveSettings &s, const QString &classDes, const QString &carNumber)
{
    const QString ext = s.classResultsFormat.toUpper() == QLatin1String("TABLE") ? QStringLiteral(".php") : QStringLiteral(".html");
    const QString base = ClassPageBaseName(classDes);
    const QString text = HtmlEscape(OneLineText(carNumber + QLatin1Char(' ') + classDes));
    if (base.isEmpty())
        return text;
    return QStringLiteral("<A HREF=\"") + HtmlEscape(base + ext) + QStringLiteral("\">") + text + QStringLiteral("</A>");
}

QString rowOf(const LiveSettings &s, const RunTickerRow &t, const QString &cellStart, const QString &cellEnd)
{
    QString row;
    auto cell = [&](const QString &text) { row += cellStart + text + cellEnd; };
    cell(HtmlEscape(OneLineText(t.timeStamp)));
    cell(linkCell(s, t.classDes, t.number));
    cell(HtmlEscape(OneLineText(t.driverName)));
    cell(t.runText);
    cell(t.timeText);
    if (t.reactionText)
        cell(*t.reactionText);
    return row;
}

// The ticker written last time, opened as any shared file (ReadPageBack).
QString readFile(const QString &path)
{
    return QString::fromUtf8(ReadPageBack(path));
}

bool put(const QString &webFolder, const QString &name, const QString &text, UploadQueue *queue, const QString &remote,
         QString *error)
{
    return WritePageAndQueue(QDir(webFolder).filePath(name), text.toUtf8(), queue, remote, error);
}

} // namespace

QString BuildTickerRow(const LiveSettings &s, const RunNotice &run, const QString &driverName,
                       const std::optional<TickerReaction> &reaction)
{
    TickerTimeRules rules;
    rules.twoLane = s.layout == 1;
    rules.dnfAsWord = s.showDnfTimes;
    const RunTickerRow t = MakeRunTickerRow(run, statusWord(run.status, s.layout), driverName, reaction, rules);
    return QStringLiteral("<TR>") + rowOf(s, t, QStringLiteral("<TD>"), QStringLiteral("</TD>")) + QStringLiteral("</TR>");
}

QString BuildTickerRowW3(const LiveSettings &s, const RunNotice &run, const QString &driverName,
                         const std::optional<TickerReaction> &reaction)
{
    TickerTimeRules rules;
    rules.twoLane = s.layout == 1;
    rules.wordWhenVoid = true;
    rules.wordOnly = rules.conesAndGates = s.layout == 2;
    RunTickerRow t = MakeRunTickerRow(run, statusWord(run.status, s.layout), driverName, reaction, rules);
    if (customer::IsFarholtChair(s.eventChair) && !t.classDes.isEmpty()
        && standings::StartsWithLetter(t.classDes.right(1).toUpper()))
        t.classDes.chop(1);
    return QStringLiteral("<TR VALIGN=\"bottom\">")
           + rowOf(s, t, QStringLiteral("<TD ALIGN=\"center\"><FONT FACE=\"Arial\">"), QStringLiteral("</FONT></TD>"))
           + QStringLiteral("</TR>");
}

QString BuildRunTickerTablePage(const LiveSettings &s, const QString &oldPage, const QString &row)
{
    // Earlier rows: the row lines after the head line, newest first.
    QStringList rows;
    const QStringList lines = oldPage.split(kCrLf);
    for (int i = 1; i < lines.size() && rows.size() < kTickerLength - 1; ++i) {
        const QString t = lines.at(i).trimmed();
        if (t.startsWith(QLatin1String("<TR"), Qt::CaseInsensitive))
            rows << lines.at(i);
    }
    QString body = row + kCrLf;
    for (const QString &r : rows)
        body += r + kCrLf;
    const bool lanes = s.layout == 1;
    if (!s.runTickerBorder) {
        QString head = QStringLiteral("<table class=\"table table-bordered table-condensed\" align=\"center\"><thead><tr><th>TIME</th>"
                                      "<th>CAR/CLASS</th><th>NAME</th><th>RUN #</th><th>TIME</th>");
        if (lanes)
            head += QStringLiteral("<th>RT/60FT</th>");
        head += QStringLiteral("</tr></thead><tbody>");
        return head + kCrLf + body + QStringLiteral("</tbody></Table>");
    }
    QString head = QStringLiteral("<Table style=\"width:65%\" id=\"tblRunTicker\" class=\"w3-table w3-striped w3-border w3-bordered "
                                  "w3-centered\"><TR class=\"w3-white\" ALIGN=\"center\" VALIGN=\"middle\"><TD colspan=%1>"
                                  "<FONT FACE=\"Arial\" SIZE=+1><B>Run Ticker</B></tr>")
                       .arg(lanes ? 6 : 5);
    // The title row closes with "</tr>" alone, its cell and font left open,
    // as the ticker has always been published (and as Reset WebSite writes it).
    head += QStringLiteral("<TR class=\"w3-gray\" ALIGN=\"center\" VALIGN=\"middle\">");
    // The first column holds the run's time stamp, the fifth its time: both
    // are headed TIME, as the site's pages expect.
    QStringList titles{QStringLiteral("TIME"), QStringLiteral("CAR/CLASS"), QStringLiteral("NAME"), QStringLiteral("RUN #"),
                       QStringLiteral("TIME")};
    if (lanes)
        titles << QStringLiteral("RT/60FT");
    for (const QString &t : titles)
        head += QStringLiteral("<TD><FONT FACE=\"Arial\" SIZE=+1><B>") + t + QStringLiteral("</B></FONT></TD>");
    head += QStringLiteral("</TR>");
    return head + kCrLf + body + kCrLf + QStringLiteral("</Table>");
}

QString BuildRunTickerFeed(const QString &oldFeed, const RunNotice &run, const QString &driverName, int layout)
{
    QJsonArray old;
    const QJsonDocument doc = QJsonDocument::fromJson(oldFeed.toUtf8());
    if (doc.isArray())
        old = doc.array();
    const QString word = statusWord(run.status, layout);
    QString result = word;
    if (result.isEmpty()) {
        result = NumberText(run.raw.seconds());
        if (run.cones >= 1)
            result += QStringLiteral(" +") + QString::number(run.cones);
    }
    auto record = [](const QString &carnumber, const QString &driver, qint64 runnumber, const QString &runresult,
                     const QString &runtime) {
        auto q = [](const QString &t) { return QLatin1Char('"') + JsonEscape(t) + QLatin1Char('"'); };
        return QStringLiteral("{") + kCrLf + QStringLiteral("\"id\":\"99\",") + kCrLf + QStringLiteral("\"carnumber\":") + q(carnumber)
               + QLatin1Char(',') + kCrLf + QStringLiteral("\"driver\":") + q(driver) + QLatin1Char(',') + kCrLf
               + QStringLiteral("\"runnumber\":") + QString::number(runnumber) + QLatin1Char(',') + kCrLf
               + QStringLiteral("\"runresult\":") + q(runresult) + QLatin1Char(',') + kCrLf + QStringLiteral("\"runtime\":")
               + q(runtime) + kCrLf + QLatin1Char('}');
    };
    QStringList records;
    records << record(run.number + QLatin1Char(' ') + run.classDes, driverName, run.run, result, run.timeStamp);
    const int keep = std::max<int>(kTickerLength, int(old.size()));
    for (int i = 0; i < old.size() && records.size() < keep; ++i) {
        if (!old.at(i).isObject())
            continue;
        const QJsonObject o = old.at(i).toObject();
        records << record(o.value(QLatin1String("carnumber")).toString(), o.value(QLatin1String("driver")).toString(),
                          qint64(o.value(QLatin1String("runnumber")).toDouble()), o.value(QLatin1String("runresult")).toString(),
                          o.value(QLatin1String("runtime")).toString());
    }
    return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']') + kCrLf;
}

bool WriteRunTickerFeed(const LiveSettings &s, const RunNotice &run, const QString &driverName, const QString &webFolder,
                        UploadQueue *queue, QString *error)
{
    const QString feedName = QStringLiteral("RunTicker") + FeedExtension(s);
    const QString feed = BuildRunTickerFeed(readFile(QDir(webFolder).filePath(feedName)), run, driverName, s.layout);
    if (!put(webFolder, feedName, feed, queue, s.nonClassDir, error))
        return false;
    return put(webFolder, QStringLiteral("RunTicker-date") + FeedExtension(s),
               QLocale::system().toString(s.now, QLocale::ShortFormat) + kCrLf, queue, QString(), error);
}

bool WriteRunTickerPage(const LiveSettings &s, const RunNotice &run, const QString &driverName,
                        const std::optional<TickerReaction> &reaction, const QString &webFolder, UploadQueue *queue,
                        QString *error)
{
    if (run.number.isEmpty())
        return true;
    if (s.runPerRow == -99)
        return WriteRunTickerFeed(s, run, driverName, webFolder, queue, error);
    const QString name = QLatin1String(kRunTickerTableFile);
    const QString row = s.runTickerBorder ? BuildTickerRowW3(s, run, driverName, reaction)
                                          : BuildTickerRow(s, run, driverName, reaction);
    return put(webFolder, name, BuildRunTickerTablePage(s, readFile(QDir(webFolder).filePath(name)), row), queue, s.nonClassDir,
               error);
}

QString BuildCurrentHeatPage(const QString &heat)
{
    return QStringLiteral("- Current Heat ") + HtmlEscape(heat.trimmed()) + kCrLf;
}

bool WriteCurrentHeatPage(const LiveSettings &s, const QString &heat, const QString &webFolder, UploadQueue *queue,
                          QString *error)
{
    if (!s.liveCurrentHeat)
        return true;
    return put(webFolder, QLatin1String(kCurrentHeatFile), BuildCurrentHeatPage(heat), queue, s.nonClassDir, error);
}

} // namespace vm::live

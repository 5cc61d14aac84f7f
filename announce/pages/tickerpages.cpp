#include "tickerpages.h"

#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/textutil.h"
#include "results/texthelpers.h"

namespace vm::pages {

const char *const kRunTickerTablePage = "RunTickerTable.html";
const char *const kRunTickerPage = "RunTicker.html";
const char *const kCurrentRunningPage = "currentRunning.html";

namespace {


// A value of a ticker line or row: one line, escaped. The text ticker keeps
// its lines apart with "|" as well, so that is written as a reference.
QString tickerValue(const QString &text)
{
    return HtmlEscape(OneLineText(text)).replace(QLatin1Char('|'), QStringLiteral("&#124;"));
}

QString classLink(const QString &classDes, const QString &number)
{
    return QStringLiteral("<A HREF=\"") + tickerValue(classDes.trimmed() + QStringLiteral(".html")) + QStringLiteral("\">")
        + tickerValue(number + QLatin1Char(' ') + classDes) + QStringLiteral("</A>");
}

QString headCell(const QString &title, bool first)
{
    return (first ? QStringLiteral(">") : QString()) + QStringLiteral("<TD><FONT FACE=\"Arial\" SIZE=+1><B>") + title
        + QStringLiteral("</B></FONT></TD>");
}

} // namespace

QString GetEntryDriverName(const std::vector<db::EntrantRow> &entrants, const QString &number, const QString &classDes)
{
    const QString n = number.trimmed().toUpper(), c = classDes.trimmed().toUpper();
    for (const db::EntrantRow &e : entrants)
        if (e.classDes.trimmed().toUpper() == c && e.number.trimmed().toUpper() == n)
            return (e.name.trimmed() + QLatin1Char(' ') + e.lastName.trimmed()).trimmed();
    return QString();
}

QString FormatTickerText(const PageContext &ctx, const RunNotice &rec, const std::vector<db::EntrantRow> &entrants)
{
    const QString name = GetEntryDriverName(entrants, rec.number, rec.classDes);
    QString line = tickerValue(rec.timeStamp) + QStringLiteral(" - ") + classLink(rec.classDes, rec.number)
        + QStringLiteral(", ") + tickerValue(name) + QStringLiteral(" run #") + QString::number(rec.run)
        + QStringLiteral(", ") + NumberText(rec.raw.seconds());
    const QString word = standings::GetRunStatusText(rec.status, ctx.event.twoLane());
    if (!word.isEmpty())
        line += QStringLiteral(", with ") + word;
    else if (rec.cones >= 1)
        line += QStringLiteral(" +") + QString::number(rec.cones);
    return line;
}

QString FormatTickerRow(const PageContext &ctx, const RunNotice &rec, const std::vector<db::EntrantRow> &entrants,
                        const std::optional<TickerReaction> &reaction)
{
    TickerTimeRules rules;
    rules.twoLane = ctx.event.twoLane();
    const RunTickerRow t =
        MakeRunTickerRow(rec, standings::GetRunStatusText(rec.status, rules.twoLane),
                         GetEntryDriverName(entrants, rec.number, rec.classDes), reaction, rules);
    const QString c = QStringLiteral("<TD ALIGN=\"center\"><FONT FACE=\"Arial\">");
    const QString e = QStringLiteral("</FONT></TD>");
    QString row = QStringLiteral("<TR VALIGN=\"bottom\">");
    row += c + tickerValue(t.timeStamp) + e;
    row += c + classLink(t.classDes, t.number) + e;
    row += c + tickerValue(t.driverName) + e;
    row += c + t.runText + e;
    row += c + t.timeText + e;
    if (t.reactionText)
        row += c + *t.reactionText + e;
    row += QStringLiteral("</TR>");
    return row;
}

QString AppendRecentLine(const QString &list, const QString &line)
{
    QString all = list + line + kCrLf;
    all.replace(kCrLf, QStringLiteral("|"));
    // One pass from left to right.
    QString squeezed;
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i) == QLatin1Char('|') && i + 1 < all.size() && all.at(i + 1) == QLatin1Char('|')) {
            squeezed += QLatin1Char('|');
            ++i;
            continue;
        }
        squeezed += all.at(i);
    }
    const QStringList parts = squeezed.split(QLatin1Char('|'));
    const int last = int(parts.size()) - 1;
    const int from = last < 7 ? 0 : 1, to = last < 7 ? last : 7;
    QString out;
    for (int i = from; i <= to && i < parts.size(); ++i)
        if (!parts[i].trimmed().isEmpty())
            out += parts[i] + kCrLf;
    return out;
}

QString TickerTableHead(int family)
{
    if (family == 1) {
        QString h = QStringLiteral("<Table border align=\"center\"><TR ALIGN=\"center\" VALIGN=\"middle\"");
        bool first = true;
        // The first column holds the run's time stamp, the fifth its time;
        // the two-lane table heads both TIME, the others name the stamp.
        for (const char *t : {"TIME", "CAR/CLASS", "NAME", "RUN #", "TIME", "RT/60FT"}) {
            h += headCell(QLatin1String(t), first);
            first = false;
        }
        return h + QStringLiteral("</TR>");
    }
    QString h = QStringLiteral("<Table style=\"width:65%\" id=\"tblRunTicker\" class=\"w3-table w3-striped w3-border w3-bordered "
                               "w3-centered\"><TR class=\"w3-white\" ALIGN=\"center\" VALIGN=\"middle\"><TD colspan=6><FONT "
                               "FACE=\"Arial\" SIZE=+1><B>Run Ticker</B></tr><TR class=\"w3-gray\" ALIGN=\"center\" "
                               "VALIGN=\"middle\"");
    bool first = true;
    for (const char *t : {"TIMESTAMP", "CAR/CLASS", "NAME", "RUN #", "TIME"}) {
        h += headCell(QLatin1String(t), first);
        first = false;
    }
    return h + QStringLiteral("</TR>");
}

QString BuildRunTickerTablePage(const QString &oldPage, const QString &row, int family)
{
    const QStringList lines = oldPage.split(kCrLf);
    const int highest = int(lines.size()) - 1;
    const int to = highest <= 7 ? highest : 5;
    QString body = row + kCrLf;
    for (int i = 1; i <= to && i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.isEmpty() || t == QLatin1String("</Table>"))
            continue;
        body += lines[i] + kCrLf;
    }
    return TickerTableHead(family) + kCrLf + body + kCrLf + QStringLiteral("</Table>") + kCrLf;
}

QString BuildRunTickerPage(const QString &oldPage, const QString &line)
{
    QString rest = oldPage;
    rest.remove(QStringLiteral("<pre>") + kCrLf);
    rest.remove(QStringLiteral("</pre>") + kCrLf);
    return QStringLiteral("<pre>") + kCrLf + AppendRecentLine(rest, line) + kCrLf + QStringLiteral("</pre>") + kCrLf;
}

QString BuildCurrentRunningPage(const PageContext &ctx, const QString &classDes)
{
    return FormatDateTime(ctx.now, QStringLiteral("mm/dd/yyyy hh:mm:ss AMPM")) + QStringLiteral(" - ") + HtmlEscape(classDes)
        + QStringLiteral(" currently running") + kCrLf;
}

} // namespace vm::pages

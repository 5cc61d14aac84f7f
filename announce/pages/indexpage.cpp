#include "indexpage.h"
#include "core/textutil.h"

#include "core/numformat.h"
#include "core/pagewriter.h"
#include "results/texthelpers.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace vm::pages {

const char *const kLadiesIndexPage = "OzmLadiesIndex.html";

namespace {


QString timeOrNone(std::optional<double> t)
{
    return standings::IndexTimeText(t, QString());
}

} // namespace

IndexResultsPage BuildIndexResultsHtml(const PageContext &ctx, const std::vector<standings::IndexResult> &results,
                                       bool listRead, int captionHeat, int maxRunHeat)
{
    IndexResultsPage out;
    if (!listRead)
        return out;
    QString head = QStringLiteral("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN' "
                                  "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>"
                                  "<html xmlns='http://www.w3.org/1999/xhtml'>");
    // The page is written as UTF-8, and says so: a page that claimed
    // ISO-8859-1 would show every accented name garbled.
    head += QStringLiteral("<head><meta http-equiv='Content-Type' content='text/html; charset=utf-8' />"
                           "<title>Velmar Timing System Live Timing</title><style type='text/css'></style>"
                           "<link rel='stylesheet' href='w3.css'></head><body>");
    head += RefreshLine(ctx.refreshInterval);
    head += QStringLiteral("<Table align='center' style='width:65%' id='tblHeader' class='w3-table w3-centered'>");
    head += QStringLiteral("<TR><TD><b>") + HtmlEscape(ctx.event.name) + QStringLiteral("</b></TD></TR>");
    head += QStringLiteral("<TR><TD><b>") + HtmlEscape(ctx.event.date) + QStringLiteral("</b></TD></TR>");
    head += QStringLiteral("<TR><TD><b>&nbsp;</TD></TR><TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</TD></TR>"
                           "<TR><TD><b>&nbsp;</TD></TR>");
    head += QStringLiteral("<TR><TD><img src='VelmarLogo.jpg' width='183' height='92'></img></TD></TR>");
    head += QStringLiteral("<TR><TD><b><A HREF='%1'>VELMAR TIMING SYSTEM</A></b></TD></TR>").arg(QLatin1String(kMakerSite));
    head += QStringLiteral("<TR><TD><b>&nbsp;</TD></TR></Table>");
    out.page = head;
    if (results.empty())
        return out;

    // The fixed-width lines are the index list of the standings, one form for
    // the window and the page (places in each run heat counted for every heat).
    Q_UNUSED(maxRunHeat);
    out.text = standings::BuildIndexListText(results);
    QString table = QStringLiteral("<Table align='center' style='width:95%' id='tbl01' class='w3-table w3-striped w3-border "
                                   "w3-bordered w3-centered'><TR class='w3-white' ALIGN='center' VALIGN='middle'>");
    const QString firstHeat = results.front().runHeat.trimmed();
    if (!firstHeat.isEmpty())
        table += QStringLiteral("  <Th colspan=10><b>Index Results - Heat") + HtmlEscape(firstHeat) + QStringLiteral("</Th>");
    else if (captionHeat >= 1)
        table += QStringLiteral("  <Th colspan=10><b>Index Results - Heat") + QString::number(captionHeat) + QStringLiteral("</Th>");
    else
        table += QStringLiteral("  <Th colspan=10><b>Index Results</Th>");
    table += kCrLf + QStringLiteral("</TR>") + kCrLf + kCrLf + QStringLiteral("<TR class='w3-gray' ALIGN='center' VALIGN='middle'>")
        + kCrLf + QStringLiteral("  <Th colspan=8>&nbsp;</Th>") + kCrLf
        + QStringLiteral("  <Th colspan=2><FONT FACE='Arial' SIZE=+1><B>Time Needed To</B></FONT></Th>") + kCrLf
        + QStringLiteral("</TR>") + kCrLf;
    table += QStringLiteral("<TR class='w3-gray' ALIGN='center' VALIGN='middle'>");
    for (const char *h : {"Position", "Number", "Class", "Name", "Best Time", "Index", "Zdx", "Margin", "Move Up", "Move To 1st"})
        table += kCrLf + QStringLiteral("  <Th><FONT FACE='Arial' SIZE=+1><B>") + QLatin1String(h) + QStringLiteral("</B></FONT></Th>");
    table += kCrLf + QStringLiteral("</TR>") + kCrLf;

    double previous = 0, leader = 0;
    int place = 0;
    for (const standings::IndexResult &r : results) {
        ++place;
        const double zdx = std::min(standings::ZdxFigure(r), standings::kNoZdxTime);
        if (place == 1)
            leader = zdx;
        QString open = QStringLiteral("<td>"), close = QStringLiteral("</td>");
        if (place <= 8) {
            open = QStringLiteral("<td><i>");
            close = QStringLiteral("</i></td>");
        } else if (place <= 16) {
            open = QStringLiteral("<td><b>");
            close = QStringLiteral("</b></td>");
        }
        auto needed = [&](double t) {
            if (place == 1)
                return QStringLiteral("-");
            if (r.realIndex == 0)
                return QStringLiteral("No Time");
            return FormatNumber(t / r.realIndex, QStringLiteral("0.000"));
        };
        const QString name = r.firstName + QLatin1Char(' ') + r.lastName;
        const QStringList cells{QString::number(place),
                                HtmlEscape(r.number) + QLatin1Char(' '),
                                HtmlEscape(r.classDes) + QLatin1Char(' '),
                                HtmlEscape(name),
                                timeOrNone(r.bestCorrectedTime),
                                FormatNumber(r.realIndex, QStringLiteral("0.000")),
                                timeOrNone(r.zdxTime),
                                FormatNumber(r.zdxDiff, QStringLiteral("0.000")),
                                needed(previous),
                                needed(leader)};
        table += QStringLiteral("<tr>") + kCrLf;
        for (const QString &c : cells)
            table += open + c + close + kCrLf;
        table += QStringLiteral("</tr>") + kCrLf;
        previous = zdx;
    }
    out.page += table;
    return out;
}

QString OzmIndexPageName(const QString &kind, int heat, int round)
{
    if (kind == QLatin1String("LCQ"))
        return QStringLiteral("OzmLCQ%1IndexRound%2.html").arg(heat).arg(round);
    return QStringLiteral("Ozm%1%2Index.html").arg(kind).arg(heat);
}

QString BuildLadiesIndexPage(const PageContext &ctx, const QString &listText)
{
    QString out;
    if (ctx.refreshInterval != 0)
        out += RefreshLine(ctx.refreshInterval) + kCrLf;
    return out + QStringLiteral("<pre>") + kCrLf + HtmlEscape(listText) + kCrLf + QStringLiteral("</pre>") + kCrLf;
}

} // namespace vm::pages

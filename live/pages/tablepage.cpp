#include "tablepage.h"
#include "pagelines.h"

#include "core/customerrules.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "results/pagecontext.h"
#include "results/texthelpers.h"

#include <algorithm>

namespace vm::live {

namespace {

const QString kTop = QStringLiteral("border-top: 1px solid #333333;border-left: 1px solid #333333;border-right: 1px solid #333333;");
const QString kBottom =
    QStringLiteral("border-bottom: 1px solid #333333;border-left: 1px solid #333333;border-right: 1px solid #333333;");
const QString kSides = QStringLiteral("border-left: 1px solid #333333;border-right: 1px solid #333333;");

QString rowOpening(int p)
{
    return QStringLiteral("<TR BGCOLOR=\"%1\" VALIGN=\"center\" ALIGN=\"center\">").arg(p % 2 ? QStringLiteral("#FFFFFF")
                                                                                             : QStringLiteral("#E6E6E6"))
           + kCrLf;
}

} // namespace

QString PhpString(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString BuildTablePageHead(const LiveSettings &s, const LiveClassData &data, const QString &denyList)
{
    QString out;
    if (s.classResultsFormat.toUpper() == QLatin1String("TABLE") && !denyList.isNull()) {
        QStringList addresses{PhpString(QStringLiteral("1.1.1.1"))};
        const QStringList lines = denyList.split(kCrLf);
        if (lines.size() >= 2)
            for (const QString &l : lines)
                if (!l.trimmed().isEmpty())
                    addresses << PhpString(l);
        out += QStringLiteral("<?php") + kCrLf;
        out += QStringLiteral("$deny = array(") + addresses.join(QStringLiteral(", ")) + QStringLiteral(");") + kCrLf;
        out += QStringLiteral("$plainPage = ") + PhpString(ClassPageBaseName(data.classDes) + QStringLiteral(".html")) + QStringLiteral(";")
               + kCrLf;
        out += QStringLiteral("foreach (array('REMOTE_ADDR', 'HTTP_CLIENT_IP', 'HTTP_X_FORWARDED_FOR') as $key) {") + kCrLf;
        out += QStringLiteral("  if (isset($_SERVER[$key]) && in_array($_SERVER[$key], $deny, true)) {") + kCrLf;
        out += QStringLiteral("    header('location: ' . rawurlencode($plainPage));") + kCrLf;
        out += QStringLiteral("    exit();") + kCrLf;
        out += QStringLiteral("  }") + kCrLf + QStringLiteral("}") + kCrLf + QStringLiteral("?>") + kCrLf;
    }
    // The head as the class pages have always had it: the refresh line, the
    // style sheet link with no line end, the document's opening, and a header
    // table whose rows leave their bold tag open and which ends in "<Table>".
    if (s.refreshInterval != 0)
        out += QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">").arg(s.refreshInterval) + kCrLf;
    out += s.cssLocal ? QStringLiteral("<link href=\"Velmar.css\" type=\"text/css\" rel=\"stylesheet\" />")
                      : QStringLiteral("<link href=\"%1css/Velmar.css\" type=\"text/css\" rel=\"stylesheet\" />")
                            .arg(QLatin1String(pages::kMakerSite));
    out += QStringLiteral("<html><FONT FACE=\"Arial\"SIZE=+1>") + kCrLf;
    out += QStringLiteral("<Table class=\"velmarheader\"><TR><TD><b>") + HtmlEscape(s.eventName) + QStringLiteral("</b></A></TD></TR>")
           + kCrLf;
    out += QStringLiteral("<TR><TD><b>") + HtmlEscape(s.eventDate) + QStringLiteral("</TD></TR>") + kCrLf;
    out += QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>") + kCrLf;
    out += QStringLiteral("<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</TD></TR>") + kCrLf;
    out += QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>") + kCrLf;
    out += QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>") + kCrLf;
    out += QStringLiteral("<Table>") + kCrLf;
    const bool norvale = customer::IsNorvaleChair(s.eventChair);
    const QString title = norvale && !data.title.isEmpty() ? data.title : data.classDes;
    out += QStringLiteral("<b>Class standings for ") + HtmlEscape(title) + QStringLiteral(" [") + QString::number(std::max(0, data.driverCount))
           + (norvale ? QStringLiteral(" Entrants] (") : QStringLiteral(" Cars] (")) + pages::TimeOfDayText(s.now)
           + QStringLiteral(")</b>") + kCrLf;
    out += QStringLiteral("&nbsp;<br><br>") + kCrLf;
    return out;
}

QString BuildBorderedClassTable(const LiveSettings &s, const LiveClassData &data)
{
    if (customer::IsNorvaleChair(s.eventChair))
        return BuildBorderedSponsorTable(s, data);
    if (data.rows.empty())
        return QString();
    const int r = s.runPerRow < 1 ? 3 : s.runPerRow;
    const int trophies = data.driverCount > 0 ? standings::TrophiesForClassSize(data.driverCount) : 0;
    const QString prefix = QStringLiteral("<TD style=\"width:") + QString::number(100.0 / (r + 3), 'g', 15)
                           + QStringLiteral("%\">");
    const QString blank = prefix + QStringLiteral("&nbsp;</TD>") + kCrLf;
    QString out = QStringLiteral("<Table td style=\"") + kTop + QStringLiteral("\">") + kCrLf;
    bool bottom = false;
    double previous = 0;
    int p = 1;
    const int count = int(data.rows.size());
    for (const LiveClassRow &d : data.rows) {
        const QString open = rowOpening(p);
        out += open;
        out += (p <= trophies ? QStringLiteral("<TD style=\"width:5%\"><b>T</b></TD>") : QStringLiteral("<TD style=\"width:5%\">&nbsp;</TD>"))
               + kCrLf;
        out += QStringLiteral("<TD style=\"width:5%\"><b>") + PlaceText(p) + QStringLiteral("</b></TD>") + kCrLf;
        out += QStringLiteral("<TD style=\"width:5%\"><b>") + HtmlEscape(d.number.trimmed()) + QStringLiteral("</b></TD>") + kCrLf;
        out += QStringLiteral("<TD style=\"width:20%\"><b>") + HtmlEscape(d.name.trimmed() + QLatin1Char(' ') + d.lastName.trimmed())
               + QStringLiteral("</b></TD>") + kCrLf;
        out += QStringLiteral("<TD style=\"width:28%\"><b>")
               + HtmlEscape(d.carYear + QLatin1Char(' ') + d.carMake + QLatin1Char(' ') + d.carModel) + QStringLiteral("</b></TD>") + kCrLf;
        const QString tire = d.manuf1.trimmed().isEmpty()
                                 ? QString()
                                 : standings::TireMakerText(data.tireMakers, int(RoundHalfEven(Val(d.manuf1))));
        out += QStringLiteral("<TD style=\"width:12%\"><b>") + HtmlEscape(tire) + QStringLiteral("</b></TD>") + kCrLf;
        out += QStringLiteral("</TR>") + kCrLf + QStringLiteral("</Table>") + kCrLf;
        out += QStringLiteral("<Table td style=\"") + (bottom ? kBottom : kSides) + QStringLiteral("\">") + kCrLf + open;
        const QString inx = d.classInxDes.trimmed();
        out += inx.isEmpty() ? blank : prefix + NumberText(GetClassIndexFactor(data, inx)) + QStringLiteral("</TD>") + kCrLf;
        std::vector<LiveRun> runs = d.runs;
        std::stable_sort(runs.begin(), runs.end(), [](const LiveRun &a, const LiveRun &b) { return a.order < b.order; });
        const int k = int(runs.size());
        int c = 0, j = 0;
        for (const LiveRun &run : runs) {
            out += prefix + FormatRunCellHtml(s, run, d.runs, false) + QStringLiteral("</TD>") + kCrLf;
            ++c;
            if (k < r) {
                for (int i = 0; i < r - k + 1; ++i)
                    out += blank;
                c += r - k + 1;
            }
            if (c >= r) {
                c = 0;
                ++j;
                if (j == 1) {
                    out += blank;
                    out += d.actualClassTime >= 999 ? prefix + QStringLiteral("No Time</TD>") + kCrLf
                                                    : prefix + FormatNumber(d.actualClassTime, QStringLiteral("##0.000"))
                                                          + QStringLiteral("</TD>") + kCrLf;
                } else if (j == 2) {
                    out += blank;
                    if (d.actualClassTime >= 9999) {
                        out += blank;
                    } else {
                        out += previous != 0 ? prefix + QLatin1Char('(') + FormatNumber(d.actualClassTime - previous, QStringLiteral("#0.000"))
                                                   + QStringLiteral(")</TD>") + kCrLf
                                             : blank;
                        previous = d.actualClassTime;
                    }
                }
                out += QStringLiteral("</TR>") + kCrLf + open + blank;
            }
        }
        for (int i = c; i <= r + 1; ++i)
            out += blank;
        out += QStringLiteral("</TR>") + kCrLf + QStringLiteral("</Table>") + kCrLf;
        ++p;
        if (count == p)
            bottom = true;
        out += QStringLiteral("<Table td style=\"") + kSides + QStringLiteral("\">");
    }
    out += QStringLiteral("</Table>") + kCrLf;
    return out;
}

QString BuildBorderedSponsorTable(const LiveSettings &s, const LiveClassData &data)
{
    if (data.rows.empty())
        return QString();
    QString out;
    bool bottom = false;
    double previous = 0;
    int p = 1;
    const int count = int(data.rows.size());
    for (const LiveClassRow &d : data.rows) {
        out += QStringLiteral("<Table td style=\"") + (p == 1 ? kTop : bottom ? kBottom : kSides) + QStringLiteral("\">") + kCrLf;
        const QString open = rowOpening(p);
        std::vector<LiveRun> runs = d.runs;
        std::stable_sort(runs.begin(), runs.end(), [](const LiveRun &a, const LiveRun &b) { return a.order < b.order; });
        const QString result = runs.empty() ? QStringLiteral("No Time") : FormatRunCellHtml(s, runs.front(), d.runs, true);
        out += open + QStringLiteral("<TD style=\"width:5%\">&nbsp;</TD>") + kCrLf;
        out += QStringLiteral("<TD style=\"width:5%\"><b>") + PlaceText(p) + QStringLiteral("</b></TD>") + kCrLf;
        out += QStringLiteral("<TD style=\"width:5%\"><b>") + HtmlEscape(d.number.trimmed()) + QStringLiteral("</b></TD>") + kCrLf;
        out += QStringLiteral("<TD style=\"width:20%\"><b>") + HtmlEscape(d.name.trimmed() + QLatin1Char(' ') + d.lastName.trimmed())
               + QStringLiteral("</b></TD>") + kCrLf;
        out += QStringLiteral("<TD style=\"width:28%\"><b>") + HtmlEscape(d.sponsor) + QStringLiteral("</b></TD>") + kCrLf;
        out += QStringLiteral("<TD style=\"width:12%\"><b>") + result + QStringLiteral("</b></TD>") + kCrLf;
        out += QStringLiteral("</TR>") + kCrLf + open;
        for (int i = 0; i < 3; ++i)
            out += QStringLiteral("<TD style=\"width:5%\">&nbsp;</TD>") + kCrLf;
        const QString town = d.city + QStringLiteral(", ") + d.state;
        out += (town == QLatin1String(", ") ? QStringLiteral("<TD style=\"width:20%\">&nbsp;</TD>")
                                            : QStringLiteral("<TD style=\"width:20%\">")
                                                  + HtmlEscape(d.city.trimmed() + QStringLiteral(", ") + d.state.trimmed())
                                                  + QStringLiteral("</TD>"))
               + kCrLf;
        out += QStringLiteral("<TD style=\"width:28%\">&nbsp;</TD>") + kCrLf;
        const QString blankGap = QStringLiteral("<TD style=\"width:12%\">&nbsp;</TD>");
        if (result == QLatin1String("No Time") || d.actualClassTime >= 9999) {
            out += blankGap;
        } else {
            const double gap = d.actualClassTime - previous;
            out += previous != 0 && gap != 0
                       ? QStringLiteral("<TD style=\"width:12%\">(") + FormatNumber(gap, QStringLiteral("#0.000")) + QStringLiteral(")</TD>")
                       : blankGap;
            previous = d.actualClassTime;
        }
        out += kCrLf + QStringLiteral("</TR>") + kCrLf + QStringLiteral("</Table>") + kCrLf;
        ++p;
        if (count == p)
            bottom = true;
    }
    return out;
}

} // namespace vm::live

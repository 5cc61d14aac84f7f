#include "templatepage.h"
#include "pagelines.h"

#include "core/datafile.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/textcipher.h"
#include "results/texthelpers.h"

#include <QFileInfo>
#include <algorithm>

namespace vm::live {

namespace {
const QString kRunCell = QStringLiteral("<TD valign=\"top\" nowrap=\"\">");
} // namespace

QString LoadResultsTemplate(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QString();
    const QString text = DecipherText(ReadDataFile(path));
    return text.isNull() ? QStringLiteral("") : text;
}

QString BuildTemplateClassHeader(const LiveClassData &data, const QString &classDes, int runColumns)
{
    const QString key = classDes.trimmed().toUpper();
    const int n = data.classCounts.value(key);
    const int t = n > 0 ? standings::TrophiesForClassSize(n) : 0;
    QString out = QStringLiteral("<TR class=\"grayrow\">") + kCrLf;
    out += QStringLiteral("<TH align=\"left\" nowrap=\"\" rowspan=\"1\" colspan=\"5\">") + HtmlEscape(classDes) + QStringLiteral(" - ")
           + HtmlEscape(data.classNames.value(key)) + QStringLiteral(" - Entries:") + QString::number(n) + QStringLiteral(" Trophies:")
           + QString::number(t) + QStringLiteral("</TH><TH nowrap=\"\">Times</TH>") + kCrLf;
    for (int i = 1; i < runColumns; ++i)
        out += QStringLiteral("<TH nowrap=\"\"></TH>") + kCrLf;
    out += QStringLiteral("<TH nowrap=\"\">     Total</TH>") + kCrLf + QStringLiteral("<TH nowrap=\"\">      Diff </TH>") + kCrLf
           + QStringLiteral("</TR>") + kCrLf;
    return out;
}

QString BuildTemplateResultsPage(const LiveSettings &s, const LiveClassData &data, const QString &templ)
{
    if (templ.isNull())
        return QString();
    // Values from the event are escaped before they are put into the page.
    QString out = templ;
    out.replace(QLatin1String("%CLUB%"), HtmlEscape(s.clubName));
    out.replace(QLatin1String("%EVENTNAME%"), HtmlEscape(s.eventName));
    out.replace(QLatin1String("%EVENTDATE%"), HtmlEscape(s.eventDate));
    out.replace(QLatin1String("%TOTALREG%"), QString::number(std::max(0, data.totalRegistered)));
    out.replace(QLatin1String("%WITHTIMES%"), QString::number(std::max(0, data.withTimes)));
    const int m = std::max(0, data.maxRunsOfAnyMember);
    QString previousClass;
    bool first = true;
    int p = 1, scoring = 0;
    double previous = 0;
    for (const LiveClassRow &d : data.rows) {
        if (first || d.classDes != previousClass) {
            out += BuildTemplateClassHeader(data, d.classDes.trimmed(), m);
            scoring = std::max(0, data.classScoring.value(d.classDes.trimmed().toUpper()));
            previousClass = d.classDes;
            first = false;
            p = 1;
            previous = 0;
        }
        out += p % 2 ? QStringLiteral("<TR class=\"whiterow\">") : QStringLiteral("<TR class=\"grayrow\">");
        out += QStringLiteral("<TD align=\"center\">") + QString::number(p) + QStringLiteral("</TD>");
        const QString shownClass = scoring != 0 && !d.classInxDes.trimmed().isEmpty() ? d.classInxDes.trimmed() : d.classDes.trimmed();
        out += QStringLiteral("<TD align=\"right\">") + HtmlEscape(shownClass) + QStringLiteral("</TD>");
        out += QStringLiteral("<TD align=\"right\">") + HtmlEscape(d.number.trimmed()) + QStringLiteral("</TD>");
        out += QStringLiteral("<TD nowrap=\"\" align=\"right\">") + HtmlEscape(d.name.trimmed() + QLatin1Char(' ') + d.lastName.trimmed())
               + QStringLiteral("</TD>");
        out += QStringLiteral("<TD nowrap=\"\" align=\"left\">") + HtmlEscape(d.carYear + QLatin1Char(' ') + d.carMake + QLatin1Char(' ') + d.carModel)
               + QStringLiteral("</TD>");
        std::vector<LiveRun> runs = d.runs;
        std::stable_sort(runs.begin(), runs.end(), [](const LiveRun &a, const LiveRun &b) { return a.order < b.order; });
        int cells = 0;
        for (const LiveRun &r : runs) {
            out += kRunCell + FormatRunCellHtml(s, r, d.runs, false) + QStringLiteral("</TD>");
            ++cells;
        }
        for (; cells < m; ++cells)
            out += kRunCell + QStringLiteral("&nbsp;</TD>");
        if (d.actualClassTime >= 999) {
            out += kRunCell + QStringLiteral("<b>No Time</b></TD>") + kRunCell + QStringLiteral("<b> - </b></TD>");
        } else {
            out += kRunCell + QStringLiteral("<b>") + FormatNumber(d.actualClassTime, QStringLiteral("##0.000")) + QStringLiteral("</b></TD>");
            out += previous != 0 ? kRunCell + QLatin1Char('(') + FormatNumber(d.actualClassTime - previous, QStringLiteral("#0.000"))
                                       + QStringLiteral(")</TD>")
                                 : kRunCell + QStringLiteral("&nbsp;</TD>");
            previous = d.actualClassTime;
        }
        out += QStringLiteral("</TR>") + kCrLf;
        ++p;
    }
    out += QStringLiteral("</Table>") + kCrLf;
    return out;
}

} // namespace vm::live

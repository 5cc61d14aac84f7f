#include "livetiming.h"

#include "core/codepage.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/pagelogofile.h"
#include "core/safefile.h"
#include "db/stores/runs/runstore.h"
#include "results/laneslippage.h"
#include "results/pagecontext.h"

#include <QDir>
#include <QStringList>

namespace vm::twolane {

namespace {

const QString kPageLineEnd = QStringLiteral("\r\n");

QString shown(const std::optional<double> &value)
{
    return value ? FormatNumber(*value, QStringLiteral("0.000")) : QString();
}

bool unsafeInName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c);
}

} // namespace

QString LiveTimingFileName(const QString &carNo, const QString &carClass)
{
    QString base = carNo + carClass;
    if (base.trimmed().isEmpty())
        return QString();
    for (QChar &c : base)
        if (unsafeInName(c))
            c = u'_';
    return base + QStringLiteral(".html");
}

bool BuildLiveTimingRows(DbConnection &conn, const PaneRecord &pane, QString *rows, QString *error)
{
    std::vector<db::LaneRun> runs;
    rows->clear();
    if (!db::RunStore(conn).laneRuns(pane.carClass, pane.carNo, &runs, error))
        return false;
    std::vector<LaneSlipRun> shownRuns;
    shownRuns.reserve(runs.size());
    for (const db::LaneRun &r : runs)
        shownRuns.push_back({r.course, r.order, r.timeStamp, r.correctedText, shown(r.rt), shown(r.sixtyFt)});
    *rows = LaneSlipRows(shownRuns, BlankLaneCell::RightLane);
    return true;
}

QString LiveTimingPage(const PaneRecord &pane, const QString &eventName, const QString &eventDate,
                       const QString &rows)
{
    QStringList l = {
        QStringLiteral("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN' "
                       "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>"),
        QStringLiteral("<html xmlns='http://www.w3.org/1999/xhtml'>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1' />"),
        QStringLiteral("<title>Velmar Timing System Live Timing</title>"),
        QStringLiteral("<meta http-equiv='refresh' content='30'>"),
        QStringLiteral("<style type='text/css'>"),
        QStringLiteral("</style>"),
        QStringLiteral("<link rel='stylesheet' href='w3.css'>"),
        QStringLiteral("<link rel='stylesheet' href='w3colors.css'>"),
        QStringLiteral("<link rel='stylesheet' href='w3-colors-windows.css'>"),
        QStringLiteral("<link rel='stylesheet' href='w3-colors-highway.css'>"),
        QStringLiteral("<link rel='stylesheet' href='w3-colors-2017.css'>"),
        QStringLiteral("<link rel='stylesheet' href='w3-velmar-colors.css'>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<Table align='center' style='width:65%' id='tblHeader' class='w3-table w3-centered'>"),
        QStringLiteral("<TR><TD><b>") + HtmlEscape(eventName) + QStringLiteral("</b></TD></TR>"),
        QStringLiteral("<TR><TD><b>") + HtmlEscape(eventDate) + QStringLiteral("</b></TD></TR>"),
        QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>"),
        QStringLiteral("<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</TD></TR>"),
        QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>"),
        QStringLiteral("<TR><TD><img src='VelmarLogo.jpg' width='183' height='92'></img></TD></TR>"
                       "<TR><TD><b><A HREF='%1'>%2</A></TD></TR>")
            .arg(QLatin1String(pages::kMakerSite), QLatin1String(pages::kMakerHost)),
        QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>"),
        QStringLiteral("</Table>"),
        QStringLiteral("<Table align='center' style='width:85%' id='tbl01' class='w3-table w3-border w3-bordered "
                       "w3-centered'>"),
        QStringLiteral("<TR class='w3-grey' ALIGN='center' VALIGN='middle'>"),
        QStringLiteral("  <Th colspan=10><b>") + HtmlEscape(pane.carNo + u' ' + pane.carClass + u' ' + pane.name)
            + QStringLiteral("</Th>"),
        QStringLiteral("</TR>"),
        QString(),
        QStringLiteral("<TR ALIGN='center' VALIGN='middle'>"),
        QStringLiteral("  <Th colspan=5 class='w3-velmar-color-left'><FONT FACE='Arial' SIZE=+1><B>LEFT</B></FONT></Th>"),
        QStringLiteral(
            "  <Th colspan=5 class='w3-velmar-color-right'><FONT FACE='Arial' SIZE=+1><B>RIGHT</B></FONT></Th>"),
        QStringLiteral("</TR>"),
        QStringLiteral("<TR ALIGN='center' VALIGN='middle'>"),
    };
    for (const char *side : {"left", "right"})
        for (const char *h : {"TimeStamp", "Run #", "Time", "RT", "60Ft"})
            l << QStringLiteral("  <Th class='w3-velmar-color-%1'><FONT FACE='Arial' SIZE=+1><B>%2</B></FONT></Th>")
                     .arg(QLatin1String(side), QLatin1String(h));
    l << QStringLiteral("</TR>") << QStringLiteral("<TR VALIGN='bottom'>");
    QString out = l.join(kPageLineEnd) + kPageLineEnd;
    out += rows + kPageLineEnd;
    out += QStringLiteral("</body>") + kPageLineEnd;
    return out;
}

QByteArray LiveTimingPageBytes(const QString &page)
{
    QByteArray bytes;
    bytes.reserve(page.size());
    for (qsizetype i = 0; i < page.size(); ++i) {
        const QChar c = page.at(i);
        bool ok = false;
        const uchar b = charToCp1252(c, &ok);
        if (ok) {
            bytes += char(b);
        } else if (c.isHighSurrogate() && i + 1 < page.size() && page.at(i + 1).isLowSurrogate()) {
            bytes += "&#" + QByteArray::number(QChar::surrogateToUcs4(c, page.at(i + 1))) + ';';
            ++i;
        } else {
            bytes += "&#" + QByteArray::number(c.unicode()) + ';';
        }
    }
    return bytes;
}

bool PrintTimeSlipToFile(DbConnection &conn, const PaneModel &panes, int first, int second, const QString &folder,
                         const QString &eventName, const QString &eventDate, QString *error)
{
    QStringList problems;
    for (int n : {first, second}) {
        const PaneRecord &pane = panes.pane(n);
        const QString name = LiveTimingFileName(pane.carNo, pane.carClass);
        if (name.isEmpty())
            continue;
        if (!MakeFolder(folder, 0755)) {
            problems << QStringLiteral("Cannot create the folder ") + folder;
            break;
        }
        QString rows, why;
        if (!BuildLiveTimingRows(conn, pane, &rows, &why)) {
            problems << QStringLiteral("Cannot read the runs of ") + pane.carNo.trimmed() + u' ' + pane.carClass
                            + QStringLiteral(": ") + why;
            continue;
        }
        const QString path = QDir(folder).filePath(name);
        if (!WriteLocalPage(path, LiveTimingPageBytes(LiveTimingPage(pane, eventName, eventDate, rows)), &why))
            problems << QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + why;
    }
    if (error)
        *error = problems.join(u'\n');
    return problems.isEmpty();
}

} // namespace vm::twolane

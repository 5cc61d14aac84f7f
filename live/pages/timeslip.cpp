#include "timeslip.h"
#include "pagelines.h"

#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/safefile.h"
#include "results/laneslippage.h"

#include <QDir>

namespace vm::live {

namespace {


} // namespace

QString TimeslipFileName(const QString &carNumber, const QString &classDes)
{
    return PageFileName(carNumber + classDes, QStringLiteral(".html"));
}

QString BuildTimeslipRows(const std::vector<TimeslipRun> &runs)
{
    std::vector<LaneSlipRun> rows;
    rows.reserve(runs.size());
    for (const TimeslipRun &r : runs)
        rows.push_back({r.course, r.order, r.timeStamp, r.correctedTime, FormatNumber(r.rt, QStringLiteral("0.000")),
                        FormatNumber(r.sixtyFt, QStringLiteral("0.000"))});
    return LaneSlipRows(rows, BlankLaneCell::OwnLane);
}

QString BuildTimeslipPage(const LiveSettings &s, const QString &carNumber, const QString &classDes, const QString &driverName,
                          const std::vector<TimeslipRun> &runs)
{
    QStringList l;
    l << QStringLiteral("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN' "
                        "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>")
      << QStringLiteral("<html xmlns='http://www.w3.org/1999/xhtml'>") << QStringLiteral("<head>")
      << QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=utf-8' />")
      << QStringLiteral("<title>Velmar Timing System Live Timing</title>") << QStringLiteral("<meta http-equiv='refresh' content='30'>")
      << QStringLiteral("<style type='text/css'>") << QStringLiteral("</style>");
    QString out;
    for (const QString &x : l)
        out += x + kCrLf;
    out += W3StyleLinks(s.cssLocal);
    const QString spacer = QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>");
    l = QStringList{QStringLiteral("</head>"), QStringLiteral("<body>"),
                    QStringLiteral("<Table align='center' style='width:65%' id='tblHeader' class='w3-table w3-centered'>"),
                    QStringLiteral("<TR><TD><b>") + HtmlEscape(s.eventName) + QStringLiteral("</b></TD></TR>"),
                    QStringLiteral("<TR><TD><b>") + HtmlEscape(s.eventDate) + QStringLiteral("</b></TD></TR>"),
                    spacer, QStringLiteral("<TR><TD><div class='UNOFFICIAL'> UNOFFICIAL RESULTS </div></TD></TR>"),
                    spacer, BannerRows(), spacer,
                    QStringLiteral("</Table>"),
                    QStringLiteral("<Table align='center' style='width:85%' id='tbl01' class='w3-table w3-border w3-bordered w3-centered'>"),
                    QStringLiteral("<TR class='w3-grey' ALIGN='center' VALIGN='middle'>"),
                    QStringLiteral("  <Th colspan=10><FONT FACE='Arial' SIZE=+1><B>")
                        + HtmlEscape(carNumber + QLatin1Char(' ') + classDes + QLatin1Char(' ') + driverName)
                        + QStringLiteral("</B></Th>"),
                    QStringLiteral("</TR>"), QString(), QStringLiteral("<TR ALIGN='center' VALIGN='middle'>"),
                    QStringLiteral("  <Th colspan=5 class='w3-velmar-color-left'><FONT FACE='Arial' SIZE=+1><B>LEFT</B></FONT></Th>"),
                    QStringLiteral("  <Th colspan=5 class='w3-velmar-color-right'><FONT FACE='Arial' SIZE=+1><B>RIGHT</B></FONT></Th>"),
                    QStringLiteral("</TR>"), QStringLiteral("<TR ALIGN='center' VALIGN='middle'>")};
    for (const QString &side : {QStringLiteral("left"), QStringLiteral("right")})
        for (const char *h : {"TimeStamp", "Run #", "Time", "RT", "60Ft"})
            l << QStringLiteral("  <Th class='w3-velmar-color-%1'><FONT FACE='Arial' SIZE=+1><B>%2</B></FONT></Th>")
                     .arg(side, QLatin1String(h));
    l << QStringLiteral("</TR>") << QStringLiteral("<TR VALIGN='bottom'>");
    for (const QString &x : l)
        out += x + kCrLf;
    out += BuildTimeslipRows(runs);
    // The page ends here, as it always has: the runs table, its last row and
    // the html element stay open.
    out += QStringLiteral("</body>") + kCrLf;
    return out;
}

bool WriteTimeslipPage(const LiveSettings &s, const QString &carNumber, const QString &classDes, const QString &driverName,
                       const std::vector<TimeslipRun> &runs, const QString &timeslipFolder, UploadQueue *queue, QString *error)
{
    const QString name = TimeslipFileName(carNumber, classDes);
    if (name.isEmpty())
        return true;
    if (!MakeFolder(timeslipFolder, 0755)) {
        if (error)
            *error = QStringLiteral("cannot create ") + timeslipFolder;
        return false;
    }
    const QString path = QDir(timeslipFolder).filePath(name);
    return WritePageAndQueue(path, BuildTimeslipPage(s, carNumber, classDes, driverName, runs).toUtf8(), queue,
                             QStringLiteral("timeslip"), error);
}

} // namespace vm::live

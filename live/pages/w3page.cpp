// The W3.CSS class page: its head, the one-day rows, the left/right rows and
// the multi-course rows. The markup is valid HTML: every cell and row that
// is opened is closed, and a blank cell is always "&nbsp;".
#include "livepage.h"
#include "pagelines.h"

#include "core/customerrules.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "results/pagecontext.h"
#include "results/texthelpers.h"

#include <QStringList>

namespace vm::live {

namespace {

const QString kBlank = QStringLiteral("<TD>&nbsp;</TD>");
const QChar kQ = QLatin1Char('"');

const char *const kW3Sheet = "https://www.w3schools.com/w3css/4/w3.css";
const char *const kResultsSheet = "https://www.velmartiming.com/rs.css";
const char *const kFontSheet = "https://fonts.googleapis.com/css?family=Black+Ops+One";
const char *const kBannerImage = "VelmarLogo.jpg";

QString td(const QString &html)
{
    return QStringLiteral("<TD>") + html + QStringLiteral("</TD>");
}

QString carText(const LiveClassRow &r)
{
    return HtmlEscape(r.carYear + QLatin1Char(' ') + r.carMake + QLatin1Char(' ') + r.carModel);
}

QString nameText(const LiveClassRow &r)
{
    return HtmlEscape(r.name.trimmed() + QLatin1Char(' ') + r.lastName.trimmed());
}

} // namespace

QString W3StyleLinks(bool local)
{
    if (local)
        return PageLines({QStringLiteral("<link rel='stylesheet' href='./w3.css'>"), QStringLiteral("<link rel='stylesheet' href='./rs.css'>"),
                      QStringLiteral("<link href='./BlackOpsOne.css' rel='stylesheet' type='text/css'>")});
    return PageLines({QStringLiteral("<link rel='stylesheet' href='%1'>").arg(QLatin1String(kW3Sheet)),
                  QStringLiteral("<link rel='stylesheet' href='%1'>").arg(QLatin1String(kResultsSheet)),
                  QStringLiteral("<link href='%1' rel='stylesheet' type='text/css'>").arg(QLatin1String(kFontSheet))});
}

QString BannerRows()
{
    return QStringLiteral("<TR><TD><img src='%1' width='183' height='92'></img></TD></TR>"
                          "<TR><TD><b><A HREF='%2'>%3</A></b></TD></TR>")
        .arg(QLatin1String(kBannerImage), QLatin1String(pages::kMakerSite), QLatin1String(pages::kMakerHost));
}

namespace {

int trophyCount(const LiveSettings &s, const LiveClassData &data)
{
    if (customer::IsTarnwickEdition(s.editionName))
        return 0;
    return data.driverCount > 0 ? standings::TrophiesForClassSize(data.driverCount) : 0;
}

QString tireText(const LiveClassData &data, const QString &manuf)
{
    if (manuf.trimmed().isEmpty())
        return QString();
    return standings::TireMakerText(data.tireMakers, int(RoundHalfEven(Val(manuf))));
}

} // namespace

QString W3LogoFooter()
{
    return PageLines({QStringLiteral("<Table align='center' style='width:65%' id='tblFooter' class='w3-table w3-centered'>"),
                  QStringLiteral("<TR><TD><b>&nbsp;</b></TD></TR>"), BannerRows(),
                  QStringLiteral("<TR><TD><b>&nbsp;</b></TD></TR>"), QStringLiteral("</Table>")});
}

QString BuildW3ClassHead(const LiveSettings &s, const LiveClassData &data)
{
    QStringList l;
    l << QStringLiteral("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN' "
                        "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>")
      << QStringLiteral("<html xmlns='http://www.w3.org/1999/xhtml'>") << QStringLiteral("<head>")
      << QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=utf-8' />")
      << QStringLiteral("<title>Velmar Timing System Live Timing</title>");
    if (s.refreshInterval != 0)
        l << QStringLiteral("<meta http-equiv='refresh' content='%1'>").arg(s.refreshInterval);
    l << QStringLiteral("<style type='text/css'>") << QStringLiteral(".VelmarLightGray {")
      << QStringLiteral("background-color:#ECECEC;") << QStringLiteral("}");
    if (s.layout == 1) {
        auto set = [](const QString &c) { return !c.isEmpty() && c != QLatin1String("-1"); };
        QString c1 = QStringLiteral("673ab7"), c2 = QStringLiteral("2196F3");
        if (set(s.courseColor1) || set(s.courseColor2)) {
            c1 = s.courseColor1;
            c2 = s.courseColor2;
        }
        // Only the characters of a colour code reach the style block.
        auto colour = [](const QString &c) {
            QString out;
            for (const QChar ch : c)
                if (ch.isLetterOrNumber() && ch.unicode() < 128)
                    out += ch;
            return out;
        };
        l << QStringLiteral(".course1 ") << QStringLiteral("{color:#%1!important}").arg(colour(c1))
          << QStringLiteral(".course2 ") << QStringLiteral("{color:#%1!important}").arg(colour(c2));
    }
    l << QStringLiteral("</style>");
    QString head = PageLines(l);
    l.clear();
    if (!s.cssString.trimmed().isEmpty()) {
        head += standings::BuildCssLinks(s.cssString);
        if (!head.endsWith(QStringLiteral("\r\n")))
            head += QStringLiteral("\r\n");
    } else {
        head += W3StyleLinks(s.cssLocal);
    }
    l << QStringLiteral("</head>") << QStringLiteral("<body>")
      << QStringLiteral("<Table align='center' style='width:65%' id='tblHeader' class='w3-table w3-centered'>")
      << QStringLiteral("<TR><TD><b>") + HtmlEscape(s.eventName) + QStringLiteral("</b></TD></TR>")
      << QStringLiteral("<TR><TD><b>") + HtmlEscape(s.eventDate) + QStringLiteral("</b></TD></TR>")
      << QStringLiteral("<TR><TD><b>&nbsp;</b></TD></TR>");
    if (data.hasStatusColumn) {
        const QString status = data.classStatus.trimmed().isEmpty() ? s.bannerText : data.classStatus.toUpper();
        const QString e = HtmlEscape(status);
        l << QStringLiteral("<TR><TD><b><div class='%1'> %1 RESULTS</div></b></TD></TR>").arg(e);
    } else {
        l << QStringLiteral("<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</b></TD></TR>");
    }
    if (s.logoPosition != QLatin1String("NONE") && s.logoPosition != QLatin1String("BOTTOM"))
        l << QStringLiteral("<TR><TD><b>&nbsp;</b></TD></TR>") << BannerRows() << QStringLiteral("<TR><TD><b>&nbsp;</b></TD></TR>");
    const bool titled = !data.title.isEmpty();
    l << QStringLiteral("<TR><TD><b>Class standings for ") + HtmlEscape(titled ? data.title : data.classDes) + QStringLiteral(" [")
             + QString::number(std::max(0, data.driverCount))
             + (titled ? QStringLiteral(" Entrants] (") : QStringLiteral(" Cars] (")) + pages::TimeOfDayText(s.now)
             + QStringLiteral(")</b>"); // its cell and row are left open, as the page has always had them
    l << QStringLiteral("</Table>") << QStringLiteral("&nbsp;<br><br>");
    l << (s.layout == 9 ? QStringLiteral("<Table align='center' style='width:65%' id='tbl01' class='w3-table w3-striped "
                                         "w3-border w3-bordered w3-centered'>")
                        : QStringLiteral("<Table align='center' style='width:65%' id='tbl01' class='w3-table w3-border "
                                         "w3-bordered w3-centered'>"));
    l << QStringLiteral("<TR class='w3-gray' ALIGN='center' VALIGN='middle'>");
    // The heading cells close a font tag they never open, as the pages have
    // always been read; the blank cells of layouts 1 and 4 do not.
    const bool norvale = customer::IsNorvaleChair(s.eventChair);
    l << ((norvale || s.layout == 9 || customer::IsTarnwickEdition(s.editionName)) ? QStringLiteral("<TD>&nbsp;</font></TD>")
                                                                                  : QStringLiteral("<TD><b>T</b></font></TD>"));
    l << QStringLiteral("<TD><b>Pos</b></font></TD>") << QStringLiteral("<TD><b>Car #</b></font></TD>")
      << QStringLiteral("<TD colspan=2><b>Name</b></font></TD>");
    const QString car = QStringLiteral("<TD colspan=2><b>Car</b></font></TD>");
    const QString blankHead = QStringLiteral("<TD><b>&nbsp;</b></TD>");
    const QString blankFontHead = QStringLiteral("<TD><b>&nbsp;</b></font></TD>");
    if (norvale) {
        l << QStringLiteral("<TD colspan=2><b>Sponsor</b></font></TD>") << blankFontHead;
    } else if (s.layout == 1) {
        l << blankHead << QStringLiteral("<TD colspan=2><b>Car</b></TD>") << blankHead << blankHead;
    } else if (s.layout == 4) {
        l << car;
        for (int i = 3; i <= s.runPerRow - 1; ++i)
            l << blankHead;
        l << QStringLiteral("<TD><b>Time</b></font></TD>");
    } else if (s.layout == 9) {
        l << car << QStringLiteral("<TD colspan=2><b>Times</b></font></TD>") << blankFontHead;
    } else if (s.layout == 2) {
        l << car << QStringLiteral("<TD><b>TOTAL</b></font></TD>");
    } else {
        l << car << QStringLiteral("<TD><b>Tires</b></font></TD>");
    }
    l << QStringLiteral("</TR>");
    if (s.layout == 1)
        l << QStringLiteral("<TR class='w3-gray' ALIGN='center' VALIGN='middle'>") << QStringLiteral("<TD colspan=2>&nbsp;</TD>")
          << QStringLiteral("<TD colspan=3 class='course1'><b>LEFT</b></TD>") << blankHead
          << QStringLiteral("<TD colspan=3 class='course2'><b>RIGHT</b></TD>") << QStringLiteral("<TD><b>TOTAL</b></TD>")
          << QStringLiteral("</TR>");
    return head + PageLines(l);
}

namespace {

// A driver's first row: trophy, position, car number, name, car and tires,
// bold where the page shows the driver in bold.
void appendDriverRow(QStringList &l, const LiveSettings &s, const LiveClassData &data, const LiveClassRow &d,
                     const QString &rowTag, int p, int trophies, bool bold)
{
    const bool norvale = customer::IsNorvaleChair(s.eventChair);
    const int R = s.runPerRow;
    const QString open = bold ? QStringLiteral("<b>") : QString();
    const QString close = bold ? QStringLiteral("</b>") : QString();
    const QString tire = norvale ? QString() : HtmlEscape(tireText(data, d.manuf1));
    l << rowTag;
    l << (!norvale && p <= trophies ? QStringLiteral("<TD>T</TD>") : kBlank);
    l << td(open + PlaceText(p) + close) << td(open + HtmlEscape(d.number.trimmed()) + close)
      << QStringLiteral("<TD colspan=2>") + open + nameText(d) + close + QStringLiteral("</TD>")
      << QStringLiteral("<TD colspan=2>") + open + carText(d) + close + QStringLiteral("</TD>");
    if (s.layout == 4 || s.layout == 2) {
        l << td(tire);
        for (int i = 3; i <= R - 1; ++i)
            l << QStringLiteral("<TD><b>&nbsp;</b></TD>");
    } else {
        l << td(open + tire + close);
    }
    l << QStringLiteral("</TR>");
}

// The gap to the driver above, whose class time is kept in previous;
// noTime: this driver shows no time.
QString gapToAbove(const LiveSettings &s, const LiveClassRow &d, double &previous, bool noTime)
{
    const double act = d.actualClassTime;
    if (noTime)
        return kBlank;
    QString cell = kBlank;
    if (previous != 0) {
        double gap = act - previous;
        if (s.unzdxIndexDiff && d.realZdxIdx != 0)
            gap = std::fabs(Val(FormatNumber(previous, QStringLiteral("000.000"))) / d.realZdxIdx - d.bestCombTime);
        cell = td(QLatin1Char('(') + FormatNumber(gap, QStringLiteral("#0.000")) + QLatin1Char(')'));
    }
    previous = act;
    return cell;
}

// Layouts 4 and 2: the course-1 runs, runPerRow to a row, the total at the
// end of the first row and the gap at the end of the second, with rows
// added for them where the runs fill fewer.
void appendRunRows(QStringList &l, const LiveSettings &s, const LiveClassRow &d, const std::vector<LiveRun> &c1,
                   const QString &rowTag, double &previous)
{
    const int R = s.runPerRow;
    const bool dsq = Val(d.dsq) > 0;
    const double act = d.actualClassTime;
    int c = 1, r = 1;
    bool totalDone = false, diffDone = false, rowOpen = true;
    const int maxRun = GetMaxRunNumberOfMember(d);
    auto totalCell = [&](bool above) {
        const bool none = above ? act > 999 : act >= 999;
        if (dsq)
            return QStringLiteral("<TD><b>DSQ</b></TD>");
        if (none)
            return QStringLiteral("<TD><b>No Time</b></TD>");
        return QStringLiteral("<TD><b>") + FormatNumber(act, QStringLiteral("##0.000")) + QStringLiteral("</b></TD>");
    };
    for (const LiveRun &run : c1) {
        if (!rowOpen) // a run beyond the rows the run numbers promised
            break;
        l << td(FormatRunCellHtml(s, run, d.runs, false));
        ++c;
        if (c > R) {
            if (r == 1) {
                l << kBlank << totalCell(true);
                totalDone = true;
            } else if (r == 2) {
                l << kBlank << gapToAbove(s, d, previous, act > 999);
                diffDone = true;
            } else {
                l << QStringLiteral("<TD><b>&nbsp;</b></TD>") << QStringLiteral("<TD><b>&nbsp;</b></TD>");
            }
            l << QStringLiteral("</TR>");
            rowOpen = false;
            if (R * r < maxRun) {
                l << rowTag << kBlank << kBlank << kBlank;
                rowOpen = true;
                c = 1;
                ++r;
            }
        }
    }
    if (rowOpen) {
        const int to = r <= 2 ? R : R + 2;
        for (; c <= to; ++c)
            l << (r <= 2 ? kBlank : QStringLiteral("<TD><b>&nbsp;</b></TD>"));
    }
    if (!totalDone) {
        if (!rowOpen) {
            l << rowTag << kBlank << kBlank << kBlank;
            for (int i = 0; i < R; ++i)
                l << kBlank;
            rowOpen = true;
        }
        l << kBlank << totalCell(false);
    }
    if (!diffDone) {
        if (r >= 2 && rowOpen) {
            l << kBlank << gapToAbove(s, d, previous, act >= 999);
        } else {
            if (rowOpen)
                l << QStringLiteral("</TR>");
            l << rowTag << kBlank << kBlank << kBlank;
            for (int i = 0; i < R; ++i)
                l << kBlank;
            l << kBlank << gapToAbove(s, d, previous, act >= 999);
            rowOpen = true;
        }
    }
    if (rowOpen)
        l << QStringLiteral("</TR>");
}

// The other layouts: the course-1 runs and the total on the second row, the
// course-2 runs, the index factor and the gap on the third.
void appendCourseRows(QStringList &l, const LiveSettings &s, const LiveClassData &data, const LiveClassRow &d,
                      const std::vector<LiveRun> &c1, const QString &inx, double &previous)
{
    const bool dsq = Val(d.dsq) > 0;
    const double act = d.actualClassTime;
    for (const LiveRun &run : c1)
        l << td(FormatRunCellHtml(s, run, d.runs, false));
    // The runs take as many cells as the class needs, at least the runs per
    // course, so that a further run has a column of its own and every total
    // stands in one column.
    int columns = s.runsPerCourse;
    for (const LiveClassRow &other : data.rows)
        columns = std::max(columns, int(RunsOfCourse(other, 1).size()));
    for (int i = int(c1.size()); i <= columns - 1; ++i)
        l << kBlank;
    l << kBlank;
    if (dsq)
        l << QStringLiteral("<TD>DSQ</TD>");
    else if (act >= 999)
        l << QStringLiteral("<TD>No Time</TD>");
    else
        l << td(FormatNumber(act, QStringLiteral("##0.000")));
    l << QStringLiteral("</TR>");
    l << QStringLiteral("<TR VALIGN=\"center\" ALIGN=\"center\">") << kBlank
      << (inx.isEmpty() ? kBlank : td(NumberText(GetClassIndexFactor(data, inx)))) << kBlank;
    const std::vector<LiveRun> c2 = RunsOfCourse(d, 2);
    for (const LiveRun &run : c2)
        l << td(FormatRunCellHtml(s, run, d.runs, false));
    for (int i = int(c2.size()); i <= data.maxRunsOfAnyMember + 1; ++i)
        l << kBlank;
    l << kBlank << gapToAbove(s, d, previous, dsq || act >= 999) << QStringLiteral("</TR>");
}

} // namespace

QString BuildW3OneDayRows(const LiveSettings &s, const LiveClassData &data)
{
    if (s.layout == 9)
        return BuildMultiCourseRows(s, data);
    if (data.rows.empty())
        return QString();
    QStringList l;
    const int trophies = trophyCount(s, data);
    const bool tarnwick = customer::IsTarnwickEdition(s.editionName);
    const int R = s.runPerRow;
    double previous = 0;
    int p = 1;
    for (const LiveClassRow &d : data.rows) {
        const QString rowTag = QStringLiteral("<TR Class='%1' VALIGN=\"center\" ALIGN=\"center\">")
                                   .arg(p % 2 ? QStringLiteral("w3-white") : QStringLiteral("VelmarLightGray"));
        bool bold;
        if (tarnwick)
            bold = data.classSize >= p;
        else
            bold = !s.boldOnlyReg || d.checkIn == QLatin1String("R");
        appendDriverRow(l, s, data, d, rowTag, p, trophies, bold);

        const QString inx = d.classInxDes.trimmed();
        l << rowTag << kBlank << (inx.isEmpty() ? kBlank : td(HtmlEscape(inx))) << kBlank;
        const std::vector<LiveRun> c1 = RunsOfCourse(d, 1);
        if ((s.layout == 4 || s.layout == 2) && R >= 1)
            appendRunRows(l, s, d, c1, rowTag, previous);
        else
            appendCourseRows(l, s, data, d, c1, inx, previous);
        ++p;
    }
    l << QStringLiteral("</Table>");
    return PageLines(l);
}

QString BuildW3LeftRightRows(const LiveSettings &s, const LiveClassData &data)
{
    if (data.rows.empty())
        return QString();
    QStringList l;
    const bool norvale = customer::IsNorvaleChair(s.eventChair);
    const int trophies = standings::TrophiesForClassSize(data.driverCount);
    double previous = 0;
    int p = 1;
    for (const LiveClassRow &d : data.rows) {
        const QString rowTag = QStringLiteral("<TR class=\"%1\" VALIGN=\"center\" ALIGN=\"center\">")
                                   .arg(p % 2 ? QStringLiteral("w3-white") : QStringLiteral("w3-light-gray"));
        const QString tire = norvale ? QString() : tireText(data, d.manuf1);
        l << rowTag << (!norvale && p <= trophies ? QStringLiteral("<TD>T</TD>") : kBlank)
          << QStringLiteral("<TD><b>") + PlaceText(p) + QStringLiteral("</b></TD>")
          << QStringLiteral("<TD><b>") + HtmlEscape(d.number.trimmed()) + QStringLiteral("</b></TD>")
          << QStringLiteral("<TD colspan=2><b>") + nameText(d) + QStringLiteral("</b></TD>")
          << QStringLiteral("<TD colspan=4><b>") + carText(d) + QStringLiteral("</b></TD>");
        if (tire.trimmed().isEmpty())
            l << (d.bestCombTime >= 999 ? QStringLiteral("<TD>No Time</TD>")
                                        : td(FormatNumber(d.bestCombTime, QStringLiteral("##0.000"))));
        else
            l << QStringLiteral("<TD colspan=1><b>") + HtmlEscape(tire) + QStringLiteral("</b></TD>");
        l << QStringLiteral("</TR>");
        QStringList left, right;
        for (const LiveRun &r : RunsOfCourse(d, 1))
            left << QStringLiteral("<TD class='course1'>") + FormatRunCellHtml(s, r, d.runs, false) + QStringLiteral("</TD>");
        for (const LiveRun &r : RunsOfCourse(d, 2))
            right << QStringLiteral("<TD class='course2'>") + FormatRunCellHtml(s, r, d.runs, false) + QStringLiteral("</TD>");
        bool first = true;
        while (!left.isEmpty() || !right.isEmpty()) {
            l << rowTag << kBlank << kBlank;
            for (int i = 0; i < 3; ++i)
                l << (left.isEmpty() ? kBlank : left.takeFirst());
            l << kBlank;
            for (int i = 0; i < 3; ++i)
                l << (right.isEmpty() ? kBlank : right.takeFirst());
            if (first) {
                const double gap = d.actualClassTime - previous;
                l << (previous == 0 || gap > 9000 ? kBlank
                                                  : td(QLatin1Char('(') + FormatNumber(gap, QStringLiteral("#0.000")) + QLatin1Char(')')));
                previous = d.actualClassTime;
                first = false;
            } else {
                l << kBlank;
            }
            l << QStringLiteral("</TR>");
        }
        ++p;
    }
    l << QStringLiteral("</Table>");
    return PageLines(l);
}

QString BuildMultiCourseRows(const LiveSettings &s, const LiveClassData &data)
{
    if (data.rows.empty())
        return QString();
    QStringList l;
    const QString rowTag = QStringLiteral("<TR VALIGN=\"center\" ALIGN=\"center\">");
    double previous = 0;
    int p = 1;
    const int courses = std::max(1, data.highestCourse);
    for (const LiveClassRow &d : data.rows) {
        const bool bold = !s.boldOnlyReg || d.checkIn == QLatin1String("R");
        const QString open = bold ? QStringLiteral("<b>") : QString();
        const QString close = bold ? QStringLiteral("</b>") : QString();
        auto nameCell = [&](int c) {
            const QString n = data.courseNames.value(c);
            return n.isEmpty() ? kBlank : td(HtmlEscape(n));
        };
        l << rowTag << kBlank << td(open + PlaceText(p) + close) << td(open + HtmlEscape(d.number.trimmed()) + close)
          << QStringLiteral("<TD colspan=2>") + open + nameText(d) + close + QStringLiteral("</TD>")
          << QStringLiteral("<TD colspan=2>") + open + carText(d) + close + QStringLiteral("</TD>")
          << QStringLiteral("<TD colspan=2>") + open + QStringLiteral("&nbsp;") + close + QStringLiteral("</TD>") << kBlank
          << QStringLiteral("</TR>");
        if (!d.runs.empty()) {
            for (int c = 1; c <= courses; ++c) {
                l << rowTag << kBlank << kBlank << nameCell(c);
                int cells = 3;
                for (const LiveRun &r : RunsOfCourse(d, c)) {
                    l << kBlank << td(FormatRunCellHtml(s, r, d.runs, false));
                    cells += 2;
                }
                for (; cells < 7; ++cells)
                    l << kBlank;
                l << kBlank;
                if (c == 1) {
                    l << (d.actualClassTime >= 999 ? QStringLiteral("<TD>No Time</TD>")
                                                   : td(FormatNumber(d.actualClassTime, QStringLiteral("##0.000"))));
                } else if (c == 2 && d.actualClassTime < 999) {
                    l << (previous != 0 ? td(QLatin1Char('(') + FormatNumber(d.actualClassTime - previous, QStringLiteral("#0.000"))
                                             + QLatin1Char(')'))
                                        : kBlank);
                    previous = d.actualClassTime;
                } else {
                    // The gap cell of a driver without a valid sum, and the
                    // cell of every further course, are written in this short
                    // form (no semicolon) that browsers show as a blank.
                    l << QStringLiteral("<TD>&nbsp</TD>");
                }
                l << kBlank << QStringLiteral("</TR>");
            }
        } else {
            l << rowTag << kBlank << kBlank << nameCell(1);
            for (int i = 0; i < 5; ++i)
                l << kBlank;
            l << QStringLiteral("<TD>No Time</TD>") << kBlank << QStringLiteral("</TR>");
        }
        ++p;
    }
    l << QStringLiteral("</Table>");
    return PageLines(l);
}

} // namespace vm::live

// The fixed-width class page: one preformatted block, a rule and three
// lines of columns per entry. Values are padded as plain text first and
// escaped afterwards, so markup never shifts a column; a line break inside a
// value is shown as a blank.
#include "livepage.h"
#include "pagelines.h"

#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/textutil.h"
#include "results/pagecontext.h"
#include "results/texthelpers.h"
#include "timeslip.h"

#include <cmath>

namespace vm::live {

namespace {

QString esc(const QString &text)
{
    return HtmlEscape(OneLineText(text));
}

QString centred(const QString &text, int width)
{
    const QString t = OneLineText(text);
    const int blanks = t.size() >= width ? 0 : int(RoundHalfEven((width - t.size()) / 2.0));
    return QString(blanks, QLatin1Char(' ')) + HtmlEscape(t);
}

} // namespace

QString BuildFixedWidthPageHead(const LiveSettings &s, const QString &classDes, int driverCount)
{
    const int width = s.smallBrowser ? 57 : 98;
    QString out;
    if (s.refreshInterval != 0)
        out += QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">").arg(s.refreshInterval) + kCrLf;
    out += QStringLiteral("<pre>") + kCrLf;
    out += centred(s.eventName, width) + kCrLf;
    out += centred(s.eventDate, width) + kCrLf;
    out += kCrLf;
    out += QString(s.smallBrowser ? 4 : 24, QLatin1Char(' ')) + QStringLiteral("**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****") + kCrLf;
    out += kCrLf;
    out += QStringLiteral("                <img src=\"VelmarLogo.jpg\" width=\"183\" height=\"92\"></img>") + kCrLf;
    out += QStringLiteral("              <A HREF=\"%1\">%2</A>").arg(QLatin1String(pages::kMakerSite), QLatin1String(pages::kMakerHost))
           + kCrLf;
    out += kCrLf;
    out += QStringLiteral("Class standings for ") + esc(classDes) + QStringLiteral(" [") + QString::number(std::max(0, driverCount))
           + QStringLiteral(" Cars] (") + pages::TimeOfDayText(s.now) + QStringLiteral(") ") + kCrLf;
    return out;
}

QString BuildFixedWidthClassBody(const LiveSettings &s, const LiveClassData &data)
{
    if (data.rows.empty())
        return QString();
    const int trophies = data.driverCount > 0 ? standings::TrophiesForClassSize(data.driverCount) : 0;
    QString out;
    double previous = 0;
    int p = 1;
    const QString filler(s.layout == 1 ? 6 : 11, QLatin1Char(' '));
    // Every entry's runs take as many columns as the class needs: at least
    // the runs per course, more when an entry has more, so that a further
    // run stands in a column of its own and the totals stay in one column.
    int columns = s.runsPerCourse;
    for (const LiveClassRow &d : data.rows)
        for (int course = 1; course <= 2; ++course)
            columns = std::max(columns, int(RunsOfCourse(d, course).size()));
    for (const LiveClassRow &d : data.rows) {
        out += kCrLf + QString(93, QLatin1Char('-')) + kCrLf;
        QString line = p <= trophies ? QStringLiteral("T ") : QStringLiteral("  ");
        line += QString::number(p).rightJustified(2, QLatin1Char(' ')) + QStringLiteral("  ");
        line += esc(CarNumberField(d.number.trimmed(), 3)) + QLatin1Char(' ');
        line += esc(standings::PadRight(d.name.trimmed() + QLatin1Char(' ') + d.lastName.trimmed(), 16)) + QLatin1Char(' ');
        line += esc(standings::PadRight(d.carYear + QLatin1Char(' ') + d.carMake + QLatin1Char(' ') + d.carModel, 23))
                + QLatin1Char(' ');
        const QString tire = d.manuf1.trimmed().isEmpty()
                                 ? QString()
                                 : standings::TireMakerText(data.tireMakers, int(RoundHalfEven(Val(d.manuf1))));
        line += esc(standings::PadRight(tire, 7)) + QLatin1Char(' ');
        if (s.layout == 1 && s.rt60) {
            const QString slip = TimeslipFileName(d.number.trimmed(), d.classDes.trimmed());
            if (!slip.isEmpty())
                line += QStringLiteral(" <A HREF=\"timeslip/") + HtmlEscape(slip) + QStringLiteral("\">RT/60ft</A>");
        }
        out += line + kCrLf;
        for (int course = 1; course <= 2; ++course) {
            QString l(9, QLatin1Char(' '));
            const std::vector<LiveRun> runs = RunsOfCourse(d, course);
            // Every run of a row is on this course: its best once for all.
            const double best = GetMemberCourseBest(s, d.runs, course);
            for (const LiveRun &r : runs)
                l += FormatFixedWidthRunCell(s, r, best) + QLatin1Char(' ');
            for (int i = int(runs.size()); i < columns; ++i)
                l += filler;
            if (s.layout == 0)
                l += QStringLiteral("      ");
            if (course == 1) {
                l += d.actualClassTime < 999 ? FormatNumber(d.actualClassTime, QStringLiteral("#00.000")) : QStringLiteral("No Time");
            } else if (d.actualClassTime < 9999) {
                if (previous != 0) {
                    double gap = d.actualClassTime - previous;
                    const QString inx = d.classInxDes.trimmed();
                    const double factor = GetClassIndexFactor(data, inx);
                    if (!inx.isEmpty() && factor > 0)
                        gap = std::floor(gap / factor * 1000 + 1e-9) / 1000;
                    l += (gap != 0 && gap < 888) ? QLatin1Char('(') + FormatNumber(gap, QStringLiteral("##0.000")) + QLatin1Char(')')
                                                 : QStringLiteral("  ");
                } else {
                    l += QStringLiteral("  ");
                }
                previous = d.actualClassTime;
            } else {
                l += QLatin1Char(' ') + kCrLf;
            }
            out += l + kCrLf;
        }
        ++p;
    }
    return out;
}

} // namespace vm::live

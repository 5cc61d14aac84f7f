#include "classpage.h"
#include "core/textutil.h"

#include "core/numformat.h"
#include "core/pagewriter.h"
#include "standings/classstandings.h"
#include "results/texthelpers.h"
#include "results/correctedtime.h"
#include "results/classranking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vm::pages {

namespace {

const QString kBlankCell = QStringLiteral("<TD>&nbsp;</TD>");

double finalTotal(const db::StandingDriverRow &d)
{
    return d.totalEmpty ? 99999.0 : d.total;
}

QString cell(const QString &html)
{
    return QStringLiteral("<TD>") + html + QStringLiteral("</TD>");
}

QString bannerRow(const QString &content, const QString &end)
{
    return QStringLiteral("<TR align=\"center\"><TD col span=\"10\"><b>") + content + end;
}

// Cones (and gates) of a field as the cell's suffix shows them.
QString coneSuffix(const PageContext &ctx, int field)
{
    if (field == 0)
        return QString();
    if (ctx.event.gatesCounted() && field > 99) {
        const int gates = field / 100, cones = field % 100;
        if (ctx.event.family == 1)
            return QStringLiteral("(%1,%2)").arg(cones).arg(gates);
        return QStringLiteral("(%1c%2g)").arg(cones).arg(gates);
    }
    return QStringLiteral("(%1)").arg(field);
}

double cleanTime(const PageContext &ctx, const db::StandingRun &run)
{
    const int field = run.cone;
    if (ctx.event.gatesCounted() && field > 99)
        return PenaltySum(run.time, field % 100, field / 100, ctx.event.conePenalty, ctx.event.gatePenalty);
    return PenaltySum(run.time, field, ctx.event.conePenalty);
}

} // namespace

std::vector<const db::StandingDriverRow *> ClassPageOrder(const std::vector<db::StandingDriverRow> &drivers,
                                                          const QHash<qint64, std::optional<double>> &numberInt)
{
    std::vector<const db::StandingDriverRow *> out;
    for (const auto &d : drivers)
        out.push_back(&d);
    // Equal totals by the stored car number's value, one without it first.
    return InRankedOrder(std::move(out), [&](const db::StandingDriverRow *d) {
        RankEntry e;
        e.time = finalTotal(*d);
        const std::optional<double> number = numberInt.value(d->id);
        e.car = number ? *number : -std::numeric_limits<double>::infinity();
        return e;
    });
}

int ClassPageRunColumns(const PageContext &ctx, const std::vector<const db::StandingDriverRow *> &drivers)
{
    int columns = ctx.event.runsPerCourse;
    for (const db::StandingDriverRow *d : drivers)
        columns = std::max(columns, standings::MostRunsOnACourse(d->runs));
    return columns;
}

QString BuildClassTableHead(const PageContext &ctx, const QString &classDes, int count, int runColumns)
{
    if (runColumns <= 0)
        runColumns = ctx.event.runsPerCourse;
    QStringList l;
    if (ctx.refreshInterval != 0)
        l << RefreshLine(ctx.refreshInterval);
    l << QStringLiteral("<link href=\"Velmar.css\" type=\"text/css\" rel=\"stylesheet\" /><html><FONT FACE=\"Arial\"SIZE=+1>"
                        "<Table  VALIGN=\"center\" ALIGN=\"center\">");
    const QString end = QStringLiteral("</TD></TR>");
    const QString blank = bannerRow(QStringLiteral("&nbsp;"), end);
    l << bannerRow(HtmlEscape(ctx.event.name), QStringLiteral("</b></A></TD></TR>"));
    l << bannerRow(HtmlEscape(ctx.event.date), end);
    l << blank;
    l << bannerRow(QStringLiteral("**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****"), end);
    l << blank;
    l << bannerRow(QStringLiteral("<A HREF=\"%1\">VELMAR TIMING SYSTEM</A>").arg(QLatin1String(kMakerSite)), end);
    l << blank;
    l << bannerRow(QStringLiteral("Class standings for ") + HtmlEscape(classDes) + QStringLiteral("[") + QString::number(count)
                       + QStringLiteral(" Cars] (") + TimeOfDayText(ctx.now) + QStringLiteral(") "),
                   end);
    l << blank;
    l << QStringLiteral("</Table>") << QStringLiteral("<FONT FACE=\"Arial\"SIZE=+1>")
      << QStringLiteral("<Table bgcolor=\"#000000\" VALIGN=\"center\" ALIGN=\"center\">")
      << QStringLiteral("<TR ALIGN=\"center\" VALIGN=\"center\">");
    QStringList heads{QStringLiteral("T"), QStringLiteral("Pos"), QStringLiteral("Car #"), QStringLiteral("Name/Hometown"),
                      QStringLiteral("Car/Sponsor"), QStringLiteral("Tires")};
    for (int r = 1; r <= runColumns; ++r)
        heads << QStringLiteral("Run %1").arg(r);
    heads << QStringLiteral("Total/Diff");
    for (const QString &h : heads)
        l << QStringLiteral("<TD><font color=\"#ffffff\"><b>") + h + QStringLiteral("</b></font></TD>");
    l << QStringLiteral("</TR>");
    return CrLfLines(l);
}

QString FormatPageRunCell(const PageContext &ctx, const db::StandingRun &run, const std::vector<db::StandingRun> &memberRuns)
{
    QString base;
    if (run.time >= 999) {
        base = QStringLiteral("      ");
    } else {
        switch (run.stat) {
        case 1: base = FormatNumber(cleanTime(ctx, run), QStringLiteral("#00.000")); break;
        case 2: base = QStringLiteral("DNF"); break;
        case 3: base = QStringLiteral("DSQ"); break;
        case 4: base = QStringLiteral("RL"); break;
        case 8: base = QStringLiteral("DNS"); break;
        default: break;
        }
    }
    QString text = base;
    const double best = standings::GetMemberCourseBest(memberRuns, run.course);
    const bool isNumber = !base.trimmed().isEmpty() && base.trimmed().at(0).isDigit();
    if (isNumber && std::fabs(Val(base) - best) < 0.0005)
        text = QStringLiteral("<b>") + base + QStringLiteral("</b>");
    else if (base.contains(QLatin1String("DNF")) && ctx.event.showDnfTimes)
        text = QStringLiteral("<s>") + FormatNumber(cleanTime(ctx, run), QStringLiteral("#00.000")) + QStringLiteral("</s>");
    text += coneSuffix(ctx, run.cone);
    if (text.trimmed().isEmpty())
        return QStringLiteral("&nbsp;");
    return text;
}

QString BuildClassTableRows(const PageContext &ctx, const std::vector<const db::StandingDriverRow *> &drivers,
                            const QHash<int, QString> &tireMakers)
{
    QStringList l;
    const int trophies = standings::TrophiesForClassSize(int(drivers.size()));
    const int runs = ClassPageRunColumns(ctx, drivers);
    double remembered = 0;
    int p = 1;
    for (const db::StandingDriverRow *d : drivers) {
        const QString start = QStringLiteral("<TR BGCOLOR=\"%1\" VALIGN=\"center\" ALIGN=\"center\">")
                                  .arg(p % 2 ? QStringLiteral("#C8C8C8") : QStringLiteral("#FFFFFF"));
        auto runCells = [&](int course) {
            int n = 0;
            for (const db::StandingRun &r : d->runs) {
                if (r.course != course)
                    continue;
                l << cell(FormatPageRunCell(ctx, r, d->runs));
                ++n;
            }
            for (; n < runs; ++n)
                l << kBlankCell;
        };
        const double total = finalTotal(*d);
        // First row.
        l << start;
        l << (p <= trophies ? QStringLiteral("<TD>T</TD>") : kBlankCell);
        l << cell(QString::number(p).rightJustified(2, QLatin1Char(' ')));
        l << cell(HtmlEscape(d->number.trimmed()));
        l << cell(HtmlEscape(d->name.trimmed() + QLatin1Char(' ') + d->lastName.trimmed()));
        l << cell(HtmlEscape(d->carYear + QLatin1Char(' ') + d->carMake));
        l << cell(d->hasTireCode && tireMakers.contains(d->tireCode) ? HtmlEscape(tireMakers.value(d->tireCode).trimmed())
                                                                     : QString());
        runCells(1);
        l << (total > 9999 ? QStringLiteral("<TD>No Time</TD>") : cell(NumberText(total)));
        l << QStringLiteral("</TR>");
        // Second row.
        l << start;
        for (int i = 0; i < 4; ++i)
            l << kBlankCell;
        l << cell(HtmlEscape(d->carModel + QLatin1Char(' ') + d->carColor));
        l << (d->indexClassDes.trimmed().isEmpty() ? kBlankCell : cell(NumberText(standings::AdjustedIndex(*d))));
        runCells(2);
        if (total <= 9999) {
            l << (remembered != 0 ? cell(QLatin1Char('(') + FormatNumber(total - remembered, QStringLiteral("#0.000"))
                                         + QLatin1Char(')'))
                                  : kBlankCell);
            remembered = total;
        } else {
            l << kBlankCell;
        }
        l << QStringLiteral("</TR>");
        ++p;
    }
    return CrLfLines(l);
}

QString WriteClassPageHeader(const PageContext &ctx, const QString &classDes, int count)
{
    QStringList l;
    if (ctx.refreshInterval != 0)
        l << RefreshLine(ctx.refreshInterval);
    l << QStringLiteral("<div align=\"center\" style=\"min-width:900px;max-width:900px\">");
    l << QStringLiteral("<br>");
    l << QStringLiteral("<img src=\"VelmarLogo.jpg\" width=\"180\" height=\"73\"></img><br>");
    l << QStringLiteral("<A HREF=\"%1\">%2</A><br>").arg(QLatin1String(kMakerSite), QLatin1String(kMakerHost));
    l << QStringLiteral("<br>");
    const QStringList nameParts = ctx.event.name.split(QStringLiteral("\r\n"));
    for (const QString &part : nameParts)
        l << HtmlEscape(part) + QStringLiteral("<br>");
    l << HtmlEscape(ctx.event.date) + QStringLiteral("<br>");
    l << QStringLiteral("<br>");
    l << QStringLiteral("**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</br>");
    l << QStringLiteral("<br>");
    if (!classDes.trimmed().isEmpty())
        l << QStringLiteral("Class standings for ") + HtmlEscape(classDes) + QStringLiteral(" [") + QString::number(count)
                 + QStringLiteral(" Cars]") + QStringLiteral(" (") + TimeOfDayText(ctx.now) + QStringLiteral(") <br>");
    return CrLfLines(l);
}

} // namespace vm::pages

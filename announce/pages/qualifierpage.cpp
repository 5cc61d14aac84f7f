#include "qualifierpage.h"

#include "core/numformat.h"
#include "core/pagewriter.h"
#include "results/texthelpers.h"

#include <cmath>

namespace vm::pages {

bool IsLadiesClass(const QString &classDes)
{
    return classDes.startsWith(QLatin1Char('L'));
}

QString QualifierPageName(bool ladies)
{
    return ladies ? QStringLiteral("LadiesChalQual.html") : QStringLiteral("SuperChalQual.html");
}

QString MarginText(const std::optional<double> &margin)
{
    if (!margin)
        return QString();
    const double m = *margin;
    if (m >= 0)
        return QLatin1Char('-') + FormatNumber(m, QStringLiteral("0.000"));
    if (m >= -8000)
        return QLatin1Char(' ') + FormatNumber(std::fabs(m), QStringLiteral("0.000"));
    return QStringLiteral("No Time");
}

QString CentredLine(const QString &text, int width)
{
    if (text.size() >= width)
        return text;
    const qint64 blanks = RoundToInteger(double(width - text.size()) / 2.0);
    return QString(int(blanks), QLatin1Char(' ')) + text;
}

QString QualifierListText(const std::vector<db::QualifierRow> &rows)
{
    const QChar tab = QLatin1Char('\t');
    QString out = QStringLiteral("Pos\tClass\tCarNum\tClsPos\t") + standings::PadRight(QStringLiteral("Name"), 20)
        + QStringLiteral("\tMargin\tCar\r\n");
    int place = 1;
    for (const db::QualifierRow &r : rows) {
        out += QString::number(place++) + tab;
        out += HtmlEscape(r.classDes) + tab + HtmlEscape(r.number) + tab + HtmlEscape(r.finPos) + tab;
        out += HtmlEscape(standings::PadRight(r.name + QLatin1Char(' ') + r.lastName, 20)) + tab;
        out += MarginText(r.winMargin) + tab;
        out += HtmlEscape(r.carYear + QLatin1Char(' ') + r.carMake + QLatin1Char(' ') + r.carModel) + tab;
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString BuildQualifierPage(const PageContext &ctx, bool ladies, const std::vector<db::QualifierRow> &rows)
{
    const int width = ctx.smallBrowser ? 57 : 98;
    QStringList l;
    if (ctx.refreshInterval != 0)
        l << RefreshLine(ctx.refreshInterval);
    l << QStringLiteral("<pre>");
    // Centred by the length of the text as shown, then escaped.
    auto centred = [&](const QString &t) {
        const QString c = CentredLine(t, width);
        return c.left(c.size() - t.size()) + HtmlEscape(t);
    };
    l << centred(ctx.event.name) << centred(ctx.event.date) << QString();
    l << QString(ctx.smallBrowser ? 4 : 24, QLatin1Char(' ')) + QStringLiteral("**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****");
    l << QString();
    l << QString(19, QLatin1Char(' ')) + QStringLiteral("<A HREF=\"%1\">VELMAR TIMING SYSTEM</A>").arg(QLatin1String(kMakerSite));
    l << QString();
    l << (ladies ? QStringLiteral("Ladies Challenge Qualifiers") : QStringLiteral("Super Challenge Qualifiers"));
    l << QString();
    l << QualifierListText(rows);
    l << QStringLiteral("</pre>");
    return CrLfLines(l);
}

} // namespace vm::pages

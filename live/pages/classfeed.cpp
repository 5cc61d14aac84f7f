// The JSON class feed. The line layout is fixed (the site's scripts read
// it); every text value is escaped, so the feed is always valid JSON.
#include "livepage.h"

#include "core/numformat.h"
#include "core/pagewriter.h"
#include "results/texthelpers.h"

#include <QRegularExpression>

namespace vm::live {

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + JsonEscape(text) + QLatin1Char('"');
}

QString member(const QString &key, const QString &value)
{
    return QLatin1Char('"') + key + QStringLiteral("\":") + value;
}

// One course's runs: {"runnumber":n,"result":"...","best":true},...
QString runList(const LiveSettings &s, const LiveClassRow &d, int course)
{
    static const QRegularExpression boldTag(QStringLiteral("</?b>"), QRegularExpression::CaseInsensitiveOption);
    QStringList elements;
    int place = 0;
    for (const LiveRun &r : RunsOfCourse(d, course)) {
        ++place;
        QString cell = FormatRunCellHtml(s, r, d.runs, false);
        const bool best = cell.toUpper().contains(QLatin1String("<B>"));
        cell.remove(boldTag);
        QString e = QLatin1Char('{') + member(QStringLiteral("runnumber"), QString::number(course == 1 ? r.runNumber : place))
                    + QLatin1Char(',') + member(QStringLiteral("result"), quoted(cell));
        if (best)
            e += QLatin1Char(',') + member(QStringLiteral("best"), QStringLiteral("true"));
        elements << e + QLatin1Char('}');
    }
    return elements.join(QLatin1Char(','));
}

} // namespace

QString FeedExtension(const LiveSettings &s)
{
    return s.jsonExt.isEmpty() ? QStringLiteral(".json") : QLatin1Char('.') + s.jsonExt;
}

QString BuildClassResultsFeed(const LiveSettings &s, const LiveClassData &data)
{
    if (data.rows.empty())
        return QString();
    const QString crlf = QStringLiteral("\r\n");
    const int trophies = data.driverCount > 0 ? standings::TrophiesForClassSize(data.driverCount) : 0;
    QString out = QStringLiteral("[");
    double previous = 0;
    int p = 1;
    for (const LiveClassRow &d : data.rows) {
        out += (p == 1 ? QStringLiteral("{") : QStringLiteral(",{")) + crlf;
        out += member(QStringLiteral("position"), quoted(QString::number(p))) + QLatin1Char(',') + crlf;
        out += member(QStringLiteral("trophy"), p <= trophies ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(',') + crlf;
        out += member(QStringLiteral("carnumber"), quoted(d.number.trimmed())) + QLatin1Char(',') + crlf;
        out += member(QStringLiteral("drivername"), quoted(d.name.trimmed() + QLatin1Char(' ') + d.lastName.trimmed()))
               + QLatin1Char(',') + crlf;
        out += member(QStringLiteral("cardescription"),
                      quoted(d.carYear + QLatin1Char(' ') + d.carMake + QLatin1Char(' ') + d.carModel))
               + QLatin1Char(',') + crlf;
        if (!RunsOfCourse(d, 1).empty())
            out += member(QStringLiteral("atimes"), QStringLiteral(" [")) + crlf + runList(s, d, 1) + QStringLiteral("],");
        if (!RunsOfCourse(d, 2).empty())
            out += member(QStringLiteral("btimes"), QStringLiteral(" [")) + crlf + runList(s, d, 2) + QStringLiteral("],");
        out += member(QStringLiteral("totaltime"), quoted(NumberText(d.actualClassTime)));
        if (d.actualClassTime <= 999) {
            if (p > 1 && previous != 0)
                out += QLatin1Char(',') + crlf + member(QStringLiteral("deltainterval"),
                                                        quoted(QLatin1Char('(') + FormatNumber(d.actualClassTime - previous, QStringLiteral("#0.000"))
                                                               + QLatin1Char(')')))
                       + crlf;
            previous = d.actualClassTime;
        }
        out += QLatin1Char('}') + crlf;
        ++p;
    }
    out += QLatin1Char(']') + crlf;
    return out;
}

} // namespace vm::live

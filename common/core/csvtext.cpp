#include "core/csvtext.h"

#include <QRegularExpression>

namespace vm {

namespace {

// True when a spreadsheet would read the value as a formula.
bool readAsFormula(const QString &value)
{
    if (value.isEmpty())
        return false;
    switch (value.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        break;
    default:
        return false;
    }
    static const QRegularExpression number(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]+)?|\\.[0-9]+)$"));
    return !number.match(value).hasMatch();
}

} // namespace

QString CsvCell(const QString &value, CsvQuoting quoting, QChar separator)
{
    QString text = readAsFormula(value) ? QLatin1Char('\'') + value : value;
    const bool quote = quoting == CsvQuoting::Always || text.contains(QLatin1Char('"')) || text.contains(separator)
        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quote)
        return text;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace vm

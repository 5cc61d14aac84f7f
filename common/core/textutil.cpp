#include "core/textutil.h"

#include <QRegularExpression>

namespace vm
{

qint16 TrophiesForEntries(qint16 entries)
{
    if (entries <= 0)
        return 0;
    if (entries <= 3)
        return 1;
    if (entries <= 6)
        return 2;
    if (entries <= 9)
        return 3;
    return static_cast<qint16>((entries - 10) / 4 + 4);
}

QString TrophyPlaceText(int place)
{
    switch (place) {
    case 1:
        return QStringLiteral("1st Place");
    case 2:
        return QStringLiteral("2nd Place");
    case 3:
        return QStringLiteral("3rd Place");
    default:
        return QString::number(place) + QStringLiteral("th Place");
    }
}

QString PaymentMethodName(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Check");
    case 1:
        return QStringLiteral("MC/Visa");
    case 2:
        return QStringLiteral("Cash");
    default:
        return QStringLiteral("Other");
    }
}

QString RightAlignText(const QString &text, int width)
{
    if (width <= 0)
        return QString();
    if (text.size() >= width)
        return text.right(width);
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

QString CarNumberField(const QString &number, int width)
{
    return number.size() >= width ? number : RightAlignText(number, width);
}

QString LeftAlignText(const QString &text, int width)
{
    if (width <= 0)
        return QString();
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

bool IsDigitChar(const QString &text)
{
    if (text.isEmpty())
        return false;
    const ushort u = text.at(0).unicode();
    return u >= '0' && u <= '9';
}

bool IsLetterChar(const QString &text)
{
    if (text.isEmpty())
        return false;
    const ushort u = text.at(0).toUpper().unicode();
    return u >= 'A' && u <= 'Z';
}

QString DesignationKey(const QString &designation)
{
    QString k = designation.toUpper();
    while (k.endsWith(QLatin1Char(' ')))
        k.chop(1);
    return k;
}

QString CutAtNull(const QString &text)
{
    const int nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QStringList SplitNonEmpty(const QString &text, const QString &delimiter)
{
    if (delimiter.isEmpty() || !text.contains(delimiter))
        return QStringList { text };
    return text.split(delimiter, Qt::SkipEmptyParts);
}

QStringList SplitQuotedLine(const QString &line, const QString &delimiter, QChar quote)
{
    if (line.isEmpty())
        return QStringList();
    const QStringList pieces = delimiter.isEmpty() ? QStringList { line } : line.split(delimiter);
    QStringList fields;
    const int n = pieces.size();
    for (int i = 0; i < n; ++i) {
        const QString &piece = pieces.at(i);
        if (piece.isEmpty()) {
            fields << QString();
            continue;
        }
        const bool opens = piece.startsWith(quote) && !piece.endsWith(quote) && piece.indexOf(quote, 1) < 0;
        if (opens) {
            int close = -1;
            for (int j = i + 1; j < n; ++j) {
                if (!pieces.at(j).isEmpty() && pieces.at(j).endsWith(quote)) {
                    close = j;
                    break;
                }
            }
            if (close >= 0) {
                QString field = pieces.mid(i, close - i + 1).join(delimiter);
                field.remove(quote);
                fields << field;
                i = close;
                continue;
            }
        }
        fields << piece;
    }
    return fields;
}

QString JoinQuotedLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    const QStringList lines = text.split(lineBreak);
    QStringList records;
    QString carried;
    bool carrying = false;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        if (line.endsWith(QLatin1Char('"'))) {
            records << carried + line;
            carried.clear();
            carrying = false;
        } else {
            carried += line;
            carrying = true;
        }
    }
    if (carrying)
        records << carried;
    return records.join(QStringLiteral("\r\n"));
}

bool TimeOfDayBetween(const QTime &t, const QTime &a, const QTime &b)
{
    const int mt = t.msecsSinceStartOfDay();
    return mt > a.msecsSinceStartOfDay() && mt < b.msecsSinceStartOfDay();
}

bool TimeOfDayBetween(const QDateTime &t, const QDateTime &a, const QDateTime &b)
{
    return TimeOfDayBetween(t.time(), a.time(), b.time());
}

QString OneLineText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool folding = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
        if (!control)
            out += c;
        else if (!folding)
            out += QLatin1Char(' ');
        folding = control;
    }
    return out;
}

QString ShownText(const QString &text)
{
    if (text.size() <= kShownTextLength)
        return text;
    qsizetype n = kShownTextLength;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace vm

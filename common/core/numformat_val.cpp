// The leading number of a text, read as the stored texts' number reader does.
#include "core/numformat.h"

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cmath>
#include <limits>

namespace vm
{

namespace
{

// ------------------------------------------------------------ Val

bool isValBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n';
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

double wrapRadixValue(quint64 v, bool overflow)
{
    if (overflow)
        return 0.0;
    if (v <= 0xFFFFu)
        return v > 0x7FFFu ? static_cast<double>(static_cast<qint64>(v) - 0x10000) : static_cast<double>(v);
    if (v <= 0xFFFFFFFFu)
        return v > 0x7FFFFFFFu ? static_cast<double>(static_cast<qint64>(v) - 0x100000000LL)
                               : static_cast<double>(v);
    return static_cast<double>(v);
}

} // namespace

// ================================================================ Val

namespace
{

// The position after the blanks from `i` on.
int skipValBlanks(const QString &text, int i)
{
    while (i < text.size() && isValBlank(text.at(i)))
        ++i;
    return i;
}

// "&H" hex digits or "&O" (or "&") octal digits, from just after the "&".
double readRadixNumber(const QString &text, int i)
{
    const int n = text.size();
    i = skipValBlanks(text, i);
    int radix = 8;
    if (i < n && (text.at(i) == QLatin1Char('H') || text.at(i) == QLatin1Char('h'))) {
        radix = 16;
        ++i;
    } else if (i < n && (text.at(i) == QLatin1Char('O') || text.at(i) == QLatin1Char('o'))) {
        ++i;
    }
    quint64 v = 0;
    bool overflow = false;
    bool any = false;
    for (;;) {
        i = skipValBlanks(text, i);
        if (i >= n)
            break;
        const int dv = hexValue(text.at(i));
        if (dv < 0 || dv >= radix)
            break;
        if (v > (std::numeric_limits<quint64>::max() - static_cast<quint64>(dv)) / static_cast<quint64>(radix))
            overflow = true;
        v = v * static_cast<quint64>(radix) + static_cast<quint64>(dv);
        any = true;
        ++i;
    }
    return any ? wrapRadixValue(v, overflow) : 0.0;
}

// The decimal digits of a number: an optional sign, digits with at most one
// point, copied into `number` for the conversion, and the digits as a whole
// number with how many of them follow the point.
struct DecimalDigits {
    bool anyDigit = false;
    quint64 mantissa = 0;
    int digitCount = 0;
    int fractionDigits = 0;
};

DecimalDigits readDecimalDigits(const QString &text, int &i, QVarLengthArray<char, 64> &number)
{
    const int n = text.size();
    DecimalDigits d;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        if (text.at(i) == QLatin1Char('-'))
            number.append('-');
        ++i;
    }
    bool seenPoint = false;
    for (;;) {
        i = skipValBlanks(text, i);
        if (i >= n)
            break;
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            number.append(static_cast<char>(c.unicode()));
            d.anyDigit = true;
            if (d.digitCount < 19)
                d.mantissa = d.mantissa * 10 + (c.unicode() - '0');
            ++d.digitCount;
            if (seenPoint)
                ++d.fractionDigits;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            number.append('.');
            seenPoint = true;
        } else {
            break;
        }
        ++i;
    }
    return d;
}

// The exponent from `i` on: E or D, an optional sign, at least one digit,
// appended to `number` as "e<sign><digits>"; nothing when there is none.
void appendExponent(const QString &text, int i, QVarLengthArray<char, 64> &number)
{
    const int n = text.size();
    i = skipValBlanks(text, i);
    if (i >= n)
        return;
    const ushort u = text.at(i).unicode();
    if (u != 'e' && u != 'E' && u != 'd' && u != 'D')
        return;
    int j = skipValBlanks(text, i + 1);
    QVarLengthArray<char, 16> exp;
    exp.append('e');
    if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-'))) {
        exp.append(static_cast<char>(text.at(j).unicode()));
        ++j;
    }
    bool expDigits = false;
    for (;;) {
        j = skipValBlanks(text, j);
        if (j >= n || !isAsciiDigit(text.at(j)))
            break;
        exp.append(static_cast<char>(text.at(j).unicode()));
        expDigits = true;
        ++j;
    }
    if (expDigits)
        number.append(exp.constData(), exp.size());
}

} // namespace

double Val(const QString &text)
{
    int i = skipValBlanks(text, 0);
    if (i < text.size() && text.at(i) == QLatin1Char('&'))
        return readRadixNumber(text, i + 1);

    QVarLengthArray<char, 64> number;
    const DecimalDigits d = readDecimalDigits(text, i, number);
    if (!d.anyDigit)
        return 0.0;
    const qsizetype plainLength = number.size();
    appendExponent(text, i, number);

    // At most 15 digits and no exponent: the digits and the power of ten
    // are exact doubles, so one division gives the correctly rounded value,
    // the same one the general conversion finds.
    static const double kExactPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15 };
    if (number.size() == plainLength && d.digitCount <= 15) {
        const double v = double(d.mantissa) / kExactPowers[d.fractionDigits];
        return (number.front() == '-' ? -v : v) + 0.0; // no negative zero
    }

    bool ok = false;
    const double v = QByteArray(number.constData(), number.size()).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0.0;
    return v + 0.0; // no negative zero
}

double Val(const QByteArray &latin1Text)
{
    return Val(QString::fromLatin1(latin1Text));
}

qint64 ValWhole(const QString &text)
{
    return RoundToInteger(Val(text));
}

} // namespace vm

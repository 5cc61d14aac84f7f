#include "core/numformat.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <optional>
#include <limits>

namespace vm
{

namespace
{

// ------------------------------------------------------------ decimal text

// A non-negative decimal number held as text: value = 0.d1 d2 d3 ... x 10^point.
// `digits` has no leading and no trailing zeros; it is empty for zero.
struct Decimal {
    QByteArray digits;
    int point = 0;

    bool isZero() const { return digits.isEmpty(); }

    // The digits before the decimal point ("" when the integer part is 0).
    QByteArray integerDigits() const
    {
        if (point <= 0 || digits.isEmpty())
            return QByteArray();
        QByteArray out = digits.left(point);
        if (out.size() < point)
            out.append(QByteArray(point - out.size(), '0'));
        return out;
    }

    // `count` digits after the decimal point (zeros where there are none).
    QByteArray fractionDigits(int count) const
    {
        QByteArray out;
        out.reserve(qMax(0, count));
        for (int i = 0; i < count; ++i) {
            const int idx = point + i;
            out.append(idx >= 0 && idx < digits.size() ? digits.at(idx) : '0');
        }
        return out;
    }
};

void stripTrailingZeros(QByteArray &digits)
{
    int n = digits.size();
    while (n > 0 && digits.at(n - 1) == '0')
        --n;
    digits.truncate(n);
}

// |value| as its decimal text with 15 significant digits (VB's conversion of
// a Double to text), exact from there on.
Decimal toDecimal(double value)
{
    Decimal d;
    if (value == 0.0 || !std::isfinite(value))
        return d;
    // "d.dddddddddddddde+XX": Qt's conversion does not depend on the C locale.
    const QByteArray e = QByteArray::number(std::fabs(value), 'e', 14);
    const int ePos = e.indexOf('e');
    if (ePos < 0)
        return d;
    QByteArray digits;
    for (int i = 0; i < ePos; ++i) {
        const char c = e.at(i);
        if (c >= '0' && c <= '9')
            digits.append(c);
    }
    const int exponent = e.mid(ePos + 1).toInt();
    int lead = 0;
    while (lead < digits.size() && digits.at(lead) == '0')
        ++lead;
    digits.remove(0, lead);
    stripTrailingZeros(digits);
    d.digits = digits;
    d.point = exponent + 1 - lead;
    return d;
}

double toDouble(const Decimal &d, bool negative)
{
    if (d.isZero())
        return 0.0;
    QByteArray text = "0." + d.digits + 'e' + QByteArray::number(d.point);
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return 0.0;
    return negative ? -v : v;
}

enum class Rounding { HalfAwayFromZero, HalfEven };

// Rounds to `decimals` digits after the point (negative: before it).
Decimal roundDecimal(Decimal d, int decimals, Rounding mode)
{
    if (d.isZero())
        return d;
    const int keep = d.point + decimals; // digits that stay
    const int n = d.digits.size();
    if (keep >= n)
        return d;
    if (keep < 0)
        return Decimal();
    const char next = d.digits.at(keep);
    bool up = false;
    if (mode == Rounding::HalfAwayFromZero) {
        up = next >= '5';
    } else if (next > '5') {
        up = true;
    } else if (next == '5') {
        // Trailing zeros are stripped: any digit after the 5 makes it more than half.
        if (keep + 1 < n) {
            up = true;
        } else {
            const int prev = keep > 0 ? d.digits.at(keep - 1) - '0' : 0;
            up = (prev % 2) == 1;
        }
    }
    QByteArray kept = d.digits.left(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && kept.at(i) == '9') {
            kept[i] = '0';
            --i;
        }
        if (i < 0) {
            kept.prepend('1');
            d.point += 1;
        } else {
            kept[i] = static_cast<char>(kept.at(i) + 1);
        }
    }
    stripTrailingZeros(kept);
    d.digits = kept;
    if (d.digits.isEmpty())
        d.point = 0;
    return d;
}

// The common case, without the text: when value x 10^digits lies clearly
// away from a half, the whole number it rounds to is the one its 15-digit
// text rounds to (that text is within 5e-15 of the value, the product within
// 2^-53 of its exact value; the margin is twenty times both), and one
// division by the exact power of ten gives the double nearest that decimal,
// as reading the rounded text back does. Nothing for a near half (the text
// decides), for negative digits and for products beyond 10^15.
std::optional<double> roundAwayFromHalf(double value, int digits)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits < 0 || digits > 15)
        return std::nullopt;
    const double power = kPowers[digits];
    const double scaled = value * power;
    if (!(std::fabs(scaled) < 1e15))
        return std::nullopt;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole; // exact below 2^52
    if (std::fabs(fraction - 0.5) <= std::fabs(scaled) * 1e-13 + 1e-9)
        return std::nullopt;
    return (fraction < 0.5 ? whole : whole + 1) / power + 0.0; // + 0.0: never a negative zero
}

double roundValue(double value, int digits, Rounding mode)
{
    if (!std::isfinite(value))
        return value;
    if (std::fabs(value) >= 1e15 && digits >= 0) {
        // Beyond 15 significant digits the binary value is all there is.
        if (mode == Rounding::HalfEven)
            return std::nearbyint(value) + 0.0;
        return std::round(value) + 0.0;
    }
    if (const std::optional<double> quick = roundAwayFromHalf(value, digits))
        return *quick;
    const Decimal r = roundDecimal(toDecimal(value), digits, mode);
    return toDouble(r, value < 0);
}

// ------------------------------------------------------------ mask sections

// Splits a mask at the semicolons that stand outside quotes and escapes.
QStringList splitSections(const QString &mask)
{
    QStringList out;
    QString cur;
    bool inQuote = false;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (inQuote) {
            cur += c;
            if (c == QLatin1Char('"'))
                inQuote = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuote = true;
            cur += c;
        } else if (c == QLatin1Char('\\')) {
            cur += c;
            if (i + 1 < mask.size())
                cur += mask.at(++i);
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// ------------------------------------------------------------ text masks

struct TextToken {
    bool placeholder = false;
    QChar kind; // '@' or '&' for placeholders
    QString literal; // for literals
};

QString formatTextSection(const QString &textIn, const QString &mask)
{
    QList<TextToken> tokens;
    bool leftToRight = false;
    int caseMode = 0; // 0 as is, -1 lower, +1 upper
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('"')) {
            const int end = mask.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? mask.size() : end;
            tokens.append({ false, QChar(), mask.mid(i + 1, stop - i - 1) });
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < mask.size())
                tokens.append({ false, QChar(), QString(mask.at(++i)) });
        } else if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            tokens.append({ true, c, QString() });
        } else if (c == QLatin1Char('!')) {
            leftToRight = true;
        } else if (c == QLatin1Char('<')) {
            if (caseMode == 0)
                caseMode = -1;
        } else if (c == QLatin1Char('>')) {
            if (caseMode == 0)
                caseMode = 1;
        } else {
            tokens.append({ false, QChar(), QString(c) });
        }
    }
    const QString text = caseMode < 0 ? textIn.toLower() : caseMode > 0 ? textIn.toUpper() : textIn;

    int placeholders = 0;
    for (const TextToken &t : tokens)
        placeholders += t.placeholder ? 1 : 0;

    QString out;
    if (placeholders == 0) {
        for (const TextToken &t : tokens)
            out += t.literal;
        return out + text;
    }

    const int len = text.size();
    // A short text is aligned to the right (to the left with "!"); a long one
    // fills the placeholders in order and its rest follows the whole mask.
    const int missing = qMax(0, placeholders - len);
    int p = 0; // placeholder index
    int next = 0; // next character of the text
    for (const TextToken &t : tokens) {
        if (!t.placeholder) {
            out += t.literal;
            continue;
        }
        const bool empty = leftToRight ? (p >= len) : (p < missing);
        if (empty) {
            if (t.kind == QLatin1Char('@'))
                out += QLatin1Char(' ');
        } else if (next < len) {
            out += text.at(next++);
        }
        ++p;
    }
    if (next < len)
        out += text.mid(next);
    return out;
}

// ------------------------------------------------------------ number masks

enum class NumKind { Zero, Hash, Point, Comma, Percent, Exponent, Literal };

struct NumToken {
    NumKind kind;
    QString text; // literal text; for Exponent: "E+" / "e-" ...
};

struct NumSection {
    QList<NumToken> tokens;
    bool hasDigits = false;
    bool hasTextPlaceholders = false;
};

NumSection parseNumberSection(const QString &s)
{
    NumSection sec;
    bool seenPoint = false;
    bool seenExponent = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const ushort u = c.unicode();
        if (u == '"') {
            const int end = s.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? s.size() : end;
            sec.tokens.append({ NumKind::Literal, s.mid(i + 1, stop - i - 1) });
            i = stop;
        } else if (u == '\\') {
            if (i + 1 < s.size())
                sec.tokens.append({ NumKind::Literal, QString(s.at(++i)) });
        } else if (u == '0') {
            sec.tokens.append({ NumKind::Zero, QString() });
            sec.hasDigits = true;
        } else if (u == '#') {
            sec.tokens.append({ NumKind::Hash, QString() });
            sec.hasDigits = true;
        } else if (u == '.' && !seenPoint && !seenExponent) {
            sec.tokens.append({ NumKind::Point, QString() });
            seenPoint = true;
        } else if (u == ',') {
            sec.tokens.append({ NumKind::Comma, QString() });
        } else if (u == '%') {
            sec.tokens.append({ NumKind::Percent, QStringLiteral("%") });
        } else if ((u == 'E' || u == 'e') && !seenExponent && i + 1 < s.size()
            && (s.at(i + 1) == QLatin1Char('+') || s.at(i + 1) == QLatin1Char('-'))) {
            sec.tokens.append({ NumKind::Exponent, s.mid(i, 2) });
            seenExponent = true;
            ++i;
        } else if (u == '@' || u == '&') {
            sec.hasTextPlaceholders = true;
            sec.tokens.append({ NumKind::Literal, QString(c) });
        } else {
            sec.tokens.append({ NumKind::Literal, QString(c) });
        }
    }
    return sec;
}

bool isDigitKind(NumKind k)
{
    return k == NumKind::Zero || k == NumKind::Hash;
}

// Writes `digits` into the placeholders of `tokens` (integer-like part):
// a short number is padded with zeros from the first "0" placeholder on, the
// last placeholders take one digit each from the right, and the first
// placeholder takes every digit that is left over. `digits` is empty for a
// zero integer part. Placeholder-free parts put the digits at `fallbackAt`.
QString emitIntegerPart(const QList<NumToken> &tokens, QByteArray digits, bool grouping)
{
    int placeholders = 0;
    int firstZero = -1;
    for (const NumToken &t : tokens) {
        if (isDigitKind(t.kind)) {
            if (t.kind == NumKind::Zero && firstZero < 0)
                firstZero = placeholders;
            ++placeholders;
        }
    }
    if (firstZero < 0)
        firstZero = placeholders;
    const int minLen = placeholders - firstZero;
    if (digits.size() < minLen)
        digits.prepend(QByteArray(minLen - digits.size(), '0'));
    const int len = digits.size();

    QString out;
    auto emitDigit = [&](int k) {
        out += QLatin1Char(digits.at(k));
        const int fromRight = len - 1 - k;
        if (grouping && fromRight > 0 && fromRight % 3 == 0)
            out += QLatin1Char(',');
    };

    if (placeholders == 0) {
        for (const NumToken &t : tokens)
            out += t.text;
        for (int k = 0; k < len; ++k)
            emitDigit(k);
        return out;
    }

    int p = 0;
    for (const NumToken &t : tokens) {
        if (!isDigitKind(t.kind)) {
            if (t.kind != NumKind::Comma)
                out += t.text;
            continue;
        }
        if (p == 0) {
            const int take = len - (placeholders - 1); // digits of the first placeholder
            for (int k = 0; k < take; ++k)
                emitDigit(k);
        } else {
            const int k = len - 1 - (placeholders - 1 - p);
            if (k >= 0)
                emitDigit(k);
        }
        ++p;
    }
    return out;
}

// Writes the fraction digits: every placeholder up to the last "0" one, and
// beyond it as far as the last digit that is not zero.
QString emitFractionPart(const QList<NumToken> &tokens, const QByteArray &digits)
{
    int lastZero = -1;
    int p = 0;
    for (const NumToken &t : tokens) {
        if (isDigitKind(t.kind)) {
            if (t.kind == NumKind::Zero)
                lastZero = p;
            ++p;
        }
    }
    int lastNonZero = -1;
    for (int i = 0; i < digits.size(); ++i) {
        if (digits.at(i) != '0')
            lastNonZero = i;
    }
    const int showUpTo = qMax(lastZero, lastNonZero);
    QString out;
    p = 0;
    for (const NumToken &t : tokens) {
        if (isDigitKind(t.kind)) {
            if (p <= showUpTo && p < digits.size())
                out += QLatin1Char(digits.at(p));
            ++p;
        } else if (t.kind != NumKind::Comma) {
            out += t.text;
        }
    }
    return out;
}

struct NumberOutput {
    QString text;
    bool zero = true; // every shown digit is zero
};

// A section's tokens by part, with what its commas and percent signs do.
struct MaskParts {
    QList<NumToken> intPart, fracPart, expPart;
    NumToken expToken { NumKind::Literal, QString() };
    bool hasPoint = false, hasExponent = false;
    int percents = 0;
    bool grouping = false;
    int scaleCommas = 0;
    int intPlaceholders = 0, fracPlaceholders = 0;
};

// Split the tokens into integer, fraction and exponent parts.
void splitParts(const NumSection &sec, MaskParts &m)
{
    for (const NumToken &t : sec.tokens) {
        if (m.hasExponent) {
            m.expPart.append(t);
        } else if (t.kind == NumKind::Exponent) {
            m.hasExponent = true;
            m.expToken = t;
        } else if (t.kind == NumKind::Point) {
            m.hasPoint = true;
        } else if (m.hasPoint) {
            m.fracPart.append(t);
        } else {
            m.intPart.append(t);
        }
    }

    for (const NumToken &t : sec.tokens)
        m.percents += t.kind == NumKind::Percent ? 1 : 0;
}

// Commas of the integer part: after the last digit placeholder they scale
// by 1000 each; between digit placeholders they switch grouping on; before
// the first they are text.
void settleCommas(MaskParts &m)
{
    QList<NumToken> &intPart = m.intPart;
    int firstDigit = -1, lastDigit = -1;
    for (int i = 0; i < intPart.size(); ++i) {
        if (isDigitKind(intPart.at(i).kind)) {
            if (firstDigit < 0)
                firstDigit = i;
            lastDigit = i;
        }
    }
    for (int i = 0; i < intPart.size(); ++i) {
        if (intPart.at(i).kind != NumKind::Comma)
            continue;
        if (lastDigit >= 0 && i > lastDigit)
            ++m.scaleCommas;
        else if (firstDigit >= 0 && i > firstDigit)
            m.grouping = true;
        else
            intPart[i] = NumToken { NumKind::Literal, QStringLiteral(",") };
    }
}

void countPlaceholders(MaskParts &m)
{
    for (const NumToken &t : m.intPart)
        m.intPlaceholders += isDigitKind(t.kind) ? 1 : 0;
    for (const NumToken &t : m.fracPart)
        m.fracPlaceholders += isDigitKind(t.kind) ? 1 : 0;
}

// The exponent as the mask writes it: its letter, its sign (a minus, or a
// plus where the mask asks for one), its digits at the first digit
// placeholder (at least as many as the zeros ask for) and its texts.
QString exponentText(const MaskParts &m, int exponent)
{
    QString text;
    text += m.expToken.text.at(0);
    if (exponent < 0)
        text += QLatin1Char('-');
    else if (m.expToken.text.at(1) == QLatin1Char('+'))
        text += QLatin1Char('+');
    int minExpDigits = 0;
    for (const NumToken &t : m.expPart)
        minExpDigits += t.kind == NumKind::Zero ? 1 : 0;
    QString expDigits = QString::number(std::abs(exponent));
    if (exponent == 0 && minExpDigits == 0)
        expDigits.clear();
    if (expDigits.size() < minExpDigits)
        expDigits.prepend(QString(minExpDigits - expDigits.size(), QLatin1Char('0')));
    bool placed = false;
    for (const NumToken &t : m.expPart) {
        if (isDigitKind(t.kind)) {
            if (!placed)
                text += expDigits;
            placed = true;
        } else if (t.kind != NumKind::Comma) {
            text += t.text;
        }
    }
    if (!placed)
        text += expDigits;
    return text;
}

// The digits of the integer part, the point and the fraction digits.
QString mantissaText(const MaskParts &m, const Decimal &d)
{
    QString text = emitIntegerPart(m.intPart, d.integerDigits(), m.grouping);
    if (m.hasPoint)
        text += QLatin1Char('.');
    text += emitFractionPart(m.fracPart, d.fractionDigits(m.fracPlaceholders));
    return text;
}

NumberOutput formatMagnitude(double magnitude, const NumSection &sec)
{
    MaskParts m;
    splitParts(sec, m);
    settleCommas(m);
    countPlaceholders(m);

    Decimal d = toDecimal(magnitude);
    if (!d.isZero())
        d.point += 2 * m.percents - 3 * m.scaleCommas;

    NumberOutput res;
    if (m.hasExponent) {
        int exponent = 0;
        if (!d.isZero()) {
            exponent = d.point - m.intPlaceholders;
            d.point = m.intPlaceholders;
            d = roundDecimal(d, m.fracPlaceholders, Rounding::HalfAwayFromZero);
            if (d.point > m.intPlaceholders) {
                d.point -= 1;
                exponent += 1;
            }
        }
        res.zero = d.isZero();
        res.text = mantissaText(m, d);
        res.text += exponentText(m, exponent);
        return res;
    }

    d = roundDecimal(d, m.fracPlaceholders, Rounding::HalfAwayFromZero);
    res.zero = d.isZero();
    res.text = mantissaText(m, d);
    return res;
}

QString literalsOnly(const NumSection &sec)
{
    QString out;
    for (const NumToken &t : sec.tokens) {
        if (t.kind == NumKind::Literal || t.kind == NumKind::Percent)
            out += t.text;
        else if (t.kind == NumKind::Point)
            out += QLatin1Char('.');
        else if (t.kind == NumKind::Comma)
            out += QLatin1Char(',');
        else if (t.kind == NumKind::Exponent)
            out += t.text;
    }
    return out;
}

} // namespace

// ================================================================ numbers

namespace
{
// Masks are few and used over and over: each is parsed once per thread.
const QStringList &cachedSections(const QString &mask)
{
    thread_local QHash<QString, QStringList> cache;
    auto it = cache.constFind(mask);
    if (it == cache.constEnd()) {
        if (cache.size() > 256)
            cache.clear();
        it = cache.insert(mask, splitSections(mask));
    }
    return it.value();
}

const NumSection &cachedNumberSection(const QString &section)
{
    thread_local QHash<QString, NumSection> cache;
    auto it = cache.constFind(section);
    if (it == cache.constEnd()) {
        if (cache.size() > 256)
            cache.clear();
        it = cache.insert(section, parseNumberSection(section));
    }
    return it.value();
}
} // namespace

namespace
{
// A plain mask: one section of "#" then "0" placeholders, optionally a point
// followed only by "0" placeholders ("000", "##0", "#00.000", "###.000",
// "0.000", ".000"). Everything else goes through the general formatter.
struct PlainMask {
    int zeros = 0; // "0" placeholders of the integer part (its minimum length)
    int decimals = 0;
    bool point = false;
};

bool readPlainMask(const QString &mask, PlainMask *out)
{
    const QChar *c = mask.constData();
    const int n = int(mask.size());
    int i = 0;
    while (i < n && c[i].unicode() == '#')
        ++i;
    const int hashes = i;
    while (i < n && c[i].unicode() == '0') {
        ++out->zeros;
        ++i;
    }
    if (i < n && c[i].unicode() == '.') {
        out->point = true;
        ++i;
        while (i < n && c[i].unicode() == '0') {
            ++out->decimals;
            ++i;
        }
    }
    return i == n && hashes + out->zeros + out->decimals > 0;
}

const qint64 kPow10[] = { 1, 10, 100, 1000, 10000 };

// The plain mask's text of `value`, with exactly the general formatter's
// result: the 15-significant-digit decimal text of the value (correctly
// rounded, as the general formatter's conversion) rounded with halves away
// from zero at the mask's last decimal. Only for |value| below 1e9 and at most
// four decimals: there the digit that decides the rounding is at most the
// 14th significant one, so the 15th digit (the only one two correct
// conversions may write differently, at an exact tie of the 16th) never
// matters. Returns false where it does not apply.
bool formatPlain(double value, const PlainMask &m, QString *out)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e9) || m.decimals > 4 || m.zeros > 12)
        return false;
    qint64 scaled = 0; // the rounded value times 10^decimals
    if (magnitude != 0) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
        if (r.ec != std::errc())
            return false;
        // "d.dddddddddddddde[+-]XX"
        char digits[15];
        int nd = 0;
        const char *p = buf;
        for (; p < r.ptr && *p != 'e'; ++p) {
            if (*p >= '0' && *p <= '9' && nd < 15)
                digits[nd++] = *p;
        }
        if (nd != 15 || p >= r.ptr)
            return false;
        int exponent = 0;
        bool negativeExponent = false;
        for (++p; p < r.ptr; ++p) {
            if (*p == '-')
                negativeExponent = true;
            else if (*p >= '0' && *p <= '9')
                exponent = exponent * 10 + (*p - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
        const int keep = exponent + 1 + m.decimals; // significant digits kept
        if (keep >= 15)
            return false;
        if (keep >= 0) {
            for (int k = 0; k < keep; ++k)
                scaled = scaled * 10 + (digits[k] - '0');
            if (digits[keep] >= '5')
                ++scaled;
        }
    }
    const qint64 unit = kPow10[m.decimals];
    const qint64 whole = scaled / unit;
    const qint64 fraction = scaled % unit;

    char text[40];
    int len = 0;
    if (value < 0 && scaled != 0)
        text[len++] = '-';
    char wholeDigits[20];
    int nw = 0;
    for (qint64 w = whole; w > 0; w /= 10)
        wholeDigits[nw++] = char('0' + w % 10);
    for (int k = nw; k < m.zeros; ++k)
        text[len++] = '0';
    while (nw > 0)
        text[len++] = wholeDigits[--nw];
    if (m.point) {
        text[len++] = '.';
        for (int k = m.decimals - 1; k >= 0; --k)
            text[len++] = char('0' + (fraction / kPow10[k]) % 10);
    }
    *out = QString::fromLatin1(text, len);
    return true;
}
} // namespace

QString FormatNumber(double value, const QString &mask)
{
    if (std::isfinite(value)) {
        PlainMask plain;
        QString text;
        if (readPlainMask(mask, &plain) && formatPlain(value, plain, &text))
            return text;
    }
    return detail::FormatNumberGeneral(value, mask);
}

QString detail::FormatNumberGeneral(double value, const QString &mask)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (mask.isEmpty())
        return NumberText(value, true);

    const QStringList sections = cachedSections(mask);
    QString section = sections.at(0);
    bool negativeSection = false;
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        negativeSection = true;
    } else if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }
    if (section.isEmpty())
        return NumberText(value, true);

    const NumSection &sec = cachedNumberSection(section);
    if (!sec.hasDigits) {
        if (sec.hasTextPlaceholders)
            return formatTextSection(NumberText(negativeSection ? std::fabs(value) : value, true), section);
        return literalsOnly(sec);
    }
    const NumberOutput out = formatMagnitude(std::fabs(value), sec);
    if (value < 0 && !negativeSection && !out.zero)
        return QLatin1Char('-') + out.text;
    return out.text;
}

QString FormatText(const QString &text, const QString &mask)
{
    if (mask.isEmpty())
        return text;
    // Only "@" placeholders: the text right-aligned in them, or whole when longer.
    bool onlyAt = true;
    for (const QChar c : mask)
        onlyAt = onlyAt && c.unicode() == '@';
    if (onlyAt)
        return text.size() >= mask.size() ? text : QString(mask.size() - text.size(), QLatin1Char(' ')) + text;
    const QStringList sections = splitSections(mask);
    if (text.isEmpty() && sections.size() >= 2 && !sections.at(1).isEmpty())
        return formatTextSection(text, sections.at(1));
    return formatTextSection(text, sections.at(0));
}

QString NumberText(double value, bool leadingZero)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const Decimal d = toDecimal(value);
    if (d.isZero())
        return QStringLiteral("0");
    const QString digits = QString::fromLatin1(d.digits);
    const int n = digits.size();
    const int exp10 = d.point - 1;
    QString out;
    if (exp10 < -4 || exp10 > 14) {
        out = digits.left(1);
        if (n > 1)
            out += QLatin1Char('.') + digits.mid(1);
        out += QLatin1Char('E');
        out += QLatin1Char(exp10 < 0 ? '-' : '+');
        out += QStringLiteral("%1").arg(std::abs(exp10), 2, 10, QLatin1Char('0'));
    } else if (d.point <= 0) {
        out = (leadingZero ? QStringLiteral("0.") : QStringLiteral(".")) + QString(-d.point, QLatin1Char('0'))
            + digits;
    } else if (d.point >= n) {
        out = digits + QString(d.point - n, QLatin1Char('0'));
    } else {
        out = digits.left(d.point) + QLatin1Char('.') + digits.mid(d.point);
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

double RoundHalfEven(double value, int digits)
{
    return roundValue(value, digits, Rounding::HalfEven);
}

double RoundHalfAwayFromZero(double value, int digits)
{
    return roundValue(value, digits, Rounding::HalfAwayFromZero);
}

qint64 RoundToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = RoundHalfEven(value, 0);
    if (r >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (r <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}

namespace
{
QString alignedTime(double value, const QString &mask, int width)
{
    const QString text = FormatNumber(value, mask);
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}
} // namespace

QString FormatTimeText(double value, int width)
{
    return alignedTime(value, QStringLiteral("###.000"), width);
}

QString FormatTimeTextZero(double value, int width)
{
    return alignedTime(value, QStringLiteral("#0.000"), width);
}

} // namespace vm

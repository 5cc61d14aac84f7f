#include "core/codepage.h"

#include <array>

namespace vm {

namespace {

// Bytes 0x80-0x9F. The five bytes that Windows-1252 leaves undefined map to
// the control character of the same number.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

constexpr uchar kReplacement = '?';

} // namespace

QChar cp1252ToChar(uchar byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHighTable[byte - 0x80]);
    return QChar(byte);
}

uchar charToCp1252(QChar ch, bool *ok)
{
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        if (ok)
            *ok = true;
        return static_cast<uchar>(u);
    }
    for (size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == u) {
            if (ok)
                *ok = true;
            return static_cast<uchar>(0x80 + i);
        }
    }
    if (ok)
        *ok = false;
    return kReplacement;
}

QString fromCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = cp1252ToChar(static_cast<uchar>(bytes[i]));
    return text;
}

QByteArray toCp1252(QStringView text, bool *lossless)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) { // ASCII is the same byte in the code page
            bytes[i] = static_cast<char>(u);
            continue;
        }
        bool ok = true;
        bytes[i] = static_cast<char>(charToCp1252(text[i], &ok));
        all = all && ok;
    }
    if (lossless)
        *lossless = all;
    return bytes;
}

QStringList Cp1252Lines(QByteArrayView bytes)
{
    QStringList lines = fromCp1252(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

} // namespace vm

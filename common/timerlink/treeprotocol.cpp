#include "treeprotocol.h"

#include "core/codepage.h"
#include "core/numformat.h"

namespace vm {

namespace {

QString shown(const QString &value) { return FormatNumber(Val(value) / 1000.0, QStringLiteral("0.000")); }

QStringList codeList(const QString &codes)
{
    QStringList out;
    for (const QString &c : codes.split(QLatin1Char(',')))
        if (!c.isEmpty()) // an empty code would match every line
            out << c;
    return out;
}

} // namespace

bool TreeLine::redLight() const { return !reaction.isEmpty() && Val(reaction) < 0.5; }

namespace {

// The longest line the tree sends is a code and six digits; a few "#" noise
// characters are allowed for. An unterminated tail longer than this cannot
// begin with a message.
constexpr qsizetype kTreeLongest = 32;

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A value: one to six digits.
bool isValue(QStringView v)
{
    if (v.isEmpty() || v.size() > 6)
        return false;
    for (QChar c : v)
        if (!isDigit(c))
            return false;
    return true;
}

// A code starts a message at i unless a digit stands right before it: a code
// among a value's digits is a damaged value, never a new message.
bool codeStartsAt(QStringView s, qsizetype i, const QStringList &codes)
{
    if (i > 0 && isDigit(s[i - 1]))
        return false;
    for (const QString &c : codes)
        if (s.mid(i).startsWith(c))
            return true;
    return false;
}

QStringList allCodes(const TreeCodes &codes) { return codeList(codes.reactionCodes) + codeList(codes.sixtyFtCodes); }

} // namespace

TreeLine ParseTreeLine(const QString &raw, const QString &previous, const TreeCodes &codes)
{
    TreeLine line;
    line.raw = raw;
    QString s = raw;
    s.remove(QLatin1Char('#'));
    if (!codes.terminator.isEmpty())
        s.remove(codes.terminator);
    if ((previous == QLatin1String("A23L7") || previous == QLatin1String("A123L17")) && isValue(s)) {
        line.reaction = shown(s);
        return line;
    }
    // The frame starts at the last code that starts a message; bytes before
    // it are dropped. The code must be followed by its value and nothing else.
    const QStringList reactionCodes = codeList(codes.reactionCodes);
    const QStringList sixtyCodes = codeList(codes.sixtyFtCodes);
    const QStringList all = reactionCodes + sixtyCodes;
    qsizetype at = s.size() - 1;
    while (at >= 0 && !codeStartsAt(s, at, all))
        --at;
    const QStringView m = at < 0 ? QStringView() : QStringView(s).mid(at);
    for (const QString &code : reactionCodes) {
        if (m.startsWith(code) && isValue(m.mid(code.size()))) {
            line.reaction = shown(m.mid(code.size()).toString());
            break;
        }
    }
    for (const QString &code : sixtyCodes)
        if (m.startsWith(code) && isValue(m.mid(code.size())))
            line.sixtyFt << shown(m.mid(code.size()).toString());
    if (!line.reaction.isEmpty() || !line.sixtyFt.isEmpty())
        return line;
    if (raw.contains(QLatin1Char('L')))
        line.layout = true;
    else if (at >= 0)
        line.garbled = true;
    return line;
}

QList<TreeLine> ParseTreeBuffer(QByteArray &serial, const TreeCodes &codes, QList<QByteArray> *dropped)
{
    QList<TreeLine> out;
    const QByteArray term = toCp1252(codes.terminator.isEmpty() ? QStringLiteral("\r") : codes.terminator);
    const qsizetype last = serial.lastIndexOf(term);
    if (last >= 0) {
        const QByteArray whole = serial.left(last);
        serial.remove(0, last + term.size());
        QString previous;
        qsizetype from = 0;
        while (true) {
            const qsizetype at = whole.indexOf(term, from);
            QString raw = fromCp1252(at < 0 ? whole.mid(from) : whole.mid(from, at - from));
            if (term == "\r" && raw.startsWith(QLatin1Char('\n')))
                raw.remove(0, 1); // left from a CR LF line end
            out << ParseTreeLine(raw, previous, codes);
            if (out.last().garbled && dropped)
                dropped->append(toCp1252(raw));
            previous = raw;
            if (at < 0)
                break;
            from = at + term.size();
        }
    }
    if (serial.size() > kTreeLongest) {
        // On the bytes themselves: not every byte has a character.
        QList<QByteArray> all;
        for (const QString &c : allCodes(codes))
            all << toCp1252(c);
        auto startsAt = [&](qsizetype i) {
            if (i > 0 && serial[i - 1] >= '0' && serial[i - 1] <= '9')
                return false;
            const QByteArray rest = serial.mid(i);
            for (const QByteArray &c : all)
                if (rest.startsWith(c) || c.startsWith(rest)) // a code, or the start of one still arriving
                    return true;
            return false;
        };
        qsizetype next = 1;
        while (next < serial.size() && (serial.size() - next > kTreeLongest || !startsAt(next)))
            ++next;
        if (dropped)
            dropped->append(serial.left(next));
        serial.remove(0, next);
    }
    return out;
}

void PutTreeTestLines(QByteArray &serial, const QString &boxText, const QString &terminator)
{
    const QByteArray term = toCp1252(terminator.isEmpty() ? QStringLiteral("\r") : terminator);
    const qsizetype last = serial.lastIndexOf(term);
    serial.truncate(last < 0 ? 0 : last + term.size());
    if (!boxText.contains(QLatin1String("\r\n"))) {
        serial += toCp1252(boxText) + term;
        return;
    }
    for (const QString &piece : boxText.split(QLatin1String("\r\n")))
        serial += toCp1252(piece) + term;
}

} // namespace vm

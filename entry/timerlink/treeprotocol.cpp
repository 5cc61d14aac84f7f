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

TreeLine ParseTreeLine(const QString &raw, const QString &previous, const TreeCodes &codes)
{
    TreeLine line;
    line.raw = raw;
    if (raw.contains(QLatin1Char('L'))) {
        line.layout = true;
        return line;
    }
    QString s = raw;
    s.remove(QLatin1Char('#'));
    if (!codes.terminator.isEmpty())
        s.remove(codes.terminator);
    if (previous == QLatin1String("A23L7") || previous == QLatin1String("A123L17")) {
        line.reaction = shown(s);
    } else {
        for (const QString &code : codeList(codes.reactionCodes)) {
            if (s.startsWith(code)) {
                line.reaction = shown(s.mid(code.size()));
                break;
            }
        }
    }
    for (const QString &code : codeList(codes.sixtyFtCodes))
        if (s.startsWith(code))
            line.sixtyFt << shown(s.mid(code.size()));
    return line;
}

QList<TreeLine> ParseTreeBuffer(QByteArray &serial, const TreeCodes &codes)
{
    QList<TreeLine> out;
    const QByteArray term = toCp1252(codes.terminator.isEmpty() ? QStringLiteral("\r") : codes.terminator);
    const qsizetype last = serial.lastIndexOf(term);
    if (last < 0)
        return out;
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
        previous = raw;
        if (at < 0)
            break;
        from = at + term.size();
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

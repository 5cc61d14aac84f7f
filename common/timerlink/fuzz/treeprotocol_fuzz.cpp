// Fuzz target: start-tree bytes through the line framing and the codes.
// First byte picks the terminator.
//
// Besides the absence of crashes it checks that a value comes only out of a
// line that matches its frame: a code followed by one to six digits and
// nothing else (or, after a layout line, one to six digits alone).
#include "timerlink/treeprotocol.h"

#include "core/numformat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool isValue(const QString &v)
{
    if (v.isEmpty() || v.size() > 6)
        return false;
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString shown(const QString &v) { return vm::FormatNumber(vm::Val(v) / 1000.0, QStringLiteral("0.000")); }

// Whether `value` is what some code of `codes` followed by one to six digits
// at the end of the line gives.
bool framed(const QString &line, const QString &codes, const QString &value, bool bareAllowed)
{
    if (bareAllowed && isValue(line) && shown(line) == value)
        return true;
    for (const QString &code : codes.split(QLatin1Char(','))) {
        if (code.isEmpty())
            continue;
        for (int n = 1; n <= 6 && n + code.size() <= line.size(); ++n) {
            const QString digits = line.right(n);
            if (isValue(digits) && line.chopped(n).endsWith(code) && shown(digits) == value)
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    vm::TreeCodes codes;
    static const char *const terms[] = {"\r", "\r\n", "#", "L"};
    codes.terminator = QString::fromLatin1(terms[data[0] & 3]);
    if (data[0] & 4)
        codes.reactionCodes = QStringLiteral("T1,,A2");
    QByteArray buffer(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QList<QByteArray> dropped;
    QString previous;
    for (const vm::TreeLine &l : vm::ParseTreeBuffer(buffer, codes, &dropped)) {
        (void)l.redLight();
        (void)l.notStaged();
        QString s = l.raw;
        s.remove(QLatin1Char('#'));
        s.remove(codes.terminator);
        const bool bare = previous == QLatin1String("A23L7") || previous == QLatin1String("A123L17");
        if (!l.reaction.isEmpty() && !framed(s, codes.reactionCodes, l.reaction, bare)) {
            std::fprintf(stderr, "tree fuzz: reaction %s from line %s\n", qPrintable(l.reaction), qPrintable(l.raw));
            std::abort();
        }
        for (const QString &v : l.sixtyFt)
            if (!framed(s, codes.sixtyFtCodes, v, false)) {
                std::fprintf(stderr, "tree fuzz: 60 ft %s from line %s\n", qPrintable(v), qPrintable(l.raw));
                std::abort();
            }
        previous = l.raw;
    }
    vm::PutTreeTestLines(buffer, QString::fromLatin1(buffer.left(64)), codes.terminator);
    (void)vm::ParseTreeBuffer(buffer, codes);
    return 0;
}

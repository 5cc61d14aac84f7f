#include "lanedisplay.h"

#include "core/numformat.h"

#include <algorithm>

namespace vm::twolane {

QByteArray DisplayCodeText(const QString &value, bool terminator)
{
    if (value.contains(u'h')) {
        QByteArray out;
        for (const QString &piece : value.split(u'h', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int code = piece.toInt(&ok);
            if (ok && code >= 0 && code <= 255)
                out += char(code);
        }
        return out;
    }
    QString text = value;
    if (terminator) {
        text.replace(QStringLiteral("<CR>"), QStringLiteral("\r"));
        text.replace(QStringLiteral("<LF>"), QStringLiteral("\n"));
    }
    return text.toLatin1();
}

QByteArray DisplayMessageFor(const DisplayFormat &format, const QString &text)
{
    QString shown = text;
    if (format.reverse) {
        shown.remove(u'.');
        std::reverse(shown.begin(), shown.end());
    }
    return DisplayCodeText(format.prefix, false) + shown.toLatin1() + DisplayCodeText(format.postfix, false)
           + DisplayCodeText(format.terminator, true);
}

QStringList DisplayTextsAtStart(const QStringList *fileLines, const QString &carNumber, const QString &classDes,
                                const QString &rtText)
{
    if (fileLines == nullptr)
        return {rtText};
    QStringList sent;
    for (const QString &line : *fileLines) {
        const QStringList f = line.split(u',');
        if (f.size() != 3 || Val(f[0]) != Val(carNumber) || f[1].trimmed() != classDes.trimmed()) {
            sent << rtText;
            break;
        }
        sent << f[2];
    }
    return sent;
}

} // namespace vm::twolane

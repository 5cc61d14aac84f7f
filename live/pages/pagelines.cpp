#include "pagelines.h"

namespace vm::live {

QString PageLines(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines)
        out += line + kCrLf;
    return out;
}

QString PlaceText(int place)
{
    return QString::number(place).rightJustified(2, QLatin1Char(' '));
}

} // namespace vm::live

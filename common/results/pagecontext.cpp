#include "pagecontext.h"

#include "core/numformat.h"

namespace vm::pages {

const char *const kMakerSite = "https://www.velmartiming.com/";
const char *const kMakerHost = "www.velmartiming.com";

QString RefreshLine(int seconds)
{
    if (seconds == 0)
        return QString();
    return QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">").arg(seconds);
}

QString TimeOfDayText(const QDateTime &now)
{
    return FormatDateTime(now, QStringLiteral("hh:mm:ss AMPM"));
}

QString CrLfLines(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

} // namespace vm::pages

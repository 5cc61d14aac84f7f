#include "treelog.h"

#include "core/codepage.h"
#include "core/safefile.h"

#include <QDateTime>

namespace vm {

QString TreeLogPath(const QString &eventPath)
{
    if (eventPath.isEmpty() || !eventPath.contains(QLatin1String(".TMR"), Qt::CaseInsensitive))
        return {};
    QString p = eventPath;
    p.replace(QLatin1String(".TMR"), QLatin1String(".TRE"), Qt::CaseInsensitive);
    return p;
}

bool WriteTreeLog(const QString &eventPath, const QString &line, QString *error)
{
    const QString path = TreeLogPath(eventPath);
    if (path.isEmpty())
        return false;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy HH:mm:ss"));
    return AppendFileSafely(path, toCp1252(stamp + QStringLiteral(" - ") + line + QStringLiteral("\r\n")), error);
}

} // namespace vm

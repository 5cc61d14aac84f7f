#include "treelog.h"

#include "core/codepage.h"

#include <QDateTime>
#include <QFile>

namespace vm {

QString TreeLogPath(const QString &eventPath)
{
    if (eventPath.isEmpty() || !eventPath.contains(QLatin1String(".TMR"), Qt::CaseInsensitive))
        return {};
    QString p = eventPath;
    p.replace(QLatin1String(".TMR"), QLatin1String(".TRE"), Qt::CaseInsensitive);
    return p;
}

bool WriteTreeLog(const QString &eventPath, const QString &line)
{
    const QString path = TreeLogPath(eventPath);
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy HH:mm:ss"));
    return f.write(toCp1252(stamp + QStringLiteral(" - ") + line + QStringLiteral("\r\n"))) >= 0;
}

} // namespace vm

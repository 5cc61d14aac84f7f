#include "kastreelog.h"

#include "core/codepage.h"
#include "core/textcipher.h"

#include <QFile>

namespace vm::twolane {

QString GetTimeStamp(const QDateTime &now)
{
    const int hundredths = (now.time().msec() / 10) % 100;
    return now.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) + QLatin1Char('.') +
           QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
}

TreeLog::TreeLog(QString path, std::function<QDateTime()> now)
    : path_(std::move(path)), now_(now ? std::move(now) : std::function<QDateTime()>(&QDateTime::currentDateTime))
{
}

bool TreeLog::LogTree(const QString &text)
{
    if (path_.isEmpty())
        return false;
    CipherError error;
    const QByteArray line = EncipherBytes(toCp1252(GetTimeStamp(now_()) + QLatin1Char(' ') + text), &error);
    if (error)
        return false;
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return f.write(line + "\r\n") == line.size() + 2;
}

} // namespace vm::twolane

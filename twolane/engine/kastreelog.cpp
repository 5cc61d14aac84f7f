#include "kastreelog.h"

#include "core/codepage.h"
#include "core/datafolder.h"
#include "core/textcipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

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

std::optional<QString> LogFileLines(const QString &name)
{
    const QString typed = name.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    const QString path = QDir::isAbsolutePath(typed) ? typed : DataFolder::filePath(typed);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString all = fromCp1252(f.readAll());
    QStringList lines = all.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the last line's own end
    QString out;
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        out += line + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace vm::twolane

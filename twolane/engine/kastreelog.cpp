#include "kastreelog.h"

#include "core/codepage.h"
#include "core/datafolder.h"
#include "core/safefile.h"
#include "core/textcipher.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vm::twolane {

namespace {
constexpr qint64 kLargestViewedLog = 64 * 1024 * 1024;
}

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

bool TreeLog::LogTree(const QString &text, QString *error)
{
    if (path_.isEmpty())
        return false;
    CipherError cipherError;
    const QByteArray line = EncipherBytes(toCp1252(GetTimeStamp(now_()) + QLatin1Char(' ') + text), &cipherError);
    if (cipherError)
        return false;
    return AppendFileSafely(path_, line + "\r\n", error);
}

std::optional<QString> LogFileLines(const QString &name)
{
    const QString typed = name.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    const QString path = QDir::isAbsolutePath(typed) ? typed : DataFolder::filePath(typed);
    // Opened without following a link and never waiting on a pipe.
    SafeFileError error = SafeFileError::None;
    const QByteArray bytes = ReadFileSafely(path, kLargestViewedLog, &error);
    if (error != SafeFileError::None)
        return std::nullopt;
    const QString all = fromCp1252(bytes);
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

#include "kastreelog.h"

#include "core/codepage.h"
#include "core/datafolder.h"
#include "core/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vm::twolane {

namespace {
constexpr qint64 kLargestViewedLog = 64 * 1024 * 1024;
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

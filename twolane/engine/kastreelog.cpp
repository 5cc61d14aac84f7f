#include "kastreelog.h"

#include "core/codepage.h"
#include "core/datafolder.h"
#include "core/safefile.h"

#include <QDir>
#include <QFileInfo>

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
    QString out;
    for (const QString &line : Cp1252Lines(bytes))
        out += line + QStringLiteral("\r\n");
    return out;
}

} // namespace vm::twolane

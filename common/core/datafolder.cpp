#include "core/datafolder.h"
#include "core/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace vm {

namespace {
QString &overridePath()
{
    static QString p;
    return p;
}

QString &shippedOverridePath()
{
    static QString p;
    return p;
}

bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

QString chooseFolder()
{
    const QString env = qEnvironmentVariable("VELMAR_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    if (QCoreApplication::instance()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
            return exeDir;
    }
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(xdg + QStringLiteral("/velmar"));
}
} // namespace

QString DataFolder::path()
{
    QString p = overridePath().isEmpty() ? chooseFolder() : overridePath();
    MakeFolder(p, 0755);
    return p;
}

QString DataFolder::filePath(const QString &name)
{
    return path() + QLatin1Char('/') + name;
}

void DataFolder::setOverride(const QString &folder)
{
    overridePath() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString DataFolder::shippedFolder()
{
    if (!shippedOverridePath().isEmpty())
        return shippedOverridePath();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString DataFolder::shippedFilePath(const QString &name)
{
    return plainName(name) ? shippedFolder() + QLatin1Char('/') + name : QString();
}

QString DataFolder::editableFilePath(const QString &name)
{
    const QString copy = filePath(name);
    struct stat st;
    if (!plainName(name)
        || (::lstat(QFile::encodeName(copy).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()))
        return copy;
    const QString shipped = shippedFolder() + QLatin1Char('/') + name;
    return QFileInfo::exists(shipped) ? shipped : copy;
}

QString DataFolder::writableCopy(const QString &name, QString *error)
{
    const QString copy = filePath(name);
    if (!plainName(name))
        return copy;
    // A copy already there is taken only as this user's plain file.
    struct stat st;
    if (::lstat(QFile::encodeName(copy).constData(), &st) == 0) {
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            return copy;
        if (error)
            *error = copy + QLatin1Char(' ')
                     + SafeFileErrorText(S_ISLNK(st.st_mode)   ? SafeFileError::Link
                                         : S_ISREG(st.st_mode) ? SafeFileError::ForeignFile
                                                               : SafeFileError::NotAFile)
                     + QStringLiteral("; it is left alone");
        return {};
    }
    const QString shipped = shippedFolder() + QLatin1Char('/') + name;
    if (!QFileInfo(shipped).isFile()) {
        if (error)
            *error = QStringLiteral("Cannot find ") + name + QStringLiteral(" in ") + path()
                     + QStringLiteral(" or ") + shippedFolder();
        return {};
    }
    // The copy is the program's own, 0644 (writable whatever the shipped
    // file was), landed by the safe layer: a link, folder or another user's
    // file at its name is refused and left alone.
    QString why;
    const QByteArray bytes = ReadFileSafely(shipped, -1, nullptr, &why);
    if (!why.isEmpty() || !WriteOutputFile(copy, bytes, &why, 0644)) {
        if (error)
            *error = QStringLiteral("Cannot copy ") + shipped + QStringLiteral(" to ") + copy + QStringLiteral(": ") + why;
        return {};
    }
    return copy;
}

void DataFolder::setShippedOverride(const QString &folder)
{
    shippedOverridePath() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

} // namespace vm

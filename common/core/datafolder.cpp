#include "core/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vm {

namespace {
QString &overridePath()
{
    static QString p;
    return p;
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
    QDir().mkpath(p);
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

} // namespace vm

#include "fixtures.h"

#include "core/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace vm::test {

void TempDataFolder::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    DataFolder::setOverride(dir_->path());
    sinkGuard_ = std::make_unique<ScopedMessageSink>(&messages_);
}

void TempDataFolder::TearDown()
{
    sinkGuard_.reset();
    DataFolder::setOverride(QString());
    dir_.reset();
}

QString TempDataFolder::dataPath(const QString &name) const
{
    return dir_->path() + QLatin1Char('/') + name;
}

QString baseFilesFolder()
{
    const QString env = qEnvironmentVariable("VELMAR_DATA_SOURCE");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath();
}

void copyBaseFiles(const QString &folder)
{
    const QDir src(baseFilesFolder());
    const QStringList files = src.entryList({QStringLiteral("*.add"), QStringLiteral("*.VMD")}, QDir::Files);
    for (const QString &f : files) {
        QFile::remove(folder + QLatin1Char('/') + f);
        QFile::copy(src.filePath(f), folder + QLatin1Char('/') + f);
    }
}

} // namespace vm::test

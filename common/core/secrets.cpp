#include "core/secrets.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

namespace vm {

const SecretSetting kPassPhraseSetting = {"VELMAR_PASSPHRASE", "PassPhrase", "lantern!"};

namespace {

QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

// Keyed by the setting's key name; values are kept only in memory.
QHash<QString, QString> &cache()
{
    static QHash<QString, QString> c;
    return c;
}

QString lookUp(const SecretSetting &setting)
{
    const QString env = qEnvironmentVariable(setting.envVar);
    if (!env.isEmpty())
        return env;
    const QString file = secretSettingsFilePath();
    if (QFileInfo::exists(file)) {
        QSettings ini(file, QSettings::IniFormat);
        const QString value
            = ini.value(QStringLiteral("Secrets/") + QLatin1String(setting.key)).toString();
        if (!value.isEmpty())
            return value;
    }
    return QString::fromLatin1(setting.defaultValue);
}

} // namespace

QString secretSettingsFilePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/velmar/secrets.ini"));
}

QString readSecretSetting(const SecretSetting &setting)
{
    QMutexLocker lock(&cacheMutex());
    const QString name = QLatin1String(setting.key);
    auto it = cache().constFind(name);
    if (it != cache().constEnd())
        return *it;
    const QString value = lookUp(setting);
    cache().insert(name, value);
    return value;
}

QString SuitePassPhrase() { return readSecretSetting(kPassPhraseSetting); }

void reloadSecretSettings()
{
    QMutexLocker lock(&cacheMutex());
    cache().clear();
}

} // namespace vm

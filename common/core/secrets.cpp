#include "core/secrets.h"

#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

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

QMutex &noticeMutex()
{
    static QMutex m;
    return m;
}

QStringList &notices()
{
    static QStringList n;
    return n;
}

// Says a text about the secrets file once per process.
void noteOnce(const QString &text)
{
    QMutexLocker lock(&noticeMutex());
    if (notices().contains(text))
        return;
    notices() << text;
    qWarning("%s", qPrintable(text));
}

struct SecretsFile {
    bool present = false; // something is at the name
    bool read = false;    // read through a safe opening
    QByteArray bytes;
    QString problem;
    SafeFileError error = SafeFileError::None;
};

SecretsFile readSecretsFile()
{
    SecretsFile out;
    const QString path = secretSettingsFilePath();
    SafeFile f = SafeFile::openForReading(path, kMaxSecretsFileSize, SafeOwner::ThisUser);
    if (f.error() == SafeFileError::Missing)
        return out;
    out.present = true;
    bool ok = f.isOpen();
    out.bytes = ok ? f.readAll(kMaxSecretsFileSize, &ok) : QByteArray();
    if (!ok) {
        out.problem = f.errorText();
        out.error = f.error();
        noteOnce(QStringLiteral("The settings file was not read: ") + out.problem);
        return out;
    }
    if (f.mode() & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))
        noteOnce(QStringLiteral("The settings file ") + path
                 + QStringLiteral(" can be read or changed by other users; it should be owner-only (chmod 600)."));
    out.read = true;
    return out;
}

// A private copy of the file's bytes (in a folder only this user can enter)
// that QSettings can work on; empty when it cannot be made.
QString privateCopy(QTemporaryDir &dir, const QByteArray &bytes)
{
    if (!dir.isValid())
        return QString();
    const QString copy = dir.filePath(QStringLiteral("secrets.ini"));
    QFile f(copy);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return copy;
}

QString lookUp(const SecretSetting &setting)
{
    const QString env = qEnvironmentVariable(setting.envVar);
    if (!env.isEmpty())
        return env;
    QString value;
    ReadSecretSettingsFile([&](const QSettings &ini) {
        value = ini.value(QStringLiteral("Secrets/") + QLatin1String(setting.key)).toString();
    });
    if (!value.isEmpty())
        return value;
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

namespace vm {

bool ReadSecretSettingsFile(const std::function<void(const QSettings &)> &use)
{
    const SecretsFile file = readSecretsFile();
    if (!file.read)
        return false;
    QTemporaryDir dir;
    const QString copy = privateCopy(dir, file.bytes);
    if (copy.isEmpty()) {
        noteOnce(QStringLiteral("The settings file was not read: no private copy could be made in ")
                 + QDir::tempPath());
        return false;
    }
    const QSettings ini(copy, QSettings::IniFormat);
    use(ini);
    return true;
}

bool ChangeSecretSettingsFile(const std::function<void(QSettings &)> &change, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString path = secretSettingsFilePath();
    MakeFolder(QFileInfo(path).path(), 0700);
    const SecretsFile file = readSecretsFile();
    if (file.present && !file.read)
        return fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": it ") + SafeFileErrorText(file.error)
                    + QStringLiteral(" and is not replaced"));
    QTemporaryDir dir;
    const QString copy = privateCopy(dir, file.bytes);
    if (copy.isEmpty())
        return fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": no private copy in ") + QDir::tempPath());
    {
        QSettings ini(copy, QSettings::IniFormat);
        change(ini);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return fail(QStringLiteral("Cannot write ") + path);
    }
    QFile edited(copy);
    if (!edited.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + edited.errorString());
    return ReplaceFileSafely(path, edited.readAll(), 0600, error, 0600);
}

QString SecretSettingsNotice()
{
    QMutexLocker lock(&noticeMutex());
    return notices().join(QStringLiteral("\r\n"));
}

} // namespace vm

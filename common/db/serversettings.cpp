#include "db/serversettings.h"

#include "core/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace vm {

namespace {
QString fromEnv(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}
} // namespace

ServerSettings LoadEventServerSettings()
{
    ServerSettings s;
    const QString file = secretSettingsFilePath();
    if (QFileInfo::exists(file)) {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("EventServer"));
        s.host = ini.value(QStringLiteral("Host"), s.host).toString();
        s.port = ini.value(QStringLiteral("Port"), s.port).toInt();
        s.user = ini.value(QStringLiteral("User"), s.user).toString();
        s.password = ini.value(QStringLiteral("Password"), s.password).toString();
        s.socket = ini.value(QStringLiteral("Socket"), s.socket).toString();
        ini.endGroup();
    }
    s.host = fromEnv("VELMAR_DB_HOST", s.host);
    s.port = fromEnv("VELMAR_DB_PORT", QString::number(s.port)).toInt();
    s.user = fromEnv("VELMAR_DB_USER", s.user);
    s.password = fromEnv("VELMAR_DB_PASSWORD", s.password);
    s.socket = fromEnv("VELMAR_DB_SOCKET", s.socket);
    if (s.port <= 0)
        s.port = 3306;
    return s;
}

bool SaveEventServerSettings(const ServerSettings &s, QString *error)
{
    const QString file = secretSettingsFilePath();
    QDir().mkpath(QFileInfo(file).path());
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("EventServer"));
        ini.setValue(QStringLiteral("Host"), s.host);
        ini.setValue(QStringLiteral("Port"), s.port);
        ini.setValue(QStringLiteral("User"), s.user);
        ini.setValue(QStringLiteral("Password"), s.password);
        ini.setValue(QStringLiteral("Socket"), s.socket);
        ini.endGroup();
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            if (error)
                *error = QStringLiteral("Cannot write ") + file;
            return false;
        }
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace vm

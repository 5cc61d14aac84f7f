#include "db/serversettings.h"

#include "core/secrets.h"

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
    ReadSecretSettingsFile([&s](const QSettings &ini) {
        const QString g = QStringLiteral("EventServer/");
        s.host = ini.value(g + QStringLiteral("Host"), s.host).toString();
        s.port = ini.value(g + QStringLiteral("Port"), s.port).toInt();
        s.user = ini.value(g + QStringLiteral("User"), s.user).toString();
        s.password = ini.value(g + QStringLiteral("Password"), s.password).toString();
        s.socket = ini.value(g + QStringLiteral("Socket"), s.socket).toString();
    });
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
    // Owner-only from the first byte: never readable by others, not even
    // for a moment.
    return ChangeSecretSettingsFile(
        [&s](QSettings &ini) {
            ini.beginGroup(QStringLiteral("EventServer"));
            ini.setValue(QStringLiteral("Host"), s.host);
            ini.setValue(QStringLiteral("Port"), s.port);
            ini.setValue(QStringLiteral("User"), s.user);
            ini.setValue(QStringLiteral("Password"), s.password);
            ini.setValue(QStringLiteral("Socket"), s.socket);
            ini.endGroup();
        },
        error);
}

} // namespace vm

// The shared server's settings: read from the suite's settings file, the
// environment winning, and written owner-only.
#include "core/secrets.h"
#include "db/serversettings.h"
#include "fixtures.h"

#include <QFile>
#include <QFileInfo>

using namespace vm;

namespace {

class ServerSettingsFile : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", folder().toUtf8());
        for (const char *v : {"VELMAR_DB_HOST", "VELMAR_DB_PORT", "VELMAR_DB_USER", "VELMAR_DB_PASSWORD",
                              "VELMAR_DB_SOCKET"})
            qunsetenv(v);
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", oldConfig_);
        qunsetenv("VELMAR_DB_HOST");
        TempDataFolder::TearDown();
    }
    QByteArray oldConfig_;
};

TEST_F(ServerSettingsFile, RoundTripsOwnerOnlyAndTheEnvironmentWins)
{
    const ServerSettings defaults = LoadEventServerSettings();
    EXPECT_EQ(defaults.host, "127.0.0.1");
    EXPECT_EQ(defaults.port, 3306);

    ServerSettings s;
    s.host = "10.0.0.5";
    s.port = 3307;
    s.user = "timing";
    s.password = "p;w=\"x\"";
    ASSERT_TRUE(SaveEventServerSettings(s));
    const QString file = secretSettingsFilePath();
    EXPECT_TRUE(file.startsWith(folder()));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);

    const ServerSettings back = LoadEventServerSettings();
    EXPECT_EQ(back.host, "10.0.0.5");
    EXPECT_EQ(back.port, 3307);
    EXPECT_EQ(back.user, "timing");
    EXPECT_EQ(back.password, "p;w=\"x\"");

    qputenv("VELMAR_DB_HOST", "db.local");
    EXPECT_EQ(LoadEventServerSettings().host, "db.local");
}

} // namespace

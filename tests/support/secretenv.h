#pragma once
// A test fixture whose suite secrets are the built-in defaults: no
// VELMAR_PASSPHRASE and an empty user config folder, whatever the machine
// running the tests has. Also a temporary data folder (TempDataFolder).

#include "core/secrets.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>

namespace vm::test {

class DefaultSecrets : public TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        savedPass_ = qgetenv("VELMAR_PASSPHRASE");
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qunsetenv("VELMAR_PASSPHRASE");
        configDir_ = folder() + QStringLiteral("/config");
        QDir().mkpath(configDir_);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir_));
        reloadSecretSettings();
    }
    void TearDown() override
    {
        restore("VELMAR_PASSPHRASE", savedPass_);
        restore("XDG_CONFIG_HOME", savedConfig_);
        reloadSecretSettings();
        TempDataFolder::TearDown();
    }
    QString configDir_;

private:
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray savedPass_;
    QByteArray savedConfig_;
};

} // namespace vm::test

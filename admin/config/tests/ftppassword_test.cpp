// VmAdmin's FTP password lives in the owner-only secrets file, never in
// VmAdmin.ECF: an older profile's password is moved there at its first read
// or save, and kept where it is while the secrets file cannot be written.
#include "ftpsettings.h"
#include "fixtures.h"

#include "core/profile.h"
#include "core/secrets.h"
#include "net/ftppassword.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace vm::config {
namespace {

class AdminFtpPassword : public vm::test::TempDataFolder {};

TEST_F(AdminFtpPassword, PasswordsLiveOnlyInTheSecretsFile)
{
    enum class Action { Read, Save };
    struct Case {
        const char *name;
        const char *profile;      // VmAdmin.ECF's text ("" for none)
        bool secretsBlocked;      // a folder where the secrets file goes
        Action action;
        const char *profileHolds; // a password the profile must still hold ("" for none)
        const char *stored;       // the password in the secrets file
        const char *shown;        // what the settings window shows afterwards
    } cases[] = {
        {"an older profile, read", "[APP_SETTINGS]\r\nFTPSite=s\r\nFTPUser=u\r\nFTPPassword=old-pw\r\n", false,
         Action::Read, "", "old-pw", "old-pw"},
        {"a profile without a password, saved", "[APP_SETTINGS]\r\nFTPSite=s\r\n", false, Action::Save, "", "new-pw",
         "new-pw"},
        {"an older profile, saved", "[APP_SETTINGS]\r\nFTPPassword=old-pw\r\nFTPSite=s\r\n", false, Action::Save, "",
         "new-pw", "new-pw"},
        {"an older profile, secrets file not writable, read",
         "[APP_SETTINGS]\r\nFTPSite=s\r\nFTPUser=u\r\nFTPPassword=old-pw\r\n", true, Action::Read, "old-pw", "",
         "old-pw"},
        {"an older profile, secrets file not writable, saved", "[APP_SETTINGS]\r\nFTPPassword=old-pw\r\n", true,
         Action::Save, "old-pw", "", "old-pw"},
    };
    const QString path = dataPath(QStringLiteral("VmAdmin.ECF"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QDir(QFileInfo(secretSettingsFilePath()).path()).removeRecursively();
        if (c.secretsBlocked) {
            ASSERT_TRUE(QDir().mkpath(secretSettingsFilePath()));
        }
        if (*c.profile) {
            ASSERT_TRUE(SaveProfileText(QString::fromLatin1(c.profile), path));
        }

        SettingsProfile profile(path);
        profile.load();
        if (c.action == Action::Read) {
            MoveFtpPasswordOutOfProfile(profile);
        } else {
            const FtpSettingsForm loaded = LoadFtpSettingsForm(profile.text());
            FtpSettingsForm edited = loaded;
            edited.user = QStringLiteral("u");
            edited.password = QStringLiteral("new-pw");
            const FtpSaveOutcome outcome = SaveFtpSettings(profile, edited, loaded);
            EXPECT_EQ(outcome, c.secretsBlocked ? FtpSaveOutcome::PasswordNotStored : FtpSaveOutcome::Saved);
        }

        // The file as the next start reads it.
        SettingsProfile again(path);
        again.load();
        const QString held = again.value(QStringLiteral("APP_SETTINGS"), QStringLiteral("FTPPassword"));
        EXPECT_EQ(held, QString::fromLatin1(c.profileHolds));
        if (!*c.profileHolds) {
            EXPECT_FALSE(ProfileHoldsFtpPassword(again.text())) << again.text().toStdString();
        }
        EXPECT_EQ(ReadFtpPassword(QLatin1String(kAdminFtpProgram)), QString::fromLatin1(c.stored));
        if (*c.stored) {
            EXPECT_EQ(QFileInfo(secretSettingsFilePath()).permissions() &
                          (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                      QFile::Permissions());
        }
        EXPECT_EQ(LoadFtpSettingsForm(again.text()).password, QString::fromLatin1(c.shown));
    }
}

// A profile that cannot be written (its folder gone) is reported with its
// path; the password still goes to the secrets file.
TEST_F(AdminFtpPassword, AProfileThatCannotBeWrittenIsReportedWithItsPath)
{
    const QString path = dataPath(QStringLiteral("gone/VmAdmin.ECF"));
    QDir(QFileInfo(secretSettingsFilePath()).path()).removeRecursively();
    SettingsProfile profile(path);
    ASSERT_EQ(profile.load(), ProfileLoad::Missing);
    const FtpSettingsForm loaded = LoadFtpSettingsForm(profile.text());
    FtpSettingsForm edited = loaded;
    edited.site = QStringLiteral("results.example");
    edited.user = QStringLiteral("u");
    edited.password = QStringLiteral("pw");
    QString why;
    EXPECT_EQ(SaveFtpSettings(profile, edited, loaded, &why), FtpSaveOutcome::ProfileNotSaved);
    EXPECT_TRUE(why.startsWith(QStringLiteral("The settings are not saved"))) << why.toStdString();
    EXPECT_TRUE(why.contains(path)) << why.toStdString();
    EXPECT_EQ(ReadFtpPassword(QLatin1String(kAdminFtpProgram)), QStringLiteral("pw"));
    // In effect for the running program all the same.
    EXPECT_EQ(LoadFtpSettingsForm(profile.text()).site, QStringLiteral("results.example"));
    QDir(QFileInfo(secretSettingsFilePath()).path()).removeRecursively();
}

} // namespace
} // namespace vm::config

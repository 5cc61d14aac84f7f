// Web-site and FTP settings.
#include "ftpsettings.h"

#include "core/numformat.h"
#include "core/profile.h"
#include "net/ftppassword.h"
#include "net/resultsupload.h"

namespace vm::config {

namespace {
const QString kSection = QStringLiteral("APP_SETTINGS");
}

FtpSettingsForm LoadFtpSettingsForm(const QString &profileText)
{
    const FtpSiteSettings defaults = FtpSiteSettings::fromProfile(profileText, QLatin1String(kAdminFtpProgram));
    auto get = [&](const char *key, const QString &def) {
        return GetProfileValue(kSection, QString::fromLatin1(key), def, profileText).left(255);
    };
    FtpSettingsForm f;
    f.site = get("FTPSite", QString());
    f.user = get("FTPUser", defaults.user);
    f.password = defaults.password.left(255);
    f.dir = get("FTPDir", QString());
    f.entriesMins = get("LoadFTPEntrantsMins", QString());
    f.entryDir = get("FTPEntryDir", QString());
    return f;
}

FtpSaveOutcome CheckFtpSettings(const FtpSettingsForm &edited, const FtpSettingsForm &loaded)
{
    if (!edited.user.isEmpty() && !edited.password.isEmpty())
        return FtpSaveOutcome::Saved;
    return edited == loaded ? FtpSaveOutcome::Unchanged : FtpSaveOutcome::MissingLogin;
}

bool MoveFtpPasswordOutOfProfile(SettingsProfile &profile, QString *error)
{
    return MoveFtpPasswordToSecrets(profile, QLatin1String(kAdminFtpProgram),
                                    profile.value(kSection, QLatin1String(kFtpPasswordProfileKey)), error);
}

FtpSaveOutcome SaveFtpSettings(SettingsProfile &profile, const FtpSettingsForm &edited, const FtpSettingsForm &loaded,
                               QString *error)
{
    FtpSaveOutcome outcome = CheckFtpSettings(edited, loaded);
    if (outcome != FtpSaveOutcome::Saved)
        return outcome;
    // A password line is removed only once the password is stored.
    if (!StoreFtpPassword(QLatin1String(kAdminFtpProgram), edited.password, error))
        outcome = FtpSaveOutcome::PasswordNotStored;
    else if (ProfileHoldsFtpPassword(profile.text()))
        profile.replaceText(WithoutFtpPasswordLines(profile.text()));
    // Each key is set in memory even when a write fails; the first failure
    // is the one reported.
    QString writeError;
    auto put = [&](const char *key, const QString &value) {
        QString why;
        if (!profile.putValue(kSection, QLatin1String(key), value, &why) && writeError.isEmpty())
            writeError = why.isEmpty() ? QStringLiteral("it cannot be written") : why;
    };
    put("FTPSite", edited.site);
    put("FTPUser", edited.user);
    put("FTPDir", edited.dir);
    put("LoadFTPEntrantsMins", edited.entriesMins);
    put("FTPEntryDir", edited.entryDir);
    if (!writeError.isEmpty() && outcome == FtpSaveOutcome::Saved) {
        outcome = FtpSaveOutcome::ProfileNotSaved;
        if (error)
            *error = ProfileNotSavedMessage(profile.path(), writeError);
    }
    return outcome;
}

QString MissingLoginMessage()
{
    return QStringLiteral("The web-site settings need a User and a Pswd.  Enter both, or Cancel.");
}

InboxTimerSetting InboxTimerFor(const QString &minutesText)
{
    InboxTimerSetting t;
    const double m = Val(minutesText);
    if (m <= 0)
        return t;
    if (m < 1) {
        t.intervalMs = static_cast<int>(RoundToInteger(m * 60000));
        return t;
    }
    t.intervalMs = 60000;
    t.minutes = static_cast<int>(RoundToInteger(m));
    return t;
}

} // namespace vm::config

#pragma once
// The web-site and FTP settings of the configuration window: six keys of
// section APP_SETTINGS of the program's profile, and the entrant-inbox timer
// that follows the minutes box.

#include <QString>
#include <optional>

namespace vm {
class SettingsProfile;
}

namespace vm::config {

struct FtpSettingsForm {
    QString site;        // tbWebSite    FTPSite
    QString user;        // tbUser       FTPUser
    QString password;    // tbPswd       FTPPassword
    QString dir;         // tbDir        FTPDir
    QString entriesMins; // tbFTPEntriesMins LoadFTPEntrantsMins
    QString entryDir;    // tbFTPEntryDir FTPEntryDir
    bool operator==(const FtpSettingsForm &) const = default;
};

// LoadFtpSettingsForm: each value with its default, cut to 255 characters.
FtpSettingsForm LoadFtpSettingsForm(const QString &profileText);

enum class FtpSaveOutcome {
    Saved,        // the six keys were written
    Unchanged,    // no user or password and nothing edited: nothing written
    MissingLogin, // edited, but the user or the password is empty: refused
};

// Checks before anything of the window is stored.
FtpSaveOutcome CheckFtpSettings(const FtpSettingsForm &edited, const FtpSettingsForm &loaded);
// SaveFtpSettings: writes the six keys in order when the check gives Saved.
FtpSaveOutcome SaveFtpSettings(SettingsProfile &profile, const FtpSettingsForm &edited, const FtpSettingsForm &loaded);
QString MissingLoginMessage();

// The entrant-inbox timer after OK: always enabled; an interval of 0 never
// fires; minutes between downloads only for a value of 1 or more.
struct InboxTimerSetting {
    int intervalMs = 0;
    std::optional<int> minutes;
};
InboxTimerSetting InboxTimerFor(const QString &minutesText);

} // namespace vm::config

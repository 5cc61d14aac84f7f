#pragma once
// The web-site and FTP settings of the configuration window: five keys of
// section APP_SETTINGS of the program's profile and the password, kept in the
// secrets file (net/ftppassword.h), and the entrant-inbox timer that follows
// the minutes box.

#include <QString>
#include <optional>

namespace vm {
class SettingsProfile;
}

namespace vm::config {

struct FtpSettingsForm {
    QString site;        // tbWebSite    FTPSite
    QString user;        // tbUser       FTPUser
    QString password;    // tbPswd       the secrets file
    QString dir;         // tbDir        FTPDir
    QString entriesMins; // tbFTPEntriesMins LoadFTPEntrantsMins
    QString entryDir;    // tbFTPEntryDir FTPEntryDir
    bool operator==(const FtpSettingsForm &) const = default;
};

// The program whose password VmAdmin.ECF's settings go with.
inline constexpr const char *kAdminFtpProgram = "VmAdmin";

// LoadFtpSettingsForm: each value with its default, cut to 255 characters.
FtpSettingsForm LoadFtpSettingsForm(const QString &profileText);

// A password VmAdmin.ECF still holds is moved into the secrets file and its
// line removed (MoveFtpPasswordToSecrets); the profile is left as it is when
// the secrets file cannot be written.
bool MoveFtpPasswordOutOfProfile(SettingsProfile &profile, QString *error = nullptr);

enum class FtpSaveOutcome {
    Saved,             // the five keys and the password were written
    Unchanged,         // no user or password and nothing edited: nothing written
    MissingLogin,      // edited, but the user or the password is empty: refused
    PasswordNotStored, // the five keys were written, the password could not be
    ProfileNotSaved,   // the password was stored, the profile could not be
                       // written (*error says where and why)
};

// Checks before anything of the window is stored.
FtpSaveOutcome CheckFtpSettings(const FtpSettingsForm &edited, const FtpSettingsForm &loaded);
// SaveFtpSettings: when the check gives Saved, stores the password in the
// secrets file and writes the five keys in order, and no password line.
FtpSaveOutcome SaveFtpSettings(SettingsProfile &profile, const FtpSettingsForm &edited, const FtpSettingsForm &loaded,
                               QString *error = nullptr);
QString MissingLoginMessage();

// The entrant-inbox timer after OK: always enabled; an interval of 0 never
// fires; minutes between downloads only for a value of 1 or more.
struct InboxTimerSetting {
    int intervalMs = 0;
    std::optional<int> minutes;
};
InboxTimerSetting InboxTimerFor(const QString &minutesText);

} // namespace vm::config

#pragma once
// The FTP password of a program's site lives only in the suite's secrets file
// (core/secrets.h: owner-only, never logged or shown), section
// [FtpPasswords], one key per program title:
//     [FtpPasswords]
//     VmAdmin=...
//     VmLive=...
// The programs' settings profiles (VmAdmin.ECF, VmLive.ECF) hold no password.
// A profile written before that still holds its "FTPPassword" line: at the
// program's first read (or save) of the profile the value is stored here and
// the line removed from the profile. When the secrets file cannot be written,
// the profile is left as it is, so no password is lost, and the program goes
// on reading the value there.

#include <QString>

namespace vm {

class SettingsProfile;

// The profile key that held the password.
inline constexpr const char *kFtpPasswordProfileKey = "FTPPassword";

// The password stored for `program`; empty when none (or the file is not
// read).
QString ReadFtpPassword(const QString &program);

// Stores (an empty password: removes) the password of `program`. False and
// *error when the secrets file was not written.
bool StoreFtpPassword(const QString &program, const QString &password, QString *error = nullptr);

// True when the text has a key line "FTPPassword=..." (any letter case,
// blanks around the key, not a comment).
bool ProfileHoldsFtpPassword(const QString &profileText);

// The profile's text without its "FTPPassword" lines.
QString WithoutFtpPasswordLines(const QString &profileText);

// A profile holding "FTPPassword" lines: `heldValue` (the value as the
// program reads the key) is stored as the program's password, then the lines
// are removed and the profile written again. Nothing is done (true) when the
// profile holds no such line; false and *error when the password could not be
// stored (the profile then stays as it is) or the profile not written.
bool MoveFtpPasswordToSecrets(SettingsProfile &profile, const QString &program, const QString &heldValue,
                              QString *error = nullptr);

} // namespace vm

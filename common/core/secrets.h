#pragma once
// Suite-wide secret settings: values every program of the suite must agree on
// and that are never typed by users, logged or shown.
//
// Each secret is looked up, first match wins:
//   1. an environment variable (VELMAR_PASSPHRASE for the pass phrase);
//   2. a key of section [Secrets] in the suite's secrets file
//      <user config folder>/velmar/secrets.ini, that is
//      $XDG_CONFIG_HOME/velmar/secrets.ini or ~/.config/velmar/secrets.ini:
//          [Secrets]
//          PassPhrase="lantern!"
//      (Qt INI syntax: quote a value holding ";" "," or quotes);
//   3. the built-in default.
// An empty value counts as unset. Values are read once per process and then
// kept; reloadSecretSettings() drops what was kept.
//
// The secrets file is read through one safe opening (core/safefile.h): only a
// regular file of this user, at most kMaxSecretsFileSize bytes, is read; a
// link, folder, pipe, another user's file or a larger one is not read (the
// values then come from the environment and defaults) and that is said once.
// A file that other users may read or change is read all the same, and that
// too is said once per process (a warning on the program's log; the text is
// kept for the program to show, SecretSettingsNotice()). The file is written
// only through ChangeSecretSettingsFile, owner-only (0600) from its first
// byte.
//
// The pass phrase keys every enciphered file of the suite (profiles, control
// and template files, logs): files made under one value can only be read
// under the same value, so changing it changes the file format.

#include <QString>

#include <functional>

class QSettings;

namespace vm {

inline constexpr qint64 kMaxSecretsFileSize = 64 * 1024;

struct SecretSetting {
    const char *envVar;       // environment variable
    const char *key;          // key in section [Secrets] of the secrets file
    const char *defaultValue; // built-in value
};

// The suite's pass phrase of the text cipher (built-in "lantern!").
extern const SecretSetting kPassPhraseSetting;

// The value of a secret setting (see the order above).
QString readSecretSetting(const SecretSetting &setting);

// readSecretSetting(kPassPhraseSetting).
QString SuitePassPhrase();

// The secrets file, whether or not it exists.
QString secretSettingsFilePath();

// Forgets the values read so far (tests that change the environment).
void reloadSecretSettings();

// Hands `use` the values of the secrets file read through one safe opening
// (see above). False, and `use` not called, when the file is missing or was
// not read.
bool ReadSecretSettingsFile(const std::function<void(const QSettings &)> &use);

// Changes the secrets file: `change` edits its values (a QSettings over a
// private copy); the result replaces the file whole, written 0600 from its
// first byte (an exclusive temporary file of that mode, renamed into place).
// A file that is there but cannot be read safely is not replaced. False and
// *error when nothing was written.
bool ChangeSecretSettingsFile(const std::function<void(QSettings &)> &change, QString *error = nullptr);

// What was said about the secrets file in this process (loose permissions, a
// file not read); empty when nothing.
QString SecretSettingsNotice();

} // namespace vm

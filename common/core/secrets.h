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
// The pass phrase keys every enciphered file of the suite (profiles, control
// and template files, logs): files made under one value can only be read
// under the same value, so changing it changes the file format.

#include <QString>

namespace vm {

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

} // namespace vm

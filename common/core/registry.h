#pragma once
// Registry stand-in: the few
// registry keys the suite uses live in one text file with the same key and
// value names,
//     <config folder>/velmar/registry.ini
// (QStandardPaths::GenericConfigLocation, ~/.config on Linux). The variable
// VELMAR_REGISTRY names another file; setRegistryFilePath overrides both
// (tests).
//
// The file is written like a .reg export, one section per key:
//     [HKEY_LOCAL_MACHINE\SOFTWARE\VmAdmin\Recent Events]
//     "Event1"="Day1.TMR,/home/timing/events/Day1.TMR"
//     "Count"=dword:0000002a
//     "Raw"=hex:41,42,43
// Inside quotes a backslash escapes the next character (\\ \" \n \r).
// Key and value names compare without regard to case, as in the registry.
// Every change rewrites the whole file through a temporary file (a crash
// never leaves half a file) under a lock file (two programs never lose each
// other's change).

#include <QString>
#include <QStringList>

namespace vm
{

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

// The kinds of WriteRegistryValue, numbered as the Windows value types.
enum class RegistryValueKind { String = 1, Binary = 3, DWord = 4 };

// The registry file; see above.
QString registryFilePath();
// Replaces the file for this process; an empty path restores the default.
void setRegistryFilePath(const QString &path);

// Section name of a key: "HKEY_LOCAL_MACHINE\" + key path ("/" is taken as
// "\", doubled and outer separators are dropped).
QString RegistrySectionName(RegistryRoot root, const QString &keyPath);

// Reads a value. True when the value exists and is at most 1,024 bytes long
// (the old 1,024-byte buffer; a longer value reads as missing). For a string value
// the text goes to `text`; for a binary or number value `text` is left as it
// is (true all the same). On false `text` is unchanged.
bool ReadRegistryValue(RegistryRoot root, const QString &keyPath, const QString &valueName, QString &text);

// Writes a value, creating the key when missing: String the text, Binary the
// same characters as bytes, DWord the text's leading number (Val) as a
// 32-bit number. True on success; on failure `value` becomes the empty text
// and the result is false.
bool WriteRegistryValue(RegistryRoot root, const QString &keyPath, RegistryValueKind kind,
    const QString &valueName, QString &value);

// Deletes the key under HKEY_LOCAL_MACHINE with all its values (its subkeys
// stay). True when the key existed and is gone.
bool DeleteRegistryKey(const QString &keyPath);

// A string value of any length; the empty text when the key or value is
// missing, the value is not a string, or reading fails. The text ends at its
// first NUL.
QString GetRegistryString(RegistryRoot root, const QString &keyPath, const QString &valueName);

// The value names of a key in file order (empty when the key is missing).
QStringList RegistryValueNames(RegistryRoot root, const QString &keyPath);

// Writes several string values of one key in one step: the key is emptied
// first when `replaceKey` is true. Used by the recent-events list so that its
// rewrite (delete the key, write the values) is one atomic change.
bool WriteRegistryStrings(RegistryRoot root, const QString &keyPath, const QStringList &names,
    const QStringList &values, bool replaceKey);

} // namespace vm

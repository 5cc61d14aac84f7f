#pragma once
// Installation settings: the keys a program reads from its settings profile
// that none of its windows writes (an edition, a page or a posting a club
// buys or chooses) are set by the person installing the suite with the
// program's own command line, written through the profile layer (the file
// stays enciphered):
//
//   VmAdmin --setting APP_SETTINGS Edition=MIRB
//   VmLive --setting LiveChal=True
//   VmKas --setting ChalAnnounce=True
//
// A profile of sections (VmAdmin's) takes the section first; the others are
// key=value lines. Several Key=Value words may follow. The program writes
// them, says where on its output (a password's value not shown) and ends
// without opening a window.

#include "core/textcipher.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vm {

inline constexpr const char *kSettingSwitch = "--setting";

enum class ProfileLayout {
    Sections, // [SECTION] headers, GetProfileValue's rules
    KeyLines  // key=value lines, keys compared exactly
};

// The text of a key=value profile with `key` set: the first line whose text
// before its first "=" is exactly the key gets key=value, later lines of the
// key are dropped, a missing key is appended; other lines stay.
QString SetKeyLineInText(const QString &profileText, const QString &key, const QString &value);

struct SettingOutcome {
    int exitCode = 0;
    QString output; // what the command prints: where each key went, or why not
};

// When `arguments` (without the program's name) start with "--setting":
// the keys written into the profile at `profilePath`; nullopt otherwise (the
// program starts as usual). Refused, with nothing written: no key, a word
// without "=", an empty key, a key or value holding a line break, a value
// holding "=" in a profile of sections (it would not read back), a profile
// that cannot be read.
std::optional<SettingOutcome> RunSettingCommand(const QStringList &arguments, const QString &profilePath,
                                                ProfileLayout layout, BlankText blank = BlankText::GivesEmpty);

// The same, printed: the output on stdout (on stderr when refused) and the
// exit code; nullopt when the program is to start as usual.
std::optional<int> RunSettingCommandLine(const QStringList &arguments, const QString &profilePath,
                                         ProfileLayout layout, BlankText blank = BlankText::GivesEmpty);

// For a program's main(), before its window application is made: when the
// first argument is "--setting", a plain application is made, the keys are
// written into the data folder's "<programTitle>.ECF" and the exit code is
// returned (no display is needed); nullopt otherwise. A copy of the program
// running on this computer (its instance marker held) is refused: it would
// write its own profile text over the key.
std::optional<int> RunSettingCommandMain(int argc, char **argv, const QString &programTitle, ProfileLayout layout,
                                         BlankText blank = BlankText::GivesEmpty);

} // namespace vm

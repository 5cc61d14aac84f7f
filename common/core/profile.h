#pragma once
// Settings profiles: each program's "<program title>.ECF" in the data folder,
// an INI-style text enciphered whole with the text cipher (no data-file
// header; one with a header is read too). The program reads it once at
// start-up, keeps the plain text in memory, answers every lookup from that
// text and rewrites the whole file on every change.
//
// INI rules of the lookup (VmAdmin's profile; sections APP_SETTINGS,
// PAIRINGS, KASCLASSMAP, KASBUMPCLASSMAP, CATEGORIES, KAS, KURVO2):
// - the text is split into lines at CR LF; a text without any CR LF holds no
//   key at all;
// - each line is taken without its leading and trailing blanks (U+0020);
//   names compare without regard to letter case; values keep their case;
// - empty lines and lines starting with ";" are skipped;
// - a line containing "[" + section + "]" enters the section (a repeated
//   header changes nothing);
// - inside the section, a line "key=value" answers when the text before its
//   first "=" equals the key (blanks before the "=" belong to the key); the
//   value is the text between the first "=" and the next "=" or the line end,
//   blanks after the "=" included;
// - inside the section, a line starting with "[" ends the search;
// - key lines before the header and in other sections are never taken.
//
// Writing is refused when the file could not be read at load (it is never
// replaced by what is left in memory); the in-memory text still changes.
// A profile that holds a password (a key naming PASSWORD, PASSWD or PWD with
// a value) is written owner-only (0600).

#include "core/textcipher.h"

#include <QString>
#include <QStringList>

#include <array>

namespace vm {

// ---- The rules on a profile text -----------------------------------------

// The value of `key` in `section`, or `defaultValue` when absent. (Its length
// is the value's size(); nothing is cut.)
QString GetProfileValue(const QString &section, const QString &key, const QString &defaultValue,
                        const QString &profileText);

// The text with `key` set in `section`:
// - a key present with any value but "-DEFAULT-" has its line replaced by
//   key (as the caller spells it) + "=" + value; no other line changes;
// - otherwise the line key=value is inserted right after the section's first
//   header line, so new keys stand first in their section;
// - a text without the section's header gets the header and the line added
//   after its last line; an empty text becomes that section alone, so a
//   setting is kept starting from no profile at all; a text of one line
//   without CR LF is taken as that line ended by CR LF.
QString PutProfileValueInText(const QString &section, const QString &key, const QString &value,
                              const QString &profileText);

// Splits a delimited list: `text` is trimmed of blanks and receives the
// delimiter appended; the pieces are stored into items[lowerBound ...] up to
// items' last index (items.size() - 1); an empty last piece after a final
// delimiter is not stored; empty pieces inside are. Returns the index of the
// last piece stored; an empty text stores nothing and returns 0.
int SplitIntoArray(QString &text, QStringList &items, QChar delimiter, int lowerBound = 0);

// True when a key line (outside ";" and "'" comments) has a key naming
// PASSWORD, PASSWD or PWD, in any case, and a non-blank value.
bool ProfileHoldsPassword(const QString &profileText);

// The four bracket pairing tables of section PAIRINGS (keys cat32, cat16,
// cat8, cat4): entry j (from 1) is the seed starting in first-round slot j,
// 0 for none. Each value is a "," list; an item is read by its leading number
// (ValWhole of core/numformat.h: blanks skipped, "8x" gives 8, nothing gives
// 0, rounded half to even); one outside 16 bits gives 0. Extra items are ignored; an absent key
// leaves its table 0.
struct PairingTables {
    std::array<qint16, 32> cat32{};
    std::array<qint16, 16> cat16{};
    std::array<qint16, 8> cat8{};
    std::array<qint16, 4> cat4{};
    // Entry `slot` (from 1) of the table of `size` (32, 16, 8, 4); 0 otherwise.
    qint16 seed(int size, int slot) const;
};
PairingTables LoadPairingTables(const QString &profileText);
// The same, a key absent from the profile taken from `shippedText` (the
// lists shipped beside the programs), so a fresh installation seeds its
// ladders; the profile's own lists come first.
PairingTables LoadPairingTables(const QString &profileText, const QString &shippedText);

// The pairing lists shipped beside the programs: "Pairings.dll" (a data file
// with its header, enciphered), whose text holds section PAIRINGS with the
// keys cat32, cat16, cat8 and cat4. Empty when the file is missing or
// cannot be read.
inline constexpr const char *kShippedPairingsFile = "Pairings.dll";
QString ShippedPairingsText();

// ---- The file ------------------------------------------------------------

// The largest profile read: real ones are a few kilobytes. A larger file is
// refused (Unreadable) and so never overwritten.
inline constexpr qint64 kMaxProfileSize = 1024 * 1024;

enum class ProfileLoad {
    NotLoaded,   // nothing read yet
    Loaded,      // read and deciphered
    Missing,     // no file: an empty text; writing creates the file
    Unreadable,  // a file that cannot be read: an empty text; writing refused
    CipherFailed // read but not deciphered: an empty text; writing refused
};

// The file read whole (ReadDataFile, at most kMaxProfileSize bytes) and
// deciphered (DecipherText); empty when missing or unreadable (a link, a
// folder, a pipe, another user's file, too large), *result and *error tell
// why.
QString LoadProfileText(const QString &path, ProfileLoad *result = nullptr, QString *error = nullptr,
                        BlankText blank = BlankText::GivesEmpty);
// The text enciphered (EncipherText) and written whole (WriteWholeFile),
// owner-only when it holds a password.
bool SaveProfileText(const QString &text, const QString &path, QString *error = nullptr);

// What the user reads when a profile cannot be written: "The settings are
// not saved in <path>: <why>" (the path left out when `why` names it).
QString ProfileNotSavedMessage(const QString &path, const QString &why);

// One program's profile: its path, its plain text, and how it was read.
class SettingsProfile {
public:
    SettingsProfile() = default;
    explicit SettingsProfile(const QString &path) : path_(path) {}

    // The data folder's "<programTitle>.ECF".
    static QString pathForProgram(const QString &programTitle);

    const QString &path() const { return path_; }
    void setPath(const QString &path) { path_ = path; }

    // Reads and deciphers the file into text(). VmKas passes
    // BlankText::Deciphered.
    ProfileLoad load(QString *error = nullptr, BlankText blank = BlankText::GivesEmpty);
    ProfileLoad loadResult() const { return load_; }
    // False before load() and after a load that could not read the file.
    bool writable() const { return load_ == ProfileLoad::Loaded || load_ == ProfileLoad::Missing; }

    const QString &text() const { return text_; }

    // GetProfileValue on text().
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // The value cut to 1,024 characters; empty when absent.
    QString setting(const QString &section, const QString &key) const;
    // The value up to its first NUL, trimmed of blanks; `defaultValue` when
    // that is empty.
    QString iniSetting(const QString &section, const QString &key, const QString &defaultValue) const;
    // The value in section PAIRINGS; "NOTFOUND" when absent.
    QString pairingsValue(const QString &key) const;
    // The pairing tables: the profile's lists, a list it lacks from the
    // shipped Pairings.dll.
    PairingTables pairingTables() const { return LoadPairingTables(text_, ShippedPairingsText()); }

    // Sets the key in text() (PutProfileValueInText) and rewrites the file
    // whole from text(), changed or not. The in-memory change stays even when
    // the write fails or is refused; false and *error then.
    bool putValue(const QString &section, const QString &key, const QString &value, QString *error = nullptr);
    // putValue, and on failure the message ProfileNotSavedMessage shown.
    bool putSetting(const QString &section, const QString &key, const QString &value);
    // Replaces text() and rewrites the file (programs whose profile lines
    // follow their own key=value rules); same failure rules as putValue.
    bool replaceText(const QString &text, QString *error = nullptr);

private:
    bool save(QString *error);

    QString path_;
    QString text_;
    ProfileLoad load_ = ProfileLoad::NotLoaded;
};

} // namespace vm

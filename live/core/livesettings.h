#pragma once
// VmLive's publishing settings and its settings file "VmLive.ECF" in the data
// folder: key=value lines, the whole text enciphered with the suite's pass
// phrase (the profile helpers of core/profile.h). The FTP password is kept in
// the secrets file (net/ftppassword.h, program "VmLive"), never in the file;
// a file that still holds an "FTPPassword" line has it moved there at its
// first read (ReadLiveSettingsProfile) or save.
//
// Reading (LoadLiveSettings):
// - lines are split at CR LF; a line is key + "=" + value, the value being
//   everything after the FIRST "=" (so a password holding "=" survives);
//   keys compare exactly; lines that name no key of VmLive (comments, other
//   programs' keys) are passed over;
// - a key on several lines takes the value of the last one (CourseColor entry
//   by entry).
// Writing (LiveSettingsText / SaveLiveSettings):
// - every written key ends up on exactly one line: the first line of the key
//   is changed in place, later lines of the same key are removed, a new key
//   is appended; every other line (comments, FTPOn, Edition, other keys)
//   stays as it was;
// - cleared values are written as cleared (NonClassDir, CSSString), so they
//   stay cleared at the next start;
// - a value never carries a line break into the file: CR and LF are dropped
//   from single-line values (CSSString keeps its lines as "\n").

#include "core/customerrules.h"

#include <QString>
#include <QStringList>

#include <array>

namespace vm {
class SettingsProfile;
}

namespace vm::live {

// The polling of the Announce rows, unless AnnouncePollInterval says otherwise.
inline constexpr int kDefaultAnnouncePollMs = 250;

struct LivePublishSettings {
    QString ftpSite;       // FTPSite
    QString ftpUser;       // FTPUser
    QString ftpPassword;   // FTPPassword
    QString ftpDir;        // FTPDir
    QString nonClassDir;   // NonClassDir
    int ftpAutoRefreshInterval = 45; // FTPAutoRefreshInterval
    bool liveZdx = false;
    bool liveRaw = false;
    bool showSponsor = false;
    bool noHeader = false;
    bool liveTeam = false;
    bool liveChal = false;
    bool runTickerBorder = false;
    QString announceMethod;     // upper-cased
    QString classResultsFormat; // upper-cased
    QString qualResultsFormat;  // upper-cased
    bool ftpSmallBrowser = true;
    bool rt60 = false;
    bool remoteCmds = false;
    bool suppressErrors = false;
    bool pdfChalResults = false;
    bool showChalTimes = false;
    bool w3css = false;           // W3CSS (any case)
    bool cssLocal = false;        // CSSLocal (any case)
    bool boldOnlyReg = false;     // BoldOnlyReg (any case)
    int runPerRow = 0;            // RunPerRow
    QString velmarLogoPosition = QStringLiteral("TOP");
    int uploadMethod = 0;         // 0 NcFTP, 1 cURL
    bool uploadUsingSSL = false;  // any case
    bool uploadUsingSFTP = false; // any case
    bool unzdxIndexDiff = false;  // any case
    bool showUploadTask = false;  // any case
    bool useProcessedCol = false; // any case
    QString jsonExt;              // JsonExt ("" means "json")
    std::array<QString, 5> courseColor; // CourseColor entries 1..5
    QString cssString; // CSSString: one address a line, each followed by CR LF

    // Read but never written.
    bool ftpOn = false; // FTPOn
    QString edition;    // Edition
    // AnnouncePollInterval: ms between two polls of the Announce rows
    // ("DB"); a missing, non-numeric or non-positive value gives 250, others
    // are held to 10..60000.
    int announcePollMs = kDefaultAnnouncePollMs;

    // The options dialog's two switches that are not kept in the file.
    bool uploadEmptyClasses = false;
    bool liveCurrentHeat = false;

    bool tarnwickEdition() const { return customer::IsTarnwickEdition(edition); }
    bool announceFromDatabase() const { return announceMethod == QLatin1String("DB"); }
};

// The program whose password the settings go with.
inline constexpr const char *kLiveFtpProgram = "VmLive";

// The keys written, in the order of the file (no FTPPassword).
const QStringList &LiveSettingsKeys();

// Parses the deciphered settings text into *s (see the rules above). Keys
// without a line keep what *s held, so start from a default-constructed value.
// An "FTPPassword" line (a file written before the password moved) is read.
void LoadLiveSettings(const QString &text, LivePublishSettings *s);

// The settings of a loaded profile with the password of the secrets file; a
// password the profile still holds is moved there first (the profile is
// written without it), or, when the secrets file cannot be written, read
// from the profile, which is left as it is.
LivePublishSettings ReadLiveSettingsProfile(SettingsProfile &profile);

// The value text written for one key ("True"/"False", numbers in decimal,
// CourseColor's five fields, CSSString escaped). Empty for a key that is not
// written.
QString LiveSettingValueText(const LivePublishSettings &s, const QString &key);

// `oldText` with every key of LiveSettingsKeys set to its value (see the
// rules above) and without FTPPassword lines.
QString LiveSettingsText(const LivePublishSettings &s, const QString &oldText);

// "<data folder>/VmLive.ECF".
QString LiveSettingsPath();

// Stores the password in the secrets file, then rewrites the profile's text
// and file with the settings. A password that cannot be stored shows "The FTP
// password could not be stored: <reason>" and nothing is written. On failure shows
// "Error reading <path> (line=)" and returns false (*error the reason); a
// profile that could not be read at start-up is never overwritten.
bool SaveLiveSettings(const LivePublishSettings &s, SettingsProfile &profile, QString *error = nullptr);

// The course colours of the dialog's multi-line box: one colour a line.
// Every entry starts as "-1"; each of the first five lines sets its entry
// ("-1" when blank). A single line without a line break sets entry 1. An
// empty text leaves `current` unchanged.
std::array<QString, 5> CourseColorsFromText(const QString &text, const std::array<QString, 5> &current);
// The box's text: the five entries, each followed by CR LF.
QString CourseColorsText(const std::array<QString, 5> &colors);

} // namespace vm::live

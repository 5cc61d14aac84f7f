#pragma once
// VmAnnounce's settings: their defaults, the enciphered settings file
// "VmAnnounce.ECF" of the data folder (read once at start-up, never written
// by the program) and the start-up words of its command line.

#include <QString>
#include <QStringList>

namespace vm::announcer {

struct AnnounceSettings {
    // Web upload: never taken from the file; only the options dialog sets them.
    bool ftpOn = false;
    QString ftpSite, ftpUser, ftpPassword, ftpDir;
    bool ftps = false; // every transfer over FTPS (check box ckFTPS)
    bool ftpEmptyClass = false;
    int ftpAutoRefreshInterval = 45;
    bool liveZdx = false;
    bool liveChal = false;
    bool ftpSmallBrowser = true;
    bool rt60 = false;
    bool remoteCmds = false;
    bool suppressErrors = false;
    bool pdfChalResults = false;
    bool showChalTimes = false;
    bool reraUpload = false;
    bool csvUpload = false;
    bool passiveMode = false;
    int displayMode = 1;
    bool logDisplayStandings = false;
    int logoHeight = 1605;
    int logoWidth = 3600;
    QString editionName;
};

// The keys of the settings text into `settings` (key=value lines split at
// CR LF; keys compared exactly; the value ends at a second "="; the web
// upload values are switched off and emptied afterwards, whatever the text
// held).
void ParseAnnounceSettings(const QString &text, AnnounceSettings *settings);

// The settings text that makes ParseAnnounceSettings give these values
// (what an installer or a test writes into the file).
QString AnnounceSettingsText(const AnnounceSettings &settings);

// "<data folder>/VmAnnounce.ECF".
QString AnnounceSettingsPath();

// Reads and deciphers the file (with the suite's pass phrase). A missing
// file shows "VmAnnounce configuration missing" and gives *found false.
QString ReadSettingsFile(const QString &path, bool *found);

// The words of the command line, tested on the whole line upper-cased.
struct AnnounceSwitches {
    bool startSwitch = false; // "/VmStartAnnounce"
    bool debug = false;
    bool readOnly = false;
    bool live = false;
    bool clear = false;
    QString watchBase; // the folder after "DIR=" (as typed); empty: the data folder
    QString eventName; // an event named on the command line ("EVENT=<name>")
};
AnnounceSwitches ParseAnnounceSwitches(const QStringList &arguments);

} // namespace vm::announcer

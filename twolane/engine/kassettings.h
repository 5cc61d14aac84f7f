#pragma once
// VmKas's settings: the key=value lines of its settings profile
// ("VmKas.ECF" in the data folder, enciphered whole), read once at start-up
// and written back at the options dialog's OK and when the program ends.
//
// The profile's lines: CR LF between lines; "key=value" sets a key, the key
// being the text before the first "=" and the value all the text after it
// (a value may hold "="); nothing is trimmed and keys compare exactly. A
// line without "=", or starting with an apostrophe, sets nothing; lines of
// other keys are kept as they are. A key given twice takes its last value,
// except Map and Bump, whose lines add up in file order. Writing a key puts
// it on one line: the first line of the key gets the value and any later
// line of the same key is dropped, so what the file says afterwards is what
// was written.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace vm::twolane {

// The timer types and the line end of their serial lines.
enum class KasTimerType { RaceAmerica = 0, FarmTek = 1, Ddi = 2, RaceBox = 3 };

// The six RaceAmerica codes, texts of thousandths of a second; kept in
// memory only, back at these values at every start.
struct RaceAmericaCodes {
    QString byeRunRT = QStringLiteral("8888");
    QString subZeroRT = QStringLiteral("9999");
    QString waitTooLongRT = QStringLiteral("2999");
    QString byeRunET = QStringLiteral("0000");
    QString subZeroET = QStringLiteral("0000");
    QString waitTooLongET = QStringLiteral("-1");
    bool operator==(const RaceAmericaCodes &) const = default;
};

// The run limit when no profile says otherwise (the options dialog stores
// the same for an empty box).
inline constexpr qint16 kDefaultMaxRuns = 6;

struct KasSettings {
    KasTimerType timerType = KasTimerType::RaceAmerica;
    // The line end of the timer's lines: CR, or CR LF for FarmTek and RaceBox
    // (a DDI type chosen in the options dialog also gets CR LF).
    QString lineEnd = QStringLiteral("\r");
    QString timerPort1, timerPort2;
    qint16 maxRuns = kDefaultMaxRuns;
    int ddiPort = 0; // 0 LPT1, 1 LPT2, 2 LPT3
    bool fullTree = true;
    bool chalConeDnf = true; // ChalCone "DNF"; false: two seconds
    QString barCodePortLeft, barCodePortRight;
    bool barCodeDropZeroRT = true;
    QString displayPort1, displayPort2;
    QString displayPrefix, displayPostfix, displayTerminator;
    QString minRunTime = QStringLiteral("15");
    qint16 chalLadderSpacing = 0;
    QString startSeq = QStringLiteral("211111111111");
    bool displayReverse = false;
    bool printTimeSlips = false;
    bool carNumToolTips = false;
    bool showChalDiff = false;
    bool postTimeSlips = false;
    bool treePgUpPgDnCmd = false;
    bool buttonStartsTree = false;
    bool vmKasUpdateDB = true;
    bool chalAnnounce = false;
    QStringList map, bump; // class mappings, "A-B", in file order
    QString edition;
    // The club's web address printed at the foot of a time slip
    // ("TimeSlipWebAddress"; read from the profile, never written back).
    QString timeSlipWebAddress;
    RaceAmericaCodes raCodes;

    bool operator==(const KasSettings &) const = default;
    // Edition holds "ZOVA NATIONAL" (any case): the run file is plain.
    bool plainRunFile() const;
};

// The line end of a timer type as the profile sets it.
QString TimerLineEnd(KasTimerType type);
// The profile word of a timer type ("RA", "JAC", "DDI", "RACEBOX").
QString TimerTypeWord(KasTimerType type);

// LoadSettings: the profile text over `settings`. A line whose value cannot
// be read (MaxRuns beyond 16 bits, ChalLadderSpacing not a number) stops the
// parse there: the settings read before it stand, and the line is returned.
std::optional<QString> LoadSettings(const QString &profileText, KasSettings &settings);

// The key=value pairs SaveSettings writes, in the profile's order (Map,
// Bump and Edition are never written).
QList<QPair<QString, QString>> SettingsValues(const KasSettings &settings);

// One key set in a profile text (see the top of this file): the first line
// of the key takes key=value, later lines of it are dropped; with no line of
// the key, key=value is appended on a line of its own.
QString SetProfileValue(const QString &profileText, const QString &key, const QString &value);

// SaveSettings on a text: every key of SettingsValues set in turn.
QString SaveSettingsText(const QString &profileText, const KasSettings &settings);

// "Error reading <folder>/VmKas.ini (line=<line>)".
QString SettingsReadError(const QString &programFolder, const QString &line);
// "Error writing <folder>/VmKas.ini (line=)".
QString SettingsWriteError(const QString &programFolder);

// The settings profile file of one run of the program: read at start-up,
// written at shutdown. A file that could not be read is never overwritten.
class KasProfile {
public:
    explicit KasProfile(QString path);

    // ReadSettingsFile + LoadSettings; a parse error is shown through the
    // message sink. A missing file leaves every setting at its start-up value.
    void read(KasSettings &settings);
    // SaveSettings; false after the write-error message.
    bool save(const KasSettings &settings);

    const QString &path() const { return path_; }
    const QString &text() const { return text_; }

private:
    QString path_;
    QString text_;
    bool writable_ = false;
};

} // namespace vm::twolane

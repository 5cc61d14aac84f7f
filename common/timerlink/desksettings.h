#pragma once
// The timing desk's settings and its profile text ("<title>.ECF" plain text:
// "key=value" lines separated by CR LF, keys case-sensitive, untrimmed).
//
// Parsing never stops at a bad line: the line is skipped and reported, later
// keys still load. The write-back edits only the lines of the keys it writes,
// keeps every other line in place, and never writes a key whose line could
// not be read unless the setting was changed since (so a default never
// replaces a real setting).
//
// Port settings hold a port number ("1" = COM1) or a device path
// ("/dev/ttyUSB0").

#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vm {

struct DeskSettings {
    int timerType = 0; // TimerType code
    bool xtraDisplayZdxTime = false;
    bool xtraDisplayHourMinSec = false;
    QString xtraDisplayFormat;
    QString treeDisplayPort = QStringLiteral("0");
    bool trackStarts = true;
    bool announceRawTime = true;
    QString announceModeNotify = QStringLiteral("FILE");
    qint16 gridPrintPageLen = 56;
    qint32 timerInterval = 10; // ms; the options dialog's value when the profile has none
    double minRunTime = 0;
    double maxRunTime = 0;
    bool dragTimeRow = false;
    bool startBeep = false;
    bool finishBeep = false;
    bool allowOnlyValidCarNum = true;
    bool carNumToolTips = false;
    bool showReRunButton = false;
    QString jacComPort = QStringLiteral("1");
    QString barCodeComPort = QStringLiteral("0");
    qint32 barCodeBaudRate = 0;
    bool barCodeScanBeep = true;
    bool printTimeSlip = false;
    qint16 timeSlipFontSize = 0;
    bool hiliteEnteredCar = false;
    bool showBigDisplay = false;
    bool showPreRunNum = false;
    qint16 numSkipFinishes = 0;
    qint32 baudRate = 0; // 32 bits: 38400 and faster timers work
    QStringList map{QString()};  // entry 0 unused
    QStringList bump{QString()}; // entry 0 unused

    // Without a profile key (options dialog, this run only).
    QString treePort = QStringLiteral("0");
    QString treeTerminator = QStringLiteral("\r");
    QString reactionCodes = QStringLiteral("T1,A2");
    QString sixtyFtCodes = QStringLiteral("T2,A4");
    QString treeResetCommand = QStringLiteral("Zz");
    bool sendRtToDisplay = true;
    bool send60FtToDisplay = false;

    // "<BaudRate>,N,8,1" when BaudRate is 1 or more, else "9600,N,8,1".
    QString timerPortSettings() const;
    QString barcodePortSettings() const;
};

struct ProfileParseResult {
    QStringList badLines;  // lines skipped because their value could not be read
    QSet<QString> badKeys; // keys of those lines
    // The written form of every key as parsed (to tell later changes).
    QList<QPair<QString, QString>> parsedValues;
    QStringList parsedMap, parsedBump;
};

// ParseTimerConfig: reads the profile text into `settings` (which holds the
// defaults). Reports nothing itself.
ProfileParseResult ParseTimerConfig(const QString &profileText, DeskSettings &settings);

// The message for a skipped line: "Error reading <path> (line=<line>)".
QString ProfileLineError(const QString &profilePath, const QString &line);

// The one message for a profile with bad lines: ProfileLineError of the
// first, and when there are more, their count on a second line
// ("<n> lines of the profile could not be read.").
QString ProfileBadLinesMessage(const QString &profilePath, const QStringList &badLines);

// The keys and their written values in WriteTimerConfig order (TimerType is
// left out for a code outside 0 to 4).
QList<QPair<QString, QString>> TimerConfigValues(const DeskSettings &settings);

// SetProfileValue on a text: the first line whose key equals `key` gets the
// value between its first "=" and the next; no such line: "key=value" CR LF
// appended (after a CR LF when the text does not end in one).
QString SetProfileValueInText(const QString &text, const QString &key, const QString &value);

// The profile text after a write-back of `settings` (see the top of the file).
QString WriteTimerConfigText(const QString &text, const DeskSettings &settings,
                             const ProfileParseResult &parsed);

} // namespace vm

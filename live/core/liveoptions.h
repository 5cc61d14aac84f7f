#pragma once
// What VmLive's options window shows and stores, without the window: the
// controls as plain values (OptionsForm), filled from the settings when the
// window opens and copied back into them by OK and by "Update ALL Classes to
// Web"; and the list of the event's pending Announce rows with its two ways
// of clearing them.

#include "livesettings.h"

#include <QString>
#include <QStringList>

namespace vm {
class DbConnection;
}

namespace vm::live {

// The options window's controls, named after them.
struct OptionsForm {
    bool ckFTPOn = false;
    QString tbSite, tbUser, tbPasswd, tbFtpDir, tbNonClassDir;
    QString tbAutoRefreshInterval, tbRunsPerRow, tbJsonExt;
    bool ckBoldOnlyReg = false, ckLiveZdx = false, ckLiveRaw = false, ckLiveCurHeat = false;
    bool ckUnzdxIndexDiff = false, ckCSSLocal = false, ckShowSponsor = false, ckNoHeader = false;
    bool ckLiveTeam = false, ckShowUploadTask = false;
    bool ckRT60 = false, ckLiveChal = false, ckPDFChalResults = false, ckShowChalTimes = false;
    int opUploadMethod = 0; // the chosen button: 0 NcFTP, 1 cURL, -1 neither
    bool ckUploadUsingSSL = false, ckUploadUsingSFTP = false;
    bool ckW3Css = false, ckFormatSmallBrowser = false, ckRemoteCmds = false, ckSuppressErrors = false;
    bool ckRunTickerBorder = false, ckFTPEmptyClass = false;
    QString tbCourseColors;
    QString tbCSSString;
    bool ckUseProcessedCol = false;

    // What is shown when the window opens.
    bool showNoHeader = true;  // not in the Tarnwick edition
    bool showKastrel = false;  // frKastrel and ckRT60: two-lane events
    bool showJsonExt = false;  // lblJsonExt and tbJsonExt: run-per-row -99
};

// The window's controls for the settings. In the Tarnwick edition "No
// Header" is switched off in the settings too (as loading the window does).
OptionsForm LoadOptionsForm(LivePublishSettings *s, bool twoLaneFamily);

// The text of the box as a number: Val, rounded half to even; false when the
// text holds no number at all (or one outside 16 bits).
bool OptionsNumber(const QString &text, int *value);
// Whether the JSON extension box shows for a run-per-row text (-99).
bool JsonExtShown(const QString &runsPerRowText);

// The message that keeps the window open, or empty when OK may save: runs
// per row 3 to 8, -99 (the JSON feeds) or 0 (not set, as shipped).
QString ValidateOptionsForm(const OptionsForm &form);

// Copies the controls into the settings (the window's SaveOptions, without
// the save itself).
void ApplyOptionsForm(const OptionsForm &form, LivePublishSettings *s);

// The pending Announce rows of the event. `marking`: handled rows are marked
// (AN_Processed = 1) instead of deleted, as found at start-up.
class PendingUpdates {
public:
    PendingUpdates(DbConnection &conn, bool marking) : conn_(conn), marking_(marking) {}

    // One line a row: AN_ID, class, number, course, run and corrected time
    // joined by ",", and "," + AN_Processed in the marking mode. False with
    // *error when the table cannot be read.
    bool lines(QStringList *out, QString *error = nullptr) const;
    // Clears the row of a line of the list: its first field must be a whole
    // number (the row id); any other text clears nothing. *emptyTable true
    // when the table held no row. False with *error on a failed statement.
    bool clearPicked(const QString &line, bool *emptyTable, QString *error = nullptr);
    // Clears every row.
    bool clearAll(QString *error = nullptr);

    // The row id at the start of a line, or -1 when it is not a whole number.
    static qint64 IdOfLine(const QString &line);

private:
    DbConnection &conn_;
    bool marking_;
};

} // namespace vm::live

#pragma once
// The lane run file beside the event database: one comma-separated line per
// lane run, appended as the runs finish (WriteDATFile), and the test tools
// that read a plain run file back: each left line with the right line after
// it becomes a RaceAmerica finish line (a DAT list row), which the replay
// sends to the timer input as the timer would have.
//
// A run line holds twelve fields, the last one empty, and ends with CR LF:
// time stamp, "Left  Lane" / "Right Lane", car (number right-aligned in 3,
// a blank, class left-aligned in 5; "BYE      " without a car), time
// (left-aligned in 10), RT, red light, dial-in, breakout, 60 ft, win/lose,
// "by" text or run mark, and the empty field. A car number or class longer
// than its field is written whole (never cut), so a line names its car.
//
// The file's path is the event's (RunFilePathFor). In an ".edt" run file every line is enciphered (the suite's text cipher)
// and followed by CR LF; in the ".DAT" file of the ZOVA NATIONAL edition it
// is plain.

#include "laneprotocol.h"
#include "panemodel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vm::twolane {

// What a run line is built from besides its pane.
struct RunLineContext {
    KasTimerType timer = KasTimerType::RaceAmerica;
    bool ladderLoaded = false; // ActiveChallenge not 0
    QString pane0Info, pane1Info; // lbInfo of the top panes (the "by" fall-back)
};

// The run line of pane `paneIndex` (even: left lane), without its CR LF.
QString LaneRunLine(const PaneRecord &pane, int paneIndex, const QString &timeStamp, const RunLineContext &ctx);

// The bytes appended for one line: plain or enciphered, then CR LF.
QByteArray RunFileRecord(const QString &line, bool plain, QString *error = nullptr);
// Appends one line to the run file. False (and *error) when it cannot be
// written; the run it tells of is stored all the same.
bool AppendRunLine(const QString &path, const QString &line, bool plain, QString *error = nullptr);

// Load DAT File: the DAT list rows of a plain run file's lines (left then
// right; a pair with fewer than ten fields on either line is skipped, a
// left line without its right line ends the list).
QStringList DatListRows(const QStringList &lines);
// The DAT list row of a left and a right run line.
QString DatListRow(const QString &left, const QString &right);

// The lines the replay sends for a row: the start line ("7", both RTs,
// "00") and the finish line (51 characters; the dial-ins stay only while a
// ladder is loaded).
QString ReplayStartLine(const QString &row);
QString ReplayFinishLine(const QString &row, bool ladderLoaded);
// A double click on a DAT list row: what is sent, in order, and what
// becomes of the row. With "Send RT Only": a row not yet started gets its
// cars and the start line and is marked "**" (positions 50-51); a started
// row sends its finish line and is removed. Without it: the row is removed
// and sends (its cars and the start line first when "Send 3 and 7" is
// ticked) its finish line.
struct ReplayStep {
    bool cars = false;          // the row's cars into boxes 0 and 1, with Enter
    QStringList lines;          // timer lines, in order
    std::optional<QString> row; // the row afterwards; none: removed
};
ReplayStep ReplayDoubleClick(const QString &row, bool sendRtOnly, bool sendStartAndFinish, bool ladderLoaded);

// The cars of a row (positions 52-61 and 62-71, trimmed).
QString ReplayLeftCar(const QString &row);
QString ReplayRightCar(const QString &row);

} // namespace vm::twolane

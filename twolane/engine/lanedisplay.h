#pragma once
// The lane display boards: the message a board is sent for a text
// (SendToTimerDisplay without its port), and the texts the start of a
// RaceAmerica pair sends to a lane's board.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vm::twolane {

// The settings of the boards (DisplayPrefix, DisplayPostfix,
// DisplayTerminator, DisplayReverse).
struct DisplayFormat {
    QString prefix, postfix, terminator;
    bool reverse = false;
};

// A prefix, postfix or terminator holding "h" is a list of decimal
// character codes each followed by "h" ("13h10h" is CR LF); pieces that are
// empty, or not a whole number from 0 to 255, give nothing. Any other value
// is sent as it is; a terminator's "<CR>" and "<LF>" become CR and LF.
QByteArray DisplayCodeText(const QString &value, bool terminator);

// The message for `text`: prefix, the text (without its points and reversed
// when `reverse` is on), postfix, terminator. One byte per character
// (Latin-1).
QByteArray DisplayMessageFor(const DisplayFormat &format, const QString &text);

// The texts a lane's board is sent at a start, in order: `rtText` when the
// lane has no display file (lDisplay.txt, rDisplay.txt; `fileLines`
// absent). Otherwise the file is read line by line: a line of exactly three
// comma-separated fields whose first field has the car number's value and
// whose trimmed second field is the class sends its third field and the
// reading goes on; the first other line sends `rtText` and ends the reading;
// the end of the file sends nothing more (an empty file sends nothing).
QStringList DisplayTextsAtStart(const QStringList *fileLines, const QString &carNumber, const QString &classDes,
                                const QString &rtText);

} // namespace vm::twolane

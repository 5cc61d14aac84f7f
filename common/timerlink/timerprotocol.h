#pragma once
// Framing and parsing of the timer's bytes: bytes in, typed events out. No
// port, window or database here.
//
// The receive buffer has two parts: the bytes the serial port delivered
// (`serial`), of which an unterminated tail is held back until its line end
// arrives, and whole lines put in by the drop file and the test feed
// (`lines`), which need no line end and are handled on the tick that gets
// them, after the port's lines.
//
// - JAC/FarmTek: lines end with CR LF; a message is byte 0x80 and exactly six
//   digits, the time in thousandths of a second, least significant digit
//   first (0x80 alone reads as the time 0). With tracked starts an "A" at the
//   head of the buffer (alone, or before its line end or the next 0x80)
//   starts a car clock, a "B" stops one.
// - Trigger timers (RaceAmerica, Chrono, Start/Multi Finish, HD): lines end
//   with CR; "A" start beam, "B" finish beam, then the counter: RA nine
//   digits, HD a second character "1" start or "2" finish and nine digits,
//   Chrono and Start/Multi Finish one to nine digits.
// - Fixed-width message (FELLMARK edition): 14 or 15 printable characters, a
//   7-character time of digits and at most one point; no line end.
//
// Every message is checked against its frame before anything is taken from
// it. Bytes before a frame start are dropped; a message that does not match
// its frame is dropped whole; an unterminated tail that grows past the
// longest message is cut back to its next frame start. What is dropped is
// handed back to the caller for the audit log. A valid message gives exactly
// what it gave before these checks.

#include "deskhooks.h"
#include "core/runtime.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vm {

struct TimerBuffer {
    QByteArray serial;        // port bytes, tail held until its line end
    QList<QByteArray> lines;  // whole lines from the drop file and test feed
    bool isEmpty() const { return serial.isEmpty() && lines.isEmpty(); }
    void clear() { serial.clear(); lines.clear(); }
};

struct TimerEvent {
    enum Kind {
        TrackStart, // JAC tracked start: a car clock starts
        TrackStop,  // JAC tracked stop: the first running clock stops
        Time,       // a finished time (text)
        LogLine,    // a trigger line to write to the tree log before it is judged
        Start,      // trigger start beam; counter
        Finish,     // trigger finish beam; counter
        ALine       // a trigger line beginning with "A" (cars on course + 1)
    };
    Kind kind;
    QString text; // Time: the time as the timer sent it; Start/Finish: the counter; LogLine: the line
    RunTime time; // Time: the time
    bool operator==(const TimerEvent &o) const { return kind == o.kind && text == o.text; }
};

struct TimerParseOptions {
    TimerType type = TimerType::Jac;
    bool fixedWidth = false;  // FELLMARK edition: fixed-width messages
    bool trackStarts = true;  // JAC tracked starts
};

// Takes what can be parsed out of the buffer and returns the events in order;
// what must wait for more bytes stays in buffer.serial; buffer.lines is
// always emptied. The bytes dropped as noise are appended to `dropped`.
QList<TimerEvent> ParseTimerBuffer(TimerBuffer &buffer, const TimerParseOptions &options,
                                   QList<QByteArray> *dropped = nullptr);

// Bytes as the audit log shows them: printable characters as they are, any
// other byte as its hex code in angle brackets ("<80>", "<0D>").
QString ShownBytes(const QByteArray &bytes);

// Whether a time text from a timer reads as zero (never a clean run).
bool IsZeroTime(const QString &time);

// The JAC time of one line without its CR LF; empty when the line carries no
// time (no 0x80, or the null time "000000").
QString JacLineTime(const QByteArray &line);

// The message for the serial display: 0x80, the shown text's characters
// without its point in reverse order, CR LF.
QByteArray DisplayMessage(const QString &shown);

// The timer type of a TimerType code; codes outside 1 to 4 are JAC.
TimerType timerTypeFromCode(int code);

} // namespace vm

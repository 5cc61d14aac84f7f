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
// - JAC/FarmTek: lines end with CR LF; a line holds byte 0x80 and the time in
//   thousandths of a second, least significant digit first. With tracked
//   starts a line (or a buffer head) beginning with "A" starts a car clock,
//   one beginning with "B" stops one.
// - Trigger timers (RaceAmerica, Chrono, Start/Multi Finish, HD): lines end
//   with CR; "A" start beam, "B" finish beam, then the counter (HD: a second
//   character "1" start or "2" finish, counter from the third).
// - Fixed-width message (FELLMARK edition): 14 or 15 characters, a 7-character
//   time; no line end.

#include "deskhooks.h"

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
    QString text; // Time: the time text; Start/Finish: the counter; LogLine: the line
    bool operator==(const TimerEvent &o) const { return kind == o.kind && text == o.text; }
};

struct TimerParseOptions {
    TimerType type = TimerType::Jac;
    bool fixedWidth = false;  // FELLMARK edition: fixed-width messages
    bool trackStarts = true;  // JAC tracked starts
};

// Takes what can be parsed out of the buffer and returns the events in order;
// what must wait for more bytes stays in buffer.serial; buffer.lines is
// always emptied.
QList<TimerEvent> ParseTimerBuffer(TimerBuffer &buffer, const TimerParseOptions &options);

// The JAC time of one line without its CR LF; empty when the line carries no
// time (no 0x80, or the null time "000000").
QString JacLineTime(const QByteArray &line);

// The message for the serial display: 0x80, the shown text's characters
// without its point in reverse order, CR LF.
QByteArray DisplayMessage(const QString &shown);

// The timer type of a TimerType code; codes outside 1 to 4 are JAC.
TimerType timerTypeFromCode(int code);

} // namespace vm

#pragma once
// The two-lane timers' bytes: framing into timer lines and the lines into
// lane events. Pure functions; no port, pane or database here.
//
// Timer types: KasTimerType of the settings. A line ends at CR or LF (CR, LF and CR LF all end one line, so
// the DDI line end, CR or CR LF by where the type was chosen, needs no
// special case); empty lines are skipped.
//
// Each port has a receiver of its own: a line is cut only from the bytes of
// one port, so two timer ports feeding one desk never splice their lines.
// A receiver hands out every whole line and keeps the unfinished last line
// for the next tick.
//
// Lines, after the FarmTek lane letters (ReplaceFarmTekLaneLetters):
//
//   RaceAmerica start   "7", left RT and right RT, 4 digits each (ms), then
//                       any further digits or letters ("700B" among them)
//   RaceAmerica finish  "3", left ET, right ET (5 digits each), 10 digits
//                       not read, left RT, right RT (4 each), left 60 ft,
//                       right 60 ft (5 each), then any further digits
//   FarmTek start       "X" left, "U" right, alone
//   FarmTek finish      "Y" left, "V" right, then 6 digits, the time in ms
//                       least significant digit first; the last (the
//                       hundreds of seconds) is not read: 99.999 s at most
//   FarmTek third beam  "Z" left, "W" right, alone: nothing
//   DDI, RaceBox        "A" left start, "C" right start, "B" left finish,
//                       "D" right finish, each followed by the timer's
//                       millisecond counter (digits); a lane's elapsed time
//                       is its finish counter less its start counter
//   RaceAmerica "B"     the start button ("B" alone)
//
// A line is taken only when it matches its frame whole. A line that does
// not is searched for a frame further on (noise in front of a message is
// dropped), and a line with none is skipped; nothing else is lost.

#include "kassettings.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <array>
#include <optional>

namespace vm::twolane {

// One port's bytes until their line end arrives.
class LaneReceiver {
public:
    void append(const QByteArray &bytes) { pending_ += bytes; }
    // Replaces what is held (the simulated input, the replay).
    void replace(const QByteArray &bytes) { pending_ = bytes; }
    void clear() { pending_.clear(); }
    const QByteArray &pending() const { return pending_; }
    // Every whole line, in order, without its line end; the unfinished last
    // line stays for the next call. A held tail that grows past any line's
    // length without a line end is dropped up to its last CR or LF-free
    // frame start (see kMaxLine).
    QList<QByteArray> takeLines();

    static constexpr int kMaxLine = 256;

private:
    QByteArray pending_;
};

struct LaneEvent {
    enum Kind {
        Start,     // RaceAmerica: both lanes; FarmTek, DDI, RaceBox: `lane`
        Finish,    // RaceAmerica: both lanes; the others: `lane`
        Button,    // RaceAmerica start button
        ThirdBeam, // FarmTek "Z" / "W": nothing to do
    };
    Kind kind = Start;
    int lane = 2; // 0 left, 1 right, 2 both
    // Per lane (index 0 left, 1 right), in milliseconds; absent when the
    // line does not carry the value for that lane.
    std::array<std::optional<qint64>, 2> rt, sixtyFt, et;
    std::optional<qint64> counter; // DDI, RaceBox: the timer's counter
    bool code700B = false;         // RaceAmerica start holding "700B"
    QByteArray line;               // the line as taken, for the tree log
    bool operator==(const LaneEvent &) const = default;
};

// The event of one line (without its line end), or none when the line
// matches no frame of the type. Noise in front of a frame is passed over.
std::optional<LaneEvent> ParseLaneLine(const QByteArray &line, KasTimerType type);

// Red light of a reaction time: below 0.5 s, or the timer's Sub Zero code
// (subZeroMs, 9999 by default), is a red light.
bool IsRedLight(qint64 rtMs, qint64 subZeroMs = 9999);

} // namespace vm::twolane

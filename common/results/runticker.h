#pragma once
// What one run-ticker row shows of a run notice: its time stamp, car and
// class, driver, run (with the lane at a two-lane event), time and, at a
// two-lane event, reaction and 60-ft times. The announcer and the live
// results program each put these cells into their own page form; the values
// are made here, once. Texts are plain (not escaped).

#include "core/runnotice.h"

#include <QString>
#include <optional>

namespace vm {

// Reaction and 60-ft times of a two-lane run, in seconds.
struct TickerReaction {
    double rt = 0;
    double sixtyFt = 0;
};

// How a page form shows the time cell.
struct TickerTimeRules {
    bool twoLane = false;        // the run cell names the lane; a reaction cell
    bool dnfAsWord = false;      // a DNF shows only "DNF", whatever its time
    bool wordWhenVoid = false;   // a status word alone when the time is beyond 8888
    bool wordOnly = false;       // a status word always alone
    bool conesAndGates = false;  // cones from 100 on as "+<cones>c<gates>g"
};

struct RunTickerRow {
    QString timeStamp;
    QString classDes;
    QString number;
    QString driverName;
    QString runText;  // "3", "3 LEFT", "3 RIGHT"
    QString timeText; // "45.123", "45.123 +2", "47.500 - DNF", "DNF"
    std::optional<QString> reactionText; // two-lane only: "0.512/1.987", or "" without times
};

// The row of a notice. statusWord: the word the page form gives the
// notice's status ("" for a clean run).
RunTickerRow MakeRunTickerRow(const RunNotice &notice, const QString &statusWord, const QString &driverName,
                              const std::optional<TickerReaction> &reaction, const TickerTimeRules &rules);

} // namespace vm

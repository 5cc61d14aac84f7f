#pragma once
// The Penalty cell of a finish-list row and the one way it changes: a command
// word ("+", "-", "ADDGATE", "SUBGATE", a status word, or the empty word
// that clears it) turns the old text into the new one and gives the audit
// text of the change. Pure text work; the desk writes the row back.
//
// Cell forms: empty; "+<n>" cones; "+<c>c +<g>g" cones and missed gates; or
// one word. "DNF", "DNS", "DSQ" and "RRN" are closed: cone and gate commands
// leave them alone.

#include <QString>

namespace vm
{

struct PenaltyChange {
    QString text; // the cell afterwards
    QString audit; // the audit entry; empty when none is written
    bool changed = false;
};

// `gatesCounted`: Event_Type 2 or Event_ShowMissedGates above 0. `number`
// and `classDes` are the row's Num and Class cells (for the audit text).
PenaltyChange ApplyPenaltyWord(const QString &cell, const QString &word, bool gatesCounted,
    const QString &number, const QString &classDes);

// True for the closed words.
bool IsClosedPenaltyWord(const QString &cell);

} // namespace vm

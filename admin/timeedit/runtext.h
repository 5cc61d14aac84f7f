#pragma once
// What an official types for a run and how it reaches a run list row: the
// status words and their codes, reading a typed text into time, cones and
// penalty code, the text a row loads into the typing box, the keys the typing
// box takes, inserting and deleting rows, and the instruction lines.
//
// Nothing here stores anything; the edit sessions store through the scoring
// library's run saves.

#include "results/runsgrid.h"
#include "results/scoringrules.h"

#include <QChar>
#include <QString>
#include <functional>

namespace vm {

class DbConnection;

// "DNF" 2, "DSQ" 3, "RL" or "RRN" 4, "DNS" 8, any other text 1 (exact,
// case-sensitive).
int RunStatusFromText(const QString &text);
// 0 for a status word, else the leading number of the text before its first
// "+".
double ParseTypedTime(const QString &typed);
// Penalty count of a typed text: with gates counted "t+c+g" gives g x 100 + c
// ("t+c" gives c, more than two "+" give 0); otherwise the number after the
// first "+".
int ParseTypedCones(const ScoringRules &rules, const QString &typed);
// The Motorkhana code of a typed text: the text without its time written
// "#0.000" ("45.123+WD" gives "+WD"); a time written otherwise is dropped
// as well ("45.1+WD" gives "+WD", a bare "45" or "45.1" an empty code).
QString TypedPenaltyCode(const QString &typed);

// The text a row loads into the typing box: a clean run's time followed by
// its trimmed penalty cell, or the status word.
QString RunBoxText(const RunsGridModel &grid, int row);

// The Motorkhana corrected time of a typed row (member, raw time, penalty,
// test); the time editors hand in the scoring library's rule.
using PenaltyTimeFn = std::function<double(const QString &memberId, double raw, const QString &penalty, int test)>;

// Writes a typed text into a row. An empty or zero clean time changes no
// cell (false). A clean run gets its time and penalty cell, a status word
// only its penalty cell (the time stays); then the corrected cell is worked
// out again (the Motorkhana rule when `penaltyTime` is given and the family
// is 9). True when the row's cells were written.
bool CommitTypedRun(const ScoringRules &rules, RunsGridModel &grid, int row, const QString &typed,
                    const PenaltyTimeFn &penaltyTime = {}, const QString &memberId = QString());

// Adds a row for a typed text: appended (append true) or in front of the
// current row; its TIME cell holds the text, "0.000" when empty. -1 when the
// list has a current row below 0 and nothing is appended.
int InsertRunRow(RunsGridModel &grid, const QString &boxText, bool append);

// The question Delete asks for a row ("Delete Run #r (time penalty) ?").
QString DeleteRunQuestion(const RunsGridModel &grid, int row);
inline const QString kDeleteRunTitle = QStringLiteral("Are you sure?");

// A typed text is a run that can be stored: a status word, or a clean time
// above 0 whose penalty part can be read.
bool IsStorableTypedRun(const ScoringRules &rules, const QString &typed);

// The instruction lines under a run list and under its typing box.
QString GridInstructions();
QString TypingInstructions(int family, bool statusKeysApply);

// A key typed into a typing box: whether it is taken as typed, or replaces
// the whole text (a status key on an empty or wholly selected box).
struct TypedKey {
    bool accepted = false;    // the character goes into the box
    bool replaced = false;    // the box's text becomes `text`
    bool commit = false;      // Enter or "*": commit the box
    QString text;
};
TypedKey FilterTypedKey(const ScoringRules &rules, QChar key, const QString &boxText, bool wholeTextSelected);

// A Motorkhana penalty code put behind the box's time: "45.100+X" with "G"
// gives "45.1+G", with "" gives "45.1"; "45.123" with "X" gives "45.123+X".
QString ReplacePenaltyCode(const QString &boxText, const QString &tag);

} // namespace vm

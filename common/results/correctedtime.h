#pragma once
// The corrected time of a run and the texts a run's corrected time is shown
// and stored as.
//
// One numeric rule: a clean run (status low four bits 1) is raw time + cones x
// cone penalty (+ gates x gate penalty when gates are counted and the field is
// 100 or more); a DNS run is 9999.998; every other run 9999.997. VmAdmin's
// ComputeCorrectedTime and the timing desk's DetermineTime are the same
// function. The programs differ only in their texts, kept apart below.

#include "results/scoringrules.h"

#include <QString>

namespace vm {

// Cones and gates of a cone field: with gates counted and a field of 100 or
// more, gates = field / 100 and cones = field mod 100; otherwise the whole
// field is cones. A negative field counts nothing.
struct ConeCount {
    int cones = 0;
    int gates = 0;
};
ConeCount SplitConeField(const ScoringRules &rules, int coneField);

// The penalty sum: raw + cones x cone penalty + gates x gate penalty. Every
// corrected time is this one expression, in whole milliseconds (qint64
// arguments) or in seconds (double arguments, summed in that order so the
// thousandths are those of the plain sum). A count may be fractional where a
// caller reads it from text. Status rules are the caller's: see below.
template <typename Time, typename Count>
constexpr Time PenaltySum(Time raw, Count cones, Count gates, Time conePenalty, Time gatePenalty)
{
    return raw + cones * conePenalty + gates * gatePenalty;
}
// The sum without gates.
template <typename Time, typename Count>
constexpr Time PenaltySum(Time raw, Count cones, Time conePenalty)
{
    return PenaltySum(raw, cones, Count{}, conePenalty, Time{});
}

// Corrected time in milliseconds.
qint64 CorrectedTimeMs(const ScoringRules &rules, double time, int coneField, int status);
// VmAdmin's entry point.
double ComputeCorrectedTime(const ScoringRules &rules, double time, int coneField, int status);
// The timing desk's entry point: the same numbers.
double DetermineTime(const ScoringRules &rules, double time, int coneField, int status);
// Raw time plus penalties whatever the status (what a DNF shows with DNF
// times on).
qint64 PenalisedTimeMs(const ScoringRules &rules, double time, int coneField);

// The status word of a run: "DNF", "DSQ", "RL" (two-lane family) or "RRN",
// "DNS"; empty for any other status. The whole value is compared.
QString StatusWord(const ScoringRules &rules, int status);

// How the cone count follows the time in a corrected-time text.
enum class SuffixForm {
    GatesFirst,  // "(2)", "(1,2)" gates then cones: recompute (VmAdmin and desk)
    ConesFirst,  // "(2)", "(2,1)" cones then gates: VmAdmin's time editing
    DeskLetters, // "(2)", "(2c1g)": the desk's run-row writer
    Plus,        // "+2": Motorkhana time editing
};
QString ConeSuffix(const ScoringRules &rules, int coneField, SuffixForm form);

// The text a recompute stores in CT_CorrectedTime: status word for a run
// without cones and a status 2, 3, 4 or 8; otherwise the corrected time
// formatted "#00.000" followed by the cone suffix (gates first). `deskForm`
// gives the desk's wording (always "RRN" for a rerun).
QString RecomputedRunText(const ScoringRules &rules, double time, int coneField, int status,
                          bool deskForm = false);

// The desk's run-row text: the corrected time formatted "00.000" followed by
// "(" cones ")" or "(" cones "c" gates "g)", or "DNF". The two-lane desk
// (family 1) writes "00.000" for a clean run without cones, else the
// corrected time as plain decimal text followed by "(" cones ")" or
// "(" cones "," off-courses ")", such as 46.345(2,1).
QString DeskRunRowText(const ScoringRules &rules, double time, int coneField, int status);

// Time texts.
QString FormatTime00(double seconds);   // "#00.000"
QString FormatTimeEdit(double seconds); // "###0.000"

} // namespace vm

#pragma once
// Penalty codes of Motorkhana tests (family 9): the time that counts for a
// run carrying a code, measured against the other competitors' clean runs on
// the same test. One rule for VmAdmin's time editing and the timing desk's
// re-rating.
//
//   empty          raw time
//   G, X           raw time + 5
//   WD, DNF, FTH,  slowest clean time of the others + 5 ...
//   COG, REV       ... at most twice the fastest
//   DNS            slowest + 10, at most twice the fastest
//   "+" n          raw time + n x cone penalty (n a 16-bit whole number;
//                  0 or below leaves the raw time); "+" alone, or "+" and
//                  anything else, cannot be read
//   anything else  raw time
// A code may be written with or without its leading "+"; letter case counts.

#include "results/scoringrules.h"

#include <QString>

namespace vm {

struct PenaltyReference {
    double slowest = 999.999; // slowest clean raw time of the others (999.999 none)
    double fastest = 999.0;   // fastest unpenalised raw time of the others (999 none)
};

enum class PenaltyKind { None, AddFive, Field, Cones, Bad };
// Classifies a penalty text; for Cones, *cones gets the count. Field codes
// need the reference times. Bad: "+" followed by something that is not a
// whole number.
PenaltyKind ClassifyPenalty(const QString &penalty, int *cones = nullptr, int *fieldSeconds = nullptr);

// The time that counts, in milliseconds. *ok false for a Bad text (the raw
// time is returned then).
qint64 PenaltyTimeMs(const ScoringRules &rules, double rawTime, const QString &penalty,
                     const PenaltyReference &ref, bool *ok = nullptr);

// Whose runs are "the others": every run not of this entrant (class and car
// number) and, when the member number is not empty, not of this member. A
// run stored without a member number is nobody's other run.
struct PenaltyOwner {
    QString memberId;
    QString classDes;
    QString carNumber;
};

// The reference times of a test from the stored runs.
double SlowestCleanTimeOfOthers(DbConnection &conn, int test, const PenaltyOwner &owner);
double FastestCleanTimeOfOthers(DbConnection &conn, int test, const PenaltyOwner &owner);

// VmAdmin's ComputePenaltyTime: reads the references only for field codes.
double ComputePenaltyTime(DbConnection &conn, const ScoringRules &rules, const PenaltyOwner &owner,
                          double rawTime, const QString &penalty, int test, bool *ok = nullptr);

// The timing desk's GetMultiCourseCorrectedTime: the same numbers; a text that
// cannot be read counts the raw time.
double GetMultiCourseCorrectedTime(DbConnection &conn, const ScoringRules &rules, const PenaltyOwner &owner,
                                   double rawTime, const QString &penalty, int course);

// Re-rates every penalised run (CT_Penalty not null) of a test after a run of
// that test was stored, and refreshes the totals of their cars. Codes are
// stored with their leading "+"; the time as "00.000".
bool UpdateMultiCourseCalcPenalties(DbConnection &conn, const ScoringRules &rules, int course,
                                    QString *error = nullptr);

} // namespace vm

#pragma once
// Small text and value rules the announcer's and the live program's
// standings share: fixed-width columns, trophies per class size, run status
// and penalty texts, ordinal places, row counts, and the live pages' link,
// JSON and letter helpers. Pure functions.

#include "db/stores/readmodels/standingsstore.h"

#include <QHash>
#include <QString>
#include <vector>

namespace vm::standings {

// Right- and left-aligned in n characters; a longer text keeps its last
// (PadLeft) or first (PadRight) n characters.
QString PadLeft(const QString &text, int width);
QString PadRight(const QString &text, int width);

// 1 for 0 to 3 entries, 2 for 4 to 6, 3 for 7 to 9, then 4 + (n - 10) / 4.
int TrophiesForClassSize(int entries);

// Occurrences of the delimiter; 0 for an empty delimiter, -1 for an empty text.
int CountDelimiters(const QString &text, const QString &delimiter);

// "DNF", "DSQ", "RL" (two-lane) or "RRN", "DNS"; "" otherwise.
QString GetRunStatusText(int status, bool twoLane);
// The penalty text of a run for the outside sender: "+" and the cones (or
// "+" gates "+" cones when gates are counted and the field is above 99), or
// the status word.
QString FormatRunPenaltyText(int status, const QString &cones, int family, bool showMissedGates);

// "1st", "2nd", "3rd", "4th" ... "11th", "21st", "101st"...
QString OrdinalText(int place);

// The smallest whole number not below x (x of 0 or more).
int RoundUp(double x);

// Tyre maker of a code, padded or cut to 11 characters; ten blanks when the
// code has no maker.
QString TireMakerText(const QHash<int, QString> &makers, int code);

// The smallest number among a member's runs on a course, leaving out status
// words and DNF runs; 10000 when none is above 0.
double GetMemberCourseBest(const std::vector<db::StandingRun> &runs, int course);

// The most runs these runs hold on any one course (0 without runs).
int MostRunsOnACourse(const std::vector<db::StandingRun> &runs);

// True when every run of the class (CT_ClassDes equal, letter case ignored)
// has a time stamp of one date; true also without runs.
bool ClassRunsOnOneDay(const std::vector<db::StandingRun> &runs, const QString &classDes);

// Live pages.
QString BuildCssLinks(const QString &cssSetting);
QString JsonPair(const QString &key, const QString &value, int kind);
bool StartsWithLetter(const QString &text);

} // namespace vm::standings

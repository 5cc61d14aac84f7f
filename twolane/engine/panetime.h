#pragma once
// The time text of a pane ("45.123", "45.123\r\n+2", "32.345\r\n+2 +1oc")
// read once into its parts, and the text made again from them.
//
// Two readings, for two callers:
// - Lenient (the cone and off-course buttons): never refuses. Only CR LF
//   pairs are dropped; the time part is everything before the first "+",
//   kept as written; the cones are the whole number after the first "+"
//   (-32768 to 32767), the off-course count the whole number after the
//   second "+" when "oc" follows it anywhere (0 to 99). "t+1oc" is one cone.
// - Strict (the lane run storage): every CR and LF dropped and blanks
//   trimmed; the time part must be a number, every part after a "+" one or
//   two digits, with "oc" after it an off-course count, without one cones;
//   parts of one kind add up ("t+1+1" is two cones, "t+1oc" one off-course
//   and no cone). Anything else is refused.
// A blank text reads as no time and no penalties either way.

#include <QString>

#include <optional>

namespace vm::twolane {

enum class PaneTextRead { Lenient, Strict };

// The most cones a pane carries: the stored cone field counts hundreds as
// missed gates. The most off-course a lenient reading takes too.
inline constexpr int kMaxPaneCones = 99;

struct PaneTime {
    QString shown;             // the time part as written ("45.123", "0.000", "DNF")
    std::optional<double> raw; // the time part as a number; none when blank or not a number
    int cones = 0;
    int offCourse = 0;
    bool operator==(const PaneTime &) const = default;
};

// The parts of a time text; none when Strict refuses it.
std::optional<PaneTime> ReadPaneTime(const QString &text, PaneTextRead how);

// The pane's time text: the time part alone without penalties, else the
// time part, CR LF, "+n", and " +moc" when m is above 0.
QString PaneTimeCaption(const PaneTime &time);

} // namespace vm::twolane

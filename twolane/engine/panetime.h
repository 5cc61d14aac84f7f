#pragma once
// A pane's run figures as values, and the captions its labels show of them.
//
// The time (lbTime) is a PaneClock: its figure in thousandths, or a word
// shown in its place ("DNF"), or nothing; its cone and off-course counts;
// how the figure is written ("0.000" or the manual entry's "00.000") and
// whether CR LF stands before the "+" of the penalties ("45.123\r\n+2 +1oc")
// or not (the manual entry's "05.123+2"). The reaction and 60-foot times
// (lbRT, lb60) are PaneFigures ("0.512", a bye's blank " ", or nothing),
// the red light (lbRL) a PaneLight ("YES", "NO" or nothing).
//
// Each has one caption function, which the model and the window show, and
// one reader of a caption, for the edges where a caption comes as text (the
// pane snapshot's rows, a caption the operator or a test gives). A caption
// in none of the forms the desk writes is kept whole as read (`written`):
// it is shown as it is, and what its readers take of it is what they took
// of the text before.
//
// A time text read into its parts (PaneTime), two readings for two callers:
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
// A blank text reads as no time and no penalties either way. A PaneClock
// gives the same readings from its values (PaneClockLenient,
// PaneClockStrict), without its caption.

#include <QString>
#include <QtGlobal>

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

// How a time's figure is written: "0.000" (the clock's "#0.000" writes the
// same) or "00.000".
enum class PaneDigits : quint8 { One, Two };
// What stands before the "+" of the penalties: CR LF, or nothing.
enum class PanePenaltyLine : quint8 { Below, Inline };

// lbTime.
struct PaneClock {
    std::optional<qint64> ms; // the figure in thousandths
    QString word;             // without a figure: the word shown ("DNF"), as written
    PaneDigits digits = PaneDigits::One;
    PanePenaltyLine line = PanePenaltyLine::Below;
    int cones = 0;
    int offCourse = 0; // shown when above 0
    QString written;   // a caption in none of the desk's forms, kept whole
    bool isEmpty() const;
    bool operator==(const PaneClock &) const = default;
};

// A figure alone, without penalties (Two only where it shows: a caption is
// read back into the same value).
PaneClock PaneClockOf(qint64 ms, PaneDigits digits = PaneDigits::One);
QString PaneClockCaption(const PaneClock &clock);
PaneClock ReadPaneClock(const QString &caption);
// What the two readings of its caption give.
PaneTime PaneClockLenient(const PaneClock &clock);
std::optional<PaneTime> PaneClockStrict(const PaneClock &clock);
// The number its caption starts with (VB's Val): the figure in seconds, 0
// without one; PaneClockMs in whole thousandths; PaneClockLeadValue the
// number its first line starts with.
double PaneClockValue(const PaneClock &clock);
qint64 PaneClockMs(const PaneClock &clock);
double PaneClockLeadValue(const PaneClock &clock);
// Whether the pane shows the word alone (blanks around it aside).
bool PaneClockShowsWord(const PaneClock &clock, const QString &word);

// lbRT and lb60.
struct PaneFigure {
    std::optional<qint64> ms; // shown as "0.000"
    bool blank = false;       // " ": a bye's reaction time
    QString written;          // a caption in none of the desk's forms, kept whole
    bool isEmpty() const { return !ms && !blank && written.isEmpty(); }
    bool operator==(const PaneFigure &) const = default;
};

PaneFigure PaneFigureOf(qint64 ms);
QString PaneFigureCaption(const PaneFigure &figure);
PaneFigure ReadPaneFigure(const QString &caption);
// The number its caption starts with (Val), and in whole thousandths.
double PaneFigureValue(const PaneFigure &figure);
qint64 PaneFigureMs(const PaneFigure &figure);
// The figure a stored run takes: none for no figure, a blank or "---".
std::optional<double> PaneFigureSeconds(const PaneFigure &figure);

// lbRL.
struct PaneLight {
    std::optional<bool> redLit; // "YES" / "NO"; none: nothing shown
    QString written;            // a caption in none of the desk's forms, kept whole
    bool isEmpty() const { return !redLit && written.isEmpty(); }
    bool operator==(const PaneLight &) const = default;
};

PaneLight PaneLightOf(bool redLit);
QString PaneLightCaption(const PaneLight &light);
PaneLight ReadPaneLight(const QString &caption);
// "YES", blanks around it aside: the run is stored as a red light.
bool PaneRedLit(const PaneLight &light);

} // namespace vm::twolane

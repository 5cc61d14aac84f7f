#pragma once
// The two lanes' result panes without a window. Eight panes, numbered 0 to
// 7: pane p belongs to lane p mod 2 (0 left, 1 right) and row p div 2 (row 0
// on top, the car that started last); the pane below pane p is p + 2. Panes
// 0 to LastPaneIndex are shown, 6 and 7 keep the first round of a challenge
// pairing out of sight.
//
// A pane is one record (PaneRecord): its captions, the run's figures as
// values (panetime.h: the time with its penalties, the reaction and 60-foot
// times, the red light and the time kept for Undo; their captions are made
// from them), colours, the state of its cone, off-course and DNF controls,
// and its start time (PaneStartTime, the millisecond counter at the car's
// start, 0 for no running clock). The
// window draws the model and forwards clicks; everything that changes a pane
// goes through the operations below, which announce the change as
// dataChanged of the pane's row.
//
// Colours are kept as the panes' own 32-bit values (red in the low byte,
// blue in the high byte; the system colour of button faces is kButtonFace),
// the values the snapshot table stores.

#include "panetime.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

namespace vm::twolane {

namespace PaneColor {
inline constexpr qint32 kButtonFace = qint32(0x8000000F);
inline constexpr qint32 kBlack = 0x000000;
inline constexpr qint32 kWhite = 0xFFFFFF;
inline constexpr qint32 kRed = 0x0000FF;
inline constexpr qint32 kGreen = 0x00FF00;
inline constexpr qint32 kBlue = 0xFF0000;
inline constexpr qint32 kYellow = 0x00FFFF;
inline constexpr qint32 kCyan = 0xFFFF00;
inline constexpr qint32 kViolet = 0xFF0080;
inline constexpr qint32 kLightBlue = 0xFF8080;
} // namespace PaneColor

inline constexpr int kPaneCount = 8;
// LastPaneIndex: the last pane in use (three rows of two lanes).
inline constexpr int LastPaneIndex = 5;

// The cars of each lane that have started and whose finish is not taken
// yet (the timer loop's counts), with the timer's counter at each one's
// start, oldest first (timers that count: DDI, RaceBox). The oldest car of a
// lane is on the lowest of its panes on course: with n cars on course, the
// lane's panes of rows 0 to n - 1.
struct CarsOnCourse {
    std::array<int, 2> count{0, 0};
    std::array<QList<qint64>, 2> startCounters;
};

struct PaneRecord {
    // Captions (lbCar, lbClass, lbCarNo, lbName, lbInfo, lbTimeStamp, lbInDB,
    // lbCones, lbDialIn, lbChalDialin, lbBreakout).
    QString car, carClass, carNo, name, info, timeStamp, inDb, cones, dialIn, chalDialIn, breakout;
    // The run's figures (lbTime, lbRT, lbRL, lb60, and lbTimeUndo: a time
    // kept for Undo).
    PaneClock time, timeUndo;
    PaneFigure rt, sixtyFt;
    PaneLight rl;
    qint32 backColor = PaneColor::kButtonFace;
    qint32 foreColor = PaneColor::kBlack; // every label's text colour
    qint32 rlForeColor = PaneColor::kBlack; // lbRL's own colour
    qint64 startTime = 0; // PaneStartTime
    QString coneTag; // cmdCone's Tag: the cone count in a ladder ("" or "0": none)
    bool dnf = false; // ckDNF ticked
    bool dnfShown = false, dnfEnabled = true;
    bool coneShown = false, coneEnabled = true;
    bool ocShown = true;
    bool dialInShown = true;
    bool breakoutShown = false; // lbBreakout visible (a challenge's breakout above 0)
    bool operator==(const PaneRecord &) const = default;
};

// What one pane shows, as model columns (row = pane number).
enum class PaneField {
    Car, Class, CarNo, Name, Time, RT, RL, SixtyFt, Info, TimeStamp, InDB, TimeUndo, Cones, DialIn, ChalDialIn,
    Breakout, Count
};

// Red, green and blue of a pane colour; none for the button face, which is
// the screen's own.
std::optional<std::array<int, 3>> PaneColorRgb(qint32 value);

// A car number as a pane shows it after an override: right-aligned in three
// characters; a longer number is shown whole, never cut.
QString RightAlignCarNumber(const QString &carNo);

// runningClock: milliseconds since startTime by the given counter; 0 when
// startTime is 0.
qint64 runningClock(qint64 startTime, qint64 now);

class PaneModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // now: the PC's millisecond counter (tests pass their own clock).
    explicit PaneModel(std::function<qint64()> now = {}, QObject *parent = nullptr);

    const PaneRecord &pane(int n) const { return panes_.at(n); }
    qint64 now() const { return now_(); }
    static int laneOf(int n) { return n % 2; }

    // Whether a challenge ladder is loaded (ActiveChallenge not 0): the top
    // panes show their DNF box and cone button then.
    // While a ladder is loaded a cleared top pane shows its cone button only
    // when the challenge cone rule gives cones ("2SEC").
    void setChallengeLoaded(bool loaded, bool conesShown = true)
    {
        challenge_ = loaded;
        challengeCones_ = conesShown;
    }
    bool challengeLoaded() const { return challenge_; }
    bool challengeConesShown() const { return challengeCones_; }

    // ClearTimePane: empties pane n.
    void ClearTimePane(int n);
    // Reset All's pane part: panes 0 to LastPaneIndex emptied, panes 0 and 1
    // on the button face.
    void resetAll();
    // CopyTimePane: pane p's texts and back colour onto pane q.
    void CopyTimePane(int p, int q);
    // ShiftTimePaneDown: pane n one row down (onto n + 2), emptied after
    // when clearSource is set.
    void ShiftTimePaneDown(int n, bool clearSource);
    // ShowPaneTime: the time in milliseconds, or none for the running clock;
    // the penalties stay.
    void ShowPaneTime(int n, std::optional<qint64> ms);
    // The same with the milliseconds as text (a timer line's digits; empty
    // for the running clock), read once.
    void ShowPaneTime(int n, const QString &timeText);
    // ChangeFrameBackColor: the pane's back colour and its labels' colour.
    void ChangeFrameBackColor(int n, qint32 back, qint32 fore);
    // StartCarOnPane: the car of input box n onto pane n (0 or 1): the box's
    // text split into number and class by the caller (a class "BYE" leaves
    // the class empty), its name and car labels; offset: the head start in
    // seconds, the clock then runs as if the car had started that long ago.
    void StartCarOnPane(int n, const QString &carNo, const QString &carClass, const QString &boxName,
                        const QString &boxCar, double offset);

    // A car override on pane n (ChangeRunningCarClass, the pane's part):
    // to a bye, the pane's car gone, "BYE" as its class and its clock
    // stopped; to a car found, its name, car, number and class shown.
    void overrideToBye(int n);
    void showOverrideCar(int n, const QString &carNo, const QString &carClass, const QString &name,
                         const QString &car);

    // Single fields, for the timer loop and run storage. A caption of the
    // run's figures given as text (Time, RT, RL, SixtyFt, TimeUndo) is read
    // once by its reader (panetime.h); field() gives every field's caption.
    void setField(int n, PaneField field, const QString &text);
    QString field(int n, PaneField field) const;
    // The run's figures.
    void setTime(int n, const PaneClock &time);
    void setTimeUndo(int n, const PaneClock &time);
    void setRt(int n, const PaneFigure &rt);
    void setSixtyFt(int n, const PaneFigure &sixtyFt);
    void setRl(int n, const PaneLight &rl);
    void setStartTime(int n, qint64 startTime);
    void setRedLightColor(int n, qint32 fore);
    void setDnf(int n, bool ticked);
    void setConeTag(int n, const QString &tag);
    // The back colour alone (the labels keep theirs).
    void setBackColor(int n, qint32 back);
    void setControls(int n, bool coneShown, bool coneEnabled, bool dnfShown, bool dnfEnabled, bool ocShown);
    // The whole record at once (the snapshot's restore).
    void setPane(int n, const PaneRecord &record);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    PaneRecord &at(int n);
    void changed(int n);
    template <typename Figure>
    void setFigure(int n, Figure PaneRecord::*field, const Figure &value)
    {
        at(n).*field = value;
        changed(n);
    }

    std::array<PaneRecord, kPaneCount> panes_;
    std::function<qint64()> now_;
    bool challenge_ = false;
    bool challengeCones_ = true;
};

} // namespace vm::twolane

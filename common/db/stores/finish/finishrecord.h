#pragma once
// One finish-table row as typed fields, and the one table of its columns:
// the desk's finish list (lstFinish) shows them in this order, its layout
// gives them their widths in this order, and the finish tables store them
// under these field names. Text exists only at the edges: the list's cells
// and the table's text columns (FN_Time, FN_RT, FN_60ft) take the texts
// given here, and the texts read back give the same values.

#include "core/runtime.h"
#include "core/scoredtime.h"
#include "db/stores/finish/finishcolumns.h"

#include <QString>
#include <optional>

namespace vm {

namespace FinishColumn {
inline constexpr int Ms = 0, Course = 1, RunNum = 2, TimeStamp = 3, Num = 4, Class = 5, Time = 6,
                     Penalty = 7, Car = 8, Name = 9, RT = 10, SixtyFt = 11, Order = 12;
inline constexpr int Count = 13;

// A column's heading in the list (empty for the hidden ones) and its field
// in the finish tables (null for the list's own column Ms).
struct Info {
    int column;
    const char *heading;
    QLatin1StringView field;
};
inline constexpr Info kColumns[Count] = {
    {Ms, "", {}},
    {Course, "Course", col::Finish::FN_CourseNum},
    {RunNum, "Run#", col::Finish::FN_RunNum},
    {TimeStamp, "TimeStamp", col::Finish::FN_TimeStamp},
    {Num, "Num", col::Finish::FN_DrNum},
    {Class, "Class", col::Finish::FN_ClassDes},
    {Time, "Time", col::Finish::FN_Time},
    {Penalty, "Penalty", col::Finish::FN_Penalty},
    {Car, "Car", col::Finish::FN_Car},
    {Name, "Name", col::Finish::FN_DrName},
    {RT, "RT", col::Finish::FN_RT},
    {SixtyFt, "60FT", col::Finish::FN_60ft},
    {Order, "", col::Finish::FN_Order},
};
constexpr bool inOrder()
{
    for (int i = 0; i < Count; ++i)
        if (kColumns[i].column != i)
            return false;
    return true;
}
static_assert(inOrder(), "the column table lists the columns in their order");
} // namespace FinishColumn

// A start-tree time of a finish row (reaction or 60-ft): a time, the void
// mark "---" the operator sets, or nothing yet.
struct TreeTime {
    RunTime time;
    bool voided = false;

    static TreeTime none() { return {}; }
    static TreeTime voidMark() { return {RunTime(), true}; }
    static TreeTime of(RunTime t) { return {t, false}; }

    bool isEmpty() const { return !voided && time.isNone(); }
    // "0.000" for a time, "---" when void, empty for nothing.
    QString text() const;
    // The reverse of text(); a text that is neither is nothing.
    static TreeTime fromText(const QString &text);

    friend bool operator==(const TreeTime &a, const TreeTime &b)
    {
        return a.voided == b.voided && a.time == b.time;
    }
};

// The finish row's time as the list and FN_Time show it ("#00.000"), empty
// for no time; and the time of such a text (blanks around allowed).
QString FinishTimeText(RunTime time);
RunTime FinishTimeOfText(const QString &text);
// The time a row without a timed run holds for its outcome, which its
// FN_Time and its run's raw time store: a DNF row the desk adds at the end of
// the list (Void) 999.000, a waiting Motorkhana car that did not start (Dns)
// 99.999. No time for any other mark.
RunTime FinishTimeOfOutcome(ScoredTime::Mark mark);

// A whole number of a row (course, run number): its text, empty for none;
// and the number of a text (empty or blank: none).
QString FinishWholeText(const std::optional<int> &value);
std::optional<int> FinishWholeOfText(const QString &text);

namespace db {

// One finish-table row. Course and run number are none when the row has
// none (a null or 0 read back is none); the penalty is the operator's
// penalty words as the row shows them (cones "+2", cones and gates
// "+2c +1g", a status word, a figure), kept as written.
struct FinishRecord {
    int order = 0; // FN_Order; 0 before the row has one
    std::optional<int> course;
    std::optional<int> runNumber;
    QString timeStamp; // the run's key stamp, "mm/dd/yyyy hh:mm:ss", as stored
    QString number, classDes;
    RunTime time;
    QString penalty;
    QString car, name;
    TreeTime rt, sixtyFt;
};

// The rows a read gives are the same records.
using FinishTableRow = FinishRecord;

} // namespace db
} // namespace vm

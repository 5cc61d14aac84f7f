#pragma once
// The finish-list commands of the desk's keys and buttons that change rows
// rather than one penalty: removing a time (with its question), removing a
// row, Restore, the void marks of RT and 60-ft, Move Up / Move Down, the DNF
// button, the Motorkhana penalty menu and the block shift of times.
//
// Every change reaches the finish table by the row's FN_Order and the run by
// the run recorder's write-back; a question answered anything but Yes
// changes nothing.

#include "timemoves.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace vm
{

class FinishListEditor;
class FinishListModel;
class RunRecorder;

enum class ListResult { Done, Nothing, Declined, ReadOnly, Failed };

// The test number the course selector moves to: up adds one (from below 1:
// 1), at most 15 and never beyond the course finish tables there are; down
// subtracts one, never below 1.
int NextTestNumber(int current, bool up, int courseTables);

class FinishListCommands
{
public:
    FinishListCommands(FinishListEditor &desk, FinishTimeMoves &moves, RunRecorder &recorder);
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // The Delete key: asks "Confirm Remove Time?" for a timed row unless
    // `exactlyCtrl`; then clears the row's time and removes its run.
    ListResult deleteTime(int row, bool exactlyCtrl);
    // The Remove button: asks "Confirm Remove Time" for a timed row, removes
    // its run, the row and its finish-table row, and closes the order gap.
    ListResult removeRow(int row);
    // Restore: the time as received (column 0), written back.
    ListResult restore(int row);
    // The void mark "---" of the RT (10) or 60FT (11) cell toggled.
    ListResult toggleVoid(int row, int column);
    // Move Up / Move Down of a waiting row; with exactly Ctrl (Alt) in event
    // type 1 the RT (60FT) cells of the two rows are exchanged instead.
    // *selected: the row to select afterwards.
    ListResult moveButton(int row, MoveDirection dir, Qt::MouseButton button, Qt::KeyboardModifiers mods,
        int *selected);
    // The DNF button; *selected: the row to select afterwards.
    ListResult dnfButton(int row, Qt::MouseButton button, Qt::KeyboardModifiers mods, int *selected);
    // An item of the Motorkhana penalty menu; "DNS" on a waiting car stores
    // a run with time 99.999.
    ListResult motorkhanaPenalty(int row, const QString &tag);
    // Alt+Page Up: the times of rows r1..r2 move up one row each; the time
    // that row r1 - 1 had (normally none) ends on row r2. Needs r1 >= 2.
    ListResult shiftBlockUp(int r1, int r2);

private:
    bool validRow(int row) const;
    QString now() const;

    FinishListEditor &desk_;
    FinishTimeMoves &moves_;
    RunRecorder &recorder_;
    std::function<QDateTime()> clock_;
};

// Modifier tests of the desk's keys and clicks.
inline Qt::KeyboardModifiers ShiftState(Qt::KeyboardModifiers m)
{
    return m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}
inline bool ExactlyCtrl(Qt::KeyboardModifiers m) { return ShiftState(m) == Qt::ControlModifier; }
inline bool ExactlyAlt(Qt::KeyboardModifiers m) { return ShiftState(m) == Qt::AltModifier; }
inline bool ExactlyShift(Qt::KeyboardModifiers m) { return ShiftState(m) == Qt::ShiftModifier; }

} // namespace vm

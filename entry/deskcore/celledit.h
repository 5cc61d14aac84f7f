#pragma once
// In-place editing of a finish-list row: the cell a click opens (Run#, Num
// and Class together, Time), the characters each kind of cell accepts, and
// what Enter stores. A stored change reaches the finish table, the run in
// CombTimes, the car's bests, the audit log and the announcer.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <functional>

namespace vm
{

class FinishListEditor;

enum class EditKind { None, RunNum, Car, Time };

// The kind of edit a remembered click column opens: 2 Run#, 4 and 5 the
// car, 6 the time.
EditKind EditKindOfColumn(int column);
// The key filter of the edit box: the character to insert, or a null
// character when the key is dropped. Run# and Time take digits and ".";
// the car takes letters (made upper case) and digits.
QChar FilterEditChar(EditKind kind, QChar typed);

class FinishCellEdit
{
public:
    explicit FinishCellEdit(FinishListEditor &desk);
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // The text the box opens with on `row` for `kind`.
    QString openText(int row, EditKind kind) const;
    // Enter. False when nothing was stored (a value of 0, an entry without
    // number or class, a database error). The announce notice of the row's
    // car is inserted after a car or time edit also when nothing changed.
    bool commit(int row, EditKind kind, const QString &text);

private:
    bool commitCar(int row, const QString &text);
    bool commitTime(int row, const QString &text);
    bool commitRunNum(int row, const QString &text);
    int nextRun(int row) const;
    void announce(int row);
    void fillCourse(int row);

    FinishListEditor &desk_;
    std::function<QDateTime()> clock_;
};

} // namespace vm

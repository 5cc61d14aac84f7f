#pragma once
// The car entry pop-up of the timing desk without a window: the typing
// rules of its entry, the registered cars it suggests while the operator
// types, and what Enter does with the entry (resolve it to a registered car
// or the unregistered-car placeholder, then append it to the finish list or,
// with a multi-finish timer, put it on the selected timed row).

#include <QString>
#include <QStringList>
#include <functional>

namespace vm
{

class FinishListEditor;

// What the pop-up needs of the desk window.
struct CarPopupHooks {
    std::function<int()> selectedRow; // 0 when none
    std::function<void(int)> selectRow;
    std::function<void()> hiliteRow; // HiliteFinishRow
    // The typing box in car-edit mode with this text and Enter: the car goes
    // onto the selected finish-list row.
    std::function<void(const QString &)> editSelectedRowCar;
    std::function<void()> beep;
};

// One typed character: what it does to the entry.
enum class CarKey { Ignore, Append, Backspace, Commit, Close };
CarKey CarKeyOf(QChar typed);
// The entry after a typed character (letters in upper case; Backspace on an
// empty entry leaves it empty). Keys that do not change the entry leave it
// as it is.
QString TypeIntoCarEntry(const QString &entry, QChar typed);

// The unregistered-car placeholder.
inline const char *const kPlaceholderName = "Time Will Not Be Entered";
inline const char *const kPlaceholderCar = "Driver Registration Missing";

struct CarCommit {
    enum class Outcome {
        Added, // a row appended at the end of the list
        EditedRow, // multi-finish timer: the car put on the selected row
        Refused, // not a registered car while only those are allowed: beep, pop-up stays open
        Stopped, // no car number: the pop-up stays open
        Failed, // the row could not be stored (reported)
    };
    Outcome outcome = Outcome::Stopped;
    QString number, classDes, name, car;
    int row = 0; // the appended row
    int preRun = 0; // the pre-run number shown in Run# (0: none)
    bool overRunLimit = false; // the Penalty cell reads "DNF"
    // Why a car was refused, for the operator: "<class> <number> not found."
    // (the class left out when none was typed), or that a number typed
    // without a class is registered in several classes.
    QString message;

    // The pop-up closes after these.
    bool closes() const
    {
        return outcome == Outcome::Added || outcome == Outcome::EditedRow || outcome == Outcome::Failed;
    }
};

class CarEntryPopup
{
public:
    CarEntryPopup(FinishListEditor &desk, CarPopupHooks hooks);

    // At most ten registered cars ("number class") for an entry: a numeric
    // entry lists the numbers that begin with it; otherwise the entry's number
    // and class, joined by a blank, must begin "number class" of the car.
    // Ordered by the number's value, then the class order.
    QStringList suggestions(const QString &entry) const;

    // Enter with this entry (a taken suggestion already in it).
    CarCommit commit(const QString &entry);

    // The pre-run number of a car whose waiting row is list row `row`: its
    // counted runs plus its waiting rows from `row` up to the last timed row.
    int preRunNumber(const QString &number, const QString &classDes, int row) const;
    // Class_MaxRunsToCount of a class; 0 when the column or row is missing.
    int maxRunsToCount(const QString &classDes) const;

private:
    bool resolve(QString &number, QString &classDes, QString &name, QString &car, CarCommit *stop);
    CarCommit putOnSelectedRow(CarCommit c);
    CarCommit append(CarCommit c);
    void announceNextCar(const QString &number, const QString &classDes);

    FinishListEditor &desk_;
    CarPopupHooks hooks_;
};

} // namespace vm

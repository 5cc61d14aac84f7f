#pragma once
// The finish-list commands of the timing desk without a window: adding cars
// (typed, scanned, dropped in), the penalty and status words, writing a row
// back to the finish table and its run, and the table upkeep of the order.
//
// Order guarantee: list row r holds the finish-table row whose FN_Order is
// r. Every change of orders runs in one write transaction that first reads
// the table's highest order under a lock, so two desks sharing a table
// never give two rows one order nor leave a hole. When the table turns out
// to hold rows this list has not seen (another desk added them), the list is
// reloaded from the table after the change.

#include "recording/carentry.h"
#include "recording/deskevent.h"
#include "timerlink/deskhooks.h"

#include <QString>
#include <optional>
#include <functional>

namespace vm
{

class DbConnection;
class FinishListModel;
class RunRecorder;
struct DeskSettings;
struct FinishRow;
namespace db {
struct FinishRecord;
}
using FinishRecord = db::FinishRecord;

// Sounds and prompts the commands ask of the window.
class DeskFeedback
{
public:
    virtual ~DeskFeedback() = default;
    virtual void beep() = 0; // the system beep
    virtual void playSound(const QString &path) = 0; // PlaySoundFile
    virtual void focusFinishList() = 0;
};

enum class AddCarResult {
    Empty, // nothing entered
    NoNumber, // no car number in the entry: error sound
    Refused, // not an entrant while only valid car numbers are allowed: beep
    NotFound, // the class of the one entry with that number did not find it
    Added,
    Failed, // a database error (reported)
};

enum class PenaltyResult { NoRows, ReadOnly, Applied, Failed };

class FinishListEditor
{
public:
    FinishListEditor(DbConnection &conn, const DeskEvent &event, const DeskSettings &settings,
        FinishListModel &list, RunRecorder &recorder, AuditSink &audit, DeskFeedback &feedback);

    // The course selector of event type 9 (tbCourseNum).
    void setCourseSelector(int course);
    int courseSelector() const { return course_; }
    // The Practice Mode button: rows are not written back while it is down.
    void setPracticeMode(bool on) { practice_ = on; }
    // The program folder sound of an entry without a car number.
    void setErrorSoundPath(const QString &path) { errorSound_ = path; }

    QString finishTable() const;

    // LoadFinishList.
    bool loadFinishList();

    // AddCarToFinishListBox: `position` 1 .. rows + 1 (rows + 1 appends);
    // -1 becomes 1 and is written back.
    AddCarResult addCarToFinishListBox(const QString &entry, int &position);
    // manualGridCar: the new row's number, 0 when the car is no entrant.
    int manualGridCar(const QString &car, const QString &classDes);
    // Appends a car already resolved (registered or not) as a waiting row,
    // in the table and the list in one transaction, with its audit line.
    // The new row's number, 0 on a failure (reported).
    int appendCar(const QString &car, const QString &classDes, const QString &name, const QString &carText);
    // IsCarOnGrid: searched among the last ten rows; 0 when not there.
    int isCarOnGrid(const QString &car, const QString &classDes) const;
    // AddUnregisteredDriver: a Driver row for a car that has none. True when
    // one was added.
    bool addUnregisteredDriver(const QString &classDes, const QString &number);

    // GetDriverNameAndCar: false (texts untouched) when not an entrant.
    bool driverNameAndCar(const QString &car, const QString &classDes, QString *name, QString *carText);

    // UpdateFinishCar on list row `row` (row 1 when 0).
    PenaltyResult updateFinishCar(const QString &word, int row);

    // UpdateFinishRecordPerRec: the row to the finish table and, when it has
    // a run, the run to CombTimes with the car's bests, in one transaction
    // (the run recorder's write-back; `newRun` as there).
    bool writeBackRow(int row, bool newRun = false);
    // ClearFinishRowTime.
    bool clearFinishRowTime(int row);

    // Table upkeep, each in one transaction (the list is not touched).
    bool removeFinishRow(const QString &car, const QString &classDes, int order);
    bool removeGridRow(const QString &car, const QString &classDes, int order);
    bool updateRowFieldByOrder(const QString &table, const QString &field, int order, const QString &value);

    // The course whose bests a penalty on a row with this Run# recomputes;
    // 0: none (other event types with an empty Run#).
    int bestsCourseForRun(std::optional<int> runNumber) const;

    DbConnection &connection() { return conn_; }
    const DeskEvent &event() const { return event_; }
    const DeskSettings &settings() const { return settings_; }
    FinishListModel &list() { return list_; }
    AuditSink &audit() { return audit_; }

private:
    bool lookUpEntrant(const QString &car, const QString &classDes, QString *name, QString *carText);
    bool insertRow(int &position, const FinishRow &row, FinishRecord rec, bool append);
    void report(const QString &what, const QString &error);

    DbConnection &conn_;
    const DeskEvent &event_;
    const DeskSettings &settings_;
    FinishListModel &list_;
    RunRecorder &recorder_;
    AuditSink &audit_;
    DeskFeedback &feedback_;
    int course_ = 1;
    bool practice_ = false;
    QString errorSound_;
};

} // namespace vm

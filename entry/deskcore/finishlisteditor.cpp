#include "finishlisteditor.h"

#include "recording/announce.h"

#include "penaltyword.h"

#include "recording/carentry.h"
#include "recording/finishlist.h"
#include "recording/finishtable.h"
#include "recording/runrecorder.h"
#include "recording/runrow.h"
#include "timerlink/desksettings.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/finish/finishtablestore.h"
#include "db/stores/heats/gridstore.h"
#include "results/bests.h"

namespace vm
{

namespace
{


// LeftAlignText: the text padded with blanks and cut to `width`.
QString leftAlign(const QString &t, int width)
{
    return (t + QString(width, u' ')).left(width);
}


} // namespace

FinishListEditor::FinishListEditor(DbConnection &conn, const DeskEvent &event, const DeskSettings &settings,
    FinishListModel &list, RunRecorder &recorder, AuditSink &audit, DeskFeedback &feedback)
    : conn_(conn)
    , event_(event)
    , settings_(settings)
    , list_(list)
    , recorder_(recorder)
    , audit_(audit)
    , feedback_(feedback)
{
}

void FinishListEditor::setCourseSelector(int course)
{
    course_ = course;
    recorder_.setCourseSelector(course);
}

QString FinishListEditor::finishTable() const
{
    return GetFinishTableName(event_, course_);
}

void FinishListEditor::report(const QString &what, const QString &error)
{
    showMessage(what + QStringLiteral(": ") + error, MessageIcon::Warning);
}

bool FinishListEditor::loadFinishList()
{
    // Kept cars and times live on this list until the server has them.
    if (recorder_.serverAway()) {
        report(QStringLiteral("Cannot load the finish list"),
            QStringLiteral("it holds cars and times that wait for the server"));
        return false;
    }
    list_.setCourseHeading(event_.eventType() == 9 ? QStringLiteral("Test") : QStringLiteral("Course"));
    QString error;
    if (!list_.load(conn_, finishTable(), &error)) {
        report(QStringLiteral("Cannot load the finish list"), error);
        return false;
    }
    return true;
}

bool FinishListEditor::lookUpEntrant(const QString &car, const QString &classDes, QString *name, QString *carText)
{
    std::vector<db::DriverStore::NameAndCar> rows;
    if (!db::DriverStore(conn_).namesAndCars(car, classDes, &rows) || rows.empty())
        return false;
    const db::DriverStore::NameAndCar &r = rows.back();
    *name = leftAlign(r.name.trimmed() + u' ' + r.lastName.trimmed(), 25);
    QString c;
    for (const QString &part : { r.carYear, r.carMake, r.carModel, r.carColor })
        c += part.trimmed() + u' ';
    *carText = c;
    return true;
}

bool FinishListEditor::driverNameAndCar(
    const QString &car, const QString &classDes, QString *name, QString *carText)
{
    bool found = false;
    return EntryNameAndCar(conn_, car.toUpper(), classDes.toUpper(), name, carText, &found) && found;
}

AddCarResult FinishListEditor::addCarToFinishListBox(const QString &entry, int &position)
{
    if (entry.isEmpty())
        return AddCarResult::Empty;
    QString number, cls;
    SplitCarEntry(conn_, event_.lettersInCarNumbers, entry, &number, &cls);
    if (number.isEmpty()) {
        feedback_.playSound(errorSound_);
        return AddCarResult::NoNumber;
    }
    number = number.trimmed();
    cls = cls.trimmed();
    QString name, car;
    bool found = lookUpEntrant(number, cls, &name, &car);
    if (!found) {
        const QString mapped = GetMappedClass(settings_.map, cls);
        if (!mapped.isEmpty()) {
            found = lookUpEntrant(number, mapped, &name, &car);
            cls = mapped;
        }
    }
    if (!found && event_.eventType() == 1) {
        const QString bumped = GetBumpedClass(settings_.bump, cls);
        if (!bumped.isEmpty() && lookUpEntrant(number, bumped.toUpper(), &name, &car)) {
            found = true;
            cls = bumped.toUpper();
        } else if (lookUpEntrant(number, QStringLiteral("B2"), &name, &car)) {
            found = true;
            cls = QStringLiteral("B2");
        }
    }
    if (!found) {
        QStringList one;
        if (db::DriverStore(conn_).classesOfNumber(number, &one) && one.size() == 1) {
            cls = one.front().trimmed();
            if (!lookUpEntrant(number, cls, &name, &car))
                return AddCarResult::NotFound;
            found = true;
        }
    }
    if (!found) {
        if (!settings_.allowOnlyValidCarNum) {
            cls.clear();
            name.clear();
            car.clear();
        } else if (number == QLatin1String("999") && cls.toUpper() == QLatin1String("Z")) {
            cls = QStringLiteral("Z");
            car = QStringLiteral("Driver Registration Missing");
            name = QStringLiteral("Time Will Not Be Entered");
        } else {
            feedback_.beep();
            return AddCarResult::Refused;
        }
    }

    if (position == -1)
        position = 1;
    FinishRow row;
    row.number = number;
    row.classDes = cls;
    row.car = car.trimmed();
    row.name = name.trimmed();
    FinishRecord rec = FinishRecordOf(row);
    rec.name = name; // the table keeps the 25-character form
    rec.car = car;
    if (!insertRow(position, row, rec, position > list_.dataRowCount()))
        return AddCarResult::Failed;
    audit_.WriteAuditLine(QStringLiteral("ADD CAR  - ") + number.trimmed() + u' ' + cls.trimmed()
        + QStringLiteral(", ") + name.trimmed());
    return AddCarResult::Added;
}

bool FinishListEditor::insertRow(int &position, const FinishRow &row, FinishRecord rec, bool append)
{
    const QString table = finishTable();
    if (!IsFinishTableName(table))
        return false;
    QString error;
    int max = 0;
    const int wanted = position;
    // One unit of work: the end of the table is read under the lock that
    // orders the desks, later rows move down and the row goes in; run again
    // whole when another desk wins the lock.
    // Past the end: the end of the table, whatever other desks added.
    const FinishRecord waiting = WaitingFinishRecord(rec.number, rec.classDes, rec.name, rec.car);
    const TxResult tx = RunInTransaction(conn_, [&] {
        error.clear();
        return db::FinishTableStore(conn_).place(
            table, waiting, event_.eventType() == 9, append ? 0 : wanted, &position, &max, &error);
    });
    if (!tx.committed()) {
        position = wanted;
        report(QStringLiteral("Cannot add the car to the finish list"), tx.describe(error));
        return false;
    }
    if (max != list_.dataRowCount()) {
        // Another desk changed the table since this list was loaded.
        loadFinishList();
        return true;
    }
    FinishRow added = row;
    added.order = position;
    NoteRowEntrant(conn_, added);
    if (position > list_.dataRowCount()) {
        list_.appendRow(added);
        return true;
    }
    // Insert: every row from `position` down moves one lower and its order
    // grows by one.
    const int n = list_.dataRowCount();
    FinishRow last = list_.row(n);
    last.order = n + 1;
    list_.appendRow(last);
    for (int r = n; r > position; --r) {
        FinishRow moved = list_.row(r - 1);
        moved.order = r;
        list_.setRow(r, moved);
    }
    list_.setRow(position, added);
    return true;
}

int FinishListEditor::manualGridCar(const QString &car, const QString &classDes)
{
    if (db::DriverStore(conn_).countEntrant(classDes, car) <= 0)
        return 0;
    QString name, carText;
    driverNameAndCar(car, classDes, &name, &carText);
    return appendCar(car, classDes, name, carText);
}

int FinishListEditor::appendCar(const QString &car, const QString &classDes, const QString &name, const QString &carText)
{
    // While the server is away the recorder keeps the car on the list and
    // writes its finish row once the server is back.
    const auto keptByRecorder = [&] {
        const int r = recorder_.addCar(car, classDes, name, carText);
        if (r == 0) {
            report(QStringLiteral("Cannot add the car to the finish list"), recorder_.lastError());
            return 0;
        }
        audit_.WriteAuditLine(QStringLiteral("MAN GRID - Add Car, ") + car + u' ' + classDes + QStringLiteral(", ")
                              + name + u' ' + carText);
        return r;
    };
    if (recorder_.serverAway())
        return keptByRecorder();
    FinishRow row;
    row.timeStamp = QStringLiteral(" ");
    row.number = car;
    row.classDes = classDes;
    row.name = name;
    row.car = carText;
    int position = list_.dataRowCount() + 1;
    const QString table = finishTable();
    const FinishRecord waiting = WaitingFinishRecord(car, classDes, name, carText);
    QString error;
    int max = 0;
    const TxResult tx = RunInTransaction(conn_, [&] {
        error.clear();
        return db::FinishTableStore(conn_).place(table, waiting, event_.eventType() == 9, 0, &position, &max, &error);
    });
    if (!tx.committed()) {
        if (!tx.outcomeUnknown && (tx.connectionLost || conn_.connectionLostSeen()))
            return keptByRecorder();
        report(QStringLiteral("Cannot add the car to the finish list"), tx.describe(error));
        return 0;
    }
    if (max != list_.dataRowCount()) {
        loadFinishList();
    } else {
        row.order = position;
        NoteRowEntrant(conn_, row);
        list_.appendRow(row);
    }
    audit_.WriteAuditLine(QStringLiteral("MAN GRID - Add Car, ") + car + u' ' + classDes
        + QStringLiteral(", ") + name + u' ' + carText);
    return position;
}

int FinishListEditor::isCarOnGrid(const QString &car, const QString &classDes) const
{
    const int rows = list_.dataRowCount() + 1; // grid rows with the heading
    const int stop = rows >= 10 ? rows - 10 : 1;
    for (int r = rows - 1; r >= stop && r >= 1; --r) {
        if (list_.row(r).classDes == classDes && list_.row(r).number == car)
            return r;
    }
    return 0;
}

bool FinishListEditor::addUnregisteredDriver(const QString &classDes, const QString &number)
{
    // Any row of this class and number counts, with or without a member
    // number: a second insert would break the one-entry-per-car rule.
    db::DriverStore drivers(conn_);
    if (drivers.countEntrant(classDes, number) != 0)
        return false;
    QString error;
    if (!drivers.addUnregistered(classDes, number, &error)) {
        report(QStringLiteral("Cannot add the unregistered car"), error);
        return false;
    }
    return true;
}

int FinishListEditor::bestsCourseForRun(std::optional<int> runNumber) const
{
    const int run = runNumber.value_or(0);
    switch (event_.eventType()) {
    case 1:
        return run <= 3 ? 1 : run <= 6 ? 2 : 3;
    case 9:
        return 1;
    default:
        if (!runNumber)
            return 0;
        return run > event_.rules.runsPerCourse ? 2 : 1;
    }
}

PenaltyResult FinishListEditor::updateFinishCar(const QString &word, int row)
{
    if (event_.rules.readOnly) {
        showMessage(QStringLiteral("Read Only.  Cannot modify runs"));
        return PenaltyResult::ReadOnly;
    }
    if (list_.dataRowCount() < 1) {
        feedback_.focusFinishList();
        return PenaltyResult::NoRows;
    }
    if (row < 1 || row > list_.dataRowCount())
        row = 1;
    const QString number = list_.row(row).number;
    const QString cls = list_.row(row).classDes;
    const PenaltyChange change
        = ApplyPenaltyWord(list_.row(row).penalty, word, event_.rules.gatesCounted(), number, cls);
    list_.changeRow(row, [&](FinishRow &r) { r.penalty = change.text; });
    if (!change.audit.isEmpty())
        audit_.WriteAuditLine(change.audit);
    if (!writeBackRow(row))
        return PenaltyResult::Failed;
    const int course = bestsCourseForRun(list_.row(row).runNumber);
    if (course > 0) {
        QString error;
        if (!RecalcCarBestRuns(conn_, event_.rules, cls, number, course, nullptr, &error)) {
            report(QStringLiteral("Cannot recompute the best runs"), error);
            return PenaltyResult::Failed;
        }
    }
    // The change is stored: the announcer and live results learn of it now,
    // not only with the next run of the class.
    if (change.changed && !practice_ && !number.trimmed().isEmpty()) {
        QString announceClass = cls;
        QString error;
        if (!AddAnnounceMemberUpdate(conn_, announceClass, number, &error))
            report(QStringLiteral("Cannot post the update notice"), error);
    }
    return PenaltyResult::Applied;
}

bool FinishListEditor::writeBackRow(int row, bool newRun)
{
    if (practice_)
        return true;
    return recorder_.writeBackRow(row, newRun);
}

bool FinishListEditor::clearFinishRowTime(int row)
{
    if (row < 1 || row > list_.dataRowCount())
        return false;
    const FinishRow cells = list_.row(row);
    QString error;
    // The run and the row's time go together or not at all.
    const TxResult tx = RunInTransaction(conn_, [&] {
        error.clear();
        const int run = cells.runNumber.value_or(0);
        const int course = cells.course.value_or(1);
        if (!RemoveRunFromCombTimesTable(conn_, event_, cells.number, cells.classDes, run, course,
                cells.timeStamp, cells.runId, &error))
            return false;
        return db::FinishTableStore(conn_).clearTime(finishTable(), cells.order, &error);
    });
    if (!tx.committed()) {
        report(QStringLiteral("Cannot clear the time"), tx.describe(error));
        return false;
    }
    list_.changeRow(row, [&](FinishRow &r) {
        r.time = RunTime();
        r.runNumber.reset();
        if (event_.eventType() != 9)
            r.course.reset();
        r.timeStamp.clear();
        r.synced.reset();
    });
    list_.setRunId(row, 0);
    return true;
}

bool FinishListEditor::removeFinishRow(const QString &car, const QString &classDes, int order)
{
    const QString table = finishTable();
    QString error;
    int removed = 0;
    const TxResult tx = RunInTransaction(conn_, [&] {
        error.clear();
        return db::FinishTableStore(conn_).removeCarAndCloseGap(table, order, car, classDes, &removed, &error);
    });
    if (!tx.committed()) {
        report(QStringLiteral("Cannot remove the finish-list row"), tx.describe(error));
        return false;
    }
    return removed > 0;
}

bool FinishListEditor::removeGridRow(const QString &car, const QString &classDes, int order)
{
    QString error;
    int removed = 0;
    const TxResult tx = RunInTransaction(conn_, [&] {
        error.clear();
        return db::GridStore(conn_).removeGridRow(car, classDes, order, &removed, &error);
    });
    if (!tx.committed()) {
        report(QStringLiteral("Cannot remove the grid row"), tx.describe(error));
        return false;
    }
    return removed > 0;
}

bool FinishListEditor::updateRowFieldByOrder(
    const QString &table, const QString &field, int order, const QString &value)
{
    if (table.toUpper() == QLatin1String("GRID"))
        return db::GridStore(conn_).setGridField(field, order, value);
    return db::FinishTableStore(conn_).setField(table, field, order, value);
}

} // namespace vm

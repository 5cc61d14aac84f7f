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
#include "scoring/bests.h"

namespace vm
{

namespace
{

namespace C = FinishColumn;

QString text(const SqlResult &r, size_t row, const char *col)
{
    return r.value(row, QLatin1String(col)).toString();
}

// LeftAlignText: the text padded with blanks and cut to `width`.
QString leftAlign(const QString &t, int width)
{
    return (t + QString(width, u' ')).left(width);
}

bool allDigits(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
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
    const SqlResult r = ExecuteSql(conn_,
        QStringLiteral("SELECT DR_Name, DR_LName, DR_Car_Year, DR_Car_Make, DR_Car_Model,"
                       " DR_Car_Color FROM Driver WHERE DR_Number = ? AND DR_ClassDes = ?"),
        { car, classDes });
    if (!r.ok() || r.empty())
        return false;
    const size_t last = r.size() - 1;
    *name = leftAlign(text(r, last, "DR_Name").trimmed() + u' ' + text(r, last, "DR_LName").trimmed(), 25);
    QString c;
    for (const char *col : { "DR_Car_Year", "DR_Car_Make", "DR_Car_Model", "DR_Car_Color" })
        c += text(r, last, col).trimmed() + u' ';
    *carText = c;
    return true;
}

bool FinishListEditor::driverNameAndCar(
    const QString &car, const QString &classDes, QString *name, QString *carText)
{
    const SqlResult r = ExecuteSql(conn_,
        QStringLiteral("SELECT DR_Name, DR_LName, DR_Car_Year, DR_Car_Make, DR_Car_Model,"
                       " DR_Car_Color FROM Driver WHERE DR_Number = ? AND DR_ClassDes = ?"),
        { car.toUpper(), classDes.toUpper() });
    if (!r.ok() || r.empty())
        return false;
    *name = text(r, 0, "DR_Name") + u' ' + text(r, 0, "DR_LName");
    *carText = QStringList { text(r, 0, "DR_Car_Year"), text(r, 0, "DR_Car_Make"), text(r, 0, "DR_Car_Model"),
        text(r, 0, "DR_Car_Color") }
                   .join(u' ');
    return true;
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
        const SqlResult one = ExecuteSql(
            conn_, QStringLiteral("SELECT DR_ClassDes FROM Driver WHERE DR_Number = ?"), { number });
        if (one.ok() && one.size() == 1) {
            cls = one.value(0, 0).toString().trimmed();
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
    row[C::Num] = number;
    row[C::Class] = cls;
    row[C::Car] = car.trimmed();
    row[C::Name] = name.trimmed();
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
    const TxResult tx = RunInTransaction(conn_, [&] {
        bool ok = true;
        error.clear();
        position = wanted;
        max = GetMaxFinishTableOrder(conn_, table, true, &ok, &error);
        if (!ok)
            return false;
        if (append || position > max) {
            position = max + 1; // the end of the table, whatever other desks added
        } else {
            const SqlResult shift = ExecuteSql(conn_,
                QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FN_Order = FN_Order + 1 WHERE FN_Order >= ?"),
                { position });
            if (!shift.ok()) {
                error = shift.error;
                return false;
            }
        }
        FinishRecord added = rec;
        added.order = position;
        added.runNum.clear();
        return AddFinishRecord(conn_, event_, table, added, &error);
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
    added[C::Order] = QString::number(position);
    if (position > list_.dataRowCount()) {
        list_.appendRow(added);
        return true;
    }
    // Insert: every row from `position` down moves one lower and its order
    // grows by one.
    const int n = list_.dataRowCount();
    FinishRow last = list_.row(n);
    last[C::Order] = QString::number(n + 1);
    list_.appendRow(last);
    for (int r = n; r > position; --r) {
        FinishRow moved = list_.row(r - 1);
        moved[C::Order] = QString::number(r);
        list_.setRow(r, moved);
    }
    list_.setRow(position, added);
    return true;
}

int FinishListEditor::manualGridCar(const QString &car, const QString &classDes)
{
    const SqlResult count = ExecuteSql(conn_,
        QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
        { classDes, car });
    if (!count.ok() || count.scalar(0).toInt() == 0)
        return 0;
    QString name, carText;
    driverNameAndCar(car, classDes, &name, &carText);
    return appendCar(car, classDes, name, carText);
}

int FinishListEditor::appendCar(const QString &car, const QString &classDes, const QString &name, const QString &carText)
{
    FinishRow row;
    row[C::Ms] = QStringLiteral(" ");
    row[C::RunNum] = QStringLiteral(" ");
    row[C::TimeStamp] = QStringLiteral(" ");
    row[C::Num] = car;
    row[C::Class] = classDes;
    row[C::Name] = name;
    row[C::Car] = carText;
    FinishRow stored = row;
    stored[C::Time] = QStringLiteral(" ");
    int position = list_.dataRowCount() + 1;
    // The row keeps its blank time stamp and time in the table.
    const QString table = finishTable();
    QString error;
    int max = 0;
    const TxResult tx = RunInTransaction(conn_, [&] {
        bool ok = true;
        error.clear();
        max = GetMaxFinishTableOrder(conn_, table, true, &ok, &error);
        if (!ok)
            return false;
        position = max + 1;
        FinishRecord rec = FinishRecordOf(stored);
        rec.order = position;
        rec.runNum.clear();
        return AddFinishRecord(conn_, event_, table, rec, &error);
    });
    if (!tx.committed()) {
        report(QStringLiteral("Cannot add the car to the finish list"), tx.describe(error));
        return 0;
    }
    if (max != list_.dataRowCount()) {
        loadFinishList();
    } else {
        row[C::Order] = QString::number(position);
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
        if (list_.cell(r, C::Class) == classDes && list_.cell(r, C::Num) == car)
            return r;
    }
    return 0;
}

bool FinishListEditor::addUnregisteredDriver(const QString &classDes, const QString &number)
{
    // Any row of this class and number counts, with or without a member
    // number: a second insert would break the one-entry-per-car rule.
    const SqlResult count = ExecuteSql(conn_,
        QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
        { classDes, number });
    if (!count.ok() || count.empty() || count.scalar(0).toInt() != 0)
        return false;
    const SqlResult ins = ExecuteSql(conn_,
        QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, "
                       "DR_LName, Dr_DSQ)"
                       " VALUES (?,?,?,?,?,?,0)"),
        { classDes, number, allDigits(number) ? QVariant(number.toLongLong()) : QVariant(),
            UnregisteredMemberNumber(classDes, number), QStringLiteral("Driver"),
            QStringLiteral("Number ") + number });
    if (!ins.ok()) {
        report(QStringLiteral("Cannot add the unregistered car"), ins.error);
        return false;
    }
    return true;
}

int FinishListEditor::bestsCourseForRun(const QString &runCell) const
{
    const int run = int(Val(runCell));
    switch (event_.eventType()) {
    case 1:
        return run <= 3 ? 1 : run <= 6 ? 2 : 3;
    case 9:
        return 1;
    default:
        if (runCell.trimmed().isEmpty())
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
    const QString number = list_.cell(row, C::Num);
    const QString cls = list_.cell(row, C::Class);
    const PenaltyChange change
        = ApplyPenaltyWord(list_.cell(row, C::Penalty), word, event_.rules.gatesCounted(), number, cls);
    list_.setCell(row, C::Penalty, change.text);
    if (!change.audit.isEmpty())
        audit_.WriteAuditLine(change.audit);
    if (!writeBackRow(row))
        return PenaltyResult::Failed;
    const int course = bestsCourseForRun(list_.cell(row, C::RunNum));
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

bool FinishListEditor::writeBackRow(int row)
{
    if (practice_)
        return true;
    return recorder_.writeBackRow(row);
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
        const int run = int(Val(cells[C::RunNum]));
        const int course = cells[C::Course].trimmed().isEmpty() ? 1 : int(Val(cells[C::Course]));
        if (!RemoveRunFromCombTimesTable(conn_, event_, cells[C::Num], cells[C::Class], run, course,
                cells[C::TimeStamp], cells.runId, &error))
            return false;
        const SqlResult r = ExecuteSql(conn_,
            QStringLiteral("UPDATE ") + finishTable()
                + QStringLiteral(" SET FN_Time = NULL, FN_TimeStamp = NULL, FN_RunNum = 0"
                                 " WHERE FN_Order = ?"),
            { cells.order() });
        error = r.error;
        return r.ok();
    });
    if (!tx.committed()) {
        report(QStringLiteral("Cannot clear the time"), tx.describe(error));
        return false;
    }
    list_.setCell(row, C::Time, QString());
    list_.setCell(row, C::RunNum, QString());
    if (event_.eventType() != 9)
        list_.setCell(row, C::Course, QString());
    list_.setCell(row, C::TimeStamp, QString());
    list_.setRunId(row, 0);
    return true;
}

bool FinishListEditor::removeFinishRow(const QString &car, const QString &classDes, int order)
{
    const QString table = finishTable();
    QString error;
    int removed = 0;
    const TxResult tx = RunInTransaction(conn_, [&] {
        bool ok = true;
        error.clear();
        removed = 0;
        // Under the lock that orders the desks: no desk takes an order
        // while the gap closes.
        GetMaxFinishTableOrder(conn_, table, true, &ok, &error);
        if (!ok)
            return false;
        const SqlResult del = ExecuteSql(conn_,
            QStringLiteral("DELETE FROM ") + table
                + QStringLiteral(" WHERE FN_ClassDes = ? AND FN_DrNum = ? AND FN_Order = ?"),
            { classDes, car, order });
        if (!del.ok()) {
            error = del.error;
            return false;
        }
        removed = del.rowsAffected;
        // The gap is closed only when a row really went: closing it for a row
        // that was not there would give two rows one order.
        if (removed > 0) {
            const SqlResult up = ExecuteSql(conn_,
                QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FN_Order = FN_Order - 1 WHERE FN_Order > ?"),
                { order });
            error = up.error;
            return up.ok();
        }
        return true;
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
        removed = 0;
        const SqlResult del = ExecuteSql(conn_,
            QStringLiteral("DELETE FROM Grid WHERE GR_CLASSDES = ? AND GR_DR_NUMBER = ? AND GR_ORDER = ?"),
            { classDes, car, order });
        if (!del.ok()) {
            error = del.error;
            return false;
        }
        removed = del.rowsAffected;
        if (removed > 0) {
            const SqlResult up = ExecuteSql(
                conn_, QStringLiteral("UPDATE Grid SET GR_ORDER = GR_ORDER - 1 WHERE GR_ORDER > ?"), { order });
            error = up.error;
            return up.ok();
        }
        return true;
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
    const bool grid = table.toUpper() == QLatin1String("GRID");
    if (!grid && !IsFinishTableName(table))
        return false;
    const QString prefix = grid ? QStringLiteral("GR_") : QStringLiteral("FN_");
    // The column must be one the table has: names never come from outside
    // unchecked.
    if (!ColumnExists(conn_, table, prefix + field))
        return false;
    const SqlResult r = ExecuteSql(conn_,
        QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + prefix + field
            + QStringLiteral(" = ? WHERE ") + prefix + QStringLiteral("Order = ?"),
        { value, order });
    return r.ok();
}

} // namespace vm

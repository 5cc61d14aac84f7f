#include "carentrypopup.h"

#include "finishlisteditor.h"

#include "recording/announce.h"
#include "recording/carentry.h"
#include "recording/finishlist.h"
#include "recording/finishtable.h"
#include "recording/runnumbering.h"
#include "timerlink/desksettings.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/classes/classindexstore.h"
#include "db/stores/driver/driverstore.h"

#include <algorithm>

namespace vm
{

namespace
{


bool allDigits(const QString &t)
{
    if (t.isEmpty())
        return false;
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool blank(const QString &t)
{
    return t.trimmed().isEmpty();
}

bool sameText(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The multi-finish timers put a typed car on the selected timed row.
bool multiFinishTimer(int timerType)
{
    return timerType == int(TimerType::OneStart) || timerType == int(TimerType::OneStartHd);
}

} // namespace

CarKey CarKeyOf(QChar typed)
{
    switch (typed.unicode()) {
    case 27:
        return CarKey::Close;
    case 8:
        return CarKey::Backspace;
    case 13:
        return CarKey::Commit;
    default:
        break;
    }
    return CarEntryChar(typed) ? CarKey::Append : CarKey::Ignore;
}

QString TypeIntoCarEntry(const QString &entry, QChar typed)
{
    switch (CarKeyOf(typed)) {
    case CarKey::Append:
        return entry + *CarEntryChar(typed);
    case CarKey::Backspace:
        return entry.left(qMax(0, entry.size() - 1));
    default:
        return entry;
    }
}

CarEntryPopup::CarEntryPopup(FinishListEditor &desk, CarPopupHooks hooks)
    : desk_(desk)
    , hooks_(std::move(hooks))
{
}

QStringList CarEntryPopup::suggestions(const QString &entry) const
{
    if (entry.isEmpty())
        return {};
    DbConnection &conn = desk_.connection();
    // The prefix: the entry itself when numeric, else "number class".
    QString number = entry;
    QString prefix = entry;
    if (!allDigits(entry)) {
        QString cls;
        SplitCarEntry(conn, desk_.event().lettersInCarNumbers, entry, &number, &cls);
        number = number.trimmed();
        prefix = number + u' ' + cls.trimmed();
    }
    QStringList out;
    QString error;
    if (!CarNumberTips(conn, number, prefix, &out, &error)) {
        showMessage(QStringLiteral("Cannot list the cars: ") + error, MessageIcon::Warning);
        return {};
    }
    return out;
}

bool CarEntryPopup::resolve(QString &number, QString &classDes, QString &name, QString &car, CarCommit *stop)
{
    // A car only registered cars may be: refused with a beep and a word.
    auto refuse = [&](const QString &message) {
        hooks_.beep();
        stop->outcome = CarCommit::Outcome::Refused;
        stop->message = message;
        return false;
    };
    const QString typedCar = (classDes + u' ' + number).trimmed();
    DbConnection &conn = desk_.connection();
    const bool onlyValid = desk_.settings().allowOnlyValidCarNum;
    db::DriverStore drivers(conn);
    QString error;
    const int count = drivers.countEntrant(classDes, number, &error);
    if (count < 0) {
        showMessage(QStringLiteral("Cannot look the car up: ") + error, MessageIcon::Warning);
        stop->outcome = CarCommit::Outcome::Stopped;
        return false;
    }
    if (count > 0)
        return true;
    auto classesOf = [&](const QString &n) {
        QStringList classes;
        if (!drivers.classesOfNumber(n, &classes))
            return QStringList {};
        for (QString &c : classes)
            c = c.trimmed();
        return classes;
    };
    if (!blank(number) && blank(classDes)) {
        // A number only: the class of its one entry.
        const QStringList one = classesOf(number);
        if (one.size() == 1) {
            classDes = one.front();
        } else if (onlyValid) {
            return refuse(one.isEmpty() ? typedCar + QStringLiteral(" not found.")
                                        : number + QStringLiteral(" is registered in ") + one.join(QStringLiteral(", "))
                          + QStringLiteral(": type the class too."));
        } else {
            classDes.clear();
        }
    } else if (number == QLatin1String("999") && classDes.toUpper() == QLatin1String("Z")) {
        classDes = QStringLiteral("Z");
        name = QLatin1String(kPlaceholderName);
        car = QLatin1String(kPlaceholderCar);
    } else if (onlyValid) {
        // The whole entry as a car number (a number that carries letters).
        const QStringList whole = classesOf(number + classDes);
        if (whole.size() != 1)
            return refuse(typedCar + QStringLiteral(" not found."));
        number = (number + classDes).trimmed();
        classDes = whole.front();
    } else if (blank(number)) {
        stop->outcome = CarCommit::Outcome::Stopped;
        return false;
    }
    return true;
}

CarCommit CarEntryPopup::commit(const QString &entry)
{
    CarCommit c;
    QString number, cls;
    SplitCarEntry(desk_.connection(), desk_.event().lettersInCarNumbers, entry, &number, &cls);
    number = number.trimmed();
    cls = cls.trimmed();
    QString name, car;
    if (!resolve(number, cls, name, car, &c))
        return c;
    desk_.driverNameAndCar(number, cls, &name, &car);
    c.number = number;
    c.classDes = cls;
    c.name = name;
    c.car = car;
    if (multiFinishTimer(desk_.settings().timerType))
        return putOnSelectedRow(c);
    return append(c);
}

CarCommit CarEntryPopup::putOnSelectedRow(CarCommit c)
{
    c.outcome = CarCommit::Outcome::EditedRow;
    if (hooks_.editSelectedRowCar)
        hooks_.editSelectedRowCar(c.number + c.classDes);
    const int selected = hooks_.selectedRow ? hooks_.selectedRow() : 0;
    if (selected >= 1 && selected < desk_.list().dataRowCount()) {
        if (hooks_.selectRow)
            hooks_.selectRow(selected + 1);
        if (hooks_.hiliteRow)
            hooks_.hiliteRow();
        announceNextCar(c.number, c.classDes);
    }
    return c;
}

void CarEntryPopup::announceNextCar(const QString &number, const QString &classDes)
{
    DbConnection &conn = desk_.connection();
    RunNotice rec;
    rec.classDes = classDes;
    rec.number = number;
    rec.course = 1;
    rec.c3Best = RunTime::fromMs(0);
    rec.timeStamp = QStringLiteral("0");
    QString error;
    StagedAnnounceFile file;
    // The notice row and its staged file are one unit of work; the file is
    // put in place only once the row is committed.
    const TxResult tx = RunInTransaction(conn, [&] {
        file.discard();
        error.clear();
        rec.memberId = GetDriverMemberNo(conn, number, classDes);
        return AddAnnounce(conn, file, AnnounceFolder(), rec, desk_.event().eventType() == 1, &error);
    });
    if (!tx.committed()) {
        showMessage(QStringLiteral("Cannot announce the car: ") + tx.describe(error), MessageIcon::Warning);
        return;
    }
    if (!file.publish(&error))
        showMessage(QStringLiteral("Cannot announce the car: ") + error, MessageIcon::Warning);
}

int CarEntryPopup::preRunNumber(const QString &number, const QString &classDes, int row) const
{
    const FinishListModel &list = desk_.list();
    int p = GetCarRunCount(desk_.connection(), desk_.event(), number, classDes, desk_.courseSelector());
    for (int r = qMin(row, list.dataRowCount()); r >= 1; --r) {
        if (!list.row(r).waiting())
            break;
        if (sameText(list.row(r).number, number) && sameText(list.row(r).classDes, classDes))
            ++p;
    }
    return p;
}

int CarEntryPopup::maxRunsToCount(const QString &classDes) const
{
    const QVariant v = db::ClassIndexStore(desk_.connection()).maxRunsToCount(classDes);
    if (v.isNull())
        return 0;
    return int(Val(v.toString()));
}

CarCommit CarEntryPopup::append(CarCommit c)
{
    FinishListModel &list = desk_.list();
    const DeskEvent &ev = desk_.event();
    const DeskSettings &settings = desk_.settings();
    // The car as resolved here (registered, placeholder, or as typed) goes in
    // as one waiting row.
    const int row = desk_.appendCar(c.number, c.classDes, c.name, c.car);
    if (row == 0) {
        c.outcome = CarCommit::Outcome::Failed;
        return c;
    }
    c.outcome = CarCommit::Outcome::Added;
    c.row = row;

    if (settings.showPreRunNum || ev.eventType() == 9) {
        c.preRun = preRunNumber(c.number, c.classDes, row);
        // The course of the run the Run# cell shows.
        const int course = GetRunCourseNum(ev, c.preRun, desk_.courseSelector());
        list.changeRow(row, [&](FinishRow &r) {
            r.runNumber = c.preRun;
            r.course = course;
        });
        const int m = maxRunsToCount(c.classDes);
        c.overRunLimit = m >= 1 && c.preRun > m;
        if (ev.eventType() == 9) {
            // The finish row keeps the pre-run number and the selected test.
            const QString table = desk_.finishTable();
            const int order = list.row(row).order;
            desk_.updateRowFieldByOrder(table, QStringLiteral("RunNum"), order, QString::number(c.preRun));
            desk_.updateRowFieldByOrder(
                table, QStringLiteral("CourseNum"), order, QString::number(desk_.courseSelector()));
        }
    }
    if (c.overRunLimit)
        list.changeRow(row, [](FinishRow &r) { r.penalty = QStringLiteral("DNF"); });
    if (settings.hiliteEnteredCar) {
        if (hooks_.selectRow)
            hooks_.selectRow(row);
        if (hooks_.hiliteRow)
            hooks_.hiliteRow();
    }
    return c;
}

} // namespace vm

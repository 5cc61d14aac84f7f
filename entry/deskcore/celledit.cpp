#include "celledit.h"

#include "finishlisteditor.h"

#include "recording/announce.h"
#include "recording/carentry.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runnumbering.h"
#include "recording/runrow.h"
#include "timerlink/desksettings.h"

#include "core/localclock.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "results/bests.h"

namespace vm
{

namespace
{
namespace C = FinishColumn;
}

EditKind EditKindOfColumn(int column)
{
    switch (column) {
    case C::RunNum:
        return EditKind::RunNum;
    case C::Num:
    case C::Class:
        return EditKind::Car;
    case C::Time:
        return EditKind::Time;
    default:
        return EditKind::None;
    }
}

QChar FilterEditChar(EditKind kind, QChar c)
{
    const char16_t u = c.unicode();
    switch (kind) {
    case EditKind::RunNum:
    case EditKind::Time:
        return (u >= '0' && u <= '9') || u == '.' ? c : QChar();
    case EditKind::Car:
        if (u >= 'a' && u <= 'z')
            return QChar(char16_t(u - 'a' + 'A'));
        return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ? c : QChar();
    default:
        return c;
    }
}

FinishCellEdit::FinishCellEdit(FinishListEditor &desk)
    : desk_(desk)
    , clock_([] { return LocalNow(); })
{
}

QString FinishCellEdit::openText(int row, EditKind kind) const
{
    const FinishListModel &list = desk_.list();
    if (row < 1 || row > list.dataRowCount())
        return QString();
    switch (kind) {
    case EditKind::RunNum:
        return list.cell(row, C::RunNum);
    case EditKind::Car:
        return list.cell(row, C::Num) + list.cell(row, C::Class);
    case EditKind::Time:
        return list.cell(row, C::Time);
    default:
        return QString();
    }
}

bool FinishCellEdit::commit(int row, EditKind kind, const QString &text)
{
    if (row < 1 || row > desk_.list().dataRowCount())
        return false;
    if (desk_.event().rules.readOnly) {
        showMessage(QStringLiteral("Read Only.  Cannot modify runs"));
        return false;
    }
    switch (kind) {
    case EditKind::Car:
        return commitCar(row, text);
    case EditKind::Time:
        return commitTime(row, text);
    case EditKind::RunNum:
        return commitRunNum(row, text);
    default:
        return false;
    }
}

int FinishCellEdit::nextRun(int row) const
{
    const FinishListModel &list = desk_.list();
    return NextRunNumber(desk_.connection(), desk_.event(), list.row(row).number, list.row(row).classDes,
        desk_.courseSelector());
}

void FinishCellEdit::announce(int row)
{
    FinishListModel &list = desk_.list();
    QString cls = list.row(row).classDes;
    const QString number = list.row(row).number;
    if (!number.trimmed().isEmpty())
        AddAnnounceMemberUpdate(desk_.connection(), cls, number);
}

bool FinishCellEdit::commitCar(int row, const QString &text)
{
    FinishListModel &list = desk_.list();
    const DeskEvent &ev = desk_.event();
    if (list.row(row).course.value_or(0) == 0)
        list.changeRow(row, [](FinishRow &r) { r.course = 1; });
    QString number, cls;
    SplitCarEntry(desk_.connection(), ev.lettersInCarNumbers, text, &number, &cls);
    number = number.trimmed();
    cls = cls.trimmed();
    bool stored = false;
    if (!number.isEmpty() && !cls.isEmpty()) {
        QString oldNumber, oldClass;
        const FinishRow old = list.row(row);
        if (old.runNumber.value_or(0) > 0) {
            oldNumber = old.number;
            oldClass = old.classDes;
            QString error;
            if (!RemoveRunFromCombTimesTable(desk_.connection(), ev, oldNumber, oldClass, *old.runNumber,
                    old.course.value_or(0), old.timeStamp, old.runId, &error)) {
                showMessage(QStringLiteral("Cannot remove the run: ") + error, MessageIcon::Warning);
                announce(row);
                return false;
            }
            list.setRunId(row, 0);
        }
        QString name, car;
        if (!desk_.driverNameAndCar(number, cls, &name, &car)) {
            name.clear();
            car.clear();
        }
        list.changeRow(row, [&](FinishRow &r) {
            r.number = number;
            r.classDes = cls;
            r.name = name;
            r.car = car;
        });
        if (ev.eventType() == 6) {
            if (list.row(row).runNumber.value_or(0) == 0) {
                const int next = nextRun(row);
                list.changeRow(row, [next](FinishRow &r) { r.runNumber = next; });
            }
        } else if (!list.row(row).waiting()) {
            const int next = nextRun(row);
            list.changeRow(row, [&](FinishRow &r) {
                if (desk_.settings().allowOnlyValidCarNum)
                    r.timeStamp = RunKeyStamp(clock_());
                r.runNumber = next;
            });
        }
        stored = desk_.writeBackRow(row);
        desk_.audit().WriteAuditLine(QStringLiteral("EDIT CAR - TimeStamp=") + list.row(row).timeStamp
            + QStringLiteral(", Old Car/Class=") + oldNumber + u' ' + oldClass + QStringLiteral(", New Car/Class=")
            + number + u' ' + cls + QStringLiteral(", ") + name + u' ' + car);
    }
    announce(row);
    return stored;
}

bool FinishCellEdit::commitTime(int row, const QString &text)
{
    FinishListModel &list = desk_.list();
    const double value = Val(text);
    bool stored = false;
    if (value != 0) {
        const QString oldTime = list.cell(row, C::Time);
        // The typed text, as the Time cell shows a time.
        const RunTime time = FinishTimeOfText(FormatNumber(value, QStringLiteral("#00.000")));
        list.changeRow(row, [&](FinishRow &r) { r.time = time; });
        // A row without a time stamp never had its run stored: the typed
        // time is a new run of the car, never one it made in the same second.
        const bool newRun = list.row(row).timeStamp.trimmed().isEmpty();
        if (newRun) {
            const int next = nextRun(row);
            list.changeRow(row, [&](FinishRow &r) {
                r.runNumber = next;
                r.timeStamp = RunKeyStamp(clock_());
            });
        }
        fillCourse(row);
        stored = desk_.writeBackRow(row, newRun);
        const FinishRow &edited = list.row(row);
        if (stored) {
            QString error;
            UpdateBestRuns(desk_.connection(), desk_.event().rules, edited.classDes, edited.number, &error);
        }
        desk_.audit().WriteAuditLine(QStringLiteral("EDT TIME - TimeStamp=") + edited.timeStamp
            + QStringLiteral(", Old Run Time=") + oldTime + QStringLiteral(", New Run Time=") + text
            + QStringLiteral(", ") + edited.name + u' ' + edited.car);
    }
    announce(row);
    return stored;
}

bool FinishCellEdit::commitRunNum(int row, const QString &text)
{
    FinishListModel &list = desk_.list();
    const double value = Val(text);
    if (value == 0)
        return false;
    list.setCell(row, C::RunNum, NumberText(value));
    fillCourse(row);
    if (!desk_.writeBackRow(row))
        return false;
    QString error;
    UpdateBestRuns(desk_.connection(), desk_.event().rules, list.row(row).classDes, list.row(row).number, &error);
    return true;
}

void FinishCellEdit::fillCourse(int row)
{
    FinishListModel &list = desk_.list();
    const FinishRow &r = list.row(row);
    if (r.course || !r.runNumber)
        return;
    const int course = GetRunCourseNum(desk_.event(), *r.runNumber, desk_.courseSelector());
    list.changeRow(row, [&](FinishRow &changed) { changed.course = course; });
}

} // namespace vm

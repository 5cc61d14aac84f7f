#include "celledit.h"

#include "finishlisteditor.h"

#include "recording/announce.h"
#include "recording/carentry.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runnumbering.h"
#include "recording/runrow.h"
#include "timerlink/desksettings.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "scoring/bests.h"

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
    , clock_([] { return QDateTime::currentDateTime(); })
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
    return GetCarRunCount(desk_.connection(), desk_.event(), list.cell(row, C::Num), list.cell(row, C::Class),
               desk_.courseSelector())
        + 1;
}

void FinishCellEdit::announce(int row)
{
    FinishListModel &list = desk_.list();
    QString cls = list.cell(row, C::Class);
    const QString number = list.cell(row, C::Num);
    if (!number.trimmed().isEmpty())
        AddAnnounceMemberUpdate(desk_.connection(), cls, number);
}

bool FinishCellEdit::commitCar(int row, const QString &text)
{
    FinishListModel &list = desk_.list();
    const DeskEvent &ev = desk_.event();
    if (Val(list.cell(row, C::Course)) == 0)
        list.setCell(row, C::Course, QStringLiteral("1"));
    QString number, cls;
    SplitCarEntry(desk_.connection(), ev.lettersInCarNumbers, text, &number, &cls);
    number = number.trimmed();
    cls = cls.trimmed();
    bool stored = false;
    if (!number.isEmpty() && !cls.isEmpty()) {
        QString oldNumber, oldClass;
        if (ValWhole(list.cell(row, C::RunNum)) > 0) {
            oldNumber = list.cell(row, C::Num);
            oldClass = list.cell(row, C::Class);
            QString error;
            if (!RemoveRunFromCombTimesTable(desk_.connection(), ev, oldNumber, oldClass,
                    int(ValWhole(list.cell(row, C::RunNum))), int(ValWhole(list.cell(row, C::Course))),
                    list.cell(row, C::TimeStamp), list.row(row).runId, &error)) {
                showMessage(QStringLiteral("Cannot remove the run: ") + error, MessageIcon::Warning);
                announce(row);
                return false;
            }
            list.setRunId(row, 0);
        }
        list.setCell(row, C::Num, number);
        list.setCell(row, C::Class, cls);
        QString name, car;
        if (!desk_.driverNameAndCar(number, cls, &name, &car)) {
            name.clear();
            car.clear();
        }
        list.setCell(row, C::Name, name);
        list.setCell(row, C::Car, car);
        if (ev.eventType() == 6) {
            if (ValWhole(list.cell(row, C::RunNum)) == 0)
                list.setCell(row, C::RunNum, QString::number(nextRun(row)));
        } else if (!list.row(row).waiting()) {
            if (desk_.settings().allowOnlyValidCarNum)
                list.setCell(row, C::TimeStamp, RunKeyStamp(clock_()));
            list.setCell(row, C::RunNum, QString::number(nextRun(row)));
        }
        stored = desk_.writeBackRow(row);
        desk_.audit().WriteAuditLine(QStringLiteral("EDIT CAR - TimeStamp=") + list.cell(row, C::TimeStamp)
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
        list.setCell(row, C::Time, FormatNumber(value, QStringLiteral("#00.000")));
        if (list.cell(row, C::TimeStamp).trimmed().isEmpty()) {
            list.setCell(row, C::RunNum, QString::number(nextRun(row)));
            list.setCell(row, C::TimeStamp, RunKeyStamp(clock_()));
        }
        fillCourse(row);
        stored = desk_.writeBackRow(row);
        if (stored) {
            QString error;
            UpdateBestRuns(desk_.connection(), desk_.event().rules, list.cell(row, C::Class), list.cell(row, C::Num),
                &error);
        }
        desk_.audit().WriteAuditLine(QStringLiteral("EDT TIME - TimeStamp=") + list.cell(row, C::TimeStamp)
            + QStringLiteral(", Old Run Time=") + oldTime + QStringLiteral(", New Run Time=") + text
            + QStringLiteral(", ") + list.cell(row, C::Name) + u' ' + list.cell(row, C::Car));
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
    UpdateBestRuns(desk_.connection(), desk_.event().rules, list.cell(row, C::Class), list.cell(row, C::Num), &error);
    return true;
}

void FinishCellEdit::fillCourse(int row)
{
    FinishListModel &list = desk_.list();
    if (!list.cell(row, C::Course).trimmed().isEmpty() || list.cell(row, C::RunNum).trimmed().isEmpty())
        return;
    if (const auto course = GetRunCourseNum(desk_.event(), int(ValWhole(list.cell(row, C::RunNum))),
            desk_.courseSelector()))
        list.setCell(row, C::Course, QString::number(*course));
}

} // namespace vm

// The rows of the check-in desk's grid.
#include "checkingrid.h"

#include "entrants/manufacturers.h"

#include "db/connection.h"

#include <QHash>

namespace vm::checkin {

QStringList StandardHeadings()
{
    return {QStringLiteral("R"),     QStringLiteral("Num"),  QStringLiteral("Class"), QStringLiteral("Index"),
            QStringLiteral("Name"),  QString(),              QStringLiteral("Tires"), QStringLiteral("Year"),
            QStringLiteral("Make"),  QStringLiteral("Work/Days/Heat"), QStringLiteral("Member #")};
}

bool IsCheckedInValue(const QString &value)
{
    return value == QStringLiteral("R");
}

QString MemberShown(const QString &memberId)
{
    QString m = memberId.trimmed();
    m.replace(u'_', u'-');
    return m;
}

QString WorkDayHeatText(const QString &work, const QString &workHeat, int family)
{
    if (work.isEmpty())
        return QString();
    if (work.contains(u'/'))
        return work.trimmed();
    if (family == 1) {
        bool ok = false;
        const double heat = workHeat.trimmed().toDouble(&ok);
        QString letter;
        if (ok) {
            if (heat == 1 || heat == 2)
                letter = QStringLiteral("A");
            else if (heat == 3 || heat == 4)
                letter = QStringLiteral("B");
            else if (heat == 5 || heat == 6)
                letter = QStringLiteral("C");
            else if (heat == 7 || heat == 8)
                letter = QStringLiteral("D");
        }
        return (work + u'/' + letter).trimmed();
    }
    return (work + u'/' + workHeat).trimmed();
}

QString WorkAssignmentText(const db::WorkAssignment &w, bool tuesday)
{
    QString days = w.days.trimmed();
    if (days.startsWith(u'H'))
        days = QStringLiteral("Th") + days.mid(1);
    else if (tuesday && days.startsWith(u'T'))
        days = QStringLiteral("Tu") + days.mid(1);
    return w.position.trimmed() + u'/' + days + u'/' + w.heats.trimmed();
}

GridRow StandardRow(const db::CheckInGridEntry &e, const std::optional<db::WorkAssignment> &work, int family,
                    const ManufacturerLists *makers)
{
    GridRow row;
    row.cells[ColNumber] = e.number;
    row.cells[ColClass] = e.classDes;
    row.cells[ColIndex] = e.indexClass;
    row.cells[ColFirst] = e.name;
    row.cells[ColLast] = e.lastName;
    if (e.tireCode && makers)
        row.cells[ColTires] = makers->GetManufacturerName(0, qint16(*e.tireCode));
    row.cells[ColYear] = e.carYear;
    row.cells[ColMake] = e.carMake + u' ' + e.carModel;
    row.cells[ColWork] = work ? WorkAssignmentText(*work, true) : WorkDayHeatText(e.workStr.trimmed(), e.classWorkHeat, family);
    row.cells[ColMember] = MemberShown(e.memberId);
    row.checkedIn = IsCheckedInValue(e.checkIn);
    return row;
}

bool FillStandardGrid(DbConnection &event, const QString &checkInColumn, int family, const ManufacturerLists *makers,
                      QVector<GridRow> *rows, QString *error)
{
    rows->clear();
    QVector<db::CheckInGridEntry> entries;
    if (!db::DriverStore(event).checkInGrid(checkInColumn, &entries, error))
        return false;
    db::WorkStore work(event);
    QHash<QString, db::WorkAssignment> assignments;
    const bool hasWork = work.present();
    if (hasWork && !work.firstRows(&assignments, error))
        return false;
    rows->reserve(entries.size());
    for (const db::CheckInGridEntry &e : entries) {
        std::optional<db::WorkAssignment> w;
        if (hasWork) {
            const auto it = assignments.constFind(e.memberId);
            if (it != assignments.constEnd())
                w = *it;
        }
        rows->append(StandardRow(e, w, family, makers));
    }
    return true;
}

} // namespace vm::checkin

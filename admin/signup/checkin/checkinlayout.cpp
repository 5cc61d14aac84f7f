// The check-in grid's own layout.
#include "checkinlayout.h"

#include "core/datafile.h"
#include "core/textcipher.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/work/workstore.h"
#include "entrants/manufacturers.h"
#include "db/stores/classes/classescolumns.h"
#include "db/stores/driver/drivercolumns.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace vm::checkin {

CheckinLayout ParseCheckinLayout(const QString &plain)
{
    CheckinLayout l;
    l.present = true;
    const QStringList lines = plain.split(QStringLiteral("\r\n"));
    l.statement = lines.value(0);
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList f = lines[i].split(u',');
        l.columns.append({f.value(0), f.value(1), f.value(2)});
    }
    return l;
}

CheckinLayout LoadCheckinLayout(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Checkin.dll"));
    if (!QFileInfo::exists(path))
        return {};
    return ParseCheckinLayout(DecipherText(ReadDataFile(path)));
}

int AlignCode(const QString &align)
{
    const QString a = align.toUpper();
    if (a == QStringLiteral("CENTER"))
        return 4;
    if (a == QStringLiteral("RIGHT"))
        return 7;
    if (a == QStringLiteral("LEFT"))
        return 1;
    return 0;
}

GridRow UpdateRowCustomCTL(const CheckinLayout &layout, const std::function<QVariant(const QString &)> &value,
                           const QString &checkInColumn, const std::optional<db::WorkAssignment> &work, int family,
                           const ManufacturerLists *makers)
{
    GridRow row;
    const int n = std::min<int>(int(layout.columns.size()), kGridColumns);
    for (int i = 0; i < n; ++i) {
        const QString field = layout.columns[i].field;
        const QString key = field.toUpper();
        QString cell;
        if (field.contains(u'+')) {
            for (const QString &name : field.split(u'+'))
                cell += value(name).toString() + u' ';
        } else if (key == QStringLiteral("CHECKEDIN")) {
            row.checkedIn = IsCheckedInValue(value(checkInColumn).toString());
        } else if (key == QStringLiteral("TIRES")) {
            const QVariant code = value(col::Driver::DR_Manuf_1);
            if (!code.isNull() && makers)
                cell = makers->GetManufacturerName(0, qint16(code.toInt()));
        } else if (key == QStringLiteral("ZOVANO")) {
            cell = MemberShown(value(col::Driver::DR_ZOVA_No).toString());
        } else if (key == QStringLiteral("WORK")) {
            cell = work ? WorkAssignmentText(*work, false)
                        : WorkDayHeatText(value(QStringLiteral("DR_Work_Str")).toString().trimmed(),
                                          value(col::Classes::Class_Work_Heat).toString(), family);
        } else {
            cell = value(field).toString();
        }
        row.cells[i] = cell;
    }
    return row;
}

QVariant EntryValue(const db::CheckInGridEntry &e, const std::optional<db::WorkAssignment> &w,
                    const QString &checkInColumn, const QString &name)
{
    const QString n = name.trimmed().toUpper();
    if (n == checkInColumn.trimmed().toUpper())
        return e.checkIn;
    if (n == QStringLiteral("DR_NUMBER")) return e.number;
    if (n == QStringLiteral("DR_CLASSDES") || n == QStringLiteral("CLASS_DESIGNATION")) return e.classDes;
    if (n == QStringLiteral("DR_CLASSINXDES")) return e.indexClass;
    if (n == QStringLiteral("DR_NAME")) return e.name;
    if (n == QStringLiteral("DR_LNAME")) return e.lastName;
    if (n == QStringLiteral("DR_MANUF_1")) return e.tireCode ? QVariant(*e.tireCode) : QVariant();
    if (n == QStringLiteral("DR_CAR_YEAR")) return e.carYear;
    if (n == QStringLiteral("DR_CAR_MAKE")) return e.carMake;
    if (n == QStringLiteral("DR_CAR_MODEL")) return e.carModel;
    if (n == QStringLiteral("DR_CAR_COLOR")) return e.carColor;
    if (n == QStringLiteral("DR_ZOVA_NO")) return e.memberId;
    if (n == QStringLiteral("DR_WORK_STR")) return w ? w->position : e.workStr;
    if (n == QStringLiteral("CLASS_WORK_HEAT")) return e.classWorkHeat;
    return QVariant();
}

bool FillLayoutGrid(DbConnection &event, const CheckinLayout &layout, const QString &checkInColumn, int family,
                    const ManufacturerLists *makers, QVector<GridRow> *rows, QString *error)
{
    rows->clear();
    db::WorkStore work(event);
    if (!work.present()) {
        db::LayoutRows records;
        if (!db::DriverStore(event).layoutRows(layout.statement, layout.sort, &records, error))
            return false;
        rows->reserve(int(records.rows.size()));
        for (size_t i = 0; i < records.rows.size(); ++i)
            rows->append(UpdateRowCustomCTL(layout, [&](const QString &n) { return records.value(i, n.trimmed()); },
                                            checkInColumn, std::nullopt, family, makers));
        return true;
    }
    QVector<db::CheckInGridEntry> entries;
    QHash<QString, db::WorkAssignment> assignments;
    if (!db::DriverStore(event).checkInGrid(checkInColumn, &entries, error) || !work.firstRows(&assignments, error))
        return false;
    rows->reserve(entries.size());
    for (const db::CheckInGridEntry &e : entries) {
        std::optional<db::WorkAssignment> w;
        const auto it = assignments.constFind(e.memberId);
        if (it != assignments.constEnd())
            w = *it;
        auto value = [&](const QString &name) { return EntryValue(e, w, checkInColumn, name); };
        rows->append(UpdateRowCustomCTL(layout, value, checkInColumn, w, family, makers));
    }
    return true;
}

} // namespace vm::checkin

// Work positions, class work defaults and the list of unassigned entrants.
#include "workassignments.h"

#include "core/codepage.h"
#include "core/datafile.h"
#include "core/datafolder.h"
#include "db/stores/driver/entrantcheckstore.h"
#include "entrants/entrantform.h"

#include <algorithm>

namespace vm::entrantform {

QString WorkerPositionFile(int family)
{
    switch (family) {
    case 0: return QStringLiteral("VmWorkerNT.ini");
    case 1: return QStringLiteral("VmWorkerKAS.ini");
    case 2: return QStringLiteral("VmWorkerRALLY.ini");
    case 5: return QStringLiteral("VmWorkerOZM.ini");
    default: return QString();
    }
}

QStringList ParseWorkerPositions(const QString &text)
{
    QStringList positions;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() < 3 || fields.at(0).toUpper() != QLatin1String("POSITION"))
            continue;
        if (!positions.contains(fields.at(1)))
            positions << fields.at(1);
    }
    std::sort(positions.begin(), positions.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return positions;
}

QStringList LoadWorkerPositions(int family)
{
    const QString name = WorkerPositionFile(family);
    if (name.isEmpty())
        return {};
    return ParseWorkerPositions(fromCp1252(ReadDataFileBytes(DataFolder::shippedFilePath(name))));
}

bool WorkAutoAssign(DbConnection &event, const QString &classDes, QString *heats, QString *daysText, QString *error)
{
    bool found = false;
    QString days, heat;
    if (!db::EntrantCheckStore(event).workClassDefaults(classDes, &found, &days, &heat, error) || !found)
        return false;
    *heats = heat;
    *daysText = GetWorkDaysText(days);
    return true;
}

bool BlankWorkAssignmentText(DbConnection &event, QString *text, QString *error)
{
    QVector<db::EntrantHolder> rows;
    if (!db::EntrantCheckStore(event).withoutWorkAssignment(&rows, error))
        return false;
    text->clear();
    for (const db::EntrantHolder &r : std::as_const(rows))
        *text += r.number + QLatin1Char(' ') + r.classDes + QLatin1Char(' ') + r.name + QLatin1Char(' ') + r.lastName
                 + QStringLiteral("\r\n");
    return true;
}

bool WriteBlankWorkAssignments(DbConnection &event, const QString &path, QString *error)
{
    QString text;
    return BlankWorkAssignmentText(event, &text, error) && WriteWholeFileBytes(toCp1252(text), path, error);
}

} // namespace vm::entrantform

#include "importlist.h"

#include "core/numformat.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"

namespace vm {

QString ImportLineText(const ImportLine &line)
{
    return line.car.rightJustified(3, u' ') + u',' + line.classDes.rightJustified(5, u' ') + u','
           + FormatNumber(Val(line.time.trimmed()), QStringLiteral("00.000")) + u',' + line.cones.trimmed() + u','
           + line.status.trimmed() + u',' + QString::number(line.run);
}

bool ParseImportLine(const QString &text, ImportLine *out)
{
    const QStringList f = text.split(u',');
    if (f.size() < 6)
        return false;
    out->car = f[0].trimmed();
    out->classDes = f[1].trimmed();
    out->time = f[2];
    out->cones = f[3];
    out->status = f[4];
    out->run = f[5].trimmed().toInt();
    return true;
}

bool ReadImportLines(const QString &eventName, int heat, int run, int day, QStringList *lines, QString *error)
{
    if (eventName.trimmed().isEmpty())
        return true;
    OpenResult o = OpenEventConnection(EventLocation::fromName(eventName), true);
    if (!o.conn.isOpen()) {
        if (error)
            *error = o.error;
        return false;
    }
    const SqlResult r = ExecuteSql(
        o.conn,
        QStringLiteral("SELECT DISTINCT c.CT_DR_Number, c.CT_ClassDes, c.CT_Time, c.CT_Cone, c.CT_Stat, c.CT_ID"
                       " FROM CombTimes c JOIN Classes k ON c.CT_ClassDes = k.Class_Designation"
                       " WHERE k.Class_Run_Heat = ? AND c.CT_RunNumber = ? AND c.CT_CourseNum = ? ORDER BY c.CT_ID"),
        {heat, run, day == 1 ? 1 : 2});
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    for (size_t i = 0; i < r.size(); ++i) {
        ImportLine l;
        l.car = r.value(i, 0).toString().trimmed();
        l.classDes = r.value(i, 1).toString().trimmed();
        l.time = r.value(i, 2).toString();
        l.cones = r.value(i, 3).toString();
        l.status = r.value(i, 4).toString();
        l.run = run;
        lines->append(ImportLineText(l));
    }
    return true;
}

} // namespace vm

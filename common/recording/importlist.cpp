#include "importlist.h"

#include "core/numformat.h"
#include "db/eventdatabase.h"
#include "db/stores/runs/runstore.h"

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
    std::vector<db::RunTexts> runs;
    if (!db::RunStore(o.conn).heatRuns(heat, run, day == 1 ? 1 : 2, &runs, error))
        return false;
    for (const db::RunTexts &r : runs) {
        ImportLine l;
        l.car = r.carNumber.trimmed();
        l.classDes = r.classDes.trimmed();
        l.time = r.time;
        l.cones = r.cone;
        l.status = r.status;
        l.run = run;
        lines->append(ImportLineText(l));
    }
    return true;
}

} // namespace vm

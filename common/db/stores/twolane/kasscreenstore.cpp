// Table KasScreen: the pane snapshot written whole and read back.
#include "db/stores/twolane/kasscreenstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

namespace {

const QString kColumns = QStringLiteral("PS_Index,PS_Car,PS_Class,PS_CarNo,PS_Name,PS_Time,PS_RT,PS_RL,PS_60FT,PS_Info,"
                                        "PS_TimeStamp,PS_Breakout,PS_TimeUndo,PS_Cones,PS_DNF,PS_InDB,PS_DialIn,"
                                        "PS_ChalDialIn,PS_BackColor,PS_OnCourse,PS_Started,PS_StartCounter");

} // namespace

bool KasScreenStore::clear(QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM KasScreen")), error);
}

bool KasScreenStore::replace(const std::vector<PaneSnapshotRow> &rows, QString *error)
{
    if (!clear(error))
        return false;
    const QString sql = QStringLiteral("INSERT INTO KasScreen (") + kColumns +
                        QStringLiteral(") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const PaneSnapshotRow &p : rows) {
        const SqlResult r = ExecuteSql(conn_, sql,
                                       {p.index, p.car, p.carClass, p.carNo, p.name, p.time, p.rt, p.rl, p.sixtyFt,
                                        p.info, p.timeStamp, p.breakout, p.timeUndo, p.cones, p.dnf, p.inDb, p.dialIn,
                                        p.chalDialIn, p.backColor, p.onCourse ? 1 : 0,
                                        p.startedAt ? QVariant(double(p.startedAt)) : QVariant(),
                                        p.startCounter ? QVariant(double(*p.startCounter)) : QVariant()});
        if (Failed(r, error))
            return false;
    }
    return true;
}

bool KasScreenStore::readAll(std::vector<PaneSnapshotRow> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM KasScreen ORDER BY PS_Index"),
                    {}, out, error, [](const QSqlRecord &row) {
                        PaneSnapshotRow p;
                        int c = 0;
                        p.index = row.value(c++).toInt();
                        for (QString *text : {&p.car, &p.carClass, &p.carNo, &p.name, &p.time, &p.rt, &p.rl, &p.sixtyFt, &p.info,
                                              &p.timeStamp, &p.breakout, &p.timeUndo, &p.cones, &p.dnf, &p.inDb, &p.dialIn,
                                              &p.chalDialIn})
                            *text = TextOf(row.value(c++));
                        p.backColor = qint32(row.value(c++).toLongLong());
                        p.onCourse = row.value(c++).toInt() != 0;
                        p.startedAt = qint64(row.value(c++).toDouble());
                        const QVariant counter = row.value(c++);
                        if (!counter.isNull())
                            p.startCounter = qint64(counter.toDouble());
                        return p;
                    });
}

} // namespace vm::db

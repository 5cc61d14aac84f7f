// Table KasScreen: the pane snapshot written whole and read back.
#include "db/stores/twolane/kasscreenstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

#include <climits>
#include <cmath>
#include <optional>

namespace vm::db {

namespace {

const QString kColumns = QStringLiteral("PS_Index,PS_Car,PS_Class,PS_CarNo,PS_Name,PS_Time,PS_RT,PS_RL,PS_60FT,PS_Info,"
                                        "PS_TimeStamp,PS_Breakout,PS_TimeUndo,PS_Cones,PS_DNF,PS_InDB,PS_DialIn,"
                                        "PS_ChalDialIn,PS_BackColor,PS_OnCourse,PS_Started,PS_StartCounter");

// A stored number as a whole number within [low, high]; absent when it is
// null, not a number, not finite or outside the range (a value no pane can
// hold, which is never converted).
std::optional<qint64> WholeWithin(const QVariant &v, double low, double high)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d < low || d > high)
        return std::nullopt;
    return qint64(d);
}

// 2^63: the first double past the largest qint64.
constexpr double kPastInt64 = 9223372036854775808.0;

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
                    {}, out, error, [](const QSqlRecord &row) -> std::optional<PaneSnapshotRow> {
                        // Every number is checked against what its field holds
                        // before it is converted: a row with a pane number or
                        // colour out of range is passed over, a start time or
                        // counter out of range reads as none.
                        PaneSnapshotRow p;
                        int c = 0;
                        const std::optional<qint64> index = WholeWithin(row.value(c++), 0, INT_MAX);
                        if (!index)
                            return std::nullopt;
                        p.index = int(*index);
                        for (QString *text : {&p.car, &p.carClass, &p.carNo, &p.name, &p.time, &p.rt, &p.rl, &p.sixtyFt, &p.info,
                                              &p.timeStamp, &p.breakout, &p.timeUndo, &p.cones, &p.dnf, &p.inDb, &p.dialIn,
                                              &p.chalDialIn})
                            *text = TextOf(row.value(c++));
                        // The colour: a signed 32-bit value.
                        const std::optional<qint64> colour = WholeWithin(row.value(c++), INT_MIN, INT_MAX);
                        if (!colour)
                            return std::nullopt;
                        p.backColor = qint32(*colour);
                        p.onCourse = WholeWithin(row.value(c++), -kPastInt64, kPastInt64 - 1024).value_or(0) != 0;
                        p.startedAt = WholeWithin(row.value(c++), 0, kPastInt64 - 1024).value_or(0);
                        p.startCounter = WholeWithin(row.value(c++), -kPastInt64, kPastInt64 - 1024);
                        return p;
                    });
}

} // namespace vm::db

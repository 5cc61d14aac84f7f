#include "runnumbering.h"

#include "deskevent.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"

namespace vm {

std::optional<int> GetRunCourseNum(const DeskEvent &ev, int runNumber, int courseSelector)
{
    if (ev.eventType() == 9)
        return courseSelector >= 1 ? courseSelector : 1;
    if (ev.sameCoursePerDay) {
        if (ev.rules.numCourses == 1)
            return 1;
        return runNumber > ev.rules.runsPerCourse ? 2 : 1;
    }
    return std::nullopt;
}

int GetCarRunCount(DbConnection &conn, const DeskEvent &ev, const QString &car, const QString &classDes,
                   int courseSelector, bool *ok, QString *error)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_DR_Number = ? AND CT_ClassDes = ?"
                                 " AND CT_Stat IS NOT NULL AND CT_Stat <> 0 AND CT_Stat <> 5");
    QVariantList binds{car, classDes};
    if (ev.eventType() == 9) {
        sql += QStringLiteral(" AND CT_CourseNum = ?");
        binds << (courseSelector >= 1 ? courseSelector : 1);
    }
    const SqlResult r = ExecuteSql(conn, sql, binds);
    if (ok)
        *ok = r.ok();
    if (!r.ok() && error)
        *error = r.error;
    return r.scalar(0).toInt();
}

bool LockCarRuns(DbConnection &conn, const QString &car, const QString &classDes, bool *hasDriver, QString *error)
{
    const QString forUpdate = conn.dialect().forUpdate();
    if (forUpdate.isEmpty() && !hasDriver)
        return true;
    const SqlResult r = ExecuteSql(
        conn, QStringLiteral("SELECT DR_ID FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?") + forUpdate,
        {classDes, car});
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    if (hasDriver)
        *hasDriver = !r.empty();
    if (r.empty() && !forUpdate.isEmpty()) {
        // No row to lock: the Event row orders the desks instead.
        const SqlResult e = ExecuteSql(conn, QStringLiteral("SELECT Event_ID FROM Event") + forUpdate);
        if (!e.ok()) {
            if (error)
                *error = e.error;
            return false;
        }
    }
    return true;
}

QString RunKeyStamp(const QDateTime &moment)
{
    return FormatDateTime(moment, QStringLiteral("mm/dd/yyyy hh:mm:ss"));
}

} // namespace vm

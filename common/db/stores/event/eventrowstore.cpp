// Reading the Event row's scoring values.
#include "db/stores/event/eventrowstore.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

bool EventRowStore::scoringValues(EventScoringValues *out, QString *error)
{
    bool found = false;
    if (!read(QStringLiteral("SELECT * FROM Event"), out, &found, error))
        return false;
    if (!found && error)
        *error = QStringLiteral("No event row");
    return found;
}

bool EventRowStore::firstRow(EventScoringValues *out, bool *found, QString *error)
{
    return read(QStringLiteral("SELECT * FROM Event ORDER BY Event_ID"), out, found, error);
}

bool EventRowStore::read(const QString &sql, EventScoringValues *out, bool *found, QString *error)
{
    // Every column, so an event file without one of the optional columns
    // still reads.
    const SqlResult r = ExecuteSql(conn_, sql);
    *found = false;
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    EventScoringValues v;
    if (r.empty()) {
        *out = v;
        return true;
    }
    auto text = [&](const char *column) -> std::optional<QString> {
        const QVariant value = r.value(0, QString::fromLatin1(column));
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        const QString s = value.toString();
        if (s.trimmed().isEmpty())
            return std::nullopt;
        return s;
    };
    v.eventType = text("Event_Type");
    v.style = text("Event_Style");
    v.numCourses = text("Event_NumCourses");
    v.runsPerCourse = text("Event_NumRunsPerCourse");
    v.conePenalty = text("Event_ConePenality");
    v.gatePenalty = text("Event_GatePenality");
    v.showMissedGates = text("Event_ShowMissedGates");
    v.showDnfTimes = text("Event_ShowDNFTimes");
    *out = v;
    *found = true;
    return true;
}

bool EventRowStore::deskRow(DeskEventRow *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT * FROM Event"));
    if (!r.ok() || r.empty()) {
        if (error)
            *error = r.ok() ? QStringLiteral("No Event row") : r.error;
        return false;
    }
    auto text = [&](const char *col) { return r.value(0, QLatin1String(col)).toString(); };
    out->name = text("Event_Name");
    out->date = text("Event_Date");
    out->curHeat = text("Event_CurHeat").trimmed();
    out->chair = text("Event_Chair");
    out->typeName = text("Event_TypeName");
    const QVariant days = r.value(0, QStringLiteral("Event_NumRunDays"));
    out->numRunDays = days.isNull() ? std::nullopt : std::optional<int>(days.toInt());
    out->sameCoursePerDay = text("Event_AllRunsSameCoursePerDay").trimmed();
    out->scoreMethod = r.value(0, QStringLiteral("Event_Score_Method")).toInt();
    return true;
}

bool EventRowStore::lock(QString *error)
{
    const QString forUpdate = conn_.dialect().forUpdate();
    if (forUpdate.isEmpty())
        return true;
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Event_ID FROM Event") + forUpdate);
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

bool EventRowStore::setCurrentHeat(int heat, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Event SET Event_CurHeat = ?"), {heat});
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

bool EventRowStore::setNameAndDates(const QString &name, const QString &date, const QString &created,
                                    const QString &updated, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE Event SET Event_Name = ?, Event_Date = ?, Event_CreateDate = ?,"
                                             " Event_UpdateDate = ?"),
                              {name, date, created, updated}),
                   error);
}

} // namespace vm::db

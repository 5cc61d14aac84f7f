// Reading the Event row's scoring values.
#include "db/stores/event/eventrowstore.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/event/eventcolumns.h"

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
    if (Failed(r, error))
        return false;
    EventScoringValues v;
    if (r.empty()) {
        *out = v;
        return true;
    }
    auto text = [&](QLatin1StringView column) -> std::optional<QString> {
        const QVariant value = r.value(0, QString(column));
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        const QString s = value.toString();
        if (s.trimmed().isEmpty())
            return std::nullopt;
        return s;
    };
    v.eventType = text(col::Event::Event_Type);
    v.style = text(col::Event::Event_Style);
    v.numCourses = text(col::Event::Event_NumCourses);
    v.runsPerCourse = text(col::Event::Event_NumRunsPerCourse);
    v.conePenalty = text(col::Event::Event_ConePenality);
    v.gatePenalty = text(col::Event::Event_GatePenality);
    v.showMissedGates = text(col::Event::Event_ShowMissedGates);
    v.showDnfTimes = text(col::Event::Event_ShowDNFTimes);
    *out = v;
    *found = true;
    return true;
}

bool EventRowStore::deskRow(DeskEventRow *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT * FROM Event"));
    if (Failed(r, error))
        return false;
    if (r.empty()) {
        if (error)
            *error = QStringLiteral("No Event row");
        return false;
    }
    auto text = [&](QLatin1StringView col) { return r.value(0, QLatin1String(col)).toString(); };
    out->name = text(col::Event::Event_Name);
    out->date = text(col::Event::Event_Date);
    out->curHeat = text(col::Event::Event_CurHeat).trimmed();
    out->chair = text(col::Event::Event_Chair);
    out->typeName = text(col::Event::Event_TypeName);
    const QVariant days = r.value(0, col::Event::Event_NumRunDays);
    out->numRunDays = days.isNull() ? std::nullopt : std::optional<int>(days.toInt());
    out->sameCoursePerDay = text(col::Event::Event_AllRunsSameCoursePerDay).trimmed();
    out->scoreMethod = r.value(0, col::Event::Event_Score_Method).toInt();
    return true;
}

bool EventRowStore::lock(QString *error)
{
    const QString forUpdate = conn_.dialect().forUpdate();
    if (forUpdate.isEmpty())
        return true;
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Event_ID FROM Event") + forUpdate);
    return !Failed(r, error);
}

bool EventRowStore::setCurrentHeat(int heat, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Event SET Event_CurHeat = ?"), {heat});
    return !Failed(r, error);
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

bool EventRowStore::setCurrentHeatText(const QString &heat, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Event SET Event_CurHeat = ?"), {heat}), error);
}

bool EventRowStore::setLicenseCode(const std::optional<QString> &code, QString *error)
{
    const QVariant value = code ? QVariant(*code) : QVariant(QMetaType::fromType<QString>());
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Event SET Event_LicenseCode = ?"), {value}), error);
}

} // namespace vm::db

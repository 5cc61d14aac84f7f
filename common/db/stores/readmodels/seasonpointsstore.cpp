#include "db/stores/readmodels/seasonpointsstore.h"

#include "core/textutil.h"
#include "db/connection.h"
#include "db/storesupport.h"

#include <QHash>
#include <QSqlRecord>

namespace vm::db {

bool ReadSeasonEvent(DbConnection &conn, SeasonEventData *out, QString *error)
{
    *out = SeasonEventData{};
    const SqlResult ev = ExecuteSql(conn, QStringLiteral("SELECT Event_Name, Event_Date FROM Event"));
    if (Failed(ev, error))
        return false;
    if (!ev.rows.empty()) {
        out->hasEventRow = true;
        out->eventName = TextOf(ev.rows.front().value(0));
        out->eventDate = TextOf(ev.rows.front().value(1));
    }
    if (!ReadRows(conn,
                  QStringLiteral("SELECT Class_Designation, Class_Name, Class_Index, Class_Scoring,"
                                 " Cl_Array_Position FROM Classes ORDER BY Cl_Array_Position"),
                  {}, &out->classes, error, [](const QSqlRecord &r) {
                      SeasonClass c;
                      c.designation = TextOf(r.value(0));
                      c.name = TextOf(r.value(1));
                      c.index = RealOf(r.value(2));
                      c.scoring = WholeOf(r.value(3));
                      c.order = WholeOf(r.value(4));
                      return c;
                  }))
        return false;
    QHash<QString, int> classAt;
    for (size_t i = 0; i < out->classes.size(); ++i) {
        const QString k = DesignationKey(out->classes[i].designation);
        if (!classAt.contains(k))
            classAt.insert(k, int(i));
    }
    QHash<QString, double> firstRun;
    if (!ReadMap(conn, QStringLiteral("SELECT CT_ClassDes, CT_Dr_Number, CT_Total FROM CombTimes ORDER BY CT_ID"), {},
                 &firstRun, error, RepeatedKey::FirstCounts, [](const QSqlRecord &r) {
                     return std::pair(DesignationKey(TextOf(r.value(0))) + QLatin1Char('\x1f') + TextOf(r.value(1)),
                                      NumberOf(r.value(2)));
                 }))
        return false;
    if (!ReadRows(conn,
                  QStringLiteral("SELECT DR_Number, DR_ClassDes, DR_ClassInxDes, DR_Name, DR_LName, DR_ZOVA_No, Dr_Prize_Amount,"
                                 " DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Points, DR_Total, Dr_Kas_Member FROM Driver"
                                 " ORDER BY DR_ClassDes, DR_Number"),
                  {}, &out->entrants, error, [&](const QSqlRecord &r) -> std::optional<SeasonEntrant> {
                      SeasonEntrant e;
                      e.number = TextOf(r.value(0));
                      e.classDes = TextOf(r.value(1));
                      const int c = classAt.value(DesignationKey(e.classDes), -1);
                      if (c < 0)
                          return std::nullopt; // no Classes row: not an entrant of the season
                      e.indexClass = TextOf(r.value(2));
                      e.firstName = TextOf(r.value(3));
                      e.lastName = TextOf(r.value(4));
                      e.memberId = TextOf(r.value(5));
                      e.prizeAmount = TextOf(r.value(6));
                      e.carYear = TextOf(r.value(7));
                      e.carMake = TextOf(r.value(8));
                      e.carModel = TextOf(r.value(9));
                      e.pointsText = TextOf(r.value(10));
                      e.total = RealOf(r.value(11));
                      e.kasMember = WholeOf(r.value(12));
                      const auto run = firstRun.constFind(DesignationKey(e.classDes) + QLatin1Char('\x1f') + e.number);
                      if (run != firstRun.cend())
                          e.firstRunTotal = *run;
                      e.classOrder = out->classes[size_t(c)].order;
                      e.classScoring = out->classes[size_t(c)].scoring;
                      return e;
                  }))
        return false;
    std::stable_sort(out->entrants.begin(), out->entrants.end(), [](const SeasonEntrant &a, const SeasonEntrant &b) {
        if (a.classOrder != b.classOrder)
            return a.classOrder < b.classOrder;
        return QString::compare(a.classDes, b.classDes, Qt::CaseInsensitive) < 0;
    });
    return true;
}

bool ReadFilteredClasses(DbConnection &conn, const SeasonClassFilter &filter, std::vector<SeasonClass> *out,
                         QString *error)
{
    QString sql = QStringLiteral("SELECT Class_Designation, Class_Name FROM Classes");
    QVariantList binds;
    if (!filter.items.isEmpty()) {
        QStringList marks;
        for (const QString &item : filter.items) {
            marks << QStringLiteral("?");
            binds << item;
        }
        sql += QStringLiteral(" WHERE Class_Designation ") + (filter.include ? QString() : QStringLiteral("NOT "))
               + QStringLiteral("IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY Cl_Array_Position");
    return ReadRows(conn, sql, binds, out, error, [](const QSqlRecord &rec) {
        SeasonClass c;
        c.designation = TextOf(rec.value(0));
        c.name = TextOf(rec.value(1));
        return c;
    });
}

bool CountEntrantsWithoutTotal(DbConnection &conn, int *count, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Count(*) FROM Driver WHERE DR_Total <= 0 OR DR_Total IS NULL"));
    if (Failed(r, error))
        return false;
    *count = WholeOf(r.scalar());
    return true;
}

bool CountRunRows(DbConnection &conn, int *count, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Count(*) FROM CombTimes"));
    if (Failed(r, error))
        return false;
    *count = WholeOf(r.scalar());
    return true;
}

} // namespace vm::db

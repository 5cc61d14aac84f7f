// Quick registration: reads of the source event and the copy of an entrant.
#include "db/stores/challenge/quickregstore.h"

#include "core/numformat.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverchallengestore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/event/eventcopystore.h"
#include "db/storesupport.h"
#include "db/stores/driver/drivercolumns.h"
#include "db/stores/runs/runstore.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vm::db {

namespace {

QString Joined(const QStringList &parts)
{
    return parts.join(QLatin1Char(' '));
}

// The challenge work columns: they describe the source event's own lists and
// shootouts.
const QStringList &ChallengeWorkColumns()
{
    static const QStringList names = {
        col::Driver::DR_ID,           col::Driver::DR_Chal_Seeded,  col::Driver::DR_Chal_ListPlace,
        col::Driver::DR_Chal_TourList, col::Driver::DR_Chal_RegGroup, col::Driver::DR_Qual_Time,
        col::Driver::DR_Qual_Bracket,  col::Driver::DR_Qual_Rank,     col::Driver::DR_Qual_Margin,
        col::Driver::DR_Qual_HeatRank};
    return names;
}

} // namespace

std::optional<RegEntrant> QuickRegStore::entrant(const QString &number, const QString &classDes, QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT DR_Name, DR_LName, DR_Car_Year, DR_Car_Make, DR_Car_Model,"
                                                  " DR_Car_Color FROM Driver WHERE DR_Number = ? AND DR_ClassDes = ?"),
                                   {number.toUpper(), classDes.toUpper()});
    if (Failed(r, error) || r.empty())
        return std::nullopt;
    RegEntrant e;
    e.name = TextOf(r.value(0, 0)) + QLatin1Char(' ') + TextOf(r.value(0, 1));
    e.carDesc = Joined({TextOf(r.value(0, 2)), TextOf(r.value(0, 3)), TextOf(r.value(0, 4)), TextOf(r.value(0, 5))});
    return e;
}

bool QuickRegStore::topByTotal(const QString &classDes, int count, std::vector<RegEntrantKey> *out, QString *error)
{
    out->clear();
    // The first `count` rows, and after them those that tie the last total.
    std::vector<RegEntrantKey> top;
    std::optional<QVariant> last;
    bool full = false;
    const SqlResult r = ExecuteSqlRowsTyped(
        conn_,
        QStringLiteral("SELECT DR_Number, DR_ClassDes, DR_Total FROM Driver"
                       " WHERE DR_ClassDes = ? ORDER BY CASE WHEN DR_Total IS NULL THEN 1"
                       " ELSE 0 END, DR_Total"),
        {classDes}, [&](const SqlRowRef &row) {
            if (full)
                return;
            const QVariant total = row.value(2);
            if (int(top.size()) >= count
                && !(last && !last->isNull() && !total.isNull() && total.toDouble() == last->toDouble())) {
                full = true;
                return;
            }
            top.push_back({TextOf(row.value(0)), TextOf(row.value(1))});
            last = total;
        });
    if (Failed(r, error))
        return false;
    *out = std::move(top);
    return true;
}

std::optional<int> QuickRegStore::highestRunHeat(QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT MAX(Class_Run_Heat) FROM Classes"));
    if (Failed(r, error))
        return std::nullopt;
    return OptionalRoundedOf(r.scalar());
}

bool QuickRegStore::heatIndexTimes(int heat, bool indexClassScoring, std::vector<HeatIndexTime> *out, QString *error)
{
    out->clear();
    // Index factors and scoring of every class, by trimmed designation.
    QHash<QString, std::pair<double, int>> classOf;
    if (!ReadMap(conn_, QStringLiteral("SELECT Class_Designation, Class_Index, Class_Scoring FROM Classes"), {},
                 &classOf, error, RepeatedKey::LastCounts, [](const SqlRowRef &row) {
                     return std::pair{TextOf(row.value(0)).trimmed().toUpper(),
                                      std::pair{NumberOf(row.value(1)), WholeOf(row.value(2))}};
                 }))
        return false;

    // Each entrant of the heat with the index factor it is timed by; the
    // time itself waits for the bests read below.
    std::vector<std::pair<HeatIndexTime, double>> entrants;
    if (!ReadRows(conn_,
                  QStringLiteral("SELECT d.DR_Number, d.DR_ClassDes, d.DR_Name, d.DR_LName, d.DR_Car_Year, d.DR_Car_Make,"
                                 " d.DR_Car_Model, d.DR_ZOVA_No, d.DR_ClassInxDes FROM Driver d INNER JOIN Classes c"
                                 " ON c.Class_Designation = d.DR_ClassDes WHERE c.Class_Run_Heat = ?"),
                  {heat}, &entrants, error, [&](const SqlRowRef &row) {
                      HeatIndexTime h;
                      h.number = TextOf(row.value(0)).trimmed();
                      h.classDes = TextOf(row.value(1)).trimmed();
                      h.name = (TextOf(row.value(2)) + QLatin1Char(' ') + TextOf(row.value(3))).trimmed();
                      h.car = Joined({TextOf(row.value(4)), TextOf(row.value(5)), TextOf(row.value(6))}).trimmed();
                      h.member = TextOf(row.value(7)).trimmed();
                      const auto own = classOf.value(h.classDes.toUpper(), {0.0, 0});
                      double index = own.first;
                      if (indexClassScoring && own.second == 1)
                          index = classOf.value(TextOf(row.value(8)).trimmed().toUpper(), {0.0, 0}).first;
                      return std::pair{std::move(h), index};
                  }))
        return false;
    // The smallest positive corrected time of each member's clean runs, per
    // course, read as numbers (a text minimum would put 100.5 before 99.9).
    QHash<QString, std::pair<double, double>> bests;
    const SqlResult runs = ExecuteSqlRowsTyped(
        conn_,
        QStringLiteral("SELECT CT_MemberID, %1, CT_CorrectedTime"
                       " FROM CombTimes WHERE CT_Stat = 1"
                       " AND %1 IN (1, 2)").arg(EffectiveCourseSql()),
        {}, [&](const SqlRowRef &row) {
            const double t = Val(TextOf(row.value(2)));
            if (!(t > 0))
                return;
            const QString member = TextOf(row.value(0)).trimmed().toUpper();
            auto it = bests.find(member);
            if (it == bests.end())
                it = bests.insert(member, {kNoCourseBest, kNoCourseBest});
            double &best = WholeOf(row.value(1)) == 1 ? it->first : it->second;
            best = std::min(best, t);
        });
    if (Failed(runs, error))
        return false;

    for (auto &[h, index] : entrants) {
        const auto b = bests.value(h.member.toUpper(), {kNoCourseBest, kNoCourseBest});
        h.zdxTime = (b.first + b.second) * index;
        out->push_back(std::move(h));
    }
    std::stable_sort(out->begin(), out->end(), [](const HeatIndexTime &a, const HeatIndexTime &b) {
        if (a.zdxTime != b.zdxTime)
            return a.zdxTime < b.zdxTime;
        return Val(a.number) < Val(b.number);
    });
    // A member with two cars in the heat is listed once, at the better place.
    QSet<QString> seen;
    std::vector<HeatIndexTime> once;
    for (const HeatIndexTime &h : *out) {
        const QString key = h.member.toUpper();
        if (!key.isEmpty() && seen.contains(key))
            continue;
        seen.insert(key);
        once.push_back(h);
    }
    out->swap(once);
    return true;
}

int QuickRegStore::countEntrant(const QString &number, const QString &classDes, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ?"
                                                         " AND DR_Number = ?"),
                                   {classDes, number});
    if (Failed(r, error))
        return -1;
    return r.scalar().toInt();
}

bool QuickRegStore::copyEntrant(DbConnection &source, const QString &number, const QString &classDes, int group,
                                bool *copied, QString *error)
{
    *copied = false;
    // The columns both events hold, as the source spells them.
    const QStringList sourceColumns = EventCopyStore(source).columnsOf(QStringLiteral("Driver"), {},
                                                                       ChallengeWorkColumns());
    const QStringList columns = EventCopyStore(conn_).columnsOf(QStringLiteral("Driver"), sourceColumns,
                                                                ChallengeWorkColumns());
    if (columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("The event has no entrant columns to copy.");
        return false;
    }
    const SqlResult row = ExecuteSql(source,
                                     QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                                         + QStringLiteral(" FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                     {classDes, number});
    if (Failed(row, error))
        return false;
    if (row.empty())
        return true;

    const TableDef *driver = SchemaCatalog::event().table(QStringLiteral("Driver"));
    QStringList names;
    QVariantList values;
    for (int c = 0; c < columns.size(); ++c) {
        const QVariant v = row.value(0, c);
        const ColumnDef *def = driver ? driver->column(columns.at(c)) : nullptr;
        const bool text = def ? (def->type == ColumnType::Text || def->type == ColumnType::Memo)
                              : v.typeId() == QMetaType::QString;
        if (text) {
            names << columns.at(c);
            values << (v.isNull() ? QString(QLatin1String("")) : TextOf(v));
        } else if (!IsBlank(v)) {
            names << columns.at(c);
            values << v;
        }
    }
    if (!DriverStore(conn_).insertCopied(names, values, error))
        return false;
    if (!DriverChallengeStore(conn_).setRegGroup(classDes, number, group, error))
        return false;
    *copied = true;
    return true;
}

} // namespace vm::db

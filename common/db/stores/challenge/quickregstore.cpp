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
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT DR_Number, DR_ClassDes, DR_Total FROM Driver"
                                                  " WHERE DR_ClassDes = ? ORDER BY CASE WHEN DR_Total IS NULL THEN 1"
                                                  " ELSE 0 END, DR_Total"),
                                   {classDes});
    if (Failed(r, error))
        return false;
    std::optional<QVariant> last;
    for (size_t i = 0; i < r.size(); ++i) {
        const QVariant total = r.value(i, 2);
        if (int(out->size()) >= count && !(last && !last->isNull() && !total.isNull()
                                            && total.toDouble() == last->toDouble()))
            break;
        out->push_back({TextOf(r.value(i, 0)), TextOf(r.value(i, 1))});
        last = total;
    }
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
    const SqlResult classes =
        ExecuteSql(conn_, QStringLiteral("SELECT Class_Designation, Class_Index, Class_Scoring FROM Classes"));
    if (Failed(classes, error))
        return false;
    QHash<QString, std::pair<double, int>> classOf;
    for (size_t i = 0; i < classes.size(); ++i)
        classOf.insert(TextOf(classes.value(i, 0)).trimmed().toUpper(),
                       {NumberOf(classes.value(i, 1)), WholeOf(classes.value(i, 2))});

    const SqlResult entrants = ExecuteSql(
        conn_,
        QStringLiteral("SELECT d.DR_Number, d.DR_ClassDes, d.DR_Name, d.DR_LName, d.DR_Car_Year, d.DR_Car_Make,"
                       " d.DR_Car_Model, d.DR_ZOVA_No, d.DR_ClassInxDes FROM Driver d INNER JOIN Classes c"
                       " ON c.Class_Designation = d.DR_ClassDes WHERE c.Class_Run_Heat = ?"),
        {heat});
    if (Failed(entrants, error))
        return false;
    // The smallest positive corrected time of each member's clean runs, per
    // course, read as numbers (a text minimum would put 100.5 before 99.9).
    const SqlResult runs = ExecuteSql(conn_, QStringLiteral("SELECT CT_MemberID, %1, CT_CorrectedTime"
                                                            " FROM CombTimes WHERE CT_Stat = 1"
                                                            " AND %1 IN (1, 2)").arg(EffectiveCourseSql()));
    if (Failed(runs, error))
        return false;
    QHash<QString, std::pair<double, double>> bests;
    for (size_t i = 0; i < runs.size(); ++i) {
        const double t = Val(TextOf(runs.value(i, 2)));
        if (!(t > 0))
            continue;
        const QString member = TextOf(runs.value(i, 0)).trimmed().toUpper();
        auto it = bests.find(member);
        if (it == bests.end())
            it = bests.insert(member, {kNoCourseBest, kNoCourseBest});
        double &best = WholeOf(runs.value(i, 1)) == 1 ? it->first : it->second;
        best = std::min(best, t);
    }

    for (size_t i = 0; i < entrants.size(); ++i) {
        HeatIndexTime h;
        h.number = TextOf(entrants.value(i, 0)).trimmed();
        h.classDes = TextOf(entrants.value(i, 1)).trimmed();
        h.name = (TextOf(entrants.value(i, 2)) + QLatin1Char(' ') + TextOf(entrants.value(i, 3))).trimmed();
        h.car = Joined({TextOf(entrants.value(i, 4)), TextOf(entrants.value(i, 5)), TextOf(entrants.value(i, 6))})
                    .trimmed();
        h.member = TextOf(entrants.value(i, 7)).trimmed();
        const auto own = classOf.value(h.classDes.toUpper(), {0.0, 0});
        double index = own.first;
        if (indexClassScoring && own.second == 1)
            index = classOf.value(TextOf(entrants.value(i, 8)).trimmed().toUpper(), {0.0, 0}).first;
        const auto b = bests.value(h.member.toUpper(), {kNoCourseBest, kNoCourseBest});
        h.zdxTime = (b.first + b.second) * index;
        out->push_back(h);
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

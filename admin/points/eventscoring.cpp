#include "points/eventscoring.h"

#include "core/numformat.h"
#include "core/textutil.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/resultcolumnstore.h"
#include "points/eventpoints.h"

#include <QHash>
#include <QSet>

namespace vm::seasonpoints {

bool ReadPointsTables(const QString &programFolder, PointsTables *out, QString *error)
{
    out->classPoints = points::EmptyPointsTable(points::kClassPointsSlots);
    points::PointsFileResult r =
        points::ReadPointsControlFile(programFolder + QStringLiteral("/Points.dll"), out->classPoints);
    if (r.status == points::PointsFileStatus::Error) {
        *error = QStringLiteral("Points.dll: ") + r.error;
        return false;
    }
    if (r.status == points::PointsFileStatus::Missing)
        out->classPoints = points::DefaultClassPointsTable();
    out->zdxPoints = points::EmptyPointsTable(points::kZdxPointsSlots);
    r = points::ReadPointsControlFile(programFolder + QStringLiteral("/ZdxPoints.dll"), out->zdxPoints);
    if (r.status == points::PointsFileStatus::Error) {
        *error = QStringLiteral("ZdxPoints.dll: ") + r.error;
        return false;
    }
    if (r.status == points::PointsFileStatus::Missing) {
        const points::PointsTable defaults = points::DefaultClassPointsTable();
        for (size_t i = 1; i < defaults.size(); ++i)
            out->zdxPoints[i] = defaults[i];
        out->zdxPoints[0] = QStringLiteral("0");
    }
    return true;
}

namespace {

// The index of the class a designation names; none when the event has no
// such class or its index is null.
class ClassIndexes {
public:
    explicit ClassIndexes(const db::SeasonEventData &data)
    {
        for (const db::SeasonClass &c : data.classes) {
            const QString k = DesignationKey(c.designation);
            if (!index_.contains(k))
                index_.insert(k, c.index);
        }
    }
    std::optional<double> of(const QString &designation) const { return index_.value(DesignationKey(designation)); }

private:
    QHash<QString, std::optional<double>> index_;
};

std::optional<double> product(std::optional<double> index, std::optional<double> total)
{
    if (!index || !total)
        return std::nullopt;
    return *index * *total;
}

QString timeText(std::optional<double> v)
{
    return FormatNumber(v.value_or(0), QStringLiteral("###.000"));
}

} // namespace

EventPointsResult ComputeDriverPoints(const db::SeasonEventData &data, const points::PointsTable &table)
{
    const ClassIndexes indexes(data);
    std::vector<points::PassEntrant> entrants;
    entrants.reserve(data.entrants.size());
    for (const db::SeasonEntrant &e : data.entrants) {
        // An index class of blanks (as the entrant form stores "none") is no
        // index class: the entrant takes its own class's index, as in the ZDX
        // points and on every results page.
        const std::optional<double> index =
            indexes.of(e.indexClass.trimmed().isEmpty() ? e.classDes : e.indexClass);
        points::PassEntrant p;
        p.group = e.classDes;
        p.zdxTime = product(index, e.total);
        p.total = e.total.value_or(0);
        const std::optional<double> scored = e.classScoring == 1 ? p.zdxTime : e.total;
        p.totalText = timeText(scored);
        p.winnerTime = RoundHalfEven(scored.value_or(0), 3);
        entrants.push_back(std::move(p));
    }
    points::PassOptions o;
    o.byGroup = true;
    o.classPlaceRules = true;
    o.replaceWinner = true;
    o.top = points::TopZdx::BestPositive;
    o.noTime = points::NoTimeRule::MinimumOrOneAbove;
    o.noTimeAbove = 8888;
    o.divideOverflowScoresZero = true;
    const points::PassResult pass = points::ScorePlaces(entrants, table, o);
    EventPointsResult out;
    out.ok = pass.ok;
    out.error = pass.error;
    out.points = pass.points;
    out.place = pass.place;
    out.zdxTime.resize(entrants.size());
    for (size_t i = 0; i < entrants.size(); ++i)
        out.zdxTime[i] = entrants[i].zdxTime;
    return out;
}

EventPointsResult ComputeDriverZDXPoints(const db::SeasonEventData &data, const points::PointsTable &table,
                            const std::optional<QStringList> &taken)
{
    const ClassIndexes indexes(data);
    QSet<QString> takenKeys;
    if (taken)
        for (const QString &des : *taken)
            takenKeys.insert(DesignationKey(des));
    std::vector<int> rows;
    std::vector<points::PassEntrant> entrants;
    for (int r = 0; r < int(data.entrants.size()); ++r) {
        const db::SeasonEntrant &e = data.entrants[size_t(r)];
        if (taken && !takenKeys.contains(DesignationKey(e.classDes)))
            continue;
        // An index class of blanks is no index class here.
        const std::optional<double> index =
            indexes.of(e.indexClass.trimmed().isEmpty() ? e.classDes : e.indexClass);
        points::PassEntrant p;
        if (e.total && *e.total <= 0)
            p.zdxTime = 999;
        else
            p.zdxTime = product(index, e.total);
        p.total = e.total.value_or(0);
        p.totalText = timeText(e.total);
        rows.push_back(r);
        entrants.push_back(std::move(p));
    }
    points::PassOptions o;
    o.top = points::TopZdx::FirstRanked;
    o.topRounded = true;
    o.zdxTimeRounded = true;
    o.noTime = points::NoTimeRule::ZeroAbove;
    o.noTimeAbove = 9000;
    o.failPastTable = true;
    const points::PassResult pass = points::ScorePlaces(entrants, table, o);
    EventPointsResult out;
    out.ok = pass.ok;
    out.error = pass.error;
    out.points.assign(data.entrants.size(), 0);
    out.place.assign(data.entrants.size(), 0);
    out.zdxTime.assign(data.entrants.size(), std::nullopt);
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t r = size_t(rows[i]);
        out.points[r] = pass.points[i];
        out.place[r] = pass.place[i];
        if (pass.place[i] > 0)
            out.zdxTime[r] = entrants[i].zdxTime;
    }
    return out;
}

bool StoreEventPoints(DbConnection &conn, db::SeasonEventData &data, const EventPointsResult &result, QString *error)
{
    QString workError;
    const TxResult tx = RunInTransaction(conn, [&] {
        if (!db::ResetClassPoints(conn, &workError))
            return false;
        for (size_t i = 0; i < data.entrants.size(); ++i) {
            if (result.place[i] == 0)
                continue;
            const db::SeasonEntrant &e = data.entrants[i];
            // The entrant's own row: a person's entries in two classes keep
            // their own points.
            if (!db::SetClassPoints(conn, db::EntrantRowsKey{QString(), QString(), e.classDes, e.number},
                                    result.points[i], &workError))
                return false;
        }
        return true;
    });
    if (!tx.committed()) {
        *error = workError.isEmpty() ? tx.describe() : workError;
        return false;
    }
    for (size_t i = 0; i < data.entrants.size(); ++i)
        data.entrants[i].pointsText = NumberText(result.place[i] > 0 ? result.points[i] : 0, true);
    return true;
}

} // namespace vm::seasonpoints

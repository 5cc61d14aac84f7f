// Running order, heat grids and class-list grids.
#include "results/gridorder.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/classtable.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/heats/gridstore.h"
#include "results/positions.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <vector>

namespace vm {

namespace {

QString key(const QString &designation) { return designation.trimmed().toUpper(); }

struct Entry {
    qint64 id = 0;
    QString classDes;
    QString number;
    qint64 car = 0;      // whole value of the car number
    double carValue = 0; // value of the car number
    QVariant total;
    QVariant finPos;
    qint64 coDriver = 0; // co-driver's car number; 0 none
    QVariant numberInt;
};

using Entries = QHash<QString, std::vector<Entry>>; // by class, in row order

Entries entriesOf(const QVector<db::DriverGridEntry> &rows)
{
    Entries out;
    auto variant = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
    for (const db::DriverGridEntry &row : rows) {
        Entry e;
        e.id = row.id;
        e.classDes = row.classDes;
        e.number = row.number;
        e.carValue = Val(e.number);
        e.car = ValWhole(e.number.trimmed());
        e.total = variant(row.total);
        e.finPos = variant(row.finPos);
        if (row.otherNumber) {
            const qint64 co = ValWhole(row.otherNumber->trimmed());
            e.coDriver = co > 0 ? co : 0;
        }
        e.numberInt = variant(row.numberInt);
        out[key(e.classDes)].push_back(std::move(e));
    }
    return out;
}

bool readEntries(DbConnection &conn, Entries *out, QString *error)
{
    QVector<db::DriverGridEntry> rows;
    if (!db::DriverStore(conn).gridEntries(&rows, error))
        return false;
    *out = entriesOf(rows);
    return true;
}

// Nulls first, as both engines sort them ascending.
bool nullFirstLess(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    return a.toDouble() < b.toDouble();
}

std::vector<Entry> byCarNumber(std::vector<Entry> v)
{
    std::stable_sort(v.begin(), v.end(), [](const Entry &a, const Entry &b) { return a.carValue < b.carValue; });
    return v;
}

// Zeroes every position, then writes the positions and class places given;
// inside the caller's unit of work.
bool writeGrid(DbConnection &conn, const QHash<qint64, int> &positions, const QMap<QString, int> &classOrder,
               QString *error)
{
    db::DriverStore drivers(conn);
    if (!drivers.clearGridPositions(error))
        return false;
    for (auto it = positions.begin(); it != positions.end(); ++it) {
        if (!drivers.setGridPosition(it.key(), it.value(), error))
            return false;
    }
    db::GridStore grid(conn);
    for (auto it = classOrder.begin(); it != classOrder.end(); ++it) {
        if (!grid.setClassGridOrder(it.key(), it.value(), error))
            return false;
    }
    return true;
}

struct HeatRow {
    QString heat;
    QString classDes;
    QString drNums;
    QVariant runOrder;
};

std::vector<HeatRow> heatRowsOf(const std::vector<db::GridHeatRow> &rows)
{
    std::vector<HeatRow> out;
    out.reserve(rows.size());
    for (const db::GridHeatRow &r : rows)
        out.push_back({r.heat, r.classDes, r.drNums, r.runOrder ? QVariant(*r.runOrder) : QVariant()});
    return out;
}

bool readHeatRows(DbConnection &conn, std::vector<HeatRow> *out, QString *error)
{
    std::vector<db::GridHeatRow> rows;
    if (!db::GridStore(conn).heatRows(&rows, error))
        return false;
    *out = heatRowsOf(rows);
    return true;
}

// Heats by number ("2" before "10"), names that are no number after them by
// text; within a heat by the class run order.
void sortHeatRows(std::vector<HeatRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const HeatRow &a, const HeatRow &b) {
        bool na = false, nb = false;
        const int ha = HeatNumber(a.heat, &na), hb = HeatNumber(b.heat, &nb);
        if (na != nb)
            return na;
        if (na && ha != hb)
            return ha < hb;
        if (!na) {
            const int c = a.heat.compare(b.heat, Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        return nullFirstLess(a.runOrder, b.runOrder);
    });
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString strNumber(qint64 n) { return n >= 0 ? QLatin1Char(' ') + QString::number(n) : QString::number(n); }

} // namespace

int HeatNumber(const QString &heat, bool *ok)
{
    bool good = false;
    const int n = heat.trimmed().toInt(&good);
    if (ok)
        *ok = good;
    return good ? n : 0;
}

namespace {

QHash<qint64, int> auditPositions(const Entries &entries, const std::vector<HeatRow> &all, const QString &heats,
                                  int orderMode, bool *noGridOrder)
{
    std::vector<HeatRow> rows;
    if (heats.isEmpty() || heats.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0) {
        rows = all;
    } else {
        const QStringList wanted = heats.split(QLatin1Char(','));
        for (const HeatRow &r : all) {
            if (wanted.contains(r.heat, Qt::CaseInsensitive))
                rows.push_back(r);
        }
    }
    sortHeatRows(rows);
    QHash<qint64, int> positions;
    *noGridOrder = rows.empty() && heats != QLatin1String("ByTimeStamp");
    int p = 1;
    for (const HeatRow &row : rows) {
        std::vector<Entry> cls = entries.value(key(row.classDes));
        if (orderMode == kAuditOrderByTotal) {
            std::stable_sort(cls.begin(), cls.end(), [](const Entry &a, const Entry &b) { return nullFirstLess(a.total, b.total); });
            for (const Entry &e : cls)
                positions[e.id] = p++;
            continue;
        }
        const bool upper = row.drNums.contains(QLatin1String("100+"));
        const bool lower = !upper && row.drNums.contains(QLatin1String("-100"));
        for (const Entry &e : byCarNumber(cls)) {
            // Car 100 and every car above it run with the upper half.
            if ((upper && e.carValue < 100) || (lower && e.carValue >= 100))
                continue;
            positions[e.id] = p++;
        }
    }
    return positions;
}

QHash<qint64, int> heatPositions(const Entries &entries, const std::vector<HeatRow> &heatRows, int heat,
                                 const HeatGridOptions &o, const ClassTable &classes, int categories,
                                 QMap<QString, int> *classOrderOut)
{
    const bool byResults = o.reportNumber == kReportGridResultsOrder || o.reportNumber == kReportImpoundResultsOrder;
    QHash<qint64, int> positions;
    QMap<QString, int> classOrder;
    int pos = 1;
    int order = 0;
    enum class Pass { PrevHeat, NextHeat, OwnHeat };
    // Which cars of the class a run-order entry sends: the whole class, or
    // one half of it ("-100": cars below 100, "100+": car 100 and above).
    enum class Half { All, Lower, Upper };
    auto gridClass = [&](const QString &designation, Pass pass, Half half) {
        const auto found = entries.constFind(key(designation));
        if (found == entries.constEnd() || found->empty())
            return;
        std::vector<Entry> cls = *found;
        if (byResults)
            std::stable_sort(cls.begin(), cls.end(), [](const Entry &a, const Entry &b) { return nullFirstLess(a.finPos, b.finPos); });
        else
            cls = byCarNumber(std::move(cls));
        QList<qint64> recorded;
        auto place = [&](const Entry &e) {
            // The co-driver choice is made over the whole class; a half entry
            // then places only its own cars, and a car already on the grid
            // (a class listed twice) keeps its first place.
            if ((half == Half::Upper && e.carValue < 100) || (half == Half::Lower && e.carValue >= 100)
                || positions.contains(e.id))
                return;
            positions[e.id] = pos++;
            // A class's place is where its first car stands.
            if (!classOrder.contains(key(designation)))
                classOrder[key(designation)] = order++;
        };
        for (const Entry &e : cls) {
            const bool hasCo = e.coDriver > 0;
            const bool coRecorded = hasCo && recorded.contains(e.coDriver);
            switch (pass) {
            case Pass::PrevHeat:
                if (!hasCo)
                    break;
                if (coRecorded)
                    place(e);
                else
                    recorded << e.car;
                break;
            case Pass::NextHeat:
                if (hasCo && !coRecorded && e.car > 0) {
                    recorded << e.car;
                    place(e);
                }
                break;
            case Pass::OwnHeat:
                if (!hasCo) {
                    place(e);
                } else if (!o.secondCoDriver) {
                    if (!coRecorded) {
                        if (e.car > 0)
                            recorded << e.car;
                        place(e);
                    }
                } else if (coRecorded) {
                    place(e);
                } else {
                    recorded << e.car;
                }
                break;
            }
        }
        if (pos % 2 == 0)
            ++pos;
    };
    auto neighbourHeat = [&](int runHeat, Pass pass) {
        for (int c = 0; c < categories; ++c) {
            for (int i = classes.count() - 1; i >= 0; --i) {
                const ClassRecord *r = classes.classAt(i);
                if (r && !r->isEmpty() && r->category == c && r->runHeat == runHeat)
                    gridClass(r->designation, pass, Half::All);
            }
        }
    };
    if (o.prevHeatSecondCoDriver && heat > 1)
        neighbourHeat(heat - 1, Pass::PrevHeat);
    if (o.nextHeatFirstCoDriver)
        neighbourHeat(heat + 1, Pass::NextHeat);
    std::vector<HeatRow> own;
    for (const HeatRow &r : heatRows) {
        bool ok = false;
        if (HeatNumber(r.heat, &ok) == heat && ok)
            own.push_back(r);
    }
    std::stable_sort(own.begin(), own.end(), [](const HeatRow &a, const HeatRow &b) { return nullFirstLess(a.runOrder, b.runOrder); });
    for (const HeatRow &r : own) {
        const Half half = r.drNums.contains(QLatin1String("100+"))   ? Half::Upper
                          : r.drNums.contains(QLatin1String("-100")) ? Half::Lower
                                                                     : Half::All;
        gridClass(r.classDes.toUpper(), Pass::OwnHeat, half);
    }
    if (classOrderOut)
        *classOrderOut = classOrder;
    return positions;
}

} // namespace

QHash<qint64, int> AuditGridPositions(const QVector<db::DriverGridEntry> &drivers,
                                      const std::vector<db::GridHeatRow> &heatRows, const QString &heats,
                                      int orderMode, bool *noGridOrder)
{
    bool none = false;
    QHash<qint64, int> out = auditPositions(entriesOf(drivers), heatRowsOf(heatRows), heats, orderMode, &none);
    if (noGridOrder)
        *noGridOrder = none;
    return out;
}

QHash<qint64, int> HeatGridPositions(const QVector<db::DriverGridEntry> &drivers,
                                     const std::vector<db::GridHeatRow> &heatRows, int heat,
                                     const HeatGridOptions &options, const ClassTable &classes, int categories)
{
    return heatPositions(entriesOf(drivers), heatRowsOf(heatRows), heat, options, classes, categories, nullptr);
}

bool SetAuditGridOrder(DbConnection &conn, const QString &heats, int orderMode, QString *error)
{
    QString err;
    bool noGridOrder = false;
    const TxResult tx = RunInTransaction(conn, [&] {
        noGridOrder = false;
        err.clear();
        std::vector<HeatRow> all;
        Entries entries;
        if (!readHeatRows(conn, &all, &err) || !readEntries(conn, &entries, &err))
            return false;
        const QHash<qint64, int> positions = auditPositions(entries, all, heats, orderMode, &noGridOrder);
        return writeGrid(conn, positions, {}, &err);
    });
    if (noGridOrder)
        showMessage(QStringLiteral("Grid Run Order must be setup to get correct order for Audit Report"));
    if (!tx.committed()) {
        setError(error, err.isEmpty() ? tx.error : err);
        return false;
    }
    return true;
}

bool ComputeGridPositions(DbConnection &conn, int heat, const HeatGridOptions &o)
{
    const bool byResults = o.reportNumber == kReportGridResultsOrder || o.reportNumber == kReportImpoundResultsOrder;
    if (byResults) {
        // The event's own rules: a two-lane class's combined best is its
        // first course's best.
        ScoringRules rules;
        if (o.rules)
            rules = *o.rules;
        else if (QString readError; !ReadScoringRules(conn, &rules, &readError)) {
            showMessage(QStringLiteral("Error updating finishing pos'ns, ") + readError);
            return false;
        }
        FinishOptions fo;
        fo.progress = o.progress;
        if (!ComputeFinishPositions(conn, rules, fo))
            return false;
    }
    auto fail = [](const QString &text) {
        showMessage(QStringLiteral("Error computing grid positions: ") + text);
        return false;
    };
    QString err;
    const TxResult tx = RunInTransaction(conn, [&] {
        err.clear();
        ClassTable loaded;
        const ClassTable *classes = o.classes;
        if (!classes) {
            const ClassTableLoad l = LoadClassTable(conn, loaded);
            if (!l.ok) {
                err = l.error;
                return false;
            }
            classes = &loaded;
        }
        const int categories = db::GridStore(conn).categoryCount(&err);
        if (categories < 0)
            return false;
        Entries entries;
        std::vector<HeatRow> heatRows;
        if (!readEntries(conn, &entries, &err) || !readHeatRows(conn, &heatRows, &err))
            return false;
        QMap<QString, int> classOrder;
        const QHash<qint64, int> positions = heatPositions(entries, heatRows, heat, o, *classes, categories, &classOrder);
        return writeGrid(conn, positions, classOrder, &err);
    });
    if (!tx.committed())
        return fail(err.isEmpty() ? tx.error : err);
    return true;
}

bool ComputeShootoutGridOrder(DbConnection &conn, const ClassListGridOptions &o)
{
    auto fail = [](const QString &text, qint64 number) {
        showMessage(QStringLiteral("Cannot compute grid pos'ns, ") + text + QStringLiteral(", ") + strNumber(number));
        return false;
    };
    {
        QString clearError;
        const TxResult cleared = RunInTransaction(conn, [&] { return db::DriverStore(conn).clearGridPositions(&clearError); });
        if (!cleared.committed())
            return fail(clearError.isEmpty() ? cleared.error : clearError, 0);
    }
    QStringList list = o.gridClassList.split(QLatin1Char(','));
    while (!list.isEmpty() && list.constLast().trimmed().isEmpty())
        list.removeLast();
    if (list.size() > 126)
        list = list.mid(0, 126);
    const int family = o.family >= 0 ? o.family : GetEventTypeFamily(conn);
    if (family == 5 && o.lcq) {
        QString transfer, err = QStringLiteral("No Super Shootout ranking is available");
        if (!o.shootoutTransferList || !o.shootoutTransferList(o.superShootoutCount, &transfer, &err))
            return fail(err, 0);
    }
    QString err;
    const TxResult tx = RunInTransaction(conn, [&] {
        err.clear();
        Entries entries;
        if (!readEntries(conn, &entries, &err))
            return false;

        QHash<qint64, int> positions;
        QMap<QString, int> classOrder;
        int pos = 1;
        int order = 1;
        for (const QString &item : std::as_const(list)) {
            const QString designation = item.trimmed();
            std::vector<Entry> cls = entries.value(key(designation));
            if (cls.empty())
                continue;
            // Car number, counting numbers above 100 as their number minus 100,
            // so a second driver's car follows the first driver's.
            auto number = [](const Entry &e) { return e.numberInt.isNull() ? e.car : e.numberInt.toLongLong(); };
            std::stable_sort(cls.begin(), cls.end(), [&](const Entry &a, const Entry &b) {
                const qint64 na = number(a), nb = number(b);
                const qint64 ka = na > 100 ? na - 100 : na, kb = nb > 100 ? nb - 100 : nb;
                return ka != kb ? ka < kb : na < nb;
            });
            QList<QPair<qint64, int>> pairs;
            for (size_t i = 0; i < cls.size(); ++i) {
                const Entry &e = cls[i];
                int mine = pos;
                bool shared = false;
                if (e.coDriver > 0) {
                    if (o.reportNumber == kReportGridCompact && pos % 2 == 0)
                        mine = ++pos;
                    const auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto &p) { return p.first == e.coDriver; });
                    if (it != pairs.end()) {
                        mine = it->second;
                        shared = true;
                    } else {
                        pairs.append({e.car, pos});
                    }
                }
                positions[e.id] = mine;
                if (i == 0)
                    classOrder[key(cls.front().classDes)] = order++;
                if (!shared)
                    ++pos;
            }
        }
        return writeGrid(conn, positions, classOrder, &err);
    });
    if (!tx.committed())
        return fail(err.isEmpty() ? tx.error : err, 0);
    return true;
}

} // namespace vm

// The work heat planner.
#include "workheats.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/heats/heatstore.h"

#include <algorithm>
#include <cstdlib>

namespace vm::heats {

QString HeatItem(const QString &designation, int count, int width)
{
    return designation + QLatin1Char('[') + QString::number(count).rightJustified(width, QLatin1Char(' '))
           + QLatin1Char(']');
}

QString ItemDesignation(const QString &item)
{
    const qsizetype at = item.indexOf(QLatin1Char('['));
    return (at < 0 ? item : item.left(at)).trimmed();
}

int ItemCount(const QString &item)
{
    const qsizetype at = item.indexOf(QLatin1Char('['));
    return at < 0 ? 0 : int(ValWhole(item.mid(at + 1)));
}

int GetLadiesPartnerHeat(int heatCount, int heat)
{
    static const int six[] = {3, 4, 5, 6, 1, 2};
    static const int five[] = {3, 4, 5, 1, 2};
    static const int four[] = {2, 1, 4, 3};
    static const int three[] = {3, 1, 2};
    if (heat < 1 || heat > heatCount)
        return 0;
    switch (heatCount) {
    case 6:
        return six[heat - 1];
    case 5:
        return five[heat - 1];
    case 4:
        return four[heat - 1];
    case 3:
        return three[heat - 1];
    default:
        return 0;
    }
}

int GetWorkHeatForRunHeat(int family, int heatCount, int runHeat, const QString &designation)
{
    if (runHeat < 1 || runHeat > heatCount)
        return 0;
    if (family == 1) {
        static const int ten[] = {7, 9, 1, 3, 5};
        static const int eight[] = {5, 7, 1, 3};
        static const int six[] = {3, 5, 1};
        const int pair = (runHeat - 1) / 2;
        switch (heatCount) {
        case 10:
            return ten[pair];
        case 8:
            return eight[pair];
        case 6:
            return six[pair];
        default:
            return 0;
        }
    }
    const bool ladies = designation.endsWith(QLatin1Char('L'));
    static const int six[] = {4, 5, 6, 1, 2, 3}, sixL[] = {3, 4, 5, 6, 1, 2};
    static const int five[] = {4, 5, 1, 2, 3}, fiveL[] = {3, 4, 5, 1, 2};
    static const int four[] = {3, 4, 1, 2};
    static const int three[] = {3, 1, 2};
    static const int two[] = {2, 1};
    switch (heatCount) {
    case 6:
        return (ladies ? sixL : six)[runHeat - 1];
    case 5:
        return (ladies ? fiveL : five)[runHeat - 1];
    case 4:
        return four[runHeat - 1];
    case 3:
        return three[runHeat - 1];
    case 2:
        return two[runHeat - 1];
    default:
        return 0;
    }
}

WorkHeatPlanner::WorkHeatPlanner(DbConnection &conn, bool runMode, int family, int heatCount)
    : conn_(conn), runMode_(runMode), family_(family), heatCount_(std::max(0, heatCount))
{
}

QString WorkHeatPlanner::heatLabel(int heat) const
{
    return lettered() ? QString(QChar(64 + heat)) : QString::number(heat);
}

QString WorkHeatPlanner::RefreshHeatCaption(int heat)
{
    if (heat < 1 || heat > heatCount_)
        return QString();
    int total = 0;
    for (const QString &item : this->heat(heat))
        total += ItemCount(item);
    captions_[size_t(heat - 1)] =
        QStringLiteral("Heat ") + heatLabel(heat) + QLatin1Char('[') + QString::number(total) + QLatin1Char(']');
    return captions_[size_t(heat - 1)];
}

QString WorkHeatPlanner::caption(int heat) const
{
    return heat >= 1 && heat <= int(captions_.size()) ? captions_[size_t(heat - 1)] : QString();
}

void WorkHeatPlanner::RemoveClassFromClassesList(const QString &designation)
{
    for (qsizetype i = 0; i < unassigned_.size(); ++i) {
        if (ItemDesignation(unassigned_.at(i)) == designation) {
            unassigned_.removeAt(i);
            return;
        }
    }
}

bool WorkHeatPlanner::BuildHeatLists(QString *error)
{
    if (family_ == 1)
        ladiesMove = false;
    bool ok = true;
    db::ClassStore store(conn_);
    const std::vector<db::ClassRow> rows = store.classes(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("the classes cannot be read");
        return false;
    }
    classes_.clear();
    for (const db::ClassRow &r : rows) {
        if (r.scoring == 99)
            continue;
        classes_.push_back({r.designation.trimmed(), runMode_ ? r.runHeat : r.workHeat,
                            store.entrantCount(r.designation), r.position});
    }
    std::stable_sort(classes_.begin(), classes_.end(),
                     [](const ClassInfo &a, const ClassInfo &b) { return a.position < b.position; });
    heats_.assign(size_t(heatCount_), QStringList());
    captions_.assign(size_t(heatCount_), QString());
    resetAll();
    for (int k = 1; k <= heatCount_; ++k) {
        int total = 0;
        for (const ClassInfo &c : classes_) {
            const bool inHeat = lettered() ? (c.heat == 2 * k - 1 || c.heat == 2 * k) : c.heat == k;
            if (!inHeat)
                continue;
            heats_[size_t(k - 1)] << HeatItem(c.designation, c.count);
            RemoveClassFromClassesList(c.designation);
            total += c.count;
        }
        captions_[size_t(k - 1)] = QStringLiteral("Heat ") + heatLabel(k) + QStringLiteral(" [") + QString::number(total)
                                   + QLatin1Char(']');
    }
    return true;
}

void WorkHeatPlanner::resetAll()
{
    for (QStringList &h : heats_)
        h.clear();
    for (int k = 1; k <= heatCount_; ++k)
        RefreshHeatCaption(k);
    unassigned_.clear();
    for (const ClassInfo &c : classes_) {
        if (hideZeroDrivers && c.count == 0)
            continue;
        unassigned_ << HeatItem(c.designation, c.count);
    }
    SortClassesList();
}

void WorkHeatPlanner::SortClassesList()
{
    // The key: the class's place in the table as "000" (-1, "-001", when
    // the table has no such class), "|" and the item; sorted as text.
    auto keyOf = [this](const QString &item) {
        const QString d = ItemDesignation(item);
        int place = -1;
        for (size_t i = 0; i < classes_.size(); ++i) {
            if (classes_[i].designation.trimmed().compare(d, Qt::CaseInsensitive) == 0) {
                place = int(i);
                break;
            }
        }
        const QString digits = QString::number(std::abs(place)).rightJustified(3, QLatin1Char('0'));
        return (place < 0 ? QStringLiteral("-") : QString()) + digits + QLatin1Char('|') + item;
    };
    std::stable_sort(unassigned_.begin(), unassigned_.end(),
                     [&keyOf](const QString &a, const QString &b) { return keyOf(a) < keyOf(b); });
}

int WorkHeatPlanner::findOpenClassHeat(const QString &designation) const
{
    const QString open = designation.left(designation.size() - 1).trimmed();
    for (int k = 1; k <= heatCount_; ++k) {
        for (const QString &item : heat(k)) {
            if (ItemDesignation(item) == open)
                return k;
        }
    }
    return 0;
}

QString WorkHeatPlanner::autoGenerate(int startHeat)
{
    const QString message = dealClasses(startHeat);
    for (int k = 1; k <= heatCount_; ++k)
        RefreshHeatCaption(k);
    return message;
}

QString WorkHeatPlanner::dealClasses(int startHeat)
{
    resetAll();
    if (heatCount_ < 1)
        return QString();
    int h = std::clamp(startHeat, 1, heatCount_);
    std::vector<ClassInfo> dealing;
    for (const ClassInfo &c : classes_) {
        if (ladiesMove && c.designation.endsWith(QLatin1Char('L')))
            continue;
        if (c.count == 0 && (ignoreZero || hideZeroDrivers))
            continue;
        dealing.push_back(c);
    }
    std::stable_sort(dealing.begin(), dealing.end(), [](const ClassInfo &a, const ClassInfo &b) {
        if (a.count != b.count)
            return a.count < b.count;
        return a.designation < b.designation;
    });
    auto place = [&](const ClassInfo &c) {
        heat(h) << HeatItem(c.designation, c.count, 3);
        RemoveClassFromClassesList(c.designation);
        h = h == heatCount_ ? 1 : h + 1;
    };
    const size_t largest = std::min(dealing.size(), size_t(heatCount_));
    for (size_t i = 0; i < largest; ++i)
        place(dealing[dealing.size() - 1 - i]);
    for (size_t i = 0; i + largest < dealing.size(); ++i)
        place(dealing[i]);
    // Ladies pass.
    if (!ladiesMove)
        return QString();
    const QStringList left = unassigned_;
    for (const QString &item : left) {
        const QString d = ItemDesignation(item);
        const int count = ItemCount(item);
        if (count == 0 && (ignoreZero || hideZeroDrivers))
            continue;
        const int openHeat = findOpenClassHeat(d);
        const int partner = GetLadiesPartnerHeat(heatCount_, openHeat);
        if (openHeat == 0 || partner == 0)
            return QStringLiteral("Cannot find Open Class Heat for ") + d;
        heat(partner) << HeatItem(d, count, 3);
        RemoveClassFromClassesList(d);
    }
    return QString();
}

bool WorkHeatPlanner::moveToHeat(int unassignedIndex, int target)
{
    if (target < 1 || target > heatCount_ || unassignedIndex < 0 || unassignedIndex >= unassigned_.size())
        return false;
    const QString item = unassigned_.takeAt(unassignedIndex);
    heat(target) << item;
    if (ladiesMove) {
        const QString ladies = ItemDesignation(item) + QLatin1Char('L');
        const int partner = GetLadiesPartnerHeat(heatCount_, target);
        for (qsizetype i = 0; partner > 0 && i < unassigned_.size(); ++i) {
            if (ItemDesignation(unassigned_.at(i)) == ladies) {
                heat(partner) << unassigned_.takeAt(i);
                RefreshHeatCaption(partner);
                break;
            }
        }
    }
    RefreshHeatCaption(target);
    return true;
}

bool WorkHeatPlanner::moveToUnassigned(int source, int index)
{
    if (source < 1 || source > heatCount_ || index < 0 || index >= heat(source).size())
        return false;
    const QString item = heat(source).takeAt(index);
    unassigned_ << item;
    if (ladiesMove) {
        const QString ladies = ItemDesignation(item) + QLatin1Char('L');
        const int partner = GetLadiesPartnerHeat(heatCount_, source);
        for (qsizetype i = 0; partner > 0 && i < heat(partner).size(); ++i) {
            if (ItemDesignation(heat(partner).at(i)) == ladies) {
                unassigned_ << heat(partner).takeAt(i);
                RefreshHeatCaption(partner);
                break;
            }
        }
    }
    RefreshHeatCaption(source);
    SortClassesList();
    return true;
}

bool WorkHeatPlanner::moveToUnassignedPlain(int source, int index)
{
    if (source < 1 || source > heatCount_ || index < 0 || index >= heat(source).size())
        return false;
    unassigned_ << heat(source).takeAt(index);
    RefreshHeatCaption(source);
    return true;
}

bool WorkHeatPlanner::write(QString *error)
{
    const bool work = !runMode_;
    const TxResult tx = RunInTransaction(conn_, [&]() -> bool {
        db::HeatStore store(conn_);
        for (int k = 1; k <= heatCount_; ++k) {
            for (const QString &item : heat(k)) {
                if (!store.setClassHeat(work, ItemDesignation(item), lettered() ? 2 * k - 1 : k, error))
                    return false;
            }
        }
        for (const QString &item : std::as_const(unassigned_)) {
            if (!store.setClassHeat(work, ItemDesignation(item), 0, error))
                return false;
        }
        return true;
    });
    if (!tx.committed() && error && error->isEmpty())
        *error = tx.error;
    return tx.committed();
}

bool WorkHeatPlanner::generateWorkHeats(QString *error)
{
    if (!runMode_)
        return false;
    const TxResult tx = RunInTransaction(conn_, [&]() -> bool {
        db::HeatStore store(conn_);
        for (int k = 1; k <= heatCount_; ++k) {
            for (const QString &item : heat(k)) {
                const QString d = ItemDesignation(item);
                if (!store.setClassHeat(true, d, GetWorkHeatForRunHeat(family_, heatCount_, k, d), error))
                    return false;
            }
        }
        return true;
    });
    if (!tx.committed() && error && error->isEmpty())
        *error = tx.error;
    return tx.committed();
}

bool WorkHeatPlanner::changeHeatCount(int heats, const std::function<bool()> &confirm, QString *error)
{
    if (heats < 1 || heats > 6)
        return false;
    bool clear = false;
    if (heats < heatCount_) {
        bool ok = true;
        const std::vector<db::ClassRow> rows = db::ClassStore(conn_).classes(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("the classes cannot be read");
            return false;
        }
        clear = std::any_of(rows.begin(), rows.end(), [heats](const db::ClassRow &r) { return r.runHeat > heats; });
        if (clear && confirm && !confirm())
            return false;
    }
    if (clear) {
        const TxResult tx = RunInTransaction(conn_, [&]() -> bool {
            bool ok = true;
            db::ClassStore classes(conn_);
            db::HeatStore store(conn_);
            for (const db::ClassRow &r : classes.classes(&ok)) {
                if (r.runHeat > heats && !store.setClassHeat(false, r.designation, 0, error))
                    return false;
                if (r.workHeat > heats && !store.setClassHeat(true, r.designation, 0, error))
                    return false;
            }
            return ok;
        });
        if (!tx.committed()) {
            if (error && error->isEmpty())
                *error = tx.error;
            return false;
        }
    }
    heatCount_ = heats;
    return BuildHeatLists(error);
}

} // namespace vm::heats

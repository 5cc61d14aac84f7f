// The run order of each heat.
#include "runorder.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/heats/heatstore.h"

#include <algorithm>

namespace vm::heats {

QString GroupText(DriverGroup group)
{
    switch (group) {
    case DriverGroup::First:
        return QStringLiteral("-100");
    case DriverGroup::Second:
        return QStringLiteral("100+");
    default:
        return QStringLiteral("ALL");
    }
}

DriverGroup GroupFromText(const QString &stored)
{
    if (stored.contains(QLatin1String("100+")))
        return DriverGroup::Second;
    if (stored.contains(QLatin1String("-100")))
        return DriverGroup::First;
    return DriverGroup::All;
}

QString GroupTag(DriverGroup group)
{
    switch (group) {
    case DriverGroup::First:
        return QStringLiteral("(-100)");
    case DriverGroup::Second:
        return QStringLiteral("(100+)");
    default:
        return QStringLiteral("(ALL) ");
    }
}

void CountDrivers(const QStringList &carNumbers, int *first, int *second)
{
    *first = 0;
    *second = 0;
    for (const QString &n : carNumbers) {
        const double v = Val(n);
        if (v < 100)
            ++*first;
        else if (v > 100)
            ++*second;
    }
}

QString RunOrderEntry::text() const
{
    return classDes.leftJustified(6, QLatin1Char(' ')) + GroupTag(group) + QStringLiteral(" [")
           + QString::number(count).rightJustified(2, QLatin1Char(' ')) + QLatin1Char(']');
}

QString RemainingClass::text() const
{
    return classDes.rightJustified(6, QLatin1Char(' ')) + QStringLiteral(" [")
           + QString::number(first).rightJustified(2, QLatin1Char(' ')) + QStringLiteral("][")
           + QString::number(second).rightJustified(2, QLatin1Char(' ')) + QLatin1Char(']');
}

namespace {

bool sameClass(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

} // namespace

const RunOrderModel::ClassCounts *RunOrderModel::countsOf(const QString &classDes) const
{
    for (const ClassCounts &c : classes_) {
        if (sameClass(c.classDes, classDes))
            return &c;
    }
    return nullptr;
}

bool RunOrderModel::load(int heat, QString *error)
{
    heat_ = heat;
    order_.clear();
    classes_.clear();
    std::vector<db::HeatOrderEntry> stored;
    QStringList designations;
    bool ok = true;
    const TxResult tx = RunInTransaction(conn_, [&]() -> bool {
        db::HeatStore store(conn_);
        if (!store.heatOrder(QString::number(heat), &stored, error))
            return false;
        designations = db::ClassStore(conn_).runDesignations(heat, &ok);
        if (!ok)
            return false;
        classes_.clear();
        for (const QString &d : std::as_const(designations)) {
            QStringList numbers;
            if (!store.carNumbers(d.trimmed(), &numbers, error))
                return false;
            if (numbers.isEmpty())
                continue;
            ClassCounts c;
            c.classDes = d.trimmed();
            c.all = int(numbers.size());
            CountDrivers(numbers, &c.first, &c.second);
            classes_.push_back(c);
        }
        return true;
    });
    if (!tx.committed()) {
        if (error && error->isEmpty())
            *error = tx.error;
        RefreshClassesInHeat();
        return false;
    }
    for (const db::HeatOrderEntry &e : stored)
        order_.push_back({e.classDes, GroupFromText(e.group), e.count});
    RefreshClassesInHeat();
    return true;
}

void RunOrderModel::RefreshClassesInHeat()
{
    remaining_.clear();
    for (const ClassCounts &c : classes_) {
        bool all = false, first = false, second = false;
        for (const RunOrderEntry &e : order_) {
            if (!sameClass(e.classDes, c.classDes))
                continue;
            all |= e.group == DriverGroup::All;
            first |= e.group == DriverGroup::First;
            second |= e.group == DriverGroup::Second;
        }
        if (all || (first && second))
            continue;
        remaining_.push_back({c.classDes, c.first, c.second, c.all});
    }
}

RunOrderModel::AddResult RunOrderModel::add(const QString &classText, DriverGroup group)
{
    const QString cls = classText.trimmed();
    if (cls.isEmpty())
        return AddResult::Empty;
    for (const RunOrderEntry &e : order_) {
        if (!sameClass(e.classDes, cls))
            continue;
        if (group == DriverGroup::All || e.group == DriverGroup::All || e.group == group)
            return AddResult::Duplicate;
    }
    const RemainingClass *found = nullptr;
    for (const RemainingClass &r : remaining_) {
        if (sameClass(r.classDes, cls))
            found = &r;
    }
    if (!found)
        return AddResult::NotRemaining;
    const int count = group == DriverGroup::All ? found->all : group == DriverGroup::First ? found->first : found->second;
    order_.push_back({cls.toUpper(), group, count});
    RefreshClassesInHeat();
    return AddResult::Added;
}

int RunOrderModel::remove(int index)
{
    if (index < 0 || index >= int(order_.size()))
        return -1;
    order_.erase(order_.begin() + index);
    RefreshClassesInHeat();
    if (order_.empty())
        return -1;
    return std::min(index, int(order_.size()) - 1);
}

int RunOrderModel::moveUp(int index)
{
    if (index <= 0 || index >= int(order_.size()) || order_.size() < 2)
        return index;
    std::swap(order_[size_t(index)], order_[size_t(index - 1)]);
    return index - 1;
}

int RunOrderModel::moveDown(int index)
{
    if (index < 0 || index + 1 >= int(order_.size()))
        return index;
    std::swap(order_[size_t(index)], order_[size_t(index + 1)]);
    return index + 1;
}

void RunOrderModel::automate()
{
    order_.clear();
    RefreshClassesInHeat();
    std::vector<RemainingClass> classes = remaining_;
    std::sort(classes.begin(), classes.end(), [](const RemainingClass &a, const RemainingClass &b) {
        if (a.second != b.second)
            return a.second > b.second;
        if (a.first != b.first)
            return a.first > b.first;
        return a.classDes.compare(b.classDes, Qt::CaseInsensitive) > 0;
    });
    for (const RemainingClass &c : classes)
        order_.push_back({c.classDes.toUpper(), DriverGroup::First, c.first});
    for (const RemainingClass &c : classes)
        order_.push_back({c.classDes.toUpper(), DriverGroup::Second, c.second});
    RefreshClassesInHeat();
}

bool RunOrderModel::save(QString *error)
{
    std::vector<db::HeatOrderEntry> entries;
    for (const RunOrderEntry &e : order_)
        entries.push_back({e.classDes, GroupText(e.group), e.count});
    QString why;
    const TxResult tx = RunInTransaction(
        conn_, [&] { return db::HeatStore(conn_).replaceHeatOrder(QString::number(heat_), entries, &why); });
    if (!tx.committed() && error)
        *error = why.isEmpty() ? tx.error : why;
    return tx.committed();
}

bool RunOrderModel::previousHeat(QString *error)
{
    if (heat_ <= kFirstHeat)
        return false;
    return save(error) && load(heat_ - 1, error);
}

bool RunOrderModel::nextHeat(QString *error)
{
    if (heat_ >= kLastHeat)
        return false;
    return save(error) && load(heat_ + 1, error);
}

bool RunOrderModel::accept(QString *error)
{
    std::vector<db::HeatOrderEntry> entries;
    for (const RunOrderEntry &e : order_)
        entries.push_back({e.classDes, GroupText(e.group), e.count});
    QString why;
    const TxResult tx = RunInTransaction(conn_, [&] {
        db::HeatStore store(conn_);
        return store.replaceHeatOrder(QString::number(heat_), entries, &why)
               && store.setCurrentHeat(QString::number(heat_), &why);
    });
    if (!tx.committed() && error)
        *error = why.isEmpty() ? tx.error : why;
    return tx.committed();
}

} // namespace vm::heats

// Heat information on the class table.
#include "heatinfo.h"

namespace vm::heats {

QString HeatInfoModel::label(const QString &name, int value, bool stepped)
{
    return stepped ? name + QStringLiteral("  ") + QString::number(value) : name + QLatin1Char(' ') + QString::number(value);
}

bool HeatInfoModel::stepWork(int delta)
{
    const int next = work_ + delta;
    if (next < 1 || next > 9)
        return false;
    work_ = next;
    workStepped_ = true;
    refill();
    return true;
}

bool HeatInfoModel::stepRun(int delta)
{
    const int next = run_ + delta;
    if (next < 1 || next > 9)
        return false;
    run_ = next;
    runStepped_ = true;
    refill();
    return true;
}

void HeatInfoModel::refill()
{
    FillAssignedList();
    FillUnassignedList();
}

QString HeatInfoModel::itemOf(size_t i) const
{
    return classes_[i].designation + QStringLiteral("\t\t") + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
}

void HeatInfoModel::FillAssignedList()
{
    assigned_.clear();
    for (size_t i = 0; i < classes_.size(); ++i)
        if (classes_[i].workHeat == work_ && classes_[i].runHeat == run_)
            assigned_ << itemOf(i);
}

void HeatInfoModel::FillUnassignedList()
{
    unassigned_.clear();
    for (size_t i = 0; i < classes_.size(); ++i) {
        HeatInfoClass &c = classes_[i];
        if (c.workHeat == 0 || c.runHeat == 0) {
            c.workHeat = 0;
            c.runHeat = 0;
            unassigned_ << itemOf(i);
        }
    }
}

bool HeatInfoModel::assign(const QList<int> &selectedUnassigned)
{
    bool any = false;
    for (int i : selectedUnassigned) {
        if (i < 0 || i >= unassigned_.size())
            continue;
        HeatInfoClass &c = classes_[size_t(positionOf(unassigned_.at(i)))];
        c.workHeat = work_;
        c.runHeat = run_;
        any = true;
    }
    if (any)
        refill();
    return any;
}

bool HeatInfoModel::unassign(const QList<int> &selectedAssigned)
{
    bool any = false;
    for (int i : selectedAssigned) {
        if (i < 0 || i >= assigned_.size())
            continue;
        HeatInfoClass &c = classes_[size_t(positionOf(assigned_.at(i)))];
        c.workHeat = 0;
        c.runHeat = 0;
        any = true;
    }
    if (any)
        refill();
    return any;
}

} // namespace vm::heats

#include "waitingcars.h"

namespace vm::twolane {

void WaitingCarList::add(const WaitingCar &car)
{
    const int row = int(cars_.size());
    beginInsertRows({}, row, row);
    cars_.push_back(car);
    endInsertRows();
}

void WaitingCarList::remove(int row)
{
    if (row < 0 || row >= int(cars_.size()))
        return;
    beginRemoveRows({}, row, row);
    cars_.erase(cars_.begin() + row);
    endRemoveRows();
}

std::optional<WaitingCar> WaitingCarList::takeFirst()
{
    if (cars_.empty())
        return std::nullopt;
    WaitingCar first = cars_.front();
    remove(0);
    return first;
}

int WaitingCarList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(cars_.size());
}

int WaitingCarList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant WaitingCarList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(cars_.size()))
        return {};
    const WaitingCar &c = cars_[std::size_t(index.row())];
    switch (index.column()) {
    case 0: return c.key;
    case 1: return c.name;
    case 2: return c.car;
    default: return {};
    }
}

QVariant WaitingCarList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    static const char *const kTitles[] = {"Car/Class", "Name", "Car"};
    return section >= 0 && section < 3 ? QString::fromLatin1(kTitles[section]) : QVariant();
}

} // namespace vm::twolane

#include "moc_waitingcars.cpp"

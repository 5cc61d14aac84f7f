#pragma once
// The two lanes' waiting-car lists (gridList 0 left, 1 right): one row per
// car waiting for its lane, with the columns car number and class, name and
// car, in the order the cars were added. The desk adds a row for a car it
// found (LookupDriverByNumberClass), the Delete key removes one, and
// TakeCarFromGridList hands the first car of a lane to that lane's input
// box.

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vm::twolane {

struct WaitingCar {
    QString key; // car number and class, as the input box takes it
    QString name, car;
    bool operator==(const WaitingCar &) const = default;
};

// One lane's list as a table: columns "Car/Class", "Name", "Car".
class WaitingCarList : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void add(const WaitingCar &car);
    void remove(int row);
    const std::vector<WaitingCar> &cars() const { return cars_; }

    // TakeCarFromGridList's list part: the first car, removed; none for an
    // empty list.
    std::optional<WaitingCar> takeFirst();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<WaitingCar> cars_;
};

} // namespace vm::twolane

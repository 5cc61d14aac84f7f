#pragma once
// Co-driver pairs of a class (two entrants sharing a car, each naming the
// other's car number) and the swap of a pair's car numbers.
//
// The swap is one unit of work: both entrants, their co-driver numbers and
// their runs change together, or nothing changes. The runs of each entrant
// are taken by their rows before anything moves, so runs follow their driver
// and no temporary number is ever left behind.

#include <QString>
#include <QVector>
#include <functional>

namespace vm {

class DbConnection;

struct CoDriverLine {
    QString text;
    int itemData = 0; // the co-driver's car number
};

// The pairs of a class; empty for a blank class (nothing read). A failed
// read shows "Cannot load co-drivers for <class>,<error>".
QVector<CoDriverLine> LoadCoDriverList(DbConnection &event, const QString &classDes);

struct SwapResult {
    bool ok = false;
    QString nameAtFirst;  // the driver who now holds the first car number
    QString nameAtSecond; // the driver who now holds the second
};

// Exchanges the car numbers of entrants (class, first) and (class, second).
// faultAt: test seam, called at named steps; true fails the work there.
SwapResult SwapCoDriverNumbers(DbConnection &event, const QString &classDes, const QString &first,
                               const QString &second, const std::function<bool(const QString &)> &faultAt = {});

} // namespace vm

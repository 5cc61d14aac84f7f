#pragma once
// What the panes read of a car from the event: its driver's name and car,
// the index of its index class, and how a finish compares with its best on
// the pane's lane. A car the event does not hold gives empty texts and 0;
// a read that fails gives the same (the panes show nothing rather than stop
// a run).

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::twolane {

struct NameAndCar {
    QString name, car;
};

// GetNameAndCar for an entry already split into number and class (both upper
// case; SplitCarNumberClass): the first Driver row's first name, a blank and
// last name; year, make, model and colour joined by blanks (an empty one
// keeps its blanks). An entry of "BYE" (any case) or an empty one gives
// empty texts without a read.
NameAndCar GetNameAndCar(DbConnection &conn, const QString &entry, const QString &number, const QString &classDes);

// GetIndexClass: the Class_Index of the car's index class (Dr_ClassInxDes);
// 0 when the car, its index class or the index is missing.
double GetIndexClass(DbConnection &conn, const QString &number, const QString &classDes);

// RunImprovement: "Fastest <Left|Right> by d.ddd" below the car's best on
// the pane's lane (even panes course 1 "Left", odd panes course 2 "Right"),
// else "Slower by d.ddd. Fastest <side> is dd.ddd"; empty when the car has
// no row or its best is 0 or above 8888.
QString RunImprovement(DbConnection &conn, const QString &number, const QString &classDes, int pane, double time);
// The same with the time as text (its leading number).
QString RunImprovement(DbConnection &conn, const QString &number, const QString &classDes, int pane,
                       const QString &timeText);
// The same text from a best already read.
QString ImprovementText(double best, int pane, double time);

} // namespace vm::twolane

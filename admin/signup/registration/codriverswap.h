#pragma once
// The co-driver swap window's state: the class list, the pairs of the chosen
// class and the selected pair. The swap itself is the entrant records' one
// SwapCoDriverNumbers (one unit of work for both entrants and their runs);
// this class only says which pair and reloads the list afterwards.

#include "entrants/codriverpairs.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace vm {
class ClassTable;
class DbConnection;
}

namespace vm::registration {

class CoDriverSwapModel {
public:
    CoDriverSwapModel(DbConnection &event, const ClassTable &classes);

    // The class designations in class-table order (cmbClasses).
    const QStringList &classes() const { return classes_; }
    const QString &chosenClass() const { return class_; }
    // Chooses a class: its pairs are read and no line is selected.
    void chooseClass(const QString &classDes);
    const QVector<CoDriverLine> &lines() const { return lines_; }
    int selected() const { return selected_; }
    void select(int row);
    bool swapEnabled() const { return swapEnabled_; }
    // Swaps the selected pair and reloads the class's list. False when no
    // class or line is chosen or the swap did not happen (its message was
    // shown by the swap).
    bool swap();

private:
    DbConnection &event_;
    QStringList classes_;
    QString class_;
    QVector<CoDriverLine> lines_;
    int selected_ = -1;
    bool swapEnabled_ = false;
};

} // namespace vm::registration

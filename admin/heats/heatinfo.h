#pragma once
// Heat information: gives classes of the in-memory class table a pair of
// heats (work heat, run heat). Classes with exactly the picked pair are
// "Assigned"; classes lacking either heat are "Unassigned" (and lose the
// other heat when listed). Nothing here writes to the database.

#include <QString>
#include <QStringList>
#include <vector>

namespace vm::heats {

struct HeatInfoClass {
    QString designation;
    int workHeat = 0;
    int runHeat = 0;
};

class HeatInfoModel {
public:
    explicit HeatInfoModel(std::vector<HeatInfoClass> &classes) : classes_(classes) {}

    int workHeat() const { return work_; }
    int runHeat() const { return run_; }
    // "Work Heat 1" at opening, "Work Heat  2" after a step (signed-number form).
    // "Work Heat 1" until its picker is stepped, then two blanks before the
    // number ("Work Heat  2"); the same for the run heat, each on its own.
    QString workLabel() const { return label(QStringLiteral("Work Heat"), work_, workStepped_); }
    QString runLabel() const { return label(QStringLiteral("Run Heat"), run_, runStepped_); }

    // Picker steps (1..9); false (nothing refilled) at the ends.
    bool stepWork(int delta);
    bool stepRun(int delta);
    // Both lists, filled as the steps do; items "<designation>\t\t<position 000>".
    void refill();
    // The classes with exactly the picked pair; the classes lacking either
    // heat (which lose the other one).
    void FillAssignedList();
    void FillUnassignedList();
    const QStringList &assigned() const { return assigned_; }
    const QStringList &unassigned() const { return unassigned_; }
    static int positionOf(const QString &item) { return item.right(3).toInt(); }

    // ">" with the selected items of "Unassigned"; "<" with those of "Assigned".
    bool assign(const QList<int> &selectedUnassigned);
    bool unassign(const QList<int> &selectedAssigned);

private:
    static QString label(const QString &name, int value, bool stepped);
    QString itemOf(size_t index) const;
    std::vector<HeatInfoClass> &classes_;
    int work_ = 1;
    int run_ = 1;
    bool workStepped_ = false;
    bool runStepped_ = false;
    QStringList assigned_;
    QStringList unassigned_;
};

} // namespace vm::heats

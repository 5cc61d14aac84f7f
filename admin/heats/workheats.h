#pragma once
// The work heat planner: puts the event's classes into run heats
// (Class_Run_Heat) or work heats (Class_Work_Heat). Heats are lists of items
// "<designation>[<entrant count>]" (the count right-aligned in two places and
// never cut); the classes in no heat stand in the unassigned list. Moves,
// resets and the automatic deal change only the lists; write() stores every
// listed class's heat in one unit of work.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::heats {

QString HeatItem(const QString &designation, int count, int width = 2);
QString ItemDesignation(const QString &item);
int ItemCount(const QString &item);

// The heat for a ladies class whose open class runs in `heat`; 0 when the
// table has none (3 to 6 heats).
int GetLadiesPartnerHeat(int heatCount, int heat);
// The work heat of a class running in `runHeat`; 0 when the table has none.
int GetWorkHeatForRunHeat(int family, int heatCount, int runHeat, const QString &designation);

class WorkHeatPlanner {
public:
    WorkHeatPlanner(DbConnection &conn, bool runMode, int family, int heatCount);

    bool runMode() const { return runMode_; }
    int heatCount() const { return heatCount_; }
    // Two-lane events in work-heat mode letter their heats (A = 1 and 2, ...).
    bool lettered() const { return family_ == 1 && !runMode_; }
    QString heatLabel(int heat) const;
    // The heat's caption with its total counted anew from its items:
    // "Heat <label>[<total>]"; every change of a heat's list refreshes it.
    QString RefreshHeatCaption(int heat);
    // The caption as it stands: after the build "Heat <label> [<total>]"
    // (the entrant counts of the heat's classes), after a change of the
    // heat's list as RefreshHeatCaption made it.
    QString caption(int heat) const;

    bool hideZeroDrivers = true;
    bool ignoreZero = false;
    bool ladiesMove = false;

    // Every list filled from the event's classes (in position order).
    bool BuildHeatLists(QString *error = nullptr);
    // Reset All: the heat lists emptied, the unassigned list refilled and
    // sorted.
    void resetAll();
    // The unassigned list in the order of the class table (by position,
    // designations compared trimmed and without regard to case); an item
    // whose class the table does not hold comes first.
    void SortClassesList();
    // Deals every class; the start heat is 1..heatCount. A message when the
    // ladies pass finds no open class heat.
    QString autoGenerate(int startHeat);

    QStringList &unassigned() { return unassigned_; }
    QStringList &heat(int k) { return heats_[size_t(k - 1)]; }
    const QStringList &heat(int k) const { return heats_[size_t(k - 1)]; }
    bool moveToHeat(int unassignedIndex, int heat);
    // Double click in a heat: the item (and its ladies class when ladies
    // move with open) back to the unassigned list, which is sorted again.
    bool moveToUnassigned(int heat, int index);
    // Backspace / Delete in a heat list: the item alone, no ladies move.
    bool moveToUnassignedPlain(int heat, int index);

    // OK: every listed class's heat, the unassigned ones 0.
    bool write(QString *error = nullptr);
    // Generate Work Heats From Run Order (run-heat mode): each listed class's
    // work heat from the fixed tables.
    bool generateWorkHeats(QString *error = nullptr);
    // Change # of Heats: a smaller number, when some class runs in a heat
    // above it, asks `confirm` first; on Yes it clears the run heats and the
    // work heats above it in the event, on No nothing changes (false, no
    // error). When no class runs above it, nothing is cleared or asked. The
    // lists are built again.
    bool changeHeatCount(int heats, const std::function<bool()> &confirm, QString *error = nullptr);

private:
    struct ClassInfo {
        QString designation;
        int heat = 0;
        int count = 0;
        int position = 0;
    };
    int findOpenClassHeat(const QString &designation) const;
    QString dealClasses(int startHeat);
    void RemoveClassFromClassesList(const QString &designation);

    DbConnection &conn_;
    bool runMode_;
    int family_;
    int heatCount_;
    std::vector<ClassInfo> classes_;
    QStringList unassigned_;
    std::vector<QStringList> heats_;
    std::vector<QString> captions_;
};

} // namespace vm::heats

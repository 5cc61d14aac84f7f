#pragma once
// The run and work heat lists of the configuration window: one unassigned
// list and one list per heat on each side, each entry "designation-count".
// The lists change only here; the window's save writes them to Classes.
//
// An entry's designation is the text before its LAST dash and its count the
// number after it, so a designation that holds a dash ("SS-L" with 4
// entrants: "SS-L-4") keeps its heats.

#include "db/stores/classes/classstore.h"
#include "db/stores/heats/heatstore.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::config {

inline constexpr int kShownHeats = 6;   // heat lists the window shows per side
inline constexpr int kHeatLists = 10;   // heat lists the window holds per side
// Heats the automatic order deals and the work-heat table knows: no more
// than the window shows, so no class lands in a list nobody sees.
inline constexpr int kMaxHeats = kShownHeats;

enum class Side { Run = 0, Work = 1 };

QString MakeEntry(const QString &designation, int count);
QString ClassOfEntry(const QString &entry);
int CountOfEntry(const QString &entry);
// The index of the first entry equal to `text`; -1 when there is none.
int FindListEntry(const QStringList &list, const QString &text);
// Removes the first entry whose designation equals `designation` (exact).
void RemoveClassEntry(QStringList &list, const QString &designation);
// The count of the first entry whose designation, blanks removed, equals
// `designation`, blanks removed; 0 when there is none.
int FindClassDriverCount(const QStringList &list, const QString &designation);

struct HeatClass {
    QString designation; // trimmed
    int runHeat = 0;
    int workHeat = 0;
    int entrants = 0;    // every Driver row of the class
    int withCarNumber = 0;
    int scoring = 0;
};

// The classes of the event with their entrant counts, in position order.
std::vector<HeatClass> ReadHeatClasses(db::ClassStore &store);

class HeatLists {
public:
    HeatLists();

    // Heat 0 is the side's unassigned list.
    QStringList &list(Side side, int heat);
    const QStringList &list(Side side, int heat) const;
    int heatCount() const { return static_cast<int>(lists_[0].size()) - 1; }
    void ensureHeats(int heats);

    // InitHeatsTab: from the stored heats (heats above the lists held get
    // lists of their own).
    void fill(const std::vector<HeatClass> &classes);
    // ResetHeatLists / ResetWorkLists.
    void resetAll(const std::vector<HeatClass> &classes);
    void resetWork(const std::vector<HeatClass> &classes);

    // RecountHeatLists: every count label; "-" for an empty list.
    void recount();
    // One list's count label: the total of its entries' counts, "-" when empty.
    void ShowListDriverTotal(Side side, int heat);
    QString countLabel(Side side, int heat) const { return labels_[int(side)].value(heat); }
    void setCountLabel(Side side, int heat, const QString &text);

    // The bold target heat of a side (0: none) and the double-click move of
    // the entry at `row` of the side's unassigned list to it.
    void setTarget(Side side, int heat) { target_[int(side)] = heat; }
    int target(Side side) const { return target_[int(side)]; }
    bool moveToTarget(Side side, int row);

    // A drop of `lines` dragged from (fromSide, fromHeat) on (side, heat).
    // False (a beep) when the sides differ or the target is an unassigned
    // list; *missing counts lines not found in the source.
    bool drop(Side side, int heat, Side fromSide, int fromHeat, const QStringList &lines, int *missing = nullptr);

    // Run heat lists 1 .. heatCount() holding at least one entry.
    int usedRunHeats() const;
    // Every entry's heat on both sides, for the save.
    std::vector<db::HeatAssignment> assignments() const;

private:
    QVector<QStringList> lists_[2];
    QVector<QString> labels_[2];
    int target_[2] = {0, 0};
};

// ---- Automatic run and work order ---------------------------------------------

// The work heat of a run heat: the run heat moved on by half the number of
// heats rounded up, wrapping; 0 for one heat, more than kMaxHeats heats or a
// run heat outside 1..heats.
int WorkHeatForRunHeat(int heats, int runHeat);

// Deals the candidates (classes with entrants that are not index-only) over
// `heats` run heats from `startHeat`: the largest classes one to a heat, then
// the rest smallest first. The lists must have been reset.
void DealRunHeats(HeatLists &lists, const std::vector<HeatClass> &classes, int heats, int startHeat);

// Rebuilds the work side from the run heats 1 .. heats.
void WorkHeatsFromRunHeats(HeatLists &lists, const std::vector<HeatClass> &classes, int heats);

// ---- Run order of the run heats -------------------------------------------------

// What the save adds to each heat's stored run order (GridHeat): every class
// of the run heat list that the heat's order does not name yet (compared
// trimmed, without regard to case) is appended as a whole-class entry with
// its entrant count, in list order. Entries already stored stay as they are
// and where they are, so an order set under Grid Run Order is kept. Heats
// with nothing to add are absent from the result.
struct RunOrderAddition {
    QString heat; // the heat as GridHeat holds it ("1" .. "10")
    std::vector<db::HeatOrderEntry> entries; // the whole new order of the heat
};
std::vector<RunOrderAddition> MissingRunOrder(const HeatLists &lists,
                                              const std::function<std::vector<db::HeatOrderEntry>(const QString &)> &stored);

// Reads each run heat's stored order and writes the orders MissingRunOrder
// gives, inside the caller's unit of work. False with *error on a failed
// statement.
bool AddMissingRunOrder(DbConnection &conn, const HeatLists &lists, QString *error = nullptr);

} // namespace vm::config

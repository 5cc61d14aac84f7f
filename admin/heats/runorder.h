#pragma once
// The run order of each heat: which classes go to the staging grid in which
// order, whole or split into first drivers (car numbers below 100) and second
// drivers (car numbers above 100). A car numbered exactly 100 is counted in
// the whole class only. A heat's order is stored whole in GridHeat, replaced
// in one unit of work.

#include <QString>
#include <QStringList>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::heats {

enum class DriverGroup { All, First, Second };

// "ALL", "-100", "100+" as stored; read back by substring.
QString GroupText(DriverGroup group);
DriverGroup GroupFromText(const QString &stored);
// The six-character tag of a run-order entry.
QString GroupTag(DriverGroup group);
// First drivers below 100, second drivers above 100 (numeric value); 100 is in neither.
void CountDrivers(const QStringList &carNumbers, int *first, int *second);

struct RunOrderEntry {
    QString classDes;
    DriverGroup group = DriverGroup::All;
    int count = 0;
    // Class left-aligned in 6, tag, " [", count right-aligned in 2 (never cut), "]".
    QString text() const;
};

struct RemainingClass {
    QString classDes;
    int first = 0;
    int second = 0;
    int all = 0;
    // Class right-aligned in 6, " [", first, "][", second, "]".
    QString text() const;
};

class RunOrderModel {
public:
    static constexpr int kFirstHeat = 1;
    static constexpr int kLastHeat = 10;

    explicit RunOrderModel(DbConnection &conn) : conn_(conn) {}

    int heat() const { return heat_; }
    // Loads the stored order of a heat and its classes (those with entrants).
    bool load(int heat, QString *error = nullptr);
    const std::vector<RunOrderEntry> &order() const { return order_; }
    const std::vector<RemainingClass> &remaining() const { return remaining_; }

    enum class AddResult { Added, Duplicate, NotRemaining, Empty };
    // Adds the class (trimmed, any case) with a group to the end of the order.
    // A duplicate group is refused (the window clears its text box); a class
    // that is not among the remaining classes is refused (the text stays).
    AddResult add(const QString &classText, DriverGroup group);
    // Removes an entry; gives the index to select next (-1 none).
    int remove(int index);
    // Moves an entry; gives its new index.
    int moveUp(int index);
    int moveDown(int index);
    // Builds the whole order: first drivers of every class, then second
    // drivers, classes by second-driver count, then first-driver count, both
    // largest first, then designation descending.
    void automate();

    // Stores the order of the heat shown (one unit of work).
    bool save(QString *error = nullptr);
    // "<" / ">": store the heat shown and load the neighbour; false at the ends.
    bool previousHeat(QString *error = nullptr);
    bool nextHeat(QString *error = nullptr);
    // OK: store the heat shown and make it the event's current heat.
    bool accept(QString *error = nullptr);

private:
    struct ClassCounts {
        QString classDes;
        int first = 0, second = 0, all = 0;
    };
    void RefreshClassesInHeat();
    const ClassCounts *countsOf(const QString &classDes) const;

    DbConnection &conn_;
    int heat_ = 1;
    std::vector<ClassCounts> classes_;
    std::vector<RunOrderEntry> order_;
    std::vector<RemainingClass> remaining_;
};

} // namespace vm::heats

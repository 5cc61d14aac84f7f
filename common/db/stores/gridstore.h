#pragma once
// The heat grid rows (GridHeat) and the class grid places (Classes.
// Class_Grid_Order) the running orders read and write. Runs inside the
// caller's transaction; values bound.

#include <QString>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// One GridHeat row.
struct GridHeatRow {
    QString heat;                   // GH_GridHeat
    QString classDes;               // GH_Class
    QString drNums;                 // GH_DrNums
    std::optional<double> runOrder; // GH_ClassRunOrder; nullopt when null
};

class GridStore {
public:
    explicit GridStore(DbConnection &conn) : conn_(conn) {}

    // Every GridHeat row, as stored.
    bool heatRows(std::vector<GridHeatRow> *out, QString *error = nullptr);
    // Class_Grid_Order of every Classes row of the designation.
    bool setClassGridOrder(const QString &designation, int order, QString *error = nullptr);
    // Rows of EventCategories; -1 on a failed read.
    int categoryCount(QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

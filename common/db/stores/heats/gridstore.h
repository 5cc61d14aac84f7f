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

    // The staging grid (table Grid): removes the row of a car number and
    // class at that GR_ORDER and closes the gap; *removed: rows deleted.
    bool removeGridRow(const QString &carNumber, const QString &classDes, int order, int *removed,
                       QString *error = nullptr);
    // GR_<field> of the row at that GR_ORDER, when the table has that column.
    bool setGridField(const QString &field, int order, const QString &value);

private:
    DbConnection &conn_;
};

} // namespace vm::db

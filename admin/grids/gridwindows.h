#pragma once
// What the two grid print windows keep and decide, without their windows:
// the run heat of their "Run heat:" label, the class order of a heat
// (frmTourGrid).

#include "db/classtable.h"
#include "results/gridorder.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vm {
class DbConnection;
}

namespace vm::grids {

// "Run heat: " + heat.
QString RunHeatCaption(int heat);
// The heat of a caption: the numeric value of its last two characters (0
// when they are no number, as in "Run Heat:").
int RunHeatOf(const QString &caption);
// The up and down arrows: 1 .. 10; Up on a caption without a number gives 1.
QString RunHeatUp(const QString &caption);
QString RunHeatDown(const QString &caption);

// The class order of frmTourGrid.
class ClassOrderLists {
public:
    QString caption = QStringLiteral("Run Heat:"); // lblRunHeat
    QStringList order;    // lstOrder
    QStringList classes;  // lstClasses
    bool printEnabled = false; // cmdPrint
    QString gridClassOrder;    // GridClassOrder

    // LoadRunHeatClassOrder for the heat of the caption: the GridHeat rows of
    // the heat in run order (whole classes and first drivers; not the
    // "100+" rows), else the classes of the class table that run in it.
    bool load(DbConnection &conn, const ClassTable &table, QString *error = nullptr);
    void orderToClasses(int row);
    void classesToOrder(int row);
    void selectAll();
    void deselectAll();
    // The trimmed items of the order joined by ",".
    QString orderText() const;
};

} // namespace vm::grids

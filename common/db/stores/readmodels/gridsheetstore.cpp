// The one read of a grid sheet page.
#include "db/stores/readmodels/gridsheetstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {

QString GridSheetClassKey(const QString &designation) { return designation.trimmed().toUpper(); }

bool ReadGridSheetSource(DbConnection &conn, GridSheetSource *out, QString *error)
{
    *out = GridSheetSource();
    const bool read = ReadRows(conn, QStringLiteral(
        "SELECT DR_ID, DR_ClassDes, DR_Number, DR_Total, Dr_Fin_Pos, Dr_Other_Dr_Nbr, DR_Number_Int,"
        " DR_Name, DR_LName, DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color, DR_BestCourse1, DR_BestCourse2"
        " FROM Driver ORDER BY DR_ID"), {}, &out->drivers, error, [](const SqlRowRef &row) {
        GridSheetDriver e;
        e.grid.id = row.toLongLong(0);
        e.grid.classDes = TextOf(row.value(1));
        e.grid.number = TextOf(row.value(2));
        e.grid.total = RealOf(row.value(3));
        e.grid.finPos = RealOf(row.value(4));
        if (!row.isNull(5))
            e.grid.otherNumber = row.toString(5);
        e.grid.numberInt = RealOf(row.value(6));
        e.name = TextOf(row.value(7));
        e.lastName = TextOf(row.value(8));
        e.carYear = TextOf(row.value(9));
        e.carMake = TextOf(row.value(10));
        e.carModel = TextOf(row.value(11));
        e.carColor = TextOf(row.value(12));
        e.best1 = RealOf(row.value(13));
        e.best2 = RealOf(row.value(14));
        return e;
    });
    if (!read)
        return false;
    if (!GridStore(conn).heatRows(&out->heats, error))
        return false;
    // A designation stored twice keeps its first row.
    QHash<QString, QString> classNames;
    QHash<QString, int> classRunHeats;
    const SqlResult c = ExecuteSqlRowsTyped(conn, QStringLiteral("SELECT Class_Designation, Class_Name, Class_Run_Heat"
                                                                 " FROM Classes ORDER BY Cl_Array_Position"),
                                            {}, [&](const SqlRowRef &row) {
                                                const QString key = GridSheetClassKey(TextOf(row.value(0)));
                                                if (key.isEmpty() || classNames.contains(key))
                                                    return;
                                                classNames.insert(key, TextOf(row.value(1)));
                                                classRunHeats.insert(key, WholeOf(row.value(2)));
                                            });
    if (Failed(c, error))
        return false;
    out->classNames = std::move(classNames);
    out->classRunHeats = std::move(classRunHeats);
    const SqlResult ev = ExecuteSql(conn, QStringLiteral("SELECT Event_Name, Event_Date FROM Event ORDER BY Event_ID"));
    if (Failed(ev, error))
        return false;
    if (!ev.empty()) {
        out->eventName = TextAt(ev.rows.front(), 0);
        out->eventDate = TextAt(ev.rows.front(), 1);
    }
    return true;
}

} // namespace vm::db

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
        " FROM Driver ORDER BY DR_ID"), {}, &out->drivers, error, [](const QSqlRecord &row) {
        GridSheetDriver e;
        e.grid.id = row.value(0).toLongLong();
        e.grid.classDes = TextAt(row, 1);
        e.grid.number = TextAt(row, 2);
        e.grid.total = RealAt(row, 3);
        e.grid.finPos = RealAt(row, 4);
        if (!row.value(5).isNull())
            e.grid.otherNumber = row.value(5).toString();
        e.grid.numberInt = RealAt(row, 6);
        e.name = TextAt(row, 7);
        e.lastName = TextAt(row, 8);
        e.carYear = TextAt(row, 9);
        e.carMake = TextAt(row, 10);
        e.carModel = TextAt(row, 11);
        e.carColor = TextAt(row, 12);
        e.best1 = RealAt(row, 13);
        e.best2 = RealAt(row, 14);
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

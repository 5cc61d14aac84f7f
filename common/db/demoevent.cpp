#include "db/demoevent.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm {

namespace {

struct DemoClass {
    const char *designation, *name;
    double index;
};

struct DemoEntrant {
    const char *classDes, *number, *member, *first, *last, *year, *make, *model, *color;
};

const DemoClass kClasses[] = {
    {"S1", "Street 1", 0.820},
    {"S2", "Street 2", 0.830},
    {"P1", "Prepared 1", 0.850},
};

const DemoEntrant kEntrants[] = {
    {"S1", "12", "D1001", "Ann", "Archer", "2019", "Mazda", "MX-5", "Red"},
    {"S1", "34", "D1002", "Bo", "Baker", "2005", "Honda", "S2000", "Blue"},
    {"S2", "57", "D1003", "Cy", "Cole", "2016", "Subaru", "BRZ", "White"},
    {"P1", "8", "D1004", "Di", "Dunn", "1999", "BMW", "M3", "Black"},
};

} // namespace

bool AddDemoEntrants(DbConnection &conn, QString *error)
{
    // One unit of work: the entrants go in only to an event that has none,
    // read inside it, and all of them or none.
    QString workError;
    const TxResult tx = RunInTransaction(conn, [&] {
        workError.clear();
        const SqlResult drivers = ExecuteSql(conn, QStringLiteral("SELECT COUNT(*) FROM Driver"));
        if (db::Failed(drivers, &workError))
            return false;
        if (drivers.scalar(0).toInt() > 0)
            return true;
        const SqlResult classes = ExecuteSql(conn, QStringLiteral("SELECT COUNT(*) FROM Classes"));
        if (db::Failed(classes, &workError))
            return false;
        if (classes.scalar(0).toInt() == 0) {
            int position = 0;
            for (const DemoClass &c : kClasses) {
                const SqlResult r = ExecuteSql(
                    conn,
                    QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name,"
                                   " Class_Category, Class_CategoryName, Class_Scoring, Class_Index)"
                                   " VALUES (?, ?, ?, 0, 'Street', 0, ?)"),
                    {position++, QString::fromLatin1(c.designation), QString::fromLatin1(c.name), c.index});
                if (db::Failed(r, &workError))
                    return false;
            }
        }
        for (const DemoEntrant &e : kEntrants) {
            const SqlResult r = ExecuteSql(
                conn,
                QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_Car_Year,"
                               " DR_Car_Make, DR_Car_Model, DR_Car_Color, Dr_DSQ) VALUES (?,?,?,?,?,?,?,?,?,0)"),
                {QString::fromLatin1(e.classDes), QString::fromLatin1(e.number), QString::fromLatin1(e.member),
                 QString::fromLatin1(e.first), QString::fromLatin1(e.last), QString::fromLatin1(e.year),
                 QString::fromLatin1(e.make), QString::fromLatin1(e.model), QString::fromLatin1(e.color)});
            if (db::Failed(r, &workError))
                return false;
        }
        return true;
    });
    if (!tx.committed() && error)
        *error = tx.describe(workError);
    return tx.committed();
}

} // namespace vm

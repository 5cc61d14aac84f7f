// The results PDF's reads.
#include "db/stores/readmodels/resultspdfstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {

bool ResultsPdfStore::read(ResultsPdfSource *out, QString *error)
{
    *out = ResultsPdfSource();
    SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Category_ID, Category_Name FROM EventCategories"
                                                   " ORDER BY Category_ID"));
    if (Failed(r, error))
        return false;
    for (const QSqlRecord &c : r.rows)
        out->categories.push_back({OptionalIntOf(c.value(0)).value_or(0), TextAt(c, 1)});

    r = ExecuteSql(conn_, QStringLiteral("SELECT Class_Category, Class_Designation, Class_Name FROM Classes"
                                         " ORDER BY Cl_Array_Position"));
    if (Failed(r, error))
        return false;
    for (const QSqlRecord &c : r.rows)
        out->classes.push_back({OptionalIntOf(c.value(0)).value_or(0), TextAt(c, 1), TextAt(c, 2)});

    r = ExecuteSql(conn_, QStringLiteral("SELECT DR_ClassDes, DR_Fin_Pos, DR_Number, DR_Name, DR_LName FROM Driver"
                                         " ORDER BY DR_ID"));
    if (Failed(r, error))
        return false;
    out->entrants.reserve(size_t(r.rows.size()));
    for (const QSqlRecord &d : r.rows)
        out->entrants.push_back({TextAt(d, 0), OptionalNumberOf(d.value(1)), TextAt(d, 2), TextAt(d, 3), TextAt(d, 4)});

    r = ExecuteSql(conn_, QStringLiteral("SELECT CT_ClassDes, CT_DR_Number, CT_ORDER, CT_CorrectedTime FROM CombTimes"
                                         " ORDER BY CT_ID"));
    if (Failed(r, error))
        return false;
    out->runs.reserve(size_t(r.rows.size()));
    for (const QSqlRecord &t : r.rows)
        out->runs.push_back({TextAt(t, 0), TextAt(t, 1), OptionalIntOf(t.value(2)).value_or(0), TextAt(t, 3)});
    return true;
}

} // namespace vm::db

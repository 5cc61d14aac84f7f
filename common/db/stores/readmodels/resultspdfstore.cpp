// The results PDF's reads.
#include "db/stores/readmodels/resultspdfstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {

bool ResultsPdfStore::read(ResultsPdfSource *out, QString *error)
{
    *out = ResultsPdfSource();
    return ReadRows(conn_, QStringLiteral("SELECT Category_ID, Category_Name FROM EventCategories ORDER BY Category_ID"), {},
                    &out->categories, error,
                    [](const QSqlRecord &c) {
                        return ResultsPdfCategory{OptionalIntOf(c.value(0)).value_or(0), TextAt(c, 1)};
                    })
           && ReadRows(conn_,
                       QStringLiteral("SELECT Class_Category, Class_Designation, Class_Name FROM Classes"
                                      " ORDER BY Cl_Array_Position"),
                       {}, &out->classes, error,
                       [](const QSqlRecord &c) {
                           return ResultsPdfClass{OptionalIntOf(c.value(0)).value_or(0), TextAt(c, 1), TextAt(c, 2)};
                       })
           && ReadRows(conn_,
                       QStringLiteral("SELECT DR_ClassDes, DR_Fin_Pos, DR_Number, DR_Name, DR_LName FROM Driver"
                                      " ORDER BY DR_ID"),
                       {}, &out->entrants, error,
                       [](const QSqlRecord &d) {
                           return ResultsPdfEntrant{TextAt(d, 0), OptionalNumberOf(d.value(1)), TextAt(d, 2), TextAt(d, 3),
                                                    TextAt(d, 4)};
                       })
           && ReadRows(conn_,
                       QStringLiteral("SELECT CT_ClassDes, CT_DR_Number, CT_ORDER, CT_CorrectedTime FROM CombTimes"
                                      " ORDER BY CT_ID"),
                       {}, &out->runs, error, [](const QSqlRecord &t) {
                           return ResultsPdfRun{TextAt(t, 0), TextAt(t, 1), OptionalIntOf(t.value(2)).value_or(0), TextAt(t, 3)};
                       });
}

} // namespace vm::db

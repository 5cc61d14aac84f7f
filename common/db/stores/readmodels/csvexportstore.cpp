#include "db/stores/readmodels/csvexportstore.h"

#include "db/connection.h"
#include "db/storesupport.h"
#include "db/stores/runs/runstore.h"

#include <QSqlRecord>

namespace vm::db {

int TextTable::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

bool readWhole(DbConnection &conn, const QString &table, const QString &where, const QVariantList &binds, TextTable *out,
               QString *error)
{
    std::optional<QStringList> names; // the first row's column names
    if (!ReadRows(conn, QStringLiteral("SELECT * FROM ") + table + where, binds, &out->rows, error, [&](const QSqlRecord &rec) {
            if (!names) {
                names.emplace();
                for (int i = 0; i < rec.count(); ++i)
                    *names << rec.fieldName(i);
            }
            QStringList values;
            values.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                values << TextOf(rec.value(i));
            return values;
        }))
        return false;
    // The schema's columns, unless the rows give another count of them.
    out->columns = TableColumns(conn, table);
    if (names && out->columns.size() != names->size())
        out->columns = *names;
    return true;
}

} // namespace

bool ReadCsvExportData(DbConnection &conn, CsvExportData *out, QString *error, const QString *classDes)
{
    *out = CsvExportData();
    const QVariantList binds = classDes ? QVariantList{*classDes} : QVariantList{};
    if (!readWhole(conn, QStringLiteral("Driver"), classDes ? QStringLiteral(" WHERE DR_ClassDes = ? ORDER BY DR_ID") : QStringLiteral(" ORDER BY DR_ID"), binds,
                   &out->drivers, error)
        || !readWhole(conn, QStringLiteral("Classes"), QString(), {}, &out->classes, error))
        return false;

    const QString runColumns = QStringLiteral("SELECT CT_MemberID, CT_ClassDes, CT_Time, CT_Cone, CT_Stat, CT_CorrectedTime,"
                                              " CT_TimeStamp, CT_RunNumber, CT_CourseNum, CT_Order, CT_ID FROM CombTimes");
    if (!ReadRows(conn,
                  runColumns
                      + (classDes ? QStringLiteral(" WHERE CT_MemberID IN (SELECT DR_ZOVA_No FROM Driver WHERE DR_ClassDes = ?)")
                                  : QString())
                      + QStringLiteral(" ORDER BY CT_Order, CT_ID"),
                  binds, &out->runs, error, [](const QSqlRecord &rec) {
                      CsvRun run;
                      run.memberId = TextOf(rec.value(0));
                      run.classDes = TextOf(rec.value(1));
                      run.time = TextOf(rec.value(2));
                      run.cone = TextOf(rec.value(3));
                      run.stat = TextOf(rec.value(4));
                      run.correctedTime = TextOf(rec.value(5));
                      run.timeStamp = TextOf(rec.value(6));
                      run.runNumber = TextOf(rec.value(7));
                      run.courseNum = QString::number(EffectiveCourse(rec.value(8)));
                      run.order = NumberOf(rec.value(9));
                      run.id = rec.value(10).toLongLong();
                      return run;
                  }))
        return false;

    out->hasClassMap = ConnectionTableExists(conn, QStringLiteral("KasClassMap"));
    if (out->hasClassMap
        && !ReadMap(conn, QStringLiteral("SELECT ClassDes, PointsClass, LadiesPointsClass FROM KasClassMap"), {},
                    &out->classMap, error, RepeatedKey::FirstCounts, [](const QSqlRecord &rec) {
                        return std::pair(TextOf(rec.value(0)), CsvPointsClass{TextOf(rec.value(1)), TextOf(rec.value(2))});
                    }))
        return false;

    out->hasTireMakers = ConnectionTableExists(conn, QStringLiteral("Mfg_Tire"));
    if (out->hasTireMakers
        && !ReadRows(conn, QStringLiteral("SELECT Mfg_Code, Mfg_Desc FROM Mfg_Tire ORDER BY Mfg_Code"), {},
                     &out->tireMakers, error,
                     [](const QSqlRecord &rec) { return std::pair(TextOf(rec.value(0)), TextOf(rec.value(1))); }))
        return false;

    if (ConnectionTableExists(conn, QStringLiteral("Challenge"))
        && !ReadRows(conn, QStringLiteral("SELECT ChalType, ChalCarNo, ChalClass, ChalPosition FROM Challenge"), {},
                     &out->challenge, error, [](const QSqlRecord &rec) {
                         return CsvChallengeSlot{TextOf(rec.value(0)), TextOf(rec.value(1)), TextOf(rec.value(2)),
                                                 RoundedWholeOf(rec.value(3))};
                     }))
        return false;

    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Event_Name, Event_Date FROM Event"));
    if (Failed(r, error))
        return false;
    if (!r.rows.empty()) {
        out->hasEventRow = true;
        out->eventName = TextOf(r.rows.front().value(0));
        out->eventDate = TextOf(r.rows.front().value(1));
    }
    return true;
}

} // namespace vm::db

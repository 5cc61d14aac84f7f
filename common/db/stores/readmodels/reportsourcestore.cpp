// The report engine's reads across the event's tables.
#include "db/stores/readmodels/reportsourcestore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/driver/drivercolumns.h"

#include <QSqlField>
#include <QSqlRecord>

namespace vm::db {

namespace {

bool namedRows(DbConnection &conn, const QString &sql, NamedRows *out, QString *error)
{
    out->fields.clear();
    out->rows.clear();
    return ReadRows(conn, sql, {}, &out->rows, error, [&](const QSqlRecord &rec) {
        if (out->fields.isEmpty()) // the first row names the fields
            for (int i = 0; i < rec.count(); ++i)
                out->fields << rec.fieldName(i);
        QStringList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << StoredValueText(rec.value(i));
        return row;
    });
}

MemberListEntry memberEntry(const QSqlRecord &rec)
{
    MemberListEntry e;
    e.number = TextAt(rec, 0);
    e.classDes = TextAt(rec, 1);
    e.name = TextAt(rec, 2);
    e.lastName = TextAt(rec, 3);
    e.memberNull = rec.value(4).isNull();
    e.memberId = StoredValueText(rec.value(4));
    e.tireMaker = OptionalRoundedOf(rec.value(5));
    e.carYear = StoredValueText(rec.value(6));
    e.carMake = TextAt(rec, 7);
    e.carModel = TextAt(rec, 8);
    return e;
}

const QString kMemberColumns = QStringLiteral("DR_Number, DR_ClassDes, DR_Name, DR_LName, DR_ZOVA_No, Dr_Manuf_1,"
                                              " DR_Car_Year, DR_Car_Make, DR_Car_Model");

} // namespace

bool ReportSourceStore::driverRows(const QStringList &columns, NamedRows *out, QString *error)
{
    QString select = QStringLiteral("Driver.*");
    if (!columns.isEmpty()) {
        // Only names the table has reach the statement.
        const QStringList known = TableColumns(conn_, QStringLiteral("Driver"));
        QStringList chosen{col::Driver::DR_ID};
        for (const QString &c : columns)
            for (const QString &k : known)
                if (k.compare(c, Qt::CaseInsensitive) == 0 && !chosen.contains(k, Qt::CaseInsensitive))
                    chosen << k;
        select.clear();
        for (const QString &c : chosen)
            select += (select.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Driver.") + c;
    }
    return namedRows(conn_,
                     QStringLiteral("SELECT ") + select
                         + QStringLiteral(", Classes.Class_Run_Heat, Classes.Class_Work_Heat,"
                                          " Classes.Class_Index, Classes.Class_Scoring,"
                                          " Classes.Class_Not_Runnning_Challenge FROM Driver LEFT JOIN Classes"
                                          " ON Classes.Class_Designation = Driver.DR_ClassDes ORDER BY Driver.DR_ID"),
                     out, error);
}

bool ReportSourceStore::classRows(NamedRows *out, QString *error)
{
    return namedRows(conn_, QStringLiteral("SELECT * FROM Classes ORDER BY Cl_Array_Position"), out, error);
}

bool ReportSourceStore::classOrder(QStringList *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT Class_Designation FROM Classes ORDER BY Cl_Array_Position"),
                    {}, out, error, [](const QSqlRecord &rec) { return TextAt(rec, 0); });
}

bool ReportSourceStore::entrantCounts(std::vector<std::pair<QString, int>> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ClassDes, COUNT(DR_Number) FROM Driver GROUP BY DR_ClassDes"),
                    {}, out, error, [&](const QSqlRecord &rec) {
                        return std::pair<QString, int>(TextAt(rec, 0), WholeOf(rec.value(1)));
                    });
}

bool ReportSourceStore::memberList(const QString &checkInColumn, std::vector<MemberListEntry> *out, QString *error)
{
    out->clear();
    if (!FindColumnInSchema(conn_, QStringLiteral("Driver"), checkInColumn)) {
        if (error)
            *error = QStringLiteral("The event has no check-in column ") + checkInColumn + QLatin1Char('.');
        return false;
    }
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + kMemberColumns + QStringLiteral(", ")
                        + checkInColumn
                        + QStringLiteral(" FROM Driver ORDER BY DR_ClassDes, DR_Number"),
                    {}, out, error, [](const QSqlRecord &rec) {
                        MemberListEntry e = memberEntry(rec);
                        e.checkInNull = rec.value(9).isNull();
                        e.checkIn = StoredValueText(rec.value(9));
                        return e;
                    });
}

bool ReportSourceStore::membersInOrder(std::vector<MemberListEntry> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + kMemberColumns + QStringLiteral(" FROM Driver ORDER BY DR_ZOVA_No, DR_ID"),
                    {}, out, error, [](const QSqlRecord &rec) { return memberEntry(rec); });
}

bool ReportSourceStore::memberCounts(int *distinct, int *withMember, QString *error)
{
    const SqlResult d = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT DR_ZOVA_No FROM Driver) m"));
    if (Failed(d, error))
        return false;
    const SqlResult w = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(DR_ZOVA_No) FROM Driver"));
    if (Failed(w, error))
        return false;
    *distinct = WholeOf(d.scalar(0));
    *withMember = WholeOf(w.scalar(0));
    return true;
}

bool ReportSourceStore::gridHeatClasses(const QString &heat, std::vector<std::pair<QString, QString>> *out,
                                        QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT GH_Class, GH_DRNums FROM GridHeat WHERE GH_GridHeat = ?"
                                   " ORDER BY GH_ClassRunOrder"),
                    {heat}, out, error, [](const QSqlRecord &rec) { return std::pair(TextAt(rec, 0), TextAt(rec, 1)); });
}

bool ReportSourceStore::gridEntrants(const QString &classDes, std::vector<GridOrderEntrant> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Number, DR_Name, DR_LName, DR_Car_Year, DR_Car_Make,"
                                   " DR_Car_Model, DR_Car_Color, DR_ZOVA_No, DR_Total FROM Driver"
                                   " WHERE DR_ClassDes = ? ORDER BY DR_ID"),
                    {classDes}, out, error, [](const QSqlRecord &rec) {
                        GridOrderEntrant e;
                        e.number = TextAt(rec, 0);
                        e.name = TextAt(rec, 1);
                        e.lastName = TextAt(rec, 2);
                        e.carYear = StoredValueText(rec.value(3));
                        e.carMake = TextAt(rec, 4);
                        e.carModel = TextAt(rec, 5);
                        e.carColor = TextAt(rec, 6);
                        e.memberId = StoredValueText(rec.value(7));
                        e.total = OptionalNumberOf(rec.value(8));
                        return e;
                    });
}

bool ReportSourceStore::indexEntrants(std::vector<IndexTimeEntrant> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT Driver.DR_ID, Driver.DR_Number, Driver.DR_ClassDes, Driver.DR_ClassInxDes,"
                                   " Driver.DR_ZOVA_No, Driver.DR_Name, Driver.DR_LName, Driver.DR_Total, Driver.Dr_Fin_Pos,"
                                   " Driver.DR_PosDay1, Driver.DR_Chal_Pos, Classes.Class_Scoring, Classes.Class_Index,"
                                   " Classes.Class_Category, Classes.Class_CategoryName, Classes.Class_Designation"
                                   " FROM Driver LEFT JOIN Classes ON Classes.Class_Designation = Driver.DR_ClassDes"
                                   " ORDER BY Driver.DR_ID"),
                    {}, out, error, [](const QSqlRecord &rec) {
                        IndexTimeEntrant e;
                        e.id = WholeOf(rec.value(0));
                        e.number = TextAt(rec, 1);
                        e.classDes = TextAt(rec, 2);
                        e.indexClassDes = TextAt(rec, 3);
                        e.memberId = StoredValueText(rec.value(4));
                        e.name = TextAt(rec, 5);
                        e.lastName = TextAt(rec, 6);
                        e.total = OptionalNumberOf(rec.value(7));
                        e.finPos = OptionalNumberOf(rec.value(8));
                        e.posDay1 = OptionalNumberOf(rec.value(9));
                        e.chalPos = OptionalNumberOf(rec.value(10));
                        e.classScoring = WholeOf(rec.value(11));
                        e.classIndex = OptionalNumberOf(rec.value(12));
                        e.category = StoredValueText(rec.value(13));
                        e.categoryName = TextAt(rec, 14);
                        e.hasClass = !rec.value(15).isNull();
                        return e;
                    });
}

bool ReportSourceStore::classIndexes(std::vector<std::pair<QString, std::optional<double>>> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT Class_Designation, Class_Index FROM Classes"),
                    {}, out, error, [&](const QSqlRecord &rec) {
                        return std::pair<QString, std::optional<double>>(TextAt(rec, 0), OptionalNumberOf(rec.value(1)));
                    });
}

bool ReportSourceStore::timeStamps(QStringList *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT CT_TimeStamp FROM CombTimes WHERE CT_TimeStamp <> ''"),
                    {}, out, error, [](const QSqlRecord &rec) { return StoredValueText(rec.value(0)); });
}

bool ReportSourceStore::ladiesByMargin(std::vector<LadiesEntrant> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Name, DR_LName, Dr_Fin_Pos FROM Driver"
                                   " WHERE DR_ClassDes IN (?, ?, ?, ?) ORDER BY DR_Win_Margin DESC, DR_ID"),
                    {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"), QStringLiteral("L4")}, out, error,
                    [](const QSqlRecord &rec) {
                        LadiesEntrant e;
                        e.id = WholeOf(rec.value(0));
                        e.classDes = TextAt(rec, 1);
                        e.name = TextAt(rec, 2);
                        e.lastName = TextAt(rec, 3);
                        e.finPos = OptionalNumberOf(rec.value(4));
                        return e;
                    });
}

bool ReportSourceStore::eventTexts(QString *runsPerCourse, QString *name, QString *typeName, QString *error)
{
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("SELECT Event_NumRunsPerCourse, Event_Name, Event_TypeName FROM Event"));
    if (Failed(r, error))
        return false;
    if (r.empty()) {
        runsPerCourse->clear();
        name->clear();
        typeName->clear();
        return true;
    }
    *runsPerCourse = StoredValueText(r.rows.front().value(0));
    *name = TextAt(r.rows.front(), 1);
    *typeName = TextAt(r.rows.front(), 2);
    return true;
}

} // namespace vm::db

// Reading and writing the heat plan, class statuses and the lock value.
#include "db/stores/heats/heatstore.h"

#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/event/eventrowstore.h"
#include "db/storesupport.h"

namespace vm::db {

namespace {

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

bool HeatStore::heatOrder(const QString &heat, std::vector<HeatOrderEntry> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT GH_Class, GH_DrNums, GH_NumberCarsClass FROM GridHeat WHERE "
                                   "GH_GridHeat = ? ORDER BY GH_ClassRunOrder"),
                    {heat}, out, error, [](const QSqlRecord &row) {
                        return HeatOrderEntry{row.value(0).toString(), row.value(1).toString(), row.value(2).toInt()};
                    });
}

bool HeatStore::replaceHeatOrder(const QString &heat, const std::vector<HeatOrderEntry> &entries, QString *error)
{
    if (Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM GridHeat WHERE GH_GridHeat = ?"), {heat}), error))
        return false;
    int position = 0;
    for (const HeatOrderEntry &e : entries) {
        const SqlResult r = ExecuteSql(conn_,
                                       QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_DrNums, "
                                                      "GH_ClassRunOrder, GH_NumberCarsClass) VALUES (?, ?, ?, ?, ?)"),
                                       {heat, e.classDes, e.group, position++, e.count});
        if (Failed(r, error))
            return false;
    }
    return true;
}

bool HeatStore::carNumbers(const QString &classDes, QStringList *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Number FROM Driver WHERE DR_ClassDes = ?"),
                    {classDes}, out, error, [](const QSqlRecord &row) { return row.value(0).toString(); });
}

bool HeatStore::setCurrentHeat(const QString &heat, QString *error)
{
    return EventRowStore(conn_).setCurrentHeatText(heat, error);
}

bool HeatStore::classStatuses(std::vector<ClassStatusRow> *out, QString *error)
{
    out->clear();
    if (!ConnectionTableExists(conn_, QStringLiteral("ClassStatuses")))
        return true;
    return ReadRows(conn_,
                    QStringLiteral("SELECT ClassStatusText, ClassStatusDefault, ClassStatusOrder, "
                                   "ClassStatusBold, ClassStatusColorRed, ClassStatusColorGreen, "
                                   "ClassStatusColorBlue FROM ClassStatuses ORDER BY ClassStatusOrder"),
                    {}, out, error, [](const QSqlRecord &row) {
                        ClassStatusRow s;
                        s.text = row.value(0).toString();
                        s.isDefault = row.value(1).toInt() == 1;
                        s.order = row.value(2).toInt();
                        s.bold = row.value(3).toInt() != 0;
                        s.red = OptionalIntOf(row.value(4));
                        s.green = OptionalIntOf(row.value(5));
                        s.blue = OptionalIntOf(row.value(6));
                        return s;
                    });
}

bool HeatStore::classesInRunHeats(bool byHeat, std::vector<ClassStatusEntry> *out, QString *error)
{
    const QString order = byHeat ? QStringLiteral("c.Class_Run_Heat, c.Cl_Array_Position")
                                 : QStringLiteral("c.Cl_Array_Position");
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT c.Class_Designation, c.Class_Status, c.Class_Run_Heat, s.ClassStatusColorRed, "
                                   "s.ClassStatusColorGreen, s.ClassStatusColorBlue FROM Classes c LEFT JOIN ClassStatuses s "
                                   "ON s.ClassStatusText = c.Class_Status WHERE c.Class_Run_Heat > 0 ORDER BY ")
                        + order,
                    {}, out, error, [](const QSqlRecord &row) {
                        ClassStatusEntry e;
                        e.designation = row.value(0).toString();
                        e.status = row.value(1).toString();
                        e.runHeat = row.value(2).toInt();
                        e.red = OptionalIntOf(row.value(3));
                        e.green = OptionalIntOf(row.value(4));
                        e.blue = OptionalIntOf(row.value(5));
                        return e;
                    });
}

bool HeatStore::designationsInHeats(const QList<int> &heats, QStringList *out, QString *error)
{
    out->clear();
    if (heats.isEmpty())
        return true;
    QVariantList binds;
    for (int h : heats)
        binds << h;
    return ReadRows(conn_,
                    QStringLiteral("SELECT Class_Designation FROM Classes WHERE Class_Run_Heat IN (")
                        + placeholders(heats.size()) + QStringLiteral(") ORDER BY Cl_Array_Position"),
                    binds, out, error, [](const QSqlRecord &row) { return row.value(0).toString(); });
}

bool HeatStore::setStatusOfClasses(const QString &status, const QStringList &designations, QString *error)
{
    return ClassStore(conn_).setStatusOfClasses(status, designations, error);
}

bool HeatStore::setStatusOfAll(const QString &status, QString *error)
{
    return ClassStore(conn_).setStatusOfAll(status, error);
}

bool HeatStore::setClassHeat(bool work, const QString &designation, int heat, QString *error)
{
    return ClassStore(conn_).setHeat(work, designation, heat, error);
}

bool HeatStore::licenseCode(std::optional<QString> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Event_LicenseCode FROM Event"));
    *out = std::nullopt;
    if (Failed(r, error))
        return false;
    if (r.size() > 0 && !r.value(0, 0).isNull())
        *out = r.value(0, 0).toString();
    return true;
}

bool HeatStore::setLicenseCode(const std::optional<QString> &code, QString *error)
{
    return EventRowStore(conn_).setLicenseCode(code, error);
}

} // namespace vm::db

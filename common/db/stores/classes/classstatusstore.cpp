#include "db/stores/classes/classstatusstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/classes/classescolumns.h"

namespace vm::db {
namespace {

ClassStatusRow rowOf(const SqlResult &r, size_t i)
{
    ClassStatusRow row;
    row.text = r.value(i, QStringLiteral("ClassStatusText")).toString();
    row.order = r.value(i, QStringLiteral("ClassStatusOrder")).toInt();
    row.isDefault = r.value(i, QStringLiteral("ClassStatusDefault")).toInt() == 1;
    row.bold = r.value(i, QStringLiteral("ClassStatusBold")).toInt() != 0;
    row.red = OptionalParsedIntOf(r.value(i, QStringLiteral("ClassStatusColorRed")));
    row.green = OptionalParsedIntOf(r.value(i, QStringLiteral("ClassStatusColorGreen")));
    row.blue = OptionalParsedIntOf(r.value(i, QStringLiteral("ClassStatusColorBlue")));
    return row;
}

const QString kStatusColumns = QStringLiteral("ClassStatusText, ClassStatusOrder, ClassStatusDefault, ClassStatusBold, "
                                        "ClassStatusColorRed, ClassStatusColorGreen, ClassStatusColorBlue");

} // namespace

bool ClassStatusStore::available()
{
    return ConnectionTableExists(conn_, QStringLiteral("ClassStatuses"))
           && ColumnExists(conn_, QStringLiteral("Classes"), col::Classes::Class_Status);
}

bool ClassStatusStore::statuses(QVector<ClassStatusRow> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT ") + kStatusColumns
                                              + QStringLiteral(" FROM ClassStatuses ORDER BY ClassStatusOrder"));
    if (Failed(r, error))
        return false;
    out->clear();
    for (size_t i = 0; i < r.size(); ++i)
        out->append(rowOf(r, i));
    return true;
}

std::optional<ClassStatusRow> ClassStatusStore::statusByOrder(int order, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT ") + kStatusColumns
                                              + QStringLiteral(" FROM ClassStatuses WHERE ClassStatusOrder = ?"),
                                   {order});
    if (Failed(r, error) || r.empty())
        return std::nullopt;
    return rowOf(r, 0);
}

std::optional<QString> ClassStatusStore::classStatus(const QString &designation, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Class_Status FROM Classes WHERE Class_Designation = ?"),
                                   {designation.trimmed()});
    if (Failed(r, error) || r.empty())
        return std::nullopt;
    return r.value(0, 0).toString();
}

bool ClassStatusStore::setClassStatus(const QString &designation, const QString &status, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Classes SET Class_Status = ? WHERE Class_Designation = ?"),
                                   {status, designation.trimmed()});
    return !Failed(r, error);
}

} // namespace vm::db

#include "db/stores/classes/classstatusstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/classes/classescolumns.h"

#include <QSqlRecord>

namespace vm::db {
namespace {

ClassStatusRow StatusOf(const QSqlRecord &r)
{
    ClassStatusRow row;
    row.text = r.value(QStringLiteral("ClassStatusText")).toString();
    row.order = r.value(QStringLiteral("ClassStatusOrder")).toInt();
    row.isDefault = r.value(QStringLiteral("ClassStatusDefault")).toInt() == 1;
    row.bold = r.value(QStringLiteral("ClassStatusBold")).toInt() != 0;
    row.red = OptionalParsedIntOf(r.value(QStringLiteral("ClassStatusColorRed")));
    row.green = OptionalParsedIntOf(r.value(QStringLiteral("ClassStatusColorGreen")));
    row.blue = OptionalParsedIntOf(r.value(QStringLiteral("ClassStatusColorBlue")));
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
    return ReadRows(conn_, QStringLiteral("SELECT ") + kStatusColumns + QStringLiteral(" FROM ClassStatuses ORDER BY ClassStatusOrder"),
                    {}, out, error, StatusOf);
}

std::optional<ClassStatusRow> ClassStatusStore::statusByOrder(int order, QString *error)
{
    std::optional<ClassStatusRow> found;
    ReadRow(conn_, QStringLiteral("SELECT ") + kStatusColumns + QStringLiteral(" FROM ClassStatuses WHERE ClassStatusOrder = ?"),
            {order}, &found, error, StatusOf);
    return found;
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

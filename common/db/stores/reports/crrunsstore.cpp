// The report scratch table crRuns and the layout overrides of ReportList.
#include "db/stores/reports/crrunsstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {

namespace {

QString columnName(int index) // 0 -> col01
{
    return QStringLiteral("col%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// The INSERT of a row with `count` text columns, made once per width.
QString insertStatement(int count)
{
    QString names = QStringLiteral("CR_MemberID, CR_Dr_Number, CR_ClassDes");
    QString marks = QStringLiteral("?, ?, ?");
    for (int i = 0; i < count; ++i) {
        names += QStringLiteral(", ") + columnName(i);
        marks += QStringLiteral(", ?");
    }
    return QStringLiteral("INSERT INTO crRuns (") + names + QStringLiteral(") VALUES (") + marks + QStringLiteral(")");
}

QVariant textOrNull(const QString &s)
{
    return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

} // namespace

bool CrRunsStore::clear(QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM crRuns")), error);
}

bool CrRunsStore::append(const std::vector<CrRunsRow> &rows, QString *error)
{
    for (const CrRunsRow &row : rows) {
        if (row.cols.size() > kCrRunsColumns) {
            if (error)
                *error = QStringLiteral("A report row of %1 fields is more than the %2 the table holds.")
                             .arg(row.cols.size() - 1)
                             .arg(kCrRunsColumns - 1);
            return false;
        }
        QVariantList binds{textOrNull(row.memberId), textOrNull(row.number), textOrNull(row.classDes)};
        for (const QString &c : row.cols)
            binds << textOrNull(c);
        if (Failed(ExecuteSql(conn_, insertStatement(int(row.cols.size())), binds), error))
            return false;
    }
    return true;
}

bool CrRunsStore::replace(const std::vector<CrRunsRow> &rows, QString *error)
{
    return clear(error) && append(rows, error);
}

bool CrRunsStore::rows(std::vector<CrRunsRow> *out, QString *error)
{
    out->clear();
    QString select = QStringLiteral("SELECT CR_MemberID, CR_Dr_Number, CR_ClassDes");
    for (int i = 0; i < kCrRunsColumns; ++i)
        select += QStringLiteral(", ") + columnName(i);
    select += QStringLiteral(" FROM crRuns ORDER BY CR_ID");
    return ReadRows(conn_, select, {}, out, error, [&](const QSqlRecord &rec) {
        CrRunsRow row;
        row.memberId = TextAt(rec, 0);
        row.number = TextAt(rec, 1);
        row.classDes = TextAt(rec, 2);
        row.cols.reserve(kCrRunsColumns);
        for (int i = 0; i < kCrRunsColumns; ++i)
            row.cols << TextAt(rec, 3 + i);
        return row;
    });
}

std::optional<QString> CrRunsStore::reportListName(int number, const QString &type, QString *error)
{
    if (!ConnectionTableExists(conn_, QStringLiteral("ReportList")))
        return std::nullopt;
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT Report_ID, Report_CrystalName FROM ReportList"
                                                  " WHERE Report_Type = ? AND Report_ID = ?"),
                                   {type, number});
    if (Failed(r, error) || r.empty())
        return std::nullopt;
    return TextAt(r.rows.front(), 1);
}

} // namespace vm::db

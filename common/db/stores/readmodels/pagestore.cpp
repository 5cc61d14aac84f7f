// Reads of the announcer's web pages.
#include "db/stores/readmodels/pagestore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/driver/drivercolumns.h"

#include <algorithm>

namespace vm::db {

bool ReadChallengeQualifiers(DbConnection &conn, bool ladies, std::vector<QualifierRow> *out, QString *error)
{
    if (!ReadRows(conn,
                  QStringLiteral("SELECT DR_ClassDes, DR_Number, Dr_Fin_Pos, DR_Name, DR_LName,"
                                 " Dr_Win_Margin, DR_Car_Year, DR_Car_Make, DR_Car_Model"
                                 " FROM Driver WHERE Dr_Skip_Challenge = 0 ORDER BY DR_ID"),
                  {}, out, error, [&](const QSqlRecord &row) -> std::optional<QualifierRow> {
                      const QString cls = TextOf(row.value(0));
                      // The first character decides, letter case compared.
                      if (cls.startsWith(QLatin1Char('J')))
                          return std::nullopt;
                      if (cls.startsWith(QLatin1Char('L')) != ladies)
                          return std::nullopt;
                      QualifierRow q;
                      q.classDes = cls;
                      q.number = TextOf(row.value(1));
                      q.finPos = TextOf(row.value(2));
                      q.name = TextOf(row.value(3));
                      q.lastName = TextOf(row.value(4));
                      if (!row.value(5).isNull() && !row.value(5).toString().trimmed().isEmpty())
                          q.winMargin = row.value(5).toDouble();
                      q.carYear = TextOf(row.value(6));
                      q.carMake = TextOf(row.value(7));
                      q.carModel = TextOf(row.value(8));
                      return q;
                  }))
        return false;
    std::stable_sort(out->begin(), out->end(), [](const QualifierRow &a, const QualifierRow &b) {
        if (a.winMargin.has_value() != b.winMargin.has_value())
            return a.winMargin.has_value();
        return a.winMargin.has_value() && *a.winMargin > *b.winMargin;
    });
    return true;
}

bool ReadClassDriverColumns(DbConnection &conn, const QString &classDes, const QStringList &columns,
                            std::vector<QHash<QString, QString>> *out, QStringList *unknown, QString *error)
{
    const QStringList existing = TableColumns(conn, QStringLiteral("Driver"));
    QStringList select;
    auto add = [&](const QString &wanted) {
        for (const QString &c : existing) {
            if (c.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0) {
                if (!select.contains(c))
                    select << c; // the table's own spelling, never the control file's text
                return true;
            }
        }
        return false;
    };
    add(col::Driver::DR_ZOVA_No);
    add(col::Driver::DR_Total);
    for (const QString &c : columns)
        if (!add(c) && unknown)
            unknown->append(c);
    out->clear();
    if (select.isEmpty())
        return true;
    return ReadRows(conn,
                    QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
                        + QStringLiteral(" FROM Driver WHERE DR_ClassDes = ? ORDER BY DR_Number_Int, DR_ID"),
                    {classDes}, out, error, [&](const QSqlRecord &row) {
                        QHash<QString, QString> values;
                        for (int i = 0; i < select.size(); ++i)
                            values.insert(select[i].toUpper(), TextOf(row.value(i)));
                        return values;
                    });
}

bool ReadRunReaction(DbConnection &conn, const QString &timeStamp, const QString &classDes, const QString &number,
                     double *rt, double *sixtyFt, bool *found, QString *error)
{
    *found = false;
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT CT_RT, CT_60FT FROM CombTimes WHERE CT_TimeStamp = ?"
                                                        " AND CT_ClassDes = ? AND CT_DR_Number = ? ORDER BY CT_ID"),
                                   {timeStamp, classDes, number});
    if (Failed(r, error))
        return false;
    if (r.rows.empty())
        return true;
    const QSqlRecord &row = r.rows.front();
    if (row.value(0).isNull() || row.value(1).isNull())
        return true;
    *rt = row.value(0).toDouble();
    *sixtyFt = row.value(1).toDouble();
    *found = true;
    return true;
}

} // namespace vm::db

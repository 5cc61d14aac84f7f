// Co-driver links from car numbers.
#include "scoring/codrivers.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"

#include <QHash>
#include <QSet>
#include <vector>

namespace vm {

qint64 CoDriverNumber(const QString &carNumber)
{
    const double v = Val(carNumber);
    return RoundToInteger(v > 99 ? v - 100 : v + 100);
}

bool FixCoDriverNumbers(DbConnection &conn, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number FROM Driver ORDER BY DR_ID"));
    if (!r.ok())
        return fail(r.error);
    auto entrantKey = [](const QString &cls, const QString &number) {
        return cls.trimmed().toUpper() + QChar(0x1f) + number.trimmed().toUpper();
    };
    QSet<QString> present;
    for (size_t i = 0; i < r.size(); ++i)
        present.insert(entrantKey(r.value(i, 1).toString(), r.value(i, 2).toString()));
    std::vector<std::pair<qint64, QString>> links;
    for (size_t i = 0; i < r.size(); ++i) {
        const QString partner = QString::number(CoDriverNumber(r.value(i, 2).toString()));
        if (present.contains(entrantKey(r.value(i, 1).toString(), partner)))
            links.emplace_back(r.value(i, 0).toLongLong(), partner);
    }
    SqlTransaction tx(conn);
    if (!tx.active())
        return fail(tx.beginResult().error);
    for (const auto &[id, partner] : links) {
        const SqlResult u = ExecuteSql(conn, QStringLiteral("UPDATE Driver SET Dr_Other_Dr_Nbr = ? WHERE DR_ID = ?"), {partner, id});
        if (!u.ok())
            return fail(u.error);
    }
    QString err;
    if (!tx.commit(&err))
        return fail(err);
    return true;
}

} // namespace vm

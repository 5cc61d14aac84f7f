// Heat archives.
#include "db/stores/runs/archivestore.h"

#include "db/sqlexecutor.h"

#include <QRegularExpression>

namespace vm::db {

bool ArchiveStore::isArchiveName(const QString &table)
{
    static const QRegularExpression re(QStringLiteral("^(Finish|CombTimes)_([1-9]|[1-9][0-9])$"));
    return re.match(table).hasMatch();
}

int ArchiveStore::nextArchiveNumber()
{
    for (int n = 1; n <= 98; ++n) {
        if (!ConnectionTableExists(conn_, QStringLiteral("Finish_") + QString::number(n)))
            return n;
    }
    return 99;
}

bool ArchiveStore::copy(const QString &source, const QString &target, QString *error)
{
    const bool knownSource = source == QLatin1String("Finish") || source == QLatin1String("CombTimes");
    if (!knownSource || !isArchiveName(target)) {
        if (error)
            *error = QStringLiteral("Bad archive name ") + target;
        return false;
    }
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("CREATE TABLE ") + target + QStringLiteral(" AS SELECT * FROM ") + source);
    return !Failed(r, error);
}

} // namespace vm::db

#include "db/eventcheck.h"

#include "db/sqlexecutor.h"

namespace vm {

QStringList MissingEventParts(DbConnection &conn)
{
    static const char *const kTables[] = { "Event", "Driver", "Classes", "EventCategories", "CombTimes",
                                           "Announce", "Grid" };
    // The columns read without a fallback: the open needs the scoring bits,
    // the desk the course and run counts, every caption the name and date.
    static const char *const kEventColumns[] = { "Event_Name", "Event_Date", "Event_Score_Method",
                                                 "Event_NumCourses", "Event_NumRunsPerCourse",
                                                 "Event_NumRunDays" };
    QStringList missing;
    for (const char *t : kTables) {
        if (!ConnectionTableExists(conn, QString::fromLatin1(t)))
            missing << QStringLiteral("table ") + QString::fromLatin1(t);
    }
    const QStringList columns = TableColumns(conn, QStringLiteral("Event"));
    if (columns.isEmpty())
        return missing;
    for (const char *c : kEventColumns) {
        const QString name = QString::fromLatin1(c);
        if (!columns.contains(name, Qt::CaseInsensitive))
            missing << QStringLiteral("column ") + name + QStringLiteral(" of table Event");
    }
    return missing;
}

QString MissingEventPartsText(const QStringList &missing)
{
    return QStringLiteral("Not an event file: it has no ") + missing.join(QStringLiteral(", no "))
           + QLatin1Char('.');
}

QString NotADatabaseText()
{
    return QStringLiteral("Not an event file: it is not a database.");
}

bool ReadEventSchemaVersion(DbConnection &conn, int *version, bool *hasRow, QString *error)
{
    *version = 0;
    if (hasRow)
        *hasRow = false;
    const bool hasColumn = ColumnExists(conn, QStringLiteral("Event"), QStringLiteral("Event_DB_Version"));
    const SqlResult r = ExecuteSql(conn, hasColumn ? QStringLiteral("SELECT Event_DB_Version FROM Event")
                                                   : QStringLiteral("SELECT count(*) FROM Event"));
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    if (r.empty() || (!hasColumn && r.scalar().toInt() == 0))
        return true;
    if (hasRow)
        *hasRow = true;
    if (hasColumn) {
        bool ok = false;
        const int v = r.value(0, 0).toString().trimmed().toInt(&ok);
        if (ok && v > 0)
            *version = v;
    }
    return true;
}

bool WriteEventSchemaVersion(DbConnection &conn, int version, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("UPDATE Event SET Event_DB_Version = ?"),
                                   {QString::number(version)});
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

QString NewerEventSchemaText(int fileVersion, int programVersion)
{
    return QStringLiteral("The event file is of version %1, newer than version %2 this program reads: "
                          "open it with a newer version of the program.")
        .arg(fileVersion)
        .arg(programVersion);
}

} // namespace vm

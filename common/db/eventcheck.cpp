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

} // namespace vm

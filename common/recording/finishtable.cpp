#include "finishtable.h"

#include "deskevent.h"

namespace vm {

bool IsFinishTableName(const QString &table)
{
    return db::FinishTableStore::isTableName(table);
}

QString GetFinishTableName(const DeskEvent &ev, int courseSelector)
{
    if (ev.eventType() != 9)
        return QStringLiteral("Finish");
    return QStringLiteral("Finish") + QString::number(qBound(1, courseSelector, 15));
}

int CountCourseFinishTables(DbConnection &conn)
{
    return db::FinishTableStore(conn).countCourseTables();
}

int GetMaxFinishTableOrder(DbConnection &conn, const QString &table, bool lock, bool *ok, QString *error)
{
    return db::FinishTableStore(conn).maxOrder(table, lock, ok, error);
}

FinishRecord WaitingFinishRecord(const QString &number, const QString &classDes, const QString &name,
                                 const QString &car)
{
    FinishRecord rec;
    rec.number = number;
    rec.classDes = classDes;
    rec.name = name;
    rec.car = car;
    rec.runNumber = 0;
    return rec;
}

bool AddFinishRecord(DbConnection &conn, const DeskEvent &ev, const QString &table, const FinishRecord &rec,
                     QString *error)
{
    return db::FinishTableStore(conn).insert(table, rec, ev.eventType() == 9, error);
}

FinishUpdate WriteFinishRecord(DbConnection &conn, const DeskEvent &ev, const QString &table,
                               const FinishRecord &rec, QString *error)
{
    return db::FinishTableStore(conn).update(table, rec, ev.eventType() == 1, error);
}

bool SetFinishPenalty(DbConnection &conn, const QString &table, int order, const QString &penalty, QString *error)
{
    return db::FinishTableStore(conn).setPenalty(table, order, penalty, error);
}

} // namespace vm

#include "panelookups.h"

#include "core/numformat.h"
#include "db/stores/classes/classindexstore.h"
#include "db/stores/driver/driverstore.h"

namespace vm::twolane {

NameAndCar GetNameAndCar(DbConnection &conn, const QString &entry, const QString &number, const QString &classDes)
{
    if (entry.isEmpty() || entry.toUpper() == QLatin1String("BYE"))
        return {};
    std::vector<db::DriverStore::NameAndCar> rows;
    if (!db::DriverStore(conn).namesAndCars(number.toUpper(), classDes.toUpper(), &rows) || rows.empty())
        return {};
    const db::DriverStore::NameAndCar &r = rows.front();
    const QChar blank(QLatin1Char(' '));
    return {r.name + blank + r.lastName, r.carYear + blank + r.carMake + blank + r.carModel + blank + r.carColor};
}

double GetIndexClass(DbConnection &conn, const QString &number, const QString &classDes)
{
    std::vector<std::pair<QString, QString>> rows;
    if (!db::DriverStore(conn).indexClasses(classDes, number, &rows) || rows.empty())
        return 0;
    std::vector<QVariant> index;
    if (!db::ClassIndexStore(conn).indexValues(rows.front().second, &index) || index.empty())
        return 0;
    return Val(index.front().toString());
}

QString ImprovementText(double best, int pane, double time)
{
    if (best > 8888 || best == 0)
        return {};
    const QString side = pane % 2 == 0 ? QStringLiteral("Left") : QStringLiteral("Right");
    if (time < best)
        return QStringLiteral("Fastest ") + side + QStringLiteral(" by ") +
               FormatNumber(best - time, QStringLiteral("0.000"));
    return QStringLiteral("Slower by ") + FormatNumber(time - best, QStringLiteral("0.000")) +
           QStringLiteral(". Fastest ") + side + QStringLiteral(" is ") + FormatNumber(best, QStringLiteral("00.000"));
}

QString RunImprovement(DbConnection &conn, const QString &number, const QString &classDes, int pane,
                       const QString &timeText)
{
    return RunImprovement(conn, number, classDes, pane, Val(timeText));
}

QString RunImprovement(DbConnection &conn, const QString &number, const QString &classDes, int pane, double time)
{
    db::DriverStore::Standing standing;
    bool found = false;
    if (!db::DriverStore(conn).standing(number.toUpper(), classDes.toUpper(), &standing, &found) || !found)
        return {};
    return ImprovementText(pane % 2 == 0 ? standing.best1 : standing.best2, pane, time);
}

} // namespace vm::twolane

// Master drivers and cars.
#include "db/stores/master/masterstore.h"

#include "core/numformat.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/master/mastercolumns.h"

#include <QHash>
#include <QSqlRecord>

namespace vm::db {

namespace {

const QString kDriverTable = QStringLiteral("\"Master Driver\"");
const QString kCarTable = QStringLiteral("\"Master Car\"");

const QLatin1StringView kDriverCols[] = {col::MasterDriver::Dr_ZOVA_No, col::MasterDriver::Dr_Name, col::MasterDriver::Dr_LName, col::MasterDriver::Dr_Addr, col::MasterDriver::DR_City, col::MasterDriver::DR_St, col::MasterDriver::Dr_Zip,
                                   col::MasterDriver::Dr_HomePhone, col::MasterDriver::Dr_WorkPhone, col::MasterDriver::Dr_Email, col::MasterDriver::Dr_Kas_Member, col::MasterDriver::Dr_Region,
                                   col::MasterDriver::Dr_Division, col::MasterDriver::DR_Sponsor};
const QLatin1StringView kCarCols[] = {col::MasterCar::DR_ClassDes, col::MasterCar::DR_Number, col::MasterCar::DR_ClassInxDes, col::MasterCar::DR_Number_Int, col::MasterCar::DR_Car_Year,
                                col::MasterCar::DR_Car_Make, col::MasterCar::DR_Car_Model, col::MasterCar::DR_Car_Color, col::MasterCar::Dr_Car_Owner, col::MasterCar::DR_Manuf_1,
                                col::MasterCar::Dr_Tire_Size, col::MasterCar::Dr_Manuf_2, col::MasterCar::Dr_Manuf_3, col::MasterCar::Dr_Manuf_4, col::MasterCar::Dr_Manuf_5,
                                col::MasterCar::Dr_Manuf_6, col::MasterCar::Dr_Manuf_7, col::MasterCar::Dr_Tire_Dia};

// The positions of a result's columns, found once per result rather than
// once per row (a search reads up to 100 rows of some 35 columns each).
class Columns {
public:
    explicit Columns(const QSqlRecord &r) : r_(r) {}
    // Keyed by where the name's text is: each column's constant has one.
    int operator()(QLatin1StringView name)
    {
        const auto it = at_.constFind(name.data());
        if (it != at_.constEnd())
            return *it;
        const int i = r_.indexOf(QLatin1String(name));
        at_.insert(name.data(), i);
        return i;
    }

private:
    QSqlRecord r_;
    QHash<const char *, int> at_;
};

QVariant v(const QString &s) { return s.isNull() ? QVariant() : QVariant(s); }
QVariant v(const std::optional<int> &n) { return n ? QVariant(*n) : QVariant(); }
QVariant v(const std::optional<double> &n) { return n ? QVariant(*n) : QVariant(); }

MasterDriverRecord driverFrom(const QSqlRecord &r, Columns &c)
{
    MasterDriverRecord d;
    d.key = r.value(c(col::MasterDriver::Key)).toLongLong();
    d.memberId = TextAt(r, c(col::MasterDriver::Dr_ZOVA_No));
    d.name = TextAt(r, c(col::MasterDriver::Dr_Name));
    d.lastName = TextAt(r, c(col::MasterDriver::Dr_LName));
    d.address = TextAt(r, c(col::MasterDriver::Dr_Addr));
    d.city = TextAt(r, c(col::MasterDriver::DR_City));
    d.state = TextAt(r, c(col::MasterDriver::DR_St));
    d.zip = TextAt(r, c(col::MasterDriver::Dr_Zip));
    d.homePhone = TextAt(r, c(col::MasterDriver::Dr_HomePhone));
    d.workPhone = TextAt(r, c(col::MasterDriver::Dr_WorkPhone));
    d.email = TextAt(r, c(col::MasterDriver::Dr_Email));
    d.region = TextAt(r, c(col::MasterDriver::Dr_Region));
    d.division = TextAt(r, c(col::MasterDriver::Dr_Division));
    d.sponsor = TextAt(r, c(col::MasterDriver::DR_Sponsor));
    d.kasMember = RoundedRealAt(r, c(col::MasterDriver::Dr_Kas_Member));
    d.hasKasExp = c(col::MasterDriver::Dr_Kas_Exp) >= 0;
    d.kasExp = TextAt(r, c(col::MasterDriver::Dr_Kas_Exp));
    return d;
}

MasterCarRecord carFrom(const QSqlRecord &r, Columns &c)
{
    static const QLatin1StringView makers[] = {col::MasterCar::DR_Manuf_1, col::MasterCar::Dr_Manuf_2,
                                               col::MasterCar::Dr_Manuf_3, col::MasterCar::Dr_Manuf_4,
                                               col::MasterCar::Dr_Manuf_5, col::MasterCar::Dr_Manuf_6,
                                               col::MasterCar::Dr_Manuf_7};
    MasterCarRecord car;
    car.key = r.value(c(col::MasterCar::MCR_Key)).toLongLong();
    car.driverKey = r.value(c(col::MasterCar::MCR_MDR_KEY)).toLongLong();
    car.eventType = RoundedRealAt(r, c(col::MasterCar::Event_Type));
    car.classDes = TextAt(r, c(col::MasterCar::DR_ClassDes));
    car.number = TextAt(r, c(col::MasterCar::DR_Number));
    car.numberInt = RealAt(r, c(col::MasterCar::DR_Number_Int));
    car.classInxDes = TextAt(r, c(col::MasterCar::DR_ClassInxDes));
    car.carYear = TextAt(r, c(col::MasterCar::DR_Car_Year));
    car.carMake = TextAt(r, c(col::MasterCar::DR_Car_Make));
    car.carModel = TextAt(r, c(col::MasterCar::DR_Car_Model));
    car.carColor = TextAt(r, c(col::MasterCar::DR_Car_Color));
    car.carOwner = TextAt(r, c(col::MasterCar::Dr_Car_Owner));
    car.tireSize = TextAt(r, c(col::MasterCar::Dr_Tire_Size));
    car.tireDia = RealAt(r, c(col::MasterCar::Dr_Tire_Dia));
    for (int k = 0; k < 7; ++k)
        car.makers[size_t(k)] = RoundedRealAt(r, c(makers[k]));
    return car;
}

QVariantList driverValues(const MasterDriverRecord &d)
{
    return {v(d.memberId), v(d.name),      v(d.lastName), v(d.address),   v(d.city),
            v(d.state),    v(d.zip),       v(d.homePhone), v(d.workPhone), v(d.email),
            v(d.kasMember), v(d.region),   v(d.division), v(d.sponsor)};
}

QVariantList carValues(const MasterCarRecord &c)
{
    return {v(c.classDes), v(c.number),   v(c.classInxDes), v(c.numberInt), v(c.carYear),   v(c.carMake),
            v(c.carModel), v(c.carColor), v(c.carOwner),    v(c.makers[0]), v(c.tireSize),  v(c.makers[1]),
            v(c.makers[2]), v(c.makers[3]), v(c.makers[4]), v(c.makers[5]), v(c.makers[6]), v(c.tireDia)};
}

// Inserts one row and gives its key: the engine's last insert id, else the
// highest key of the table.
bool insertRow(DbConnection &conn, const QString &table, const QString &keyColumn, const QStringList &cols,
               const QStringList &marks, const QVariantList &binds, qlonglong *key, QString *error)
{
    const SqlResult r = ExecuteSql(conn,
                                   QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (")
                                       + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                       + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                                   binds);
    if (Failed(r, error))
        return false;
    if (r.lastInsertId.isValid() && !r.lastInsertId.isNull()) {
        *key = r.lastInsertId.toLongLong();
        return true;
    }
    const SqlResult k = ExecuteSql(conn, QStringLiteral("SELECT MAX(") + keyColumn + QStringLiteral(") FROM ") + table);
    if (Failed(k, error))
        return false;
    *key = k.scalar(0).toLongLong();
    return true;
}

} // namespace

QString MasterCarDescription(const MasterCarRecord &car, bool withYear)
{
    QString t;
    if (withYear && !car.carYear.isNull())
        t += car.carYear.trimmed() + QLatin1Char(' ');
    if (!car.carMake.isNull())
        t += car.carMake.trimmed() + QLatin1Char(' ');
    if (!car.carModel.isNull())
        t += car.carModel.trimmed() + QLatin1Char(' ');
    if (!car.carColor.isNull())
        t += car.carColor.trimmed();
    return t;
}

bool MasterStore::hasKasExp()
{
    if (hasKasExp_ < 0)
        hasKasExp_ = ColumnExists(conn_, QStringLiteral("Master Driver"), col::MasterDriver::Dr_Kas_Exp) ? 1 : 0;
    return hasKasExp_ == 1;
}

bool MasterStore::search(bool byLastName, const QString &prefix, int limit, QVector<MasterPair> *out, QString *error)
{
    out->clear();
    const bool ok = searchListed(byLastName, prefix, limit, [&](const MasterListedRow &row) {
        MasterPair p;
        p.driver.key = row.driverKey;
        p.driver.lastName = row.lastName;
        p.driver.name = row.name;
        p.driver.memberId = row.memberId;
        p.car.key = row.carKey;
        p.car.driverKey = row.carDriverKey;
        p.car.classDes = row.classDes;
        p.car.number = row.number;
        p.car.carMake = row.carMake;
        p.car.carModel = row.carModel;
        p.car.carColor = row.carColor;
        out->append(std::move(p));
    }, error);
    if (!ok)
        out->clear();
    return ok;
}

bool MasterStore::searchListed(bool byLastName, const QString &prefix, int limit,
                               const std::function<void(const MasterListedRow &)> &visit, QString *error)
{
    const QString column = byLastName ? QStringLiteral("d.Dr_LName") : QStringLiteral("d.Dr_ZOVA_No");
    Dialect::PrefixMatch match = conn_.dialect().beginsWith(column, prefix);
    match.binds << qMax(limit, 0);
    // The columns the result list shows, read by their place in the select
    // list, straight from the engine's row; every other field stays empty,
    // as a record read without that column.
    // The statement's text written into one buffer.
    const QLatin1String head("SELECT d.\"Key\", d.Dr_LName, d.Dr_Name, d.Dr_ZOVA_No, c.MCR_Key, c.MCR_MDR_KEY,"
                             " c.DR_ClassDes, c.DR_Number, c.DR_Car_Make, c.DR_Car_Model, c.DR_Car_Color FROM ");
    const QLatin1String join(" d INNER JOIN "), on(" c ON d.\"Key\" = c.MCR_MDR_KEY WHERE "), order(" ORDER BY "),
        tail(", d.\"Key\", c.MCR_Key LIMIT ?");
    QString sql;
    sql.reserve(head.size() + kDriverTable.size() + join.size() + kCarTable.size() + on.size()
                + match.condition.size() + order.size() + column.size() + tail.size());
    sql.append(head).append(kDriverTable).append(join).append(kCarTable).append(on).append(match.condition)
        .append(order).append(column).append(tail);
    int handed = 0;
    MasterListedRow listed;
    const SqlResult r = ExecuteSqlRowsTyped(
        conn_, sql, match.binds, [&](const SqlRowRef &row) {
            if (handed >= limit)
                return;
            ++handed;
            listed.driverKey = row.toLongLong(0);
            listed.lastName = row.toString(1);
            listed.name = row.toString(2);
            listed.memberId = row.toString(3);
            listed.carKey = row.toLongLong(4);
            listed.carDriverKey = row.toLongLong(5);
            listed.classDes = row.toString(6);
            listed.number = row.toString(7);
            listed.carMake = row.toString(8);
            listed.carModel = row.toString(9);
            listed.carColor = row.toString(10);
            visit(listed);
        });
    return !Failed(r, error);
}

std::optional<MasterDriverRecord> MasterStore::driver(qint64 key, QString *error)
{
    std::optional<MasterDriverRecord> found;
    ReadRow(conn_, QStringLiteral("SELECT * FROM ") + kDriverTable + QStringLiteral(" WHERE \"Key\" = ?"), {key}, &found, error,
            [](const QSqlRecord &row) {
                Columns cols(row);
                return driverFrom(row, cols);
            });
    return found;
}

std::optional<MasterCarRecord> MasterStore::car(qint64 key, QString *error)
{
    std::optional<MasterCarRecord> found;
    ReadRow(conn_, QStringLiteral("SELECT * FROM ") + kCarTable + QStringLiteral(" WHERE MCR_Key = ?"), {key}, &found, error,
            [](const QSqlRecord &row) {
                Columns cols(row);
                return carFrom(row, cols);
            });
    return found;
}

bool MasterStore::driversWithMember(const QString &memberId, QVector<MasterDriverRecord> *out, QString *error)
{
    std::optional<Columns> cols;
    return ReadRows(conn_,
                    QStringLiteral("SELECT * FROM ") + kDriverTable
                        + QStringLiteral(" WHERE Dr_ZOVA_No = ? ORDER BY \"Key\""),
                    {memberId}, out, error, [&](const QSqlRecord &row) {
                        if (!cols)
                            cols.emplace(row);
                        return driverFrom(row, *cols);
                    });
}

bool MasterStore::carsOf(qint64 driverKey, const QString &classDes, QVector<MasterCarRecord> *out, QString *error)
{
    std::optional<Columns> cols;
    return ReadRows(conn_,
                    QStringLiteral("SELECT * FROM ") + kCarTable
                        + QStringLiteral(" WHERE MCR_MDR_KEY = ? AND DR_ClassDes = ? ORDER BY MCR_Key"),
                    {driverKey, classDes}, out, error, [&](const QSqlRecord &row) {
                        if (!cols)
                            cols.emplace(row);
                        return carFrom(row, *cols);
                    });
}

int MasterStore::carCount(qint64 driverKey)
{
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM ") + kCarTable + QStringLiteral(" WHERE MCR_MDR_KEY = ?"), {driverKey});
    return r.ok() ? r.scalar(0).toInt() : -1;
}

bool MasterStore::insertDriver(MasterDriverRecord &rec, QString *error)
{
    QStringList cols, marks;
    for (QLatin1StringView c : kDriverCols) {
        cols << QLatin1String(c);
        marks << QStringLiteral("?");
    }
    QVariantList binds = driverValues(rec);
    if (hasKasExp() && !rec.kasExp.isNull()) {
        cols << col::MasterDriver::Dr_Kas_Exp;
        marks << QStringLiteral("?");
        binds << rec.kasExp;
    }
    return insertRow(conn_, kDriverTable, QStringLiteral("\"Key\""), cols, marks, binds, &rec.key, error);
}

bool MasterStore::insertCar(MasterCarRecord &rec, QString *error)
{
    QStringList cols{col::MasterCar::MCR_MDR_KEY, col::MasterCar::Event_Type}, marks{QStringLiteral("?"), QStringLiteral("?")};
    for (QLatin1StringView c : kCarCols) {
        cols << QLatin1String(c);
        marks << QStringLiteral("?");
    }
    QVariantList binds{rec.driverKey, v(rec.eventType)};
    binds += carValues(rec);
    return insertRow(conn_, kCarTable, col::MasterCar::MCR_Key, cols, marks, binds, &rec.key, error);
}

bool MasterStore::updateDriver(const MasterDriverRecord &rec, bool withKasExp, QString *error)
{
    QStringList sets;
    for (QLatin1StringView c : kDriverCols)
        sets << QLatin1String(c) + QStringLiteral(" = ?");
    QVariantList binds = driverValues(rec);
    if (withKasExp && hasKasExp()) {
        sets << QStringLiteral("Dr_Kas_Exp = ?");
        binds << v(rec.kasExp);
    }
    binds << rec.key;
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("UPDATE ") + kDriverTable + QStringLiteral(" SET ")
                                       + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE \"Key\" = ?"),
                                   binds);
    if (Failed(r, error))
        return false;
    if (r.rowsAffected == 0 && !driver(rec.key)) {
        if (error)
            error->clear();
        return false;
    }
    return true;
}

bool MasterStore::updateCar(const MasterCarRecord &rec, bool withOwnerKey, QString *error)
{
    QStringList sets;
    QVariantList binds;
    if (withOwnerKey) {
        sets << QStringLiteral("MCR_MDR_KEY = ?") << QStringLiteral("Event_Type = ?");
        binds << rec.driverKey << v(rec.eventType);
    }
    for (QLatin1StringView c : kCarCols)
        sets << QLatin1String(c) + QStringLiteral(" = ?");
    binds += carValues(rec);
    binds << rec.key;
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("UPDATE ") + kCarTable + QStringLiteral(" SET ")
                                       + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE MCR_Key = ?"),
                                   binds);
    if (Failed(r, error))
        return false;
    if (r.rowsAffected == 0 && !car(rec.key)) {
        if (error)
            error->clear();
        return false;
    }
    return true;
}

bool MasterStore::removeDriver(qint64 key, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("DELETE FROM ") + kDriverTable + QStringLiteral(" WHERE \"Key\" = ?"), {key});
    return !Failed(r, error);
}

bool MasterStore::removeCar(qint64 key, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("DELETE FROM ") + kCarTable + QStringLiteral(" WHERE MCR_Key = ?"), {key});
    return !Failed(r, error);
}

} // namespace vm::db

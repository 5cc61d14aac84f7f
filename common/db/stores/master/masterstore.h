#pragma once
// The people and cars of the master database: "Master Driver" rows (found
// by Key, member number or last name) and "Master Car" rows (by MCR_Key or
// by their driver). Typed records; every value bound; runs inside the
// caller's transaction.

#include <QString>
#include <QVector>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::db {


struct MasterDriverRecord {
    qint64 key = 0;
    QString memberId; // Dr_ZOVA_No
    QString name, lastName, address, city, state, zip, homePhone, workPhone, email;
    QString region, division, sponsor;
    std::optional<int> kasMember;
    QString kasExp;
    bool hasKasExp = false; // the table has that optional column
};

struct MasterCarRecord {
    qint64 key = 0;       // MCR_Key
    qint64 driverKey = 0; // MCR_MDR_KEY
    std::optional<int> eventType;
    QString classDes, number;
    std::optional<double> numberInt;
    QString classInxDes;
    QString carYear, carMake, carModel, carColor, carOwner;
    QString tireSize;
    std::optional<double> tireDia;
    std::array<std::optional<int>, 7> makers{};
};

struct MasterPair {
    MasterDriverRecord driver;
    MasterCarRecord car;
};

// One pair found by a search, holding only what the result list shows.
struct MasterListedRow {
    qint64 driverKey = 0; // Key
    qint64 carKey = 0;    // MCR_Key
    qint64 carDriverKey = 0; // MCR_MDR_KEY
    QString lastName, name, memberId;
    QString classDes, number, carMake, carModel, carColor;
};

class MasterStore {
public:
    explicit MasterStore(DbConnection &conn) : conn_(conn) {}

    // Driver and car pairs whose driver's last name (or member number)
    // begins with `prefix`, ordered by that column; at most `limit`, and no
    // more than that many are read (the column's index finds the prefix).
    // The records hold what the result list shows: keys, names, member
    // number, class, car number, make, model and colour.
    bool search(bool byLastName, const QString &prefix, int limit, QVector<MasterPair> *out,
                QString *error = nullptr);
    // The same pairs in the same order, each handed to `visit` as it is read
    // (one row object, its fields read again for every pair; nothing kept).
    bool searchListed(bool byLastName, const QString &prefix, int limit,
                      const std::function<void(const MasterListedRow &)> &visit, QString *error = nullptr);

    std::optional<MasterDriverRecord> driver(qint64 key, QString *error = nullptr);
    std::optional<MasterCarRecord> car(qint64 key, QString *error = nullptr);
    // Drivers holding the member number, in Key order.
    bool driversWithMember(const QString &memberId, QVector<MasterDriverRecord> *out, QString *error = nullptr);
    // Cars of a driver in a class (class compared by the database), in key order.
    bool carsOf(qint64 driverKey, const QString &classDes, QVector<MasterCarRecord> *out, QString *error = nullptr);
    // Cars the driver still has; -1 on a failed read.
    int carCount(qint64 driverKey);

    // Adds a row; rec.key receives the new key.
    bool insertDriver(MasterDriverRecord &rec, QString *error = nullptr);
    bool insertCar(MasterCarRecord &rec, QString *error = nullptr);
    // Rewrites the row of rec.key (every column the record holds, Dr_Kas_Exp
    // only when withKasExp). False when the row is gone (*error empty) or on
    // an engine error.
    bool updateDriver(const MasterDriverRecord &rec, bool withKasExp, QString *error = nullptr);
    bool updateCar(const MasterCarRecord &rec, bool withOwnerKey, QString *error = nullptr);
    bool removeDriver(qint64 key, QString *error = nullptr);
    bool removeCar(qint64 key, QString *error = nullptr);

    bool hasKasExp();

private:
    DbConnection &conn_;
    int hasKasExp_ = -1;
};

// Year (with the flag), make, model and colour, each trimmed and each but the
// colour followed by a blank; missing parts left out.
QString MasterCarDescription(const MasterCarRecord &car, bool withYear = true);

} // namespace vm::db

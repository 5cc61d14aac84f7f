#pragma once
// What the CSV results export reads, read once per export: every Driver and
// Classes column as text, the runs, the points class map, the tire makers,
// the challenge slots and the Event row. The export joins, orders and looks
// up in memory; nothing is read again per entrant or per field.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// A table's rows as texts (a null value is a null text), its columns in the
// table's own spelling.
struct TextTable {
    QStringList columns;
    std::vector<QStringList> rows;
    // The column's place, letter case ignored; -1 when the table has none.
    int column(const QString &name) const;
};

struct CsvRun {
    QString memberId, classDes, time, cone, stat, correctedTime, timeStamp, runNumber, courseNum;
    double order = 0; // CT_Order, then the row's key, keep the runs' order
    qint64 id = 0;
};

struct CsvPointsClass {
    QString pointsClass, ladiesPointsClass; // a null column is an empty text
};

struct CsvChallengeSlot {
    QString type, carNumber, classDes;
    int position = 0; // a null slot reads 0
};

struct CsvExportData {
    TextTable drivers;
    TextTable classes;
    std::vector<CsvRun> runs; // by CT_Order
    bool hasClassMap = false;
    QHash<QString, CsvPointsClass> classMap; // by ClassDes as stored
    bool hasTireMakers = false;
    std::vector<std::pair<QString, QString>> tireMakers; // code text, name; by code
    std::vector<CsvChallengeSlot> challenge;
    bool hasEventRow = false;
    QString eventName, eventDate;
};

// Reads it all; false with *error on a failed read. With `classDes`, only
// the entrants of that class (the engine's comparison) and their runs.
bool ReadCsvExportData(DbConnection &conn, CsvExportData *out, QString *error = nullptr,
                       const QString *classDes = nullptr);

} // namespace vm::db

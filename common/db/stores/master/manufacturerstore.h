#pragma once
// Maker tables (Mfg_Tire, Mfg_Car in the event; Mfg_Shock, Mfg_Oil,
// Mfg_Muffler, Mfg_Spark, Mfg_Wheel in the master database): rows of
// (Mfg_Code, Mfg_Desc). The table name is always one of the seven fixed
// names (MasterDatabase::manufacturerTable), never text from outside.

#include <QString>
#include <QVector>
#include <utility>

namespace vm {
class DbConnection;
}

namespace vm::db {


class ManufacturerStore {
public:
    // kind 0..6; any other kind makes every call fail.
    ManufacturerStore(DbConnection &conn, int kind);

    bool valid() const { return !table_.isEmpty(); }
    // Every row in code order: (code, name; a null name read as empty).
    bool readAll(QVector<std::pair<int, QString>> *out, QString *error = nullptr);
    // The same inside a write transaction, the rows held until it ends
    // (MariaDB; an SQLite write transaction holds the whole file), so two
    // PCs adding a maker cannot both take the same free code.
    bool readAllForUpdate(QVector<std::pair<int, QString>> *out, QString *error = nullptr);
    // The name of a code; nullopt-like: *found false when no row.
    bool read(int code, QString *name, bool *found, QString *error = nullptr);
    // Writes the name of a code, adding the row when the code has none.
    bool write(int code, const QString &name, QString *error = nullptr);

private:
    bool readRows(const QString &suffix, QVector<std::pair<int, QString>> *out, QString *error);
    DbConnection &conn_;
    QString table_;
};

} // namespace vm::db

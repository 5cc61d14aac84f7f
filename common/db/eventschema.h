#pragma once
// Creating the tables and seed rows of a new event database or master
// database, on either engine, from the schema texts.

#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace vm {

// "VmBase" + kind + ".add".
QString BaseFileName(const QString &kind);

// Creates every table of the base kind and loads the seed rows
// (seed-common.sql, then seed-<kind>.sql), in one transaction on SQLite.
bool CreateEventSchema(DbConnection &conn, const QString &kind, QString *error);
// The master database DRVRMAST.VMD: its tables and seed-master.sql.
bool CreateMasterSchema(DbConnection &conn, QString *error);

// Writes a fresh SQLite file of the kind (replacing an old one).
bool WriteBaseFile(const QString &path, const QString &kind, QString *error);
bool WriteMasterFile(const QString &path, QString *error);

} // namespace vm

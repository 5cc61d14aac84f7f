#pragma once
// The registration CSV import: fills the open event's Driver table with the
// entrants of a registration CSV file, mapped by an import control file.
//
// Guarantees:
// - The user's file is only read, never rewritten. It is read as RFC 4180
//   CSV (quoted fields may hold line breaks; any line end); a file that
//   breaks that grammar stores nothing and says where it broke.
// - The file first becomes a plan: every row mapped to Driver columns and
//   checked against the Driver schema (a keyword that names no column, or a
//   value a number column cannot hold, stops the import before anything is
//   stored). The plan is then stored as one unit of work: every entrant of
//   the file or none. The log and the imported list describe only what was
//   stored.
// - An empty member number or car number is missing, never a duplicate of
//   another empty one; it is generated when the matching option is ticked.
// - Every draw of a free number ends; when none is left the import stops
//   and says so.
// - The rows an event held before the import are never changed.

#include "import/importhost.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace vm {
class DbConnection;
}

namespace vm::import {

struct CsvImportPaths {
    QString controlFolder; // where the CSVImport*.dll files lie (the shipped folder)
    QString listFolder;    // where the time-slot lists lie (the shipped folder)
};

// ImportRegistrationCsv. controlFile: a path used as given, or empty to take
// the host's list choice; kServiceControlFile also lets the import add to an
// event that already has entrants. True when the whole file was stored.
bool ImportRegistrationCsv(DbConnection &event, const QString &csvPath, const ImportHost &host,
                           const QString &controlFile, const CsvImportPaths &paths = {});

// The same import of records already read (the first is the header line),
// as the registration service's event creation hands them over.
bool ImportRegistrationRecords(DbConnection &event, const QVector<QStringList> &records, const ImportHost &host,
                               const QString &controlFile, const CsvImportPaths &paths = {});

} // namespace vm::import

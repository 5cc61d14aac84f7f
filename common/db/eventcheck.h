#pragma once
// What makes a database an event of this suite, checked before a program
// writes anything to it: the tables every program reads, the Event columns it
// cannot do without, and the schema version the file carries
// (Event_DB_Version, a whole number as text; see version in event.schema).

#include <QString>
#include <QStringList>

namespace vm {

class DbConnection;

// The parts the database lacks, named for the operator ("table CombTimes",
// "column Event_NumCourses of table Event"); empty when it is an event.
QStringList MissingEventParts(DbConnection &conn);

// "Not an event file: it has no table CombTimes, no column ... of table
// Event." for the parts MissingEventParts named.
QString MissingEventPartsText(const QStringList &missing);

// "Not an event file: it is not a database." for a file the engine cannot
// read as a database at all.
QString NotADatabaseText();

// The schema version of an event: that of its first Event row. 0 when the
// row, its column or a whole number there is missing (a file written before
// versions were kept). False with the engine's text on a failed read; *hasRow
// (when given) false for an event without its row.
bool ReadEventSchemaVersion(DbConnection &conn, int *version, bool *hasRow = nullptr,
                            QString *error = nullptr);
// Writes `version` into every Event row; runs inside the caller's transaction.
bool WriteEventSchemaVersion(DbConnection &conn, int version, QString *error = nullptr);

// The refusal of a file of a newer schema than this program's: "The event
// file is of version <n>, newer than version <m> this program reads: open it
// with a newer version of the program."
QString NewerEventSchemaText(int fileVersion, int programVersion);

} // namespace vm

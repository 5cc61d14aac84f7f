#pragma once
// The fixed-width entrant import: replaces the open event's entrants with
// the records of a fixed-width text file, cut into fields by the definition
// file FixedWidthFormat.ctl (one field a line: number|name|width|target;
// blank and apostrophe lines skipped; at most 50 fields).
//
// Guarantees:
// - The definition and every record are checked first (the definition's
//   form, its targets against the Driver schema, each value against its
//   column, a car number on every record); a fault stores nothing.
// - When the event has entrants the user is asked before they are
//   replaced; "No" changes nothing.
// - The old entrants are removed and the new ones stored in one unit of
//   work: all or nothing.

#include "import/importhost.h"

#include <QString>
#include <QVector>

namespace vm {
class DbConnection;
}

namespace vm::import {

struct FixedField {
    int number = 0;
    QString name;   // "Tires" marks the tire-maker field
    int width = 0;
    QString target; // a Driver column; empty or "NONE": skipped
};

// The definition file's text; false with *error naming the line at fault.
bool ParseFixedWidthDefinition(const QString &text, QVector<FixedField> *out, QString *error);

// ImportFixedWithControlFile. definitionPath: the definition file (empty:
// FixedWidthFormat.ctl beside the programs). True when the records were
// stored; false when the file is missing, the user declined, or a fault
// was shown.
bool ImportFixedWidth(DbConnection &event, const QString &recordPath, const ImportHost &host,
                      const QString &definitionPath = QString());

} // namespace vm::import

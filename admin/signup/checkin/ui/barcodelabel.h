#pragma once
// The check-in label: the member number as a Code 39 barcode (drawn from
// libzint's bars, the data between the "*" start and stop characters),
// optionally the member number in plain text and the entrant's name, one
// label a page, one print job a label.
//
// Guarantees:
// - The barcode holds the member number as given, trimmed, with every "_"
//   as "-" (Code 39 has no "_"; the check-in looks a scanned "-" and one
//   digit up as "_" too), as the plain-text line shows it; so a member number
//   with "_" prints a whole label.
// - A failure (a size that is no number, a text Code 39 cannot hold, a
//   printer that cannot start) ends the job with what was drawn so far and
//   is returned as false; the caller goes on.

#include "checkindesk.h"

#include <QString>

class QPrinter;

namespace vm::checkin {

// The barcode's text as the symbol carries it: "*", the trimmed member
// number with "_" as "-", "*"; empty (and *error) when Code 39 cannot
// encode it.
QString BarcodeSymbolText(const QString &member, QString *error = nullptr);

// Prints one label on `printer` (a page of its own).
bool PrintBarcodeLabel(QPrinter &printer, const QString &first, const QString &last, const QString &member,
                       const LabelOptions &options, QString *error = nullptr);

// The same on the printer of that name (empty: the default printer); false
// on a machine without printers.
bool PrintBarcodeLabelOn(const QString &printerName, const QString &first, const QString &last, const QString &member,
                         const LabelOptions &options, QString *error = nullptr);

} // namespace vm::checkin

#pragma once
// The class CSV text the results site receives, its columns listed by the
// installation in the first line of the control file "CSVUpload.ctl": Driver
// column names and macros (%TOTAL%, %RUNS%, %EXPANDRUNSn%, %CAT(a|b)% ...).
// The line is read and the rows written by the CSV results export's engine
// (export/csvlayout.h, ParseClassUploadLine; export/csvexport.h): the
// class's entrants and runs read once, column names of the control line
// looked up in the event's Driver table, never put into a statement as
// written. Every value is one quoted cell written by CsvCell (core/csvtext.h):
// a quote or comma in a name stays inside its cell, and a value a spreadsheet
// would take as a formula is shown as text.

#include "results/pagecontext.h"

#include <QHash>
#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::pages {

// Results of one build: the text, or an empty text with the message the
// program shows ("Upload Control file Missing", "Unknown CSV output format
// X"; empty when there is nothing to say).
struct ClassCsv {
    QString text;
    QString message;
};

// The text for the control line `controlLine` (the file's first line).
ClassCsv BuildClassCsv(DbConnection &conn, const PageContext &ctx, const QString &classDes, const QString &controlLine,
                       const QHash<int, QString> &tireMakers, QString *error = nullptr);

// The same from the control file in `programFolder`, the folder of the
// shipped files (read anew each call).
ClassCsv UploadClassCsv(DbConnection &conn, const PageContext &ctx, const QString &programFolder, const QString &classDes,
                        const QHash<int, QString> &tireMakers, QString *error = nullptr);

} // namespace vm::pages

#pragma once
// The results tables of the results print window: the report scratch table
// crRuns filled for the results layouts, in three shapes.
//
// - Rows (FillResultsRows): the finishing position of every entrant in its
//   class (in Motorkhana events also its total) written to Driver, then one
//   row per selected entrant in class and position order, its runs laid out
//   course by course in blocks of `columns` cells.
// - Multiline (FillResultsMultiline): one row per selected entrant, one run
//   per line of its cells, `columns` runs side by side; no positions.
// - Column (FillResultsColumns): two-lane events; positions as Rows, the left
//   lane from col02 and the right lane from col26.
//
// Each reads the classes, the entrants and the runs once and writes the
// positions and the rows in one unit of work. A selection that matches no
// entrant leaves crRuns as it was (positions are still written). A table
// that cannot hold an entrant's runs is refused with a message naming the
// entrant, and nothing is written.

#include "reports/printrequest.h"

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::printing {

// The switches and names a table depends on besides the database.
struct ResultsTableContext {
    int family = 0;        // the event-type family
    QString layoutFile;    // the report file that prints the table
};

// "H:MM.SS", "H:MM:SS" or "H:MM:SS.MMM" (letter case ignored) of a time in
// seconds; every hour digit is shown and the thousandths are the value's
// own. Any other form gives an empty text.
QString FormatElapsedTime(const QString &form, const QString &seconds);

class ResultsTables {
public:
    bool fillRows(DbConnection &event, const ResultsTableContext &context, int columns,
                  const reports::PrintRequest &request, QString *error);
    bool fillMultiline(DbConnection &event, const ResultsTableContext &context, int columns,
                       const reports::PrintRequest &request, QString *error);
    bool fillColumns(DbConnection &event, const ResultsTableContext &context, const reports::PrintRequest &request,
                     QString *error);

private:
    // The index total of the entrant handled last in an indexed two-lane
    // class; its class leader starts each class anew.
    double prevIndexTotal_ = 0;
};

} // namespace vm::printing

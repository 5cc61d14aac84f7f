#pragma once
// The results PDF by category: every category of the event with its
// classes in class order, each class between two rules with its entrants in
// finishing order (place, car number, name, and the corrected times of the
// entrant's runs after the name, each run in a column of its own), the
// trophy places marked "T".
// US Letter, Times and Helvetica, "Page n" at the foot of every page.
//
// The file is made whole in memory and renamed over "Results.pdf" in the
// data folder only once all of it was made; a failed run leaves the file
// that was there.

#include <QString>
#include <functional>
#include <memory>

class QTextDocument;

namespace vm {
class DbConnection;
}

namespace vm::db {
struct ResultsPdfSource;
}

namespace vm::reports {

// Told "Computing " + the class designation before each class.
using ResultsPdfStatus = std::function<void(const QString &)>;

// Where an entrant line's runs stand, in points from the left margin: the
// first column's left edge, the width of every column and how many columns
// a line holds (more runs go on under the first ones).
struct ResultsPdfColumns {
    qreal timesStart = 0;
    qreal width = 0;
    int perLine = 1;
};
ResultsPdfColumns ResultsPdfRunColumns(const db::ResultsPdfSource &source);

// The page document of the results by category.
std::unique_ptr<QTextDocument> ResultsByCategoryDocument(const db::ResultsPdfSource &source,
                                                         const ResultsPdfStatus &status = {});

// "Results.pdf" in the data folder.
QString ResultsPdfPath();

// The results by category of the open event written to `path` as a PDF.
// False with *error (the database's or the file's refusal).
bool WriteResultsPdf(DbConnection &event, const QString &path, const ResultsPdfStatus &status, QString *error);

// The results print window's PDF command: WriteResultsPdf to ResultsPdfPath.
// On success *path is the file to open in the PDF viewer, after which the
// window says "Results Complete".
bool PrintResultsPdf(DbConnection &event, const ResultsPdfStatus &status, QString *path, QString *error);

// The message after the file at `path` was made: "Results Complete" and
// where the file is, and when no PDF viewer could be started, that too.
QString ResultsPdfCompleteText(const QString &path, bool viewerStarted);

} // namespace vm::reports

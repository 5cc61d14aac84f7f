#pragma once
// The season points table written as a CSV file or as an HTML page, as the
// points window's grid shows it: the heading row, a spacer row, then the
// person rows; class lines (CSV) or class headings (HTML) in front of each
// class when the classes are grouped. Every CSV value is one cell
// (core/csvtext.h); every value on the page is escaped (core/pagewriter.h),
// and the page's banner shows the maker's logo and site.

#include "points/seasontable.h"

#include <QString>

#include <utility>
#include <vector>

namespace vm::seasonpoints {

struct PointsExportView {
    const SeasonTable *table = nullptr;
    bool pointsAreWhole = true;
    bool groupClasses = false;  // "Group Classes" ticked
    bool classPoints = true;    // the table holds class points (else ZDX points)
    const std::vector<std::pair<QString, QString>> *classTable = nullptr; // (designation, name)
    int listedEvents = 0;       // the event files listed now
};

// The file's text, each line ended by CR LF.
QString PointsCsvText(const PointsExportView &view);
QString PointsHtmlText(const PointsExportView &view);

// The class heading row of the page: the class's name from the class table
// (empty when it is not there) across the listed events plus 9 columns.
QString GetClassHeadingRow(const PointsExportView &view, const QString &designation);

enum class PointsExportKind { Csv, Html };

// Write the file whole (with one more CR LF at its end): the CSV file in the
// Windows code page, the page as its own bytes. The message the user is
// shown: "Exported to <path>", or "Error creating export file <path>" (with
// a hint when the file is held open elsewhere).
bool WritePointsCsv(const PointsExportView &view, const QString &path, QString *message);
bool WritePointsHtml(const PointsExportView &view, const QString &path, QString *message);

} // namespace vm::seasonpoints

#pragma once
// The Kastrel class points workbook: every listed event's class points
// computed and stored (eventscoring.h), then one row per entry with its
// class, name, member number and car, and one points column per event from
// column J on (columns past Z go on as AA, AB, ...). Worksheet 1 holds the
// title, the header rows and the ordinary classes, worksheet 2 the class
// group (B1, B2, L1, L2, P1, M1); later events find their people by class
// and member number (and index class in L1, L2, P1, M1) or add rows below.
// The workbook is built on the sheet model and written whole.

#include "points/seasonrun.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vm::seasonpoints {

struct KastrelBookRequest {
    QStringList eventFiles;
    QString programFolder; // where "Points.dll" is shipped
    QString outputPath;    // the workbook written
    QDate today;           // its year names the title
};

struct KastrelBookOutcome {
    bool written = false;
    QString title; // "<year> Kastrel Points"
};

// Nothing happens for an empty list. Messages: "Cannot open TMR file <path>"
// (the first event ends the run; a later one is skipped, its column left
// empty), a class points formula error (ends the run), "Done" once written.
KastrelBookOutcome ComputeKastrelClassPoints(const KastrelBookRequest &request, const SeasonHooks &hooks);

} // namespace vm::seasonpoints

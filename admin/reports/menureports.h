#pragma once
// The two reports the Print menu computes itself: the detailed trophy list
// (the trophy winners marked, then its layout printed) and the GoRuv report
// (per class category the entrant who gained the most places between the
// first day and the end, written as a text file and shown).

#include "reportengine.h"

#include <QString>

namespace vm::reports {

// DR_Work_Print = 1 on every row of each entrant whose finishing position is
// within its class's trophies. No mark is taken away.
bool MarkTrophyWinners(DbConnection &event, QString *error = nullptr);

// The detailed trophy list: finishing positions, the marks, then the layout
// "detailTrophy.rpt" to the request's destination.
PrintOutcome PrintDetailedTrophyList(const PrintRequest &request, ReportEnvironment &env);

// The GoRuv report's text (one line per class category with an entrant,
// each with CR LF), after the positions by total and the places gained are
// written into the event.
bool ComputeGoRuvReport(DbConnection &event, QString *text, QString *error = nullptr);

// The file of the report: the event name without line breaks + "_GoRuv.txt",
// in `folder`. Empty when the name cannot be a file name (a folder part, a
// colon, a name of dots).
QString GoRuvFilePath(const QString &folder, const QString &eventName);

// The menu command: computes, writes the file (the text and one more CR LF)
// in the data folder and shows "GoRuv Report Done", CR LF and the text.
bool RunGoRuvReport(DbConnection &event, QString *writtenPath = nullptr);

} // namespace vm::reports

#pragma once
// The heat-sheet, results and audit workbooks of the Print menu's TOUR,
// KAS, SINGLE KAS and New Reports items. Each is a small sheet: a title
// block (title, then the event's name and date), the answers it was given,
// one head row, and its rows in the order named below. The window asks the
// questions (a heat, a number of records, two times) and hands the answers
// over; an answer that is not of its kind ends the report with a message
// and writes nothing.

#include "reportframe.h"

#include <QString>

namespace vm::spreadsheets {

// The questions.
inline constexpr char kRecordCountPrompt[] = "Enter the number of lane records to list";
inline constexpr char kDayPrompt[] = "Enter Day (1 or 2)";
inline constexpr char kStartTimePrompt[] = "Enter the start time (hh:mm:ss, or mm/dd/yyyy hh:mm:ss)";
inline constexpr char kEndTimePrompt[] = "Enter the end time (hh:mm:ss, or mm/dd/yyyy hh:mm:ss)";
inline constexpr char kCarsPrompt[] = "Enter car numbers, separated by commas";

// Grid sheets of the heats answered ("" or "ALL": every heat): the
// running order (the audit grid order of those heats), a class heading
// above each class's cars; by car number or, resultsOrder, by total.
ReportOutcome CreateTourGridSheetsCarOrder(const ReportContext &ctx, const QString &heats);
ReportOutcome CreateTourGridSheetsResultsOrder(const ReportContext &ctx, const QString &heats);
// The two-lane grid sheets in car order (as the tour sheets in car order).
ReportOutcome CreateKastrelGridSheets(const ReportContext &ctx, const QString &heats);

// Audit Results: every entrant in running order (the whole event's audit
// grid order) with each run's raw time, cones and status.
ReportOutcome CreateAuditReport(const ReportContext &ctx);
// Audit sheets of the two-lane family: the same columns, class by class in
// class order, cars by number.
ReportOutcome CreateKastrelAuditSheets(const ReportContext &ctx);

// Blank course incident sheets for the heats answered: one sheet, boxed
// rows to fill in by hand.
ReportOutcome CreateIncidentSheets(const ReportContext &ctx, const QString &heats);

// DoubleCross results: class by class in class order, entrants by finishing
// position, each course's best corrected time and the total.
ReportOutcome CreateDoubleCrossResults(const ReportContext &ctx);

// End of heat of a two-lane event: the cars of the heats answered lacking
// runs of the day answered; Nothing with "All Runs complete for ALL
// Drivers" when none lack any.
ReportOutcome CreateKastrelEndOfHeatReport(const ReportContext &ctx, const QString &heats, const QString &day);

// The run order ordered by a Driver column: "DR_GRID_POSN" (car order) or
// "DR_FIN_POS" (results order); any other column is refused.
ReportOutcome CreateKastrelRunOrder(const ReportContext &ctx, const QString &orderColumn);

// The lane run file: the last n records (n answered, a whole number of 1
// or more), oldest first.
ReportOutcome CreateKastrelLogAudit(const ReportContext &ctx, const QString &count);
// The start and finish lines of the tree log between two times (start and
// finish timer lines, as logged when received).
ReportOutcome CreateKastrelStartFinishLog(const ReportContext &ctx, const QString &from, const QString &to);
// The lane records and tree log entries of the cars answered.
ReportOutcome CreateKastrelCarClassLookup(const ReportContext &ctx, const QString &cars);
// Every tree log entry between two time stamps.
ReportOutcome CreateTimerLogReport(const ReportContext &ctx, const QString &from, const QString &to);

// A time answer: "hh:mm:ss" (any day) or "mm/dd/yyyy hh:mm:ss". False for
// anything else.
struct LogTime {
    QDate date; // null: any day
    QTime time;
};
bool ParseLogTime(const QString &text, LogTime *out);
// The time of `when` lies from `from` to `to`, both included.
bool WithinLogTimes(const QDateTime &when, const LogTime &from, const LogTime &to);

} // namespace vm::spreadsheets

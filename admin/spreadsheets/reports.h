#pragma once
// The paperwork workbooks of VmAdmin's Print menu and the barcode label
// document. Each report reads the open event, builds its document and
// writes it whole in the data folder; the window then opens it with the
// desktop's application. A read or a write that fails ends the report with
// one message naming it (reportframe.h); nothing is left half written.

#include "reportframe.h"

#include <QString>

namespace vm {
class ManufacturerLists;
}

namespace vm::spreadsheets {

// Trophy Count: "Trophy Count" (classes with entrants, their cars and
// trophies, then the tally of places, as many as the largest class earns,
// at least 30) and "Trophy Certificates" (every class, open classes in A,
// ladies classes in E, a ladies twin (its open class's designation and
// "L") on its open class's row).
ReportOutcome CreateTrophyCountReport(const ReportContext &ctx);

// Missing Membership Number: the entrants without a member number; when
// there are none, Nothing with "All competitors have valid a ZOVA
// membership number".
ReportOutcome CreateMissingMembershipReport(const ReportContext &ctx);

// Missing Registration Report (kind 0: entrants not through check-in) and
// Membership Number Report (kind 1: member numbers shared by entrants, then
// every entrant). The check-in column comes from the setting ("Dr_CheckIn"
// when empty) and must be a text column of Driver. The tire maker names come from `makers` (kind 0).
ReportOutcome CreateMembershipNumberReport(const ReportContext &ctx, int kind, const QString &checkInColumn,
                                           const ManufacturerLists &makers);

// Class List and the two registration lists, for the heat prompt's answer
// (a stray item refuses the answer with a message and writes nothing).
ReportOutcome CreateClassListReport(const ReportContext &ctx, const QString &heatAnswer);
ReportOutcome CreateRegistrationListByClass(const ReportContext &ctx, const QString &heatAnswer);
ReportOutcome CreateRegistrationListByLastName(const ReportContext &ctx, const QString &heatAnswer);

// Classes Less then 5 Cars: classes of one to four entrants (names holding
// "Marque", "Junior" or "SAE", letter case counting, left out), with their
// cars; ends with "Done".
ReportOutcome CreateSmallClassesReport(const ReportContext &ctx);

// Barcode Sheet Labels: one label per entrant (the member number twice as
// a Code 39 barcode, a caption line and the name), three labels a row, as
// an OpenDocument text. byLastName: ordered by last and first name, the
// caption the member number; else by car number, the caption the car number
// and, with includeClass, the class.
ReportOutcome CreateBarcodeLabels(const ReportContext &ctx, bool byLastName, bool includeClass);

// Impound Sheets: one worksheet per grid heat ("Heat <n>" at position n),
// the heat's classes in run order with their cars; Nothing with a message
// when no grid heats are assigned. The two-lane family's sheets carry the
// required and contingency decal notes.
ReportOutcome CreateImpoundSheets(const ReportContext &ctx);

// Contingency Sheets: the sponsor decal check sheets, one worksheet per grid
// heat as the impound sheets, with the tire maker of each car and the
// sponsors' tick columns; the two-lane family's decal notes stand under the
// last row of every sheet.
ReportOutcome CreateContingencySheets(const ReportContext &ctx);

// Pace Contingency: "Saturday" (course 1) and "Sunday" (course 2), one row
// per entrant with three clean runs that day: the corrected times (the
// event's cone and gate penalties) fastest to slowest, "X" for a Pace
// sign-up, the spread; sorted by the spread. Entrants without a master row
// are listed without the mark, and named in the closing message.
ReportOutcome CreatePaceContingencyReport(const ReportContext &ctx);

// Contingency List: every entry by last name with address and the ticks of
// the programmes the person signed up for in the master database.
ReportOutcome CreateContingencyList(const ReportContext &ctx);

// The prompts the window shows before a report.
inline constexpr char kHeatPrompt[] = "Enter Heat Number";
inline constexpr char kClassListPromptTitle[] = "Class List Report";
inline constexpr char kRegistrationByClassPromptTitle[] = "Registation List By Class Report";
inline constexpr char kRegistrationByLastNamePromptTitle[] = "Registation List By Last Name";
inline constexpr char kLabelOrderPrompt[] = "Select Barcode Print Order|Order By Last Name|Order By Car Number";
inline constexpr char kIncludeClassQuestion[] = "Include Class on Barcode?";

} // namespace vm::spreadsheets

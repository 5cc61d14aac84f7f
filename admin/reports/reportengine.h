#pragma once
// The report engine of VmAdmin: a typed PrintRequest in, a report out, to
// the preview window, the printer or a file. PrintReport prepares the
// numbered report (the layout, the computed values, the scratch table
// rows), builds its rows through the layout's table builder and hands them
// to the one renderer; PrintEntrantReport does the same for the entrant
// reports of the entrant print window.
//
// Guarantees:
// - Selection by bound values only (db::DriverFilter, whole-number heats);
//   no text of the request is run as SQL.
// - A Disk report is written only at the file the save dialog gave, whole,
//   renamed over it once all of it was made; a cancelled or failed run
//   leaves that file as it was.
// - The engine holds no password: the event's connection comes open.

#include "printrequest.h"
#include "renderer.h"
#include "tablebuilder.h"
#include "db/stores/driver/drivercolumns.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QTextDocument;

namespace vm {
class DbConnection;
}

namespace vm::reports {

// Where a Window or Printer report goes: the preview window and the printer
// of the program (admin/reports/ui), a recorder in the tests.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    virtual void preview(QTextDocument &document, const QString &title, bool halfScreen) = 0;
    // False with *error when the printer refused.
    virtual bool print(QTextDocument &document, int copies, QString *error) = 0;
};

// How the results tables of a layout are filled (GenerateResultsTableForCR
// and its multi-line and two-lane column forms), by the results print window.
enum class ResultsFill { None, Rows, Multiline, Column };

// The open event and the services of the rest of VmAdmin a report run uses.
struct ReportEnvironment {
    DbConnection *event = nullptr;
    int family = 0;          // the event-type family
    int style = 0;           // Event_Style; -1 unreadable
    QString eventFilePath;   // the open event's file (or server name)
    QString checkInColumn = col::Driver::Dr_CheckIn;
    QDateTime now;           // the clock; tests set it
    ReportOutput *output = nullptr;
    CancelCheck cancelled;   // "Cancel Printing?" answered Yes

    // Services of the scoring, challenge and export code.
    std::function<bool()> computeFinishPositions;
    std::function<bool(const PrintRequest &)> buildChallengeLadder;
    std::function<void(int compType)> runShootoutQualifier;
    std::function<QString(int compType)> shootoutMethod; // OzmCompTypeData Method
    // The member numbers moved up to the Super Shootout (quoted, comma-separated).
    std::function<QString(int qualifiersPerHeat)> shootoutTransferList;
    // SetAuditGridOrder; false with *error on a database error.
    std::function<bool(const QString &heats, int mode, QString *error)> setAuditGridOrder;
    // The input box: the answer, or nullopt on Cancel.
    std::function<std::optional<QString>(const QString &prompt, const QString &title)> askText;
    // Report 117: the CSV export takes over the run.
    std::function<void(const PrintRequest &)> csvExport;
    // The main window's pointer: the hourglass while the display audit and
    // the member lists are gathered (true), the default again after (false).
    std::function<void(bool)> busy;
    // The main window's status label emptied (after the missing member
    // number list).
    std::function<void()> clearStatus;
    // The results tables (the results print window's fillers).
    std::function<bool(ResultsFill fill, int columns, const QString &layout, const PrintRequest &, QString *error)>
        fillResults;
    // Table builders besides the engine's own, by source name.
    std::map<QString, std::shared_ptr<TableBuilder>> builders;
};

// What a numbered report needs (the preparation by number).
enum class Preparation {
    None,
    AuditGridOrder,   // SetAuditGridOrder with heats "" and mode 0
    AuditByTimeStamp, // SetAuditGridOrder with heats "ByTimeStamp"
    TrophyCount,
    BestIndexAll,
    BestIndexLadies,
    CsvExport,
    DisplayAudit,
    StartTimeAudit,
    ShootoutIndex,
};

struct ReportPlan {
    QString layoutFile;  // empty: nothing to print
    bool resultsMode = false;
    bool forceEventDataFiles = false;
    ResultsFill fill = ResultsFill::None;
    int fillColumns = 0;
    Preparation preparation = Preparation::None;
    int compType = 0;    // ShootoutIndex: the competition
};

// GetReportListName: ReportList's layout for the number and type, else the
// default.
QString GetReportListName(DbConnection &event, int number, const QString &type, const QString &defaultName);

// The preparation by number. The shootout index layouts ask the method.
ReportPlan PlanReport(const PrintRequest &request, const ReportEnvironment &env);

enum class PrintOutcome { Printed, Nothing, MissingReport, Cancelled, Failed };

// PrintReport: the numbered report of the request. Messages ("Missing Report
// ", "Cannot Execute report, error = ...") are shown through the message
// sink; the outcome says what happened.
PrintOutcome PrintReport(const PrintRequest &request, ReportEnvironment &env);

// The entrant reports' layout base names by number; empty for other numbers.
QString EntrantReportBaseName(int number);

// PrintEntrantReport: the entrant report of the request (classOrder picks
// the "cl" or "ln" layout).
PrintOutcome PrintEntrantReport(const PrintRequest &request, ReportEnvironment &env);

// BuildHeatSelection: the selection a report run binds: the request's
// classes, driver selection and heats, but for the challenge qualifier list
// (report 50), which selects by its challenge group alone (the class
// positions up to the typed maximum for "Open", classes L1 to L4 for
// "Ladies", nothing for the others).
PrintRequest BuildHeatSelection(const PrintRequest &request);

// Prints a layout over the rows its builder gives: the last step of every
// run, and of the reports that name their layout themselves.
PrintOutcome RunLayout(const QString &layoutName, const PrintRequest &request, ReportEnvironment &env);

// "Cannot Execute report, error = " + code + " " + text.
QString CannotExecuteText(int code, const QString &text);

} // namespace vm::reports

#pragma once
// What a print window hands the report engine: one typed request. The
// engine reads nothing of a window by name and no selection as text: the
// classes, the driver selection and the heats come as values, bound when
// they reach the database.

#include "db/stores/driver/driverfilter.h"

#include <QString>
#include <QStringList>

namespace vm::reports {

// PrintKind: which print window asks.
enum class ReportKind { Entrants = 0, Results = 1, GridSheets = 2, Challenge = 3, Special = 4 };

// ReportDestination: the item data of cmbDest.
enum class Destination { Window = 0, Printer = 1, Disk = 2 };

// The print-file type of a Disk report: the item data of cmbDestType, then
// the two page formats the renderer also writes.
enum class DiskType { Record = 0, Tab = 1, Text = 2, Dif = 3, Csv = 4, Pdf = 5, Odt = 6 };

// The challenge group of the challenge print window (optGroup).
enum class ChallengeGroup { Open = 0, Ladies = 1, Cam = 2, Bonus = 3 };

// "CSV Results": the CSV results export, which writes its own file.
constexpr int kCsvResultsReport = 117;

struct PrintRequest {
    int number = 0; // ReportNumber
    ReportKind kind = ReportKind::Entrants;
    Destination destination = Destination::Window;
    DiskType diskType = DiskType::Text;
    QString outputFile;   // Disk: the file the save dialog gave
    int copies = 1;       // Printer
    bool halfScreen = false; // Window: "Half Screen"

    // The selection: the print scope's classes and the driver selection
    // together (db::DriverFilter), and the heats the print window shows
    // (0: all).
    db::DriverFilter filter;
    int runHeat = 0;
    int workHeat = 0;

    // Entrant reports: "Class/Car" order (else "Last Name").
    bool classOrder = true;

    // Options of the asking window.
    ChallengeGroup challengeGroup = ChallengeGroup::Open;
    bool classPositionOverride = false; // ckClassPositionOverRide
    int maxChallengePosition = 99;      // tbMaxChalPosition
    int bracketSize = 32;               // optCount: the ladder's first round (32, 16, 8 or 4)
    bool tourChallenge = false;         // the tour challenge's ladder
    bool onlyFirstPlaces = false;       // "Only Include 1st Place and Natl's Winners"
    bool manualGrid = false;            // frameManualGrid shown
    bool fromResultsWindow = false;     // the results print window asks
    bool resultsForImpound = false;     // ckResultsForImpound
    QString displayAuditDate;           // tbKasDisplayAuditDate
    QString displayAuditCars;           // tbKasDisplayAuditCars

    // Set by the engine, not the window: the challenge qualifier list's own
    // selection, which stands in for the classes, the driver selection and
    // the heats. ClassPosition: the entrants placed up to
    // maxChallengePosition in a class that runs the challenge; LadiesClasses:
    // the entrants of classes L1 to L4.
    enum class Qualifiers { None, ClassPosition, LadiesClasses };
    Qualifiers qualifiers = Qualifiers::None;
    // The preview window's title: the entrant reports name the system.
    QString windowTitle = QStringLiteral("Output Window");
};

// The whole selection as one filter: the classes, the driver selection and
// the heats, for what reads the entrants itself (the CSV results export).
inline db::DriverFilter PrintSelection(const PrintRequest &request)
{
    db::DriverFilter filter = request.filter;
    filter.runHeat = request.runHeat;
    filter.workHeat = request.workHeat;
    return filter;
}

} // namespace vm::reports

#pragma once
// A CSV export layout: the deciphered text of a control file
// ("CSVOutput<name>.dll" beside the programs) parsed into a typed layout
// before any row is read.
//
// The text is lines separated by CR LF:
//   directive line  optional, the first line when it begins with "#":
//                   "SEPARATOR=" and what follows (TAB: a tab), else
//                   "SELECT=" and a condition over Driver and Classes columns
//   header line     column titles separated by commas
//   field line      fields separated by commas, none trimmed: a column
//                   name (no "%"), or a placeholder (names upper-cased)
// Lines after the field line are not read.
//
// The condition of "SELECT=" is parsed as the driver selection's free box
// is (reportselection/selectionfilter.h), over the columns of Driver and of the
// entrant's class row in Classes ("Classes.Class_Run_Heat = 2", a bare name
// Driver's first): comparisons, literal values, AND and OR; a column
// neither table has refuses the layout, and its values are bound when it
// runs, never spliced.
// Every field is typed here: a placeholder the mode does not know is a
// format error, a column name that the mode's rows do not have is refused,
// so an export that starts never stops half-way over its layout.

#include "db/stores/driver/driverfilter.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vm::csvexport {

inline const QString kFormatErrorMessage = QStringLiteral("ERROR in CSV output format.  Please contact support. ");
inline const QString kControlFileErrorMessage = QStringLiteral("CSV Output Control file Error");
inline const QString kControlFileMissingMessage = QStringLiteral("CSV Output Control file Missing");

enum class CsvMode {
    Main,              // the entrants, class by class
    ChallengeQualifiers // the qualifiers of the Super (or Ladies) challenge
};

enum class Placeholder {
    DiffFromUp, ClassPos, KasClassPos, KasRealClass, WinMargin, Total, Runs, ClassIndex,
    ZdxPlace, ZdxClass, ZdxIndex, Rookie, OverallZdxPoints, OverallZdxPointsMin, OverallZdxTime,
    ClassPoints, ClassPointsNoDnf, CamPoints, Tires, CleanTires, CleanCarMake,
    EventName, EventDate, EventNameDate, TotalCones, Blank, Y,
    ChalQualPos, ChalFinishPos,
    StoredChalPos, // the class upload's %OVERALLZDXTIME%: the stored DR_Chal_Pos ("1" without a time)
    Empty // qualifier mode: the first field, or a placeholder it has no value for: no cell at all
};

enum class FieldKind { Column, ExpandRuns, TimeStamp, CombTimes, Cat, Placeholder };

// The run expansion "%EXPANDRUNS...%".
struct RunExpansion {
    enum Form { Plain, PlusCone, Penalty };
    int count = 0;   // 1 to 9: a fixed count of runs; 0: every run
    int course = 0;  // with count 0: 1 or 2 (suffix "-COURSE1%" / "-COURSE2%", exact case), 0 every course
    Form form = Plain;
    bool corrected = false; // "CORRECTED": the corrected time as a number
};

struct CsvField {
    FieldKind kind = FieldKind::Column;
    QString text;     // the field as written
    QString column;   // Column: the column (the table's own spelling)
    Placeholder placeholder = Placeholder::Empty;
    RunExpansion runs;
    // Cat: the columns (table spelling), an empty entry standing for "$COMMA$"
    QStringList catParts;
};

struct CsvLayout {
    QString separator = QStringLiteral(",");
    bool hasDirective = false;          // the caller's selection is then not used
    bool hasSelect = false;             // "SELECT=" gave a condition
    db::DriverFilter select;
    QStringList headers;
    std::vector<CsvField> fields;
    CsvMode mode = CsvMode::Main;
    bool ladiesChallenge = false;       // qualifier mode: the Ladies challenge
    bool zdxPrePass = false;
    bool classPrePass = false;
    bool camPoints = false;             // the class pre-pass ranks by CAM groups
};

struct LayoutParse {
    bool ok = false;
    QString message; // what the user is shown when not ok
    CsvLayout layout;
};

// The columns that rows of each mode carry.
struct LayoutColumns {
    QStringList main;       // Driver (and Classes, or PointsKasClass in two-lane events)
    QStringList qualifiers; // the fourteen columns of the qualifier rows
};
// The qualifier rows' columns.
const QStringList &QualifierColumns();

LayoutParse ParseCsvLayout(const QString &controlText, const LayoutColumns &columns);

// The announcer's class CSV (the first line of "CSVUpload.ctl") is a field
// line of its own, written by the same rows: Driver columns and the macros
// %EXPANDRUNS (the character before the last "%" a digit 1 to 9: that many
// runs, else every run), %CAT(, %TOTAL%, %RUNS%, %CLASSINDEX%, %ZDXCLASS%,
// %ROOKIE%, %OVERALLZDXTIME% (the stored DR_Chal_Pos), %CLASSPOINTS%,
// %TIRES%, %BLANK% and %Y%. Any other macro: "Unknown CSV output format "
// and the macro upper-cased. An empty line gives no fields.
LayoutParse ParseClassUploadLine(const QString &line, const QStringList &driverColumns);

} // namespace vm::csvexport

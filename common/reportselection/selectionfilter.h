#pragma once
// Report selection: which classes and which entrants a report covers, in the
// two forms the reports use — a selection formula (field references in
// braces, as the report layouts read them) and a condition shown to the user
// in SQL words — and, for the data itself, a typed filter over Driver
// columns (db::DriverFilter) that the store runs with every value bound.
//
// Guarantees:
// - Nothing the user types is ever run as SQL. The driver-selection dialog's
//   free condition box is parsed as a small grammar of Driver columns,
//   comparisons and literal values; a text that does not match it whole
//   (a semicolon, a comment, a parenthesis, a second statement, a column
//   Driver does not have, an unterminated quote) is refused with a reason.
// - A quote typed into a value is part of the value: it is doubled in the
//   shown texts and bound unchanged in the filter.

#include "db/stores/driver/driverfilter.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vm::reportselection {

// Type codes of the dialog's field list (item data of lstFields).
inline constexpr int kTextField = 10;
inline constexpr int kNumberField = 3;

// The operator option buttons optOperator(0..5): "=", "<", ">", "<=", ">=",
// "Contains"; -1 when none is checked.
enum DriverFilterOperator { OpNone = -1, OpEqual = 0, OpLess, OpGreater, OpLessOrEqual, OpGreaterOrEqual, OpContains };

// The fields the dialog offers, with their type codes (CT_RunNumber and
// CT_CourseNum, without a code, only for event-type family 5).
struct DriverFieldEntry {
    QString field;
    int typeCode = 0;
};
QVector<DriverFieldEntry> DriverFilterFields(int family);

// What the dialog holds: the selected field (empty: none), its type code,
// the checked operator and the value box.
struct DriverFilterInput {
    QString field;
    int typeCode = 0;
    int op = OpNone;
    QString value;
};

struct DriverFilterBuilt {
    QString sqlText;  // DriverSqlFilter as shown in lblQuery
    QString formula;  // DriverSelectionFormula; empty while incomplete
    bool complete = false; // cmdOK enabled
    // The condition to run; none while incomplete, and none for a field
    // without a type code (the condition is then complete but selects all).
    std::optional<db::DriverCondition> condition;
};

// BuildDriverFilterFormula: called on every field click, operator click and
// value change, and once more on OK.
DriverFilterBuilt BuildDriverFilterFormula(const DriverFilterInput &input);

// The free condition box tbSql: "[Dr_LName] = 'Smith' AND Dr_Fin_Pos <= 3",
// optionally starting with AND or OR (how it is joined to the built
// condition; AND when absent). Accepted:
//   box   := [AND|OR] term { (AND|OR) term }
//   term  := column op value      column: a Driver column, bare or in [ ]
//   op    := = | <> | < | > | <= | >= | LIKE       (LIKE: * and ? wildcards)
//   value := 'text' | "text" (a doubled quote stands for one) | number
// An empty or blank box gives an empty filter.
//
// With DriverAndClasses (a CSV layout's selection) a term may also name a
// column of the entrant's class row: column := [table.] name, table Driver
// or Classes (either part bare or in [ ]); a bare name is a Driver column
// when Driver has one, else a Classes column.
enum class BoxColumns { Driver, DriverAndClasses };
struct SqlBoxParse {
    bool ok = false;
    QString error; // why it was refused
    db::DriverFilter filter;
    bool joinWithOr = false; // the box began with OR
};
SqlBoxParse ParseDriverSqlBox(const QString &text, BoxColumns columns = BoxColumns::Driver);

// The dialog's OK: the built condition and the box together. nullopt (with
// *error) when the built condition is incomplete or the box is refused.
struct DriverSelection {
    QString formula;  // DriverSelectionFormula
    QString sqlText;  // DriverSqlFilter: the built text and the box's text
    db::DriverFilter filter;
};
std::optional<DriverSelection> AcceptDriverSelection(const DriverFilterInput &input, const QString &sqlBox,
                                                     QString *error = nullptr);

// The class part. printScope 1: the classes of the print list; 2 the
// selected entrant's class; anything else: no class part.
QString BuildClassSelectionFormula(int printScope, const QStringList &printList, const QString &selectedClass);
QString BuildClassSqlFilter(int printScope, const QStringList &printList, const QString &selectedClass);
QStringList ClassesOfScope(int printScope, const QStringList &printList, const QString &selectedClass);

// AddClassToPrintList: a class node (tag 2) adds its designation (its text
// before "(" and then before "[", trimmed) unless the list already holds it
// (exact comparison). True when it was added (the window then enables
// cmdPrint, cmdClear, optCatPrint(0..1) and shows lblPrintInstr).
bool AddClassToPrintList(QStringList &printList, int nodeTag, const QString &nodeText);

// A report's whole filter: the classes of the scope and the driver condition.
db::DriverFilter ReportFilter(int printScope, const QStringList &printList, const QString &selectedClass,
                              const db::DriverFilter &driverFilter);

} // namespace vm::reportselection

#pragma once
// The evaluator of points formulas: the arithmetic of the points control
// files and nothing else. A formula is an expression of
//   numbers       12, 4.5, .500, 1.5E3 (a point as decimal separator)
//   operators     ^ (power), unary - and +, * and /, \ (whole division),
//                 Mod, + and -, in that order of binding; ^ binds before a
//                 unary minus (-2^2 is -4) and groups from the left as the
//                 other operators do
//   parentheses
//   functions     Abs, Int (down), Fix (towards zero), Round(x[, digits])
//                 (halves to even), Sqr, Exp, Log, Sgn, CDbl, CInt and CLng
//                 (nearest whole number, halves to even), Min and Max of two
//                 or more values
// Names are read without regard to case; blanks between items are skipped.
// There are no variables, texts, assignments or calls of anything else: a
// word that is none of the above is a syntax error, never looked up.
//
// The empty formula (or one of blanks only) has no value and counts as 0.
// Errors carry a description: one that divides by zero names DIVIDE
// ("Divide by zero"), one whose value leaves the range of a double (or of the
// 16- or 32-bit whole number of CInt and CLng) names OVERFLOW ("Overflow");
// every other fault is a syntax error naming the place it was found.

#include <QString>
#include <QStringView>

namespace vm::points {

enum class FormulaError {
    None,
    Syntax,   // not an expression of the grammar above
    Divide,   // a division (/, \ or Mod) by zero
    Overflow, // a value beyond the range of its type
    Domain    // a function outside its domain (Sqr of a negative, Log of 0)
};

struct FormulaResult {
    FormulaError error = FormulaError::None;
    double value = 0;
    bool empty = false;  // the formula was empty: value 0
    QString description; // empty when there is no error
    bool ok() const { return error == FormulaError::None; }
};

FormulaResult EvaluateFormula(QStringView formula);

} // namespace vm::points

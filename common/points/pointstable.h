#pragma once
// Points by place: the table a points control file ("Points.dll",
// "ZdxPoints.dll" beside the programs) fills, the built-in class points
// table, the minimum and the formula words.
//
// A table is a list of texts indexed by place; slot 0 holds the minimum
// points ("-9999": no minimum). Deciphered, a points control file is lines
// separated by CR LF, each "place=points or formula" or "MinPoints=number";
// blank lines are skipped, and only the text between the first and a
// possible second "=" is the value.

#include <QString>

#include <vector>

namespace vm::points {

using PointsTable = std::vector<QString>;

inline constexpr int kClassPointsSlots = 101; // places 0 to 100
inline constexpr int kZdxPointsSlots = 301;   // places 0 to 300
inline constexpr double kNoMinimum = -9999;

// A table of `count` empty texts.
PointsTable EmptyPointsTable(int count);

// The built-in class points table (101 slots): places 1 to 10 score 15, 12,
// 10, 8, 7, 6, 5, 4, 3 and 2, places 11 to 25 score 1, the others are empty;
// no minimum.
PointsTable DefaultClassPointsTable();

enum class PointsFileStatus {
    Read,    // the table was filled from the file
    Missing, // no file: the table is unchanged
    Error    // a line without "=", a place outside the table, or a file
             // that cannot be read; slots set before the fault keep their text
};

struct PointsFileResult {
    PointsFileStatus status = PointsFileStatus::Read;
    QString error; // what is wrong, for the caller's message
};

// Fills `table` from the enciphered points control file at `path`: slot 0
// first becomes "-9999"; "MinPoints" (exact case) sets slot 0 to the number
// at the start of its value, written as a number; any other key names the
// slot by the number at its start rounded to a whole number (0 when it has
// none), which receives the value unchanged. A later line naming the same
// slot wins. The file is read as shipped files are read (never through a
// link, size-capped).
PointsFileResult ReadPointsControlFile(const QString &path, PointsTable &table);

// The same over the deciphered text (for callers that read the file
// themselves).
PointsFileResult FillPointsTable(const QString &text, PointsTable &table);

// The minimum of the table: slot 0 read as a number; kNoMinimum when slot 0
// says there is none.
double MinimumPoints(const PointsTable &table);

// The points raised to the table's minimum when it has one above them.
double WithMinimum(const PointsTable &table, double points);

// The formula with the word replaced by `value`, in its capitalised form
// only: a formula that writes the word in other letters keeps it as written.
QString ReplaceFormulaWord(const QString &formula, const QString &word, const QString &value);

// True when the formula uses the word in any letter case.
bool UsesFormulaWord(const QString &formula, const QString &word);

} // namespace vm::points

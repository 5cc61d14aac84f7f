#pragma once
// The timing desk's bracket workbook: the loaded bracket drawn on the first
// worksheet of a new workbook as a knockout tree (names, car entries with
// dial-ins, the two run times of each pairing, the lines joining a pairing to
// its winner's slot, the winner and the third-place runoff), set up to print
// on one sheet. The tree is the bracket sheet's one drawing
// (bracketsheet.h); every cell and line goes through FormatSheetRange and
// SetSheetRangeBorder of the sheet model. The slot captions are the desk's
// own ("123SS Pat Smith 08.250", "BYE", or empty), so the sheet shows the
// bracket as the desk shows it; the times are the stored texts of each
// slot's Challenge row.

#include "paper/sheetbook.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <utility>

namespace vm::pages {

struct ChallengeSheetOptions {
    bool printRawTimes = true;     // "Print Raw Times"
    bool printZdxRawTimes = false; // "Print Zdx && Raw Times"
    bool printGridPositions = false; // "Print with Grid Positions"
};

struct ChallengeSheetInput {
    int challengeType = 0; // 2 bonus (no runoff), 4 super, 6 club, 7 ladies
    int bracketSize = 8;   // 32, 16, 8, 4, 2 or 0
    QString challengeName; // the ChalType of the rows; its last character is the heat
    int eventType = 0;     // 5: match series
    QString eventName, eventDate;
    bool mirb = false;           // the MIRB edition's rules
    QString challengeMessage;    // the MIRB edition's title word
    std::array<QString, 68> captions{}; // slot captions, 1-67 used
    std::map<int, std::pair<QString, QString>> times; // ChalTime1 and ChalTime2 of a slot's row
    ChallengeSheetOptions options;
    // The index factor of a car (1 when unknown).
    std::function<double(const QString &car, const QString &cls)> indexFactor;
    // Car number and class of a car entry ("12STS" -> "12", "STS").
    std::function<void(const QString &entry, QString *car, QString *cls)> splitCarEntry;
};

// The time text of one match-series cell by the print options: the raw
// text ("00.000", "12.300+1", "DNF" for a cone run without a time), the
// index time ("00.000") or both as "raw/index".
QString FormatChallengeTime(const QString &time, const QString &car, const QString &cls,
                            const ChallengeSheetOptions &options,
                            const std::function<double(const QString &, const QString &)> &indexFactor);

// The seed of a slot of the round of 8 (49 -> 1, 50 -> 8 ... 56 -> 7), 0 else.
int GetSeedOfEightCarSlot(int slot);

// The first row of a slot on the sheet (0 for a slot that has no place).
int ChallengeSheetRow(int slot);

// Draws the bracket into worksheet 1 of `book`.
void PrintChallengeSheets(paper::Workbook &book, const ChallengeSheetInput &in);

} // namespace vm::pages

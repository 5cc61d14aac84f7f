#pragma once
// The challenge ladder workbook: the loaded ladder drawn as a bracket of
// cell borders on the first worksheet of a new workbook (the suite's sheet
// model, paper/sheetbook.h, by the bracket sheet's one drawing,
// bracket/bracketsheet.h, through SetExcelCell): the 32 first-round entries with their grid and
// qualifying numbers on the left, each later round one column pair further
// right, both run times of every pairing beside each entry, and the
// third-place runoff at the bottom right (not for a BONUS ladder). The
// entries' texts are the ladder's slot captions; the times are the Challenge
// rows' ChalTime1 and ChalTime2, read once through the challenge store.
// Nothing is written to the event database.

#include "paper/sheetbook.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

namespace vm {
class DbConnection;
namespace db {
struct ChallengeEntry;
}
} // namespace vm

namespace vm::twolane {

// What the workbook shows of the loaded ladder.
struct LadderSheetInput {
    QString type;       // ChallengeType: "SUPER", "LADIES" or "BONUS"
    int mode = 0;       // ChallengeMode: 1 LADIES, 2 BONUS, 3 SUPER
    QString eventName, eventDate;
    std::array<QString, 68> captions; // ChalEntry(1) to (67) by slot; [0] unused
};

// LadderSeedOrder: the qualifying position of first-round slot s (1 to 32).
int LadderSeedOrder(int slot);

// Line 1 and line 2 of an entry from its slot caption ("12SS Ann Lee
// 12.345" gives "12SS Ann Lee" and "12SS (12.345)"); a caption of fewer
// than two parts gives two empty lines.
std::array<QString, 2> LadderEntryLines(const QString &caption);

// The workbook of a ladder with these Challenge rows (any order; the first
// row of a slot counts). `firstRound` must be 32.
paper::Workbook BuildChallengeLadderBook(const LadderSheetInput &ladder, const std::vector<db::ChallengeEntry> &rows,
                                         int firstRound = 32);

// PrintChallengeLadder's writing part: the ladder's rows read and the
// workbook written whole at `path`. False with *error (the database's or
// the file's reason, or a first round other than 32).
bool PrintChallengeLadder(DbConnection &conn, const LadderSheetInput &ladder, int firstRound, const QString &path,
                          QString *error = nullptr);

// A new file for each press in `folder`: "<type> Ladder <yyyy-MM-dd
// HHmmss>.xlsx", with " (2)", " (3)" ... when that name is taken.
QString ChallengeLadderFilePath(const QString &folder, const QString &type, const QDateTime &now);

} // namespace vm::twolane

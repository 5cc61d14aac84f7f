#pragma once
// The timing desk's Print button of the challenge board (cmdChalPrint_Click)
// without its window: the size of the loaded bracket by the button's rule,
// the times of every slot read once through the challenge store, and the
// workbook of PrintChallengeSheets written whole under a new name per press.
// Nothing is written to the event database.

#include "bracket/challengesheet.h"

#include <QDateTime>
#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::pages {

// The bracket size the Print button asks for: 8 without rows; in a
// match-series event (type 5) 16 for the club bracket (type 6), else 8;
// otherwise by the smallest slot exactly (1 -> 32, 33 -> 16, 49 -> 8,
// 57 -> 4, 61 -> 2, anything else 0).
int ChallengePrintSize(int rows, int smallestPosition, int eventType, int challengeType);

// cmdChalPrint_Click's writing part. `in` holds the board as the desk shows
// it (type, name, captions, event, options, look-ups); its size and times
// are filled here from the rows of `in.challengeName` (letter case not
// compared). The workbook is written whole at `path`. False with *error (the
// database's or the file's reason); *size, when given, is the size drawn.
bool WriteChallengeWorkbook(DbConnection &conn, ChallengeSheetInput in, const QString &path, int *size = nullptr,
                            QString *error = nullptr);

// A new file for each press in `folder`: "<bracket> Bracket <yyyy-MM-dd
// HHmmss>.xlsx" (letters and digits of the bracket name only), with " (2)",
// " (3)" ... when that name is taken.
QString ChallengeWorkbookFilePath(const QString &folder, const QString &challengeName, const QDateTime &now);

} // namespace vm::pages

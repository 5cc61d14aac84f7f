#include "bracket/challengeprint.h"

#include "db/stores/challenge/challengestore.h"
#include "results/bracketboard.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vm::pages {

int ChallengePrintSize(int rows, int smallestPosition, int eventType, int challengeType)
{
    if (rows > 0 && eventType == 5)
        return challengeType == 6 ? 16 : 8;
    return LadderSizeOf(rows, smallestPosition);
}

bool WriteChallengeWorkbook(DbConnection &conn, ChallengeSheetInput in, const QString &path, int *size,
                            QString *error)
{
    std::vector<db::ChallengeEntry> rows;
    if (!db::ChallengeStore(conn).entries(in.challengeName, &rows, error))
        return false;
    int smallest = 0;
    for (const db::ChallengeEntry &r : rows)
        smallest = smallest == 0 ? r.position : std::min(smallest, r.position);
    in.bracketSize = ChallengePrintSize(int(rows.size()), smallest, in.eventType, in.challengeType);
    if (size)
        *size = in.bracketSize;
    // The first row of a slot gives its times.
    in.times.clear();
    for (const db::ChallengeEntry &r : rows)
        in.times.emplace(r.position, std::make_pair(r.time1, r.time2));
    // The bracket is the workbook's one sheet: no empty sheets beside it.
    paper::Workbook book(1);
    PrintChallengeSheets(book, in);
    return book.save(path, error);
}

QString ChallengeWorkbookFilePath(const QString &folder, const QString &challengeName, const QDateTime &now)
{
    QString safe;
    for (const QChar c : challengeName.trimmed())
        if (c.isLetterOrNumber())
            safe += c;
    const QString base = (safe.isEmpty() ? QStringLiteral("Challenge") : safe) + QStringLiteral(" Bracket ")
                         + now.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    QString path = QDir(folder).filePath(base + QStringLiteral(".xlsx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(base + QStringLiteral(" (%1).xlsx").arg(n));
    return path;
}

} // namespace vm::pages

#include "ladderbook.h"

#include "db/stores/challenge/challengestore.h"
#include "results/bracketboard.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <map>

namespace vm::twolane {

namespace {


constexpr int kSeeds[32] = {22, 11, 27, 6, 19, 14, 30, 3, 23, 10, 26, 7, 18, 15, 31, 2,
                            21, 12, 28, 5, 20, 13, 29, 4, 24, 9, 25, 8, 17, 16, 32, 1};

// The sheet's columns (0 = A).
namespace col {
enum : int { A, B, C, D, E, F, G, H, I, J, K, L, M, N };
}

struct Sheet {
    paper::Workbook &book;

    // The desk's cell writer: the value, then the font, size, bold and
    // alignment that are given (the number format of the time cells after).
    void put(int col, int row, const QVariant &value, const QString &font, double size, bool bold = false,
             int alignment = paper::AlignUnchanged, const QString &numberFormat = QString())
    {
        paper::SetExcelCell(book, 1, paper::ColumnLetters(col), QString::number(row), value, font, int(size), bold,
                            alignment, false, 0);
        if (!numberFormat.isEmpty())
            book.sheet(1).cell(row, col).format.numberFormat = numberFormat;
    }
    void time(int col, int row, const QString &text)
    {
        put(col, row, text, QStringLiteral("Arial"), 8, false, paper::xlCenter, QStringLiteral("0.000"));
    }
    void entryLine(int col, int row, const QString &text) { put(col, row, text, QStringLiteral("Arial"), 9); }
    // SetSheetRangeBorder, continuous and medium: the bottom edge under an
    // entry, the left edge of a connector.
    void under(int col1, int col2, int row) { border(col1, row, col2, row, 9); }
    void connector(int col, int row1, int row2) { border(col, row1, col, row2, 7); }
    void border(int col1, int row1, int col2, int row2, int index)
    {
        paper::SetSheetRangeBorder(book, 1, paper::ColumnLetters(col1) + QString::number(row1),
                                   paper::ColumnLetters(col2) + QString::number(row2), index, 1, -4138);
    }
};

// One entry: its two lines in X, its times in Y (none for slots 63 and 67),
// the line under row r and the connector on X's left edge (none when
// `from` is 0).
void entry(Sheet &sh, const QString &caption, const db::ChallengeEntry *row, int x, int y, int r, int from, int to)
{
    const std::array<QString, 2> lines = LadderEntryLines(caption);
    sh.entryLine(x, r, lines[0]);
    if (y >= 0 && row)
        sh.time(y, r, row->time1.trimmed());
    sh.under(x, y >= 0 ? y : x, r);
    if (from > 0)
        sh.connector(x, from, to);
    sh.entryLine(x, r + 1, lines[1]);
    if (y >= 0)
        sh.time(y, r + 1, row ? row->time2.trimmed() : QString());
}

} // namespace

int LadderSeedOrder(int slot)
{
    return slot >= 1 && slot <= 32 ? kSeeds[slot - 1] : 0;
}

std::array<QString, 2> LadderEntryLines(const QString &caption)
{
    const QString c = caption.trimmed();
    const QStringList parts = c.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return {QString(), QString()};
    return {c.left(c.lastIndexOf(u' ')).trimmed(), parts.first() + QStringLiteral(" (") + parts.last() + u')'};
}

paper::Workbook BuildChallengeLadderBook(const LadderSheetInput &ladder, const std::vector<db::ChallengeEntry> &rows,
                                         int firstRound)
{
    Q_UNUSED(firstRound);
    std::map<int, const db::ChallengeEntry *> bySlot;
    for (const db::ChallengeEntry &e : rows)
        bySlot.emplace(e.position, &e); // the first row of a slot counts
    auto rowOf = [&](int slot) -> const db::ChallengeEntry * {
        const auto it = bySlot.find(slot);
        return it == bySlot.end() ? nullptr : it->second;
    };
    auto caption = [&](int slot) { return slot >= 1 && slot <= 67 ? ladder.captions[size_t(slot)] : QString(); };

    paper::Workbook book(1);
    paper::Worksheet &ws = book.sheet(1);
    Sheet sh{book};

    // Rows 1 to 3: the title, the event and the column heads.
    QString title;
    if (ladder.type == QLatin1String("SUPER"))
        title = QStringLiteral("SUPER CHALLENGE");
    else if (ladder.type == QLatin1String("LADIES"))
        title = QStringLiteral("LADIES CHALLENGE");
    else if (ladder.type == QLatin1String("BONUS"))
        title = QStringLiteral("BONUS CHALLENGE");
    if (!title.isEmpty()) {
        sh.put(col::A, 1, title, QString(), 14, true);
        ws.setName(title);
    }
    ws.setAlignment(1, col::A, 1, col::K, paper::xlCenterAcrossSelection);
    sh.put(col::A, 2, ladder.eventName + u' ' + ladder.eventDate, QString(), 14, true);
    ws.setAlignment(2, col::A, 2, col::K, paper::xlCenterAcrossSelection);
    sh.put(col::A, 3, QStringLiteral("Grid #"), QString(), 0);
    sh.put(col::B, 3, QStringLiteral("Qual #"), QString(), 0);
    for (int c = col::C; c <= col::M; ++c)
        sh.put(c, 3, QString(), QString(), 0);
    for (int c = col::A; c <= col::M; ++c)
        ws.setColumnWidth(c, c <= col::B ? 5.78 : (c % 2 == 0 ? 13.56 : 5.78));

    // The first round, with the grid and qualifying numbers.
    for (int s = 1; s <= 32; ++s) {
        const int r = BracketSheetPlace(s).row;
        sh.put(col::A, r, s, QStringLiteral("Arial"), 9);
        sh.put(col::B, r, LadderSeedOrder(s), QStringLiteral("Arial"), 9);
        entry(sh, caption(s), rowOf(s), col::C, col::D, r, 0, 0);
    }
    // The later rounds at the bracket sheets' rows, two columns further
    // right (E, G, I, K), each with its connector.
    for (int k = 1; k <= 4; ++k)
        for (int s = BracketRoundFirstSlot(k); s < BracketRoundFirstSlot(k + 1); ++s) {
            const SheetSlotPlace place = BracketSheetPlace(s);
            const int x = col::C + 2 * k;
            entry(sh, caption(s), rowOf(s), x, x + 1, place.row, place.connectorFrom, place.connectorTo);
        }
    // The winner: no times, no row read.
    const SheetSlotPlace winner = BracketSheetPlace(63);
    entry(sh, caption(63), nullptr, col::M, -1, winner.row, winner.connectorFrom, winner.connectorTo);

    // The third-place runoff, but for a BONUS ladder.
    if (ladder.mode != 2) {
        const int b = ladder.mode == 1 ? 63 : 68;
        sh.put(col::I, b + 1, QStringLiteral("3rd Place"), QStringLiteral("Arial"), 11, true, paper::xlCenter);
        sh.put(col::I, b + 2, QStringLiteral("Runoff"), QStringLiteral("Arial"), 11, true, paper::xlCenter);
        for (int s = 65; s <= 66; ++s)
            entry(sh, caption(s), rowOf(s), col::K, col::L, b + 2 * (s - 65), 0, 0);
        entry(sh, caption(67), nullptr, col::M, -1, b + 1, b + 1, b + 2);
        sh.put(col::N, b + 2, QString(), QStringLiteral("Arial"), 8, false, paper::xlCenter);
    }

    paper::PageSetup &page = ws.page();
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 0.0;
    page.centerHorizontally = true;
    page.centerVertically = true;
    page.fitWide = 1;
    page.fitTall = 1;
    return book;
}

bool PrintChallengeLadder(DbConnection &conn, const LadderSheetInput &ladder, int firstRound, const QString &path,
                          QString *error)
{
    if (firstRound != 32) {
        if (error)
            *error = QStringLiteral("A ladder of %1 first-round slots cannot be drawn; the workbook has 32.")
                         .arg(firstRound);
        return false;
    }
    std::vector<db::ChallengeEntry> rows;
    if (!db::ChallengeStore(conn).entries(ladder.type, &rows, error))
        return false;
    return BuildChallengeLadderBook(ladder, rows, firstRound).save(path, error);
}

QString ChallengeLadderFilePath(const QString &folder, const QString &type, const QDateTime &now)
{
    QString safeType = type.trimmed();
    for (QChar &c : safeType)
        if (!c.isLetterOrNumber())
            c = u'_';
    const QString base = (safeType.isEmpty() ? QStringLiteral("Challenge") : safeType) + QStringLiteral(" Ladder ")
                         + now.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    QString path = QDir(folder).filePath(base + QStringLiteral(".xlsx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(base + QStringLiteral(" (%1).xlsx").arg(n));
    return path;
}

} // namespace vm::twolane

#include "ladderbook.h"

#include "bracket/bracketsheet.h"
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
    auto caption = [&](int slot) { return slot >= 1 && slot <= 67 ? ladder.captions[size_t(slot)] : QString(); };

    paper::Workbook book(1);
    paper::Worksheet &ws = book.sheet(1);
    pages::WorkbookCanvas canvas(book, 1, pages::WorkbookCanvas::Writer::SetExcelCell);
    auto put = [&](int c, int row, const QVariant &value, const QString &font, int size, bool bold = false,
                   int alignment = paper::AlignUnchanged) {
        canvas.text({row, c, value, font, size, bold, alignment, QString()});
    };

    // Rows 1 to 3: the title, the event and the column heads.
    pages::BracketSheetDrawing d;
    if (ladder.type == QLatin1String("SUPER"))
        d.title = QStringLiteral("SUPER CHALLENGE");
    else if (ladder.type == QLatin1String("LADIES"))
        d.title = QStringLiteral("LADIES CHALLENGE");
    else if (ladder.type == QLatin1String("BONUS"))
        d.title = QStringLiteral("BONUS CHALLENGE");
    if (!d.title.isEmpty())
        ws.setName(d.title);
    d.emptyTitleDrawn = false;
    d.eventLine = ladder.eventName + u' ' + ladder.eventDate;
    put(col::A, 3, QStringLiteral("Grid #"), QString(), 0);
    put(col::B, 3, QStringLiteral("Qual #"), QString(), 0);
    for (int c = col::C; c <= col::M; ++c)
        put(c, 3, QString(), QString(), 0);
    for (int c = col::A; c <= col::M; ++c)
        ws.setColumnWidth(c, c <= col::B ? 5.78 : (c % 2 == 0 ? 13.56 : 5.78));

    // The first round, with the grid and qualifying numbers.
    for (int s = 1; s <= 32; ++s) {
        const int r = BracketSheetPlace(s).row;
        put(col::A, r, s, QStringLiteral("Arial"), 9);
        put(col::B, r, LadderSeedOrder(s), QStringLiteral("Arial"), 9);
    }
    // The whole tree of 32 cars from column C, both times of every pairing
    // beside its entries (a slot without a row: no first time, an empty
    // second).
    d.size = 32;
    d.firstCol = col::C;
    d.timeNumberFormat = QStringLiteral("0.000");
    d.slot = [&](int slot) {
        pages::SheetSlotTexts t;
        const std::array<QString, 2> lines = LadderEntryLines(caption(slot));
        t.lines = {lines[0], lines[1]};
        const auto it = bySlot.find(slot);
        const db::ChallengeEntry *row = it == bySlot.end() ? nullptr : it->second;
        if (row)
            t.times[0] = row->time1.trimmed();
        t.times[1] = row ? row->time2.trimmed() : QString();
        return t;
    };
    // The third-place runoff, but for a BONUS ladder: from row 63 for a
    // LADIES ladder, else from row 68; its winner joined by a connector.
    const int b = ladder.mode == 1 ? 63 : 68;
    d.runoff.drawn = ladder.mode != 2;
    d.runoff.rowShift = b - 66;
    d.runoff.times = true;
    d.runoff.connector = true;
    d.runoff.caption = {
        {b + 1, col::I, QStringLiteral("3rd Place"), QStringLiteral("Arial"), 11, true, paper::xlCenter, QString()},
        {b + 2, col::I, QStringLiteral("Runoff"), QStringLiteral("Arial"), 11, true, paper::xlCenter, QString()},
    };
    pages::DrawBracketSheet(d, canvas);
    if (d.runoff.drawn)
        put(col::N, b + 2, QString(), QStringLiteral("Arial"), 8, false, paper::xlCenter);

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

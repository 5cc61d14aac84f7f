#include "challengesheet.h"

#include "bracket.h"

#include "core/numformat.h"
#include "results/bracketboard.h"

#include <QRegularExpression>

namespace vm::pages {

namespace {

constexpr int kCentre = -4108;

QString column(int col)
{
    return paper::ColumnLetters(col);
}

} // namespace

QString FormatChallengeTime(const QString &time, const QString &car, const QString &cls,
                            const ChallengeSheetOptions &options,
                            const std::function<double(const QString &, const QString &)> &indexFactor)
{
    const QString raw = FormatChalTime(time);
    if (options.printRawTimes)
        return raw;
    const double factor = indexFactor ? indexFactor(car, cls) : 1.0;
    const QString index = FormatNumber(Val(raw) * factor, QStringLiteral("00.000"));
    return options.printZdxRawTimes ? raw + QLatin1Char('/') + index : index;
}

int GetSeedOfEightCarSlot(int slot)
{
    static const int seeds[] = {1, 8, 4, 5, 3, 6, 2, 7};
    return slot >= 49 && slot <= 56 ? seeds[slot - 49] : 0;
}

int ChallengeSheetRow(int slot)
{
    return BracketSheetPlace(slot).row;
}

namespace {

// The title word: it ends in a blank, and texts are joined to it as they are.
QString titleWord(const ChallengeSheetInput &in)
{
    switch (in.challengeType) {
    case 4: return in.mirb ? in.challengeMessage : QStringLiteral("SUPER ");
    case 6: return QStringLiteral("CLUB ");
    case 7: return QStringLiteral("LADIES ");
    default: return QString();
    }
}

// The sheet's name and its title.
QString nameSheet(paper::Worksheet &sheet, const ChallengeSheetInput &in, bool matchSeries)
{
    const QString heat = in.challengeName.right(1);
    const QString word = titleWord(in);
    if (in.challengeName.isEmpty())
        sheet.setName(word + QStringLiteral(" SHOOTOUT"));
    else if (in.mirb)
        sheet.setName(QString(word).remove(QStringLiteral("VANTREL:")));
    else
        sheet.setName(word + QStringLiteral(" SHOOTOUT Heat ") + heat);

    if (matchSeries && in.challengeType == 4)
        return in.mirb ? word : word + QStringLiteral(" SHOOTOUT Heat ") + heat;
    if (matchSeries)
        return word + QStringLiteral(" SHOOTOUT");
    return in.mirb ? word : word + QStringLiteral(" SHOOTOUT");
}

// Row 3 sets the column widths.
void setColumnWidths(paper::Workbook &book)
{
    for (int c = 0; c <= 10; ++c)
        paper::FormatSheetRange(book, 1, column(c), QStringLiteral("3"), QString(), QString(), 0, false, 0, false,
                                c % 2 == 0 ? 13.56 : 6.75);
}

// What a slot shows: the name and the car entry with its dial-in of its
// caption (a bye known from the quarter-finals on), and its stored times.
SheetSlotTexts slotTexts(const ChallengeSheetInput &in, bool matchSeries, int slot)
{
    const ChalEntryParts parts = SplitChalEntryCaption(in.captions[size_t(slot)], in.mirb,
                                                       BracketSheetPlace(slot).round >= 2, in.splitCarEntry);
    auto timeText = [&](bool second) {
        const auto row = in.times.find(slot);
        if (row == in.times.end())
            return QString();
        const QString stored = (second ? row->second.second : row->second.first).trimmed();
        if (stored.isEmpty())
            return QString();
        if (matchSeries)
            return FormatChallengeTime(stored, parts.carNumber, parts.classDes, in.options, in.indexFactor);
        return stored;
    };
    SheetSlotTexts t;
    t.lines = {parts.name, parts.carEntry + QLatin1Char(' ') + parts.dialIn};
    t.times = {timeText(false), timeText(true)};
    return t;
}

// The grid positions by the print option: the match series' 16-car block
// numbered 1 to 16 beside the second round, the MIRB edition's seeds of the
// round of 8.
void printGridPositions(WorkbookCanvas &canvas, const ChallengeSheetInput &in, bool matchSeries)
{
    if (!in.options.printGridPositions)
        return;
    auto cell = [&](int col, int slot, const QString &value) {
        canvas.text({BracketSheetPlace(slot).row, col, value, QStringLiteral("Arial"), 9, false, 0, QString()});
    };
    if (matchSeries && in.bracketSize == 16)
        for (int slot = BracketRoundFirstSlot(1); slot < BracketRoundFirstSlot(2); ++slot)
            cell(1, slot, QString::number(slot - 32));
    if (in.mirb && in.bracketSize >= 8)
        for (int slot = BracketRoundFirstSlot(2); slot < BracketRoundFirstSlot(3); ++slot)
            cell(3, slot, QString::number(GetSeedOfEightCarSlot(slot)));
}

// One page, centred, without margins.
void fitOnOnePage(paper::Worksheet &sheet)
{
    paper::PageSetup &page = sheet.page();
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 0.0;
    page.centerHorizontally = page.centerVertically = true;
    page.fitWide = page.fitTall = 1;
}

// Column formats on the cells the sheet holds (the time cells are texts).
void formatTimeColumns(paper::Worksheet &sheet, const ChallengeSheetInput &in, bool matchSeries)
{
    const auto cells = sheet.cells();
    for (const auto &[pos, c] : cells) {
        const int row = pos.first, col = pos.second;
        if (row < 4 || col % 2 == 0)
            continue;
        paper::Cell &target = sheet.cell(row, col);
        if (matchSeries && col == 1)
            target.format.alignment = kCentre;
        if (!(in.mirb && in.options.printGridPositions && col == 3))
            target.format.numberFormat = QStringLiteral("0.000");
    }
}

} // namespace

void PrintChallengeSheets(paper::Workbook &book, const ChallengeSheetInput &in)
{
    const bool matchSeries = in.eventType == 5;
    paper::Worksheet &sheet = book.sheet(1);
    BracketSheetDrawing d;
    d.title = nameSheet(sheet, in, matchSeries);
    d.eventLine = in.eventName + QLatin1Char(' ') + in.eventDate;
    d.size = in.bracketSize;
    d.slot = [&](int slot) { return slotTexts(in, matchSeries, slot); };
    // The runoff for third place where the event runs one.
    d.runoff.drawn = !matchSeries && in.challengeType != 2;
    d.runoff.caption.push_back({65, 8, QStringLiteral("3rd PLACE RUNOFF"), QStringLiteral("Arial"), 10, true, 0, QString()});
    WorkbookCanvas canvas(book, 1, WorkbookCanvas::Writer::FormatSheetRange);
    DrawBracketSheet(d, canvas);
    setColumnWidths(book);
    printGridPositions(canvas, in, matchSeries);
    fitOnOnePage(sheet);
    formatTimeColumns(sheet, in, matchSeries);
}

} // namespace vm::pages

#include "challengesheet.h"

#include "bracket.h"

#include "core/numformat.h"
#include "results/bracketboard.h"

#include <QRegularExpression>

namespace vm::pages {

namespace {

constexpr int kLeft = 7, kBottom = 9, kRight = 10;
constexpr int kContinuous = 1, kMedium = -4138;
constexpr int kCentre = -4108, kCentreAcross = 7;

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

// The sheet's name, its title and event lines, and the column widths.
void writeHeading(paper::Workbook &book, paper::Worksheet &sheet, const ChallengeSheetInput &in, bool matchSeries)
{
    const QString heat = in.challengeName.right(1);
    const QString word = titleWord(in);
    if (in.challengeName.isEmpty())
        sheet.setName(word + QStringLiteral(" SHOOTOUT"));
    else if (in.mirb)
        sheet.setName(QString(word).remove(QStringLiteral("VANTREL:")));
    else
        sheet.setName(word + QStringLiteral(" SHOOTOUT Heat ") + heat);

    QString title;
    if (matchSeries && in.challengeType == 4)
        title = in.mirb ? word : word + QStringLiteral(" SHOOTOUT Heat ") + heat;
    else if (matchSeries)
        title = word + QStringLiteral(" SHOOTOUT");
    else
        title = in.mirb ? word : word + QStringLiteral(" SHOOTOUT");
    paper::FormatSheetRange(book, 1, QStringLiteral("A"), QStringLiteral("1"), title, QString(), 14, true, 0, false, 0);
    sheet.setAlignment(1, 0, 1, 10, kCentreAcross);
    paper::FormatSheetRange(book, 1, QStringLiteral("A"), QStringLiteral("2"),
                            in.eventName + QLatin1Char(' ') + in.eventDate, QString(), 14, true, 0, false, 0);
    sheet.setAlignment(2, 0, 2, 10, kCentreAcross);
    for (int c = 0; c <= 10; ++c)
        paper::FormatSheetRange(book, 1, column(c), QStringLiteral("3"), QString(), QString(), 0, false, 0, false,
                                c % 2 == 0 ? 13.56 : 6.75);
}

// The slots of the bracket as the first sheet draws them.
class SlotDrawer {
public:
    SlotDrawer(paper::Workbook &book, const ChallengeSheetInput &in, bool matchSeries)
        : book_(book), in_(in), matchSeries_(matchSeries)
    {
    }

    // One slot of a round (or of the runoff) with its first row r.
    void drawSlot(int slot, int nameCol, bool byeKnown, bool withTimes, bool wideLine)
    {
        const SheetSlotPlace place = BracketSheetPlace(slot);
        const int r = place.row;
        const ChalEntryParts parts =
            SplitChalEntryCaption(in_.captions[size_t(slot)], in_.mirb, byeKnown, in_.splitCarEntry);
        const int k = place.round;
        if (in_.options.printGridPositions) {
            if (matchSeries_ && in_.bracketSize == 16 && k == 1)
                cell(1, r, QString::number(slot - 32), 9);
            if (in_.mirb && k == 2)
                cell(3, r, QString::number(GetSeedOfEightCarSlot(slot)), 9);
        }
        cell(nameCol, r, parts.name, 9);
        if (withTimes)
            cell(nameCol + 1, r, timeText(slot, false, parts), 8, false, kCentre);
        edge(nameCol, r, wideLine ? nameCol + 1 : nameCol, r, kBottom);
        if (k >= 1) {
            static const int connectorFrom[] = {0, 31, 15, 7, -1, -1}; // drawn when the size is above
            if (in_.bracketSize > connectorFrom[k])
                edge(nameCol, place.connectorFrom, nameCol, place.connectorTo, kLeft);
        }
        cell(nameCol, r + 1, parts.carEntry + QLatin1Char(' ') + parts.dialIn, 9);
        if (withTimes)
            cell(nameCol + 1, r + 1, timeText(slot, true, parts), 8, false, kCentre);
    }

    void cell(int col, int row, const QString &value, int size, bool bold = false, int align = 0)
    {
        paper::FormatSheetRange(book_, 1, column(col), QString::number(row), value, QStringLiteral("Arial"), size,
                                bold, align, false, 0);
    }

    void edge(int col1, int row1, int col2, int row2, int index)
    {
        paper::SetSheetRangeBorder(book_, 1, column(col1) + QString::number(row1), column(col2) + QString::number(row2),
                                   index, kContinuous, kMedium);
    }

private:
    QString timeText(int slot, bool second, const ChalEntryParts &parts) const
    {
        const auto row = in_.times.find(slot);
        if (row == in_.times.end())
            return QString();
        const QString stored = (second ? row->second.second : row->second.first).trimmed();
        if (stored.isEmpty())
            return QString();
        if (matchSeries_)
            return FormatChallengeTime(stored, parts.carNumber, parts.classDes, in_.options, in_.indexFactor);
        return stored;
    }

    paper::Workbook &book_;
    const ChallengeSheetInput &in_;
    const bool matchSeries_;
};

// The rounds the bracket's size holds, then the runoff for third place
// where the event runs one.
void drawBracket(SlotDrawer &draw, const ChallengeSheetInput &in, bool matchSeries)
{
    static const int drawnAbove[] = {31, 15, 7, -1, -1, -1};
    for (int k = 0; k <= 5; ++k) {
        if (in.bracketSize <= drawnAbove[k])
            continue;
        for (int slot = BracketRoundFirstSlot(k); slot < BracketRoundFirstSlot(k + 1); ++slot)
            draw.drawSlot(slot, 2 * k, k >= 2, slot <= 62, slot != 63);
    }

    if (!matchSeries && in.challengeType != 2) {
        draw.cell(8, 65, QStringLiteral("3rd PLACE RUNOFF"), 10, true);
        draw.drawSlot(65, 8, false, false, true);
        draw.drawSlot(66, 8, false, false, true);
        draw.edge(8, 67, 9, 67, kRight);
        draw.edge(8, 68, 9, 68, kRight);
        draw.drawSlot(67, 10, false, false, false);
    }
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
    writeHeading(book, sheet, in, matchSeries);
    SlotDrawer draw(book, in, matchSeries);
    drawBracket(draw, in, matchSeries);
    fitOnOnePage(sheet);
    formatTimeColumns(sheet, in, matchSeries);
}

} // namespace vm::pages

#pragma once
// Challenge and shootout brackets: the slot table of one bracket (slots 0 to
// 75: first round 1-32, then 33-48, 49-56, 57-60, final 61-62, winner 63,
// third-place runoff 65-66 and its winner 67), the template pages filled from
// the Challenge rows, and our own bracket sheet (the classic tree of rounds)
// written as an HTML page, a PDF and an .xlsx workbook. No spreadsheet
// program is driven. Every entry is escaped for HTML.

#include "bracketsheet.h"
#include "db/stores/challenge/challengestore.h"
#include "results/bracketengine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace vm::pages {

// One text per slot. The generator clears it before it places the rows of a
// bracket, so a bracket never shows another bracket's entries.
class BracketSlotTable
{
public:
    static constexpr int kSlots = BracketBoard::kSlots;
    BracketSlotTable();
    void clear();
    // Places one Challenge row (texts trimmed by the caller). A car number
    // "BYE" makes the slot a bye; a car whose partner slot (1-2, 3-4 ...
    // 61-62) holds exactly "BYE" is also carried into the pair's next-round
    // slot 32 + (k + 1) / 2, whichever of the two rows comes first. False,
    // and nothing placed, for a slot outside 0-75.
    bool PlaceBracketEntry(int slot, const QString &carNumber, const QString &classDes, const QString &name,
                           double dialIn);
    const QString &text(int slot) const;

private:
    BracketBoard board_; // "123SS Pat Smith 08.250": the name cut to 15 characters
};

// A time cell of a match-series bracket: "9.5" -> "09.500", "12.3+1" ->
// "12.300+1", "0+1" and "+2" -> "DNF", a text that is no number unchanged.
QString FormatChalTime(const QString &time);

// Fills a bracket template: every "%title%" by the title, every slot token
// "%N%" of a row by `entries` (already HTML), and every slot token left over
// removed, so no token ever reaches the page.
QString FillBracketTemplate(const QString &templ, const QString &title, const std::vector<std::pair<int, QString>> &entries);

// The announcer's match-series template page: name and title by the type
// ("TopDog3.html" / "Top Dog Challenge Heat 3", "UnderDog1.html",
// "LuckyDog.html").
struct PageTitle {
    QString title;
    QString file; // empty: no page
};
PageTitle AnnouncerShootoutPage(const QString &type);
// The live program's template page ("SuperChallenge.html" ...; the Tarnwick
// edition's "Shootout.html").
PageTitle LiveTemplatePage(const QString &type, bool tarnwick);
// The workbook's title and page by family and exact type.
PageTitle WorkbookPage(int family, const QString &type);

// The bracket size from the lowest ChalPosition outside match series: 1 ->
// 32, 33 -> 16, 49 -> 8, 57 -> 4, 61 -> 2, else 0; 8 without rows.
int BracketSizeFromLowest(const std::vector<db::BracketRow> &rows);

struct ChalEntryParts {
    QString carEntry, carNumber, classDes, dialIn, name;
};
// Splits a slot caption into its parts. Fewer than three words: empty
// parts, the name "BYE" for a bye when `byeKnown`. Outside the MIRB edition
// the dial-in is the last word in parentheses and the name the words
// between; in the MIRB edition the name is every word after the first.
ChalEntryParts SplitChalEntryCaption(const QString &caption, bool mirb, bool byeKnown,
                                     const std::function<void(const QString &, QString *, QString *)> &splitCarEntry);

// ------------------------------------------------------------ the sheet

struct BracketInput {
    int family = 0;
    QString type;
    int mode = 0;
    int size = 8;
    QString eventName, eventDate;
    bool showChalTimes = false;
    const BracketSlotTable *slotTable = nullptr;
    std::vector<db::BracketRow> rows; // for the times
};
BracketSheet LayOutBracket(const BracketInput &in);

// The sheet as an HTML page, a PDF and a workbook.
QString BracketSheetHtml(const BracketSheet &sheet);
bool WriteBracketPdf(const BracketSheet &sheet, const QString &path, QString *error = nullptr);
bool WriteBracketWorkbook(const BracketSheet &sheet, const QString &path, QString *error = nullptr);

// Lays the bracket out and saves it in `folder` as the page of WorkbookPage
// (an HTML page), beside it the workbook (page name + ".xlsx") and, with
// pdf on, the PDF (page name + ".pdf"). Returns the name to publish (the PDF
// with pdf on, else the page); empty with *error when nothing was saved.
QString BuildExcelBracket(const BracketInput &in, const QString &folder, bool pdf, QString *error = nullptr);

} // namespace vm::pages

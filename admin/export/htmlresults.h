#pragma once
// The HTML results page of the Output Results dialog: the installation's
// results template ("FullHtmlResults.dll") with the event's values filled
// in, then the full results by class with the top times of the day, the
// event-wide raw-time list or the event-wide index list.
//
// One read of the event (resultspagedata.h) feeds one page; the result rows,
// their order and every lookup are made in memory, and each writer is a
// pure function of those rows. Every text from the event, a setting or the
// dialog is HTML-escaped.

#include "resultspagedata.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vm::resultspages {

inline constexpr const char *kHtmlTemplateFile = "FullHtmlResults.dll";
inline constexpr const char *kMissingTemplateMessage = "Missing HTML Results Module";
inline constexpr const char *kErrorGeneratingMessage = "Error generating Results";

enum ReportType { FullResults = 1, IndexResults = 2, RawResults = 3 };

// The dialog's class filter: the designations as typed (one item each),
// kept (Include Only) or left out (Exclude). No items: no filter.
struct ClassFilter {
    QStringList items;
    bool exclude = false;
    bool active() const { return !items.isEmpty(); }
    bool passes(const QString &classDes) const;
};

// What the pages take from the event and the installation besides the rows.
struct PageSettings {
    ScoringRules rules;          // family, style, penalties, shown gates and DNF times
    QString clubName;            // fills %CLUB%
    QStringList topCategories;   // the category rows of the top times, in order
};

// One row of the result set.
struct ResultRow {
    const PageDriver *driver = nullptr;
    // The course bests: the smallest corrected time of the clean runs on
    // each course (RallyCross: the stored course-1 best, no second); none
    // without one.
    std::optional<double> bestDay1, bestDay2;
    // The raw and ZDX times the pages rank and print by. They stay numbers:
    // a missing best counts 9999 in them, as the pages have always counted
    // it, so a sum with one best missing ranks after every timed row and the
    // pages tell "No Time" from it; a row without any best holds 9999.
    double bestCombTime = 9999;    // raw time
    double realZdxIdx = 1;         // ZDX factor
    double actualClassTime = 9999; // ZDX time
    int classScoring = 0;
};

// True when the event counts its first day only.
bool DetectEventDays(const PageData &data, const PageSettings &settings);

// The rows of a page in its order (the class filter applies to standard
// events only).
std::vector<ResultRow> BuildResultRows(const PageData &data, const PageSettings &settings, int reportType,
                                       const ClassFilter &filter);

// The filled template; a null text when `templ` is null (no template file).
QString FillTemplate(const QString &templ, const PageData &data, const PageSettings &settings, const QString &title);

// The writers. A null template gives an empty text.
QString WriteFullHtmlResults(const QString &templ, const PageData &data, const PageSettings &settings,
                             const std::vector<ResultRow> &rows, const ClassFilter &filter,
                             const std::function<void(const QString &)> &status = {});
QString WriteTopTimesOfDay(const PageData &data, const PageSettings &settings, const std::vector<ResultRow> &rows);
QString WriteRawHtmlResults(const QString &templ, const PageData &data, const PageSettings &settings,
                            const std::vector<ResultRow> &rows);
QString WriteIndexHtmlResults(const QString &templ, const PageData &data, const PageSettings &settings,
                              const std::vector<ResultRow> &rows);

// Helpers of the full results, for their own tests.
QString WriteClassHeaderRow(const PageData &data, const QString &shownDes, int runColumns);
QString FormatRunCell(const PageRun &run, const std::vector<const PageRun *> &memberRuns, const PageSettings &settings);
double GetBestCorrectedTime(const std::vector<const PageRun *> &memberRuns, int course);
int GetTrophyCount(int entries);

struct PageOutcome {
    QString page;              // empty: nothing to save
    QStringList messages;      // shown in order (the template's, then the dialog's)
};

// The whole page of a report type from rows read once. `templ` is the
// deciphered template, null when its file is missing.
PageOutcome BuildHtmlResults(const QString &templ, const PageData &data, const PageSettings &settings, int reportType,
                             const ClassFilter &filter, const std::function<void(const QString &)> &status = {});

// The template file of the program folder, deciphered; null when missing.
QString LoadHtmlTemplate(const QString &path);

// The top-times categories the installation ships ("TopTimes" of the web
// results texts); empty when it ships none.
QStringList TopTimesCategories(const QString &installationText);

// Writes the page as the whole file at `path`. An existing file that is not
// writable is refused and kept; a failed write keeps the old file. Returns
// the message to show, empty when written.
QString SaveResultsPage(const QString &path, const QString &page);

// Splits the class box's text as the dialog takes it: the text split at
// commas, each item as typed; a text of blanks only gives no items.
QStringList ClassListOfBox(const QString &text);

} // namespace vm::resultspages

#pragma once
// The run ticker pages and the current-running note: one line and one table
// row about the run just announced, the rolling lists of the text ticker
// ("RunTicker.html", the newest seven lines... as kept by AppendRecentLine)
// and of the ticker table ("RunTickerTable.html", newest row first, at most
// six rows), and "currentRunning.html". Every value is escaped for HTML and
// put in as one line (OneLineText).

#include "results/pagecontext.h"

#include "core/runnotice.h"
#include "results/runticker.h"
#include "db/stores/readmodels/standingsstore.h"

#include <QString>
#include <optional>
#include <vector>

namespace vm::pages {

// The driver name of the first entry whose class and car number (trimmed,
// letter case ignored) match; "" when none does.
QString GetEntryDriverName(const std::vector<db::EntrantRow> &entrants, const QString &number, const QString &classDes);

// One line about the run (no line end), with a link to the class page.
QString FormatTickerText(const PageContext &ctx, const RunNotice &rec, const std::vector<db::EntrantRow> &entrants);

// One table row about the run (no line end): the cells of MakeRunTickerRow.
QString FormatTickerRow(const PageContext &ctx, const RunNotice &rec, const std::vector<db::EntrantRow> &entrants,
                        const std::optional<TickerReaction> &reaction);

// The list with the line added, cut to the newest lines, each ended by CR LF.
QString AppendRecentLine(const QString &list, const QString &line);

// The head line of the ticker table.
QString TickerTableHead(int family);

// The new "RunTickerTable.html" from the old one and the new row.
QString BuildRunTickerTablePage(const QString &oldPage, const QString &row, int family);
// The new "RunTicker.html" from the old one and the new line.
QString BuildRunTickerPage(const QString &oldPage, const QString &line);
// "currentRunning.html": one line naming the class that runs now.
QString BuildCurrentRunningPage(const PageContext &ctx, const QString &classDes);

// The web-folder file names of the pages.
extern const char *const kRunTickerTablePage;
extern const char *const kRunTickerPage;
extern const char *const kCurrentRunningPage;

} // namespace vm::pages

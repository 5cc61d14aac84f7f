#pragma once
// The match-series index results page (an XHTML table of the qualifiers with
// their best and index times, margins and the times needed to move up) and
// the same list as fixed-width lines for the announcer's index list; the
// page names of each heat and knockout round; the ladies index page.

#include "results/pagecontext.h"

#include "results/indexstandings.h"

#include <QString>
#include <vector>

namespace vm::pages {

struct IndexResultsPage {
    QString page; // the whole page; empty when the engine gave no list
    QString text; // the fixed-width lines, each ended by CR LF; "" without qualifiers
};

// `results` in ranking order; `listRead` false when the engine gave no list
// at all (a failed read). captionHeat names the heat in the caption when the
// first row has no run heat (below 1: none). maxRunHeat sizes the per-heat
// counters (4 when the classes name none).
IndexResultsPage BuildIndexResultsHtml(const PageContext &ctx, const std::vector<standings::IndexResult> &results,
                                       bool listRead, int captionHeat, int maxRunHeat);

// "OzmSS2Index.html", "OzmLCQ3IndexRound2.html".
QString OzmIndexPageName(const QString &kind, int heat, int round);
extern const char *const kLadiesIndexPage; // "OzmLadiesIndex.html"

// The ladies index page: refresh line, "<pre>", the list text, "</pre>".
QString BuildLadiesIndexPage(const PageContext &ctx, const QString &listText);

} // namespace vm::pages

#pragma once
// The two-lane challenge qualifier pages "SuperChalQual.html" and
// "LadiesChalQual.html": the drivers eligible for the challenge by their win
// margin, as a pre-formatted page. Every value is escaped for HTML.

#include "results/pagecontext.h"

#include "db/stores/readmodels/pagestore.h"

#include <QString>
#include <vector>

namespace vm::pages {

// Ladies list when the class starts with "L" (letter case compared).
bool IsLadiesClass(const QString &classDes);
QString QualifierPageName(bool ladies);

// "-0.250" for 0.25, " 0.250" for -0.25, "No Time" below -8000, "" when empty.
QString MarginText(const std::optional<double> &margin);

// Blanks before a text centred in `width` columns (half the room, halves to even).
QString CentredLine(const QString &text, int width);

// The tab-separated list: header line and one line per row.
QString QualifierListText(const std::vector<db::QualifierRow> &rows);

// The whole page.
QString BuildQualifierPage(const PageContext &ctx, bool ladies, const std::vector<db::QualifierRow> &rows);

} // namespace vm::pages

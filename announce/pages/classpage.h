#pragma once
// The live-results class page (a table of the class's drivers with their
// runs per course, totals, gaps and index) and the text-style head the full
// standings display puts over its own class page. Built from the rows the
// standings read (db::ReadClassStanding); every value escaped for HTML.

#include "results/pagecontext.h"

#include "db/stores/readmodels/standingsstore.h"

#include <QHash>
#include <QString>
#include <vector>

namespace vm::pages {

// The class's drivers in page order: final total (DR_Total, 99999 when
// empty) ascending, then DR_Number_Int (`numberInt` by DR_ID; a missing one
// first, as the database sorts an empty value).
std::vector<const db::StandingDriverRow *> ClassPageOrder(const std::vector<db::StandingDriverRow> &drivers,
                                                          const QHash<qint64, std::optional<double>> &numberInt);

// The run columns of a class page: the runs per course, or the most runs
// one car has on one course when that is more, so no run is pushed under
// another column's head.
int ClassPageRunColumns(const PageContext &ctx, const std::vector<const db::StandingDriverRow *> &drivers);
// Head of the table page, down to the column-head row; n the class's count;
// runColumns run heads (0: the runs per course).
QString BuildClassTableHead(const PageContext &ctx, const QString &classDes, int count, int runColumns = 0);
// The two table rows per driver (drivers in page order).
QString BuildClassTableRows(const PageContext &ctx, const std::vector<const db::StandingDriverRow *> &drivers,
                            const QHash<int, QString> &tireMakers);
// The text inside one run cell (already HTML).
QString FormatPageRunCell(const PageContext &ctx, const db::StandingRun &run, const std::vector<db::StandingRun> &memberRuns);
// The text-style head (the caller closes its block).
QString WriteClassPageHeader(const PageContext &ctx, const QString &classDes, int count);

} // namespace vm::pages

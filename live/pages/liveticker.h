#pragma once
// The live run ticker in its two forms (the table fragment
// "RunTickerTable.php", newest row first, at most six rows; the JSON list
// "RunTicker" + ext with its stamp file) and the current heat line
// "currentHeat.php". Each form carries its earlier entries over from the
// file it replaces; every value is escaped for the form it goes into.

#include "livepage.h"

#include "core/runnotice.h"
#include "results/runticker.h"
#include "net/uploadqueue.h"

#include <functional>
#include <optional>

namespace vm::live {

// One row (no line end) of the plain table and of the w3 table: the cells
// of MakeRunTickerRow for the run just recorded.
QString BuildTickerRow(const LiveSettings &s, const RunNotice &run, const QString &driverName,
                       const std::optional<TickerReaction> &reaction);
QString BuildTickerRowW3(const LiveSettings &s, const RunNotice &run, const QString &driverName,
                         const std::optional<TickerReaction> &reaction);
// The new table page from the old one (empty when there was none) and the
// new row: the new row and the newest five earlier rows.
QString BuildRunTickerTablePage(const LiveSettings &s, const QString &oldPage, const QString &row);
// The new JSON list from the old one: the new record first, then the
// earlier ones, up to six records (a longer list keeps its length). An
// absent, empty or damaged list starts afresh.
QString BuildRunTickerFeed(const QString &oldFeed, const RunNotice &run, const QString &driverName, int layout);

inline constexpr int kTickerLength = 6;
extern const char *const kRunTickerTableFile;
extern const char *const kCurrentHeatFile;

// Writes the ticker in the form the settings choose into webFolder and
// queues it (the table and the list to NonClassDir, the stamp to the site's
// folder). Nothing for an empty car number.
bool WriteRunTickerPage(const LiveSettings &s, const RunNotice &run, const QString &driverName,
                        const std::optional<TickerReaction> &reaction, const QString &webFolder, UploadQueue *queue,
                        QString *error = nullptr);
// The JSON form of the ticker (run per row -99): the list and its date stamp.
bool WriteRunTickerFeed(const LiveSettings &s, const RunNotice &run, const QString &driverName, const QString &webFolder,
                        UploadQueue *queue, QString *error = nullptr);

// "- Current Heat " + the heat, written and queued only while the Live
// Current Heat option is on.
QString BuildCurrentHeatPage(const QString &heat);
bool WriteCurrentHeatPage(const LiveSettings &s, const QString &heat, const QString &webFolder, UploadQueue *queue,
                          QString *error = nullptr);

} // namespace vm::live

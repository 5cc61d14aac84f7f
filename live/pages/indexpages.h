#pragma once
// The event-wide standings pages: the ZDX index pages (or their JSON feed),
// the raw-time pages, and the statistics the Tarnwick raw-time page uses to
// set the fastest "CH" drivers in red. Builders are pure functions of the
// ranked rows; the writers read the rows, write the file into the web folder
// and queue it for the event-wide pages' folder.

#include "livepage.h"
#include "statussink.h"

#include "db/stores/readmodels/liveresultsstore.h"
#include "net/uploadqueue.h"

#include <functional>

namespace vm {
class DbConnection;
}

namespace vm::live {

struct StandingsPage {
    QString fileName; // in the web folder
    QString text;
    QString dateFileName; // feeds: the "-date" file
    QString dateText;
};

// The cell tags of a row at position p: with a count n, bold up to n,
// italic up to 2n, plain after; an empty count: plain.
std::pair<QString, QString> EmphasisTags(int position, const QString &emphasis);
// A ranking time as its cell shows it: "#0.000" padded to 6 for 0..5000,
// else "No Time".
QString StandingTimeText(double t);

QString ZdxIndexFileName(const LiveSettings &s, const QString &day, const QString &heat, int numCourses);
StandingsPage BuildZdxIndexPage(const LiveSettings &s, const std::vector<db::LiveStandingRow> &rows, const QString &day,
                                const QString &heat, const QString &emphasis, int numCourses);
StandingsPage BuildZdxIndexFeed(const LiveSettings &s, const std::vector<db::LiveStandingRow> &rows, const QString &day,
                                const QString &heat);

// ------------------------------------------------ the class tally

struct ClassTallyEntry {
    QString Designation;
    int Size = 0;
    int Listed = 0;
};
// Index of the first entry whose designation equals the text exactly; -1
// for none.
int FindClassEntry(const std::vector<ClassTallyEntry> &tally, const QString &designation);
// Listed of that entry; 0 for none.
int GetClassEntryCount(const std::vector<ClassTallyEntry> &tally, const QString &designation);

// What a raw-time page shows beyond its rows.
struct RawPageFacts {
    int numCourses = -1;
    QString course1, course2;
    bool hasStatusColumn = false; // layout 9's status row
    bool allFinal = false;
    std::vector<ClassTallyEntry> tally; // Tarnwick
    // Tarnwick: whether a "CH" driver among the first ten is far ahead.
    std::function<bool(const QString &memberId)> beatsTopTen;
};

QString RawTimeFileName(const LiveSettings &s, const QString &day, const QString &heat, int numCourses);
StandingsPage BuildRawTimePage(const LiveSettings &s, const std::vector<db::LiveStandingRow> &rows, const QString &day,
                               const QString &heat, const QString &emphasis, RawPageFacts facts);

// ------------------------------------------------ statistics

// The average of the ten best member bests of clean course-1 runs (every
// best equal to the tenth counts too); 0 without such runs; -1 on failure.
double TopTenAverage(std::vector<double> memberBests);
double GetTopTenCourseOneAverage(DbConnection &conn);
// The member's average clean course-1 time; 0 without one; -1 on failure.
double GetMemberCourseOneAverage(DbConnection &conn, const QString &memberId);
// At least three runs and an average at least 2 s under the top ten's. An
// average (the member's or the top ten's) of 0 or below, i.e. none or a
// failure, never beats.
bool BeatsAverage(int runCount, double memberAverage, double topTenAverage);
bool BeatsTopTenAverage(DbConnection &conn, const QString &memberId, double topTenAverage);

// ------------------------------------------------ writers

// The JSON form of the ZDX index (run per row -99): the list and its date stamp.
bool WriteZdxIndexFeed(const LiveSettings &s, const std::vector<db::LiveStandingRow> &rows, const QString &day,
                       const QString &heat, const QString &webFolder, UploadQueue *queue, StatusSink *sink,
                       QString *error = nullptr);
// Nothing unless LiveZdx is on. No entrant: the status lines only, no file.
bool WriteZdxIndexPage(const LiveSettings &s, DbConnection &conn, const QString &day, const QString &heat,
                       const QString &emphasis, const QString &webFolder, UploadQueue *queue, StatusSink *sink,
                       QString *error = nullptr);
// Nothing unless LiveRaw is on. No entrant: the status lines only, no file.
bool WriteRawTimePage(const LiveSettings &s, DbConnection &conn, const QString &day, const QString &heat,
                      const QString &emphasis, const QString &webFolder, UploadQueue *queue, StatusSink *sink,
                      QString *error = nullptr);

} // namespace vm::live

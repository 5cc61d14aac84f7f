#pragma once
// Publishing one class after a run, a class pick or "Update ALL": the class
// results read once, the class file built in the form the settings choose,
// written into the web folder and queued for upload, then the event-wide
// pages the run can change, in a fixed order (run ticker, time slip,
// current heat, ZDX index pages, raw-time pages). Every step is reported as
// a status line through a sink the program's window provides.

#include "livepage.h"
#include "statussink.h"

#include "core/runnotice.h"
#include "net/uploadqueue.h"

#include <QDateTime>
#include <functional>

namespace vm {
class DbConnection;
}

namespace vm::live {

// The status box text after adding one line: emptied first when it holds
// more than 65000 characters, then the date and time, a blank, the text and
// CR LF appended.
QString AppendStatusLine(const QString &box, const QString &text, const QDateTime &now = QDateTime::currentDateTime());

// One ZDX index or raw-time page to rebuild.
struct IndexPageRequest {
    enum class Kind { Zdx, Raw };
    Kind kind = Kind::Zdx;
    QString day;      // "DAY1", "DAY2", "OVERALL"
    QString heat;     // "" for the whole event
    QString emphasis; // "" or a whole number
    bool operator==(const IndexPageRequest &) const = default;
};

// The index and raw-time pages a publish rebuilds, in order, by layout:
// 1 ZDX "OVERALL"; 4 and 9 ZDX and raw "DAY1"; 2 raw "DAY1"; 0 in a
// "MATCH" event ZDX pages per heat 1..maxHeat (emphasis "8") then for the
// event; other layout-0 events "DAY2" and "OVERALL" pages when "Day/Course 2"
// is ticked and course 2 has runs, else "DAY1" pages; 5 none.
std::vector<IndexPageRequest> PlanIndexPages(const LiveSettings &s, int maxHeat, bool courseTwoRuns);

// True when "Day/Course 2" is not ticked.
inline bool IsDayOneOnly(const LiveSettings &s)
{
    return s.dayOneOnly;
}

// What a publish needs besides the settings.
struct PublishTarget {
    DbConnection *conn = nullptr;
    QString webFolder;      // the program's web folder (it exists)
    QString timeslipFolder; // the program's timeslip folder
    UploadQueue *queue = nullptr;
    StatusSink *sink = nullptr;
    // The last step of a publish: the status line "Done" when not set. A
    // program whose uploads go on after the pages are written says "Done"
    // once they are on the site.
    std::function<void()> finished;
};

// Rebuilds and queues the class file of record.classDes (a class pick fills
// only the class, "FULL" for the whole event) and, unless the mode
// is "FromOptionsALLClasses", the event-wide pages. mode "ZURORU": the
// template results page where the format allows it. False with *error when a
// read or a write failed (the remaining steps are not done) or the format is
// not one the program knows (shown through the sink; nothing written).
bool PublishClassResults(const LiveSettings &s, const PublishTarget &target, const RunNotice &record,
                         const QString &mode = QString(), QString *error = nullptr);

// The live time slip of one car of a two-lane event (WriteTimeslipPage):
// every run of the member, left and right lane side by side, written to
// timeslip/<number><class>.html and queued for the "timeslip" folder.
// False with *error when the runs could not be read or the page not written.
bool WriteCarTimeslip(const LiveSettings &s, const PublishTarget &target, const QString &carNumber,
                      const QString &classDes, const QString &memberId, QString *error = nullptr);

// The plain page shown to denied visitors: web/<class>.html holding the
// fixed-width page head of the class, queued for the class pages' folder.
bool WriteBlockedClassPage(const LiveSettings &s, const PublishTarget &target, const QString &classDes,
                           QString *error = nullptr);

// Fetches the deny list "ccblk.aip" of the PHP class pages from the site's
// root through `download` (name, remote folder ""), reporting it.
inline constexpr const char *kBlockListFile = "ccblk.aip";
void DownloadBlockList(StatusSink *sink, const std::function<void(const QString &, const QString &)> &download);

} // namespace vm::live

#pragma once
// The live program's intake of Announce rows and announce record files.
//
// RunDispatcher hands one record to the publisher by its action: "DeleteGrid"
// publishes nothing, "PrintChallenge" (and an older desk's "PrintChal") the
// ladder's bracket page, every other
// action the record's class (an empty class takes the class the picker last
// showed).
//
// AnnouncePoller is the 250 ms polling of table Announce as a small state
// machine driven by the window's timer: each tick takes the oldest pending
// row, publishes it and marks it (AN_Processed = 1 in marking mode, else the
// row is deleted). It remembers the rows it published whose marking failed
// (a read-only event, a lock held elsewhere), so such a row is published
// once, not on every tick: it is marked again on the following ticks and,
// met for the twelfth time in a row, passed over with a warning line. A tick
// never runs inside another one.

#include "livepublisher.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::live {

using StatusLines = std::function<void(const QString &)>;

// The notice of an Announce row as the live program takes it: no course-3
// best (the notice's 10000); the class by the Farholt rule (chair exactly
// "Farholt": a last letter is dropped).
RunNotice RecordOfNotice(const RunNotice &row, const QString &chair);
QString LiveRecordClass(const QString &classDes, const QString &chair);

// The skip value of "/SKIPANN<n>" on the command line as typed: nullopt when
// the switch is not there; otherwise the rounded number of what remains once
// every "/SKIPANN" is taken out (0 when that does not begin with a number).
std::optional<qint64> SkipAnnounceSwitch(const QString &commandLine);

class RunDispatcher {
public:
    RunDispatcher(LivePublisher &publisher) : publisher_(publisher) {}
    void HandleRunRecord(RunNotice record);
    // The second lane of a two-lane pair: the ticker, and with RT60 the
    // car's time slip; the class is not published again.
    void handleSecondLane(const RunNotice &record, bool rt60);
    const QString &lastClassShown() const { return lastClassShown_; }
    void setLastClassShown(const QString &c) { lastClassShown_ = c; }

private:
    LivePublisher &publisher_;
    QString lastClassShown_;
};

struct PollConfig {
    bool databaseMethod = true; // AnnounceMethod "DB"
    bool marking = false;       // UseProcessedCol on and AN_Processed present
    int family = 0;
    QString chair;
    bool rt60 = false;
    QString commandLine; // as typed: "/SKIPANN<n>" is read on every tick
};

enum class TickResult {
    Busy,         // a tick was already running
    Stopped,      // "/SKIPANN" without a value of 1 or more, or not "DB"
    Idle,         // no pending row
    Handled,      // a row published (or skipped by rule) and marked
    Unmarked,     // a row published but its marking failed
    AlreadyDone,  // a row published earlier met again; marked this time or not
    Failed        // a read failed: nothing changed, the row comes back
};

class AnnouncePoller {
public:
    AnnouncePoller(DbConnection &conn, PollConfig config, RunDispatcher &dispatcher, StatusLines status);

    // One tick of the polling timer.
    TickResult tick();
    // The last start-up step: the oldest pending row once, without the skip,
    // retry and two-lane rules.
    TickResult startIntake();

    const PollConfig &config() const { return config_; }
    void setCommandLine(const QString &commandLine) { config_.commandLine = commandLine; }
    qint64 skipAnnounceId() const { return skipAnnounceId_; }
    int retryCount() const { return retryCount_; }

private:
    bool MarkAnnounceRow(qint64 id);
    TickResult runTick();

    DbConnection &conn_;
    PollConfig config_;
    RunDispatcher &dispatcher_;
    StatusLines status_;
    bool busy_ = false;
    qint64 skipAnnounceId_ = 0;
    int retryCount_ = 0;
    qint64 lastAnnounceId_ = 0;
    QString lastNumberClass_;
    QString lastRecordClass_;
    QString lastRecordTimeStamp_;
    // Rows published whose marking has not succeeded yet.
    QSet<qint64> publishedUnmarked_;
};

} // namespace vm::live

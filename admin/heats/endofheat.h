#pragma once
// End of a heat of a two-day event: which cars of the heat lack runs of the
// day, and marking each missing run DNS.
//
// Runs are CombTimes rows, one per run; a day is a course (Day1 course 1,
// Day2 course 2) of three runs. A car's runs of a day are taken in run-number
// order; run slot n is missing when the car has no n-th run that day or that
// run holds no status (0, or 5: a slot without a run). Marking writes status 8
// into a placeholder run, or stores a DNS run for a slot without one, on the
// day the findings were made; then the car's bests and total are worked out
// again and its "Update" notice posted, all in one unit of work per car.

#include "results/scoringrules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::heats {

inline constexpr int kRunsPerDay = 3;

struct MissingRuns {
    QString carNumber;
    QString classDes;
    QString firstName;
    QString lastName;
    int day = 0;       // 0 Day1, 1 Day2: the day that was checked
    QList<int> runs;   // 1..3, in run order
    bool all() const { return runs.size() == kRunsPerDay; }
};

// The list lines: "<car> <class> <first> <last>, ALL RUNS missing" or one
// ", Run <n> missing" line per run.
QStringList FindingLines(const MissingRuns &finding);

class EndOfHeatCheck {
public:
    explicit EndOfHeatCheck(DbConnection &conn) : conn_(conn) {}

    // Start Check: adds the findings of the heat ("" or "ALL": every heat,
    // when any run order is stored) and day after those already listed, so a
    // second check lists its cars again. False on a read failure.
    bool check(const QString &heatText, int day, QString *error = nullptr);
    const std::vector<MissingRuns> &findings() const { return findings_; }
    QStringList lines() const;
    // "All Runs complete for ALL Drivers" after a check that found nothing.
    static QString completeMessage() { return QStringLiteral("All Runs complete for ALL Drivers"); }

    // Mark all runs DNS; the message to show after it ("All Missing Runs for
    // Day n Marked as DNS", the day of the findings). A finding listed again
    // marks nothing more and posts no second notice. Empty findings do
    // nothing and give true.
    bool markDns(const ScoringRules &rules, QString *message, QString *error = nullptr);

private:
    DbConnection &conn_;
    std::vector<MissingRuns> findings_;
};

} // namespace vm::heats

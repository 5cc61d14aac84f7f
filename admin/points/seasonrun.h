#pragma once
// The season points run: the listed events one by one, each opened on a
// connection of its own (a file, or a "!" event on the server), its totals
// completed when some are missing, its class or ZDX points computed and
// stored, and its entrants gathered into the season table; then the minimum
// of events, the totals over the best events, the eligibility checks and the
// order. The window runs it one event per step so that it stays responsive.

#include "points/eventscoring.h"
#include "points/seasontable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace vm::seasonpoints {

enum class ClassListChoice { None, IncludeOnly, Exclude };

struct SeasonSettings {
    QStringList eventFiles;       // paths or "!" names, in list order
    SeasonMode mode = SeasonMode::Class;
    QString classList;            // designations separated by commas, as typed
    ClassListChoice choice = ClassListChoice::None;
    bool membershipRequired = false;
    bool matchByMember = false;
    QString eventsToCount = QStringLiteral("All"); // "All" or a number
    QString minEvents = QStringLiteral("N/A");      // "N/A", "All" or a number
    QString programFolder;        // where "Points.dll" and "ZdxPoints.dll" are shipped
};

struct SeasonHooks {
    std::function<void(const QString &)> message; // a message with an OK button
    std::function<void(const QString &)> status;  // the status line
};

// The class list's items: the text between commas exactly as typed (blanks
// kept); a text that is blank after trimming has none.
QStringList ClassListItems(const QString &text);

class SeasonRun {
public:
    SeasonRun(SeasonSettings settings, SeasonHooks hooks);

    enum class Step { More, Complete, Stopped };
    // Works on the next event, or finishes the table after the last one.
    Step next();
    // Every step until the run ends.
    Step runAll();

    const SeasonTable &table() const { return table_; }
    // False once a counted points value had a fraction.
    bool pointsAreWhole() const { return whole_; }
    // The classes taken from the first event: (designation, name).
    const std::vector<std::pair<QString, QString>> &classTable() const { return classTable_; }

private:
    bool event(int e);
    bool finish();
    void stop(const QString &message);

    SeasonSettings s_;
    SeasonHooks hooks_;
    SeasonTable table_;
    PointsTables tables_;
    bool tablesRead_ = false;
    bool whole_ = true;
    int next_ = 0;
    int memberCount_ = 0;
    bool ended_ = false;
    std::vector<std::pair<QString, QString>> classTable_;
};

} // namespace vm::seasonpoints

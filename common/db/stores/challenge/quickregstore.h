#pragma once
// Quick registration of challenge entrants: what it reads from a second
// event (the source: entrants, their totals, run heats and clean runs) and
// how it copies an entrant into the open event with its registration group.
// Each store runs on the connection it is given; values bound; the copy runs
// inside the caller's transaction.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// An entrant as the list shows it: "First Last" and the car "year make
// model colour", each part separated by one blank.
struct RegEntrant {
    QString name;
    QString carDesc;
};

struct RegEntrantKey {
    QString number;
    QString classDes;
};

// One entrant of a run heat by index time.
struct HeatIndexTime {
    QString number;   // trimmed
    QString classDes; // trimmed
    QString name;     // "First Last", trimmed
    QString car;      // "year make model", trimmed
    QString member;
    double zdxTime = 0; // (best course 1 + best course 2) x index factor
};

// A best course time of an entrant without a clean run on that course.
inline constexpr double kNoCourseBest = 9999;

class QuickRegStore {
public:
    explicit QuickRegStore(DbConnection &conn) : conn_(conn) {}

    // The entrant with that car number and class; nullopt when none (or on
    // a failed read, with *error).
    std::optional<RegEntrant> entrant(const QString &number, const QString &classDes, QString *error = nullptr);
    // The first `count` entrants of a class by ascending total, and every
    // entrant whose total equals the last of them; entrants without a total
    // come after every entrant with one.
    bool topByTotal(const QString &classDes, int count, std::vector<RegEntrantKey> *out, QString *error = nullptr);
    // The largest Class_Run_Heat; nullopt when no class has one.
    std::optional<int> highestRunHeat(QString *error = nullptr);
    // The entrants of the classes that run in `heat` by index time: each
    // course's best is the smallest positive corrected time of the member's
    // clean runs on it (kNoCourseBest without one); the index factor is the
    // class's, or with `indexClassScoring` (two-lane events) the index
    // class's for a class scored by index. Ordered by index time, then by
    // car number read as a number; a member listed once, at the best place.
    bool heatIndexTimes(int heat, bool indexClassScoring, std::vector<HeatIndexTime> *out, QString *error = nullptr);

    // The entrants of the open event with that class and car number; -1 on
    // a failed read.
    int countEntrant(const QString &number, const QString &classDes, QString *error = nullptr);
    // Copies the entrant with that class and car number from `source` into
    // this event, column by column under the same names (columns this event
    // lacks are left out; the id, and the challenge work columns, which
    // belong to the source event's own challenges, stay this event's): a
    // text column always (a null as an empty text), any other column when it
    // holds a value. Then sets its registration group (DR_Chal_RegGroup).
    // *copied false: the source has no such entrant and nothing was written.
    bool copyEntrant(DbConnection &source, const QString &number, const QString &classDes, int group, bool *copied,
                     QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

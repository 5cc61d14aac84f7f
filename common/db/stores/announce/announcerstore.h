#pragma once
// What the announcer reads and writes besides the standings: a car's stored
// standing with its name and car (and the DrStatus rows that keep it), the
// finish queue of cars on course, the class list and its display log. Values bound; no transaction of its own.

#include "db/stores/driver/driverresultstore.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// A car's standing as the last display stored it (DrStatus joined with
// Driver when the event has DrStatus, else the Driver row). A number column
// that holds nothing (null or an empty text) reads as no value.
struct DriverStatus {
    QString classDes, number, name, lastName;
    QString carYear, carMake, carModel, carColor;
    QString memberNo;
    // The class position and the position after day one, rounded to whole
    // places.
    std::optional<int> currPos, posDay1;
    // The bests and the total in their stored form (see core/scoredtime.h:
    // 9999.997 void, 10000 no time and so on), in seconds.
    std::optional<double> bestCourse1, bestCourse2, total;
    // The gaps to first and to the place above in seconds (-1: no gap).
    std::optional<double> runToFirst, runToUp;
    // Runs counted on each course; 0 when the column holds nothing.
    int runsCourse1 = 0, runsCourse2 = 0;
};

// What a single-course two-lane event's note on a car waiting to run needs:
// whether the class has a run row whose second-lane best lies between 10 and
// 999, the smallest total of the class's run rows, and the course-1 best of
// the car's first run row (none when there is no such value).
struct TwoLaneClassGap {
    bool laneTwoRuns = false;
    std::optional<double> bestTotal;
    std::optional<double> ownBest;
};

// A car waiting in the finish queue (a Finish row without a time).
struct QueuedCar {
    QString classDes;
    QString number;
};

// A member's best corrected times of the weekend, for the match-series
// comparison: present is false when the event has no CombTimesSAT table.
// earlier is the best of the earlier days (CombTimesSAT), today the best of
// CombTimes leaving out runs whose CT_Time equals the run being announced,
// each over the corrected times above 0; none when there is none (or none
// below 9999).
struct WeekendBests {
    bool present = false;
    std::optional<double> earlier;
    std::optional<double> today;
};

class AnnouncerStore {
public:
    explicit AnnouncerStore(DbConnection &conn) : conn_(conn) {}

    // *found false (true returned) when the car has no row.
    bool GetDriverStatus(const QString &carNumber, const QString &classDes, DriverStatus *out, bool *found,
                         QString *error = nullptr);
    // Finish rows whose FN_Time is empty or null, by FN_Order.
    bool finishQueue(std::vector<QueuedCar> *out, QString *error = nullptr);
    // Class designations by Class_Category, then Cl_Array_Position.
    bool classDesignations(QStringList *out, QString *error = nullptr);
    // Whether a class of exactly this designation exists (-1 on failure).
    int classExists(const QString &designation, QString *error = nullptr);
    // The member's weekend bests; runCorrected is the announced run's
    // corrected time (its own CombTimes row is left out of today's best).
    bool weekendBests(const QString &memberId, double runCorrected, WeekendBests *out, QString *error = nullptr);
    // Whether the class has CombTimes rows on that course (all classes when
    // the class is "ANY"). In the match-series family (5) the answer is
    // whether VarName "VmAnnounceType" is exactly "LCQ", whatever is given.
    bool hasRunsOnCourse(int family, const QString &classDes, int course, bool *out, QString *error = nullptr);
    bool twoLaneClassGap(const QString &classDes, const QString &carNumber, TwoLaneClassGap *out,
                         QString *error = nullptr);
    // One display-log row in table Data: values[0] goes to Data01_Value and
    // so on up to Data09_Value; nothing is written when the first value is
    // blank, and a blank later value leaves its column out.
    bool writeDisplayLog(const QStringList &values, QString *error = nullptr);
    // DR_Name, a blank and DR_LName of the member's Driver row; "" when none.
    bool GetDriverNameByMember(const QString &memberId, QString *out, QString *error = nullptr);
    // The knockout round (and, when heat is not null, the heat) in the first
    // two name/value pairs of every Data row.
    bool setRoundAndHeat(const QString &round, const QString &heat, QString *error = nullptr);
    // The standing the last display stored for a member number (DrStatus);
    // withDayOne also stores the position as the position after day one.
    bool setStatusStanding(const QString &memberNo, const StandingFigures &s, bool withDayOne,
                           QString *error = nullptr);
    // One DrStatus row per Driver row (member number, class, car number), in
    // order of DR_ID; *added gets the count.
    bool addStatusRowsOfEntrants(int *added = nullptr, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

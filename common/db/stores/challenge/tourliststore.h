#pragma once
// The tour challenge lists: the entrants that may be put into a tour
// challenge with the time that ranks them, and the mark of the cars standing
// in a list (DR_Chal_TourList). The lists' rows themselves are Challenge rows
// (ChallengeStore). Runs inside the caller's transaction; values bound.

#include <QString>

#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// The time a tour challenge ranks by.
enum class TourRanking { FirstDay, SecondDay, Total }; // DR_BestCourse1, DR_BestCourse2, DR_Total

struct TourCandidate {
    QString number;
    QString classDes;
    QString firstName;
    QString lastName;
    QString member;
    std::optional<double> time;  // the ranking column
    std::optional<double> index; // Class_Index of the entrant's class
    int runHeat = 0;             // Class_Run_Heat (null read as 0)
};

// A Driver row's class and member number.
struct EntrantMember {
    QString classDes;
    QString member;
};

class TourListStore {
public:
    explicit TourListStore(DbConnection &conn) : conn_(conn) {}

    // Every entrant of a class that may be put into challenges
    // (Dr_Skip_Challenge 0 or empty), as stored.
    bool candidates(TourRanking ranking, std::vector<TourCandidate> *out, QString *error = nullptr);
    // Class and member number of every Driver row.
    bool members(std::vector<EntrantMember> *out, QString *error = nullptr);
    // DR_Chal_TourList of the entrant (class and car number).
    bool setListed(const QString &classDes, const QString &number, int value, QString *error = nullptr);
    // DR_Chal_TourList 0 in every Driver row.
    bool clearAllListed(QString *error = nullptr);
    // The Challenge rows of a car in a bracket go (every slot it reached).
    bool removeCar(const QString &type, const QString &classDes, const QString &number, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

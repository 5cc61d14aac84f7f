#pragma once
// The Challenge table (one row per car in one slot of one bracket), the
// challenge marks of the classes (Classes.Class_Not_Runnning_Challenge) and
// the challenge work fields of Driver. Runs inside the caller's transaction;
// values bound. Bracket names, sources, classes and car numbers compare
// without regard to letter case, as the columns do.

#include "db/stores/challenge/challengerows.h"

#include <QString>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// A Classes row as the ladder reads it. Numbers: nullopt when null or no
// number.
struct ChallengeClassRow {
    QString designation;
    int mark = 0;    // Class_Not_Runnning_Challenge (null read as 0)
    int scoring = 0; // Class_Scoring
    std::optional<double> index; // Class_Index
    double combinedBest = 0;     // Class_Best_Combined
    int runHeat = 0;             // Class_Run_Heat (null read as 0)
};

// The challenge work fields of one Driver row (`DriverShootoutFields`).
struct DriverShootoutFields {
    QString classDes;
    QString carNumber;
    QString memberId;
    QString seededIn;     // DR_Chal_Seeded
    int listPlace = 0;    // DR_Chal_ListPlace
    int tourList = 0;     // DR_Chal_TourList
    int regGroup = 0;     // DR_Chal_RegGroup
    QString qualTime;     // DR_Qual_Time (null when none)
    int qualBracket = 0;  // DR_Qual_Bracket
    int qualRank = 0;     // DR_Qual_Rank
    std::optional<double> qualMargin; // DR_Qual_Margin
    int qualHeatRank = 0; // DR_Qual_HeatRank
};

// A Challenge row as a bracket page shows it. Texts as stored; the dial-in
// as its stored text ("" when null).
struct BracketRow {
    int position = 0;
    QString carNumber;
    QString classDes;
    QString name;
    QString dialIn;
    QString time1;
    QString time2;
};

class ChallengeStore {
public:
    explicit ChallengeStore(DbConnection &conn) : conn_(conn) {}

    bool classes(std::vector<ChallengeClassRow> *out, QString *error = nullptr);
    // Every mark other than -1 and 1 (the marks set by hand) goes back to 0.
    bool resetClassMarks(QString *error = nullptr);
    bool setClassMark(const QString &designation, int mark, QString *error = nullptr);

    // Challenge rows of a type (an empty type matches rows without one);
    // -1 on a failed read.
    int count(const QString &type, QString *error = nullptr);
    // The rows whose ChalType is exactly `type` (letter case compared too),
    // by ChalPosition.
    bool bracketRows(const QString &type, std::vector<BracketRow> *out, QString *error = nullptr);
    // Replaces the rows of a type with `rows`.
    bool replace(const QString &type, const std::vector<ChallengeRow> &rows, QString *error = nullptr);

    // ---- Brackets ----
    // The rows of a bracket (letter case not compared), by slot and then as
    // stored.
    bool entries(const QString &type, std::vector<ChallengeEntry> *out, QString *error = nullptr);
    // The rows of a bracket in the given slots, as stored.
    bool entriesAt(const QString &type, const std::vector<int> &positions, std::vector<ChallengeEntry> *out,
                   QString *error = nullptr);
    // The rows of a car (class and car number) in any bracket, as stored.
    bool entriesOfCar(const QString &classDes, const QString &carNumber, std::vector<ChallengeEntry> *out,
                      QString *error = nullptr);
    // The rows seeded from a source (ChalInFrom), as stored.
    bool entriesOfSource(const QString &inFrom, std::vector<ChallengeEntry> *out, QString *error = nullptr);
    // The rows of a member number, as stored.
    bool entriesOfMember(const QString &memberId, std::vector<ChallengeEntry> *out, QString *error = nullptr);
    // Rows of a source; -1 on a failed read.
    int countOfSource(const QString &inFrom, QString *error = nullptr);
    // Rows of a bracket (letter case not compared); -1 on a failed read.
    int countOfType(const QString &type, QString *error = nullptr);
    // Rows whose ChalType begins with `prefix` for the member; -1 on a failed read.
    int countOfMemberInTypePrefix(const QString &memberId, const QString &prefix, QString *error = nullptr);

    bool insert(const ChallengeEntry &entry, QString *error = nullptr);
    // The row of a slot (every row of that pair) replaced by `entry`.
    bool replaceSlot(const ChallengeEntry &entry, QString *error = nullptr);
    bool removeSlot(const QString &type, int position, QString *error = nullptr);
    // The rows of a slot moved to another slot of the same type.
    bool moveSlot(const QString &type, int from, int to, QString *error = nullptr);
    bool removeType(const QString &type, QString *error = nullptr);
    bool removeSource(const QString &inFrom, QString *error = nullptr);
    bool removeAll(QString *error = nullptr);
    // A car placed into the slot of a ladder: the row of that type and slot
    // gets the car number, class, name and dial-in (its times, source and
    // member number kept); a slot without a row gets a new one.
    bool placeInSlot(const QString &type, const ChallengeRow &row, QString *error = nullptr);
    // ChalTime1 (round 1) or ChalTime2 (any other round) of a slot; a slot
    // without a row is left as it is.
    bool setRoundTime(const QString &type, int position, int round, const QString &time, QString *error = nullptr);
    // Writes ChalTime1 and ChalTime2 of a slot.
    bool setTimes(const QString &type, int position, const QString &time1, const QString &time2,
                  QString *error = nullptr);

    // The member number of every row of a car (class and car number);
    // *changed (may be null) gets the count.
    bool setMemberOfCar(const QString &classDes, const QString &carNumber, const QString &memberId,
                        int *changed = nullptr, QString *error = nullptr);

    // ---- Driver work fields ----
    // The work fields of every Driver row, by DR_ID.
    bool driverFields(std::vector<DriverShootoutFields> *out, QString *error = nullptr);
    // DR_Chal_Seeded of every Driver row of the member.
    bool setSeededIn(const QString &memberId, const QString &bracket, QString *error = nullptr);
    // DR_Chal_Seeded emptied (NULL) for the members of the rows of a source.
    bool clearSeededOfSource(const QString &inFrom, QString *error = nullptr);
    // DR_Chal_Seeded emptied in every Driver row.
    bool clearAllSeeded(QString *error = nullptr);
    // Qualification (every Driver row of the member): the best time text or
    // "No Time", the bracket-size code, the rank with its margin, the rank in
    // its own heat; null texts are stored as NULL.
    bool clearQualTimes(QString *error = nullptr);
    bool setQualTime(const QString &memberId, const QString &time, QString *error = nullptr);
    bool setQualBracket(const QString &memberId, int code, QString *error = nullptr);
    bool setQualRank(const QString &memberId, int rank, double margin, QString *error = nullptr);
    bool setQualHeatRank(const QString &memberId, int heatRank, QString *error = nullptr);
    // Rank and margin 0 in every Driver row.
    bool resetQualRanks(QString *error = nullptr);
    // Time and rank emptied (NULL) for the member.
    bool clearQualOf(const QString &memberId, QString *error = nullptr);
    // DR_ClassInxDes of the entry; *found false when there is no such row.
    bool indexClassOf(const QString &carNumber, const QString &classDes, QString *indexClass, bool *found,
                      QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

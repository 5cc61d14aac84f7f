#pragma once
// What the match-series shootouts read besides table Challenge: the runs of
// CombTimes, the entrants with their class, the settings of a competition
// (OzmCompTypeData), and what they write for the reports: the round and heat
// in table Data and the final positions in crRuns. Runs inside the caller's
// transaction; values bound.

#include <QString>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// One run of CombTimes as the shootouts read it.
struct ShootoutRun {
    QString memberId;
    QString classDes;
    QString carNumber;
    int course = 0;
    int runNumber = 0;
    int status = 0;          // CT_Stat (null read as 0)
    double time = 0;         // CT_Time (null read as 0)
    bool hasTime = false;    // CT_Time not null
    QString correctedTime;   // CT_CorrectedTime as stored
};

// One Driver row with what qualification needs of it.
struct ShootoutEntrant {
    int id = 0;
    QString classDes;
    QString carNumber;
    QString memberId;
    QString firstName;
    QString lastName;
    QString indexClass;      // DR_ClassInxDes
    int skipChallenge = 0;   // Dr_Skip_Challenge (null read as 0)
};

// One place of the final positions (crRuns).
struct FinalPositionRow {
    QString memberId;
    QString carNumber;
    QString classDes;
    QString time;  // col48
    QString flag;  // col49
    QString place; // col50
};

class ShootoutStore {
public:
    explicit ShootoutStore(DbConnection &conn) : conn_(conn) {}

    // Every run, in stored order.
    bool runs(std::vector<ShootoutRun> *out, QString *error = nullptr);
    // Every Driver row, by DR_ID.
    bool entrants(std::vector<ShootoutEntrant> *out, QString *error = nullptr);
    // The settings of a competition: *found false when it has no row.
    bool compType(int type, QString *method, int *numTransfer, bool *found, QString *error = nullptr);
    // Data01 and Data02 of every Data row: "KnockOut Round #" with the round,
    // and, when `heat` is not null, "Heat #" with the heat.
    bool setDataRoundAndHeat(const QString &round, const QString &heat, QString *error = nullptr);
    // crRuns emptied and written with the places, in order.
    bool writeFinalPositions(const std::vector<FinalPositionRow> &rows, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

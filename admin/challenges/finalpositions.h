#pragma once
// The final positions of a match series: places 1 to 4 from the final-four
// bracket "FINAL4", then the cars that lost in the finals, the semi-finals
// and the quarter-finals of the Super Shootout brackets of run heats 1 to 4
// (the "SUPER<heat>" brackets seeding writes), group by group, each group in
// order of the index time of the losing run. The 32 places are written into
// the report table crRuns.

#include <QString>
#include <QStringList>
#include <array>

namespace vm {
class DbConnection;
}

namespace vm::challenges {

struct FinalPlace {
    QString classDes;
    QString carNumber;
    QString name;
    QString memberId; // empty: the place is free
    QString time;     // "0" for places 1 to 4, else the index time "000.000"
};

class FinalPositions {
public:
    explicit FinalPositions(DbConnection &conn) : conn_(conn) {}

    // Computes the places (cmdCalcFinalPositions_Click without its printing).
    bool compute(QString *error = nullptr);
    // Writes the places into crRuns, one row per place.
    bool write(QString *error = nullptr);

    const std::array<FinalPlace, 32> &places() const { return places_; }

    void SetFinalPlace(int place, const QString &name, const QString &carNumber, const QString &classDes,
                       const QString &memberId, const QString &time);
    bool IsMemberPlaced(const QString &memberId) const;
    // Places one group: the rows of the Super Shootout brackets in the slots
    // of the comma-separated list, from the first free place on.
    bool PlaceBracketLosers(const QString &slotList, QString *error = nullptr);

private:
    bool placeFromFinalFour(int place, const std::vector<int> &positions, int otherThan, QString *error);

    DbConnection &conn_;
    std::array<FinalPlace, 32> places_;
    QStringList placed_; // lstFinalPos
};

// The computation of cmdCalcFinalPositions_Click: the places computed and
// written into crRuns for the final positions report. False (after a
// message) on a failure.
bool CalcFinalPositions(DbConnection &conn);

// The final positions report's layout ("OzmFinalOverallPos.dll").
inline constexpr const char *kFinalPositionsLayout = "OzmFinalOverallPos.rpt";

} // namespace vm::challenges

#pragma once
// The bonus challenge list and the random pick lists of a match series: the
// entrants' places (DR_Chal_ListPlace: the place p in the one bonus list, or
// 100 x k + p in pick list k), their skip marks and runs as the list reads
// them. The seeded rows are Challenge rows (ChallengeStore). Runs inside the
// caller's transaction; values bound.

#include <QString>

#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

struct BonusListEntrant {
    QString number;
    QString classDes;
    QString firstName;
    QString lastName;
    QString carYear, carMake, carColor;
    QString member;
    double total = 0; // DR_Total, or CT_Total of a run row; empty reads 0
};

class BonusListStore {
public:
    explicit BonusListStore(DbConnection &conn) : conn_(conn) {}

    // The entrants whose place lies from `lo` to `hi`, by place.
    bool listed(int lo, int hi, std::vector<BonusListEntrant> *out, QString *error = nullptr);
    // Dr_Skip_Challenge of the entrant (empty reads 0); nullopt without the entrant.
    std::optional<int> skipMark(const QString &number, const QString &classDes, QString *error = nullptr);
    bool clearSkipMark(const QString &number, const QString &classDes, QString *error = nullptr);
    // The entrant joined with a run row of it (CT_Total as total); nullopt
    // when the car has no run.
    std::optional<BonusListEntrant> withRun(const QString &number, const QString &classDes, QString *error = nullptr);
    bool setPlace(const QString &number, const QString &classDes, int place, QString *error = nullptr);
    // Every place above `above` and not above `upTo` drops by one.
    bool closeGap(int above, int upTo, QString *error = nullptr);
    // Places from `lo` to `hi` become 0; every place without bounds.
    bool clearPlaces(std::optional<std::pair<int, int>> range, QString *error = nullptr);
    // Dr_ZOVA_No of the entrant; empty when none.
    QString memberId(const QString &classDes, const QString &number, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db

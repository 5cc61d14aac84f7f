#pragma once
// The challenge work fields of the entrant rows (Driver): the bracket a
// member was seeded into, the qualification time, bracket code, rank and
// margin, the place in the bonus challenge list (DR_Chal_ListPlace), the
// skip mark, the tour list mark and the registration group. The challenge
// stores read them; these are their only writers. Runs inside the caller's
// transaction; values bound.

#include <QString>
#include <QVariantList>
#include <optional>
#include <utility>

namespace vm {
class DbConnection;
}

namespace vm::db {

class DriverChallengeStore {
public:
    explicit DriverChallengeStore(DbConnection &conn) : conn_(conn) {}

    // DR_Chal_Seeded of every row of the member (a null text stores NULL).
    bool setSeededIn(const QString &memberId, const QString &bracket, QString *error = nullptr);
    // DR_Chal_Seeded emptied (NULL) for the members of the Challenge rows of
    // a source.
    bool clearSeededOfSource(const QString &inFrom, QString *error = nullptr);
    // DR_Chal_Seeded emptied in every row.
    bool clearAllSeeded(QString *error = nullptr);

    // Qualification, every row of the member: the best time text (a null
    // text stores NULL), the bracket-size code, the rank with its margin, the
    // rank in its own heat.
    bool clearQualTimes(QString *error = nullptr);
    bool setQualTime(const QString &memberId, const QString &time, QString *error = nullptr);
    bool setQualBracket(const QString &memberId, int code, QString *error = nullptr);
    bool setQualRank(const QString &memberId, int rank, double margin, QString *error = nullptr);
    bool setQualHeatRank(const QString &memberId, int heatRank, QString *error = nullptr);
    // Rank and margin 0 in every row.
    bool resetQualRanks(QString *error = nullptr);
    // Time and rank emptied (NULL) for the member.
    bool clearQualOf(const QString &memberId, QString *error = nullptr);

    // Dr_Skip_Challenge back to 0 for the entrant of a car number and class.
    bool clearSkipMark(const QString &number, const QString &classDes, QString *error = nullptr);
    // DR_Chal_ListPlace of the entrant of a car number and class.
    bool setListPlace(const QString &number, const QString &classDes, int place, QString *error = nullptr);
    // Places above `above` up to `upTo` move up by one (a removed place's gap).
    bool closeListGap(int above, int upTo, QString *error = nullptr);
    // Places back to 0: every one, or those from range.first to range.second.
    bool clearListPlaces(std::optional<std::pair<int, int>> range, QString *error = nullptr);

    // DR_Chal_TourList of the entrant of a class and car number; of every row.
    bool setTourListed(const QString &classDes, const QString &number, int value, QString *error = nullptr);
    bool clearAllTourListed(QString *error = nullptr);

    // DR_Chal_RegGroup of the entrant of a class and car number.
    bool setRegGroup(const QString &classDes, const QString &number, int group, QString *error = nullptr);

private:
    bool run(const QString &sql, const QVariantList &binds, QString *error);
    DbConnection &conn_;
};

} // namespace vm::db

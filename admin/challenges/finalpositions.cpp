// Final positions of a match series.
#include "challenges/finalpositions.h"

#include "challenges/bracket.h"
#include "challenges/bracketslot.h"
#include "results/carindex.h"
#include "challenges/shootout.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/classtable.h"
#include "db/stores/challenge/challengestore.h"
#include "db/stores/challenge/shootoutstore.h"

#include <vector>

namespace vm::challenges {

void FinalPositions::SetFinalPlace(int place, const QString &name, const QString &carNumber, const QString &classDes,
                                   const QString &memberId, const QString &time)
{
    if (place < 1 || place > int(places_.size()))
        return;
    places_[place - 1] = {classDes, carNumber, name, memberId, time};
}

bool FinalPositions::IsMemberPlaced(const QString &memberId) const
{
    return placed_.contains(memberId, Qt::CaseInsensitive);
}

bool FinalPositions::placeFromFinalFour(int place, const std::vector<int> &positions, int otherThan, QString *error)
{
    std::vector<db::ChallengeEntry> rows;
    if (!db::ChallengeStore(conn_).entriesAt(kFinalFourBracket, positions, &rows, error))
        return false;
    const QString other = otherThan > 0 ? places_[otherThan - 1].memberId : QString();
    for (const db::ChallengeEntry &row : rows) {
        const QString member = GetMemberId(conn_, row.classDes, row.carNumber);
        if (!other.isEmpty() && member.compare(other, Qt::CaseInsensitive) == 0)
            continue;
        SetFinalPlace(place, row.name, row.carNumber, row.classDes, member, QStringLiteral("0"));
        placed_ << member;
        break;
    }
    return true;
}

bool FinalPositions::PlaceBracketLosers(const QString &slotList, QString *error)
{
    std::vector<int> positions;
    for (const QString &item : slotList.split(QLatin1Char(','), Qt::SkipEmptyParts))
        positions.push_back(int(Val(item)));
    struct Entry {
        QString sortKey;
        FinalPlace place;
    };
    std::vector<Entry> group; // sortBox
    db::ChallengeStore store(conn_);
    for (int heat = 1; heat <= 4; ++heat) {
        std::vector<db::ChallengeEntry> rows;
        if (!store.entriesAt(ShootoutBracketName(ShootoutCompType::SuperShootout, heat), positions, &rows, error))
            return false;
        for (const db::ChallengeEntry &row : rows) {
            if (row.bye())
                continue;
            const QString member = GetMemberId(conn_, row.classDes, row.carNumber);
            if (IsMemberPlaced(member))
                continue;
            const double t = ParseTimeWithCones(row.time1);
            const double index = t != 0 ? t * FindRealClassIndex(conn_, row.carNumber, row.classDes) : 999.999;
            const QString indexText = FormatNumber(index, QStringLiteral("000.000"));
            bool numeric = false;
            const double raw = row.time1.trimmed().toDouble(&numeric);
            const QString rawText = numeric ? FormatNumber(raw, QStringLiteral("000.000")) : row.time1;
            const QStringList parts{indexText, rawText, member, row.carNumber, row.classDes, row.name};
            group.push_back({parts.join(QLatin1Char('|')), {row.classDes, row.carNumber, row.name, member, indexText}});
        }
    }
    std::stable_sort(group.begin(), group.end(), [](const Entry &a, const Entry &b) { return a.sortKey < b.sortKey; });
    int next = 1;
    while (next <= int(places_.size()) && !places_[next - 1].memberId.isEmpty())
        ++next;
    for (const Entry &e : group) {
        if (next > int(places_.size()))
            break;
        places_[next - 1] = e.place;
        placed_ << e.place.memberId;
        ++next;
    }
    return true;
}

bool FinalPositions::compute(QString *error)
{
    places_ = {};
    placed_.clear();
    return placeFromFinalFour(1, {BracketSlot::kWinner}, 0, error) && placeFromFinalFour(2, {61, 62}, 1, error)
           && placeFromFinalFour(3, {BracketSlot::kThirdPlace}, 0, error) && placeFromFinalFour(4, {65, 66}, 3, error)
           && PlaceBracketLosers(QStringLiteral("61,62"), error) && PlaceBracketLosers(QStringLiteral("57,58,59,60"), error)
           && PlaceBracketLosers(QStringLiteral("49,50,51,52,53,54,55,56"), error);
}

bool FinalPositions::write(QString *error)
{
    std::vector<db::FinalPositionRow> rows;
    for (int i = 0; i < int(places_.size()); ++i) {
        const FinalPlace &p = places_[i];
        const double t = Val(p.time);
        db::FinalPositionRow row;
        row.memberId = p.memberId;
        row.carNumber = p.carNumber;
        row.classDes = p.classDes;
        row.time = t > 0 && t != 999.999 ? FormatNumber(t, QStringLiteral("00.000")) : QStringLiteral("   -   ");
        row.flag = QStringLiteral("1");
        row.place = FormatNumber(i + 1, QStringLiteral("00"));
        rows.push_back(row);
    }
    return RunChallengeUnit(conn_, [&](QString *why) { return db::ShootoutStore(conn_).writeFinalPositions(rows, why); },
                            error);
}

bool CalcFinalPositions(DbConnection &conn)
{
    FinalPositions positions(conn);
    QString error;
    if (!positions.compute(&error) || !positions.write(&error)) {
        showMessage(error);
        return false;
    }
    return true;
}

} // namespace vm::challenges

// Slot arithmetic of the challenge brackets and the names around them.
#include "challenges/bracketslot.h"

#include "results/bracketengine.h"

#include <algorithm>

namespace vm::challenges {

std::vector<SlotPlacement> PlaceInBlock(int cars, const std::vector<int> &seedMap, int size)
{
    if (BracketSlot::blockStart(size) == 0)
        size = BracketSlot::blockSize(cars);
    cars = std::clamp(cars, 0, size);
    std::vector<SlotPlacement> out;
    out.reserve(size);
    for (int j = 0; j < size; ++j) {
        SlotPlacement p;
        p.slot = BracketSeedSlot(size, j + 1);
        const int seed = seedMap.empty() ? j + 1 : (j < int(seedMap.size()) ? seedMap[j] : 0);
        if (seed >= 1 && seed <= cars)
            p.index = seed - 1;
        out.push_back(p);
    }
    return out;
}

QString SeedMapProblem(const std::vector<int> &seedMap, int size)
{
    if (int(seedMap.size()) < size)
        return QStringLiteral("The pairing list of %1 cars names %2 seeds, not %1.").arg(size).arg(seedMap.size());
    std::vector<bool> seen(size + 1, false);
    for (int j = 0; j < size; ++j) {
        const int seed = seedMap[j];
        if (seed < 1 || seed > size)
            return QStringLiteral("The pairing list of %1 cars names seed %2, which is not from 1 to %1.")
                .arg(size)
                .arg(seed);
        if (seen[seed])
            return QStringLiteral("The pairing list of %1 cars names seed %2 twice.").arg(size).arg(seed);
        seen[seed] = true;
    }
    return QString();
}

ShootoutCompType CompTypeOf(int number)
{
    return number >= 1 && number <= 4 ? ShootoutCompType(number) : ShootoutCompType::None;
}

QString ShootoutBracketName(ShootoutCompType type, int heat)
{
    switch (type) {
    case ShootoutCompType::SuperShootout:
        return QStringLiteral("SUPER") + QString::number(heat);
    case ShootoutCompType::Lcq:
        return QStringLiteral("CLUB") + QString::number(heat);
    case ShootoutCompType::Ladies:
        return kLadiesBracket;
    default:
        return QString();
    }
}

QString BonusBracketName(int list)
{
    return list <= 1 ? kBonusBracket : kBonusBracket + QString::number(list);
}

QString SourceTag(ShootoutCompType type)
{
    switch (type) {
    case ShootoutCompType::SuperShootout:
        return QStringLiteral("SS");
    case ShootoutCompType::Lcq:
        return QStringLiteral("LCQ");
    case ShootoutCompType::Ladies:
        return QStringLiteral("LADIES");
    case ShootoutCompType::RandomPick:
        return QStringLiteral("RANDOM");
    default:
        return QString();
    }
}

QString SourceCaption(const QString &tag)
{
    const QString t = tag.trimmed().toUpper();
    if (t == QLatin1String("SS"))
        return QStringLiteral("SuperShootout");
    if (t == QLatin1String("LCQ"))
        return QStringLiteral("LCQ");
    if (t == QLatin1String("LADIES"))
        return QStringLiteral("Ladies");
    if (t == QLatin1String("RANDOM"))
        return QStringLiteral("Random");
    return QString();
}

QString SavedRoundKey(const QString &bracket, int pairingSlot)
{
    return kSavedRoundPrefix + bracket + QLatin1Char(',') + QString::number(pairingSlot);
}

} // namespace vm::challenges

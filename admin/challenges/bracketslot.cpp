// Slot arithmetic of the challenge brackets and the names around them.
#include "challenges/bracketslot.h"

#include <algorithm>

namespace vm::challenges {

bool BracketSlot::isValid(int slot)
{
    return (slot >= kFirst && slot <= kWinner) || (slot >= kRunoffFirst && slot <= kThirdPlace)
           || (slot >= kExtraFirst && slot <= kExtraWinner);
}

bool BracketSlot::isPaired(int slot)
{
    return (slot >= kFirst && slot < kWinner) || slot == kRunoffFirst || slot == kRunoffFirst + 1
           || slot == kExtraFirst || slot == kExtraFirst + 1;
}

int BracketSlot::partner(int slot)
{
    if (!isPaired(slot))
        return 0;
    return slot % 2 == 1 ? slot + 1 : slot - 1;
}

int BracketSlot::pairing(int slot)
{
    if (!isPaired(slot))
        return 0;
    return slot % 2 == 1 ? slot : slot - 1;
}

int BracketSlot::winnerSlot(int slot)
{
    const int odd = pairing(slot);
    if (odd == 0)
        return 0;
    if (odd == kRunoffFirst)
        return kThirdPlace;
    if (odd == kExtraFirst)
        return kExtraWinner;
    return 32 + (odd + 1) / 2;
}

bool BracketSlot::isSemiFinal(int slot)
{
    return slot >= 57 && slot <= 60;
}

bool BracketSlot::isQuarterFinal(int slot)
{
    return slot >= 49 && slot <= 56;
}

int BracketSlot::blockSize(int cars)
{
    if (cars <= 4)
        return 4;
    if (cars <= 8)
        return 8;
    if (cars <= 16)
        return 16;
    return 32;
}

int BracketSlot::blockStart(int size)
{
    switch (size) {
    case 4:
        return 57;
    case 8:
        return 49;
    case 16:
        return 33;
    case 32:
        return 1;
    default:
        return 0;
    }
}

std::vector<SlotPlacement> PlaceInBlock(int cars, const std::vector<int> &seedMap, int size)
{
    if (BracketSlot::blockStart(size) == 0)
        size = BracketSlot::blockSize(cars);
    cars = std::clamp(cars, 0, size);
    const int start = BracketSlot::blockStart(size);
    std::vector<SlotPlacement> out;
    out.reserve(size);
    for (int j = 0; j < size; ++j) {
        SlotPlacement p;
        p.slot = start + j;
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

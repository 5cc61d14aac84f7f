// The bracket engine: seats, captions, the carry past a bye, the next-round
// slot, the decision, the runoff seat and the byes of a block.
#include "results/bracketengine.h"

#include "core/numformat.h"
#include "results/bracketslot.h"

namespace vm {

BracketSeat BracketSeat::Bye()
{
    BracketSeat s;
    s.carNo = s.classDes = s.name = kBracketByeText;
    s.bye = true;
    return s;
}

BracketSeat BracketSeat::TypedBye()
{
    BracketSeat s = Bye();
    s.name = QStringLiteral(" ");
    return s;
}

BracketSeat BracketSeat::Car(const QString &carNo, const QString &classDes, const QString &name, double dialIn)
{
    return BracketSeat{carNo, classDes, name, dialIn, false};
}

db::ChallengeRow BracketSeat::row(int slot) const
{
    return db::ChallengeRow{slot, carNo, classDes, name, dialIn};
}

db::ChallengeEntry BracketSeat::entry(const QString &type, int slot) const
{
    db::ChallengeEntry e;
    e.type = type;
    e.position = slot;
    e.carNumber = carNo;
    e.classDes = classDes;
    e.name = name;
    e.dialIn = dialIn;
    return e;
}

BracketRules BracketRules::OneCarDesk(bool captionDialIn)
{
    BracketRules r;
    r.bye = ByeSpelling::AnyCase;
    r.next = NextSlotRule::PairWinner;
    r.captionDialIn = captionDialIn;
    r.runoffEntry = RunoffEntry::SemiFinals;
    r.runoffSeat = RunoffSeat::KeptByPairing;
    return r;
}

BracketRules BracketRules::TwoLaneLadder()
{
    BracketRules r;
    r.next = NextSlotRule::LadderSeed;
    r.runoffEntry = RunoffEntry::FromSemiFinals;
    r.runoffSeat = RunoffSeat::HoldingItsCar;
    return r;
}

BracketRules BracketRules::AdminRunner()
{
    BracketRules r;
    r.runoffByeForLoneCar = true;
    return r;
}

BracketRules BracketRules::BracketPage()
{
    BracketRules r;
    r.firstSlot = 0;
    r.lastSlot = BracketBoard::kSlots - 1;
    r.byeCarriesBye = false;
    return r;
}

QString BracketCaption(const BracketSeat &seat, bool dialIn)
{
    if (seat.bye)
        return kBracketByeText;
    QString text = seat.carNo.trimmed() + seat.classDes.trimmed() + QLatin1Char(' ') + seat.name.left(15);
    if (dialIn)
        text += QLatin1Char(' ') + FormatNumber(seat.dialIn, QStringLiteral("00.000"));
    return text;
}

int BracketFirstSlot(int size)
{
    // A bracket of two cars is the final alone.
    return size == 2 ? 61 : BracketSlot::blockStart(size);
}

int BracketSeedSlot(int size, int position)
{
    const int first = BracketFirstSlot(size);
    if (first == 0 || position < 1 || position > size)
        return 0;
    return first + position - 1;
}

std::vector<BracketBye> BracketBlockByes(int size, const std::function<bool(int)> &holdsCar)
{
    std::vector<BracketBye> out;
    const int first = BracketFirstSlot(size);
    if (first == 0)
        return out;
    for (int s = first; s < first + size; s += 2) {
        const bool a = holdsCar(s), b = holdsCar(s + 1);
        if (a == b)
            continue;
        const int car = a ? s : s + 1;
        out.push_back({a ? s + 1 : s, car, BracketSlot::winnerSlot(car)});
    }
    return out;
}

// ------------------------------------------------------------------ board

BracketBoard::BracketBoard(const BracketRules &rules) : rules_(rules) {}

void BracketBoard::clear()
{
    clearCaptions();
    keptRunoff_.fill(0);
}

void BracketBoard::clearCaptions()
{
    for (QString &t : text_)
        t.clear();
}

void BracketBoard::show(int first, int last, bool shown)
{
    for (int s = std::max(first, 0); s <= last && s < kSlots; ++s)
        shown_[std::size_t(s)] = shown;
}

void BracketBoard::hideAll()
{
    shown_.fill(false);
}

bool BracketBoard::shown(int slot) const
{
    return slot >= 0 && slot < kSlots && shown_[std::size_t(slot)];
}

const QString &BracketBoard::text(int slot) const
{
    static const QString none;
    return holds(slot) && slot >= 0 && slot < kSlots ? text_[std::size_t(slot)] : none;
}

void BracketBoard::setText(int slot, const QString &text)
{
    if (holds(slot) && slot >= 0 && slot < kSlots)
        text_[std::size_t(slot)] = text;
}

bool BracketBoard::isByeText(const QString &text) const
{
    if (rules_.bye == ByeSpelling::AnyCase)
        return text.trimmed().compare(kBracketByeText, Qt::CaseInsensitive) == 0;
    return text == kBracketByeText;
}

bool BracketBoard::isBye(int slot) const
{
    return isByeText(text(slot));
}

QString BracketBoard::carKey(int slot) const
{
    const QStringList words = text(slot).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.front();
}


int BracketBoard::nextSlot(int slot) const
{
    return BracketNextSlot(slot, rules_.next);
}

bool BracketBoard::place(int slot, const BracketSeat &seat)
{
    if (!holds(slot) || slot < 0 || slot >= kSlots)
        return false;
    const int partner = GetMatchChalIdx(slot);
    const int next = nextSlot(slot);
    const bool carries = next > 0 && shown(partner);
    if (seat.bye || isByeText(seat.carNo)) {
        setText(slot, kBracketByeText);
        // The partner goes through on the bye.
        if (carries && !text(partner).isEmpty() && (rules_.byeCarriesBye || !isBye(partner)))
            setText(next, text(partner));
        return true;
    }
    const QString shownText = caption(seat);
    setText(slot, shownText);
    // Only a partner that is a bye itself lets the car through, not a name
    // that happens to hold the letters.
    if (carries && isBye(partner))
        setText(next, shownText);
    return true;
}

void BracketBoard::placeText(int slot, const QString &text)
{
    setText(slot, text);
    const int partner = GetMatchChalIdx(slot);
    const int next = nextSlot(slot);
    if (next > 0 && isBye(partner))
        setText(next, text);
}

bool BracketBoard::seed(int size, int position, const BracketSeat &seat)
{
    const int slot = BracketSeedSlot(size, position);
    return slot > 0 && place(slot, seat);
}

BracketDecision DecidePairing(int pairSlot, int winnerSide, NextSlotRule next)
{
    const int first = GetPairFirstIdx(pairSlot);
    const int w = winnerSide == 0 ? 0 : 1;
    return {first + w, first + 1 - w, BracketNextSlot(first, next)};
}

int BracketNextSlot(int slot, NextSlotRule rule)
{
    switch (rule) {
    case NextSlotRule::LadderSeed:
        return GetNextSeedBracketIdx(slot);
    case NextSlotRule::PartnerHalf:
        return GetMatchChalIdx(slot) / 2 + 33;
    case NextSlotRule::PairWinner:
        break;
    }
    return BracketSlot::winnerSlot(slot);
}

BracketBye BracketBoard::pendingBye() const
{
    for (int s = std::max(rules_.firstSlot, 1) | 1; s < rules_.lastSlot && s + 1 < kSlots; s += 2) {
        const int to = nextSlot(s);
        if (to <= 0 || !shown(s) || !shown(s + 1) || text(s).isEmpty() || text(s + 1).isEmpty() || !text(to).isEmpty())
            continue;
        const bool oddBye = isBye(s), evenBye = isBye(s + 1);
        if (!oddBye && !evenBye)
            continue;
        if (oddBye && evenBye && !rules_.byeCarriesBye)
            continue;
        return oddBye ? BracketBye{s, s + 1, to} : BracketBye{s + 1, s, to};
    }
    return {};
}

BracketSeat BracketBoard::seatOf(const QString &carNo, const QString &classDes, const QString &name,
                                 double dialIn) const
{
    return isByeText(carNo) ? BracketSeat::Bye() : BracketSeat::Car(carNo, classDes, name, dialIn);
}

int BracketBoard::runoffByeSeat() const
{
    if (!rules_.runoffByeForLoneCar)
        return 0;
    for (int s : {57, 59, 61, 62})
        if (text(s).isEmpty())
            return 0;
    const bool first = !text(BracketSlot::kRunoffFirst).isEmpty(), second = !text(BracketSlot::kRunoffFirst + 1).isEmpty();
    if (first == second)
        return 0;
    return first ? BracketSlot::kRunoffFirst + 1 : BracketSlot::kRunoffFirst;
}

bool BracketBoard::sendsLoserToRunoff(int pairSlot) const
{
    if (rules_.runoffEntry == RunoffEntry::SemiFinals)
        return BracketSlot::isSemiFinal(pairSlot);
    return pairSlot >= 57 && pairSlot != BracketSlot::kRunoffFirst && pairSlot != BracketSlot::kRunoffFirst + 1;
}

int BracketBoard::runoffSeat(int pairSlot, const QStringList &pairCars)
{
    if (!sendsLoserToRunoff(pairSlot))
        return 0;
    const int pair = GetPairFirstIdx(pairSlot);
    const bool kept = rules_.runoffSeat == RunoffSeat::KeptByPairing && pair >= 0 && pair < kSlots;
    constexpr int seats[] = {BracketSlot::kRunoffFirst, BracketSlot::kRunoffFirst + 1};
    int target = kept ? keptRunoff_[std::size_t(pair)] : 0;
    if (target == 0) {
        // Decided before (this board may have been loaded since): the seat
        // holding one of the pairing's cars.
        for (int s : seats) {
            const QString held = carKey(s);
            if (!held.isEmpty() && !isByeText(held) && pairCars.contains(held))
                target = s;
        }
    }
    if (target == 0) {
        for (int s : seats)
            if (text(s).isEmpty()) {
                target = s;
                break;
            }
    }
    if (target != 0 && kept)
        keptRunoff_[std::size_t(pair)] = target;
    return target;
}

} // namespace vm

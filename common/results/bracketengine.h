#pragma once
// The bracket engine: one challenge bracket as a board of slots (numbered
// as results/bracketslot.h numbers them) and the operations every program
// that shows or runs a bracket repeats: seeding a car into its first-round
// slot, placing a car into a slot (carried past a bye into the pairing's
// next-round slot), the next-round slot of a pairing, the winner and loser
// of a decided pairing, the third-place runoff seat of a loser, and the
// byes of a block the field does not fill. Headless and without storage:
// the desks, the bracket pages and the ladder builder keep their own rows
// and messages and call in here for the bracket itself; a seat is stored
// as its Challenge row (BracketSeat::entry) through the store layer's
// StoreBracketSeat (db/stores/challenge/bracketseatstore.h).
//
// Where the programs' brackets follow different rules (how a bye is
// spelled, where a car facing a bye goes on, which losers go to the runoff
// and which seat they take) the rule is a named option of BracketRules, and
// each program passes its own.

#include "db/stores/challenge/challengerows.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace vm {

inline const QString kBracketByeText = QStringLiteral("BYE");

// One slot's value: a car (number, class, name and dial-in in seconds), a
// bye, or nothing.
struct BracketSeat {
    QString carNo, classDes, name;
    double dialIn = 0;
    bool bye = false;

    // A bye as the Challenge rows store it: "BYE" as car number, class and
    // name, dial-in 0.
    static BracketSeat Bye();
    // A bye typed into the one-car desk's slot editor, as it stores it:
    // "BYE" as car number and class, a single blank as name, dial-in 0.
    static BracketSeat TypedBye();
    static BracketSeat Car(const QString &carNo, const QString &classDes, const QString &name, double dialIn);
    bool isEmpty() const { return !bye && carNo.isEmpty() && classDes.isEmpty() && name.isEmpty(); }
    // The Challenge row of the seat in `slot`, texts as they are.
    db::ChallengeRow row(int slot) const;
    // The same as a whole row of bracket `type`, without source, member
    // number or times.
    db::ChallengeEntry entry(const QString &type, int slot) const;
};

// How a board tells a bye, in a car number and in a slot's caption.
enum class ByeSpelling {
    Exact,  // "BYE" exactly
    AnyCase // "BYE" in any case, blanks around it allowed
};

// Where a car facing a bye is carried, and where a pairing's winner moves.
enum class NextSlotRule {
    PairWinner, // BracketSlot::winnerSlot: 1-62 up the tree, 65/66 -> 67, 69/70 -> 71
    LadderSeed, // GetNextSeedBracketIdx: as PairWinner, and 63/64 -> 64
    // The one-car desk's slot menu: Int(partner / 2) + 33 for every slot,
    // GetMatchChalIdx giving the partner. An even slot of 2-64 goes where
    // LadderSeed takes it; an odd slot n goes one slot further, to
    // 33 + (n + 1) / 2 (1 -> 34, 61 -> 64); 65 -> 66, 66 -> 65, 67 -> 67,
    // 68 -> 66, 69 -> 68, 70 -> 67.
    PartnerHalf
};

// Which decided pairings send their loser to the third-place runoff.
enum class RunoffEntry {
    SemiFinals,     // the pairings of 57-60 only
    FromSemiFinals  // every pairing from slot 57 up but the runoff's own (65/66)
};

// Which runoff seat (65 or 66) a pairing's loser takes.
enum class RunoffSeat {
    // The seat this pairing took before on this board, else the seat holding
    // one of its cars, else the first empty.
    KeptByPairing,
    // The seat holding one of the pairing's cars, else the first empty.
    HoldingItsCar
};

struct BracketRules {
    int firstSlot = 1, lastSlot = 71; // the slots the board holds
    ByeSpelling bye = ByeSpelling::Exact;
    // A bye facing a bye carries "BYE" into the next-round slot.
    bool byeCarriesBye = true;
    NextSlotRule next = NextSlotRule::PairWinner;
    bool captionDialIn = true; // captions end in the dial-in "00.000"
    RunoffEntry runoffEntry = RunoffEntry::SemiFinals;
    RunoffSeat runoffSeat = RunoffSeat::HoldingItsCar;
    // Both semi-finals decided (57, 59, 61 and 62 filled) with one runoff
    // seat filled: the other takes a bye, so third place is not left
    // waiting for a car that is not coming.
    bool runoffByeForLoneCar = false;

    // The one-car timing desk's board (the MIRB edition's captions show no
    // dial-in).
    static BracketRules OneCarDesk(bool captionDialIn);
    // The two-lane desk's ladder.
    static BracketRules TwoLaneLadder();
    // The bracket pages' slot table (slots 0 to 75).
    static BracketRules BracketPage();
    // VmAdmin's bracket runner over the stored rows: the default rules (a
    // loser of the semi-finals takes the seat holding it, else the first
    // empty) and a lone runoff car faces a bye.
    static BracketRules AdminRunner();
};

// The decided pairing: the slots its winner and loser came from and the
// slot the winner moves into (0: none).
struct BracketDecision {
    int winnerFrom = 0, loserFrom = 0, winnerTo = 0;
};

// A bye of a block: the empty slot given a bye, the car facing it and the
// next-round slot the car moves into.
struct BracketBye {
    int byeSlot = 0, carSlot = 0, to = 0;
    bool operator==(const BracketBye &) const = default;
};

// The slot of seed position `position` (from 1) of a bracket of `size`
// first-round cars (32, 16, 8, 4 or 2): the block's first slot + position
// - 1; 0 for another size or a position outside the block.
int BracketSeedSlot(int size, int position);

// The byes of the first round of a bracket of `size` cars: every pairing of
// the block where exactly one slot holds a car (`holdsCar` by slot).
std::vector<BracketBye> BracketBlockByes(int size, const std::function<bool(int slot)> &holdsCar);

// A seat's caption: "BYE", or car number and class (trimmed) run together,
// a blank, the name cut to 15 characters and, with `dialIn`, a blank and the
// dial-in "00.000".
QString BracketCaption(const BracketSeat &seat, bool dialIn);

// The slot a car of `slot` moves on to by `rule` (0: none).
int BracketNextSlot(int slot, NextSlotRule rule);

// The winner and loser of the pairing of `pairSlot` (either of its slots)
// when its odd slot's car (winnerSide 0) or even slot's car (1) won, and
// the slot the winner moves into by `next`.
BracketDecision DecidePairing(int pairSlot, int winnerSide, NextSlotRule next = NextSlotRule::PairWinner);

// The first slot of the block of a bracket of `size` first-round cars: 32
// -> 1, 16 -> 33, 8 -> 49, 4 -> 57, 2 -> 61; 0 for any other size.
int BracketFirstSlot(int size);

// The captions of one bracket board and the bracket's operations on them.
class BracketBoard {
public:
    static constexpr int kSlots = 76; // 0 to 75

    explicit BracketBoard(const BracketRules &rules = {});
    const BracketRules &rules() const { return rules_; }
    // New rules for what is placed from now on; the captions stay.
    void setRules(const BracketRules &rules) { rules_ = rules; }

    // Every caption and every kept runoff seat gone; the shown slots stay.
    void clear();
    // Every caption gone, the kept runoff seats and the shown slots stay.
    void clearCaptions();
    // A slot the board holds (rules' firstSlot to lastSlot).
    bool holds(int slot) const { return slot >= rules_.firstSlot && slot <= rules_.lastSlot; }
    // Slots on show: only a partner on show carries a car past a bye.
    void show(int first, int last, bool shown = true);
    void hideAll();
    bool shown(int slot) const;

    const QString &text(int slot) const;
    void setText(int slot, const QString &text);
    bool isBye(int slot) const;
    bool isByeText(const QString &text) const;
    // The caption's first word: car number and class run together.
    QString carKey(int slot) const;

    // BracketCaption by the rules' captionDialIn.
    QString caption(const BracketSeat &seat) const { return BracketCaption(seat, rules_.captionDialIn); }
    // Places a seat into a slot: a car whose partner on show is a bye, or a
    // bye whose partner on show holds anything (a bye only when the rules
    // carry a bye on a bye), is carried into the next-round slot. False, and
    // nothing placed, for a slot the board does not hold.
    bool place(int slot, const BracketSeat &seat);
    // A caption put back as it was (a decision taken back): the text in
    // the slot and, when the partner is a bye, in the next-round slot too.
    void placeText(int slot, const QString &text);
    // Seeds a car: placed at BracketSeedSlot(size, position). False for a
    // position outside the block.
    bool seed(int size, int position, const BracketSeat &seat);
    // The slot a car of `slot` moves on to by the rules (0: none).
    int nextSlot(int slot) const;
    // DecidePairing by the rules' next slot.
    BracketDecision decide(int pairSlot, int winnerSide) const { return DecidePairing(pairSlot, winnerSide, rules_.next); }

    // The first pairing (by its odd slot) whose two slots are filled, one of
    // them or both with a bye, and whose next-round slot is still empty: the
    // bye's slot, the slot whose seat moves up (the car; the even slot's bye
    // when a bye faces a bye, and then only when the rules carry a bye on a
    // bye) and the next-round slot. Only a partner on show counts. A
    // BracketBye of zeros when there is none.
    BracketBye pendingBye() const;
    // A seat given from a desk's fields: a bye when the car number is one
    // by the rules' spelling, else the car.
    BracketSeat seatOf(const QString &carNo, const QString &classDes, const QString &name, double dialIn) const;

    // Whether the loser of the pairing of `pairSlot` goes to the runoff.
    bool sendsLoserToRunoff(int pairSlot) const;
    // The runoff seat the loser of the pairing of `pairSlot` takes, by the
    // rules; `pairCars` are the car keys (number and class) of the
    // pairing's two cars. 0 when it takes none (no runoff for the pairing,
    // or both seats held by others).
    int runoffSeat(int pairSlot, const QStringList &pairCars);
    // The runoff seat that takes a bye by runoffByeForLoneCar (0: none).
    int runoffByeSeat() const;

private:
    BracketRules rules_;
    std::array<QString, kSlots> text_{};
    std::array<bool, kSlots> shown_{};
    std::array<int, kSlots> keptRunoff_{}; // by the pairing's odd slot
};

} // namespace vm

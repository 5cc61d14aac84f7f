// The bracket engine: seed slots, captions, placing with the carry past a
// bye on each program's board, the next-round slot and the decided pairing,
// the runoff seat by each rule, the pending bye and the lone runoff car's
// bye, the byes of a block, and on both engines a seat stored into its slot
// with what a desk stores along.
#include "results/bracketengine.h"

#include "db/stores/challenge/bracketseatstore.h"
#include "db/stores/challenge/challengestore.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vm {
namespace {

// The three boards as their programs set them up: the one-car desk with a
// runoff shown (slots 1-67), the two-lane ladder (partners up to 67) and the
// bracket pages' slot table (the tree's pairings 1-62).
enum Board { OneCar, TwoLane, Page };
constexpr Board kBoards[] = {OneCar, TwoLane, Page};

BracketBoard BoardOf(Board b)
{
    switch (b) {
    case OneCar: {
        BracketBoard board(BracketRules::OneCarDesk(true));
        board.show(1, 67);
        return board;
    }
    case TwoLane: {
        BracketBoard board(BracketRules::TwoLaneLadder());
        board.show(1, 67);
        return board;
    }
    case Page:
        break;
    }
    BracketBoard board(BracketRules::BracketPage());
    board.show(1, 62);
    return board;
}

// Car n of class SS, "Ann", dial-in 40.5 ("7SS Ann 40.500").
BracketSeat CarOf(const char *car, const char *name = "Ann")
{
    return BracketSeat::Car(QString::fromLatin1(car), QStringLiteral("SS"), QString::fromLatin1(name), 40.5);
}

TEST(BracketEngine, SeedSlotsOfEveryBlock)
{
    struct Case {
        int size, position, slot;
    };
    const Case cases[] = {{32, 1, 1},  {32, 32, 32}, {16, 1, 33}, {16, 16, 48}, {8, 1, 49}, {8, 8, 56},
                          {4, 1, 57},  {4, 4, 60},   {2, 1, 61},  {2, 2, 62},   {8, 9, 0},  {8, 0, 0},
                          {6, 1, 0},   {64, 1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(BracketSeedSlot(c.size, c.position), c.slot) << c.size << " " << c.position;
    const std::pair<int, int> firsts[] = {{32, 1}, {16, 33}, {8, 49}, {4, 57}, {2, 61}, {3, 0}, {0, 0}};
    for (auto [size, first] : firsts)
        EXPECT_EQ(BracketFirstSlot(size), first) << size;
}

TEST(BracketEngine, Captions)
{
    EXPECT_EQ(BracketCaption(BracketSeat::Car(QStringLiteral("123 "), QStringLiteral(" SS"),
                                              QStringLiteral("Patricia Smithsonian"), 8.25),
                             true),
              QStringLiteral("123SS Patricia Smiths 08.250"));
    EXPECT_EQ(BracketCaption(CarOf("12"), false), QStringLiteral("12SS Ann"));
    EXPECT_EQ(BracketCaption(BracketSeat::Car(QStringLiteral("4"), QStringLiteral("A"), QStringLiteral("N"), 123.456),
                             true),
              QStringLiteral("4A N 123.456"));
    EXPECT_EQ(BracketCaption(BracketSeat::Bye(), true), QStringLiteral("BYE"));
    const BracketSeat bye = BracketSeat::Bye();
    EXPECT_EQ(bye.row(12).carNumber, QStringLiteral("BYE"));
    EXPECT_EQ(bye.row(12).classDes, QStringLiteral("BYE"));
    EXPECT_EQ(bye.row(12).name, QStringLiteral("BYE"));
    EXPECT_EQ(bye.row(12).dialIn, 0.0);
    EXPECT_TRUE(BracketSeat().isEmpty());
    EXPECT_FALSE(bye.isEmpty());
}

// Seats placed in order, then the texts of some slots on each board.
TEST(BracketEngine, PlacingCarriesPastAByeByEachBoardsRules)
{
    struct Put {
        int slot;
        const char *car;
        const char *name = "Ann";
    };
    struct Check {
        int slot;
        const char *text[3]; // OneCar, TwoLane, Page
    };
    struct Case {
        const char *what;
        std::vector<Put> puts;
        std::vector<Check> checks;
    };
    const char *c1 = "1SS Ann 40.500";
    const Case cases[] = {
        {"4 cars: the bye after the car", {{57, "1"}, {58, "BYE"}}, {{61, {c1, c1, c1}}, {58, {"BYE", "BYE", "BYE"}}}},
        {"4 cars: the bye before the car",
         {{60, "BYE"}, {59, "2"}},
         {{62, {"2SS Ann 40.500", "2SS Ann 40.500", "2SS Ann 40.500"}}}},
        {"8 cars: a bye facing a bye", {{55, "BYE"}, {56, "BYE"}}, {{60, {"BYE", "BYE", ""}}}},
        {"8 cars: a bye in small letters",
         {{49, "3"}, {50, "bye"}},
         {{57, {"3SS Ann 40.500", "", ""}}, {50, {"BYE", "byeSS Ann 40.500", "byeSS Ann 40.500"}}}},
        {"16 cars: carried two rounds",
         {{33, "4"}, {34, "BYE"}, {50, "BYE"}},
         {{49, {"4SS Ann 40.500", "4SS Ann 40.500", "4SS Ann 40.500"}},
          {57, {"4SS Ann 40.500", "4SS Ann 40.500", "4SS Ann 40.500"}}}},
        {"32 cars: byes on both pairings of a round",
         {{1, "5"}, {2, "BYE"}, {3, "BYE"}, {4, "6"}},
         {{33, {"5SS Ann 40.500", "5SS Ann 40.500", "5SS Ann 40.500"}},
          {34, {"6SS Ann 40.500", "6SS Ann 40.500", "6SS Ann 40.500"}},
          {49, {"", "", ""}}}},
        {"32 cars: a name holding BYE is a car", {{11, "8", "BYERS"}, {12, "9"}}, {{38, {"", "", ""}}}},
        {"the final facing a bye",
         {{62, "BYE"}, {61, "7"}},
         {{63, {"7SS Ann 40.500", "7SS Ann 40.500", "7SS Ann 40.500"}}}},
        {"the winner's slot facing 64", {{64, "BYE"}, {63, "7"}}, {{64, {"BYE", "7SS Ann 40.500", "BYE"}}}},
        {"the runoff facing a bye",
         {{65, "BYE"}, {66, "8"}},
         {{67, {"8SS Ann 40.500", "8SS Ann 40.500", ""}}}},
        {"the further pairing is never carried", {{69, "BYE"}, {70, "9"}}, {{71, {"", "", ""}}}},
    };
    for (const Case &c : cases)
        for (Board b : kBoards) {
            BracketBoard board = BoardOf(b);
            for (const Put &p : c.puts)
                EXPECT_TRUE(board.place(p.slot, CarOf(p.car, p.name))) << c.what;
            for (const Check &k : c.checks)
                EXPECT_EQ(board.text(k.slot), QString::fromLatin1(k.text[b])) << c.what << ", board " << b
                                                                               << ", slot " << k.slot;
        }
    // The slots each board holds.
    const std::pair<int, std::array<bool, 3>> range[] = {
        {-1, {false, false, false}}, {0, {false, false, true}}, {71, {true, true, true}},
        {72, {false, false, true}},  {75, {false, false, true}}, {76, {false, false, false}}};
    for (const auto &[slot, held] : range)
        for (Board b : kBoards) {
            BracketBoard board = BoardOf(b);
            EXPECT_EQ(board.place(slot, CarOf("1")), held[b]) << slot << " board " << b;
            EXPECT_EQ(board.text(slot).isEmpty(), !held[b]) << slot << " board " << b;
        }
    // A partner not shown (a bonus board without its runoff) carries nothing.
    BracketBoard bonus(BracketRules::OneCarDesk(true));
    bonus.show(1, 63);
    bonus.place(65, BracketSeat::Bye());
    bonus.place(66, CarOf("8"));
    EXPECT_TRUE(bonus.text(67).isEmpty());
    // A caption put back carries past a bye as a placed car does.
    BracketBoard back = BoardOf(OneCar);
    back.place(34, BracketSeat::Bye());
    back.placeText(33, QStringLiteral("12SS Ann 40.500"));
    EXPECT_EQ(back.text(49), QStringLiteral("12SS Ann 40.500"));
}

TEST(BracketEngine, NextSlotsAndDecisions)
{
    // slot, next on the one-car desk and the pages, next on the ladder, next
    // by the slot menu's Int(partner / 2) + 33.
    const std::array<int, 4> next[] = {{1, 33, 33, 34},  {2, 33, 33, 33},  {32, 48, 48, 48}, {33, 49, 49, 50},
                                       {48, 56, 56, 56}, {49, 57, 57, 58}, {56, 60, 60, 60}, {57, 61, 61, 62},
                                       {60, 62, 62, 62}, {61, 63, 63, 64}, {62, 63, 63, 63}, {63, 0, 64, 65},
                                       {64, 0, 64, 64},  {65, 67, 67, 66}, {66, 67, 67, 65}, {67, 0, 0, 67},
                                       {68, 0, 0, 66},   {69, 71, 71, 68}, {70, 71, 71, 67}, {71, 0, 0, 69}};
    for (const auto &[slot, desk, ladder, menu] : next) {
        EXPECT_EQ(BoardOf(OneCar).nextSlot(slot), desk) << slot;
        EXPECT_EQ(BoardOf(Page).nextSlot(slot), desk) << slot;
        EXPECT_EQ(BoardOf(TwoLane).nextSlot(slot), ladder) << slot;
        EXPECT_EQ(BracketNextSlot(slot, NextSlotRule::PartnerHalf), menu) << slot;
    }
    struct Case {
        Board board;
        int pair, side;
        BracketDecision out;
    };
    const Case cases[] = {{OneCar, 57, 0, {57, 58, 61}}, {OneCar, 58, 0, {57, 58, 61}}, {OneCar, 58, 1, {58, 57, 61}},
                          {OneCar, 1, 1, {2, 1, 33}},    {OneCar, 61, 0, {61, 62, 63}}, {OneCar, 65, 1, {66, 65, 67}},
                          {OneCar, 63, 0, {63, 64, 0}},  {TwoLane, 63, 0, {63, 64, 64}}, {TwoLane, 47, 1, {48, 47, 56}}};
    for (const Case &c : cases) {
        const BracketDecision d = BoardOf(c.board).decide(c.pair, c.side);
        EXPECT_EQ(d.winnerFrom, c.out.winnerFrom) << c.pair << " " << c.side;
        EXPECT_EQ(d.loserFrom, c.out.loserFrom) << c.pair << " " << c.side;
        EXPECT_EQ(d.winnerTo, c.out.winnerTo) << c.pair << " " << c.side;
    }
}

// The runoff seat of a loser: the board starts with `before` in its seats;
// each step asks for the pairing's seat, then writes `held` (if any) into
// the runoff seats as a desk or its operator would.
TEST(BracketEngine, RunoffSeatsByEachDesksRule)
{
    struct Step {
        int pair;
        QStringList cars;
        int seat[2]; // OneCar, TwoLane
        std::map<int, QString> held;
    };
    struct Case {
        const char *what;
        std::map<int, QString> before;
        std::vector<Step> steps;
    };
    const QStringList semi1{QStringLiteral("1SS"), QStringLiteral("2SS")};
    const QStringList semi2{QStringLiteral("3SS"), QStringLiteral("4SS")};
    const QStringList final{QStringLiteral("1SS"), QStringLiteral("3SS")};
    const QString loser2 = QStringLiteral("2SS Ann 40.500"), loser4 = QStringLiteral("4SS Ann 40.500");
    const Case cases[] = {
        {"both semi-finals, the first decided twice",
         {},
         {{57, semi1, {65, 65}, {{65, loser2}}},
          {57, semi1, {65, 65}, {}},
          {59, semi2, {66, 66}, {{66, loser4}}},
          {61, final, {0, 0}, {}}}},
        {"the final's loser on an empty runoff", {}, {{61, final, {0, 65}, {}}}},
        {"pairings that send no loser on the one-car desk",
         {},
         {{49, semi1, {0, 0}, {}}, {65, semi1, {0, 0}, {}}, {63, semi1, {0, 65}, {}}, {69, semi1, {0, 65}, {}}}},
        {"a seat changed by hand after the decision",
         {},
         {{57, semi1, {65, 65}, {{65, QStringLiteral("9ZZ Other 41.000")}}}, {57, semi1, {65, 66}, {}}}},
        {"decided before the board was loaded", {{66, loser2}}, {{57, semi1, {66, 66}, {}}}},
        {"a bye in a seat is no pairing's car",
         {{65, QStringLiteral("BYE")}},
         {{58, {QStringLiteral("BYE"), QStringLiteral("2SS")}, {66, 66}, {}}}},
    };
    for (const Case &c : cases)
        for (Board b : {OneCar, TwoLane}) {
            BracketBoard board = BoardOf(b);
            for (const auto &[slot, text] : c.before)
                board.setText(slot, text);
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                const Step &s = c.steps[i];
                EXPECT_EQ(board.runoffSeat(s.pair, s.cars), s.seat[b]) << c.what << ", step " << i << ", board " << b;
                for (const auto &[slot, text] : s.held)
                    board.setText(slot, text);
            }
        }
}

// The admin runner's board over stored rows: the pairing whose bye moves a
// seat up next, and the runoff seat that faces a lone runoff car with a bye.
TEST(BracketEngine, PendingByesAndTheLoneRunoffCar)
{
    enum Rules { Admin, PageRules, OneCarRules };
    struct Case {
        const char *what;
        Rules rules;
        std::map<int, const char *> held; // "B" a bye, else a car
        BracketBye pending;
        int runoffBye;
    };
    const Case cases[] = {
        {"a car before its bye", Admin, {{1, "1"}, {2, "B"}}, {2, 1, 33}, 0},
        {"a bye before its car", Admin, {{1, "B"}, {2, "1"}}, {1, 2, 33}, 0},
        {"a bye facing a bye", Admin, {{55, "B"}, {56, "B"}}, {55, 56, 60}, 0},
        {"a bye facing a bye on the pages", PageRules, {{55, "B"}, {56, "B"}}, {}, 0},
        {"the next slot taken", Admin, {{1, "1"}, {2, "B"}, {33, "1"}}, {}, 0},
        {"a car alone", Admin, {{1, "1"}}, {}, 0},
        {"two cars", Admin, {{1, "1"}, {2, "2"}}, {}, 0},
        {"the lowest pairing first", Admin, {{3, "3"}, {4, "B"}, {1, "B"}, {2, "2"}}, {1, 2, 33}, 0},
        {"the runoff", Admin, {{65, "B"}, {66, "5"}}, {65, 66, 67}, 0},
        {"the winner's slot has no next", Admin, {{63, "1"}, {64, "B"}}, {}, 0},
        {"the further pairing", Admin, {{69, "1"}, {70, "B"}}, {70, 69, 71}, 0},
        {"the further pairing not shown", OneCarRules, {{69, "1"}, {70, "B"}}, {}, 0},
        {"semi-finals decided, 65 filled", Admin, {{57, "1"}, {59, "3"}, {61, "1"}, {62, "3"}, {65, "2"}}, {}, 66},
        {"semi-finals decided, 66 filled", Admin, {{57, "1"}, {59, "3"}, {61, "1"}, {62, "3"}, {66, "4"}}, {}, 65},
        {"semi-finals decided, no runoff car", Admin, {{57, "1"}, {59, "3"}, {61, "1"}, {62, "3"}}, {}, 0},
        {"semi-finals decided, both runoff seats",
         Admin,
         {{57, "1"}, {59, "3"}, {61, "1"}, {62, "3"}, {65, "2"}, {66, "4"}},
         {},
         0},
        {"one semi-final undecided", Admin, {{57, "1"}, {59, "3"}, {61, "1"}, {65, "2"}}, {}, 0},
        {"a semi-final never filled", Admin, {{59, "3"}, {61, "1"}, {62, "3"}, {65, "2"}}, {}, 0},
        {"no lone-car bye on the desk", OneCarRules, {{57, "1"}, {59, "3"}, {61, "1"}, {62, "3"}, {65, "2"}}, {}, 0},
    };
    for (const Case &c : cases) {
        BracketBoard board(c.rules == Admin ? BracketRules::AdminRunner()
                                            : (c.rules == PageRules ? BracketRules::BracketPage()
                                                                    : BracketRules::OneCarDesk(true)));
        board.show(1, c.rules == Admin ? 71 : (c.rules == PageRules ? 62 : 67));
        for (const auto &[slot, car] : c.held)
            board.setText(slot, board.caption(std::string(car) == "B" ? BracketSeat::Bye() : CarOf(car)));
        EXPECT_EQ(board.pendingBye(), c.pending) << c.what;
        EXPECT_EQ(board.runoffByeSeat(), c.runoffBye) << c.what;
    }
    // A seat from a desk's fields is a bye by the board's spelling.
    BracketBoard oneCar(BracketRules::OneCarDesk(true)), ladder(BracketRules::TwoLaneLadder());
    EXPECT_TRUE(oneCar.seatOf(QStringLiteral(" bye"), QStringLiteral("SS"), QStringLiteral("Ann"), 40).bye);
    EXPECT_FALSE(ladder.seatOf(QStringLiteral(" bye"), QStringLiteral("SS"), QStringLiteral("Ann"), 40).bye);
    const BracketSeat bye = ladder.seatOf(QStringLiteral("BYE"), QStringLiteral("SS"), QStringLiteral("Ann"), 40);
    EXPECT_EQ(bye.classDes, QStringLiteral("BYE"));
    EXPECT_EQ(bye.name, QStringLiteral("BYE"));
    EXPECT_EQ(bye.dialIn, 0.0);
}

TEST(BracketEngine, ByesOfEveryBlock)
{
    struct Case {
        int size;
        std::set<int> cars;
        std::vector<BracketBye> byes;
    };
    std::set<int> most32;
    for (int s = 1; s <= 32; ++s)
        if (s != 2 && s != 7 && s != 32)
            most32.insert(s);
    std::set<int> thirteen;
    for (int s = 33; s <= 45; ++s)
        thirteen.insert(s);
    const Case cases[] = {
        {32, most32, {{2, 1, 33}, {7, 8, 36}, {32, 31, 48}}},
        {16, thirteen, {{46, 45, 55}}},
        {8, {49, 51, 52, 53, 54, 55}, {{50, 49, 57}, {56, 55, 60}}},
        {4, {58, 59, 60}, {{57, 58, 61}}},
        {2, {61}, {{62, 61, 63}}},
        {6, {1, 2, 3}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BracketBlockByes(c.size, [&](int slot) { return c.cars.count(slot) > 0; }), c.byes) << c.size;

    // Seven cars seeded into a block of 8: the bye in 56 carries the seventh
    // seed (slot 55) into 60.
    BracketBoard board = BoardOf(Page);
    for (int position = 1; position <= 7; ++position)
        ASSERT_TRUE(board.seed(8, position, CarOf(QByteArray::number(position).constData())));
    EXPECT_FALSE(board.seed(8, 9, CarOf("9")));
    const std::vector<BracketBye> byes = BracketBlockByes(8, [&](int slot) { return !board.text(slot).isEmpty(); });
    ASSERT_EQ(byes.size(), 1u);
    board.place(byes[0].byeSlot, BracketSeat::Bye());
    EXPECT_EQ(board.text(60), QStringLiteral("7SS Ann 40.500"));
    EXPECT_EQ(board.text(49), QStringLiteral("1SS Ann 40.500"));
}

class BracketStore : public test::EventTest {
protected:
    // A row of car 5 of class STR already in a slot, with its source.
    void hold(const QString &type, int slot, const QString &inFrom, const QString &member, const QString &time1)
    {
        db::ChallengeEntry held = BracketSeat::Car(QStringLiteral("5"), QStringLiteral("STR"), QStringLiteral("Old"), 41)
                                      .entry(type, slot);
        held.inFrom = inFrom;
        held.memberId = member;
        held.time1 = time1;
        ASSERT_TRUE(db::ChallengeStore(db()).insert(held));
    }
    std::map<int, db::ChallengeEntry> slotsOf(const QString &type)
    {
        std::vector<db::ChallengeEntry> rows;
        EXPECT_TRUE(db::ChallengeStore(db()).entries(type, &rows));
        std::map<int, db::ChallengeEntry> by;
        for (const db::ChallengeEntry &e : rows)
            by[e.position] = e;
        return by;
    }
};

TEST_P(BracketStore, ASeatStoredIntoItsSlot)
{
    hold(QStringLiteral("SUPER"), 33, QStringLiteral("SS"), QString(), QStringLiteral("40.100"));
    QString error;
    EXPECT_TRUE(db::StoreBracketSeat(db(), CarOf("7").entry(QStringLiteral("SUPER"), 33), &error).committed()) << error.toStdString();
    EXPECT_TRUE(db::StoreBracketSeat(db(), BracketSeat::Bye().entry(QStringLiteral("SUPER"), 34), &error).committed());
    std::map<int, db::ChallengeEntry> by = slotsOf(QStringLiteral("SUPER"));
    ASSERT_EQ(by.size(), 2u);
    // The row already there takes the car and keeps its times and source.
    EXPECT_EQ(by[33].carNumber, QStringLiteral("7"));
    EXPECT_EQ(by[33].classDes, QStringLiteral("SS"));
    EXPECT_EQ(by[33].name, QStringLiteral("Ann"));
    EXPECT_DOUBLE_EQ(by[33].dialIn, 40.5);
    EXPECT_EQ(by[33].time1, QStringLiteral("40.100"));
    EXPECT_EQ(by[33].inFrom, QStringLiteral("SS"));
    EXPECT_EQ(by[34].carNumber, QStringLiteral("BYE"));
    EXPECT_EQ(by[34].name, QStringLiteral("BYE"));
    EXPECT_DOUBLE_EQ(by[34].dialIn, 0);
}

// What a desk stores with a seat: a new row's source only for a slot
// without a row, and a failed further store takes the seat back with it.
TEST_P(BracketStore, WhatIsStoredWithASeat)
{
    hold(QStringLiteral("LADIES"), 57, QStringLiteral("SS"), QStringLiteral("M5"), QString());
    int asked = 0;
    db::BracketSeatStoring source;
    source.newRowSource = [&](db::ChallengeEntry *fresh, QString *) {
        ++asked;
        fresh->inFrom = QStringLiteral("LADIES");
        fresh->memberId = QStringLiteral("M7");
        return true;
    };
    QString error;
    EXPECT_TRUE(db::StoreBracketSeat(db(), CarOf("7").entry(QStringLiteral("LADIES"), 57), &error, source).committed());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(db::StoreBracketSeat(db(), CarOf("7").entry(QStringLiteral("LADIES"), 61), &error, source).committed());
    EXPECT_EQ(asked, 1);
    db::BracketSeatStoring failing;
    failing.alsoStore = [](QString *why) {
        *why = QStringLiteral("no notice");
        return false;
    };
    EXPECT_FALSE(db::StoreBracketSeat(db(), CarOf("8").entry(QStringLiteral("LADIES"), 65), &error, failing).committed());
    EXPECT_TRUE(error.contains(QStringLiteral("no notice"))) << error.toStdString();
    std::map<int, db::ChallengeEntry> by = slotsOf(QStringLiteral("LADIES"));
    ASSERT_EQ(by.size(), 2u);
    EXPECT_EQ(by[57].carNumber, QStringLiteral("7"));
    EXPECT_EQ(by[57].inFrom, QStringLiteral("SS"));
    EXPECT_EQ(by[57].memberId, QStringLiteral("M5"));
    EXPECT_EQ(by[61].carNumber, QStringLiteral("7"));
    EXPECT_EQ(by[61].name, QStringLiteral("Ann"));
    EXPECT_EQ(by[61].inFrom, QStringLiteral("LADIES"));
    EXPECT_EQ(by[61].memberId, QStringLiteral("M7"));
}

VM_INSTANTIATE_ENGINES(BracketStore);

} // namespace
} // namespace vm

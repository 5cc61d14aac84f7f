// Slot arithmetic of the brackets, the placing of a list into its block, the
// pairing lists and the names of brackets, sources and saved rounds.
#include "challenges/bracketslot.h"

#include <gtest/gtest.h>

using namespace vm::challenges;

TEST(BracketSlots, PartnersPairingsAndWinners)
{
    struct Case { int slot, partner, pairing, winner; };
    const Case cases[] = {
        {1, 2, 1, 33},   {2, 1, 1, 33},   {31, 32, 31, 48}, {32, 31, 31, 48}, {33, 34, 33, 49},
        {47, 48, 47, 56}, {48, 47, 47, 56}, {49, 50, 49, 57}, {55, 56, 55, 60}, {57, 58, 57, 61},
        {59, 60, 59, 62}, {60, 59, 59, 62}, {61, 62, 61, 63}, {62, 61, 61, 63}, {63, 0, 0, 0},
        {64, 0, 0, 0},   {65, 66, 65, 67}, {66, 65, 65, 67}, {67, 0, 0, 0},    {68, 0, 0, 0},
        {69, 70, 69, 71}, {70, 69, 69, 71}, {71, 0, 0, 0},    {0, 0, 0, 0},     {72, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(BracketSlot::partner(c.slot), c.partner);
        EXPECT_EQ(BracketSlot::pairing(c.slot), c.pairing);
        EXPECT_EQ(BracketSlot::winnerSlot(c.slot), c.winner);
    }
    for (int slot = -1; slot <= 73; ++slot) {
        const bool unused = slot < 1 || slot == 64 || slot == 68 || slot > 71;
        EXPECT_EQ(BracketSlot::isValid(slot), !unused) << slot;
    }
    EXPECT_TRUE(BracketSlot::isSemiFinal(57));
    EXPECT_TRUE(BracketSlot::isSemiFinal(60));
    EXPECT_FALSE(BracketSlot::isSemiFinal(56));
    EXPECT_FALSE(BracketSlot::isSemiFinal(61));
}

TEST(BracketSlots, BlocksByNumberOfCars)
{
    struct Case { int cars, size, start; };
    const Case cases[] = {{0, 4, 57}, {1, 4, 57}, {4, 4, 57}, {5, 8, 49}, {8, 8, 49}, {9, 16, 33},
                          {16, 16, 33}, {17, 32, 1}, {32, 32, 1}, {40, 32, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cars);
        EXPECT_EQ(BracketSlot::blockSize(c.cars), c.size);
        EXPECT_EQ(BracketSlot::blockStart(c.size), c.start);
    }
    EXPECT_EQ(BracketSlot::blockStart(12), 0);
}

TEST(BracketSlots, PlacingFillsTheBlockWithByes)
{
    struct Case {
        const char *what;
        int cars;
        std::vector<int> seedMap;
        std::vector<int> slotOfCar; // slot of car 0, 1, ...
        int byes;
        int size = 0;
    };
    const std::vector<int> cat8{1, 8, 4, 5, 2, 7, 3, 6};
    const Case cases[] = {
        {"full 8 in order", 8, {}, {49, 50, 51, 52, 53, 54, 55, 56}, 0},
        {"5 in order", 5, {}, {49, 50, 51, 52, 53}, 3},
        {"3 of 4", 3, {}, {57, 58, 59}, 1},
        {"8 seeded", 8, cat8, {49, 53, 55, 51, 52, 56, 54, 50}, 0},
        {"5 seeded: the top seeds meet byes", 5, cat8, {49, 53, 55, 51, 52}, 3},
        {"9 in order take the 16-car block", 9, {}, {33, 34, 35, 36, 37, 38, 39, 40, 41}, 7},
        {"no car", 0, {}, {}, 4},
        {"2 seeded into the 8-car block", 2, cat8, {49, 53}, 6, 8},
        {"3 into the 32-car block", 3, {}, {1, 2, 3}, 29, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SlotPlacement> placed = PlaceInBlock(c.cars, c.seedMap, c.size);
        std::vector<int> slotOfCar(c.cars, 0);
        int byes = 0;
        for (const SlotPlacement &p : placed) {
            if (p.bye())
                ++byes;
            else
                slotOfCar[p.index] = p.slot;
        }
        EXPECT_EQ(slotOfCar, c.slotOfCar);
        EXPECT_EQ(byes, c.byes);
        EXPECT_EQ(int(placed.size()), c.size ? c.size : BracketSlot::blockSize(c.cars));
    }
    // More cars than the largest block: the first 32 are placed, nothing beyond slot 32.
    const std::vector<SlotPlacement> many = PlaceInBlock(40);
    ASSERT_EQ(many.size(), 32u);
    EXPECT_EQ(many.back().slot, 32);
    EXPECT_EQ(many.back().index, 31);
    // More cars than a fixed block: the block's number of cars.
    EXPECT_EQ(PlaceInBlock(12, {}, 8).back().index, 7);
}

TEST(BracketSlots, PairingListsMustNameEverySeedOnce)
{
    struct Case { std::vector<int> map; int size; bool usable; };
    const Case cases[] = {
        {{1, 8, 4, 5, 2, 7, 3, 6}, 8, true},
        {{1, 4, 2, 3}, 4, true},
        {{}, 8, false},                      // no list in the profile
        {{0, 0, 0, 0, 0, 0, 0, 0}, 8, false}, // the loader's zeros
        {{1, 8, 4, 5, 2, 7, 3}, 8, false},   // one short
        {{1, 8, 4, 5, 2, 7, 3, 3}, 8, false}, // seed 3 twice, 6 missing
        {{1, 9, 4, 5, 2, 7, 3, 6}, 8, false}, // seed 9 in an 8-car list
        {{1, 8, 4, 5, 2, 7, 3, 6, 99}, 8, true}, // entries past the block are not read
    };
    for (const Case &c : cases) {
        const QString problem = SeedMapProblem(c.map, c.size);
        EXPECT_EQ(problem.isEmpty(), c.usable) << problem.toStdString();
    }
}

TEST(BracketNames, BracketsSourcesAndKeys)
{
    EXPECT_EQ(ShootoutBracketName(ShootoutCompType::SuperShootout, 1), "SUPER1");
    EXPECT_EQ(ShootoutBracketName(ShootoutCompType::Lcq, 3), "CLUB3");
    EXPECT_EQ(ShootoutBracketName(ShootoutCompType::Ladies, 0), "LADIES");
    EXPECT_EQ(ShootoutBracketName(ShootoutCompType::RandomPick, 1), "");
    EXPECT_EQ(BonusBracketName(1), "BONUS");
    EXPECT_EQ(BonusBracketName(5), "BONUS5");
    struct Source { ShootoutCompType type; const char *tag, *caption; };
    const Source sources[] = {{ShootoutCompType::SuperShootout, "SS", "SuperShootout"},
                              {ShootoutCompType::Lcq, "LCQ", "LCQ"},
                              {ShootoutCompType::Ladies, "LADIES", "Ladies"},
                              {ShootoutCompType::RandomPick, "RANDOM", "Random"},
                              {ShootoutCompType::None, "", ""}};
    for (const Source &s : sources) {
        EXPECT_EQ(SourceTag(s.type), s.tag);
        EXPECT_EQ(SourceCaption(s.tag), s.caption);
    }
    EXPECT_EQ(SourceCaption("ladies"), "Ladies");
    EXPECT_EQ(CompTypeOf(2), ShootoutCompType::Lcq);
    EXPECT_EQ(CompTypeOf(5), ShootoutCompType::None);
    EXPECT_EQ(SavedRoundKey("SUPER2", 49), "SaveChalRound,SUPER2,49");
}

// The waiting-car lists: cars in the order added, the first one taken.
#include "engine/waitingcars.h"

#include <gtest/gtest.h>

using namespace vm::twolane;

TEST(WaitingCarList, TakesTheFirstCarAndLeavesAnEmptyListWithoutRows)
{
    WaitingCarList list;
    EXPECT_FALSE(list.takeFirst());
    list.add({QStringLiteral("12 SS"), QStringLiteral("Ann Lee"), QStringLiteral("2001 Mazda")});
    list.add({QStringLiteral("7 A"), QStringLiteral("Bo Dee"), QString()});
    list.remove(5); // no such row: nothing
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.data(list.index(1, 1)).toString(), QStringLiteral("Bo Dee"));
    const std::optional<WaitingCar> first = list.takeFirst();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->key, QStringLiteral("12 SS"));
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.takeFirst()->key, QStringLiteral("7 A"));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(list.takeFirst());
}

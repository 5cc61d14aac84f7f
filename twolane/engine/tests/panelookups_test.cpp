// What the panes read of a car: name and car, index, improvement. Both
// engines.
#include "engine/panelookups.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"

using namespace vm;
using namespace vm::twolane;

class PaneLookupsTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName,"
                                              " DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color, DR_ClassInxDes,"
                                              " DR_BestCourse1, DR_BestCourse2) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                               {QStringLiteral("SS"), QStringLiteral("12"), QStringLiteral("M1"), QStringLiteral("Ann"),
                                QStringLiteral("O'Lee"), QStringLiteral("2001"), QStringLiteral("Mazda"), QString(),
                                QStringLiteral("Red"), QStringLiteral("NOCLASS"), 12.468, 9999.997})
                        .ok());
    }
};

TEST_P(PaneLookupsTest, NameAndCarOfAnEntry)
{
    const NameAndCar found = GetNameAndCar(db(), QStringLiteral("12ss"), QStringLiteral("12"), QStringLiteral("ss"));
    EXPECT_EQ(found.name, QStringLiteral("Ann O'Lee"));
    EXPECT_EQ(found.car, QStringLiteral("2001 Mazda  Red")); // the empty model keeps its blanks
    const NameAndCar bye = GetNameAndCar(db(), QStringLiteral("bye"), QString(), QString());
    EXPECT_TRUE(bye.name.isEmpty() && bye.car.isEmpty());
    EXPECT_TRUE(GetNameAndCar(db(), QStringLiteral("13SS"), QStringLiteral("13"), QStringLiteral("SS")).name.isEmpty());
}

TEST_P(PaneLookupsTest, IndexOfTheCarsIndexClass)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Index) VALUES (?, ?)"),
                           {QStringLiteral("PAX"), 0.875})
                    .ok());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_ClassInxDes = ? WHERE DR_Number = ?"),
                           {QStringLiteral("PAX"), QStringLiteral("12")})
                    .ok());
    EXPECT_DOUBLE_EQ(GetIndexClass(db(), QStringLiteral("12"), QStringLiteral("SS")), 0.875);
}

TEST_P(PaneLookupsTest, IndexOfAMissingIndexClassIsZero)
{
    EXPECT_EQ(GetIndexClass(db(), QStringLiteral("12"), QStringLiteral("SS")), 0);
    EXPECT_EQ(GetIndexClass(db(), QStringLiteral("99"), QStringLiteral("SS")), 0);
}

TEST_P(PaneLookupsTest, ImprovementAgainstTheLanesBest)
{
    EXPECT_EQ(RunImprovement(db(), QStringLiteral("12"), QStringLiteral("ss"), 0, QStringLiteral("12.345")),
              QStringLiteral("Fastest Left by 0.123"));
    EXPECT_EQ(RunImprovement(db(), QStringLiteral("12"), QStringLiteral("SS"), 4, QStringLiteral("12.468")),
              QStringLiteral("Slower by 0.000. Fastest Left is 12.468"));
    // The right lane's best is a no-time value: nothing to compare.
    EXPECT_EQ(RunImprovement(db(), QStringLiteral("12"), QStringLiteral("SS"), 1, QStringLiteral("12.0")), QString());
    EXPECT_EQ(RunImprovement(db(), QStringLiteral("77"), QStringLiteral("SS"), 0, QStringLiteral("12.0")), QString());
}

VM_INSTANTIATE_ENGINES(PaneLookupsTest);

TEST(PaneImprovement, RightLaneSlowerAndNoBest)
{
    EXPECT_EQ(ImprovementText(12.345, 1, 12.395), QStringLiteral("Slower by 0.050. Fastest Right is 12.345"));
    EXPECT_EQ(ImprovementText(0, 1, 12.0), QString());
    EXPECT_EQ(ImprovementText(9.5, 3, 9.0), QStringLiteral("Fastest Right by 0.500"));
    EXPECT_EQ(ImprovementText(9.5, 2, 10.0), QStringLiteral("Slower by 0.500. Fastest Left is 09.500"));
}

// The in-memory class table and the entrant accessors on a small event.
#include "db/classtable.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QSqlRecord>

using namespace vm;

namespace {

class ClassTableTest : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM Classes").ok());
        // Positions 0, 1 and 4; a blank designation; a class without a
        // position; two designations that differ only in case.
        const char *rows[] = {
            "(0, 'S1', 0, 0, 2, 1)",      "(1, 's1', 1, 1, 1, 2)",   "(4, ' M4 ', NULL, 99, 3, 3)",
            "(2, '   ', 0, 0, 0, 0)",     "(NULL, 'NP', 0, 0, 0, 0)",
        };
        for (const char *r : rows)
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, "
                                                        "Class_Category, Class_Scoring, Class_Work_Heat, "
                                                        "Class_Run_Heat) VALUES ")
                                             + r)
                            .ok());
    }
    void TearDown() override
    {
        ResetClassTable();
        masterRegistration() = MasterRegistration();
        test::EventTest::TearDown();
    }
};

TEST_P(ClassTableTest, LoadsByPositionAndSkipsClassesWithoutOne)
{
    ClassTable table;
    const ClassTableLoad load = LoadClassTable(db(), table);
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    EXPECT_EQ(load.skippedRows, QStringList({"NP"}));
    ASSERT_EQ(table.count(), 5);
    EXPECT_EQ(table.classAt(0)->designation, "S1");
    EXPECT_EQ(table.classAt(1)->designation, "s1");
    EXPECT_TRUE(table.classAt(2)->isEmpty()); // the blank designation is not loaded
    EXPECT_TRUE(table.classAt(3)->isEmpty());
    const ClassRecord *m4 = table.classAt(4);
    EXPECT_EQ(m4->designation, "M4");
    EXPECT_EQ(m4->category, 5); // null category
    EXPECT_EQ(m4->scoring, 99);
    EXPECT_EQ(m4->workHeat, 3);
    EXPECT_EQ(m4->runHeat, 3);
    EXPECT_EQ(m4->combinedBest, 10000);
    EXPECT_EQ(m4->bestCarNumber, "    ");
    EXPECT_EQ(m4->courseBest[0], 0);
    EXPECT_EQ(table.classAt(2)->combinedBest, 0);
    EXPECT_EQ(table.classAt(5), nullptr);
    EXPECT_EQ(table.classAt(-1), nullptr);

    // Every missing class gives -1, an empty designation included.
    struct Case {
        const char *designation;
        int index;
    } cases[] = {{"S1", 0}, {"s1", 1}, {" S1 ", 0}, {"M4", 4}, {"NP", -1}, {"X", -1}, {"", -1}, {"   ", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(FindClassIndex(table, c.designation), c.index) << c.designation;
}

TEST_P(ClassTableTest, ProgramTableFollowsTheOpenEvent)
{
    ClassRecord old;
    old.designation = "OLD";
    ClassTable::program().setRecords(QVector<ClassRecord>(9, old));
    EXPECT_EQ(FindClassIndex("OLD"), 8);
    EXPECT_FALSE(LoadClassTable()); // no event open: the table is emptied
    EXPECT_EQ(ClassTable::program().count(), 0);
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    ASSERT_TRUE(LoadClassTable());
    EXPECT_EQ(ClassTable::program().count(), 5);
    EXPECT_EQ(FindClassIndex("OLD"), kNoClass);
    EXPECT_EQ(FindClassIndex("M4"), 4);
    ResetClassTable();
    EXPECT_EQ(ClassTable::program().count(), 0);
}

TEST_P(ClassTableTest, EntrantAccessors)
{
    ASSERT_TRUE(ExecuteSql(db(),
                           "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_ClassInxDes, "
                           "DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color) VALUES "
                           "('S1', '12', 'M100', ' Ann ', ' Lee', ' PAX', '2004', ' Mazda', 'Miata ', 'Red')")
                    .ok());
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_Car_Make, DR_Car_Color) "
                                 "VALUES ('O''X', '7', 'Bo', 'Ford', 'Blue')")
                    .ok());
    bool ok = false;
    EXPECT_EQ(GetMemberId(db(), "S1", "12", &ok), "M100");
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetMemberId(db(), "s1", "12"), "M100"); // texts compare without case
    EXPECT_EQ(GetMemberId(db(), "S1", "99", &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetMemberId(db(), "O'X", "7", &ok), ""); // a null member number
    EXPECT_FALSE(ok);

    QSqlRecord ann, bo;
    ASSERT_TRUE(FindDriver(db(), "S1", "12", &ann));
    ASSERT_TRUE(FindDriver(db(), "O'X", "7", &bo));
    EXPECT_FALSE(FindDriver(db(), "S1", "13"));
    EXPECT_EQ(DriverFullName(ann), "Ann Lee");
    EXPECT_EQ(CurrentDriverName(bo), "Bo");
    EXPECT_EQ(GetCarDescription(ann, true), "2004 Mazda Miata Red");
    EXPECT_EQ(CurrentDriverCarText(ann, false), "Mazda Miata Red");
    EXPECT_EQ(GetCarDescription(bo, true), "Ford Blue");
    EXPECT_EQ(CurrentIndexClass(ann), " PAX"); // the row's value as it stands
    EXPECT_EQ(CurrentIndexClass(bo), "");

    // Runs of M100: the best clean raw time per course.
    const char *runs[] = {
        "(1, 45.2, 0, 3)",   // three cones still count as 45.2
        "(1, 44.0, 2, 0)",   // DNF
        "(1, 43.0, 0, 100)", // missed gate
        "(1, 0, 0, 0)",      // no time
        "(1, 42.0, 8, 0)",   "(1, 41.0, 3, 0)", "(1, 40.0, 4, 0)",
        "(2, 50.0, 2, 0)",   "(2, 49.0, 0, 200)",
    };
    for (const char *r : runs)
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO CombTimes (CT_MemberID, CT_CourseNum, CT_Time, CT_Stat, "
                                                    "CT_Cone) VALUES ('M100', ")
                                         + QString(r).mid(1))
                        .ok());
    EXPECT_DOUBLE_EQ(BestCleanRawTime(db(), "M100", 1), 45.2);
    EXPECT_DOUBLE_EQ(BestCleanRawTime(db(), "M100", 2), 10000);
    EXPECT_DOUBLE_EQ(BestCleanRawTime(db(), "NOBODY", 1), 10000);
}

TEST(ClassTableText, SmallHelpers)
{
    EXPECT_EQ(RunColumnName(2, 10), "CT_C2_R10");
    EXPECT_EQ(RunColumnName(0, 2), "CT_C0_R2");
    EXPECT_EQ(TrimAtNull(QString("  AB ") + QChar(0) + "CD"), "AB");
    EXPECT_EQ(TrimAtNull(QString(QChar(0)) + "AB"), "");
    EXPECT_EQ(TrimAtNull(" AB "), "AB");
    EXPECT_EQ(DriverClassColumn(), "Dr_ClassDes");
    EXPECT_EQ(DriverTableName(), "Driver");
}

VM_INSTANTIATE_ENGINES(ClassTableTest);

} // namespace

// The class and driver tree, on both engines.
#include "entranttestutil.h"
#include "entrants/classdrivertree.h"
#include "fixtures.h"

using namespace vm;
using vm::test::addEntrant;
using vm::test::printTable;
using vm::test::rows;

namespace {

class Tree : public test::EventTest {};

TEST_P(Tree, BuildShowsEveryEntrantAndWritesNothing)
{
    addEntrant(db(), "S1", "12", "M1", "Jan", "Doe");
    addEntrant(db(), "S1", "3", "M2", "Al", "Bee");
    addEntrant(db(), "PAX", "7", "M3", "Cy", "Dee");
    addEntrant(db(), "s1", "5", "M4", "Low", "Case"); // differs in case only: no node
    addEntrant(db(), "XX", "5", "M5", "Ex", "Tra");   // no such class
    addEntrant(db(), "UD", "5", "M6", "Un", "Classed");
    ExecuteSql(db(), "UPDATE Classes SET Class_Status = 'Provisional' WHERE Class_Designation = 'S1'");
    const QStringList before = rows(db(), "SELECT DR_ID, DR_ClassDes, DR_Number, DR_Number_Int FROM Driver ORDER BY DR_ID");

    ClassDriverTree tree;
    QStringList progress;
    ASSERT_TRUE(tree.BuildEventTree(db(), false, [&](const QString &t) { progress << t; }));
    printTable("tree", tree.dump());
    // Once per class as the walk reaches it, in the order of the entrants.
    EXPECT_EQ(progress, QStringList({"Reading PAX", "Reading S1", "Reading s1", "Reading UD", "Reading XX"}))
        << progress.join("|").toStdString();
    EXPECT_EQ(tree.dump(), QStringList({"Street", "  S1   [2 drivers]", "    #3 Al Bee", "    #12 Jan Doe", "Prepared",
                                        "Modified", "Index", "  PAX  (Index Class) [1 drivers]", "    #7 Cy Dee",
                                        "Ladies", "Other", "  Unclassed Drivers () [3 drivers]", "    #5 Low Case",
                                        "    #5 Un Classed", "    #5 Ex Tra"}))
        << tree.dump().join("\n").toStdString();
    EXPECT_EQ(tree.driverCount(), 6);
    EXPECT_EQ(tree.caption(), "All Heats (6 Drivers)");
    EXPECT_EQ(tree.nodes()[tree.classNode("S1")].colour, 255 + 256 * 128);
    EXPECT_TRUE(tree.nodes()[tree.classNode("S1")].bold);
    EXPECT_GE(tree.find("12S1"), 0);
    // Three unclassed entrants with car 5: each shown, keys kept apart.
    EXPECT_EQ(tree.problems().size(), 2);
    // Nothing was rewritten.
    EXPECT_EQ(rows(db(), "SELECT DR_ID, DR_ClassDes, DR_Number, DR_Number_Int FROM Driver ORDER BY DR_ID"), before);

    // Single-node upkeep after a save, a swap and a delete.
    tree.AddDriverNode("S1", "40", "New Comer", 99);
    EXPECT_EQ(tree.nodes()[tree.classNode("S1")].text, "S1   [3 drivers]");
    EXPECT_TRUE(tree.RefreshDriverNode("S1", "012", "Renamed"));
    EXPECT_GE(tree.find("012S1"), 0);
    EXPECT_TRUE(tree.RemoveDriverNode("S1", "40"));
    EXPECT_EQ(tree.driverCount(), 6);
    EXPECT_EQ(tree.nodes()[tree.classNode("S1")].text, "S1   [2 drivers]");
}

// Bad class rows are noted and the build goes on.
TEST_P(Tree, BadClassRowsDoNotStopTheBuild)
{
    ExecuteSql(db(), "INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (9, 'Street', 9)");
    ExecuteSql(db(), "INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Category, Class_Scoring, Class_Status)"
                     " VALUES (20, 'Q1', 9, 0, 'Half')");
    ExecuteSql(db(), "INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Category, Class_Scoring)"
                     " VALUES (21, 'S1', 0, 0)");
    ExecuteSql(db(), "INSERT INTO ClassStatuses (ClassStatusText, ClassStatusColorRed) VALUES ('Half', 200)");
    addEntrant(db(), "Q1", "1", "M1", "Qu", "One");
    addEntrant(db(), "S2", "2", "M2", "Es", "Two");
    ClassDriverTree tree;
    ASSERT_TRUE(tree.BuildEventTree(db(), true));
    printTable("tree with bad class rows", tree.dump());
    printTable("problems", tree.problems());
    EXPECT_EQ(tree.problems().size(), 3);
    const int q1 = tree.classNode("Q1");
    ASSERT_GE(q1, 0);
    EXPECT_EQ(tree.nodes()[q1].colour, 200);
    EXPECT_EQ(tree.nodes()[tree.nodes()[q1].parent].text, "Street"); // the first category of that name
    EXPECT_EQ(tree.driverCount(), 2);
    EXPECT_GE(tree.classNode("N"), 0); // empty classes shown on request
}

// A category is shown when it holds a class that is scored; one named
// Other, in any letter case, is always shown.
TEST_P(Tree, CategoriesWithoutScoredClassesAreNotShown)
{
    ExecuteSql(db(), "INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (30, 'Idx', 30)");
    ExecuteSql(db(), "INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Category, Class_Scoring)"
                     " VALUES (30, 'IX', 30, 99)");
    ExecuteSql(db(), "INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (31, 'Empty', 31)");
    ExecuteSql(db(), "INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (32, 'other', 32)");
    ExecuteSql(db(), "INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (33, 'Plain', 33)");
    ExecuteSql(db(), "INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Category, Class_Scoring)"
                     " VALUES (33, 'PL', 33, 0)");
    for (bool showEmpty : {false, true}) {
        SCOPED_TRACE(showEmpty);
        ClassDriverTree tree;
        ASSERT_TRUE(tree.BuildEventTree(db(), showEmpty));
        EXPECT_EQ(tree.find("Idx"), -1);
        EXPECT_EQ(tree.find("Empty"), -1);
        EXPECT_GE(tree.find("other"), 0);
        // Shown for its scored class, also while that class is hidden as empty.
        EXPECT_GE(tree.find("Plain"), 0);
        EXPECT_EQ(tree.classNode("PL") >= 0, showEmpty);
    }
}

// An event with the statuses but without the classes' status column, then
// one without the statuses either, shows the same tree, uncoloured.
TEST_P(Tree, EventWithoutClassStatusesShowsTheTreeUncoloured)
{
    addEntrant(db(), "S1", "12", "M1", "Jan", "Doe");
    addEntrant(db(), "S1", "3", "M2", "Al", "Bee");
    addEntrant(db(), "XX", "5", "M5", "Ex", "Tra");
    ASSERT_TRUE(ExecuteSql(db(), "UPDATE Classes SET Class_Status = 'Provisional' WHERE Class_Designation = 'S1'").ok());
    struct Step {
        const char *what;
        const char *change;
    } steps[] = {
        {"no Class_Status column", "ALTER TABLE Classes DROP COLUMN Class_Status"},
        {"no ClassStatuses table either", "DROP TABLE ClassStatuses"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(ExecuteSql(db(), step.change).ok());
        ClassDriverTree tree;
        ASSERT_TRUE(tree.BuildEventTree(db(), false));
        EXPECT_EQ(tree.dump(), QStringList({"Street", "  S1   [2 drivers]", "    #3 Al Bee", "    #12 Jan Doe", "Prepared",
                                            "Modified", "Index", "Ladies", "Other", "  Unclassed Drivers () [1 drivers]",
                                            "    #5 Ex Tra"}))
            << tree.dump().join("\n").toStdString();
        EXPECT_EQ(tree.nodes()[tree.classNode("S1")].colour, 0);
        EXPECT_FALSE(tree.nodes()[tree.classNode("S1")].bold);
        EXPECT_TRUE(tree.problems().isEmpty()) << tree.problems().join("; ").toStdString();
    }
}

TEST_P(Tree, EmptyEventShowsClassesOnly)
{
    ClassDriverTree tree;
    ASSERT_TRUE(tree.BuildEventTree(db(), false));
    EXPECT_EQ(tree.driverCount(), 0);
    EXPECT_EQ(tree.caption(), "");
    EXPECT_EQ(tree.classNode("S1"), -1);
    EXPECT_GE(tree.unclassedNode(), 0);
    EXPECT_EQ(ClassDriverTree::DesignationOfText("AS  (Index Class) [2 drivers]"), "AS");
    EXPECT_EQ(ClassDriverTree::DesignationOfText(" (x"), "(x");
}

VM_INSTANTIATE_ENGINES(Tree);

} // namespace

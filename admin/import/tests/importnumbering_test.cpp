// Control-file lists and choices, session numbers, category classes and
// tire makers: the look-ups of an import run, without a database.
#include "import/controlfile.h"
#include "import/importnumbering.h"

#include <gtest/gtest.h>

using namespace vm::import;

TEST(ImportControlFile, ListItemsAndChoices)
{
    const struct {
        const char *file, *item;
    } items[] = {{"CSVImport.dll", "_Standard"}, {"CSVImport-Club.dll", "Club"}, {"csvimport-Test.DLL", "Test"}};
    for (const auto &i : items)
        EXPECT_EQ(ControlFileItem(QLatin1String(i.file)), QLatin1String(i.item)) << i.file;

    const QStringList list{"Club", "_Standard", "Standard", " "};
    EXPECT_EQ(ControlFileOfChoice("/p", list, -1), "/p/CSVImport.dll");
    EXPECT_EQ(ControlFileOfChoice("/p", list, 0), "/p/CSVImport-Club.dll");
    EXPECT_EQ(ControlFileOfChoice("/p", list, 1), "/p/CSVImport.dll");
    EXPECT_EQ(ControlFileOfChoice("/p", {"standard"}, 0), "/p/CSVImport.dll");
    EXPECT_EQ(ControlFileOfChoice("/p", list, 3), "/p/CSVImport.dll");
    EXPECT_EQ(ControlFileOfChoice("/p", {}, -1), "/p/CSVImport.dll");
}

TEST(ImportControlFile, RuleLines)
{
    const ControlFile cf = ParseControlFile(
        "DR_Number,DR_ClassDes,TIMESLOTX\r\n\r\nSET RNDMEMBERIDPREFIX= Q \r\nSETX=1\r\nDR_ClassDes>Street=S1\r\n"
        "dr_classdes>street=S2\r\nDR_ClassDes>gone=null\r\nDR_ClassDes>bad\r\nDR_ClassDes>a=b=c\r\n");
    EXPECT_EQ(cf.keywords, QStringList({"DR_Number", "DR_ClassDes", "TIMESLOTX"}));
    EXPECT_TRUE(cf.timeSlotMode);
    EXPECT_EQ(cf.memberPrefix, "Q");
    EXPECT_EQ(cf.translate("DR_CLASSDES", "STREET"), "S1"); // the first line that applies
    EXPECT_EQ(cf.translate("DR_ClassDes", "Gone"), QString());
    EXPECT_EQ(cf.translate("DR_ClassDes", "a"), "a");
    EXPECT_EQ(cf.translate("DR_Number", "Street"), "Street");
}

TEST(ImportNumbering, SessionNumbers)
{
    SessionNumbers s;
    EXPECT_EQ(s.TakeFreeSessionNumber(1), 1);
    EXPECT_EQ(s.TakeFreeSessionNumber(1), 2);
    EXPECT_EQ(s.TakeFreeSessionNumber(1), 3);
    EXPECT_EQ(s.TakeFreeSessionNumber(1), 4);
    EXPECT_EQ(s.TakeFreeSessionNumber(19), 19);
    EXPECT_EQ(s.TakeFreeSessionNumber(250), 250);
    EXPECT_EQ(s.TakeFreeSessionNumber(250), -1);
    EXPECT_EQ(s.TakeFreeSessionNumber(251), -1);
    EXPECT_EQ(s.TakeFreeSessionNumber(0), -1);
}

TEST(ImportNumbering, CategoryClasses)
{
    const QStringList index{"X", "XP"};
    const struct {
        const char *text;
        QSet<QString> classes;
        const char *category, *rest;
    } cases[] = {
        {"XPSTS", {"X", "XP", "PSTS"}, "X", "PSTS"},
        {"XPSTS", {"X", "XP", "XPSTS"}, "", "XPSTS"},
        {"XPSTS", {"X", "XP"}, "X", "PSTS"},
        {"OPENSTS", {"STS"}, "OPEN", "STS"},
        {"STS", {"STS"}, "", "STS"},
    };
    for (const auto &c : cases) {
        const CategorySplit s = SplitCategoryClass(QLatin1String(c.text), index, c.classes);
        EXPECT_EQ(s.category, QLatin1String(c.category)) << c.text;
        EXPECT_EQ(s.rest, QLatin1String(c.rest)) << c.text;
    }
    EXPECT_EQ(SplitCategoryClass("sts", {}, {}).rest, "STS");
}

TEST(ImportNumbering, TireMakers)
{
    const QVector<std::pair<int, QString>> makers{{1, "Acme "}, {3, "Rera"}};
    EXPECT_EQ(LookupTireMakerCode(" rera ", makers), 3);
    EXPECT_EQ(LookupTireMakerCode("Acme", makers), -1); // stored with a trailing blank
    EXPECT_EQ(LookupTireMakerCode("Zed", makers), -1);
}

TEST(ImportNumbering, TimeSlotCapacityCountsEveryDrawOfTheClass)
{
    TimeSlots t;
    QString error;
    ASSERT_TRUE(t.loadSlots("h\r\nAM,1,A,2\r\nPM,2,A,3\r\n", &error));
    ASSERT_TRUE(t.loadPool("1,2,3,4,5,6\r\n", &error));
    int placed = 0;
    for (const char *slot : {"AM", "PM", "pm", "PM", "PM"})
        if (const auto s = t.FindTimeSlot(QLatin1String(slot)); s && t.DrawSlotCarNumber(s->classDes))
            ++placed;
    EXPECT_EQ(placed, 3);
    EXPECT_FALSE(t.FindTimeSlot("AM"));

    TimeSlots bad;
    EXPECT_FALSE(bad.loadSlots("h\r\nAM,1,A\r\n", &error));
    EXPECT_EQ(error, "Error reading Time Slot configuration file.  Please contact support.");
    EXPECT_FALSE(bad.loadSlots("h\r\nAM,26,A,2\r\n", &error));
    EXPECT_FALSE(bad.loadPool(QString("1,").repeated(27) + "1\r\n", &error));
    EXPECT_EQ(error, "Error reading Car Numbers configuration file.  Please contact support.");
}

// A pool of one number: each class gets it once, then the pool is spent
// for that class and says so instead of drawing again.
TEST(ImportNumbering, DrawsEndWhenThePoolIsSpent)
{
    TimeSlots t;
    QString error;
    ASSERT_TRUE(t.loadPool("9\r\n", &error));
    EXPECT_EQ(t.DrawSlotCarNumber("A"), 9);
    EXPECT_EQ(t.DrawSlotCarNumber("B"), 9);
    EXPECT_FALSE(t.DrawSlotCarNumber("A"));
    TimeSlots empty;
    EXPECT_FALSE(empty.DrawSlotCarNumber("A"));
}

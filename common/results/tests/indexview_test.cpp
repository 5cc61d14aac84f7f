// The knockout index view both publishing programs show: what each key and
// picker code opens, and the list arguments it asks its program's list for.
#include "db/sqlexecutor.h"
#include "db/stores/event/varname.h"
#include "fixtures.h"
#include "results/indexview.h"

#include <gtest/gtest.h>

namespace vm::standings {
namespace {

// The list builder's text: a heading and two lines, so the view's lines
// after the title show what it kept of it.
const QString kListText = QStringLiteral("head\r\nfirst\r\nsecond\r\n");

class IndexViewDb : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = 5, Event_NumRunsPerCourse = 4")).ok());
        // Two transfer from the LCQ, in every round (by difference).
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM OzmCompTypeData WHERE CompType = 2")).ok());
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO OzmCompTypeData (CompType, Method, NumTransfer)"
                                                    " VALUES (2, 'DIFF', 2)"))
                        .ok());
        ASSERT_TRUE(SetVarName(db(), QStringLiteral("CurrentHeat"), QStringLiteral("3")));
    }

    IndexViewKeys keys(bool ladiesBlue = false, int runsPerCourse = 4)
    {
        return IndexViewKeys(
            db(), runsPerCourse,
            [this](const QString &kind, int heat, int round) {
                asked = kind + u'|' + QString::number(heat) + u'|' + QString::number(round);
                return kListText;
            },
            IndexViewKeys::Options{ladiesBlue});
    }

    void setRound(const char *value)
    {
        if (*value) {
            ASSERT_TRUE(SetVarName(db(), QStringLiteral("CurrentKnockOutRound"), QString::fromLatin1(value)));
        } else {
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM VarName WHERE FieldName = ?"),
                                   {QStringLiteral("CurrentKnockOutRound")})
                            .ok());
        }
    }

    QString asked;
};

TEST_P(IndexViewDb, EachKeyOpensItsViewWithTitleColourAndListArguments)
{
    struct Case {
        const char *announceType, *round; // VarName values; "" for a missing round
        int fkey;                          // F1..F8, 0 for a digit key
        int digit;
        const char *title, *asked;
        int color;
        bool shortList;
    } cases[] = {
        {"SS", "6", 1, 0, "SuperShootout Index Results", "SS|3|0", kIndexGreen, false},
        // The round as recorded: a run number past the runs per course is a round.
        {"LCQ", "6", 1, 0, "Heat 3 KnockOut Round 2 Results (2 Transfer)", "LCQ|3|0", kIndexRed, true},
        {"LCQ", "2", 1, 0, "Heat 3 KnockOut Round 2 Results (2 Transfer)", "LCQ|3|0", kIndexRed, true},
        // No round recorded: the title names none.
        {"LCQ", "", 1, 0, "Heat 3 KnockOut Round  Results (2 Transfer)", "LCQ|3|0", kIndexRed, true},
        {"LCQ", "6", 2, 0, "SuperShootout Index Results", "SS|0|0", kIndexGreen, false},
        {"LCQ", "6", 3, 0, "KnockOut Round 2 Results (2 Transfer)", "LCQ|0|0", kIndexRed, false},
        {"LCQ", "3", 3, 0, "Heat 3 KnockOut Round 3 Results (2 Transfer)", "LCQ|0|0", kIndexRed, false},
        {"LCQ", "", 3, 0, "Heat 3 KnockOut Round  Results (2 Transfer)", "LCQ|0|0", kIndexRed, false},
        {"LCQ", "6", 4, 0, "Ladies Index Results", "LADIES|0|0", kIndexBlue, false},
        {"LCQ", "6", 5, 0, "KnockOut Round 1 Results (2 Transfer)", "LCQ|0|5", kIndexRed, false},
        {"LCQ", "6", 8, 0, "KnockOut Round 4 Results (2 Transfer)", "LCQ|0|8", kIndexRed, false},
        {"LCQ", "6", 0, 2, "KnockOut Index Results, Heat: 2", "LCQ|2|0", kIndexRed, false},
        {"SS", "6", 0, 5, "SuperShootout Index Results, Heat: 5", "SS|5|0", kIndexGreen, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.announceType) + " round '" + c.round + "' F" + std::to_string(c.fkey) + " digit "
                     + std::to_string(c.digit));
        ASSERT_TRUE(SetVarName(db(), QStringLiteral("VmAnnounceType"), QString::fromLatin1(c.announceType)));
        setRound(c.round);
        IndexViewKeys k = keys();
        if (c.fkey)
            k.functionKey(c.fkey);
        else
            k.digitKey(c.digit);
        const IndexView &v = k.view();
        EXPECT_TRUE(v.visible);
        EXPECT_EQ(v.header, QString::fromLatin1(c.fkey ? kIndexHeaderH1 : kIndexHeaderH2));
        EXPECT_EQ(v.color, c.color);
        EXPECT_EQ(v.shortList, c.shortList);
        EXPECT_EQ(asked, QString::fromLatin1(c.asked));
        // The title, then the list without its heading, the piece after the
        // last line end included.
        EXPECT_EQ(v.lines, QStringList({QString::fromLatin1(c.title), QStringLiteral("first"), QStringLiteral("second"),
                                        QString()}));
    }
}

TEST_P(IndexViewDb, F1HidesAVisibleViewAndTheDigitKeysKeepTheKindOfTheLastView)
{
    ASSERT_TRUE(SetVarName(db(), QStringLiteral("VmAnnounceType"), QStringLiteral("SS")));
    IndexViewKeys k = keys();
    k.functionKey(4);
    EXPECT_EQ(k.kind(), QStringLiteral("LADIES|0"));
    k.digitKey(2);
    EXPECT_EQ(k.kind(), QStringLiteral("LADIES|0"));
    EXPECT_EQ(asked, QStringLiteral("LADIES|2|0"));
    EXPECT_EQ(k.view().lines.value(0), QStringLiteral("KnockOut Index Results, Heat: 2"));
    EXPECT_EQ(k.view().color, kIndexRed);
    k.functionKey(1);
    EXPECT_FALSE(k.view().visible);
    EXPECT_EQ(k.kind(), QStringLiteral("LADIES|0")); // hiding leaves it
    k.functionKey(1);
    EXPECT_TRUE(k.view().visible);
    EXPECT_TRUE(k.kind().isEmpty());
    // The first digit key after F1 takes the current competition and keeps it.
    k.digitKey(3);
    EXPECT_EQ(k.kind(), QStringLiteral("SS|3"));
    k.digitKey(4);
    EXPECT_EQ(k.kind(), QStringLiteral("SS|3"));

    // The announcer shows a ladies view of a heat in the ladies' colour.
    IndexViewKeys blue = keys(true);
    blue.functionKey(4);
    blue.digitKey(2);
    EXPECT_EQ(blue.view().color, kIndexBlue);
    EXPECT_EQ(IndexColourName(blue.view().color), QStringLiteral("blue"));
}

TEST_P(IndexViewDb, PickerCodesOpenTheKnockoutViewOfAHeatAndARound)
{
    setRound("6");
    struct Case {
        const char *code;
        bool taken;
        const char *title; // "" for none
        const char *asked;
    } cases[] = {
        {"H2K3", true, "Heat 2 KnockOut Round 3 Results (2 Transfer)", "LCQ|2|3"},
        {"K2", true, "Heat 3 KnockOut Round 2 Results (2 Transfer)", "LCQ|3|2"},
        {"H1", true, "Heat 1 KnockOut Round 2 Results (2 Transfer)", "LCQ|1|2"},
        {"XK1H5", true, "Heat 5 KnockOut Round 1 Results (2 Transfer)", "LCQ|5|1"},
        {"K7", false, "", ""},
        {"H9", false, "", ""},
        {"STR", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        asked.clear();
        IndexViewKeys k = keys();
        EXPECT_EQ(k.pickerCode(QString::fromLatin1(c.code)), c.taken);
        EXPECT_EQ(asked, QString::fromLatin1(c.asked));
        EXPECT_EQ(k.view().visible, c.taken);
        if (c.taken) {
            EXPECT_EQ(k.view().lines.value(0), QString::fromLatin1(c.title));
            EXPECT_EQ(k.view().header, QString::fromLatin1(kIndexHeaderH1));
            EXPECT_EQ(k.view().color, kIndexRed);
            EXPECT_TRUE(k.kind().isEmpty()); // the digit keys' kind is not changed
        }
    }
}

TEST_P(IndexViewDb, AKnockoutViewOfNoHeatAndNoRoundHasNoTitle)
{
    struct Case {
        int heat, round;
        const char *firstLine, *asked;
    } cases[] = {
        {0, 2, "Heat 3 KnockOut Round 2 Results (2 Transfer)", "LCQ|0|2"},
        {2, 0, "Heat 2 KnockOut Round 2 Results (2 Transfer)", "LCQ|2|0"},
        {0, 0, "first", "LCQ|0|0"},
        {-1, 2, "first", "LCQ|0|0"},
        {2, -1, "first", "LCQ|0|0"},
    };
    setRound("6");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.heat) + "/" + std::to_string(c.round));
        IndexViewKeys k = keys();
        k.showLcqIndex(c.heat, c.round);
        EXPECT_EQ(k.view().lines.value(0), QString::fromLatin1(c.firstLine));
        EXPECT_EQ(asked, QString::fromLatin1(c.asked));
    }
}

// With eight runs a course, F5 to F8 and a recorded 6 are not past the runs
// of a course: the titles name no later round.
TEST_P(IndexViewDb, EightRunsACourseGiveTheTitlesWithoutALaterRound)
{
    setRound("6");
    struct Case {
        int fkey;
        const char *title, *asked;
    } cases[] = {
        {5, "KnockOut Round Results (2 Transfer)", "LCQ|0|5"},
        {8, "KnockOut Round Results (2 Transfer)", "LCQ|0|8"},
        {3, "Heat 3 KnockOut Round 6 Results (2 Transfer)", "LCQ|0|0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fkey);
        IndexViewKeys k = keys(false, 8);
        k.functionKey(c.fkey);
        EXPECT_EQ(k.view().lines.value(0), QString::fromLatin1(c.title));
        EXPECT_EQ(asked, QString::fromLatin1(c.asked));
        EXPECT_EQ(k.view().color, kIndexRed);
    }
}

VM_INSTANTIATE_ENGINES(IndexViewDb);

} // namespace
} // namespace vm::standings

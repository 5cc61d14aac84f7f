// Heat list entries, the work-heat table, the automatic deal and the heat
// lists of a 12-class event dealt over one, three and six heats and
// stored through the window's save.
#include "configtestsupport.h"
#include "eventconfig.h"
#include "fixtures.h"

#include "core/profile.h"
#include "db/eventdatabase.h"
#include "db/stores/classes/classstore.h"

#include <map>
#include <set>

namespace vm::config {
namespace {

TEST(HeatEntryTest, DesignationIsBeforeTheLastDash)
{
    struct Case {
        const char *entry;
        const char *designation;
        int count;
    };
    const Case cases[] = {
        {"STR-12", "STR", 12}, {"SS-L-4", "SS-L", 4}, {"A-B-C-0", "A-B-C", 0}, {"STR", "STR", 0}, {"X-", "X", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClassOfEntry(QString::fromLatin1(c.entry)), QString::fromLatin1(c.designation)) << c.entry;
        EXPECT_EQ(CountOfEntry(QString::fromLatin1(c.entry)), c.count) << c.entry;
    }
    EXPECT_EQ(ClassOfEntry(MakeEntry(QStringLiteral("SS-L"), 4)), QStringLiteral("SS-L"));
}

TEST(HeatEntryTest, LookUpsInAList)
{
    const QStringList list = {QStringLiteral("A-3"), QStringLiteral("STR-12"), QStringLiteral(" B -5"),
                              QStringLiteral("STR-7")};
    EXPECT_EQ(FindListEntry(list, QStringLiteral("STR-12")), 1);
    EXPECT_EQ(FindListEntry(list, QStringLiteral("STR")), -1);
    EXPECT_EQ(FindClassDriverCount(list, QStringLiteral("STR")), 12); // the first entry of the class
    EXPECT_EQ(FindClassDriverCount(list, QStringLiteral("B")), 5);    // blanks removed on both sides
    EXPECT_EQ(FindClassDriverCount(list, QStringLiteral("C")), 0);
    QStringList removed = list;
    RemoveClassEntry(removed, QStringLiteral("STR"));
    EXPECT_EQ(removed, QStringList({QStringLiteral("A-3"), QStringLiteral(" B -5"), QStringLiteral("STR-7")}));
    RemoveClassEntry(removed, QStringLiteral("B")); // exact: " B " is not "B"
    EXPECT_EQ(removed.size(), 3);
}

TEST(WorkHeatTest, TableOfTheHeatCounts)
{
    const std::map<int, std::vector<int>> table = {
        {2, {2, 1}}, {3, {3, 1, 2}}, {4, {3, 4, 1, 2}}, {5, {4, 5, 1, 2, 3}}, {6, {4, 5, 6, 1, 2, 3}},
    };
    for (const auto &[heats, works] : table)
        for (int run = 1; run <= heats; ++run)
            EXPECT_EQ(WorkHeatForRunHeat(heats, run), works[run - 1]) << heats << " heats, run " << run;
    EXPECT_EQ(WorkHeatForRunHeat(1, 1), 0);
    EXPECT_EQ(WorkHeatForRunHeat(4, 5), 0);
    EXPECT_EQ(WorkHeatForRunHeat(4, 0), 0);
    // Six heats at most: the table gives no work heat beyond them.
    for (const auto &[heats, run] : std::vector<std::pair<int, int>>{{7, 1}, {7, 4}, {10, 3}, {12, 12}})
        EXPECT_EQ(WorkHeatForRunHeat(heats, run), 0) << heats << " heats, run " << run;
    for (int heats = 2; heats <= kMaxHeats; ++heats)
        for (int run = 1; run <= heats; ++run) {
            const int w = WorkHeatForRunHeat(heats, run);
            EXPECT_NE(w, run) << heats;
            EXPECT_GE(w, 1);
            EXPECT_LE(w, heats);
        }
}

std::vector<HeatClass> classesOf(std::initializer_list<std::pair<const char *, int>> list)
{
    std::vector<HeatClass> out;
    for (const auto &[d, n] : list)
        out.push_back({QString::fromLatin1(d), 0, 0, n, n, 0});
    return out;
}

TEST(AutoOrderTest, WorkedExampleOfThreeHeats)
{
    const auto classes = classesOf({{"A", 5}, {"B", 9}, {"C", 2}, {"D", 7}, {"E", 3}, {"F", 4}});
    HeatLists lists;
    lists.resetAll(classes);
    DealRunHeats(lists, classes, 3, 2);
    EXPECT_EQ(lists.list(Side::Run, 1), QStringList({"A-5", "F-4"}));
    EXPECT_EQ(lists.list(Side::Run, 2), QStringList({"B-9", "C-2"}));
    EXPECT_EQ(lists.list(Side::Run, 3), QStringList({"D-7", "E-3"}));
    EXPECT_TRUE(lists.list(Side::Run, 0).isEmpty());
    WorkHeatsFromRunHeats(lists, classes, 3);
    EXPECT_EQ(lists.list(Side::Work, 3), QStringList({"A-5", "F-4"}));
    EXPECT_EQ(lists.list(Side::Work, 1), QStringList({"B-9", "C-2"}));
    EXPECT_EQ(lists.list(Side::Work, 2), QStringList({"D-7", "E-3"}));
    EXPECT_EQ(lists.countLabel(Side::Run, 2), QStringLiteral("11"));
    // Pressing the work step again gives the same lists.
    const QStringList before = lists.list(Side::Work, 1);
    WorkHeatsFromRunHeats(lists, classes, 3);
    EXPECT_EQ(lists.list(Side::Work, 1), before);
}

TEST(AutoOrderTest, EqualSizesAndLeftOutClasses)
{
    auto classes = classesOf({{"B", 4}, {"A", 4}, {"Z", 0}, {"Q", 1}, {"R", 1}});
    classes.push_back({QStringLiteral("IDX"), 0, 0, 3, 3, 99});
    HeatLists lists;
    lists.resetAll(classes);
    DealRunHeats(lists, classes, 2, 1);
    // First pass: B (alphabetically later) then A; second pass: Q before R.
    EXPECT_EQ(lists.list(Side::Run, 1), QStringList({"B-4", "Q-1"}));
    EXPECT_EQ(lists.list(Side::Run, 2), QStringList({"A-4", "R-1"}));
    EXPECT_EQ(lists.list(Side::Run, 0), QStringList({"Z-0", "IDX-3"}));
}

TEST(HeatListTest, DropsStayOnTheirSide)
{
    const auto classes = classesOf({{"A", 1}, {"B", 2}, {"C", 3}});
    HeatLists lists;
    lists.fill(classes);
    EXPECT_TRUE(lists.drop(Side::Run, 4, Side::Run, 0, {"A-1", "C-3"}));
    EXPECT_EQ(lists.list(Side::Run, 4), QStringList({"A-1", "C-3"}));
    EXPECT_EQ(lists.countLabel(Side::Run, 4), QStringLiteral("4"));
    EXPECT_EQ(lists.countLabel(Side::Run, 1), QStringLiteral("-"));
    EXPECT_FALSE(lists.drop(Side::Work, 3, Side::Run, 0, {"B-2"}));
    EXPECT_TRUE(lists.list(Side::Work, 3).isEmpty());
    EXPECT_FALSE(lists.drop(Side::Run, 0, Side::Run, 4, {"A-1"}));
    int missing = 0;
    EXPECT_TRUE(lists.drop(Side::Run, 2, Side::Run, 4, {"Q-9"}, &missing));
    EXPECT_EQ(missing, 1);
    // Double-click: nothing without a target heat, then a move.
    EXPECT_FALSE(lists.moveToTarget(Side::Work, 0));
    lists.setTarget(Side::Work, 2);
    EXPECT_TRUE(lists.moveToTarget(Side::Work, 0));
    EXPECT_EQ(lists.list(Side::Work, 2), QStringList({"A-1"}));
}

// ---- The automatic order on the event, stored by the window's save -----------

class AutoOrderEventTest : public vm::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(test::SeedClasses(db(), test::TwelveClasses()));
        ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
        profile_.setPath(dataPath(QStringLiteral("VmAdmin.ECF")));
        profile_.load();
        profile_.replaceText(QStringLiteral("[APP_SETTINGS]\r\n"));
    }
    void TearDown() override
    {
        EventDatabase::current().CloseEventDatabase();
        EventTest::TearDown();
    }

    // Deals `heats` from start heat 1, saves, and gives the stored heats.
    std::map<QString, std::pair<int, int>> dealAndStore(int heats)
    {
        EventConfigController c(EventDatabase::current(), &profile_, dataPath(QStringLiteral("web")));
        c.activate();
        c.setStartHeatChooser([](int) { return 1; });
        messages_.answers = {Answer::Yes};
        EXPECT_TRUE(c.autoRunOrder(QString::number(heats)));
        EXPECT_EQ(c.SaveEventConfig(c.eventRow()), -1) << messages_.messages.join(QLatin1Char('|')).toStdString();
        std::map<QString, std::pair<int, int>> stored;
        db::ClassStore store(EventDatabase::current().connection());
        for (const db::ClassRow &r : store.classes())
            stored[r.designation] = {r.runHeat, r.workHeat};
        return stored;
    }

    SettingsProfile profile_;
};

TEST_P(AutoOrderEventTest, OneHeatPutsEveryClassInItAndNobodyWorks)
{
    const auto stored = dealAndStore(1);
    ASSERT_EQ(stored.size(), 12u);
    for (const auto &[des, heats] : stored) {
        EXPECT_EQ(heats.first, 1) << des.toStdString();
        EXPECT_EQ(heats.second, 0) << des.toStdString();
    }
}

TEST_P(AutoOrderEventTest, ThreeHeatsBalanceTheEntrants)
{
    const auto stored = dealAndStore(3);
    // Largest three one to a heat from heat 1, then the rest smallest first.
    const std::map<QString, int> run = {{"SS-L", 1}, {"C11", 2}, {"C10", 3}, {"C01", 1}, {"C02", 2}, {"C03", 3},
                                        {"C04", 1},  {"C05", 2}, {"C06", 3}, {"C07", 1}, {"C08", 2}, {"C09", 3}};
    std::map<int, int> entrants;
    for (const auto &[des, heat] : run) {
        ASSERT_TRUE(stored.count(des)) << des.toStdString();
        EXPECT_EQ(stored.at(des).first, heat) << des.toStdString();
        EXPECT_EQ(stored.at(des).second, WorkHeatForRunHeat(3, heat)) << des.toStdString();
        entrants[heat] += des == QLatin1String("SS-L") ? 12 : des.mid(1).toInt();
    }
    EXPECT_EQ(entrants[1], 24);
    EXPECT_EQ(entrants[2], 26);
    EXPECT_EQ(entrants[3], 28);
}

TEST_P(AutoOrderEventTest, SixHeatsUseEveryShownHeatAndWorkByTheTable)
{
    const auto stored = dealAndStore(6);
    std::map<int, int> classesIn;
    for (const auto &[des, heats] : stored) {
        ++classesIn[heats.first];
        EXPECT_EQ(heats.second, WorkHeatForRunHeat(6, heats.first)) << des.toStdString();
        EXPECT_NE(heats.second, heats.first);
    }
    EXPECT_EQ(classesIn, (std::map<int, int>{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}));
    EXPECT_EQ(stored.at(QStringLiteral("SS-L")).first, 1);
    // The lists shown after the save come from the stored heats again.
    EventConfigController again(EventDatabase::current(), &profile_, dataPath(QStringLiteral("web")));
    again.activate();
    EXPECT_TRUE(again.heats().list(Side::Run, 1).contains(QStringLiteral("SS-L-12")));
    EXPECT_EQ(again.heats().usedRunHeats(), 6);
}

TEST_P(AutoOrderEventTest, RefusedHeatCountsLeaveTheListsAlone)
{
    EventConfigController c(EventDatabase::current(), &profile_, dataPath(QStringLiteral("web")));
    c.activate();
    const QStringList before = c.heats().list(Side::Run, 0);
    EXPECT_FALSE(c.autoRunOrder(QStringLiteral("")));
    // Seven heats and more: refused before the question, nothing dealt into
    // lists the window does not show.
    for (const char *heats : {"7", "10", "21"}) {
        messages_.messages.clear();
        messages_.answers = {Answer::Yes};
        EXPECT_FALSE(c.autoRunOrder(QString::fromLatin1(heats)));
        EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Number of heats must be between 1 and 6")})) << heats;
        EXPECT_EQ(c.heats().list(Side::Run, 0), before) << heats;
        messages_.messages.clear();
        EXPECT_FALSE(c.workFromRunOrder(QString::fromLatin1(heats)));
        EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Number of heats must be between 1 and 6")})) << heats;
    }
    messages_.messages.clear();
    messages_.answers = {Answer::No};
    EXPECT_FALSE(c.autoRunOrder(QStringLiteral("3")));
    EXPECT_EQ(c.heats().list(Side::Run, 0), before);
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("This will RESET all Run and Work Order assignments.  Do you want to continue?"));
    // Six heats are dealt.
    messages_.answers = {Answer::Yes};
    EXPECT_TRUE(c.autoRunOrder(QStringLiteral("6")));
}

VM_INSTANTIATE_ENGINES(AutoOrderEventTest);

} // namespace
} // namespace vm::config

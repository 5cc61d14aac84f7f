// What an event open loads without a window, both engines: the settings
// (an empty optional column gives its default), the class table, the tree,
// and the totals recomputed only when an entrant lacks one and runs exist.
#include "fixtures.h"
#include "ops/openeventdata.h"

#include "db/sqlexecutor.h"

using namespace vm;
using namespace vm::adminops;

namespace {

class OpenEventDataDb : public vm::test::EventTest {
protected:
    void addDriver(const QString &cls, const QString &number, const QVariant &total)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name,"
                                                    " DR_LName, DR_Total) VALUES (?, ?, ?, 'A', 'B', ?)"),
                               {cls, number, number.toInt(), total})
                        .ok());
    }
    double totalOf(const QString &number)
    {
        return ExecuteSql(db(), QStringLiteral("SELECT DR_Total FROM Driver WHERE DR_Number = ?"), {number}).scalar(0).toDouble();
    }
};

TEST_P(OpenEventDataDb, LoadsSettingsTreeAndMissingTotals)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_ConePenality = NULL, Event_GatePenality = 0")).ok());
    addDriver(QStringLiteral("S1"), QStringLiteral("1"), 50.0);
    addDriver(QStringLiteral("S2"), QStringLiteral("2"), QVariant(QMetaType::fromType<double>()));
    addDriver(QStringLiteral("ZZ"), QStringLiteral("3"), 0);

    // No runs: nothing is recomputed.
    OpenEventData d;
    ASSERT_TRUE(LoadOpenEventData(db(), QString(), false, &d)) << d.problems.join(u';').toStdString();
    EXPECT_EQ(d.settings.conePenalty, 2.0);
    EXPECT_EQ(d.settings.gatePenalty, 0.0);
    EXPECT_GT(d.classes.count(), 0);
    EXPECT_EQ(d.tree.driverCount(), 3);
    EXPECT_NE(d.tree.unclassedNode(), -1) << "ZZ has no class: its entrant is under UD";
    EXPECT_FALSE(d.totalsRecomputed);
    EXPECT_EQ(totalOf(QStringLiteral("1")), 50.0);

    // One run and entrants without totals: recomputed from the runs.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber,"
                                                " CT_Time, CT_Cone, CT_Stat, CT_ORDER) VALUES ('S2', '2', 1, 1, 41.5, 1, 1, 1)"))
                    .ok());
    OpenEventData again;
    ASSERT_TRUE(LoadOpenEventData(db(), QString(), false, &again));
    EXPECT_TRUE(again.totalsRecomputed);
    EXPECT_DOUBLE_EQ(totalOf(QStringLiteral("2")), 43.5);
}

VM_INSTANTIATE_ENGINES(OpenEventDataDb);

} // namespace

// A car typed over a pane: a bye, a car found (its number never cut), a car
// not found, an event with unique car numbers, and a FarmTek run that moves
// to the new car. Both engines.
#include "engine/lanestorage.h"
#include "engine/paneoverride.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"

using namespace vm;
using namespace vm::twolane;

class PaneOverrideTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    void SetUp() override
    {
        EventTest::SetUp();
        for (const char *number : {"12", "1234"})
            ASSERT_TRUE(ExecuteSql(db(),
                                   QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name,"
                                                  " DR_LName, DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color)"
                                                  " VALUES (?,?,?,?,?,?,?,?,?)"),
                                   {QStringLiteral("SS"), QString::fromLatin1(number),
                                    QStringLiteral("M") + QString::fromLatin1(number), QStringLiteral(" Ann "),
                                    QStringLiteral("Lee"), QStringLiteral("2001"), QStringLiteral("Mazda"),
                                    QStringLiteral("Miata"), QStringLiteral("Red")})
                            .ok());
    }
    KasSettings settings_;
    PaneModel panes_;
};

TEST_P(PaneOverrideTest, ACarFoundIsShownWithItsWholeNumber)
{
    ASSERT_TRUE(ChangeRunningCarClass(db(), panes_, 2, QStringLiteral("1234ss"), settings_, false, nullptr));
    const PaneRecord &p = panes_.pane(2);
    EXPECT_EQ(p.carNo, QStringLiteral("1234"));
    EXPECT_EQ(p.carClass, QStringLiteral("SS"));
    EXPECT_EQ(p.name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(p.car, QStringLiteral("2001 Mazda Miata Red"));
    ASSERT_TRUE(ChangeRunningCarClass(db(), panes_, 2, QStringLiteral("12 SS"), settings_, false, nullptr));
    EXPECT_EQ(panes_.pane(2).carNo, QStringLiteral(" 12"));
}

TEST_P(PaneOverrideTest, ByeAndACarNotFound)
{
    panes_.StartCarOnPane(1, QStringLiteral("12"), QStringLiteral("SS"), QStringLiteral("Ann Lee"), QString(), 0);
    ASSERT_TRUE(ChangeRunningCarClass(db(), panes_, 1, QStringLiteral("bye"), settings_, false, nullptr));
    EXPECT_EQ(panes_.pane(1).carClass, QStringLiteral("BYE"));
    EXPECT_EQ(panes_.pane(1).startTime, 0);

    panes_.setField(0, PaneField::CarNo, QStringLiteral(" 12"));
    EXPECT_FALSE(ChangeRunningCarClass(db(), panes_, 0, QStringLiteral("77 SS"), settings_, false, nullptr));
    EXPECT_EQ(panes_.pane(0).carNo, QStringLiteral(" 12")); // the number stays
}

TEST_P(PaneOverrideTest, UniqueNumbersFindTheCarByItsNumber)
{
    ASSERT_TRUE(ChangeRunningCarClass(db(), panes_, 3, QStringLiteral("1234 XX"), settings_, true, nullptr));
    EXPECT_EQ(panes_.pane(3).carClass, QStringLiteral("SS"));
    EXPECT_EQ(panes_.pane(3).carNo, QStringLiteral("1234"));
}

TEST_P(PaneOverrideTest, AFarmTekRunMovesToTheNewCar)
{
    DeskEvent ev;
    ASSERT_TRUE(ReadDeskEvent(db(), &ev));
    LaneStorageSettings storageSettings;
    storageSettings.announceFolder = dataPath(QStringLiteral("tmp"));
    LaneRunStorage storage(db(), ev, storageSettings);
    LaneRunInput run;
    run.car = QStringLiteral("12");
    run.classDes = QStringLiteral("SS");
    run.name = QStringLiteral("Ann Lee");
    run.lane = 1;
    run.setTimeText(QStringLiteral("12.345"));
    run.timeStamp = QStringLiteral("06/14/2025  13:05:09");
    const LaneStoreResult stored = storage.storeNew(run);
    ASSERT_EQ(stored.outcome, LaneStoreOutcome::Stored);

    panes_.setField(1, PaneField::CarNo, QStringLiteral(" 12"));
    panes_.setField(1, PaneField::Class, QStringLiteral("SS"));
    panes_.setField(1, PaneField::TimeStamp, run.timeStamp);
    panes_.setField(1, PaneField::InDB, QStringLiteral("1R"));
    settings_.timerType = KasTimerType::FarmTek;
    ASSERT_TRUE(ChangeRunningCarClass(db(), panes_, 1, QStringLiteral("1234 SS"), settings_, false, &storage));
    const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT CT_DR_Number FROM CombTimes WHERE CT_TimeStamp = ?"),
                                   {run.timeStamp});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("1234"));

    // Another timer type changes the pane only.
    settings_.timerType = KasTimerType::RaceAmerica;
    panes_.setField(1, PaneField::CarNo, QStringLiteral("1234"));
    ASSERT_TRUE(ChangeRunningCarClass(db(), panes_, 1, QStringLiteral("12 SS"), settings_, false, &storage));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT CT_DR_Number FROM CombTimes")).scalar().toString(),
              QStringLiteral("1234"));
}

VM_INSTANTIATE_ENGINES(PaneOverrideTest);

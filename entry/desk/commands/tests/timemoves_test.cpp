// Moving times between finish-list rows against a real event on both
// engines: every time survives, runs follow their cars, bests are redone.
#include "deskfixture.h"

#include "core/announcerecord.h"

#include <QFile>
#include <QFileInfo>

#include "core/numformat.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace vm;
using namespace vm::FinishColumn;

namespace {

class TimeMovesTest : public test::DeskFixture {};

TEST_P(TimeMovesTest, DropMovesTheTimeToTheOtherCarAndRecomputesBothBests)
{
    addCar("12", "45.1");
    addCar("12", "44.2");
    const int waiting = addCar("7");
    ASSERT_DOUBLE_EQ(total("12"), 44.2);

    ASSERT_EQ(moves_->dropTime(2, waiting), MoveResult::Moved) << moves_->lastError().toStdString();

    // Row 2 waits again; its run is gone and car 12 is back to its first run.
    EXPECT_TRUE(list_.row(2).waiting());
    EXPECT_TRUE(list_.cell(2, RunNum).isEmpty());
    EXPECT_TRUE(list_.cell(2, TimeStamp).isEmpty());
    EXPECT_EQ(runsOf("12"), QStringList{QStringLiteral("45.1@1")});
    EXPECT_DOUBLE_EQ(total("12"), 45.1);
    // The time is car 7's first run, keyed by the moment it was taken.
    EXPECT_DOUBLE_EQ(Val(list_.cell(waiting, Time)), 44.2);
    EXPECT_EQ(list_.cell(waiting, RunNum), QStringLiteral("1"));
    EXPECT_EQ(runsOf("7"), QStringList{QStringLiteral("44.2@1")});
    EXPECT_DOUBLE_EQ(total("7"), 44.2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CT_TimeStamp FROM CombTimes WHERE CT_DR_Number = '7'")).toString(),
              QStringLiteral("05/02/2026 10:00:00"));
    // The finish table follows, row by FN_Order.
    EXPECT_TRUE(finishTime(2).isEmpty());
    EXPECT_DOUBLE_EQ(Val(finishTime(3)), 44.2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FN_RunNum FROM Finish WHERE FN_Order = 3")).toInt(), 1);
}

// With raw-time announcing off a run the drop stores as new is announced by
// the run writer (run 1 of course 1, its raw time as the course-1 best and
// as total); with it on the drop announces nothing.
TEST_P(TimeMovesTest, ADroppedTimeIsAnnouncedOnlyWithRawTimeAnnouncingOff)
{
    for (const bool rawTime : { true, false }) {
        SCOPED_TRACE(rawTime);
        for (const char *table : { "Announce", "Finish", "CombTimes" })
            ExecuteSql(db(), QStringLiteral("DELETE FROM ") + QLatin1String(table));
        list_.clear();
        settings_.announceRawTime = rawTime;
        addCar("12", "45.1");
        const int waiting = addCar("7");
        const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM Announce")).toInt();
        ASSERT_EQ(moves_->dropTime(waiting - 1, waiting), MoveResult::Moved) << moves_->lastError().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Number = '7' AND AN_CourseNum = 1"
                                        " AND AN_RunNum = 1 AND AN_C1Best = 45.1 AND AN_Total = 45.1"))
                      .toInt(),
            rawTime ? 0 : 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Announce")).toInt() - before, rawTime ? 0 : 1);
        EXPECT_EQ(QFileInfo::exists(AnnounceFolder() + QStringLiteral("/STR7.1")), !rawTime);
        QFile::remove(AnnounceFolder() + QStringLiteral("/STR7.1"));
    }
    settings_.announceRawTime = true;
}

TEST_P(TimeMovesTest, DropOnATimedRowReplacesItsTimeAndKeepsItsRun)
{
    addCar("12", "45.1");
    addCar("7", "50.5");
    ASSERT_EQ(moves_->dropTime(1, 2), MoveResult::Moved) << moves_->lastError().toStdString();
    EXPECT_EQ(runsOf("12"), QStringList());
    EXPECT_EQ(runsOf("7"), QStringList{QStringLiteral("45.1@1")});
    EXPECT_DOUBLE_EQ(total("7"), 45.1);
}

TEST_P(TimeMovesTest, DropsThatMoveNothing)
{
    addCar("12", "45.1");
    addCar("7");
    EXPECT_EQ(moves_->dropTime(1, 1), MoveResult::Refused);
    EXPECT_EQ(moves_->dropTime(2, 1), MoveResult::Nothing); // a row without a time
    settings_.dragTimeRow = false;
    EXPECT_EQ(moves_->dropTime(1, 2), MoveResult::Refused);
    EXPECT_DOUBLE_EQ(Val(list_.cell(1, Time)), 45.1);
    EXPECT_EQ(runsOf("12"), QStringList{QStringLiteral("45.1@1")});
}

TEST_P(TimeMovesTest, MoveTimeEitherWayNumbersTheReceivingRowAndLosesNothing)
{
    for (MoveDirection dir : {MoveDirection::Up, MoveDirection::Down}) {
        SCOPED_TRACE(dir == MoveDirection::Up ? "up" : "down");
        ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes"));
        ExecuteSql(db(), QStringLiteral("DELETE FROM Finish"));
        list_.clear();
        // Car 12 timed and car 7 waiting, on the side the move needs.
        addCar("12", "45.1");
        addCar("7");
        int from = 1, to = 2;
        if (dir == MoveDirection::Up) {
            ASSERT_EQ(moves_->moveRow(1, MoveDirection::Down), MoveResult::Moved);
            from = 2;
            to = 1;
        }
        list_.setCell(from, Penalty, QStringLiteral("+1"));
        ASSERT_EQ(recorder_->writeBackRow(from), true);
        ASSERT_EQ(moves_->moveTime(from, dir, true), MoveResult::Moved) << moves_->lastError().toStdString();
        EXPECT_TRUE(list_.row(from).waiting());
        EXPECT_DOUBLE_EQ(Val(list_.cell(to, Time)), 45.1);
        EXPECT_EQ(list_.cell(to, Penalty), QStringLiteral("+1"));
        EXPECT_EQ(runsOf("12"), QStringList());
        EXPECT_EQ(runsOf("7"), QStringList{QStringLiteral("45.1@1")});
        EXPECT_DOUBLE_EQ(total("7"), 47.1);
        EXPECT_DOUBLE_EQ(Val(finishTime(list_.row(to).order)), 45.1);
        EXPECT_TRUE(finishTime(list_.row(from).order).isEmpty());
    }
}

TEST_P(TimeMovesTest, MoveTimeAtTheEdgesDoesNothing)
{
    addCar("12", "45.1");
    EXPECT_EQ(moves_->moveTime(1, MoveDirection::Up, false), MoveResult::Nothing);
    addCar("7");
    EXPECT_EQ(moves_->moveTime(1, MoveDirection::Up, false), MoveResult::Nothing);
    EXPECT_EQ(moves_->moveTime(2, MoveDirection::Down, false), MoveResult::Nothing);
}

TEST_P(TimeMovesTest, MoveRowSwapsEverythingButTheOrderAndWritesBothRows)
{
    ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_AllRunsSameCoursePerDay = 1, Event_NumCourses = 2,"
                                    " Event_NumRunsPerCourse = 1"));
    QString error;
    ASSERT_TRUE(ReadDeskEvent(db(), &ev_, &error));
    addCar("12", "45.1");
    addCar("12", "44.2"); // run 2: course 2
    addCar("7");
    ASSERT_EQ(list_.cell(2, Course), QStringLiteral("2"));
    list_.setCell(2, Name, QStringLiteral("A|B")); // a bar in a text stays whole

    ASSERT_EQ(moves_->moveRow(2, MoveDirection::Down), MoveResult::Moved) << moves_->lastError().toStdString();
    EXPECT_EQ(list_.cell(2, Num), QStringLiteral("7"));
    EXPECT_TRUE(list_.cell(2, Course).isEmpty());
    EXPECT_EQ(list_.cell(3, Num), QStringLiteral("12"));
    EXPECT_EQ(list_.cell(3, Course), QStringLiteral("2"));
    EXPECT_EQ(list_.cell(3, Name), QStringLiteral("A|B"));
    EXPECT_EQ(list_.cell(2, Order), QStringLiteral("2"));
    EXPECT_EQ(list_.cell(3, Order), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FN_DrNum FROM Finish WHERE FN_Order = 3")).toString(), QStringLiteral("12"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FN_CourseNum FROM Finish WHERE FN_Order = 3")).toInt(), 2);
    EXPECT_DOUBLE_EQ(Val(finishTime(3)), 44.2);
    EXPECT_TRUE(finishTime(2).isEmpty());
    EXPECT_EQ(runsOf("12"), (QStringList{QStringLiteral("45.1@1"), QStringLiteral("44.2@2")}));
}

TEST_P(TimeMovesTest, EraseTimeClosesTheGap)
{
    addCar("12", "45.1");
    addCar("7", "46.2");
    addCar("12", "47.3");
    addCar("7");
    ASSERT_EQ(moves_->eraseTimeCloseGap(1), MoveResult::Moved) << moves_->lastError().toStdString();
    EXPECT_DOUBLE_EQ(Val(list_.cell(1, Time)), 46.2);
    EXPECT_DOUBLE_EQ(Val(list_.cell(2, Time)), 47.3);
    EXPECT_TRUE(list_.row(3).waiting());
    EXPECT_EQ(runsOf("12"), QStringList{QStringLiteral("46.2@1")});
    EXPECT_EQ(runsOf("7"), QStringList{QStringLiteral("47.3@1")});
}

// Inserts the car into list and table at the asked row, as the window does.
struct FakePrompt : MissedCarPrompt {
    FakePrompt(DbConnection &db, FinishListModel &list) : db(db), list(list) {}
    bool insertCarAt(int row) override
    {
        asked = row;
        if (cancel)
            return false;
        ExecuteSql(db, QStringLiteral("UPDATE Finish SET FN_Order = FN_Order + 1 WHERE FN_Order >= ?"), {row});
        ExecuteSql(db, QStringLiteral("INSERT INTO Finish (FN_Order, FN_DrNum, FN_ClassDes) VALUES (?, '7', 'STR')"),
                   {row});
        list.load(db, QStringLiteral("Finish"));
        return true;
    }
    DbConnection &db;
    FinishListModel &list;
    bool cancel = false;
    int asked = 0;
};

TEST_P(TimeMovesTest, InsertMissedCarHandsTheTimesUpOrChangesNothingOnCancel)
{
    addCar("12", "45.1");
    addCar("12", "46.2");
    addCar("12");
    FakePrompt prompt(db(), list_);
    prompt.cancel = true;
    EXPECT_EQ(moves_->insertMissedCar(1, prompt), MoveResult::Nothing);
    EXPECT_EQ(list_.dataRowCount(), 3);
    EXPECT_DOUBLE_EQ(Val(list_.cell(1, Time)), 45.1);
    EXPECT_EQ(runsOf("12"), (QStringList{QStringLiteral("45.1@1"), QStringLiteral("46.2@2")}));

    prompt.cancel = false;
    ASSERT_EQ(moves_->insertMissedCar(1, prompt), MoveResult::Moved) << moves_->lastError().toStdString();
    EXPECT_EQ(prompt.asked, 1);
    ASSERT_EQ(list_.dataRowCount(), 4);
    EXPECT_EQ(list_.cell(1, Num), QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(Val(list_.cell(1, Time)), 45.1);
    EXPECT_DOUBLE_EQ(Val(list_.cell(2, Time)), 46.2);
    EXPECT_TRUE(list_.row(3).waiting());
    EXPECT_EQ(runsOf("7"), QStringList{QStringLiteral("45.1@1")});
    EXPECT_EQ(runsOf("12"), QStringList{QStringLiteral("46.2@1")});
    EXPECT_DOUBLE_EQ(total("12"), 46.2);
    EXPECT_DOUBLE_EQ(Val(finishTime(1)), 45.1);
    EXPECT_TRUE(finishTime(3).isEmpty());
}

// Another desk holds the rows a move writes and then reaches for the cars
// the move has locked, the opposite order: on MariaDB the engine gives up
// the move (the smaller transaction), which runs again whole from the rows
// as they were and stores the time once, as car 7's first run. On SQLite the
// move's write transaction begins immediately and waits for the other
// writer instead. Either way the list shows the move only once it is stored.
TEST_P(TimeMovesTest, AMoveThatLosesALockRunsAgainWholeAndStoresTheTimeOnce)
{
    addCar("12", "45.1");
    addCar("7");
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("CREATE TABLE Ballast (v INT)")).ok());
    std::promise<void> held;
    std::atomic<bool> otherLocked{false};
    std::thread other([&] {
        DbConnection c = event().open();
        SqlTransaction tx(c);
        if (engine() == DbEngine::MariaDb) {
            for (int i = 0; i < 200; ++i)
                ExecuteSql(c, QStringLiteral("INSERT INTO Ballast (v) VALUES (?)"), {i});
            ExecuteSql(c, QStringLiteral("SELECT FN_Order FROM Finish WHERE FN_Order = 2 FOR UPDATE"));
            held.set_value();
            // The move has locked both cars and waits for the finish row.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            otherLocked = ExecuteSql(c, QStringLiteral("SELECT DR_ID FROM Driver WHERE DR_ClassDes = 'STR' AND"
                                                       " DR_Number = '7' FOR UPDATE"))
                              .ok();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } else {
            otherLocked = ExecuteSql(c, QStringLiteral("UPDATE Driver SET DR_Name = 'Held' WHERE DR_Number = '7'")).ok();
            held.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        tx.commit();
    });
    held.get_future().wait();
    const MoveResult got = moves_->moveTime(1, MoveDirection::Down, false);
    other.join();
    ASSERT_TRUE(otherLocked) << "the other desk, not the move, was given up";
    ASSERT_EQ(got, MoveResult::Moved) << moves_->lastError().toStdString();
    if (engine() == DbEngine::MariaDb) {
        EXPECT_GE(moves_->lastAttempts(), 2);
    }
    EXPECT_EQ(runsOf("12"), QStringList());
    EXPECT_EQ(runsOf("7"), QStringList{QStringLiteral("45.1@1")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CombTimes")).toInt(), 1);
    EXPECT_DOUBLE_EQ(total("7"), 45.1);
    EXPECT_TRUE(finishTime(1).isEmpty());
    EXPECT_DOUBLE_EQ(Val(finishTime(2)), 45.1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FN_RunNum FROM Finish WHERE FN_Order = 2")).toInt(), 1);
    EXPECT_TRUE(list_.row(1).waiting());
    EXPECT_EQ(list_.cell(2, RunNum), QStringLiteral("1"));
    EXPECT_GT(list_.row(2).runId, 0);
}

VM_INSTANTIATE_ENGINES(TimeMovesTest);

} // namespace

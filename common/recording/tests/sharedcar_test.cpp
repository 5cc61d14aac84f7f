// One car changed in two places at once, on both engines: the timing desk
// (this connection) and VmAdmin's time editor or entrant window (a second
// connection). A correction made in VmAdmin is never undone by a stale desk
// row; an editor's save writes only what the official changed; a car whose
// class changed while it waited is stored under its entrant; a run removed
// in VmAdmin never hands its number or its id out twice.
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "db/stores/runs/entrantrunstore.h"
#include "fixtures.h"
#include "results/runsave.h"
#include "results/runsgrid.h"
#include "timerlink/desksettings.h"

#include <QCoreApplication>
#include <QFile>

using namespace vm;
using namespace vm::FinishColumn;

namespace {

class SharedCarTest : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        exec(db(), QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 0, Event_NumRunsPerCourse = 6,"
                                  " Event_NumRunDays = 1, Event_NumCourses = 1"));
        for (const char *car : {"12", "7"})
            exec(db(),
                 QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                " VALUES ('STR', ?, ?, 'Ann', 'Lee')"),
                 {QString::fromLatin1(car), QStringLiteral("M") + QString::fromLatin1(car)});
        QString error;
        ASSERT_TRUE(ReadDeskEvent(db(), &ev_, &error)) << error.toStdString();
        ASSERT_TRUE(ReadScoringRules(db(), &rules_, &error)) << error.toStdString();
        recorder_ = std::make_unique<RunRecorder>(db(), ev_, settings_, list_, nullptr);
        admin_ = std::make_unique<DbConnection>(event().open());
        ASSERT_TRUE(admin_->isOpen());
    }
    void TearDown() override
    {
        recorder_.reset();
        admin_.reset();
        EventTest::TearDown();
    }
    static void exec(DbConnection &conn, const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(conn, sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    // A car put on the list and timed at the desk: its row.
    int timeCar(const QString &car, const QString &time, Intake expected = Intake::Stored)
    {
        const int row = recorder_->addCar(car, QStringLiteral("STR"));
        EXPECT_GT(row, 0);
        EXPECT_EQ(recorder_->JACTimer(time), expected) << recorder_->lastError().toStdString();
        return row;
    }
    // The car's runs as "time/cones/run number", by CT_ID.
    QStringList runs(const QString &cls, const QString &car)
    {
        const SqlResult r = ExecuteSql(db(),
                                       QStringLiteral("SELECT CT_Time, CT_Cone, CT_RunNumber FROM CombTimes"
                                                      " WHERE CT_ClassDes = ? AND CT_DR_Number = ? ORDER BY CT_ID"),
                                       {cls, car});
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1/%2/%3").arg(r.value(i, 0).toDouble()).arg(r.value(i, 1).toInt()).arg(r.value(i, 2).toInt());
        return out;
    }
    // A time editor's list of car 12's runs on a connection.
    void load(DbConnection &conn, RunsGridModel &grid, const QString &car = QStringLiteral("12"))
    {
        ASSERT_TRUE(FillRunsGrid(conn, rules_, QStringLiteral("STR"), car, {nullptr, &grid, nullptr}, true));
    }
    bool save(DbConnection &conn, RunsGridModel &grid, const QString &car = QStringLiteral("12"))
    {
        return SaveCombTimesData(conn, rules_, QStringLiteral("STR"), car, grid, 1);
    }
    bool shown(const QString &part) const
    {
        for (const QString &m : messages_.messages)
            if (m.contains(part))
                return true;
        return false;
    }
    QByteArray notice(const QString &name) const
    {
        QFile f(DataFolder::path() + QStringLiteral("/tmp/") + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    DeskEvent ev_;
    ScoringRules rules_;
    DeskSettings settings_;
    FinishListModel list_;
    std::unique_ptr<RunRecorder> recorder_;
    std::unique_ptr<DbConnection> admin_; // VmAdmin's PC
};

// 44.950 timed, corrected to 44.450 in VmAdmin, then a cone at the desk on
// the row that still shows 44.950: the desk refuses, says so and shows the
// stored run; the cone made again on that row is stored with 44.450. A run
// removed in VmAdmin is not brought back by a change on its old row.
TEST_P(SharedCarTest, ACorrectionInVmAdminIsNeverUndoneByTheDesk)
{
    const int row = timeCar(QStringLiteral("12"), QStringLiteral("44.950"));
    RunsGridModel editor;
    load(*admin_, editor);
    editor.setCell(0, RunsGridModel::ColTime, QStringLiteral("44.450"));
    ASSERT_TRUE(save(*admin_, editor));
    ASSERT_EQ(runs("STR", "12"), QStringList{"44.45/0/1"});

    list_.setCell(row, Penalty, QStringLiteral("+1"));
    EXPECT_FALSE(recorder_->writeBackRow(row));
    EXPECT_TRUE(shown(QStringLiteral("was changed in VmAdmin"))) << messages_.messages.join('\n').toStdString();
    EXPECT_EQ(runs("STR", "12"), QStringList{"44.45/0/1"});
    EXPECT_EQ(list_.cell(row, Time), QStringLiteral("44.450"));
    EXPECT_EQ(list_.cell(row, Penalty), QString());
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT FN_Time FROM Finish WHERE FN_Order = ?"), {list_.row(row).order})
                  .scalar()
                  .toString()
                  .trimmed(),
              QStringLiteral("44.450"));

    list_.setCell(row, Penalty, QStringLiteral("+1"));
    ASSERT_TRUE(recorder_->writeBackRow(row)) << recorder_->lastError().toStdString();
    EXPECT_EQ(runs("STR", "12"), QStringList{"44.45/1/1"});

    // A second run, removed in VmAdmin; a cone on its row stores nothing.
    const int second = timeCar(QStringLiteral("12"), QStringLiteral("46.000"));
    load(*admin_, editor);
    ASSERT_EQ(editor.runCount(), 2);
    editor.removeRunRow(1);
    ASSERT_TRUE(save(*admin_, editor));
    list_.setCell(second, Penalty, QStringLiteral("+1"));
    EXPECT_FALSE(recorder_->writeBackRow(second));
    EXPECT_TRUE(shown(QStringLiteral("was removed in VmAdmin")));
    EXPECT_EQ(runs("STR", "12"), QStringList{"44.45/1/1"});
}

// The editor opened, then the desk adds a cone to run 1: the editor's save of
// a change to run 2 keeps that cone (and shows it); between two VmAdmin PCs a
// save that would overwrite a run the other PC changed is refused and shows
// the stored values.
TEST_P(SharedCarTest, AnEditorSaveWritesOnlyWhatTheOfficialChanged)
{
    const int first = timeCar(QStringLiteral("12"), QStringLiteral("50.100"));
    timeCar(QStringLiteral("12"), QStringLiteral("51.200"));
    RunsGridModel a;
    load(*admin_, a);
    ASSERT_EQ(a.runCount(), 2);

    list_.setCell(first, Penalty, QStringLiteral("+1"));
    ASSERT_TRUE(recorder_->writeBackRow(first));
    a.setCell(1, RunsGridModel::ColTime, QStringLiteral("49.000"));
    a.setCurrentRow(1);
    ASSERT_TRUE(save(*admin_, a));
    EXPECT_EQ(runs("STR", "12"), (QStringList{"50.1/1/1", "49/0/2"}));
    EXPECT_EQ(a.cell(0, RunsGridModel::ColPenalty), QStringLiteral("+1"));
    const double best = ExecuteSql(db(), QStringLiteral("SELECT DR_BestCourse1 FROM Driver WHERE DR_ClassDes = 'STR'"
                                                        " AND DR_Number = '12'"))
                            .scalar()
                            .toDouble();
    EXPECT_DOUBLE_EQ(best, 49.0);

    // Two VmAdmin PCs: A and B both show the car; A changes run 1.
    RunsGridModel b;
    load(db(), b);
    a.setCell(0, RunsGridModel::ColTime, QStringLiteral("48.000"));
    ASSERT_TRUE(save(*admin_, a));
    // B adds a cone to run 1 as it was shown there: refused, B shows A's run.
    b.setCell(0, RunsGridModel::ColPenalty, QStringLiteral("+2"));
    EXPECT_FALSE(save(db(), b));
    EXPECT_TRUE(messages_.messages.contains(RunChangedElsewhereText({QStringLiteral("1")})))
        << messages_.messages.join('\n').toStdString();
    EXPECT_EQ(runs("STR", "12"), (QStringList{"48/1/1", "49/0/2"}));
    EXPECT_EQ(b.cell(0, RunsGridModel::ColTime), QStringLiteral("48.000"));
    EXPECT_EQ(b.cell(0, RunsGridModel::ColPenalty), QStringLiteral("+1"));
    // B's change made again on the stored values, and one of run 2, are stored.
    b.setCell(0, RunsGridModel::ColPenalty, QStringLiteral("+2"));
    b.setCell(1, RunsGridModel::ColTime, QStringLiteral("47.500"));
    ASSERT_TRUE(save(db(), b));
    EXPECT_EQ(runs("STR", "12"), (QStringList{"48/2/1", "47.5/0/2"}));
}

// Car 12 waits on the list while the entrant window moves it to class SM
// (its runs go with it): its time is stored under SM, as its entrant's next
// run. A car whose entrant was removed keeps its time unsaved, and no run is
// stored without an entrant.
TEST_P(SharedCarTest, ACarWhoseClassChangedWhileItWaitedIsStoredUnderItsEntrant)
{
    timeCar(QStringLiteral("12"), QStringLiteral("47.000"));
    const int row = recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR"));
    const TxResult moved = RunInTransaction(*admin_, [&] {
        int n = 0;
        return ExecuteSql(*admin_, QStringLiteral("UPDATE Driver SET DR_ClassDes = 'SM' WHERE DR_ClassDes = 'STR'"
                                                  " AND DR_Number = '12'"))
                   .ok()
               && db::EntrantRunStore(*admin_).move(QStringLiteral("STR"), QStringLiteral("12"), QStringLiteral("SM"),
                                                    QStringLiteral("12"), &n);
    });
    ASSERT_TRUE(moved.committed());

    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("46.500")), Intake::Stored) << recorder_->lastError().toStdString();
    EXPECT_EQ(runs("STR", "12"), QStringList());
    EXPECT_EQ(runs("SM", "12"), (QStringList{"47/0/1", "46.5/0/2"}));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT CT_MemberID FROM CombTimes WHERE CT_ID = ?"), {recorder_->lastRunId()})
                  .scalar()
                  .toString(),
              QStringLiteral("M12"));
    EXPECT_EQ(list_.cell(row, Class), QStringLiteral("SM"));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT FN_ClassDes FROM Finish WHERE FN_Order = ?"), {list_.row(row).order})
                  .scalar()
                  .toString()
                  .trimmed(),
              QStringLiteral("SM"));

    const int gone = recorder_->addCar(QStringLiteral("7"), QStringLiteral("STR"));
    exec(*admin_, QStringLiteral("DELETE FROM Driver WHERE DR_ClassDes = 'STR' AND DR_Number = '7'"));
    EXPECT_EQ(recorder_->JACTimer(QStringLiteral("45.000")), Intake::Failed);
    EXPECT_TRUE(list_.row(gone).unsaved);
    EXPECT_EQ(list_.cell(gone, Time), QStringLiteral("45.000"));
    EXPECT_TRUE(shown(QStringLiteral("no entrant STR 7")));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM CombTimes c WHERE NOT EXISTS (SELECT 1 FROM Driver d"
                                              " WHERE d.DR_ClassDes = c.CT_ClassDes AND d.DR_Number = c.CT_DR_Number)"))
                  .scalar()
                  .toInt(),
              0);
}

// Runs 1, 2, 3; run 2 removed in VmAdmin: the desk's next run is 4 (its
// notice a file of its own, run 3's left as it was), and a run added in the
// time editor after that is 5.
TEST_P(SharedCarTest, ARunRemovedInVmAdminLeavesItsNumberFree)
{
    for (const char *t : {"50.000", "49.000", "48.000"})
        timeCar(QStringLiteral("12"), QString::fromLatin1(t));
    const QByteArray third = notice(QStringLiteral("STR12.3"));
    RunsGridModel editor;
    load(*admin_, editor);
    editor.removeRunRow(1);
    ASSERT_TRUE(save(*admin_, editor));

    const int row = timeCar(QStringLiteral("12"), QStringLiteral("47.000"));
    EXPECT_EQ(list_.cell(row, RunNum), QStringLiteral("4"));
    EXPECT_EQ(runs("STR", "12"), (QStringList{"50/0/1", "48/0/3", "47/0/4"}));
    EXPECT_EQ(notice(QStringLiteral("STR12.3")), third);
    EXPECT_NE(notice(QStringLiteral("STR12.4")), QByteArray("(missing)"));

    load(*admin_, editor);
    const int added = editor.appendRow();
    editor.setCell(added, RunsGridModel::ColTime, QStringLiteral("52.000"));
    ASSERT_TRUE(save(*admin_, editor));
    EXPECT_EQ(runs("STR", "12"), (QStringList{"50/0/1", "48/0/3", "47/0/4", "52/0/5"}));
}

// Runs 50.000 and 49.000, the newer (the highest id of the table) removed in
// VmAdmin: the desk's next run never takes that id again, a row still
// naming it would find another run. The new row is stored with its order
// and the car's figures, as every other row of the car and its Driver row
// hold them (best 50.000 on course 1, none on course 2).
TEST_P(SharedCarTest, ARunRemovedInVmAdminLeavesItsIdUnused)
{
    for (const char *t : {"50.000", "49.000"})
        timeCar(QStringLiteral("12"), QString::fromLatin1(t));
    const qint64 removedId = recorder_->lastRunId();
    RunsGridModel editor;
    load(*admin_, editor);
    editor.removeRunRow(1);
    ASSERT_TRUE(save(*admin_, editor));

    timeCar(QStringLiteral("12"), QStringLiteral("51.000"));
    const qint64 id = recorder_->lastRunId();
    EXPECT_GT(id, removedId);
    const SqlResult r = ExecuteSql(db(),
                                   QStringLiteral("SELECT CT_ID, CT_ORDER, CT_C1_Best, CT_C2_Best, CT_Total FROM CombTimes"
                                                  " WHERE CT_ClassDes = 'STR' AND CT_DR_Number = '12' ORDER BY CT_ID"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r.value(1, 0).toLongLong(), id);
    EXPECT_EQ(r.value(1, 1).toLongLong(), id);
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_DOUBLE_EQ(r.value(i, 2).toDouble(), 50.0) << i;
        EXPECT_DOUBLE_EQ(r.value(i, 3).toDouble(), 10000.0) << i;
        EXPECT_DOUBLE_EQ(r.value(i, 4).toDouble(), 50.0) << i;
    }
    const SqlResult d = ExecuteSql(db(), QStringLiteral("SELECT DR_BestCourse1, DR_BestCourse2, DR_Total FROM Driver"
                                                        " WHERE DR_ClassDes = 'STR' AND DR_Number = '12'"));
    ASSERT_EQ(d.size(), 1u);
    EXPECT_DOUBLE_EQ(d.value(0, 0).toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(d.value(0, 1).toDouble(), 10000.0);
    EXPECT_DOUBLE_EQ(d.value(0, 2).toDouble(), 50.0);
}

// A car read ahead while it is on course (the desk idle after it was put on
// the list) is stored on what the file holds when its time comes: whatever
// VmAdmin or this desk's own connection changed in between, the run takes
// the next number, a new id and the car's true best. Car 12 has run 1 of
// 45.000 on file; its time 44.000 comes after the change.
TEST_P(SharedCarTest, ACarReadAheadIsStoredOnWhatTheFileHoldsWhenItsTimeComes)
{
    enum class Between { Nothing, AdminRunOfTheCar, AdminChangeElsewhere, DeskOwnConnection, AdminRemovesTheRun };
    struct Case {
        Between between;
        QStringList runs; // the car's runs afterwards, by CT_ID
        double best;      // its Driver row's best afterwards
    };
    const Case cases[] = {
        {Between::Nothing, {"45/0/1", "44/0/2"}, 44.0},
        {Between::AdminRunOfTheCar, {"45/0/1", "43.5/0/2", "44/0/3"}, 43.5},
        {Between::AdminChangeElsewhere, {"45/0/1", "44/0/2"}, 44.0},
        {Between::DeskOwnConnection, {"45/0/4", "44/0/5"}, 44.0},
        {Between::AdminRemovesTheRun, {"44/0/1"}, 44.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.between));
        exec(db(), QStringLiteral("DELETE FROM CombTimes"));
        exec(db(), QStringLiteral("UPDATE Driver SET DR_BestCourse1 = NULL, DR_Total = NULL"));
        timeCar(QStringLiteral("12"), QStringLiteral("45.000"));
        const qint64 firstId = recorder_->lastRunId();
        ASSERT_GT(recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR")), 0);
        QCoreApplication::processEvents(); // the desk idle: car 12 read ahead
        switch (c.between) {
        case Between::Nothing:
            break;
        case Between::AdminRunOfTheCar:
            exec(*admin_, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                         " CT_RunNumber, CT_Time, CT_Stat, CT_Cone, CT_CorrectedTime, CT_TimeStamp)"
                                         " VALUES ('STR', '12', 'M12', 1, 2, 43.5, 1, 0, '43.500',"
                                         " '12/16/2026 10:00:00')"));
            break;
        case Between::AdminChangeElsewhere:
            exec(*admin_, QStringLiteral("UPDATE Driver SET DR_Name = 'Bo' WHERE DR_Number = '7'"));
            break;
        case Between::DeskOwnConnection:
            exec(db(), QStringLiteral("UPDATE CombTimes SET CT_RunNumber = 4 WHERE CT_DR_Number = '12'"));
            break;
        case Between::AdminRemovesTheRun:
            exec(*admin_, QStringLiteral("DELETE FROM CombTimes WHERE CT_DR_Number = '12'"));
            break;
        }
        ASSERT_EQ(recorder_->JACTimer(QStringLiteral("44.000")), Intake::Stored) << recorder_->lastError().toStdString();
        // Only an unchanged SQLite file lets the store take the read-ahead.
        EXPECT_EQ(recorder_->lastStoreReadAhead(),
                  c.between == Between::Nothing && event().engine() == DbEngine::Sqlite);
        EXPECT_EQ(runs("STR", "12"), c.runs);
        EXPECT_GT(recorder_->lastRunId(), firstId);
        const SqlResult d = ExecuteSql(db(), QStringLiteral("SELECT DR_BestCourse1, DR_Total FROM Driver"
                                                            " WHERE DR_ClassDes = 'STR' AND DR_Number = '12'"));
        ASSERT_EQ(d.size(), 1u);
        EXPECT_DOUBLE_EQ(d.value(0, 0).toDouble(), c.best);
        EXPECT_DOUBLE_EQ(d.value(0, 1).toDouble(), c.best);
        const SqlResult all = ExecuteSql(db(), QStringLiteral("SELECT COUNT(*), MIN(CT_C1_Best), MAX(CT_C1_Best)"
                                                              " FROM CombTimes WHERE CT_DR_Number = '12'"));
        EXPECT_EQ(all.scalar(0).toInt(), c.runs.size());
        EXPECT_DOUBLE_EQ(all.value(0, 1).toDouble(), c.best);
        EXPECT_DOUBLE_EQ(all.value(0, 2).toDouble(), c.best);
    }
}

VM_INSTANTIATE_ENGINES(SharedCarTest);

} // namespace

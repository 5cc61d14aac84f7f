// The time editors' sessions on a real event, on both engines: every step
// shows in CombTimes, the Driver bests, the Announce rows and the time log;
// a Motorkhana member's tests in one list; and an official editing a car
// while a timing desk in another process stores a run of that car.
#include "core/announcerecord.h"
#include "core/auditlog.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "golden.h"
#include "runtext.h"
#include "results/runsave.h"
#include "timeeditsession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <tuple>
#include <thread>

using namespace vm;

namespace {

class TimeEditDb : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        setAuditLogClock([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0)); });
    }
    void TearDown() override
    {
        setAuditLogClock({});
        test::EventTest::TearDown();
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void driver(const QString &cls, const QString &car, const QString &member)
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_Car_Make, DR_Car_Model) "
             "VALUES (?, ?, ?, 'Ann', 'Lee', 'Mazda', 'MX5')",
             {cls, car, member});
    }
    TimeEditContext context(int eventType = 0)
    {
        exec("UPDATE Event SET Event_Type = ?, Event_Style = 0, Event_NumCourses = 1", {eventType});
        TimeEditContext c;
        c.conn = &db();
        QString err;
        EXPECT_TRUE(ReadScoringRules(db(), &c.rules, &err)) << err.toStdString();
        c.eventName = event().name();
        return c;
    }
    // CombTimes of a car as "time/cone/stat/text" in list order.
    QStringList runs(const QString &cls, const QString &car)
    {
        const SqlResult r = ExecuteSql(db(),
                                       "SELECT CT_Time, CT_Cone, CT_Stat, CT_CorrectedTime FROM CombTimes WHERE "
                                       "CT_ClassDes = ? AND CT_DR_Number = ? ORDER BY CT_ID",
                                       {cls, car});
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(r.value(i, 0).toDouble())
                       .arg(r.value(i, 1).toInt())
                       .arg(r.value(i, 2).toInt())
                       .arg(r.value(i, 3).toString());
        return out;
    }
    double best1(const QString &cls, const QString &car)
    {
        return ExecuteSql(db(), "SELECT DR_BestCourse1 FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?", {cls, car})
            .scalar()
            .toDouble();
    }
    int announces(const QString &cls, const QString &member)
    {
        return ExecuteSql(db(), "SELECT COUNT(*) FROM Announce WHERE AN_Action = 'Update' AND AN_ClassDes = ? AND "
                                "AN_MemberID = ?",
                          {cls, member})
            .scalar()
            .toInt();
    }
    // The time log's lines written since the last call.
    QStringList newLogLines(const TimeEditSession &s)
    {
        QFile f(s.logPath());
        QStringList lines;
        if (f.open(QIODevice::ReadOnly))
            lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const QStringList fresh = lines.mid(seen_);
        seen_ = int(lines.size());
        return fresh;
    }
    // The row of the list that shows the run with that id.
    static int rowOf(RunsGridModel &g, const QString &id)
    {
        for (int r = 0; r < g.runCount(); ++r) {
            if (g.cell(r, RunsGridModel::ColId) == id)
                return r;
        }
        return -1;
    }
    static std::string joined(const QStringList &lines) { return lines.join(QStringLiteral("\n")).toStdString(); }
    static QString line(const QString &text) { return "12/17/26 10:00:00 - TIME EDIT           - " + text; }

    int seen_ = 0;
};

TEST_P(TimeEditDb, SingleDriverSessionAddChangeDeleteSaveCancel)
{
    driver("A", "1", "M1");
    TimeEditSession s(context());
    ASSERT_TRUE(s.load("A", "1"));
    EXPECT_EQ(s.driverLine(), "A #1 - Ann Lee Mazda MX5 ");
    s.activated();
    EXPECT_EQ(joined(newLogLines(s)), joined(QStringList{line("Load driver A #1 - Ann Lee Mazda MX5 ")}));

    // Add.
    ASSERT_TRUE(s.addRun(1, "45.5"));
    EXPECT_EQ(runs("A", "1"), QStringList{"45.5/0/1/45.500"});
    EXPECT_EQ(best1("A", "1"), 45.5);
    EXPECT_EQ(announces("A", "M1"), 1);
    EXPECT_FALSE(s.runsChanged());

    // Change: the run row, then a typed time with a cone.
    QString box;
    EXPECT_EQ(s.selectRow(1, 0, &box), "Run # 1");
    EXPECT_EQ(box, "45.5");
    ASSERT_TRUE(s.commitBox(1, "44.2+1", true));
    EXPECT_EQ(runs("A", "1"), QStringList{"44.2/1/1/46.200(1)"});
    EXPECT_EQ(best1("A", "1"), 46.2);
    EXPECT_EQ(announces("A", "M1"), 2);
    // The notice file of that row, for the programs that follow tmp/.
    RunNotice notice;
    ASSERT_EQ(ReadAnnounceFile(AnnounceFolder() + u'/' + EntrantUpdateFileName("A", "M1"), &notice),
              AnnounceFileStatus::Ok);
    EXPECT_TRUE(IsEntrantUpdate(notice));
    EXPECT_EQ(notice.classDes, "A");
    EXPECT_EQ(notice.memberId, "M1");
    EXPECT_EQ(joined(newLogLines(s)), joined((QStringList{line("Click/Modify Time, Course = 1, Run = 1,Time = 45.5"),
                                           line("Save Time, Course = 1,Run = 1, Time = 44.2+1")})));

    // Insert: an unreadable text stores nothing; a time is stored at once.
    EXPECT_FALSE(s.insertRun(1, "43.1+x", -1));
    EXPECT_TRUE(messages_.messages.contains("Invalid Time"));
    EXPECT_EQ(s.grid(1).runCount(), 1);
    EXPECT_EQ(runs("A", "1").size(), 1);
    ASSERT_TRUE(s.insertRun(1, "43", -1));
    EXPECT_EQ(runs("A", "1"), (QStringList{"44.2/1/1/46.200(1)", "43/0/1/43.000"}));
    EXPECT_EQ(best1("A", "1"), 43.0);
    EXPECT_EQ(announces("A", "M1"), 3);
    EXPECT_EQ(joined(newLogLines(s)), joined(QStringList{line("Insert Time, Course = 1, Time = 43, Row = -1")}));

    // Delete: No keeps the run, Yes removes it.
    s.selectRow(1, 1, &box);
    messages_.answers = {Answer::No};
    EXPECT_FALSE(s.deleteRun(1));
    EXPECT_EQ(runs("A", "1").size(), 2);
    messages_.answers = {Answer::Yes};
    ASSERT_TRUE(s.deleteRun(1));
    EXPECT_EQ(runs("A", "1"), QStringList{"44.2/1/1/46.200(1)"});
    EXPECT_EQ(best1("A", "1"), 46.2);
    EXPECT_EQ(announces("A", "M1"), 4);
    EXPECT_EQ(joined(newLogLines(s)), joined((QStringList{line("Click/Modify Time, Course = 1, Run = 2,Time = 43"),
                                           line("Delete Time, Course = 1, Run = 2,Time = 43")})));

    // Save, Return stores the lists once more and closes.
    EXPECT_EQ(s.saveReturn(0, QString()), TimeEditSession::SaveOutcome::Closed);
    EXPECT_EQ(announces("A", "M1"), 5);
    EXPECT_EQ(joined(newLogLines(s)), joined(QStringList{line("Save/Return Click driver A #1 - Ann Lee Mazda MX5 ")}));

    // Locked meanwhile: the change is refused as a failure and stays in the
    // list, so Cancel asks before the edit is dropped.
    s.setReadOnly(true);
    s.selectRow(1, 0, &box);
    EXPECT_FALSE(s.commitBox(1, "40", true));
    EXPECT_TRUE(messages_.messages.contains("Event is Readonly.  Time changes will not be saved."));
    EXPECT_EQ(s.grid(1).cell(0, RunsGridModel::ColTime), "40");
    EXPECT_EQ(runs("A", "1"), QStringList{"44.2/1/1/46.200(1)"});
    EXPECT_EQ(announces("A", "M1"), 5);
    EXPECT_FALSE(s.insertRun(1, "39", -1)); // Insert does nothing while locked
    EXPECT_EQ(s.grid(1).runCount(), 1);
    EXPECT_TRUE(s.cancelReturn());
    EXPECT_EQ(newLogLines(s).last(), line("Cancel/Return Click driver A #1 - Ann Lee Mazda MX5 "));
    // A zero time keeps the window open.
    s.setReadOnly(false);
    s.grid(1).setCell(0, RunsGridModel::ColCorrected, "0.000");
    int badCourse = 0, badRow = -1;
    EXPECT_EQ(s.saveReturn(0, QString(), &badCourse, &badRow), TimeEditSession::SaveOutcome::ZeroTime);
    EXPECT_EQ(badRow, 0);
}

// The time log beside the event as one short session leaves it, whole:
// the load, a run added, its time changed to one with a cone and Save,
// Return, each a line under the log's clock.
TEST_P(TimeEditDb, GoldenTimeLogOfASession)
{
    driver("A", "1", "M1");
    TimeEditSession s(context());
    ASSERT_TRUE(s.load("A", "1"));
    s.activated();
    ASSERT_TRUE(s.addRun(1, "45.5"));
    QString box;
    s.selectRow(1, 0, &box);
    ASSERT_TRUE(s.commitBox(1, "44.2+1", true));
    ASSERT_EQ(s.saveReturn(0, QString()), TimeEditSession::SaveOutcome::Closed);
    QFile f(s.logPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    test::ExpectGolden(QStringLiteral("admin/time-edit-log.TLG"), f.readAll());
}

TEST_P(TimeEditDb, PreviousAndNextWalkTheClass)
{
    driver("B", "3", "");
    driver("B", "12", "");
    driver("B", "7", "");
    exec("UPDATE Driver SET DR_Number_Int = DR_Number");
    TimeEditSession s(context());
    ASSERT_TRUE(s.load("B", "7"));
    EXPECT_TRUE(s.hasPrevious());
    ASSERT_TRUE(s.moveNext());
    EXPECT_EQ(s.carNumber(), "12");
    EXPECT_FALSE(s.hasNext());
    EXPECT_FALSE(s.moveNext());
    ASSERT_TRUE(s.movePrevious());
    ASSERT_TRUE(s.movePrevious());
    EXPECT_EQ(s.carNumber(), "3");
    EXPECT_FALSE(s.hasPrevious());
}

TEST_P(TimeEditDb, MotorkhanaMemberTestsInOneList)
{
    driver("M", "1", "P1");
    driver("M", "2", "P2");
    // The field: P2's clean runs on tests 1 and 2; P1's stored run on test 2.
    for (const auto &[car, member, test, time] :
         {std::tuple{"2", "P2", 1, 50.0}, std::tuple{"2", "P2", 2, 30.0}, std::tuple{"1", "P1", 2, 31.5}})
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, "
             "CT_Stat, CT_Cone, CT_ORDER) VALUES ('M', ?, ?, ?, 1, ?, 1, 0, 1)",
             {car, member, test, time});
    TimeEditSession s(context(9), TimeEditSession::Mode::MultiTest);
    ASSERT_TRUE(s.load("M", "1"));
    RunsGridModel &g = s.grid(1);
    ASSERT_EQ(g.runCount(), 1);
    EXPECT_EQ(g.cell(0, g.testColumn()), "2");

    // A run inserted before the test-2 run takes that run's test; the
    // penalty menu puts a code behind the time.
    s.selectRow(1, 0, nullptr);
    ASSERT_TRUE(s.insertRun(1, "33", 0)) << messages_.messages.join(" | ").toStdString();
    EXPECT_EQ(g.cell(0, g.testColumn()), "2");
    const QString typed = TimeEditSession::ReplacePenaltyFromTxtTimeBox("33", "WD");
    EXPECT_EQ(typed, "33+WD");
    s.selectRow(1, 0, nullptr);
    ASSERT_TRUE(s.commitBox(1, typed, true)) << messages_.messages.join(" | ").toStdString();
    // WD: the slowest clean time of the others on the test (30) + 5.
    EXPECT_EQ(g.cell(0, RunsGridModel::ColPenalty), "+WD");
    EXPECT_EQ(g.cell(0, RunsGridModel::ColCorrected), "35");
    const SqlResult pen =
        ExecuteSql(db(), "SELECT CT_Penalty, CT_CorrectedTime FROM CombTimes WHERE CT_MemberID = 'P1' AND CT_Time = 33");
    ASSERT_EQ(pen.size(), 1u);
    EXPECT_EQ(pen.value(0, 0).toString(), "+WD");
    EXPECT_EQ(pen.value(0, 1).toString(), "35");
    // Total: the lowest corrected time of each test (only test 2 so far).
    EXPECT_EQ(ExecuteSql(db(), "SELECT DR_Total FROM Driver WHERE DR_Number = '1'").scalar().toDouble(), 31.5);
    EXPECT_EQ(announces("M", "P1"), 2); // the insert and the change

    // Reloaded: the list by test, then list order, with the codes kept.
    ASSERT_TRUE(s.reload());
    ASSERT_EQ(g.runCount(), 2);
    QStringList penalties;
    for (int r = 0; r < g.runCount(); ++r)
        penalties << g.cell(r, RunsGridModel::ColPenalty);
    EXPECT_TRUE(penalties.contains("+WD"));
}

// A clicked run shows the stored run's own number; a row without a run id
// shows nothing: no label, no box text, no audit line.
TEST_P(TimeEditDb, MotorkhanaClickShowsTheStoredRunNumberAndIgnoresRowsWithoutARun)
{
    driver("M", "1", "P1");
    for (const auto &[cls, car, test, runNumber, time] :
         {std::tuple{"M", "1", 1, 3, 41.0}, std::tuple{"M", "1", 2, 7, 42.0}})
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, "
             "CT_Stat, CT_Cone, CT_ORDER) VALUES (?, ?, 'P1', ?, ?, ?, 1, 0, 1)",
             {cls, car, test, runNumber, time});
    TimeEditSession s(context(9), TimeEditSession::Mode::MultiTest);
    ASSERT_TRUE(s.load("M", "1"));
    RunsGridModel &g = s.grid(1);
    ASSERT_EQ(g.runCount(), 2); // tests 1 and 2
    newLogLines(s);
    QString box;
    EXPECT_EQ(s.selectRow(1, 0, &box), "Run #3");
    EXPECT_EQ(box, "41.000");
    EXPECT_EQ(s.selectRow(1, 1, &box), "Run #7");
    EXPECT_EQ(box, "42.000");
    EXPECT_EQ(joined(newLogLines(s)), joined((QStringList{line("Click/Modify Time, Course = 1, Run = 1,Time = 41.000"),
                                           line("Click/Modify Time, Course = 2, Run = 2,Time = 42.000")})));

    // A row the list holds without a run id.
    const int bare = g.appendRow();
    g.setCell(bare, RunsGridModel::ColTime, "43.000");
    g.setCell(bare, g.testColumn(), "1");
    EXPECT_FALSE(s.rowShowsRun(1, bare));
    EXPECT_TRUE(s.rowShowsRun(1, 0));
    box = "kept";
    EXPECT_EQ(s.selectRow(1, bare, &box), QString());
    EXPECT_EQ(box, "kept");
    EXPECT_TRUE(newLogLines(s).isEmpty());
}

// An official edits a car's runs while the timing desk (another process)
// stores a new run of that car: the desk's run is never lost; the editor's
// save that comes second refuses and keeps its edit, and stores it after a
// reload.
TEST_P(TimeEditDb, DeskRunStoredWhileTheCarIsEditedIsNeverLost)
{
    driver("SS", "R1", "");
    TimeEditSession s(context());
    ASSERT_TRUE(s.load("SS", "R1"));
    ASSERT_TRUE(s.addRun(1, "45.5"));
    const QString mine = s.grid(1).cell(0, RunsGridModel::ColId);
    ASSERT_TRUE(s.reload());

    const QString writer = QCoreApplication::applicationDirPath() + "/velmar_test_dbwriter";
    auto deskStoresOneRun = [&] {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(writer, {event().name(), "R", "1"});
        const bool done = p.waitForFinished(60000);
        return done && p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAll()) + " (not finished)";
    };

    // The desk stores after the editor loaded the car.
    ASSERT_EQ(deskStoresOneRun(), QString());
    QString box;
    s.selectRow(1, 0, &box);
    EXPECT_FALSE(s.commitBox(1, "50", true));
    EXPECT_TRUE(messages_.messages.contains(kChangedElsewhere));
    EXPECT_EQ(s.grid(1).cell(0, RunsGridModel::ColTime), "50");
    EXPECT_TRUE(s.runsChanged());
    EXPECT_EQ(runs("SS", "R1"), (QStringList{"45.5/0/1/45.500", "40.001/0/1/"}));
    // A delete of the list's only run would have removed the desk's run too.
    messages_.answers = {Answer::Yes};
    EXPECT_FALSE(s.deleteRun(1));
    EXPECT_EQ(runs("SS", "R1").size(), 2);

    ASSERT_TRUE(s.reload());
    ASSERT_EQ(s.grid(1).runCount(), 2);
    s.selectRow(1, rowOf(s.grid(1), mine), &box);
    ASSERT_TRUE(s.commitBox(1, "50", true));
    EXPECT_EQ(runs("SS", "R1"), (QStringList{"50/0/1/50.000", "40.001/0/1/40.001"}));
    EXPECT_EQ(best1("SS", "R1"), 40.001);

    // Both at once: the desk stores runs of the car while the editor keeps
    // saving changes. Every desk run stays; every accepted edit is stored.
    const int deskRuns = 4;
    std::atomic<bool> deskDone{false};
    QString deskFailure;
    std::thread desk([&] {
        for (int i = 0; i < deskRuns && deskFailure.isEmpty(); ++i)
            deskFailure = deskStoresOneRun();
        deskDone = true;
    });
    int saved = 0, refused = 0;
    QString lastSaved;
    for (int i = 0; !deskDone || i < 3; ++i) {
        if (!s.reload())
            break;
        s.selectRow(1, rowOf(s.grid(1), mine), &box);
        const QString t = QStringLiteral("51.%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        if (s.commitBox(1, t, true)) {
            ++saved;
            lastSaved = t;
        } else {
            ++refused;
        }
    }
    desk.join();
    ASSERT_EQ(deskFailure, QString());
    EXPECT_GT(saved, 0);
    const QStringList after = runs("SS", "R1");
    EXPECT_EQ(after.size(), 2 + deskRuns);
    EXPECT_EQ(after.filter(QRegularExpression("^40\\.001/")).size(), 1 + deskRuns) << after.join(" ").toStdString();
    EXPECT_TRUE(after.first().startsWith(QString::number(lastSaved.toDouble()) + "/")) << after.join(" ").toStdString();
}

VM_INSTANTIATE_ENGINES(TimeEditDb);

} // namespace

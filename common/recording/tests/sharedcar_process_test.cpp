// A timing desk in its own process and VmAdmin (this process) changing the
// same car at once, on both engines:
// - the desk stores runs and adds a cone to each run after it was stored,
//   while the time editor corrects times and removes runs of that car: no
//   cone the desk confirmed is dropped by an editor save, no time the editor
//   saved is written back over by the desk, no run number is given twice;
// - the desk keeps a queue of cars while the entrant window moves them between
//   classes: every run is stored under its entrant, none without one.
#include "db/sqlexecutor.h"
#include "db/stores/runs/entrantrunstore.h"
#include "fixtures.h"
#include "results/runsave.h"
#include "results/runsgrid.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <map>
#include <set>

using namespace vm;

namespace {

QString sharedCarDeskProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/velmar_recording_desk");
}

class SharedCarProcessTest : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        exec(QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 0, Event_NumRunsPerCourse = 100000,"
                            " Event_NumRunDays = 1, Event_NumCourses = 1"));
        QString error;
        ASSERT_TRUE(ReadScoringRules(db(), &rules_, &error)) << error.toStdString();
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void startDesk(QProcess &desk, const QStringList &args)
    {
        desk.setProgram(sharedCarDeskProgram());
        desk.setArguments(QStringList{event().name(), folder()} + args);
        desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desk.start();
        ASSERT_TRUE(desk.waitForStarted(5000));
    }
    // The desk's output lines, split into words.
    static std::vector<QStringList> lines(QProcess &desk)
    {
        std::vector<QStringList> out;
        for (const QByteArray &line : desk.readAllStandardOutput().split('\n'))
            out.push_back(QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts));
        return out;
    }
    int count(const QString &sql) { return ExecuteSql(db(), sql).scalar(-1).toInt(); }

    ScoringRules rules_;
};

TEST_P(SharedCarProcessTest, DeskConesAndEditorCorrectionsOnOneCarLoseNothing)
{
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES ('A', '1', 'M1')"));
    QProcess desk;
    startDesk(desk, {QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("80"), QStringLiteral("cones")});

    // The official keeps correcting the car's runs and, now and then,
    // removes its first run, until the desk is done.
    const QString cls = QStringLiteral("A"), car = QStringLiteral("1");
    std::map<qint64, QString> corrected; // run -> the time the editor stored last
    std::set<qint64> removed;
    int saves = 0, refusals = 0;
    for (int i = 0; desk.state() != QProcess::NotRunning; ++i) {
        desk.waitForFinished(3);
        RunsGridModel grid;
        if (!FillRunsGrid(db(), rules_, cls, car, {nullptr, &grid, nullptr}, true) || grid.runCount() < 3)
            continue;
        // The run the desk cones next, the one before it, or the first run.
        const bool removing = i % 5 == 4;
        const int row = removing ? 0 : grid.runCount() - 2 - i % 2;
        const qint64 id = grid.cell(row, RunsGridModel::ColId).toLongLong();
        const QString time = QStringLiteral("70.%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        if (removing)
            grid.removeRunRow(row);
        else
            grid.setCell(row, RunsGridModel::ColTime, time);
        grid.setCurrentRow(removing ? -1 : row);
        // Let the desk store and cone a run meanwhile, now and then.
        QThread::msleep(QRandomGenerator::global()->bounded(0, 20));
        if (SaveCombTimesData(db(), rules_, cls, car, grid, 1)) {
            ++saves;
            if (removing)
                removed.insert(id);
            else
                corrected[id] = time;
        } else {
            ++refusals;
        }
    }
    EXPECT_EQ(desk.exitCode(), 0);
    EXPECT_GT(saves, 0);
    EXPECT_FALSE(removed.empty());

    std::set<int> numbers;
    std::set<qint64> coned;
    int stored = 0;
    for (const QStringList &w : lines(desk)) {
        if (w.size() == 5 && w[0] == QLatin1String("stored")) {
            ++stored;
            // A number given twice would overwrite the other run's notice.
            EXPECT_TRUE(numbers.insert(w[3].toInt()).second) << "run number " << w[3].toStdString() << " twice";
        } else if (w.size() == 2 && w[0] == QLatin1String("coned")) {
            coned.insert(w[1].toLongLong());
        }
    }
    EXPECT_EQ(stored, 80);
    EXPECT_FALSE(coned.empty());
    const SqlResult runs = ExecuteSql(db(), QStringLiteral("SELECT CT_ID, CT_Time, CT_Cone, CT_RunNumber FROM CombTimes"));
    ASSERT_TRUE(runs.ok());
    std::set<int> storedNumbers;
    for (size_t i = 0; i < runs.size(); ++i) {
        const qint64 id = runs.value(i, 0).toLongLong();
        EXPECT_EQ(removed.count(id), 0u) << "removed run " << id << " is back";
        EXPECT_TRUE(storedNumbers.insert(runs.value(i, 3).toInt()).second) << "run number twice";
        if (coned.count(id)) {
            EXPECT_EQ(runs.value(i, 2).toInt(), 1) << "the desk's cone on run " << id << " was dropped";
        }
        const auto edit = corrected.find(id);
        if (edit != corrected.end()) {
            EXPECT_DOUBLE_EQ(runs.value(i, 1).toDouble(), edit->second.toDouble())
                << "the editor's time on run " << id << " was written over";
        }
    }
    EXPECT_EQ(int(runs.size()) + int(removed.size()), 80);
    // The bests are those of the stored runs.
    EXPECT_EQ(ExecuteSql(db(),
                         QStringLiteral("SELECT COUNT(*) FROM Driver d WHERE ABS(d.DR_BestCourse1 - (SELECT MIN(c.CT_Time"
                                        " + ? * c.CT_Cone) FROM CombTimes c WHERE c.CT_ClassDes = d.DR_ClassDes AND"
                                        " c.CT_DR_Number = d.DR_Number)) > 0.0005"),
                         {rules_.conePenalty})
                  .scalar(-1)
                  .toInt(),
              0);
}

TEST_P(SharedCarProcessTest, CarsMovedBetweenClassesWhileQueuedAreStoredUnderTheirEntrants)
{
    for (int car = 1; car <= 10; ++car)
        exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES ('A', ?, ?)"),
             {QString::number(car), QStringLiteral("M") + QString::number(car)});
    QProcess desk;
    startDesk(desk, {QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("300"), QStringLiteral("queue")});

    // The entrant window moves cars between classes A and C, runs and all.
    auto *rng = QRandomGenerator::global();
    int moves = 0;
    while (desk.state() != QProcess::NotRunning) {
        desk.waitForFinished(2);
        const QString number = QString::number(rng->bounded(1, 11));
        const TxResult tx = RunInTransaction(db(), [&] {
            const SqlResult now = ExecuteSql(db(),
                                             QStringLiteral("SELECT DR_ClassDes FROM Driver WHERE DR_Number = ?")
                                                 + db().dialect().forUpdate(),
                                             {number});
            if (!now.ok() || now.empty())
                return false;
            const QString from = now.value(0, 0).toString();
            const QString to = from == QLatin1String("A") ? QStringLiteral("C") : QStringLiteral("A");
            return ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_ClassDes = ? WHERE DR_Number = ?"), {to, number})
                       .ok()
                   && db::EntrantRunStore(db()).move(from, number, to, number);
        });
        if (tx.committed())
            ++moves;
    }
    EXPECT_EQ(desk.exitCode(), 0);
    EXPECT_GT(moves, 0);
    int stored = 0, unsaved = 0;
    for (const QStringList &w : lines(desk)) {
        if (w.size() == 5 && w[0] == QLatin1String("stored")) {
            ++stored;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_ID = ") + w[4]), 1);
        } else if (w.size() == 2 && w[0] == QLatin1String("unsaved")) {
            ++unsaved;
        }
    }
    EXPECT_EQ(stored + unsaved, 300);
    EXPECT_GT(stored, 0);
    // Every run is its entrant's: the Driver row of its class and number,
    // with that entrant's member number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes c WHERE NOT EXISTS (SELECT 1 FROM Driver d"
                                   " WHERE d.DR_ClassDes = c.CT_ClassDes AND d.DR_Number = c.CT_DR_Number"
                                   " AND d.DR_ZOVA_No = c.CT_MemberID)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), stored);
    // Each entrant's run numbers are 1..n.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT CT_DR_Number FROM CombTimes GROUP BY CT_DR_Number"
                                   " HAVING COUNT(DISTINCT CT_RunNumber) <> COUNT(*) OR MAX(CT_RunNumber) <> COUNT(*)) x")),
              0);
}

VM_INSTANTIATE_ENGINES(SharedCarProcessTest);

} // namespace

// Desks as separate processes: a desk killed at random points never loses a
// run it confirmed nor leaves an announce file whose run is not stored, and
// two desks timing the same cars at once lose, double and renumber nothing.
// Both engines.
#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "deskprocess.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <map>
#include <set>

using namespace vm;

namespace {

class DesksTest : public test::DeskProcessTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 0,"
                                                    " Event_NumRunsPerCourse = 100000, Event_NumRunDays = 1"))
                        .ok());
        for (const char *cls : {"A", "B"}) {
            for (int car = 1; car <= 20; ++car) {
                ASSERT_TRUE(ExecuteSql(db(),
                                       QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No)"
                                                      " VALUES (?, ?, ?)"),
                                       {QString::fromLatin1(cls), QString::number(car), QString::number(car)})
                                .ok());
            }
        }
    }
    QStringList args(const QString &cls, int runs)
    {
        return {event().name(), folder(), cls, QStringLiteral("20"), QString::number(runs)};
    }
    static QString deskProgram() { return DeskProcessTest::deskProgram(QStringLiteral("velmar_recording_desk")); }
};

TEST_P(DesksTest, KilledDeskLosesNoConfirmedRunAndLeavesNoNoticeWithoutItsRun)
{
    std::vector<Confirmed> confirmed;
    killDesks(deskProgram(), args(QStringLiteral("A"), 0), 200, confirmed);
    // The desk started again: what the killed desks left half done is
    // finished (notices of stored runs published, the others removed).
    EXPECT_EQ(runDesks(deskProgram(), args(QStringLiteral("A"), 1), 1, confirmed, 30000), std::vector<int>{0});
    ASSERT_FALSE(confirmed.empty()) << "no desk ever confirmed a run";
    expectStored(confirmed);
    expectRunsNumberedWithoutGaps();
    // Every stored run, confirmed or not, has its notice file now; no
    // staged file stays behind: no desk runs now.
    expectEveryRunAnnounced();
    const QDir tmp(DataFolder::path() + QStringLiteral("/tmp"));
    const QStringList files = tmp.entryList(QDir::Files); // temporary names start with "." and are skipped
    ASSERT_FALSE(files.isEmpty()) << "no desk ever stored a run";
    for (const QString &name : files) {
        QFile f(tmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        ASSERT_GE(lines.size(), 14) << name.toStdString();
        auto line = [&](int i) { return QString::fromLatin1(lines[i].trimmed()); };
        // The run is stored, and the file's course-1 best is the best of the
        // car's runs up to this one.
        const SqlResult run = ExecuteSql(db(),
                                         QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_ClassDes = ? AND"
                                                        " CT_DR_Number = ? AND CT_RunNumber = ? AND CT_TimeStamp = ?"),
                                         {line(1), line(2), line(4).toInt(), line(12)});
        EXPECT_EQ(run.scalar(0).toInt(), 1) << name.toStdString();
        const double best = ExecuteSql(db(),
                                       QStringLiteral("SELECT MIN(CT_Time) FROM CombTimes WHERE CT_ClassDes = ? AND"
                                                      " CT_DR_Number = ? AND CT_RunNumber <= ?"),
                                       {line(1), line(2), line(4).toInt()})
                                .scalar()
                                .toDouble();
        EXPECT_DOUBLE_EQ(line(9).toDouble(), best) << name.toStdString();
    }
    // Every stored run has its bests on the Driver row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Driver d WHERE d.DR_ClassDes = 'A' AND d.DR_BestCourse1 <>"
                                   " (SELECT MIN(c.CT_Time) FROM CombTimes c WHERE c.CT_ClassDes = d.DR_ClassDes"
                                   " AND c.CT_DR_Number = d.DR_Number)")),
              0);
    expectTablesIntact(QStringLiteral("CombTimes, Announce, Finish, Driver"));
}

TEST_P(DesksTest, TwoDesksTimingTheSameCarsLoseDoubleAndRenumberNothing)
{
    // Both desks time cars 1..20 of class A in the same order, so they meet
    // on one car all the time.
    std::vector<Confirmed> confirmed;
    EXPECT_EQ(runDesks(deskProgram(), args(QStringLiteral("A"), 500), 2, confirmed), (std::vector<int>{0, 0}));
    EXPECT_EQ(confirmed.size(), 1000u);
    expectStored(confirmed);
    expectRunsNumberedWithoutGaps();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 1000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT CT_ClassDes, CT_DR_Number, CT_RunNumber"
                                   " FROM CombTimes) x")),
              1000);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(CT_RunNumber) FROM CombTimes")), 50);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 1000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Finish")), 1000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT FN_Order) FROM Finish")), 1000);
    // Each car's bests on its Driver row are those of all its runs, from
    // both desks.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Driver d WHERE d.DR_ClassDes = 'A' AND d.DR_BestCourse1 <>"
                                   " (SELECT MIN(c.CT_Time) FROM CombTimes c WHERE c.CT_ClassDes = d.DR_ClassDes"
                                   " AND c.CT_DR_Number = d.DR_Number)")),
              0);
}

// One desk storing a long series of runs, as through a whole event day:
// every run stored and numbered, and the heap the desk holds does not grow
// with the runs. SQLite's own heap is set aside (its page cache grows with
// the event file up to its limit); the rest may settle by a few KiB (an
// allocator arena, a grown table) but a leak of even the smallest block a
// run (32 bytes) over the second half of the runs is more than the 16 KiB
// and 8 bytes a run allowed. VELMAR_DESK_SOAK_RUNS sets the count (10000
// for the long check, where a leak shows most; 300 by default). Under
// scripts/sanitize.sh the desk's leak check at its end fails it as well.
TEST_P(DesksTest, LongSeriesOfRunsStoresEveryRunWithoutHeapGrowth)
{
    const int runs = qEnvironmentVariableIntValue("VELMAR_DESK_SOAK_RUNS") > 0
        ? qEnvironmentVariableIntValue("VELMAR_DESK_SOAK_RUNS") : 300;
    std::vector<Confirmed> confirmed;
    std::vector<QByteArray> outputs;
    EXPECT_EQ(runDesks(deskProgram(), args(QStringLiteral("B"), runs), 1, confirmed, qMax(180000, runs * 100), &outputs),
              std::vector<int>{0});
    ASSERT_EQ(confirmed.size(), size_t(runs));
    expectStored(confirmed);
    expectRunsNumberedWithoutGaps();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), runs);

    // The heap after each tenth of the runs.
    struct Heap {
        int runs;
        qint64 bytes, sqlite;
    };
    std::vector<Heap> heap;
    for (const QByteArray &line : outputs.at(0).split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 4 && f[0] == "heap")
            heap.push_back({f[1].toInt(), f[2].toLongLong(), f[3].toLongLong()});
    }
    ASSERT_EQ(heap.size(), 10u);
    for (const auto &h : heap)
        std::printf("desk heap after %d runs: %lld bytes, %lld of them SQLite's\n", h.runs, h.bytes, h.sqlite);
    const Heap &half = heap[4], &last = heap[9];
    EXPECT_LE((last.bytes - last.sqlite) - (half.bytes - half.sqlite), 16384 + 8 * (last.runs - half.runs))
        << "the desk's heap grew from run " << half.runs << " to run " << last.runs;
}

VM_INSTANTIATE_ENGINES(DesksTest);

} // namespace

// Desks as separate processes: a desk killed at random points never leaves
// an announce file whose run is not stored, and two desks writing one event
// lose and double nothing. Both engines.
#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

using namespace vm;

namespace {

QString deskProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/velmar_recording_desk");
}

class DesksTest : public test::EventTest {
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
    int count(const QString &sql) { return ExecuteSql(db(), sql).scalar(-1).toInt(); }
};

TEST_P(DesksTest, KilledDeskLeavesNoNoticeWithoutItsRun)
{
    auto *rng = QRandomGenerator::global();
    for (int round = 0; round < 200; ++round) {
        QProcess desk;
        desk.setProgram(deskProgram());
        desk.setArguments(args(QStringLiteral("A"), 0));
        desk.start();
        ASSERT_TRUE(desk.waitForStarted(5000));
        // Killed at a random point of its storing, however slow its start.
        while (!desk.canReadLine() && desk.state() == QProcess::Running)
            desk.waitForReadyRead(10000);
        QThread::msleep(5 + rng->bounded(56));
        ::kill(pid_t(desk.processId()), SIGKILL);
        desk.waitForFinished(5000);
    }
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
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes c WHERE NOT EXISTS (SELECT 1 FROM Announce a"
                                   " WHERE a.AN_ClassDes = c.CT_ClassDes AND a.AN_Number = c.CT_DR_Number"
                                   " AND a.AN_RunNum = c.CT_RunNumber)")),
              0);
    if (engine() == DbEngine::Sqlite) {
        EXPECT_EQ(ExecuteSql(db(), QStringLiteral("PRAGMA integrity_check")).scalar().toString(), QStringLiteral("ok"));
    } else {
        const SqlResult check = ExecuteSql(db(), QStringLiteral("CHECK TABLE CombTimes, Announce, Finish, Driver"));
        ASSERT_TRUE(check.ok());
        for (size_t i = 0; i < check.size(); ++i) {
            if (check.value(i, 2).toString() == QLatin1String("status")) {
                EXPECT_EQ(check.value(i, 3).toString(), QStringLiteral("OK"));
            }
        }
    }
}

TEST_P(DesksTest, TwoDesksLoseAndDoubleNothing)
{
    QProcess a, b;
    for (auto [p, cls] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
        p->setProgram(deskProgram());
        p->setArguments(args(QString::fromLatin1(cls), 500));
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
    }
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 1000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT CT_ClassDes, CT_DR_Number, CT_RunNumber"
                                   " FROM CombTimes) x")),
              1000);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(CT_RunNumber) FROM CombTimes")), 25);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 1000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Finish")), 1000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT FN_Order) FROM Finish")), 1000);
}

VM_INSTANTIATE_ENGINES(DesksTest);

} // namespace

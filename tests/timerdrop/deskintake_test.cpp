// What VmTimer sends, taken in by the timing desk through its own drop-file
// reader on its main tick, on both engines: a typed time reaches the first
// waiting car and its stored run; raw start and finish lines of a trigger
// timer are paired into the car's time.
#include "timersender.h"

#include "deskcore/deskcontroller.h"
#include "deskcore/tests/recordingview.h"
#include "recording/finishlist.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "killrounds.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vm::test {
namespace {

namespace C = FinishColumn;
using tools::DropForm;
using tools::TimerSender;

class TimerToDesk : public EventTest {
protected:
    std::unique_ptr<DeskController> open(const char *timerType)
    {
        auto c = OpenDeskWithoutWindow(folder(), event().name(), view,
                                       QStringLiteral("TimerType=") + QLatin1String(timerType) + QStringLiteral("\r\n"));
        for (const char *number : {"57", "12"}) {
            ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, Dr_DSQ)"
                                            " VALUES ('STS', ?, 'Ann', 'Lee', 0)"),
                       {QString::fromLatin1(number)});
        }
        c->desk().loadFinishList();
        for (const char *car : {"57STS", "12STS"}) {
            int position = c->finishList().dataRowCount() + 1;
            EXPECT_EQ(c->desk().addCarToFinishListBox(QString::fromLatin1(car), position), AddCarResult::Added);
        }
        return c;
    }
    void send(DropForm form, const QString &text)
    {
        const tools::TimerSendResult r = TimerSender().send({form, text, {}, {}, {}});
        ASSERT_TRUE(r.sent) << r.status.toStdString();
    }
    QStringList storedRuns()
    {
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT CT_DR_Number, CT_Time FROM CombTimes"
                                                            " ORDER BY CT_DR_Number"));
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << r.value(i, 0).toString().trimmed() + QLatin1Char(' ')
                       + QString::number(r.value(i, 1).toDouble(), 'f', 3);
        return out;
    }
    RecordingView view;
};

TEST_P(TimerToDesk, ATypedTimeIsStoredForTheFirstWaitingCar)
{
    auto c = open("JAC");
    send(DropForm::Time, QStringLiteral("45.123"));
    c->timing().tick();
    EXPECT_FALSE(QFileInfo::exists(DataFolder::filePath(QStringLiteral("timeSend.xxx"))));
    EXPECT_EQ(c->finishList().cell(1, C::Time).trimmed(), QStringLiteral("45.123"));
    EXPECT_EQ(storedRuns(), QStringList{QStringLiteral("57 45.123")});
    send(DropForm::Time, QStringLiteral("46.5"));
    c->timing().tick();
    EXPECT_EQ(storedRuns(), (QStringList{QStringLiteral("12 46.500"), QStringLiteral("57 45.123")}));
    EXPECT_TRUE(view.problems.isEmpty());
}

TEST_P(TimerToDesk, RawStartAndFinishLinesArePairedIntoTheCarsTime)
{
    auto c = open("CHRONO");
    send(DropForm::TimerLine, QStringLiteral("A001000"));
    c->timing().tick();
    send(DropForm::TimerLine, QStringLiteral("B046123"));
    c->timing().tick();
    EXPECT_EQ(c->finishList().cell(1, C::Time).trimmed(), QStringLiteral("45.123"));
    EXPECT_EQ(storedRuns(), QStringList{QStringLiteral("57 45.123")});
}

// The desk (a process of its own, its store the event's) killed (SIGKILL) 30
// times at random moments while VmTimer-style drop files of four times each
// keep coming, and started again each time: every time the writer wrote is
// stored exactly once (a time with no car waiting is a row of its own at the
// end of the finish table), in the order written.
TEST_P(TimerToDesk, ADeskKilledThirtyTimesStoresEveryDropFileTimeExactlyOnce)
{
    constexpr int kFiles = 40, kLinesPerFile = 4;
    QList<int> expected; // thousandths
    for (int f = 0; f < kFiles; ++f)
        for (int l = 0; l < kLinesPerFile; ++l)
            expected << 30000 + 10 * f + l + 1;
    const QString drops = DataFolder::path();
    const QString dropName = QDir(drops).filePath(QStringLiteral("timeSend.xxx"));
    std::fflush(nullptr);
    auto startDesk = [&] {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        RecordingView v;
        auto c = OpenDeskWithoutWindow(folder(), event().name(), v, QStringLiteral("TimerType=JAC\r\n"));
        c->desk().loadFinishList();
        for (;;) {
            c->timing().tick();
            ::usleep(500);
        }
    };
    int nextFile = 0;
    auto dropNext = [&] {
        if (nextFile >= kFiles || QFileInfo::exists(dropName))
            return;
        QByteArray bytes;
        for (int l = 0; l < kLinesPerFile; ++l)
            bytes += QByteArray::number(expected[nextFile * kLinesPerFile + l] / 1000.0, 'f', 3) + "\r\n";
        const QString part = folder() + QStringLiteral("/part");
        {
            QFile f(part);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        ASSERT_EQ(::rename(QFile::encodeName(part).constData(), QFile::encodeName(dropName).constData()), 0);
        ++nextFile;
    };
    auto workFiles = [&] {
        return QDir(drops).entryList({QStringLiteral(".timeSend.work-*")}, QDir::Files | QDir::Hidden);
    };
    KillDeskAtRandom(30, 1227u + unsigned(engine() == DbEngine::MariaDb), 30, 300, 200, startDesk, dropNext);
    ASSERT_FALSE(HasFatalFailure());
    const pid_t desk = startDesk();
    ASSERT_GT(desk, 0);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 60000 && (nextFile < kFiles || QFileInfo::exists(dropName) || !workFiles().isEmpty())) {
        dropNext();
        ::usleep(2000);
    }
    ::usleep(200000);
    ::kill(desk, SIGKILL);
    ::waitpid(desk, nullptr, 0);
    EXPECT_TRUE(workFiles().isEmpty() && !QFileInfo::exists(dropName)) << "the desk left lines unread";

    const SqlResult rows = ExecuteSql(db(), QStringLiteral("SELECT FN_Time FROM Finish ORDER BY FN_Order"));
    ASSERT_TRUE(rows.ok()) << rows.error.toStdString();
    QList<int> got;
    for (size_t i = 0; i < rows.size(); ++i)
        if (const QString t = rows.value(i, 0).toString().trimmed(); !t.isEmpty())
            got << qRound(t.toDouble() * 1000);
    QList<int> missing, twice;
    for (int t : expected) {
        if (got.count(t) == 0)
            missing << t;
        else if (got.count(t) > 1)
            twice << t;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " times lost at a kill, the first " << missing.value(0);
    EXPECT_TRUE(twice.isEmpty()) << twice.size() << " times stored twice, the first " << twice.value(0);
    EXPECT_EQ(got, expected) << "not in the order written";
    // The notes of the drop files go with them.
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM VarName WHERE FieldName LIKE 'DropFileTaken,%'"))
                  .scalar()
                  .toInt(),
              0);
    std::printf("30 kills (%s): %lld of %lld times stored, %lld lost, %lld twice\n",
                engine() == DbEngine::MariaDb ? "MariaDB" : "SQLite", static_cast<long long>(got.size()),
                static_cast<long long>(expected.size()), static_cast<long long>(missing.size()),
                static_cast<long long>(twice.size()));
}

VM_INSTANTIATE_ENGINES(TimerToDesk);

} // namespace
} // namespace vm::test

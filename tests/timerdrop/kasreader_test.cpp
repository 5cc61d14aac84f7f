// VmTimer's drop file as the two-lane program reads it, on both engines:
// VmKas in its test mode hands the two car entries on and feeds the timer
// line half a second later, or feeds a timer line sent alone at once. Noise
// around valid entries never lets its line reader see other cars or another
// timer line than typed.
#include "timersender.h"
#include "tools/timer/tests/noise.h"

#include "engine/kasdesk.h"
#include "engine/timerinput.h"
#include "timerlink/dropline.h"
#include "fixtures.h"
#include "killrounds.h"

#include "core/datafolder.h"
#include "core/profile.h"
#include "db/sqlexecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vm::tools {
namespace {

// VmKas started on a two-lane event, in its test mode.
class TimerToKas : public vm::test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
};

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

TEST_P(TimerToKas, TheTwoCarFormAndATimerLineAreTakenByTheTwoLaneProgram)
{
    twolane::KasDesk desk(dataPath(QStringLiteral("VmKas.ECF")));
    desk.readSettings();
    ASSERT_EQ(desk.startUp(event().name()), twolane::KasStartOutcome::Started);
    desk.setTestMode(true);
    QStringList cars;
    QObject::connect(&desk, &twolane::KasDesk::dropCars,
                     [&](const QString &l, const QString &r) { cars = QStringList{l, r}; });
    const QString lineEnd = desk.settings().lineEnd;

    // Two cars, then their timer line half a second later.
    TimerSendResult sent = TimerSender().send({DropForm::TwoCars, QStringLiteral("30511052200"),
                                               QStringLiteral(" 12 SS"), QStringLiteral("7 A "), {}});
    ASSERT_TRUE(sent.sent) << sent.status.toStdString();
    desk.readDropFile();
    EXPECT_EQ(cars, (QStringList{QStringLiteral("12 SS"), QStringLiteral("7 A")}));
    // The line as it reaches the input buffer (the desk's own tick may take
    // it from there right after).
    QList<QByteArray> fed;
    QObject::connect(&desk, &twolane::KasDesk::shellChanged, [&] {
        if (!desk.input().buffer().isEmpty())
            fed << desk.input().buffer();
    });
    const QByteArray expected = QByteArray("30511052200") + lineEnd.toLatin1();
    EXPECT_TRUE(waitFor([&] { return fed.contains(expected); }))
        << QByteArrayList(fed).join('|').toStdString() << " now: " << desk.input().buffer().toStdString();

    // A timer line alone goes straight into the input buffer, once the
    // line before it is acted on (its working file gone).
    EXPECT_TRUE(waitFor([&] {
        return QDir(folder()).entryList({QStringLiteral(".timeSend.work-*")}, QDir::Files | QDir::Hidden).isEmpty();
    }));
    desk.input().clear();
    ASSERT_TRUE(TimerSender().send({DropForm::TimerLine, QStringLiteral("B046123"), {}, {}, {}}).sent);
    desk.readDropFile();
    EXPECT_EQ(desk.input().buffer(), QByteArray("B046123") + lineEnd.toLatin1());
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("timeSend.xxx"))));
}

// A working file a killed VmKas left, as its next start finds it: its line
// is handed over again unless the event noted it (the start it gave is in
// the pane snapshot with the note); a file whose line is recorded as taken
// is only removed. The notes go with the files.
TEST_P(TimerToKas, ALeftWorkingFileIsHandedOverAgainOnlyWhenNothingOfItWasStored)
{
    ASSERT_TRUE(SaveProfileText(QStringLiteral("TimerType=RA\r\nVmKasUpdateDB=True\r\nTimerPort1=NONE\r\n"
                                               "TimerPort2=NONE\r\n"),
                                dataPath(QStringLiteral("VmKas.ECF"))));
    for (const char *car : {"1", "2"})
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                              " VALUES ('A', ?, ?, 'Dri', 'Ver')"),
                               {QString::fromLatin1(car), QStringLiteral("M") + QLatin1String(car)})
                        .ok());
    const QString batch = QStringLiteral("0123456789abcdef");
    const QString work = dataPath(QStringLiteral(".timeSend.work-") + batch);
    struct Case {
        const char *name;
        QByteArray file;
        const char *noted; // the event's note; null: none
        int carsOn;        // LEFT cars on course afterwards
    };
    const QList<Case> cases = {
        {"not acted on", "1 A,2 A|70511062000\r\n", nullptr, 1},
        {"its start noted", "1 A,2 A|70511062000\r\n", "1", 0},
        {"recorded as taken", "#taken 1\r\n", "1", 0},
    };
    for (const Case &c : cases) {
        ExecuteSql(db(), QStringLiteral("DELETE FROM KasScreen"));
        ExecuteSql(db(), QStringLiteral("DELETE FROM VarName WHERE FieldName LIKE 'DropFileTaken,%'"));
        if (c.noted) {
            ASSERT_TRUE(ExecuteSql(db(),
                                   QStringLiteral("INSERT INTO VarName (FieldName, FieldType, FieldValue) VALUES (?, '', ?)"),
                                   {QStringLiteral("DropFileTaken,") + batch, QString::fromLatin1(c.noted)})
                            .ok());
        }
        {
            QFile f(work);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        twolane::KasDesk desk(dataPath(QStringLiteral("VmKas.ECF")));
        desk.readSettings();
        ASSERT_EQ(desk.startUp(event().name()), twolane::KasStartOutcome::Started);
        QObject::connect(&desk, &twolane::KasDesk::dropCars, [&](const QString &l, const QString &r) {
            desk.setCarInputText(0, l);
            desk.acceptCarEntry(0);
            desk.setCarInputText(1, r);
            desk.acceptCarEntry(1);
        });
        desk.setTestMode(true);
        EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(work); })) << c.name;
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 700)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(desk.loop().carsOn(0), c.carsOn) << c.name;
        if (c.carsOn == 1) {
            EXPECT_EQ(desk.panes().pane(0).carNo, QStringLiteral("1")) << c.name;
        }
        EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM VarName WHERE FieldName LIKE 'DropFileTaken,%'"))
                      .scalar()
                      .toInt(),
                  0)
            << c.name;
        desk.shutdown();
    }
}

// The two-lane desk in its test mode (a process of its own, its store the
// event's) killed (SIGKILL) 30 times at random moments while VmTimer-style
// drop files keep coming, and started again each time: each pair is a drop
// file with its two cars and the start line, then one with the finish line.
// Every line is handed over exactly once: each pair's finish is stored once
// for its own two cars with its own times, none lost, none twice.
TEST_P(TimerToKas, ADeskKilledThirtyTimesHandsEveryDropFileLineOverExactlyOnce)
{
    constexpr int kPairs = 24;
    ASSERT_TRUE(SaveProfileText(QStringLiteral("TimerType=RA\r\nVmKasUpdateDB=True\r\nTimerPort1=NONE\r\n"
                                               "TimerPort2=NONE\r\n"),
                                dataPath(QStringLiteral("VmKas.ECF"))));
    for (int car = 1; car <= 2 * kPairs; ++car)
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                              " VALUES ('A', ?, ?, 'Dri', ?)"),
                               {QString::number(car), QStringLiteral("M%1").arg(car), QStringLiteral("Ver%1").arg(car)})
                        .ok());
    // Pair k: cars 2k+1 (LEFT) and 2k+2 (RIGHT), times in thousandths.
    auto leftTime = [](int k) { return 20000 + 37 * k; };
    auto rightTime = [](int k) { return 40000 + 41 * k; };
    QList<QByteArray> lines;
    QStringList expected; // "car time"
    for (int k = 0; k < kPairs; ++k) {
        lines << QByteArray::number(2 * k + 1) + " A," + QByteArray::number(2 * k + 2) + " A|7" "0511" "0620" "00";
        lines << "3" + QByteArray::number(leftTime(k)) + QByteArray::number(rightTime(k)) + "0000000000" "0511" "0620"
                       "0211102222" "000000000000";
        expected << QStringLiteral("%1 %2").arg(2 * k + 1).arg(leftTime(k) / 1000.0, 0, 'f', 3)
                 << QStringLiteral("%1 %2").arg(2 * k + 2).arg(rightTime(k) / 1000.0, 0, 'f', 3);
    }
    expected.sort();
    const QString drops = DataFolder::path();
    const QString dropName = QDir(drops).filePath(QStringLiteral("timeSend.xxx"));
    auto workFiles = [&] {
        return QDir(drops).entryList({QStringLiteral(".timeSend.work-*")}, QDir::Files | QDir::Hidden);
    };
    // The desk is a program of its own (velmar_kas_testmode), started
    // afresh after each kill.
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath()
                                                 + QStringLiteral("/velmar_kas_testmode"));
    const QByteArray eventName = QFile::encodeName(event().name());
    const QByteArray dataFolder = QFile::encodeName(folder());
    std::fflush(nullptr);
    auto startDesk = [&] {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        ::execl(program.constData(), program.constData(), eventName.constData(), dataFolder.constData(),
                static_cast<char *>(nullptr));
        ::_exit(127);
    };
    // The next drop file once the last one is read and acted on: its
    // name is free, no working file is left, and the half second of a
    // two-car line has passed.
    int next = 0;
    QElapsedTimer sinceDrop;
    auto dropNext = [&] {
        if (next >= lines.size() || QFileInfo::exists(dropName) || !workFiles().isEmpty()
            || (sinceDrop.isValid() && sinceDrop.elapsed() < 700))
            return;
        const QString part = folder() + QStringLiteral("/part");
        {
            QFile f(part);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(lines[next] + "\r\n");
        }
        ASSERT_EQ(::rename(QFile::encodeName(part).constData(), QFile::encodeName(dropName).constData()), 0);
        sinceDrop.start();
        ++next;
    };
    vm::test::KillDeskAtRandom(30, 2812u + unsigned(engine() == DbEngine::MariaDb), 150, 1200, 300, startDesk, dropNext);
    ASSERT_FALSE(HasFatalFailure());
    const pid_t desk = startDesk();
    ASSERT_GT(desk, 0);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 90000 && (next < lines.size() || QFileInfo::exists(dropName) || !workFiles().isEmpty())) {
        dropNext();
        ::usleep(2000);
    }
    ::usleep(300000);
    ::kill(desk, SIGKILL);
    ::waitpid(desk, nullptr, 0);
    EXPECT_EQ(next, lines.size());
    EXPECT_TRUE(workFiles().isEmpty() && !QFileInfo::exists(dropName)) << "the desk left lines unread";

    const SqlResult rows = ExecuteSql(db(), QStringLiteral("SELECT CT_DR_Number, CT_Time FROM CombTimes"));
    ASSERT_TRUE(rows.ok()) << rows.error.toStdString();
    QStringList got;
    for (size_t i = 0; i < rows.size(); ++i)
        got << rows.value(i, 0).toString().trimmed() + u' ' + QString::number(rows.value(i, 1).toDouble(), 'f', 3);
    got.sort();
    QStringList missing, twice, other;
    for (const QString &run : expected) {
        if (got.count(run) == 0)
            missing << run;
        else if (got.count(run) > 1)
            twice << run;
    }
    for (const QString &run : got)
        if (!expected.contains(run))
            other << run;
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " runs lost at a kill: " << missing.join(u',').toStdString();
    EXPECT_TRUE(twice.isEmpty()) << twice.size() << " runs stored twice: " << twice.join(u',').toStdString();
    EXPECT_TRUE(other.isEmpty()) << other.size() << " runs of another car or time: " << other.join(u',').toStdString();
    // The notes of the drop files go with them.
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM VarName WHERE FieldName LIKE 'DropFileTaken,%'"))
                  .scalar()
                  .toInt(),
              0);
    std::printf("30 kills of VmKas (%s): %lld of %lld runs stored once, %lld lost, %lld twice, %lld other\n",
                engine() == DbEngine::MariaDb ? "MariaDB" : "SQLite",
                static_cast<long long>(expected.size() - missing.size() - twice.size()),
                static_cast<long long>(expected.size()), static_cast<long long>(missing.size()),
                static_cast<long long>(twice.size()), static_cast<long long>(other.size()));
}

VM_INSTANTIATE_ENGINES(TimerToKas);

TEST(TwoCarForm, NoiseNeverGivesTheReaderOtherCarsOrAnotherTimerLine)
{
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString left = test::WithNoise(QStringLiteral("12STS"));
        const QString right = test::WithNoise(QStringLiteral("7GS"));
        const QString timer = test::WithNoise(QStringLiteral("300500 00600"));
        const DropLine d = TwoCarDropLine(left, right, timer);
        if (!d.ok)
            continue;
        ++accepted;
        EXPECT_FALSE(d.line.contains(QLatin1Char('\r')) || d.line.contains(QLatin1Char('\n')));
        const auto read = ParseCarsDropLine(d.line);
        ASSERT_TRUE(read.has_value() && read->cars.has_value()) << d.line.toStdString();
        EXPECT_EQ((*read->cars)[0], left.trimmed());
        EXPECT_EQ((*read->cars)[1], right.trimmed());
        EXPECT_EQ(read->timerLine, timer);
    }
    EXPECT_GT(accepted, 0);
}

} // namespace
} // namespace vm::tools

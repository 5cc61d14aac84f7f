// The drop file: its line grammar, the safe reading of the file and the
// commands its lines carry out.
#include "fakes.h"
#include "timerlink/dropfile.h"
#include "timerlink/dropline.h"
#include "timerlink/timerlink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <random>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vm;
using namespace vm::test;

TEST(DropLine, Grammar)
{
    using K = DropCommand;
    struct Case { const char *line; TimerType type; K::Kind kind; const char *text; const char *car; };
    const QList<Case> cases = {
        {"45.123", TimerType::Jac, K::Time, "45.123", ""},
        {"  45.123 ", TimerType::Jac, K::Time, "45.123", ""},
        {"A123456", TimerType::RaceAmerica, K::TriggerLine, "A123456", ""},
        {"a123456", TimerType::RaceAmerica, K::Rejected, "", ""},      // not a time either
        {"A123456", TimerType::Jac, K::Rejected, "", ""},
        {"45.123", TimerType::OneStartHd, K::Rejected, "", ""},
        {"B2000368000", TimerType::OneStartHd, K::TriggerLine, "B2000368000", ""},
        {"10/04/25 14:03:27 - JAC TMR  - 47.315", TimerType::Jac, K::JacTime, "47.315", ""},
        {"JAC TMR  - 45.123", TimerType::Jac, K::Rejected, "", ""},     // no time stamp
        {"10/04/25 14:03:27 - JAC TMR  - rm -rf", TimerType::Jac, K::Rejected, "", ""},
        {"10/04/25 14:03:27 - BAR CODE - Add Car, 12 STS, Ann Lee", TimerType::Jac, K::BarCode, "", "12 STS"},
        {"10/04/25 14:03:27 - BAR CODE - Add Car", TimerType::Jac, K::Rejected, "", ""},
        {"10/04/25 14:03:27 - ASSIGN   - Run #3, 12 STS, Mary-Ann Lee, Time=45.123, Penalty=NONE",
         TimerType::Jac, K::Assign, "45.123", "12 STS"},
        {"10/04/25 14:03:27 - ASSIGN   - Run #3, 12 STS, Ann, Penalty=NONE", TimerType::Jac, K::Rejected, "", ""},
        {"10/04/25 14:03:27 - PENALTY  - 12 STS [DNF]", TimerType::Jac, K::Penalty, "DNF", "12"},
        {"10/04/25 14:03:27 - PENALTY  - 12 STS", TimerType::Jac, K::Rejected, "", ""},
        {"10/04/25 14:03:27 - ADD CONE - 12 STS [2]", TimerType::Jac, K::AddCone, "", "12"},
        {"10/04/25 14:03:27 - RMV CONE - 12", TimerType::Jac, K::Rejected, "", ""},
        {"10/04/25 14:03:27 - MAN GRID - Add Car, 12 STS", TimerType::Jac, K::ScrollOnly, "", ""},
        {"10/04/25 14:03:27 - weird; - x", TimerType::Jac, K::Rejected, "", ""},
        {"45.1\x01", TimerType::Jac, K::Rejected, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const DropCommand d = ParseDropLine(QString::fromLatin1(c.line), c.type);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.text, QString::fromLatin1(c.text));
        EXPECT_EQ(d.kind == K::Penalty || d.kind == K::AddCone ? d.car : d.carEntry, QString::fromLatin1(c.car));
    }
}

// The two-lane form: a timer line alone, or two car entries before "|".
TEST(DropLine, TwoLaneForm)
{
    const std::optional<CarsDropLine> plain = ParseCarsDropLine(QStringLiteral("70511052200"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->cars);
    EXPECT_EQ(plain->timerLine, QStringLiteral("70511052200"));
    const std::optional<CarsDropLine> cars = ParseCarsDropLine(QStringLiteral(" 12 SS , 7A|70511052200"));
    ASSERT_TRUE(cars && cars->cars);
    EXPECT_EQ((*cars->cars)[0], QStringLiteral("12 SS"));
    EXPECT_EQ((*cars->cars)[1], QStringLiteral("7A"));
    EXPECT_EQ(cars->timerLine, QStringLiteral("70511052200"));
    EXPECT_FALSE(ParseCarsDropLine(QStringLiteral("12 SS|705")));
    // What the writer puts together reads back as the same three parts.
    const std::optional<CarsDropLine> back =
        ParseCarsDropLine(CarsDropLineText(QStringLiteral("12STS"), QStringLiteral("7GS"), QStringLiteral("B046|123")));
    ASSERT_TRUE(back && back->cars);
    EXPECT_EQ((*back->cars)[0], QStringLiteral("12STS"));
    EXPECT_EQ((*back->cars)[1], QStringLiteral("7GS"));
    EXPECT_EQ(back->timerLine, QStringLiteral("B046|123"));
}

namespace {

struct DeskFixture {
    QTemporaryDir dir;
    DeskSettings settings;
    FakeHooks hooks;
    FakeAudit audit;
    FakeIntake intake;
    TimerLink desk{settings, hooks, audit, intake};
    DeskFixture()
    {
        DeskContext c;
        c.dropFolder = dir.path();
        c.eventPath = dir.filePath("club.tmr");
        desk.setContext(c);
    }
    void drop(const QByteArray &bytes, const QString &name = "timeSend.xxx")
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

} // namespace

TEST(DropFile, LinesRunInOrderAndFileIsRemoved)
{
    DeskFixture f;
    f.drop("45.123\r\n10/04/25 14:03:27 - JAC TMR  - 46.5\r\nbad line\r\n47\r\n");
    f.desk.tick();
    EXPECT_EQ(f.intake.texts(), (QStringList{"45.123", "46.5", "47"}));
    EXPECT_EQ(f.intake.times[0].source, TimeSource::DropFile);
    EXPECT_FALSE(QFile::exists(f.dir.filePath("timeSend.xxx")));
    ASSERT_EQ(f.hooks.debug.size(), 1);
    EXPECT_TRUE(f.hooks.debug[0].startsWith("Drop file line dropped"));
    f.desk.tick(); // nothing runs twice
    EXPECT_EQ(f.intake.times.size(), 3);
}

TEST(DropFile, TriggerLineIsAddedAfterPortBytesAndParsedSameTick)
{
    DeskFixture f;
    f.settings.timerType = 2;
    f.desk.timerBuffer().serial = "A001000\r";
    f.drop("B046123\r\n");
    f.desk.tick();
    EXPECT_EQ(f.intake.texts(), QStringList{"45.123"});
}

TEST(DropFile, ForeignOrLinkedFileIsNotRead)
{
    DeskFixture f;
    f.drop("45.123\r\n");
    const QString path = f.dir.filePath("timeSend.xxx");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        f.desk.tick();
        f.desk.tick();
        EXPECT_TRUE(f.intake.times.isEmpty());
        EXPECT_TRUE(QFile::exists(path)); // left alone
        EXPECT_EQ(f.hooks.debug.size(), 1); // reported once
        QFile::remove(path);
    }
    f.drop("45.123\r\n", "target");
    ASSERT_TRUE(QFile::link(f.dir.filePath("target"), path));
    f.desk.tick();
    EXPECT_TRUE(f.intake.times.isEmpty());
    EXPECT_TRUE(QFile::exists(f.dir.filePath("target")));
}

TEST(DropFile, SideFileInEventType9)
{
    DeskFixture f;
    DeskContext c = f.desk.context();
    c.eventType = 9;
    c.side = "2";
    f.desk.setContext(c);
    f.drop("46\r\n", "timeSend2.xxx");
    f.drop("45\r\n");
    f.desk.tick();
    EXPECT_EQ(f.intake.texts(), QStringList{"45"});
    f.desk.tick();
    EXPECT_EQ(f.intake.texts(), (QStringList{"45", "46"}));
    EXPECT_TRUE(DropFileReader::sideName("../x").isEmpty());
}

TEST(DropFile, AuditCommands)
{
    DeskFixture f;
    f.hooks.addRow("7", "STS", "40.000");
    f.hooks.addRow("8", "GS");
    f.desk.processTimeSend("10/04/25 14:03:27 - ASSIGN   - Run #3, 12 STS, Ann, Time=45.123, Penalty=NONE");
    EXPECT_EQ(f.hooks.calls, (QStringList{"addCar 12STS 2 INSERT", "hilite"}));
    EXPECT_EQ(f.intake.texts(), QStringList{"45.123"});
    f.hooks.calls.clear();
    f.desk.processTimeSend("10/04/25 14:03:27 - PENALTY  - 7 STS [DNF]");
    EXPECT_EQ(f.hooks.calls, (QStringList{"select 1", "updateFinishCar [DNF]", "hilite", "scroll"}));
    f.hooks.calls.clear();
    f.hooks.selected = 2;
    f.desk.processTimeSend("10/04/25 14:03:27 - ADD CONE - 999 STS [1]");
    EXPECT_EQ(f.hooks.calls, QStringList{"manualGridCar 999 STS"}); // no entrant: selected row untouched
    EXPECT_EQ(f.hooks.selected, 2);
}

TEST(Pause, HoldsTimesAndReleasesThemInOrderOnResume)
{
    DeskFixture f;
    // The intake hands a time to the pause after its own checks.
    QStringList given;
    f.intake.also = [&](const FinishedTime &t) {
        if (!f.desk.pause().holdIfPaused(t))
            given << t.text;
    };
    f.desk.pause().setPaused(true);
    EXPECT_TRUE(f.hooks.pausedLook);
    f.desk.takeTypedTime("45.123", TimeSource::Timer);
    f.desk.takeTypedTime("46.5", TimeSource::Timer);
    EXPECT_TRUE(given.isEmpty());
    f.desk.pause().setPaused(false);
    EXPECT_FALSE(f.hooks.pausedLook);
    EXPECT_EQ(f.audit.lines, (QStringList{"PAUSED   - ", "PAUSE FIN- 45.123", "PAUSE FIN- 46.5", "RESUMED  - "}));
    ASSERT_EQ(f.hooks.released.size(), 2);
    EXPECT_EQ(f.hooks.released[0].text, "45.123");
    EXPECT_EQ(f.hooks.released[1].text, "46.5");
    f.desk.takeTypedTime("47", TimeSource::Timer);
    EXPECT_EQ(given, QStringList{"47"});
}

TEST(ManualTime, AuditWordsAndLog)
{
    DeskFixture f;
    f.hooks.addRow("7", "STS");
    f.hooks.rows[0][FinishCol::Course] = "1";
    f.hooks.rows[0][FinishCol::RunNum] = "3";
    f.hooks.rows[0][FinishCol::TimeStamp] = "10/04/2025 14:03:27";
    f.hooks.selected = 1;
    f.desk.takeTypedTime("45.123"); // box hidden
    f.desk.setManualBoxVisible(true);
    f.desk.takeTypedTime("46");
    f.desk.takeTypedTime("0.001");
    EXPECT_EQ(f.audit.lines, (QStringList{"M FINISH - 46", "GRID DNS -   1     3, 10/04/2025 14:03:27"}));
    EXPECT_EQ(f.desk.jacLog(), "45.123\r\n46\r\n");
    EXPECT_EQ(f.intake.texts(), (QStringList{"45.123", "46", "0.001"}));
}

namespace {

// A store of the desk's times for the processes below: each time goes into
// a log with its drop-file line ("<batch> <line> <time>"), in one write
// that a kill cannot split, as a desk's transaction notes the line with the
// run it stores. How far a drop file got is read back from it.
struct LogStore {
    QByteArray path;
    int fd = -1;
    void open() { fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT, 0600); }
    void store(const FinishedTime &t) const
    {
        const QByteArray line = t.drop.batch.toLatin1() + ' ' + QByteArray::number(t.drop.line) + ' '
                                + t.text.toLatin1() + '\n';
        if (::write(fd, line.constData(), size_t(line.size())) != line.size())
            ::_exit(4);
    }
    QList<QStringList> entries() const
    {
        QFile f(QFile::decodeName(path));
        QList<QStringList> out;
        if (f.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
                out << line.split(u' ');
        return out;
    }
    std::optional<int> linesStored(const QString &batch) const
    {
        int n = 0;
        for (const QStringList &e : entries())
            if (e.value(0) == batch)
                n = std::max(n, e.value(1).toInt() + 1);
        return n;
    }
    QStringList times() const
    {
        QStringList out;
        for (const QStringList &e : entries())
            out << e.value(2);
        return out;
    }
};

// A desk in this process on `folder`, its times stored in `store`.
struct StoringDesk {
    DeskSettings settings;
    FakeHooks hooks;
    FakeAudit audit;
    FakeIntake intake;
    TimerLink desk{settings, hooks, audit, intake};
    StoringDesk(const QString &folder, LogStore &store)
    {
        intake.linesStored = [&store](const QString &batch) { return store.linesStored(batch); };
        DeskContext ctx;
        ctx.dropFolder = folder;
        desk.setContext(ctx);
    }
};

} // namespace

// A desk killed while it acts on a drop-file line: before its time is
// stored the line is handed over again at the next start, after it never
// again; an earlier line is never taken again, and the lines after it are
// taken once each.
TEST(DropFile, KillWhileALineIsActedOnHandsItOverOnce)
{
    struct Case {
        const char *file;
        int killAt;      // the time (1-based) that kills the desk
        bool afterStore; // killed once the time is stored, else before
        QStringList stored; // what the store holds in the end
    };
    const Case cases[] = {
        {"45.123\r\n", 1, false, {"45.123"}},
        {"45.123\r\n", 1, true, {"45.123"}},
        {"45.1\r\n46.2\r\n47.3\r\n", 2, false, {"45.1", "46.2", "47.3"}},
        {"45.1\r\n46.2\r\n47.3\r\n", 2, true, {"45.1", "46.2", "47.3"}},
        {"45.1\r\n46.2\r\n47.3\r\n", 1, true, {"45.1", "46.2", "47.3"}},
        {"45.1\r\n46.2\r\n47.3\r\n", 3, false, {"45.1", "46.2", "47.3"}},
        {"45.1\r\n46.2\r\n47.3\r\n", 3, true, {"45.1", "46.2", "47.3"}},
        // A line that stores nothing is taken once before it acts.
        {"45.1\r\nbad line\r\n47.3\r\n", 2, false, {"45.1", "47.3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " killed at line " + std::to_string(c.killAt)
                     + (c.afterStore ? " after" : " before") + " its store");
        QTemporaryDir dir;
        LogStore store{QFile::encodeName(dir.filePath("stored.log"))};
        const QString drops = dir.filePath("drops");
        ASSERT_TRUE(QDir().mkpath(drops));
        {
            QFile f(QDir(drops).filePath("timeSend.xxx"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            store.open();
            StoringDesk d(drops, store);
            int seen = 0;
            d.intake.also = [&](const FinishedTime &t) {
                ++seen;
                if (seen == c.killAt && !c.afterStore)
                    ::_exit(0); // killed before the store
                store.store(t);
                if (seen == c.killAt)
                    ::_exit(0); // killed after it
            };
            d.desk.tick();
            ::_exit(3); // the time never reached the intake
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the desk was not killed at the time";

        store.open();
        {
            StoringDesk d(drops, store);
            d.intake.also = [&](const FinishedTime &t) { store.store(t); };
            d.desk.tick();
            d.desk.tick();
            EXPECT_EQ(d.intake.done.size(), 1);
        }
        ::close(store.fd);
        EXPECT_EQ(store.times(), c.stored);
        // Nothing of the drop file is left once its times are taken.
        EXPECT_EQ(QDir(drops).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// A working file left by a killed desk whose store cannot say yet how far
// it got (the server away) waits, and the drop file that comes meanwhile
// waits behind it: the times stay in the order they came.
TEST(DropFile, LeftWorkingFileWaitsUntilTheStoreCanSayHowFarItGot)
{
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(DropFileReader::workPrefix() + "0123456789abcdef"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#taken 1\r\n46.2\r\n47.3\r\n");
    }
    DeskFixture f;
    DeskContext c = f.desk.context();
    c.dropFolder = dir.path();
    f.desk.setContext(c);
    std::optional<int> answer; // away
    QStringList asked;
    f.intake.linesStored = [&](const QString &batch) {
        asked << batch;
        return answer;
    };
    {
        QFile drop(dir.filePath("timeSend.xxx"));
        ASSERT_TRUE(drop.open(QIODevice::WriteOnly));
        drop.write("48.4\r\n");
    }
    f.desk.tick();
    f.desk.tick();
    EXPECT_TRUE(f.intake.times.isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath("timeSend.xxx")));
    answer = 2; // 46.2 was stored before the kill
    f.desk.tick();
    f.desk.tick();
    EXPECT_EQ(f.intake.texts(), (QStringList{"47.3", "48.4"}));
    EXPECT_EQ(asked.value(0), "0123456789abcdef");
    ASSERT_EQ(f.intake.times.size(), 2);
    EXPECT_EQ(f.intake.times[0].drop, (DropLineKey{"0123456789abcdef", 2}));
    EXPECT_EQ(f.intake.times[1].drop.line, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The reader in a process of its own, killed (SIGKILL) 30 times at random
// moments while drop files of several lines keep coming, and started again
// each time: every line the writer wrote reaches the store exactly once, in
// the order of the files. The store takes ten milliseconds, as a desk
// storing a time does, and in the middle of them notes the time with its
// line in one write the kill cannot take back (its commit); the kills fall
// before, during and after it.
TEST(DropFile, ReaderKilledThirtyTimesHandsEveryLineOverExactlyOnce)
{
    QTemporaryDir dir;
    LogStore store{QFile::encodeName(dir.filePath("handed.log"))};
    const QString drops = dir.filePath("drops");
    ASSERT_TRUE(QDir().mkpath(drops));
    constexpr int kFiles = 60, kLinesPerFile = 4;
    QStringList expected;
    for (int f = 0; f < kFiles; ++f)
        for (int l = 0; l < kLinesPerFile; ++l)
            expected << QStringLiteral("%1.%2").arg(30 + f).arg(l + 1, 3, 10, QLatin1Char('0'));

    auto startReader = [&] {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        store.open();
        StoringDesk d(drops, store);
        d.intake.also = [&](const FinishedTime &t) {
            ::usleep(5000); // the car's runs read and the run row written
            store.store(t); // the commit
            ::usleep(5000); // the notice, displays and audit line
        };
        for (;;) {
            d.desk.tick();
            ::usleep(500);
        }
    };
    // The next drop file, put in place whole once the last one was read.
    int nextFile = 0;
    auto dropNext = [&] {
        if (nextFile >= kFiles || QFileInfo::exists(QDir(drops).filePath("timeSend.xxx")))
            return;
        QByteArray bytes;
        for (int l = 0; l < kLinesPerFile; ++l)
            bytes += expected[nextFile * kLinesPerFile + l].toLatin1() + "\r\n";
        const QString part = dir.filePath("part");
        {
            QFile f(part);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        ASSERT_EQ(::rename(QFile::encodeName(part).constData(),
                           QFile::encodeName(QDir(drops).filePath("timeSend.xxx")).constData()),
                  0);
        ++nextFile;
    };
    std::mt19937 random(20261227 + unsigned(::getpid()));
    std::uniform_int_distribution<int> lifeMs(5, 150);
    for (int kill = 0; kill < 30; ++kill) {
        const pid_t reader = startReader();
        ASSERT_GT(reader, 0);
        QElapsedTimer life;
        life.start();
        const int ms = lifeMs(random);
        while (life.elapsed() < ms) {
            dropNext();
            ::usleep(200);
        }
        ASSERT_EQ(::kill(reader, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(reader, &status, 0), reader);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the reader stopped before it was killed";
    }
    // The last start reads what is left.
    const pid_t reader = startReader();
    ASSERT_GT(reader, 0);
    QElapsedTimer wait;
    wait.start();
    // Until every file is put and read: no drop file nor working file left.
    auto allRead = [&] {
        return nextFile == kFiles
               && QDir(drops)
                      .entryList({QStringLiteral("timeSend.xxx"), DropFileReader::workPrefix() + u'*'},
                                 QDir::Files | QDir::Hidden)
                      .isEmpty();
    };
    while (wait.elapsed() < 30000 && !allRead()) {
        dropNext();
        ::usleep(2000);
    }
    ::usleep(100000); // the last line's store has noted it
    ::kill(reader, SIGKILL);
    ::waitpid(reader, nullptr, 0);
    EXPECT_TRUE(allRead()) << "the reader left lines unread";
    const QStringList got = store.times();
    QStringList missing, twice;
    for (const QString &line : expected) {
        if (got.count(line) == 0)
            missing << line;
        else if (got.count(line) > 1)
            twice << line;
    }
    EXPECT_EQ(missing.join(u' ').toStdString(), "") << "lines lost at a kill";
    EXPECT_EQ(twice.join(u' ').toStdString(), "") << "lines handed over more than once";
    EXPECT_EQ(got.join(u' ').toStdString(), expected.join(u' ').toStdString()) << "not in the order of the files";
    std::printf("30 kills: %lld of %lld lines handed over, %lld lost, %lld twice\n", static_cast<long long>(got.size()),
                static_cast<long long>(expected.size()), static_cast<long long>(missing.size()),
                static_cast<long long>(twice.size()));
}

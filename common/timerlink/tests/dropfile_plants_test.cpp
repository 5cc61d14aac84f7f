// The drop file in the shared program folder: whatever another user leaves at
// its name (a link, a file of theirs, a pipe, a folder, an oversized file) is
// not read, the victim a link points to is never read or changed, and the
// desk's poll always returns; swapping the file for a link or a pipe while the
// desk polls never gets a line of the victim read and never hangs.
#include "plants.h"
#include "timerlink/dropfile.h"
#include "timerlink/treelog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vm;
using namespace vm::test;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

TEST(DropFilePlants, NothingPlantedIsReadAndThePollReturns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<PlantRow> rows;
    int round = 0;
    for (const Plant p : allPlants()) {
        SCOPED_TRACE(plantName(p));
        const QString folder = dir.path() + QStringLiteral("/p") + QString::number(++round);
        QDir().mkpath(folder);
        const QString victim = makeVictim(dir.path() + QStringLiteral("/v") + QString::number(round));
        const QString name = folder + QStringLiteral("/timeSend.xxx");
        if (!plant(p, name, victim, 64 * 1024 + 1)) {
            ASSERT_EQ(p, Plant::ForeignFile);
            continue;
        }
        const FileState before = stateOf(victim);
        DropFileReader reader;
        DropFilePoll out;
        runBounded([&] { out = reader.poll(folder, 0, QString()); }, 5000, std::string("drop file / ") + plantName(p));
        EXPECT_TRUE(out.lines.isEmpty());
        EXPECT_TRUE(out.readPath.isEmpty());
        ASSERT_EQ(out.problems.size(), 1);
        EXPECT_TRUE(out.problems[0].contains(name)) << out.problems[0].toStdString();
        // Reported once: the next tick says nothing more about the same plant.
        if (p != Plant::Oversized) {
            EXPECT_TRUE(reader.poll(folder, 0, QString()).problems.isEmpty());
        }
        // The oversized file is ours: deleted. Everything else stays.
        EXPECT_EQ(QFileInfo::exists(name) || QFileInfo(name).isSymLink(), p != Plant::Oversized);
        rows << PlantRow{QStringLiteral("drop file timeSend.xxx"), p, stateOf(victim) == before, true, out.problems[0]};
        EXPECT_TRUE(rows.last().victimUntouched);
    }
    printPlantTable(QStringLiteral("Plants at the drop file"), rows);
}

// Another user's process swaps the name between a good drop file, a link to
// the victim and a pipe as fast as it can while the desk polls.
TEST(DropFilePlants, SwapRaceNeverReadsThroughALinkAndNeverHangs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/shared");
    QDir().mkpath(folder);
    const QString victim = makeVictim(dir.path() + QStringLiteral("/victim"));
    const QByteArray name = QFile::encodeName(folder + QStringLiteral("/timeSend.xxx"));
    const QByteArray good = QFile::encodeName(folder + QStringLiteral("/.good"));
    const QByteArray link = QFile::encodeName(folder + QStringLiteral("/.link"));
    const QByteArray pipe = QFile::encodeName(folder + QStringLiteral("/.pipe"));
    const FileState before = stateOf(victim);

    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        while (!stop) {
            writeFile(QFile::decodeName(good), "45.123\r\n");
            ::rename(good.constData(), name.constData());
            ::symlink(QFile::encodeName(victim).constData(), link.constData());
            ::rename(link.constData(), name.constData());
            ::rename(good.constData(), name.constData());
            ::mkfifo(pipe.constData(), 0666);
            ::rename(pipe.constData(), name.constData());
            writeFile(QFile::decodeName(good), "45.123\r\n");
            ::rename(good.constData(), name.constData());
            ++swaps;
        }
    });
    // A poll that does not return within a second ends the test program.
    std::atomic<long> polls{0};
    std::atomic<bool> watching{true};
    std::thread watchdog([&] {
        long last = -1;
        while (watching) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            const long now = polls;
            if (watching && now == last) {
                std::fprintf(stderr, "HANG: a drop file poll did not return within a second\n");
                std::_Exit(3);
            }
            last = now;
        }
    });

    DropFileReader reader;
    long reads = 0;
    long refusals = 0; // a link or a pipe met at the name
    long victimReads = 0;
    double slowestMs = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        const auto t0 = std::chrono::steady_clock::now();
        const DropFilePoll out = reader.poll(folder, 0, QString());
        slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++polls;
        if (!out.readPath.isEmpty())
            ++reads;
        refusals += out.problems.size();
        for (const QString &line : out.lines) {
            if (line != QStringLiteral("45.123"))
                ++victimReads;
        }
    }
    stop = true;
    swapper.join();
    watching = false;
    watchdog.join();

    std::printf("\nDrop file swap race (3 s): %ld swaps, %ld polls, %ld good files read, %ld links or pipes met and "
                "refused, %ld reads through a link, slowest poll %.1f ms\n",
                swaps.load(), polls.load(), reads, refusals, victimReads, slowestMs);
    EXPECT_EQ(victimReads, 0);
    EXPECT_GT(reads, 0);
    EXPECT_GT(refusals, 0); // the race did put links and pipes in the desk's way
    EXPECT_GT(swaps.load(), 0);
    EXPECT_LT(slowestMs, 1000.0);
    EXPECT_EQ(stateOf(victim), before);
}

// The tree log beside an event (<event>.TRE) in a folder other accounts may
// write to: a link, a dangling link, a folder or another user's file at the
// name is refused with a message naming it, whatever it points to is left
// alone; a new log is 0644 whatever the umask.
TEST(TreeLogPlants, ThePlantedNamesOfTheTreeLogAreRefused)
{
    QTemporaryDir dir;
    const QString event = dir.filePath(QStringLiteral("event.TMR"));
    checkOutputPlants({{QStringLiteral("tree log (.TRE)"), TreeLogPath(event),
                        [&](QString *m) { return WriteTreeLog(event, QStringLiteral("L 1.234"), m); }}},
                      dir.filePath(QStringLiteral("victims")));
}

} // namespace

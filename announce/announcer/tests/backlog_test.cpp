// The announcer catching up with a backlog of record files (a computer that
// joins late, an announcer started again in the afternoon): the files of a
// pass are read first, each class they touch is shown (computed, positions
// written back, pages written) once, and the files go only after the last
// class, so a kill in the middle of the pass loses nothing: the next start
// takes every file again and shows every class.
#include "announcerfixture.h"

#include "core/datafolder.h"
#include "db/eventdatabase.h"
#include "db/stores/announce/announcerstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <map>
#include <unistd.h>

using namespace vm;
using namespace vm::announcer;

namespace {

const QStringList kClasses = {QStringLiteral("K0"), QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3"),
                              QStringLiteral("K4")};
constexpr int kCarsPerClass = 4;

class AnnounceBacklogTest : public test::AnnouncerFixture {
protected:
    // Five classes of four cars; `runs` finishes stored by the desk, car
    // after car across the classes, each with a time of its own.
    void storeBacklog(int runs)
    {
        prepareEvent({"Family0", 0, 1, true});
        for (int k = 0; k < kClasses.size(); ++k) {
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Category,"
                                                        " Cl_Array_Position) VALUES (?, 1, ?)"),
                                   {kClasses[k], 10 + k})
                            .ok());
            for (int car = 1; car <= kCarsPerClass; ++car) {
                const QString number = QString::number(100 * (k + 1) + car);
                ASSERT_TRUE(ExecuteSql(db(),
                                       QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name,"
                                                      " DR_LName) VALUES (?, ?, ?, 'Pat', ?)"),
                                       {kClasses[k], number, QStringLiteral("M") + number, QStringLiteral("Car") + number})
                                .ok());
            }
        }
        QString error;
        ASSERT_TRUE(ReadDeskEvent(db(), &deskEvent_, &error)) << error.toStdString();
        recorder_ = std::make_unique<RunRecorder>(db(), deskEvent_, deskSettings_, list_, &audit_);
        for (int i = 0; i < runs; ++i) {
            const int k = i % kClasses.size();
            const int car = (i / kClasses.size()) % kCarsPerClass + 1;
            const QString number = QString::number(100 * (k + 1) + car);
            // 30 to 60 s, no two runs alike.
            const double t = 30.0 + double((i * 7919) % 30000) / 1000.0;
            const int row = recorder_->addCar(number, kClasses[k]);
            ASSERT_GT(row, 0);
            ASSERT_EQ(recorder_->JACTimer(QString::number(t, 'f', 3)), Intake::Stored)
                << recorder_->lastError().toStdString();
            auto &best = best_[kClasses[k]][number];
            best = best == 0 ? t : std::min(best, t);
        }
        list_.clear();
    }
    QStringList waitingFiles(const QString &folder) const { return QDir(folder).entryList(QDir::Files); }
    // The watch runs on its timers, the events served, until the folder is
    // empty (bounded).
    void drainWithTimers(AnnounceController &ann)
    {
        const QString folder = ann.watchFolder();
        ann.intake().WatchDirectory(folder);
        QElapsedTimer clock;
        clock.start();
        while (!waitingFiles(folder).isEmpty() && clock.elapsed() < 30000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ann.intake().StopWatchDir();
        EXPECT_TRUE(waitingFiles(folder).isEmpty());
    }
    // Each car with runs holds the place its best time gives it in its class.
    void expectPositions(DbConnection &conn)
    {
        db::AnnouncerStore store(conn);
        for (const auto &[cls, cars] : best_) {
            std::vector<std::pair<double, QString>> order;
            for (const auto &[number, t] : cars)
                order.emplace_back(t, number);
            std::sort(order.begin(), order.end());
            for (size_t p = 0; p < order.size(); ++p) {
                db::DriverStatus status;
                bool found = false;
                ASSERT_TRUE(store.GetDriverStatus(order[p].second, cls, &status, &found));
                ASSERT_TRUE(found);
                EXPECT_EQ(status.currPos, std::optional<int>(int(p + 1)))
                    << cls.toStdString() << " car " << order[p].second.toStdString();
            }
        }
    }
    // How often each class was shown (the display log of LogDisplayStandings).
    std::map<QString, int> displays(DbConnection &conn)
    {
        std::map<QString, int> shown;
        const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Data03_Value FROM Data WHERE Data02_Value ="
                                                            " 'before DisplayStanding_OneRowEachDriver'"));
        for (size_t i = 0; i < r.size(); ++i)
            ++shown[r.value(i, 0).toString().trimmed()];
        return shown;
    }
    std::map<QString, std::map<QString, double>> best_;
};

TEST_P(AnnounceBacklogTest, ABacklogIsTakenInOnePassEachClassShownOnceWithProgress)
{
    storeBacklog(60);
    AnnounceSettings settings;
    settings.logDisplayStandings = true;
    AnnounceController &ann = makeController({}, settings);
    const QString folder = ann.watchFolder();
    const int waiting = int(waitingFiles(folder).size());
    ASSERT_GE(waiting, 60);
    std::vector<std::pair<int, int>> progress;
    QStringList tickers;
    QObject::connect(&ann.intake(), &WatchFolderIntake::catchingUp,
                     [&](int taken, int total) { progress.emplace_back(taken, total); });
    QObject::connect(&ann, &AnnounceController::tickerChanged, [&] { tickers << ann.ticker(); });
    ann.intake().setSliceFiles(25);

    // The program's own pace: the intake's timers, the window's events
    // served between its slices.
    drainWithTimers(ann);

    // Read in slices of 25: the screen shows how far it got.
    std::vector<std::pair<int, int>> expected;
    for (int taken = 0; taken < waiting; taken += 25)
        expected.emplace_back(taken, waiting);
    expected.emplace_back(waiting, waiting);
    EXPECT_EQ(progress, expected);
    EXPECT_TRUE(tickers.contains(QStringLiteral("catching up: 25 of %1").arg(waiting)));
    EXPECT_TRUE(ann.statusText().contains(QStringLiteral("catching up: 0 of %1").arg(waiting)));
    EXPECT_TRUE(ann.statusText().contains(QStringLiteral("Caught up: %1 records, 5 classes").arg(waiting)))
        << ann.statusText().toStdString();
    // Each class shown once; the last run's class is the one on screen.
    std::map<QString, int> once;
    for (const QString &cls : kClasses)
        once[cls] = 1;
    EXPECT_EQ(displays(db()), once);
    EXPECT_EQ(ann.currentClass().trimmed(), kClasses[59 % kClasses.size()]);
    expectPositions(db());
    EXPECT_TRUE(ann.carsOnCourse().isEmpty()) << ann.carsOnCourse().join(u',').toStdString();
}

TEST_P(AnnounceBacklogTest, AFewFilesAreStillTakenOneByOne)
{
    storeBacklog(3);
    AnnounceSettings settings;
    settings.logDisplayStandings = true;
    AnnounceController &ann = makeController({}, settings);
    int passes = 0;
    QObject::connect(&ann.intake(), &WatchFolderIntake::catchingUp, [&](int, int) { ++passes; });
    drainWithTimers(ann);
    EXPECT_EQ(passes, 0);
    // One run in each of three classes: each shown for its run.
    EXPECT_EQ(displays(db()), (std::map<QString, int>{{kClasses[0], 1}, {kClasses[1], 1}, {kClasses[2], 1}}));
    expectPositions(db());
}

// The announcer is killed while it shows the classes of a pass; the next
// start takes every file again, shows every class and removes every file.
TEST_P(AnnounceBacklogTest, AKillInTheMiddleOfABacklogPassLosesNoRunAndTheRestartShowsEveryClass)
{
    storeBacklog(60);
    const QString eventName = event().name();
    AnnounceSettings settings;
    settings.logDisplayStandings = true;
    const QString folder = DataFolder::path() + QStringLiteral("/tmp");
    const QStringList before = waitingFiles(folder);
    ASSERT_GE(before.size(), 60);
    EXPECT_EXIT(
        {
            // A connection of its own: the test's stays untouched.
            OpenResult open = OpenEventConnection(EventLocation::fromName(eventName));
            if (!open.conn.isOpen())
                std::_Exit(2);
            AnnounceController &ann = makeController({}, settings, &open.conn);
            int shown = 0;
            QObject::connect(&ann, &AnnounceController::gridChanged, [&] {
                // In the middle: some classes shown, others not yet.
                if (++shown == 3)
                    ::kill(::getpid(), SIGKILL);
            });
            ann.intake().WatchDirectory(ann.watchFolder());
            ann.intake().StopWatchDir();
            ann.intake().scanNow();
            ann.intake().processBacklogNow();
            std::_Exit(3); // the pass ended without the kill
        },
        ::testing::KilledBySignal(SIGKILL), "");

    // The kill came before the pass was over: every file is still there.
    EXPECT_EQ(waitingFiles(folder), before);
    const std::map<QString, int> cut = displays(db());
    EXPECT_GT(cut.size(), 0u);
    EXPECT_LT(cut.size(), size_t(kClasses.size()));

    AnnounceController &ann = makeController({}, settings);
    ann.intake().WatchDirectory(ann.watchFolder());
    ann.intake().StopWatchDir();
    ann.intake().scanNow();
    EXPECT_EQ(ann.intake().processBacklogNow(), int(before.size()));
    EXPECT_TRUE(waitingFiles(folder).isEmpty());
    for (const QString &cls : kClasses)
        EXPECT_EQ(displays(db())[cls], cut.count(cls) ? cut.at(cls) + 1 : 1) << cls.toStdString();
    expectPositions(db());
}

VM_INSTANTIATE_ENGINES(AnnounceBacklogTest);

} // namespace

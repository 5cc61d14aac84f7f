// From a finish at the timing desk to the new time on VmLive's class page on
// the results site, end to end, on SQLite.
//
// Event: 1,000 entrants in 20 classes, 3 runs each on one course (3,000 runs),
// scored. The desk (its run recording, on a thread and a connection of its
// own) takes a finished time as the timer link hands it over (the intake
// behind a timer line) every 150 to 650 ms; VmLive polls the Announce rows
// on its timer (AnnouncePollInterval, the setting under test), writes the
// class page and its upload queue sends it to a local FTP server (Debian's
// pyftpdlib on 127.0.0.1). Timed: from the moment the time is handed to the
// desk to the moment the served class page holds it. The timer link's own
// tick (TimerInterval, 10 ms) before that hand-over is not in the figure.
// Before it, untimed, the car is put on the finish list and the desk's idle
// work runs, as while the car is on course: it reads the car ahead (the
// last line of each interval says how many stored runs took it).
//
// Each poll interval given on the command line (default: 250, the
// program's default, and 50) is measured in turn; each prints its minimum,
// median and maximum over the runs (--runs=N, 60 by default). The goal: a
// median under 150 ms (a goal line, not held); the program fails when a run
// is not stored or never shows on the site.
#include "benchevent.h"
#include "livecontroller.h"
#include "livestartup.h"
#include "pagespublisher.h"
#include "standingsevent.h"

#include "core/datafolder.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "localftpsite.h"
#include "medianratio.h"
#include "localservers.h"
#include "net/uploadqueue.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"
#include "timerlink/desksettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vm;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClasses = 20;
constexpr int kEntrants = 1000;
std::atomic_int g_readAhead{0}; // stored runs of the round that took their car read ahead

// One finish under way: the desk sets it, the site watcher answers it.
struct Pending {
    std::mutex m;
    QString page;      // the served class page
    QString written;   // the class page in VmLive's web folder
    QByteArray time;   // the time text that must show on it
    Clock::time_point handed;
    std::atomic<qint64> seenAfterUs{-1};
    std::atomic<qint64> writtenAfterUs{-1};
};

// The desk: its own connection, `runs` finishes, each a new best of its
// class so it shows on the class page whatever the page lists.
void runDesk(const QString &eventPath, const QString &siteFolder, const QString &webFolder, int runs,
             Pending *pending, std::vector<double> *latenciesMs, std::vector<double> *writtenMs, std::atomic_int *done,
             std::atomic_bool *failed)
{
    DbConnection conn = DbConnection::openSqlite(eventPath);
    DeskEvent ev;
    QString error;
    if (!conn.isOpen() || !ReadDeskEvent(conn, &ev, &error)) {
        std::fprintf(stderr, "desk: %s\n", qPrintable(error));
        *failed = true;
        return;
    }
    DeskSettings settings;
    FinishListModel list;
    RunRecorder desk(conn, ev, settings, list, nullptr);
    static int serial = 0;
    for (int i = 0; i < runs && !*failed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + QRandomGenerator::global()->bounded(500)));
        const int entrant = (serial * 37) % kEntrants;
        const QString cls = vm::bench::BenchClass(entrant % kClasses);
        const QByteArray time = QByteArray::number(29.999 - 0.001 * ++serial, 'f', 3);
        if (desk.addCar(QString::number(entrant + 1), cls) <= 0) {
            std::fprintf(stderr, "desk: car not put on the list: %s\n", qPrintable(desk.lastError()));
            *failed = true;
            return;
        }
        // The car is on course: the desk is idle until its time comes, and
        // reads the car ahead then.
        QCoreApplication::processEvents();
        {
            std::lock_guard<std::mutex> g(pending->m);
            pending->page = siteFolder + u'/' + cls + QStringLiteral(".html");
            pending->written = webFolder + u'/' + cls + QStringLiteral(".html");
            pending->time = time;
            pending->seenAfterUs = -1;
            pending->writtenAfterUs = -1;
            pending->handed = Clock::now();
        }
        // The page must be on the site within ten seconds of the hand-over.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        vm::bench::PlantedSleep();
        if (desk.JACTimer(QString::fromLatin1(time)) != Intake::Stored) {
            std::fprintf(stderr, "desk: not stored: %s\n", qPrintable(desk.lastError()));
            *failed = true;
            return;
        }
        while (pending->seenAfterUs < 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (pending->seenAfterUs < 0) {
            std::fprintf(stderr, "desk: %s never showed on the site\n", time.constData());
            *failed = true;
            return;
        }
        if (desk.lastStoreReadAhead())
            ++g_readAhead;
        latenciesMs->push_back(pending->seenAfterUs / 1000.0);
        writtenMs->push_back(pending->writtenAfterUs / 1000.0);
        ++*done;
        if (list.dataRowCount() > 50)
            list.clear();
    }
}

// The site: reads the class page under way until it holds the time.
void watchSite(Pending *pending, std::atomic_bool *stop)
{
    while (!*stop) {
        QString page, written;
        QByteArray time;
        Clock::time_point handed;
        {
            std::lock_guard<std::mutex> g(pending->m);
            if (pending->seenAfterUs < 0) {
                page = pending->page;
                time = pending->time;
                handed = pending->handed;
                if (pending->writtenAfterUs < 0)
                    written = pending->written;
            }
        }
        // The moment the file at path holds the time, into *after.
        auto check = [&](const QString &path, std::atomic<qint64> *after) {
            QFile f(path);
            if (path.isEmpty() || !f.open(QIODevice::ReadOnly) || !f.readAll().contains(time))
                return;
            const Clock::time_point seen = Clock::now();
            std::lock_guard<std::mutex> g(pending->m);
            if (pending->time == time)
                *after = std::chrono::duration_cast<std::chrono::microseconds>(seen - handed).count();
        };
        check(written, &pending->writtenAfterUs);
        check(page, &pending->seenAfterUs);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[size_t(p * double(v.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> polls;
    int runs = 60;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QStringLiteral("--runs=")))
            runs = std::max(1, a.mid(7).toInt());
        else if (a.toInt() > 0)
            polls.push_back(a.toInt());
    }
    if (polls.empty())
        polls = {live::kDefaultAnnouncePollMs, 50};

    vm::test::LocalFtpServer ftp;
    if (!ftp.ready())
        qFatal("the local FTP server did not start (needs Debian's python3-pyftpdlib): %s", qPrintable(ftp.output()));

    vm::bench::ScratchEvent ev = vm::bench::OpenScratchEvent();
    DataFolder::setOverride(ev.dir->path());
    vm::bench::FillStandingsBenchEvent(ev.conn, kClasses, kEntrants, 3, 1);
    // Room for the runs the desk adds.
    ExecuteSql(ev.conn, QStringLiteral("UPDATE Event SET Event_NumRunsPerCourse = 20"));
    const QString eventPath = ev.dir->filePath(QStringLiteral("bench.TMR"));

    std::printf("timer line to class page on the site, 1,000 entrants in 20 classes, 3,000 runs stored\n");
    for (int poll : polls) {
        QString err;
        live::LiveEventValues values;
        if (!live::ReadLiveEventValues(ev.conn, &values, &err))
            qFatal("event values: %s", qPrintable(err));
        live::LiveIntakeSettings settings;
        settings.announceMethod = QStringLiteral("DB");
        settings.useProcessedCol = true;
        settings.announcePollMs = poll;
        UploadQueue queue;
        UploadSite site = vm::test::LocalFtpSite(ftp);
        queue.setSite(site);
        live::PagesPublisher publisher(ev.conn, live::PageSettingsOf(values, settings), ev.dir->path(), &queue);
        live::LiveController controller(ev.conn, values, settings, publisher, QString());
        // What the rows before this round hold is published once, untimed.
        while (controller.tick() == live::TickResult::Handled) {
        }
        queue.waitForIdle(30000);

        // The main window's polling timer.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&controller] { controller.tick(); });
        timer.start(settings.announcePollMs);
        Pending pending;
        std::vector<double> latencies, written;
        std::atomic_bool failed{false}, stop{false};
        std::atomic_int done{0};
        g_readAhead = 0;
        std::thread site_(watchSite, &pending, &stop);
        // A Qt thread: the desk's idle work runs on timers (RunRecorder).
        std::unique_ptr<QThread> desk(QThread::create(runDesk, eventPath, ftp.root(),
                                                      ev.dir->filePath(QStringLiteral("web")), runs, &pending,
                                                      &latencies, &written, &done, &failed));
        desk->start();
        while (done < runs && !failed)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        desk->wait();
        stop = true;
        site_.join();
        timer.stop();
        vm::bench::verdicts().check("poll " + std::to_string(poll) + " ms: every run stored and on the site", !failed);
        if (failed)
            continue;
        std::printf("poll %d ms (AnnouncePollInterval): %zu runs, min %.0f / median %.0f / max %.0f ms (goal: median"
                    " under 150 ms)\n",
                    poll, latencies.size(), percentile(latencies, 0), percentile(latencies, 0.5),
                    percentile(latencies, 1));
        std::printf("    of it, to the page written in the web folder: min %.0f / median %.0f / max %.0f ms\n",
                    percentile(written, 0), percentile(written, 0.5), percentile(written, 1));
        std::printf("    stored runs that took their car read ahead: %d of %zu\n", g_readAhead.load(), latencies.size());
        vm::bench::verdicts().goalFigure("median timer line to class page on the site, poll " + std::to_string(poll)
                                             + " ms",
                                         percentile(latencies, 0.5), "ms", 150);
        std::fflush(stdout);
    }
    return vm::bench::verdicts().exitStatus();
}

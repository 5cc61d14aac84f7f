// The end-to-end benchmark's driver (bench/endtoend-bench.sh runs it): the
// real programs, each a process of its own, on one SQLite event of 1,000
// entrants in 20 classes with 3,000 runs stored and scored:
// - VmEntry (build/bin/VmEntry EVENT=<event>), its timer and its barcode
//   scanner on two pseudo-terminals (socat), as a timer and a scanner on
//   serial lines;
// - VmLive (endtoend_live <event>: VmLive's start-up and window on the event
//   it is given), polling the Announce rows every AnnouncePollInterval and
//   sending its pages to a local FTP server on 127.0.0.1 (the tests' own
//   pyftpdlib server).
// Each run: a car's member card is scanned (it joins the finish list), the
// car is on course for 0.4 to 0.9 s, then the timer sends its finish line
// with a time that is the best of its class. Timed from the moment that
// line is written to the serial line: the run stored (committed, its notice
// file in <data folder>/tmp), the class page written into <data
// folder>/web, the class page on the site, each holding the new time.
// Prints the median, 90th percentile and maximum of each, and fails (exit
// status 1) when a run is not stored, written and on the site within ten
// seconds.
//
//   endtoend_driver --bin=<folder of VmEntry and endtoend_live> [--runs=N] [--poll=MS]
//
// Everything it makes (data folder, settings, event, the FTP site, the
// serial lines) lives in one temporary folder, removed at its end; every
// process it starts it stops. Its own settings go to VELMAR_HOME and
// XDG_CONFIG_HOME inside that folder, so the programs read nothing of the
// account's.
#include "benchevent.h"
#include "localservers.h"
#include "ptypair.h"
#include "standingsevent.h"

#include "core/installsetting.h"
#include "core/profile.h"
#include "core/safefile.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "net/ftppassword.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace vm;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClasses = 20;
constexpr int kEntrants = 1000;
constexpr int kRunsStored = 3;
constexpr int kWarmUpRuns = 3;

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1) + 0.5)];
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

// The timer's finish line for `time` (seconds): 0x80, the thousandths as
// six digits, least significant first, CR LF.
QByteArray finishLine(double time)
{
    QByteArray digits = QByteArray::number(qRound64(time * 1000)).rightJustified(6, '0');
    std::reverse(digits.begin(), digits.end());
    return QByteArray("\x80") + digits + "\r\n";
}

bool fileHolds(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
}

// A program of the suite, started with the benchmark's environment; its
// output kept for a failure's report; stopped (SIGTERM, then SIGKILL) when
// it goes.
class Program {
public:
    Program(const QString &name, const QString &path, const QStringList &args, const QProcessEnvironment &env)
        : name_(name)
    {
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(path, args);
    }
    ~Program() { stop(); }
    bool started() { return process_.waitForStarted(10000); }
    bool running() const { return process_.state() == QProcess::Running; }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    QString output() { return QString::fromLocal8Bit(process_.readAll()); }
    const QString &name() const { return name_; }

private:
    QString name_;
    QProcess process_;
};

// Waits `d`, reading meanwhile what the processes started here print (the
// FTP server logs every command): a pipe nobody reads fills, and a server
// that cannot write its log stops answering.
void waitServing(std::chrono::microseconds d)
{
    const auto until = Clock::now() + d;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::min<std::chrono::microseconds>(d, std::chrono::milliseconds(1)));
    } while (Clock::now() < until);
}

struct Run {
    double storedMs = -1, writtenMs = -1, siteMs = -1;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString bin;
    int runs = 100;
    int poll = 250;
    for (const QString &a : QCoreApplication::arguments().mid(1)) {
        if (a.startsWith(QStringLiteral("--bin=")))
            bin = a.mid(6);
        else if (a.startsWith(QStringLiteral("--runs=")))
            runs = std::max(1, a.mid(7).toInt());
        else if (a.startsWith(QStringLiteral("--poll=")))
            poll = std::max(10, a.mid(7).toInt());
    }
    const QString entry = bin + QStringLiteral("/VmEntry"), live = bin + QStringLiteral("/endtoend_live");
    if (bin.isEmpty() || !QFileInfo(entry).isExecutable() || !QFileInfo(live).isExecutable()) {
        std::fprintf(stderr, "endtoend_driver: --bin=<folder> must hold VmEntry and endtoend_live\n");
        return 2;
    }

    // The data folder and the account's settings of every program here.
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home")), config = root.filePath(QStringLiteral("config"));
    if (!root.isValid() || !MakeFolder(home) || !MakePrivateFolder(config)) {
        std::fprintf(stderr, "endtoend_driver: cannot make the data folder in %s\n", qPrintable(root.path()));
        return 1;
    }
    qputenv("VELMAR_HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // The event.
    const QString eventPath = home + QStringLiteral("/Bench.TMR");
    {
        DbConnection conn = bench::OpenBenchEvent(eventPath);
        bench::FillStandingsBenchEvent(conn, kClasses, kEntrants, kRunsStored, 1);
        // Room for the runs timed here; a name for the windows' captions.
        ExecuteSql(conn, QStringLiteral("UPDATE Event SET Event_NumRunsPerCourse = 20, Event_Name = 'Bench Day'"));
        conn.close();
    }

    test::LocalFtpServer ftp;
    test::PtyPair timer, scanner;
    if (!ftp.ready()) {
        std::fprintf(stderr, "endtoend_driver: the local FTP server did not start (python3-pyftpdlib): %s\n",
                     qPrintable(ftp.output()));
        return 1;
    }
    if (!timer.ok() || !scanner.ok()) {
        std::fprintf(stderr, "endtoend_driver: no pseudo-terminals (socat)\n");
        return 1;
    }

    // VmEntry's profile: the timer and the scanner on the serial lines.
    QString error;
    const QStringList deskLines{QStringLiteral("TimerType=JAC"),
                                QStringLiteral("JACComPort=") + timer.deskEnd(),
                                QStringLiteral("TimerInterval=10"),
                                QStringLiteral("AnnounceRawTime=True"),
                                QStringLiteral("BarCodeComPort=") + scanner.deskEnd(),
                                QStringLiteral("BarCodeScanBeep=False")};
    if (!SaveProfileText(deskLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                         home + QStringLiteral("/VmEntry.ECF"), &error)) {
        std::fprintf(stderr, "endtoend_driver: VmEntry's profile: %s\n", qPrintable(error));
        return 1;
    }
    // VmLive's: the local site, the Announce rows polled and marked; the
    // password in the secrets file, as VmLive's options keep it.
    const std::optional<SettingOutcome> set = RunSettingCommand(
        {QString::fromLatin1(kSettingSwitch), QStringLiteral("FTPSite=") + ftp.site(),
         QStringLiteral("FTPUser=") + QString::fromLatin1(test::LocalFtpServer::kUser), QStringLiteral("AnnounceMethod=DB"),
         QStringLiteral("UseProcessedCol=True"), QStringLiteral("AnnouncePollInterval=") + QString::number(poll)},
        SettingsProfile::pathForProgram(QStringLiteral("VmLive")), ProfileLayout::KeyLines);
    if (!set || set->exitCode != 0) {
        std::fprintf(stderr, "endtoend_driver: VmLive's settings: %s\n", set ? qPrintable(set->output) : "");
        return 1;
    }
    if (!StoreFtpPassword(QStringLiteral("VmLive"), QString::fromLatin1(test::LocalFtpServer::kPassword), &error)) {
        std::fprintf(stderr, "endtoend_driver: VmLive's FTP password: %s\n", qPrintable(error));
        return 1;
    }

    std::printf("timer line to the class page on the site, the real VmEntry and VmLive, 1,000 entrants in 20"
                " classes, 3,000 runs stored; AnnouncePollInterval %d ms\n",
                poll);
    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);

    Program vmLive(QStringLiteral("VmLive"), live, {eventPath}, env);
    Program vmEntry(QStringLiteral("VmEntry"), entry, {QStringLiteral("EVENT=") + eventPath}, env);
    if (!vmLive.started() || !vmEntry.started()) {
        std::fprintf(stderr, "endtoend_driver: the programs did not start\n");
        return 1;
    }

    const QString tmp = home + QStringLiteral("/tmp/"), web = home + QStringLiteral("/web/");
    std::map<int, int> runsOf; // runs each car has, by entrant
    std::vector<Run> timed;
    int serial = 0;
    auto *rng = QRandomGenerator::global();
    bool failed = false;
    for (int i = 0; i < kWarmUpRuns + runs && !failed; ++i) {
        const int entrant = (serial * 37) % kEntrants;
        const QString cls = bench::BenchClass(entrant % kClasses), car = QString::number(entrant + 1);
        const double time = 29.999 - 0.001 * ++serial;
        const QByteArray shown = QByteArray::number(time, 'f', 3);
        const int run = kRunsStored + ++runsOf[entrant];
        const QString notice = tmp + cls + car + u'.' + QString::number(run);
        const QString page = cls + QStringLiteral(".html");
        // The car's card at the start line.
        if (!scanner.write(QByteArray::number(100000 + entrant) + "\r\n")) {
            std::fprintf(stderr, "endtoend_driver: the scanner's line is closed\n");
            failed = true;
            break;
        }
        // On course: the scan handed over (250 ms), the desk idle.
        waitServing(std::chrono::milliseconds(400 + rng->bounded(500)));
        const auto handed = Clock::now();
        if (!timer.write(finishLine(time))) {
            std::fprintf(stderr, "endtoend_driver: the timer's line is closed\n");
            failed = true;
            break;
        }
        // The first runs wait for the programs' start as well.
        const auto deadline = handed + std::chrono::seconds(i < kWarmUpRuns ? 60 : 10);
        Run r;
        auto since = [&handed] { return std::chrono::duration<double, std::milli>(Clock::now() - handed).count(); };
        while ((r.storedMs < 0 || r.writtenMs < 0 || r.siteMs < 0) && Clock::now() < deadline) {
            if (r.storedMs < 0 && QFileInfo::exists(notice))
                r.storedMs = since();
            if (r.writtenMs < 0 && fileHolds(web + page, shown))
                r.writtenMs = since();
            if (r.siteMs < 0 && fileHolds(ftp.root() + u'/' + page, shown))
                r.siteMs = since();
            waitServing(std::chrono::microseconds(500));
        }
        if (r.storedMs < 0 || r.writtenMs < 0 || r.siteMs < 0) {
            std::fprintf(stderr,
                         "endtoend_driver: run %d (car %s %s, %s) not all there within the wait: stored %s, class"
                         " page written %s, on the site %s\n",
                         i + 1, qPrintable(car), qPrintable(cls), shown.constData(), r.storedMs < 0 ? "no" : "yes",
                         r.writtenMs < 0 ? "no" : "yes", r.siteMs < 0 ? "no" : "yes");
            failed = true;
            break;
        }
        if (i >= kWarmUpRuns)
            timed.push_back(r);
    }
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
    if (!vmEntry.running() || !vmLive.running() || failed) {
        for (Program *p : {&vmEntry, &vmLive}) {
            p->stop();
            std::fprintf(stderr, "--- %s%s:\n%s\n", qPrintable(p->name()), p->running() ? "" : " (ended)",
                         qPrintable(p->output()));
        }
        std::printf("FAILED: %zu of %d runs on the site\n", timed.size(), runs);
        return 1;
    }
    vmEntry.stop();
    vmLive.stop();

    std::vector<double> stored, written, site;
    for (const Run &r : timed) {
        stored.push_back(r.storedMs);
        written.push_back(r.writtenMs);
        site.push_back(r.siteMs);
    }
    std::printf("%zu runs (after %d untimed), from the timer line on the serial line, in ms:\n", timed.size(),
                kWarmUpRuns);
    std::printf("  %-36s %8s %8s %8s %8s\n", "", "min", "median", "p90", "max");
    auto line = [](const char *what, const std::vector<double> &v) {
        std::printf("  %-36s %8.0f %8.0f %8.0f %8.0f\n", what, percentile(v, 0), percentile(v, 0.5),
                    percentile(v, 0.9), percentile(v, 1));
    };
    line("stored in the event", stored);
    line("class page written (web folder)", written);
    line("class page on the site", site);
    return 0;
}

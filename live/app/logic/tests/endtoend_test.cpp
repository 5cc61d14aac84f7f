// VmLive against real components: two timing desks (the run-recording
// library's test desk, each its own process) store 200 runs each into one
// event while VmLive polls its Announce rows and sends the pages to a local
// FTP server. Every class that received a run has its page on the server
// holding that run, every Announce row is marked once and published once;
// with the server stopped for a while the site catches up with the newest
// pages once it is back.
#include "livestartup.h"
#include "pagespublisher.h"
#include "transport.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "liveload.h"
#include "localservers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <map>

namespace vm::live {
namespace {

// The FTP server of the fixtures on a port and folder of the test's choice,
// so it can be stopped and started again in the same place.
class FtpOnFolder : public test::LocalServer {
public:
    FtpOnFolder(quint16 port, const QString &folder)
    {
        port_ = port;
        static const char *script = "import os, sys\n"
                                    "from pyftpdlib.authorizers import DummyAuthorizer\n"
                                    "from pyftpdlib.handlers import FTPHandler\n"
                                    "from pyftpdlib.servers import FTPServer\n"
                                    "a = DummyAuthorizer()\n"
                                    "a.add_user('user', os.environ['VELMAR_FTP_TEST_PASSWORD'], sys.argv[2],"
                                    " perm='elradfmwMT')\n"
                                    "FTPHandler.authorizer = a\n"
                                    "FTPServer(('127.0.0.1', int(sys.argv[1])), FTPHandler).serve_forever()\n";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_FTP_TEST_PASSWORD"), QStringLiteral("live-pw"));
        start({QStringLiteral("-c"), QString::fromLatin1(script), QString::number(port), folder}, env);
    }
};

// Counts what each Announce row made the publisher do.
class CountingPublisher : public LivePublisher {
public:
    explicit CountingPublisher(std::unique_ptr<PagesPublisher> pages) : pages_(std::move(pages)) {}
    void publishClass(const RunNotice &r, const QString &mode) override
    {
        ++published[r.classDes + u'/' + r.number + u'/' + QString::number(r.run)];
        pages_->publishClass(r, mode);
    }
    void publishBracket(const QString &type, int mode) override { pages_->publishBracket(type, mode); }
    void writeRunTicker(const RunNotice &r) override { pages_->writeRunTicker(r); }
    void writeTimeslip(const QString &n, const QString &c, const QString &m) override { pages_->writeTimeslip(n, c, m); }
    PagesPublisher &pages() { return *pages_; }
    std::map<QString, int> published;

private:
    std::unique_ptr<PagesPublisher> pages_;
};

class LiveEndToEndTest : public test::EventTest {
protected:
    // The local FTP site FtpOnFolder serves on `port`.
    static UploadSite localSite(quint16 port)
    {
        UploadSite site;
        site.enabled = true;
        site.site = QStringLiteral("127.0.0.1:") + QString::number(port);
        site.user = QStringLiteral("user");
        site.password = QStringLiteral("live-pw");
        return site;
    }
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Name = 'Live', Event_Type = 0,"
                                                    " Event_Style = 0, Event_NumRunsPerCourse = 3, Event_NumRunDays = 1"))
                        .ok());
        for (const char *cls : {"A", "B", "C"}) {
            for (int car = 1; car <= 200; ++car) {
                const QString c = QString::fromLatin1(cls);
                ASSERT_TRUE(ExecuteSql(db(),
                                       QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name,"
                                                      " DR_LName) VALUES (?, ?, ?, ?, ?)"),
                                       {c, QString::number(car), c + QString::number(car), QStringLiteral("Dan"),
                                        QStringLiteral("Driver") + QString::number(car)})
                                .ok());
            }
        }
        ftpFolder_ = folder() + QStringLiteral("/site");
        ASSERT_TRUE(QDir().mkpath(ftpFolder_));
    }
    QProcess *startDesk(const QString &cls, int runs)
    {
        auto *p = new QProcess();
        p->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/velmar_recording_desk"));
        p->setArguments({event().name(), folder(), cls, QStringLiteral("200"), QString::number(runs)});
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
        desks_.emplace_back(p);
        return p;
    }
    // Ticks the poller as fast as it goes until the desks are done and no
    // row is pending (bounded).
    void followUntilDone(LiveSession &s)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 50000) {
            bool running = false;
            for (auto &d : desks_)
                running = running || d->state() != QProcess::NotRunning;
            const TickResult r = s.controller->tick();
            QCoreApplication::processEvents();
            if (!running && r == TickResult::Idle)
                return;
            if (r == TickResult::Idle)
                QThread::msleep(5);
        }
        ADD_FAILURE() << "the live program did not catch up with the desks";
    }
    qint64 count(const QString &sql) { return ExecuteSql(db(), sql).scalar(0).toLongLong(); }
    // VmLive on the Announce rows, sending to the local site on `port`;
    // with fastProbes a site away is asked again every 100 ms.
    LiveStartHooks hooksFor(quint16 port, CountingPublisher **counting, bool fastProbes)
    {
        LiveStartHooks hooks;
        hooks.chooseEvent = [this] { return event().name(); };
        hooks.loadSettings = [] {
            return ParseLiveIntakeSettings(QStringLiteral("AnnounceMethod=DB\r\nUseProcessedCol=True\r\n"));
        };
        hooks.uploadSite = [port] { return localSite(port); };
        hooks.makePublisher = [counting, fastProbes](LiveSession &s) -> std::unique_ptr<LivePublisher> {
            if (fastProbes) {
                s.queue->setProbeInterval(100);
                s.queue->setTimeouts(2, 5);
            }
            auto pages = std::make_unique<PagesPublisher>(s.conn, PageSettingsOf(s.event, s.settings),
                                                          DataFolder::path(), s.queue.get());
            auto c = std::make_unique<CountingPublisher>(std::move(pages));
            *counting = c.get();
            return c;
        };
        return hooks;
    }
    // The page of the class on the server is the page of every run stored
    // now: the page rebuilt from the database (its clock left out), with a
    // row for every car that received a run.
    void expectPageHoldsRuns(const QString &cls, const LiveSettings &settings)
    {
        QFile page(ftpFolder_ + u'/' + cls + QStringLiteral(".html"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << "no page for class " << cls.toStdString();
        const QString text = QString::fromUtf8(page.readAll());
        LiveClassData data;
        ASSERT_TRUE(LoadLiveClassData(db(), settings, cls, &data));
        const ClassPage rebuilt = BuildClassPage(settings, data);
        static const QRegularExpression clock(QStringLiteral("\\(\\d\\d:\\d\\d:\\d\\d [AP]M\\)"));
        QString expected = rebuilt.text;
        EXPECT_EQ(QString(text).remove(clock), expected.remove(clock)) << cls.toStdString();
        const SqlResult cars =
            ExecuteSql(db(), QStringLiteral("SELECT DISTINCT CT_DR_Number FROM CombTimes WHERE CT_ClassDes = ?"), {cls});
        ASSERT_GT(cars.size(), 0u);
        int missing = 0;
        for (size_t i = 0; i < cars.size(); ++i)
            missing += !text.contains(QStringLiteral("Driver") + cars.value(i, 0).toString() + u' ');
        EXPECT_EQ(missing, 0) << "cars of class " << cls.toStdString() << " missing from its page";
    }
    QString ftpFolder_;
    std::vector<std::unique_ptr<QProcess>> desks_;
};

TEST_P(LiveEndToEndTest, TwoDesksWhileLivePublishesAndTheSiteCatchesUp)
{
    const quint16 port = test::freeLocalPort();
    auto server = std::make_unique<FtpOnFolder>(port, ftpFolder_);
    ASSERT_TRUE(server->ready()) << server->output().toStdString();
    CountingPublisher *counting = nullptr;
    LiveSession s;
    ASSERT_EQ(StartLive({}, hooksFor(port, &counting, true), &s), LiveStartResult::Started);
    counting->pages().setStatus([&s](const QString &line) { s.controller->addStatusLine(line); });
    s.controller->startRunIntake();

    // Two desks at once, 200 runs each.
    startDesk(QStringLiteral("A"), 200);
    startDesk(QStringLiteral("B"), 200);
    followUntilDone(s);
    for (auto &d : desks_)
        EXPECT_EQ(d->exitCode(), 0);
    ASSERT_TRUE(s.queue->waitForIdle(20000));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 400);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 400);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")), 400);
    // Each row published exactly once.
    const SqlResult rows = ExecuteSql(db(), QStringLiteral("SELECT AN_ClassDes, AN_Number, AN_RunNum FROM Announce"));
    ASSERT_EQ(rows.size(), 400u);
    EXPECT_EQ(counting->published.size(), 400u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString key = rows.value(i, 0).toString() + u'/' + rows.value(i, 1).toString() + u'/'
                            + rows.value(i, 2).toString();
        EXPECT_EQ(counting->published[key], 1) << key.toStdString();
    }
    expectPageHoldsRuns(QStringLiteral("A"), counting->pages().settings());
    expectPageHoldsRuns(QStringLiteral("B"), counting->pages().settings());

    // The server goes away while a desk stores class C, then comes back in
    // the same place: the site catches up with the newest pages.
    server.reset();
    desks_.clear();
    startDesk(QStringLiteral("C"), 60);
    followUntilDone(s);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")), 460);
    EXPECT_GT(s.queue->pendingCount(), 0);
    EXPECT_FALSE(QFile::exists(ftpFolder_ + QStringLiteral("/C.html")));
    server = std::make_unique<FtpOnFolder>(port, ftpFolder_);
    ASSERT_TRUE(server->ready());
    ASSERT_TRUE(s.queue->waitForIdle(20000));
    expectPageHoldsRuns(QStringLiteral("C"), counting->pages().settings());
    // Every page on the site is the newest one written here.
    const QDir web(folder() + QStringLiteral("/web"));
    int compared = 0;
    for (const QString &name : QDir(ftpFolder_).entryList(QDir::Files)) {
        QFile local(web.filePath(name)), remote(ftpFolder_ + u'/' + name);
        if (!local.open(QIODevice::ReadOnly))
            continue;
        ASSERT_TRUE(remote.open(QIODevice::ReadOnly));
        EXPECT_EQ(remote.readAll(), local.readAll()) << name.toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 3);
}

// The site goes away while a desk stores runs and comes back; a desk stores
// a few more just after its return. Every page VmLive wrote is on the site,
// as written, within 5 s of the site answering again (the figure is
// recorded). The outage lasts VELMAR_SITE_OUTAGE_SECONDS (6 s by default;
// bench/site-outage-bench.sh runs it with 60 s).
TEST_P(LiveEndToEndTest, EveryPageIsOnTheSiteWithinFiveSecondsOfItsReturn)
{
    const int outageSeconds = qEnvironmentVariableIsSet("VELMAR_SITE_OUTAGE_SECONDS")
                                  ? qEnvironmentVariableIntValue("VELMAR_SITE_OUTAGE_SECONDS")
                                  : 6;
    const quint16 port = test::freeLocalPort();
    auto server = std::make_unique<FtpOnFolder>(port, ftpFolder_);
    ASSERT_TRUE(server->ready()) << server->output().toStdString();
    CountingPublisher *counting = nullptr;
    LiveSession s;
    // The queue as the program runs it: its own probe interval.
    ASSERT_EQ(StartLive({}, hooksFor(port, &counting, false), &s), LiveStartResult::Started);
    s.controller->startRunIntake();

    startDesk(QStringLiteral("A"), 30);
    followUntilDone(s);
    ASSERT_TRUE(s.queue->waitForIdle(20000));

    // Away: a desk stores class C meanwhile, VmLive keeps publishing.
    server.reset();
    QElapsedTimer outage;
    outage.start();
    desks_.clear();
    startDesk(QStringLiteral("C"), 40);
    followUntilDone(s);
    EXPECT_GT(s.queue->pendingCount(), 0);
    while (outage.elapsed() < outageSeconds * 1000) {
        s.controller->tick();
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_FALSE(QFile::exists(ftpFolder_ + QStringLiteral("/C.html")));

    // Back, and a few finishes right after its return.
    server = std::make_unique<FtpOnFolder>(port, ftpFolder_);
    ASSERT_TRUE(server->ready());
    QElapsedTimer back;
    back.start();
    desks_.clear();
    startDesk(QStringLiteral("B"), 5);
    const QDir web(folder() + QStringLiteral("/web"));
    auto siteCurrent = [&] {
        if (s.queue->pendingCount() != 0)
            return false;
        const QStringList names = web.entryList(QDir::Files);
        if (names.isEmpty())
            return false;
        for (const QString &name : names) {
            QFile local(web.filePath(name)), remote(ftpFolder_ + u'/' + name);
            if (!local.open(QIODevice::ReadOnly) || !remote.open(QIODevice::ReadOnly)
                || local.readAll() != remote.readAll())
                return false;
        }
        return true;
    };
    qint64 current = -1;
    while (back.elapsed() < 30000) {
        bool running = false;
        for (auto &d : desks_)
            running = running || d->state() != QProcess::NotRunning;
        const TickResult r = s.controller->tick();
        QCoreApplication::processEvents();
        if (!running && r == TickResult::Idle && siteCurrent()) {
            current = back.elapsed();
            break;
        }
        if (r == TickResult::Idle)
            QThread::msleep(5);
    }
    RecordProperty("outage_seconds", outageSeconds);
    RecordProperty("site_current_after_return_ms", QString::number(current).toStdString());
    std::printf("site away %d s: every page on the site %lld ms after its return\n", outageSeconds,
                static_cast<long long>(current));
    ASSERT_GE(current, 0) << "the site never caught up";
    EXPECT_LE(current, 5000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")), 75);
    for (const char *cls : {"A", "B", "C"})
        expectPageHoldsRuns(QString::fromLatin1(cls), counting->pages().settings());
}

// A site that does not answer: every failed transfer is a status line that
// says so, "Done" is not said while the pages are not on the site, and no
// line is a bare time stamp. Once the site answers the pages go and "Done"
// follows.
TEST_P(LiveEndToEndTest, AStoppedSiteIsReportedAndNeverDone)
{
    const quint16 port = test::freeLocalPort();
    LiveStartHooks hooks;
    hooks.chooseEvent = [this] { return event().name(); };
    hooks.loadSettings = [] { return ParseLiveIntakeSettings(QStringLiteral("AnnounceMethod=DB\r\n")); };
    hooks.uploadSite = [port] { return localSite(port); };
    hooks.makePublisher = [](LiveSession &s) -> std::unique_ptr<LivePublisher> {
        s.queue->setProbeInterval(100);
        s.queue->setTimeouts(2, 5);
        return std::make_unique<PagesPublisher>(s.conn, PageSettingsOf(s.event, s.settings), DataFolder::path(),
                                                s.queue.get());
    };
    LiveSession s;
    ASSERT_EQ(StartLive({}, hooks, &s), LiveStartResult::Started);
    const auto status = [&s](const QString &line) { s.controller->addStatusLine(line); };
    static_cast<PagesPublisher *>(s.publisher.get())->setStatus(status);
    LiveTransport transport(s.queue.get(), status, folder()); // as the program has it: transfer failures are lines
    const QString &box = s.controller->statusText();
    auto waitFor = [&](const QString &text) {
        QElapsedTimer t;
        t.start();
        while (!box.contains(text) && t.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return box.contains(text);
    };

    RunNotice run;
    run.classDes = QStringLiteral("A");
    run.number = QStringLiteral("1");
    s.publisher->publishClass(run, QString());
    ASSERT_TRUE(waitFor(QStringLiteral("A.html failed: "))) << box.toStdString();
    // A step with nothing to say (the options' status cleared) adds no line.
    s.controller->addStatusLine(QString());
    s.controller->addStatusLine(QStringLiteral("  "));
    EXPECT_FALSE(box.contains(QStringLiteral(" Done\r\n"))) << box.toStdString();
    for (const QString &line : box.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        EXPECT_FALSE(line.endsWith(u' ')) << "a bare time stamp: " << line.toStdString();
    EXPECT_GT(s.queue->pendingCount(), 0);

    // The site comes up: the pages go, then "Done".
    FtpOnFolder server(port, ftpFolder_);
    ASSERT_TRUE(server.ready()) << server.output().toStdString();
    ASSERT_TRUE(waitFor(QStringLiteral(" Done\r\n"))) << box.toStdString();
    EXPECT_EQ(s.queue->pendingCount(), 0);
    EXPECT_TRUE(QFile::exists(ftpFolder_ + QStringLiteral("/A.html")));
    EXPECT_EQ(box.count(QStringLiteral(" Done\r\n")), 1);
}

VM_INSTANTIATE_ENGINES(LiveEndToEndTest);

} // namespace
} // namespace vm::live

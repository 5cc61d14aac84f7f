// The announcer's web pages and uploads, end to end: a finish written by the
// timing desk's run recording reaches the announcer through its watched
// folder, the pages are written into the data folder's web/ and reach a real
// FTP server (pyftpdlib on 127.0.0.1) under their final names, with every
// value of the database shown as text. With uploads off or no site nothing
// is queued; the class CSV follows its control file; a PrintChallenge record
// writes the bracket page; the exit waits for the queue, but only so long;
// pages still waiting at a kill or close reach the site after a restart
// that began with uploads off, once they are on.
#include "announcerfixture.h"
#include "localservers.h"

#include "core/datafolder.h"
#include "net/uploadqueue.h"
#include "recording/announce.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

using namespace vm;
using namespace vm::announcer;

namespace {

// A name a browser would run as script were it not escaped.
const QString kFirst = QStringLiteral("<script>x(\"1\")</script>");
const QString kLast = QStringLiteral("O'Hara & Co");
const QByteArray kFirstEscaped = "&lt;script&gt;x(&quot;1&quot;)&lt;/script&gt;";
const QByteArray kLastEscaped = "O&#39;Hara &amp; Co";
// What narrow columns (the full display's text, a bracket slot) keep of it.
const QByteArray kFirstEscapedStart = "&lt;script&gt;x(&quot;1&quot;)";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AnnouncePagesTest : public test::AnnouncerFixture {
protected:
    static void SetUpTestSuite()
    {
        server_ = new test::LocalFtpServer;
        ready_ = server_->ready();
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        AnnouncerFixture::SetUp();
        ASSERT_TRUE(ready_) << "the local FTP server did not start: " << server_->output().toStdString();
        // Each test its own remote folder, so no test sees another's files.
        folder_ = QStringLiteral("site%1").arg(++folders_);
        ASSERT_TRUE(QDir(server_->root()).mkpath(folder_));
    }

    AnnounceSettings uploadSettings(bool ftpOn = true, const QString &site = QString()) const
    {
        AnnounceSettings s;
        s.ftpOn = ftpOn;
        s.ftpSite = site.isNull() ? server_->site() : site;
        s.ftpUser = QString::fromLatin1(test::LocalFtpServer::kUser);
        s.ftpPassword = QString::fromLatin1(test::LocalFtpServer::kPassword);
        s.ftpDir = folder_;
        s.ftpAutoRefreshInterval = 0;
        return s;
    }
    void giveCarAHostileName()
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Name = ?, DR_LName = ? WHERE DR_Number = '12'"),
                               {kFirst, kLast})
                        .ok());
    }
    static QString web() { return DataFolder::path() + QStringLiteral("/web"); }
    QString remote(const QString &name) const { return server_->root() + u'/' + folder_ + u'/' + name; }
    QStringList remoteFiles() const { return server_->files(folder_); }

    static inline test::LocalFtpServer *server_ = nullptr;
    static inline bool ready_ = false;
    static inline int folders_ = 0;
    QString folder_;
};

TEST_P(AnnouncePagesTest, LiveFinishWritesTheClassPageAndUploadsItUnderItsFinalName)
{
    prepareEvent({"Family0", 0, 1, true});
    giveCarAHostileName();
    AnnounceSwitches live;
    live.live = true;
    AnnounceController &ann = makeController(live, uploadSettings());
    timeCar(QStringLiteral("12"), QStringLiteral("45.123"));
    ASSERT_EQ(takeFiles(), 1);

    const QByteArray page = readAll(web() + QStringLiteral("/STR.html"));
    ASSERT_FALSE(page.isEmpty()) << ann.statusText().toStdString();
    EXPECT_TRUE(page.contains("Class standings for STR"));
    EXPECT_TRUE(page.contains(kFirstEscaped + ' ' + kLastEscaped)) << page.toStdString();
    const QByteArray ticker = readAll(web() + QStringLiteral("/RunTickerTable.html"));
    EXPECT_TRUE(ticker.contains(kFirstEscaped)) << ticker.toStdString();
    for (const QByteArray &text : {page, ticker, readAll(web() + QStringLiteral("/currentRunning.html"))}) {
        EXPECT_FALSE(text.contains("<script")) << text.toStdString();
        EXPECT_FALSE(text.contains("O'Hara"));
        EXPECT_FALSE(text.contains("& Co"));
    }

    // The uploads reach the server, each under its final name, whole.
    ASSERT_TRUE(ann.uploads().waitForIdle(20000)) << ann.statusText().toStdString();
    EXPECT_EQ(remoteFiles(), (QStringList{QStringLiteral("RunTickerTable.html"), QStringLiteral("STR.html"),
                                          QStringLiteral("currentRunning.html")}));
    EXPECT_EQ(readAll(remote(QStringLiteral("STR.html"))), page);
    EXPECT_EQ(readAll(remote(QStringLiteral("RunTickerTable.html"))), ticker);
    // The status box tells the upload; it never holds the password.
    EXPECT_TRUE(ann.statusText().contains(QStringLiteral("Uploading...")));
    EXPECT_FALSE(ann.statusText().contains(QString::fromLatin1(test::LocalFtpServer::kPassword)));
}

// The best run of a car is marked with <b> tags in the class page, in the
// live-results mode and from the full display alike; no control character
// of the standings text's marks reaches a page.
TEST_P(AnnouncePagesTest, TheBestRunIsMarkedWithBoldTagsInThePage)
{
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "live results" : "full display");
        TearDown();
        SetUp();
        prepareEvent({"Family0", 0, 1, true});
        AnnounceSwitches switches;
        switches.live = live;
        AnnounceController &ann = makeController(switches, uploadSettings());
        timeCar(QStringLiteral("12"), QStringLiteral("46.500"));
        timeCar(QStringLiteral("12"), QStringLiteral("45.123"));
        ASSERT_EQ(takeFiles(), 2);
        const QByteArray page = readAll(web() + QStringLiteral("/STR.html"));
        ASSERT_FALSE(page.isEmpty()) << ann.statusText().toStdString();
        EXPECT_TRUE(page.contains("<b>45.123</b>")) << page.toStdString();
        EXPECT_FALSE(page.contains("<b>46.500</b>")) << page.toStdString();
        for (const QString &name : QDir(web()).entryList(QDir::Files)) {
            const QByteArray bytes = readAll(web() + u'/' + name);
            for (const char control : {'\x02', '\x03', '\x0e', '\x0f'})
                EXPECT_FALSE(bytes.contains(control)) << name.toStdString() << " holds " << int(control);
        }
        ASSERT_TRUE(ann.uploads().waitForIdle(20000)) << ann.statusText().toStdString();
    }
}

TEST_P(AnnouncePagesTest, UploadsOffOrNoSiteQueueNothing)
{
    struct Case {
        const char *what;
        bool ftpOn;
        const char *site; // nullptr: the local server
    } cases[] = {{"uploads off", false, nullptr}, {"no site", true, ""}, {"blank site", true, "   "}};
    prepareEvent({"Family0", 0, 1, true});
    int car = 0;
    const char *numbers[] = {"12", "7", "3"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AnnounceSwitches live;
        live.live = true;
        AnnounceSettings s = uploadSettings(c.ftpOn, c.site ? QString::fromLatin1(c.site) : QString());
        AnnounceController &ann = makeController(live, s);
        QFile::remove(web() + QStringLiteral("/STR.html"));
        timeCar(QString::fromLatin1(numbers[car++]), QStringLiteral("46.5"));
        ASSERT_EQ(takeFiles(), 1);
        // The page is written all the same; nothing is queued or sent.
        EXPECT_TRUE(QFile::exists(web() + QStringLiteral("/STR.html")));
        EXPECT_EQ(ann.uploads().pendingCount(), 0);
        EXPECT_FALSE(ann.statusText().contains(QStringLiteral("Uploading...")));
    }
    QThread::msleep(300);
    EXPECT_TRUE(remoteFiles().isEmpty()) << remoteFiles().join(u' ').toStdString();
}

TEST_P(AnnouncePagesTest, FullDisplayWritesTheClassCsvAndPageAndUploadsBoth)
{
    prepareEvent({"Family0", 0, 1, true});
    giveCarAHostileName();
    {
        QFile ctl(DataFolder::path() + QStringLiteral("/CSVUpload.ctl"));
        ASSERT_TRUE(ctl.open(QIODevice::WriteOnly));
        ctl.write("DR_Number,DR_LName,%TOTAL%\r\n");
    }
    // The logo the class page names stands beside the programs.
    const QString shippedLogo = test::baseFilesFolder() + QStringLiteral("/VelmarLogo.jpg");
    ASSERT_TRUE(QFile::copy(shippedLogo, dataPath(QStringLiteral("VelmarLogo.jpg")))) << shippedLogo.toStdString();
    AnnounceSettings s = uploadSettings();
    s.csvUpload = true;
    AnnounceController &ann = makeController({}, s);
    timeCar(QStringLiteral("12"), QStringLiteral("45.123"));
    timeCar(QStringLiteral("7"), QStringLiteral("47.5"));
    ASSERT_EQ(takeFiles(), 2);

    const QByteArray csv = readAll(web() + QStringLiteral("/STR.CSV"));
    ASSERT_FALSE(csv.isEmpty()) << ann.statusText().toStdString();
    EXPECT_TRUE(csv.contains("O'Hara & Co")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("45.123")) << csv.toStdString();
    // The text-style class page of the full display: the name as text.
    const QByteArray page = readAll(web() + QStringLiteral("/STR.html"));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.contains(kFirstEscapedStart)) << page.toStdString();
    EXPECT_FALSE(page.contains("<script"));

    ASSERT_TRUE(ann.uploads().waitForIdle(20000)) << ann.statusText().toStdString();
    const QStringList sent = remoteFiles();
    for (const char *name : {"STR.CSV", "STR.html", "currentRunning.html", "RunTickerTable.html"})
        EXPECT_TRUE(sent.contains(QString::fromLatin1(name))) << name << ": " << sent.join(u' ').toStdString();
    EXPECT_FALSE(sent.contains(QStringLiteral("RunTicker.html"))); // kept locally only
    EXPECT_EQ(readAll(remote(QStringLiteral("STR.CSV"))), csv);
    EXPECT_EQ(readAll(remote(QStringLiteral("STR.html"))), page);
    // The logo the page names went beside it.
    EXPECT_TRUE(page.contains("VelmarLogo.jpg"));
    EXPECT_EQ(readAll(remote(QStringLiteral("VelmarLogo.jpg"))), readAll(shippedLogo));
}

// Names that hold run marks, the control characters behind them or line
// breaks: the class page of the full display bolds only the best runs and
// strikes nothing, and each name stays one line of text in the page and in
// both run tickers.
TEST_P(AnnouncePagesTest, NamesNeitherMarkRunsNorBreakLines)
{
    struct Case {
        const char *what;
        QString first, last;
        QString inPage;   // the name as the class page's text shows it
        QString inTicker; // as the ticker row and line show it
    };
    const Case cases[] = {
        {"tags", QStringLiteral("<s>Ann"), QStringLiteral("Lee <b>"), QStringLiteral("&lt;s&gt;Ann Lee &lt;b&gt;"),
         QStringLiteral("&lt;s&gt;Ann Lee &lt;b&gt;")},
        {"mark characters", QStringLiteral("\u0002Ann\u000E"), QStringLiteral("Lee\u0003\u000F"), QStringLiteral("Ann Lee"),
         QStringLiteral(" Ann  Lee ")},
        {"line break", QStringLiteral("Ann\r\nLee"), QStringLiteral("Smith"), QStringLiteral("Ann Lee Smith"),
         QStringLiteral("Ann Lee Smith")},
        {"ticker separator", QStringLiteral("Ann|Lee"), QStringLiteral("Smith"), QStringLiteral("Ann|Lee Smith"),
         QStringLiteral("Ann&#124;Lee Smith")},
    };
    prepareEvent({"Family0", 0, 1, true});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Name = ?, DR_LName = ? WHERE DR_Number = '12'"),
                               {c.first, c.last})
                        .ok());
        AnnounceController &ann = makeController({}, uploadSettings());
        timeCar(QStringLiteral("12"), QStringLiteral("45.123"));
        ASSERT_EQ(takeFiles(), 1);
        const QString page = QString::fromUtf8(readAll(web() + QStringLiteral("/STR.html")));
        ASSERT_FALSE(page.isEmpty()) << ann.statusText().toStdString();
        // Only run figures are bold, nothing is struck, no mark is left.
        EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("<b>(?![0-9.]+</b>)")))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("<s>"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("[\\x00-\\x09\\x0B\\x0C\\x0E-\\x1F]"))));
        // The name on one line, with the car's number before it.
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("12 ") + QRegularExpression::escape(c.inPage))))
            << page.toStdString();
        // The newest ticker row and ticker line each whole on one line.
        const QStringList table = QString::fromUtf8(readAll(web() + QStringLiteral("/RunTickerTable.html"))).split(QStringLiteral("\r\n"));
        ASSERT_GE(table.size(), 2);
        EXPECT_TRUE(table[1].startsWith(QStringLiteral("<TR")) && table[1].endsWith(QStringLiteral("</TR>"))) << table[1].toStdString();
        EXPECT_TRUE(table[1].contains(c.inTicker)) << table[1].toStdString();
        const QStringList lines = QString::fromUtf8(readAll(web() + QStringLiteral("/RunTicker.html"))).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 2);
        const QString newest = lines[lines.size() - 4 >= 1 ? lines.size() - 4 : 1];
        EXPECT_TRUE(newest.contains(c.inTicker + QStringLiteral(" run #")) && newest.contains(QStringLiteral("45.123")))
            << lines.join(QStringLiteral("|")).toStdString();
        // The pages are on the site before the next case makes a new announcer.
        ASSERT_TRUE(ann.uploads().waitForIdle(20000)) << ann.statusText().toStdString();
    }
}

TEST_P(AnnouncePagesTest, PrintChallengeRecordWritesTheBracketPage)
{
    prepareEvent({"Family0", 0, 1, true});
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass,"
                                                " ChalName, ChalDialIn) VALUES ('SUPER', 57, '12', 'STR', ?, 8.5),"
                                                " ('SUPER', 58, '7', 'STR', 'Bob Ray', 9)"),
                           {kFirst + QLatin1Char(' ') + kLast})
                    .ok());
    AnnounceSettings s = uploadSettings();
    s.liveChal = true;
    AnnounceController &ann = makeController({}, s);
    // The timing desk's notice of a challenge: its class is the bracket type.
    RunNotice notice;
    notice.action = QStringLiteral("PrintChallenge");
    notice.classDes = QStringLiteral("SUPER");
    notice.number = QStringLiteral("12");
    notice.course = 1;
    notice.run = 1;
    notice.raw = NoticeTimeOf(45.5);
    notice.status = 1;
    notice.corrected = NoticeTimeOf(45.5);
    notice.c1Best = ScoredTime::ofMs(45500);
    notice.timeStamp = QStringLiteral("13:05:01");
    StagedAnnounceFile file;
    QString error;
    ASSERT_TRUE(file.stage(AnnounceFolder(), AnnounceFileName(notice.classDes, notice.number, notice.run),
                           AnnounceRecordBytes(notice, false), &error))
        << error.toStdString();
    ASSERT_TRUE(file.publish(&error)) << error.toStdString();
    ASSERT_EQ(takeFiles(), 1);

    const QString local = DataFolder::path() + QStringLiteral("/SuperChallenge.html");
    const QByteArray page = readAll(local);
    ASSERT_FALSE(page.isEmpty()) << ann.statusText().toStdString();
    EXPECT_TRUE(page.contains(kFirstEscapedStart)) << page.toStdString();
    EXPECT_TRUE(page.contains("Bob Ray"));
    EXPECT_FALSE(page.contains("<script"));
    EXPECT_FALSE(QFile::exists(file.finalPath())); // the record is taken
    ASSERT_TRUE(ann.uploads().waitForIdle(20000)) << ann.statusText().toStdString();
    EXPECT_EQ(readAll(remote(QStringLiteral("SuperChallenge.html"))), page);
}

// The exit closes the event database, so each case is a test of its own.
TEST_P(AnnouncePagesTest, ExitWaitsUntilTheQueuedPagesAreOnTheSite)
{
    prepareEvent({"Family0", 0, 1, true});
    AnnounceSwitches live;
    live.live = true;
    AnnounceController &ann = makeController(live, uploadSettings());
    timeCar(QStringLiteral("12"), QStringLiteral("45.123"));
    ASSERT_EQ(takeFiles(), 1);
    // A large file behind the pages keeps the queue busy for a while.
    const QByteArray big(24 << 20, 'x');
    ASSERT_TRUE(ann.uploads().enqueueBytes(big, QStringLiteral("big.bin")));
    ann.shutdown();
    EXPECT_EQ(ann.uploads().pendingCount(), 0);
    EXPECT_EQ(QFileInfo(remote(QStringLiteral("big.bin"))).size(), big.size());
    EXPECT_EQ(readAll(remote(QStringLiteral("STR.html"))), readAll(web() + QStringLiteral("/STR.html")));
    EXPECT_TRUE(QFile::exists(remote(QStringLiteral("RunTickerTable.html"))));
}

TEST_P(AnnouncePagesTest, ExitGivesUpOnASiteThatNeverAnswers)
{
    prepareEvent({"Family0", 0, 1, true});
    AnnounceSwitches live;
    live.live = true;
    // Nothing listens on a free port.
    const QString gone = QStringLiteral("127.0.0.1:%1").arg(test::freeLocalPort());
    AnnounceController &ann = makeController(live, uploadSettings(true, gone));
    ann.uploads().setTimeouts(1, 1);
    ann.setExitUploadWaitMs(1500);
    timeCar(QStringLiteral("7"), QStringLiteral("46.5"));
    ASSERT_EQ(takeFiles(), 1);
    ASSERT_GT(ann.uploads().pendingCount(), 0);
    QElapsedTimer clock;
    clock.start();
    ann.shutdown();
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_GT(ann.uploads().pendingCount(), 0);
    EXPECT_TRUE(ann.statusText().contains(QStringLiteral("Uploads not sent at exit")));
}

// Pages queued for a site that does not answer when the announcer is killed
// (its queue gone without the exit's wait, as a kill leaves it) and when it
// is closed: the next start, with uploads off, keeps them; once uploads are
// on and the site answers, the site gets the newest page of each name.
TEST_P(AnnouncePagesTest, PagesQueuedAtAKillOrCloseReachTheSiteAfterARestartWithUploadsOff)
{
    prepareEvent({"Family0", 0, 1, true});
    AnnounceSwitches live;
    live.live = true;
    const QString gone = QStringLiteral("127.0.0.1:%1").arg(test::freeLocalPort());
    const QString journal = UploadJournalFolder(QStringLiteral("VmAnnounce"));
    auto noted = [&] { return QDir(journal).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(); };
    {
        AnnounceController &killed = makeController(live, uploadSettings(true, gone));
        killed.uploads().setTimeouts(1, 1);
        timeCar(QStringLiteral("12"), QStringLiteral("45.123"));
        ASSERT_EQ(takeFiles(), 1);
        ASSERT_GT(killed.uploads().pendingCount(), 0);
        controller_.reset();
    }
    ASSERT_GT(noted(), 0);
    {
        AnnounceController &closed = makeController(live, uploadSettings(true, gone));
        closed.uploads().setTimeouts(1, 1);
        closed.setExitUploadWaitMs(300);
        timeCar(QStringLiteral("7"), QStringLiteral("46.5"));
        ASSERT_EQ(takeFiles(), 1);
        closed.shutdown();
        EXPECT_GT(closed.uploads().pendingCount(), 0);
        controller_.reset();
        event().conn() = event().open(); // the exit closed the event
        ASSERT_TRUE(db().isOpen());
    }
    const QByteArray page = readAll(web() + QStringLiteral("/STR.html"));
    ASSERT_TRUE(page.contains("Bob")) << page.toStdString();

    // Started again with uploads off: nothing goes out, nothing is dropped.
    AnnounceController &ann = makeController(live, uploadSettings(false));
    EXPECT_EQ(ann.uploads().pendingCount(), 0);
    QThread::msleep(300);
    EXPECT_TRUE(remoteFiles().isEmpty());
    EXPECT_GT(noted(), 0) << "the pages waiting for the site were dropped";

    // Uploads on: the site gets them.
    ann.settings().ftpOn = true;
    ann.applyUploadSettings();
    ASSERT_TRUE(ann.uploads().waitForIdle(20000)) << ann.statusText().toStdString();
    EXPECT_EQ(remoteFiles(), (QStringList{QStringLiteral("RunTickerTable.html"), QStringLiteral("STR.html"),
                                          QStringLiteral("currentRunning.html")}));
    EXPECT_EQ(readAll(remote(QStringLiteral("STR.html"))), page);
    EXPECT_EQ(noted(), 0);
}

VM_INSTANTIATE_ENGINES(AnnouncePagesTest);

} // namespace

// VmLive's bracket page of a two-lane ladder: a "PrintChallenge" notice of
// the desk (row and file carry the same action) makes the page from the
// bracket template, and the page reaches the local FTP server in the folder
// of the event-wide pages; a later ladder change replaces it. A driver's
// name that holds markup shows as text in Chromium.
#include "livestartup.h"
#include "pagespublisher.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "localftpsite.h"
#include "localservers.h"
#include "pagetestsupport.h"
#include "workbookreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace vm::live {
namespace {

const char *const kHostile = "<img src=x onerror=alert(1)>Zed";

class LiveBracketPageTest : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Name = 'Ladder night', Event_Type = 1"))
                        .ok());
        // The shipped template: every slot of the ladder in a table cell.
        shipped_ = folder() + QStringLiteral("/shipped");
        ASSERT_TRUE(QDir().mkpath(shipped_));
        QString templ = QStringLiteral("<html><head><title>%title%</title></head><body><h1>%title%</h1><table>");
        for (int slot = 1; slot <= 67; ++slot)
            templ += QStringLiteral("<tr><td id=\"s%1\">%%1%</td></tr>").arg(slot);
        templ += QStringLiteral("</table></body></html>");
        QFile f(shipped_ + QStringLiteral("/bracket32.hdd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(templ.toUtf8());
        f.close();
        DataFolder::setShippedOverride(shipped_);
    }
    void TearDown() override
    {
        DataFolder::setShippedOverride(QString());
        EventTest::TearDown();
    }
    void addEntry(int slot, const QString &car, const QString &cls, const QString &name, double dialIn)
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass,"
                                              " ChalName, ChalDialIn) VALUES ('SUPER', ?, ?, ?, ?, ?)"),
                               {slot, car, cls, name, QString::number(dialIn)})
                        .ok());
    }
    void addNotice(const QString &action)
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_Number, AN_CourseNum,"
                                              " AN_RunNum, AN_Time, AN_TimeStamp) VALUES (?, 'SUPER', '12', 3, 1,"
                                              " 45.5, ?)"),
                               {action, QString::number(++stamp_)})
                        .ok());
    }
    static void drain(LiveSession &s)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            const TickResult r = s.controller->tick();
            QCoreApplication::processEvents();
            if (r == TickResult::Idle)
                return;
        }
        ADD_FAILURE() << "the Announce rows were not all taken";
    }
    QString shipped_;
    int stamp_ = 0;
};

TEST_P(LiveBracketPageTest, LadderChangesPublishTheBracketPageWithNamesAsText)
{
    test::LocalFtpServer server;
    ASSERT_TRUE(server.ready()) << server.output().toStdString();
    ASSERT_TRUE(QDir().mkpath(server.root() + QStringLiteral("/events")));
    // An eight-car ladder: the round of 8 in slots 49-56, one of them a bye.
    const char *names[] = {"Ann Able", "Bo Baker", "Cy Carter", "Di Dean", "Ed Eve", kHostile, "Gus Gray", "BYE"};
    for (int i = 0; i < 8; ++i) {
        const QString name = QString::fromUtf8(names[i]);
        const bool bye = name == QLatin1String("BYE");
        addEntry(49 + i, bye ? name : QString::number(10 + i), bye ? name : QStringLiteral("SS"), name, 8.25 + i);
    }

    PagesPublisher *pages = nullptr;
    LiveStartHooks hooks;
    hooks.chooseEvent = [this] { return event().name(); };
    hooks.loadSettings = [] {
        return ParseLiveIntakeSettings(
            QStringLiteral("AnnounceMethod=DB\r\nUseProcessedCol=True\r\nLiveChal=True\r\nNonClassDir=events\r\n"));
    };
    hooks.uploadSite = [&server] {
        UploadSite site = test::LocalFtpSite(server);
        return site;
    };
    hooks.makePublisher = [&pages](LiveSession &s) -> std::unique_ptr<LivePublisher> {
        s.queue->setProbeInterval(100);
        auto p = std::make_unique<PagesPublisher>(s.conn, PageSettingsOf(s.event, s.settings), DataFolder::path(),
                                                  s.queue.get());
        pages = p.get();
        return p;
    };
    LiveSession s;
    ASSERT_EQ(StartLive({}, hooks, &s), LiveStartResult::Started);
    ASSERT_EQ(s.event.family, 1);
    QStringList status;
    pages->setStatus([&status](const QString &line) { status << line; });
    s.controller->startRunIntake();

    addNotice(QStringLiteral("PrintChallenge"));
    drain(s);
    ASSERT_TRUE(s.queue->waitForIdle(20000));
    const QString local = QDir(DataFolder::path()).filePath(QStringLiteral("web/SuperChallenge.html"));
    const QString remote = server.root() + QStringLiteral("/events/SuperChallenge.html");
    QFile localPage(local), remotePage(remote);
    ASSERT_TRUE(localPage.open(QIODevice::ReadOnly)) << status.join(u'\n').toStdString();
    ASSERT_TRUE(remotePage.open(QIODevice::ReadOnly)) << status.join(u'\n').toStdString();
    const QByteArray sent = remotePage.readAll();
    EXPECT_EQ(sent, localPage.readAll());
    EXPECT_TRUE(status.contains(QStringLiteral("Generating SUPER Challenge"))) << status.join(u'\n').toStdString();
    // Every slot token is gone, the title is in, the markup of the name escaped.
    EXPECT_FALSE(QString::fromUtf8(sent).contains(QRegularExpression(QStringLiteral("%\\d+%"))));
    EXPECT_FALSE(sent.contains("<img"));

    QString renderError;
    const auto shown = pages::test::RenderInChromium(remote, &renderError);
    ASSERT_FALSE(shown.dom.isEmpty()) << renderError.toStdString();
    EXPECT_EQ(shown.title, QStringLiteral("Super Challenge"));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("15 SS ") + QString::fromUtf8(kHostile))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("10 SS Ann Able")));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("BYE")));
    EXPECT_FALSE(shown.dom.contains(QStringLiteral("<img")));

    // The ladder moves on: the winner of the first pairing reaches slot 57,
    // and the desk's next notice replaces the page on the site.
    addEntry(57, QStringLiteral("10"), QStringLiteral("SS"), QStringLiteral("Ann Able"), 8.25);
    addNotice(QStringLiteral("PrintChallenge"));
    drain(s);
    ASSERT_TRUE(s.queue->waitForIdle(20000));
    QFile again(remote);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(again.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("<td id=\"s57\">10 SS Ann Able</td>"))) << page.toStdString();
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed = 1")).scalar(0).toInt(),
              2);
}

// Outside the two-lane family the bracket is the bracket sheet: the page and
// its workbook are saved in the program folder, and the page is sent. The
// 16-car board reads back through openpyxl.
TEST_P(LiveBracketPageTest, SixteenCarBracketSheetAndWorkbookOutsideTwoLane)
{
    for (int i = 0; i < 16; ++i)
        addEntry(33 + i, QString::number(100 + i), QStringLiteral("SS"),
                 i == 3 ? QString::fromUtf8(kHostile) : QStringLiteral("Driver %1").arg(i), 8.25 + i);
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Challenge SET ChalTime1 = '8.4+1', ChalTime2 = 'DNF'"
                                                " WHERE ChalPosition = 33"))
                    .ok());
    LiveSettings settings;
    settings.layout = 0;
    settings.liveChal = true;
    settings.showChalTimes = true;
    settings.eventName = QStringLiteral("Spring");
    settings.eventDate = QStringLiteral("4/5/2026");
    PagesPublisher pages(db(), settings, DataFolder::path(), nullptr);
    QStringList status;
    pages.setStatus([&status](const QString &line) { status << line; });
    pages.publishBracket(QStringLiteral("SUPER"), 3);
    const QString page = QDir(DataFolder::path()).filePath(QStringLiteral("SuperChallenge.html"));
    ASSERT_TRUE(QFile::exists(page)) << status.join(u'\n').toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("Generating Spreadsheet for SUPER")));

    const test::ReadBook book = test::ReadWorkbook(page + QStringLiteral(".xlsx"));
    ASSERT_TRUE(book.ok()) << book.error.toStdString();
    EXPECT_EQ(book.sheetName(1), QStringLiteral("SUPER CHALLENGE"));
    EXPECT_EQ(book.text(1, QStringLiteral("A1")), QStringLiteral("SUPER CHALLENGE"));
    EXPECT_EQ(book.text(1, QStringLiteral("A2")), QStringLiteral("Spring 4/5/2026"));
    // The round of 16 from C5 on, four rows apart; the stored times beside it.
    EXPECT_EQ(book.text(1, QStringLiteral("C5")), QStringLiteral("Driver 0"));
    EXPECT_EQ(book.text(1, QStringLiteral("C6")), QStringLiteral("100SS (08.250)"));
    EXPECT_EQ(book.text(1, QStringLiteral("D5")), QStringLiteral("8.4+1"));
    EXPECT_EQ(book.text(1, QStringLiteral("D6")), QStringLiteral("DNF"));
    EXPECT_EQ(book.text(1, QStringLiteral("C17")), QStringLiteral("<img src=x onerror=alert(1)>Zed").left(15));
    EXPECT_EQ(book.text(1, QStringLiteral("C65")), QStringLiteral("Driver 15"));
    EXPECT_EQ(book.cell(1, QStringLiteral("C5")).value(QStringLiteral("bottom")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(book.cell(1, QStringLiteral("E6")).value(QStringLiteral("left")).toString(), QStringLiteral("medium"));
    for (int row = 4; row <= 70; ++row)
        EXPECT_EQ(book.text(1, QStringLiteral("A") + QString::number(row)), QString()) << row; // no round of 32
    EXPECT_EQ(book.text(1, QStringLiteral("I65")), QStringLiteral("3rd PLACE RUNOFF"));
}

// With LiveChal off a ladder change publishes nothing.
TEST_P(LiveBracketPageTest, NothingIsPublishedWhileLiveChalIsOff)
{
    addEntry(49, QStringLiteral("10"), QStringLiteral("SS"), QStringLiteral("Ann Able"), 8.25);
    LiveSettings settings;
    settings.layout = 1;
    settings.liveChal = false;
    PagesPublisher pages(db(), settings, DataFolder::path(), nullptr);
    QStringList status;
    pages.setStatus([&status](const QString &line) { status << line; });
    pages.publishBracket(QStringLiteral("SUPER"), 3);
    EXPECT_TRUE(status.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(DataFolder::path()).filePath(QStringLiteral("web/SuperChallenge.html"))));
    settings.liveChal = true;
    PagesPublisher on(db(), settings, DataFolder::path(), nullptr);
    on.publishBracket(QStringLiteral("SUPER"), 3);
    EXPECT_TRUE(QFile::exists(QDir(DataFolder::path()).filePath(QStringLiteral("web/SuperChallenge.html"))));
}

VM_INSTANTIATE_ENGINES(LiveBracketPageTest);

} // namespace
} // namespace vm::live

// VmAnnounce's windows on the offscreen platform: the start-up refusals, a
// start on an SQLite and a MariaDB event (read-only too), a finish written
// by the timing desk's run recording arriving through the watched folder
// into the commentary box and the standings grid, the cars on course, the
// keys that switch the views, the class picker and the options dialog.
#include "../../announcer/tests/announcerfixture.h"
#include "core/buildversion.h"
#include "db/stores/event/varname.h"

#include "dlgclass.h"
#include "dlgoptions.h"
#include "mainform.h"
#include "guitexts.h"

#include "core/installsetting.h"
#include "core/instancemarker.h"
#include "core/profile.h"
#include "net/uploadqueue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include "core/datafolder.h"
#include <QTemporaryDir>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace vm;
using namespace vm::announcer;
using vm::announceapp::MainForm;

namespace {

bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer d(ms);
    while (!done() && !d.hasExpired())
        QTest::qWait(20);
    return done();
}

class AnnounceAppTest : public test::AnnouncerFixture {
protected:
    void TearDown() override
    {
        RemoveInstanceMarker();
        AnnouncerFixture::TearDown();
    }
    void writeSettings(const AnnounceSettings &s)
    {
        QString error;
        ASSERT_TRUE(SaveProfileText(AnnounceSettingsText(s), AnnounceSettingsPath(), &error)) << error.toStdString();
    }
    QStringList startArgs(const QStringList &more = {}) const
    {
        return QStringList{QStringLiteral("/VmStartAnnounce")} + more
               + QStringList{QStringLiteral("EVENT=") + event_->name()};
    }
    void triggerKey(MainForm &w, const QString &name)
    {
        auto *action = w.findChild<QAction *>(QStringLiteral("actKey") + name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    }
};

TEST_P(AnnounceAppTest, StartUpRefusals)
{
    prepareEvent({"Family0", 0, 1, true});
    writeSettings(AnnounceSettings());
    {
        // No start switch.
        AnnouncerSession s;
        EXPECT_EQ(StartAnnouncer({QStringLiteral("EVENT=") + event_->name()}, nullptr, &s),
                  StartResult::NoStartSwitch);
        EXPECT_FALSE(s.conn.isOpen());
    }
    {
        // A second copy.
        ASSERT_TRUE(ClaimAnnouncerInstance());
        AnnouncerSession s;
        EXPECT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::AlreadyRunning);
        EXPECT_FALSE(s.conn.isOpen());
        RemoveInstanceMarker();
    }
    {
        // No event chosen: ends without a word.
        AnnouncerSession s;
        EXPECT_EQ(StartAnnouncer({QStringLiteral("/VmStartAnnounce")}, [] { return QString(); }, &s),
                  StartResult::NoEvent);
    }
    EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Please start the Announce Program from VmStartAnnounce"),
                                               QStringLiteral("VmAnnounce already running")}));
    messages_.messages.clear();
    {
        // No settings file: said, and the start goes on with the defaults.
        QFile::remove(AnnounceSettingsPath());
        AnnouncerSession s;
        ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
        EXPECT_FALSE(s.settingsFound);
        // Pages not confirmed by the site are kept for the next run.
        EXPECT_EQ(s.controller->uploads().journalFolder(), UploadJournalFolder(QStringLiteral("VmAnnounce")));
        EXPECT_EQ(AnnounceSettingsText(s.settings), AnnounceSettingsText(AnnounceSettings()));
        QStringList said = {QStringLiteral("VmAnnounce configuration missing")};
        if (engine() == DbEngine::MariaDb)
            said << QStringLiteral("MYSQL!!!!!"); // a server event, told before the server is asked
        EXPECT_EQ(messages_.messages, said);
    }
}

TEST_P(AnnounceAppTest, AnEventLackingATableIsRefusedNamingIt)
{
    prepareEvent({"Family0", 0, 1, true});
    writeSettings(AnnounceSettings());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DROP TABLE Announce")).ok());
    AnnouncerSession s;
    EXPECT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::OpenFailed);
    EXPECT_FALSE(s.conn.isOpen());
    QStringList said;
    if (engine() == DbEngine::MariaDb)
        said << QStringLiteral("MYSQL!!!!!");
    said << QStringLiteral("Cannot open event ") + event_->name()
                + QStringLiteral(": Not an event file: it has no table Announce.");
    EXPECT_EQ(messages_.messages, said);
}

// With DEBUG every step of the start-up shows its check point and waits for
// OK; the recording sink stands in for the message boxes.
TEST_P(AnnounceAppTest, DebugShowsEveryCheckPointInOrder)
{
    prepareEvent({"Family0", 0, 1, true});
    writeSettings(AnnounceSettings());
    const bool server = engine() == DbEngine::MariaDb;
    // A file event shows "e" and the path check points; a server event does not.
    QStringList expected = {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                            QStringLiteral("d")};
    if (!server)
        expected << QStringLiteral("e");
    expected << QStringLiteral("f") << QStringLiteral("g") << QStringLiteral("199") << QStringLiteral("200")
             << QStringLiteral("201") << QStringLiteral("202") << QStringLiteral("h") << QStringLiteral("100")
             << QStringLiteral("101") << QStringLiteral("102");
    if (!server)
        expected << QStringLiteral("103 , database path = ") + event_->name() << QStringLiteral("104");
    else
        expected << QStringLiteral("MYSQL!!!!!");
    expected << QStringLiteral("105") << QStringLiteral("106") << QStringLiteral("i") << QStringLiteral("j")
             << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("3") << QStringLiteral("4")
             << QStringLiteral("5") << QStringLiteral("6") << QStringLiteral("7");
    {
        AnnouncerSession s;
        ASSERT_EQ(StartAnnouncer(startArgs({QStringLiteral("debug")}), nullptr, &s), StartResult::Started);
        EXPECT_TRUE(s.switches.debug);
        EXPECT_EQ(messages_.messages, expected);
    }
    messages_.messages.clear();
    {
        // Without the settings file: its message, "199", then straight to "h".
        QFile::remove(AnnounceSettingsPath());
        AnnouncerSession s;
        ASSERT_EQ(StartAnnouncer(startArgs({QStringLiteral("DEBUG")}), nullptr, &s), StartResult::Started);
        ASSERT_GE(messages_.messages.size(), 11);
        EXPECT_EQ(messages_.messages.mid(server ? 5 : 6, 5),
                  QStringList({QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("VmAnnounce configuration missing"),
                               QStringLiteral("199"), QStringLiteral("h")}));
    }
    messages_.messages.clear();
    {
        // Refused without the start switch: "1" and "a" come first, no "b".
        AnnouncerSession s;
        EXPECT_EQ(StartAnnouncer({QStringLiteral("DEBUG"), QStringLiteral("EVENT=") + event_->name()}, nullptr, &s),
                  StartResult::NoStartSwitch);
        EXPECT_EQ(messages_.messages,
                  QStringList({QStringLiteral("1"), QStringLiteral("a"),
                               QStringLiteral("Please start the Announce Program from VmStartAnnounce")}));
    }
    messages_.messages.clear();
    {
        // Without DEBUG no check point shows; a server event still says
        // "MYSQL!!!!!" before it is opened.
        writeSettings(AnnounceSettings());
        AnnouncerSession s;
        ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
        EXPECT_EQ(messages_.messages, server ? QStringList{QStringLiteral("MYSQL!!!!!")} : QStringList())
            << messages_.messages.join(u',').toStdString();
    }
}

// An Event table without rows starts with the values set before that row is
// read: the window keeps its caption "VmAnnounce", family 0, three runs per
// course, no run columns (7 grid columns, the total in column 6), no
// penalties and both switches off.
TEST_P(AnnounceAppTest, AnEventTableWithoutRowsStartsWithTheFirstValues)
{
    prepareEvent({"Family0", 0, 1, true});
    writeSettings(AnnounceSettings());
    // A car on course, so the first class is shown.
    ASSERT_GT(recorder_->addCar(QStringLiteral("7"), QStringLiteral("STR")), 0);
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Event")).ok());
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    // Only a server event says so ("MYSQL!!!!!").
    EXPECT_EQ(messages_.messages,
              engine() == DbEngine::MariaDb ? QStringList{QStringLiteral("MYSQL!!!!!")} : QStringList())
        << messages_.messages.join(u',').toStdString();
    EXPECT_TRUE(s.caption.isEmpty());
    const standings::AnnounceEvent &ev = s.controller->event();
    EXPECT_EQ(ev.family, 0);
    EXPECT_EQ(ev.runsPerCourse, 3);
    EXPECT_EQ(ev.runColumns, 0);
    EXPECT_EQ(ev.totalColumn, 6);
    EXPECT_EQ(ev.conePenalty, 0.0);
    EXPECT_EQ(ev.gatePenalty, 0.0);
    EXPECT_FALSE(ev.showDnfTimes);
    EXPECT_FALSE(ev.showMissedGates);
    MainForm w(*s.controller, s.caption);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VmAnnounce"));
    EXPECT_EQ(s.controller->currentClass(), QStringLiteral("STR"));
    auto *grid = w.findChild<QTableView *>(QStringLiteral("displayGrid"));
    ASSERT_TRUE(grid && grid->model());
    EXPECT_EQ(grid->model()->columnCount(), 7);
}

TEST_P(AnnounceAppTest, AFinishArrivesAsStandingsAndCommentary)
{
    prepareEvent({"Family0", 0, 1, true});
    AnnounceSettings file;
    file.liveZdx = true;
    file.displayMode = 1;
    file.editionName = QStringLiteral("Club");
    writeSettings(file);
    // A car already on course when the announcer starts.
    ASSERT_GT(recorder_->addCar(QStringLiteral("7"), QStringLiteral("STR")), 0);

    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    EXPECT_TRUE(s.settingsFound);
    EXPECT_EQ(AnnounceSettingsText(s.settings), AnnounceSettingsText(file)); // the settings file read back
    EXPECT_EQ(s.caption, QStringLiteral("VmAnnounce") + BuildCaptionVersion() + QStringLiteral(" - Spring Sprint - 07/04/2026"));
    s.controller->intake().setPauseAfterRecord(0);
    MainForm w(*s.controller, s.caption);
    w.show();
    EXPECT_EQ(w.windowTitle(), s.caption);
    auto *ticker = w.findChild<QPlainTextEdit *>(QStringLiteral("txtTicker"));
    auto *cars = w.findChild<QPlainTextEdit *>(QStringLiteral("lstGrid"));
    auto *grid = w.findChild<QTableView *>(QStringLiteral("displayGrid"));
    auto *main = w.findChild<QCheckBox *>(QStringLiteral("ckMainAnnounce"));
    ASSERT_TRUE(ticker && cars && grid && main);
    EXPECT_TRUE(main->isChecked());
    // The first class shown is that of the first car on course.
    EXPECT_EQ(s.controller->currentClass(), QStringLiteral("STR"));
    EXPECT_TRUE(cars->toPlainText().startsWith(QStringLiteral("STR 7 (Bob Ray) 2019 Mazda MX-5 Red\n"))) << cars->toPlainText().toStdString();

    // The desk times car 7: the file reaches the window through the watch.
    ASSERT_EQ(recorder_->JACTimer(QStringLiteral("50")), Intake::Stored);
    ASSERT_TRUE(waitUntil([&] { return ticker->toPlainText().startsWith(QStringLiteral("Bob Ray (STR 7)")); }));
    EXPECT_EQ(ticker->toPlainText(),
              QStringLiteral("Bob Ray (STR 7)\n  with run #1 of 50.000\n  moves to 1st in STR.\n"));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    ASSERT_FALSE(grid->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(grid->selectionModel()->selectedRows().first().row(), 0);
    EXPECT_EQ(grid->model()->index(0, 2).data().toString().section(u'\n', 0, 0).trimmed(), QStringLiteral("7"));
    // The car left the cars on course; the file left the folder.
    EXPECT_TRUE(waitUntil([&] { return !cars->toPlainText().contains(QStringLiteral("STR 7 (Bob")); }));
    EXPECT_TRUE(waitUntil([&] { return QDir(s.controller->watchFolder()).entryList(QDir::Files).isEmpty(); }));

    // Car 12 takes the lead.
    timeCar(QStringLiteral("12"), QStringLiteral("45.5"));
    ASSERT_TRUE(waitUntil([&] { return ticker->toPlainText().startsWith(QStringLiteral("Ann Lee (STR 12)")); }));
    EXPECT_EQ(ticker->toPlainText(),
              QStringLiteral("Ann Lee (STR 12)\n  with run #1 of 45.500\n  moves to 1st in STR.\n"));
    EXPECT_EQ(grid->model()->index(0, 2).data().toString().section(u'\n', 0, 0).trimmed(), QStringLiteral("12"));
    EXPECT_EQ(grid->model()->index(1, 2).data().toString().section(u'\n', 0, 0).trimmed(), QStringLiteral("7"));

    // Closing ends the watch and closes the database.
    w.close();
    EXPECT_FALSE(s.conn.isOpen());
    timeCar(QStringLiteral("3"), QStringLiteral("52"));
    QTest::qWait(300);
    EXPECT_EQ(QDir(s.controller->watchFolder()).entryList(QDir::Files).size(), 1);
}

// The standings grid gives each column the room its heading and cells
// need: "Name/Hometown" is read whole, and so is every name.
TEST_P(AnnounceAppTest, TheStandingsGridShowsHeadingsAndCellsWhole)
{
    prepareEvent({"Family0", 0, 1, true});
    writeSettings(AnnounceSettings());
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    s.controller->intake().setPauseAfterRecord(0);
    MainForm w(*s.controller, s.caption);
    w.show();
    auto *grid = w.findChild<QTableView *>(QStringLiteral("displayGrid"));
    ASSERT_NE(grid, nullptr);
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_TRUE(waitUntil([&] { return grid->model()->rowCount() > 0; }));
    QCoreApplication::processEvents();
    QStringList heads;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        heads << grid->model()->headerData(c, Qt::Horizontal).toString();
    ASSERT_TRUE(heads.contains(QStringLiteral("Name/Hometown"))) << heads.join(u'|').toStdString();
    EXPECT_EQ(vm::test::CutShortColumns(grid), QStringList());
    w.close();
}

TEST_P(AnnounceAppTest, ReadOnlyStartLeavesTheFiles)
{
    prepareEvent({"Family0", 0, 1, false});
    writeSettings(AnnounceSettings());
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs({QStringLiteral("READONLY")}), nullptr, &s), StartResult::Started);
    EXPECT_EQ(s.caption, QStringLiteral("VmAnnounce") + BuildCaptionVersion() + QStringLiteral(" - Spring Sprint (READONLY) - 07/04/2026"));
    s.controller->intake().setPauseAfterRecord(0);
    MainForm w(*s.controller, s.caption);
    w.show();
    EXPECT_FALSE(w.findChild<QCheckBox *>(QStringLiteral("ckMainAnnounce"))->isChecked());
    auto *ticker = w.findChild<QPlainTextEdit *>(QStringLiteral("txtTicker"));
    timeCar(QStringLiteral("12"), QStringLiteral("45.5"));
    ASSERT_TRUE(waitUntil([&] { return ticker->toPlainText().startsWith(QStringLiteral("Ann Lee (STR 12)")); }));
    QTest::qWait(300);
    EXPECT_EQ(QDir(s.controller->watchFolder()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_CurrPos IS NOT NULL")).scalar(-1).toInt(),
              0);
    w.close();
}

TEST_P(AnnounceAppTest, AMatchSeriesShowsTheKnockoutFrameInPlaceOfTheGrid)
{
    prepareEvent({"MatchSeries", 5, 1, true});
    // Run 6 with four runs a course is the second knockout round.
    ASSERT_TRUE(SetVarName(db(), QStringLiteral("CurrentHeat"), QStringLiteral("3")));
    ASSERT_TRUE(SetVarName(db(), QStringLiteral("CurrentKnockOutRound"), QStringLiteral("6")));
    writeSettings(AnnounceSettings());
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    MainForm w(*s.controller, s.caption);
    w.show();
    auto *frame = w.findChild<QWidget *>(QStringLiteral("frOzmLCQKnockout"));
    auto *heat = w.findChild<QLineEdit *>(QStringLiteral("tbLCQKnockoutHeat"));
    auto *round = w.findChild<QLineEdit *>(QStringLiteral("tbLCQKnockoutRound"));
    ASSERT_TRUE(frame && heat && round);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(w.findChild<QWidget *>(QStringLiteral("displayGrid"))->isVisible());
    EXPECT_FALSE(w.findChild<QWidget *>(QStringLiteral("lbClassDisplay"))->isVisible());
    EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("cmdOptions"))->isVisible());
    EXPECT_EQ(heat->text(), QStringLiteral("3"));
    EXPECT_EQ(round->text(), QStringLiteral("2"));
    w.close();
}

TEST_P(AnnounceAppTest, KeysSwitchTheViews)
{
    prepareEvent({"MatchSeries", 5, 1, true});
    AnnounceSettings file;
    file.liveZdx = true;
    writeSettings(file);
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    MainForm w(*s.controller, s.caption);
    w.show();
    auto *frame = w.findChild<QWidget *>(QStringLiteral("frmOzmIndex"));
    auto *head = w.findChild<QLabel *>(QStringLiteral("lbOzmIndex"));
    auto *list = w.findChild<QListWidget *>(QStringLiteral("lstOzmIndex"));
    auto *cars = w.findChild<QWidget *>(QStringLiteral("lstGrid"));
    ASSERT_TRUE(frame && head && list && cars);
    // The match series opens with the index view (F1 at start-up).
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("SuperShootout Index Results"));
    struct Case {
        const char *key;
        const char *title; // the first line; "" for the view hidden
        const char *colour;
    } cases[] = {
        {"F1", "", ""},
        {"F1", "SuperShootout Index Results", "green"},
        {"F2", "SuperShootout Index Results", "green"},
        {"F3", "Heat ", "red"},
        {"F4", "Ladies Index Results", "blue"},
        {"F5", "KnockOut Round 1 Results (", "red"},
        {"F6", "KnockOut Round 2 Results (", "red"},
        {"F7", "KnockOut Round 3 Results (", "red"},
        {"F8", "KnockOut Round 4 Results (", "red"},
        {"2", "KnockOut Index Results, Heat: 2", "red"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        triggerKey(w, QString::fromLatin1(c.key));
        if (!*c.title) {
            EXPECT_FALSE(frame->isVisible());
            EXPECT_TRUE(cars->isVisible());
            continue;
        }
        EXPECT_TRUE(frame->isVisible());
        EXPECT_FALSE(cars->isVisible());
        ASSERT_GT(list->count(), 0);
        EXPECT_TRUE(list->item(0)->text().startsWith(QString::fromLatin1(c.title))) << list->item(0)->text().toStdString();
        EXPECT_TRUE(head->styleSheet().contains(QString::fromLatin1(c.colour)));
    }
    // The keys themselves reach the actions (the grid has the focus).
    w.activateWindow();
    if (QTest::qWaitForWindowActive(&w)) {
        w.findChild<QTableView *>(QStringLiteral("displayGrid"))->setFocus();
        QTest::keyClick(&w, Qt::Key_F4);
        ASSERT_GT(list->count(), 0);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Ladies Index Results"));
        QTest::keyClick(&w, Qt::Key_F1);
        EXPECT_FALSE(frame->isVisible());
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("SuperShootout Index Results"));
    } else {
        ADD_FAILURE() << "the window did not become active";
    }
    // The \ key switches to the overall view and back.
    triggerKey(w, QStringLiteral("Backslash"));
    EXPECT_EQ(s.controller->viewMode(), 1);
    triggerKey(w, QStringLiteral("Backslash"));
    EXPECT_EQ(s.controller->viewMode(), 0);
    w.close();
}

// The grid's colours and the window icon as each display leaves them: navy
// with a red selection and white text at load and in the overall view, the
// back by the upload state in the full class display while uploads are on,
// navy in one row per driver; the red picture while a display works, the
// green one once the cars on course are rebuilt; the overall view shows its
// columns 0 and 9 with no width.
TEST_P(AnnounceAppTest, EachDisplaySetsTheGridColoursAndTheWindowIcon)
{
    prepareEvent({"Family0", 0, 1, true});
    writeSettings(AnnounceSettings());
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    s.controller->intake().setPauseAfterRecord(0);
    MainForm w(*s.controller, s.caption);
    w.show();
    auto *grid = w.findChild<QTableView *>(QStringLiteral("displayGrid"));
    auto *title = w.findChild<QLabel *>(QStringLiteral("lbClassDisplay"));
    ASSERT_TRUE(grid && title);
    const QColor navy(0, 0, 128), white(255, 255, 255), red(255, 0, 0), orange(255, 153, 0);
    auto expectLook = [&](const QColor &back, const QColor &fore, const QColor &backSel, const QColor &foreSel) {
        const QPalette p = grid->palette();
        EXPECT_EQ(p.color(QPalette::Base), back);
        EXPECT_EQ(p.color(QPalette::Text), fore);
        EXPECT_EQ(p.color(QPalette::Highlight), backSel);
        EXPECT_EQ(p.color(QPalette::HighlightedText), foreSel);
        EXPECT_TRUE(grid->showGrid());
    };
    // The colour in the middle of a picture.
    auto middle = [](const QPixmap &p) { return p.toImage().pixelColor(p.width() / 2, p.height() / 2); };
    auto iconColour = [&] { return middle(w.windowIcon().pixmap(16, 16)); };
    auto pictureColour = [&](const char *name) {
        auto *picture = w.findChild<QLabel *>(QLatin1String(name));
        EXPECT_NE(picture, nullptr) << name;
        EXPECT_FALSE(picture && picture->isVisible()) << name;
        return picture ? middle(picture->pixmap()) : QColor();
    };
    const QColor redPicture = pictureColour("redPic");
    const QColor greenPicture = pictureColour("greenPic");
    EXPECT_EQ(redPicture, red);
    EXPECT_NE(greenPicture, redPicture);
    EXPECT_NE(pictureColour("yellowPic"), redPicture);
    {
        SCOPED_TRACE("at load");
        expectLook(navy, white, red, white);
    }
    // The overall view of an event without a run changes nothing.
    triggerKey(w, QStringLiteral("Backslash"));
    EXPECT_NE(iconColour(), redPicture);
    triggerKey(w, QStringLiteral("Backslash"));

    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_TRUE(waitUntil([&] { return grid->model()->rowCount() > 0; }));
    // From here on only the keys below draw.
    w.refreshTimer()->stop();
    s.controller->settings().ftpOn = true; // uploads on, the site not reached yet
    ASSERT_FALSE(s.controller->ftpConnected());
    triggerKey(w, QStringLiteral("Tilde"));
    {
        SCOPED_TRACE("full display, uploads on");
        expectLook(orange, white, red, white);
        EXPECT_EQ(iconColour(), redPicture);
    }
    s.controller->refreshCarsOnGrid();
    EXPECT_EQ(iconColour(), greenPicture);

    triggerKey(w, QStringLiteral("Backslash"));
    ASSERT_EQ(s.controller->viewMode(), 1);
    ASSERT_TRUE(title->text().startsWith(QStringLiteral("Overall Standings ("))) << title->text().toStdString();
    {
        SCOPED_TRACE("overall view");
        expectLook(navy, white, red, white);
        EXPECT_EQ(iconColour(), redPicture);
        // Columns 0 and 9 have no width; the others show.
        ASSERT_EQ(grid->model()->columnCount(), 10);
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(grid->isColumnHidden(c), c == 0 || c == 9) << c;
        }
    }
    // Back to the class: its own colours again.
    triggerKey(w, QStringLiteral("Backslash"));
    ASSERT_EQ(s.controller->viewMode(), 0);
    {
        SCOPED_TRACE("full display again");
        expectLook(orange, white, red, white);
        EXPECT_FALSE(grid->isColumnHidden(0));
    }
    s.controller->settings().displayMode = 2;
    triggerKey(w, QStringLiteral("Tilde"));
    {
        SCOPED_TRACE("one row per driver, uploads on");
        expectLook(navy, white, red, white);
    }
    w.close();
}

// The logo picture beside the programs is shown at the size of the settings
// (twips, 15 to a pixel); without it, or with a file that is no picture,
// there is no logo.
TEST_P(AnnounceAppTest, LogoFromThePictureBesideThePrograms)
{
    prepareEvent({"Family0", 0, 1, true});
    AnnounceSettings file;
    file.logoWidth = 1500;
    file.logoHeight = 600;
    writeSettings(file);
    QTemporaryDir shipped;
    DataFolder::setShippedOverride(shipped.path());
    struct Restore {
        ~Restore() { DataFolder::setShippedOverride(QString()); }
    } restore;
    const QString logo = QDir(shipped.path()).filePath(QStringLiteral("VmAlg.dll"));
    enum Content { None, Picture, Junk };
    for (Content c : {None, Picture, Junk}) {
        QFile::remove(logo);
        if (c == Picture) {
            QImage picture(400, 100, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            ASSERT_TRUE(picture.save(logo, "PNG"));
        } else if (c == Junk) {
            QFile f(logo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        AnnouncerSession s;
        ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
        {
            MainForm w(*s.controller, s.caption);
            auto *label = w.findChild<QLabel *>(QStringLiteral("picVelmarLogo"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(!label->isHidden(), c == Picture) << int(c);
            if (c == Picture) {
                // 100 x 40 pixels at most, the picture's shape kept.
                EXPECT_EQ(label->pixmap().size(), QSize(100, 25));
            }
        }
        s.close();
    }
}

// Every cell of the standings is shown whole (no text cut short with an
// ellipsis): after finishes, after the class picker, after a larger font.
TEST_P(AnnounceAppTest, EveryCellShownWhole)
{
    prepareEvent({"Family0", 0, 1, true}, 4);
    writeSettings(AnnounceSettings());
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    s.controller->intake().setPauseAfterRecord(0);
    MainForm w(*s.controller, s.caption);
    w.resize(1000, 560);
    w.show();
    auto *grid = w.findChild<QTableView *>(QStringLiteral("displayGrid"));
    auto *ticker = w.findChild<QPlainTextEdit *>(QStringLiteral("txtTicker"));
    ASSERT_TRUE(grid && ticker);
    // The texts of the cells the view has too little room for.
    auto cut = [&] {
        QStringList out;
        QCoreApplication::processEvents();
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                const QModelIndex i = grid->model()->index(r, c);
                const QSize need = grid->sizeHintForIndex(i);
                if (need.height() > grid->rowHeight(r) || need.width() > grid->columnWidth(c))
                    out << QStringLiteral("%1,%2: %3 (%4x%5 in %6x%7)")
                               .arg(r).arg(c).arg(i.data().toString())
                               .arg(need.width()).arg(need.height()).arg(grid->columnWidth(c)).arg(grid->rowHeight(r));
            }
        }
        return out;
    };
    for (const char *car : {"7", "12", "7", "7"}) {
        timeCar(QString::fromLatin1(car), QStringLiteral("50.125"), QStringLiteral("+1"));
        ASSERT_TRUE(waitUntil([&] { return QDir(s.controller->watchFolder()).entryList(QDir::Files).isEmpty(); }));
    }
    ASSERT_TRUE(waitUntil([&] { return ticker->toPlainText().contains(QStringLiteral("run #3")); }));
    EXPECT_EQ(cut().join(u'|').toStdString(), "") << "after the finishes";
    triggerKey(w, QStringLiteral("S"));
    ASSERT_NE(w.classPicker(), nullptr);
    QTest::keyClicks(w.classPicker(), QStringLiteral("tr"));
    QTest::keyClick(w.classPicker(), Qt::Key_Return);
    EXPECT_EQ(cut().join(u'|').toStdString(), "") << "after the class picker";
    triggerKey(w, QStringLiteral("F12"));
    triggerKey(w, QStringLiteral("F12"));
    EXPECT_EQ(cut().join(u'|').toStdString(), "") << "after a larger font";
    w.close();
}

TEST_P(AnnounceAppTest, ClassPickerAndHold)
{
    prepareEvent({"Family0", 0, 1, true});
    writeSettings(AnnounceSettings());
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    MainForm w(*s.controller, s.caption);
    w.show();
    triggerKey(w, QStringLiteral("S"));
    vm::announceapp::DlgClass *picker = w.classPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Enter Class to Display"));
    EXPECT_EQ(picker->code(), QStringLiteral("S"));
    QTest::keyClicks(picker, QStringLiteral("t-r "));
    EXPECT_EQ(picker->code(), QStringLiteral("STR"));
    QTest::keyClick(picker, Qt::Key_Backspace);
    EXPECT_EQ(picker->code(), QStringLiteral("ST"));
    QTest::keyClicks(picker, QStringLiteral("rx"));
    QTest::keyClick(picker, Qt::Key_Return); // STRX names no class: code emptied, still open
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->code(), QString());
    QTest::keyClicks(picker, QStringLiteral("str"));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(s.controller->currentClass(), QStringLiteral("STR"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbClassDisplay"))->text(), s.controller->caption());
    // Space holds the class and lets it go.
    triggerKey(w, QStringLiteral("Space"));
    EXPECT_EQ(s.controller->heldClass(), QStringLiteral("STR"));
    triggerKey(w, QStringLiteral("Space"));
    EXPECT_EQ(s.controller->heldClass(), QString());
    w.close();
}

// The numeric pad's keys other than 0 open the class picker with the letter
// their key codes read as: digits 1 to 9 "A" to "I", * "J", + "K", - "M",
// . "N" and / "O".
TEST_P(AnnounceAppTest, NumericPadKeysOpenThePickerWithTheirLetters)
{
    prepareEvent({"Family0", 0, 1, true});
    writeSettings(AnnounceSettings());
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    MainForm w(*s.controller, s.caption);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const std::pair<Qt::Key, const char *> cases[] = {
        {Qt::Key_1, "A"},        {Qt::Key_5, "E"},    {Qt::Key_9, "I"},      {Qt::Key_Asterisk, "J"},
        {Qt::Key_Plus, "K"},     {Qt::Key_Minus, "M"}, {Qt::Key_Period, "N"}, {Qt::Key_Slash, "O"},
    };
    for (const auto &[key, letter] : cases) {
        QTest::keyClick(&w, key, Qt::KeypadModifier);
        vm::announceapp::DlgClass *picker = w.classPicker();
        ASSERT_NE(picker, nullptr) << letter;
        EXPECT_TRUE(picker->isVisible()) << letter;
        EXPECT_EQ(picker->code(), QString::fromLatin1(letter));
        QTest::keyClick(picker, Qt::Key_Escape);
        EXPECT_FALSE(picker->isVisible()) << letter;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    w.close();
}

// Options can be found without a logo file: its button is in sight beside
// the caption from the start, and Ctrl + click on the ticker opens it too.
TEST_P(AnnounceAppTest, OptionsOpenWithoutALogo)
{
    prepareEvent({"Family0", 0, 1, true});
    writeSettings(AnnounceSettings());
    QTemporaryDir shipped; // no VmAlg.dll beside the programs
    DataFolder::setShippedOverride(shipped.path());
    struct Restore {
        ~Restore() { DataFolder::setShippedOverride(QString()); }
    } restore;
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    MainForm w(*s.controller, s.caption);
    w.show();
    ASSERT_TRUE(w.findChild<QLabel *>(QStringLiteral("picVelmarLogo"))->isHidden());
    auto *button = w.findChild<QPushButton *>(QStringLiteral("cmdOptions"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Options"));
    // Each way in opens the options dialog; Cancel closes it.
    auto opens = [&](const std::function<void()> &click) {
        QString opened;
        QTimer::singleShot(0, [&] {
            QWidget *dlg = QApplication::activeModalWidget();
            if (!dlg)
                return;
            opened = dlg->windowTitle();
            if (auto *cancel = dlg->findChild<QPushButton *>(QStringLiteral("cmdCancel")))
                cancel->click();
        });
        click();
        return opened;
    };
    EXPECT_EQ(opens([&] { QTest::mouseClick(button, Qt::LeftButton); }), QStringLiteral("Options"));
    auto *ticker = w.findChild<QPlainTextEdit *>(QStringLiteral("txtTicker"));
    EXPECT_EQ(opens([&] { QTest::mouseClick(ticker->viewport(), Qt::LeftButton, Qt::ControlModifier); }),
              QStringLiteral("Options"));
    w.close();
}

TEST_P(AnnounceAppTest, OptionsCancelChangesNothing)
{
    prepareEvent({"Family0", 0, 1, true});
    AnnounceSettings file;
    file.remoteCmds = true;
    file.liveChal = true;
    file.displayMode = 2;
    writeSettings(file);
    AnnouncerSession s;
    ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
    const QString before = AnnounceSettingsText(s.controller->settings());
    {
        vm::announceapp::AnnounceOptionsDialog dialog(*s.controller);
        dialog.findChild<QLineEdit *>(QStringLiteral("tbSite"))->setText(QStringLiteral("ftp.example.org"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    }
    EXPECT_EQ(AnnounceSettingsText(s.controller->settings()), before);
    EXPECT_TRUE(s.controller->settings().ftpSite.isEmpty());
    EXPECT_FALSE(s.controller->uploads().site().usable());
    {
        vm::announceapp::AnnounceOptionsDialog dialog(*s.controller);
        dialog.findChild<QCheckBox *>(QStringLiteral("ckFTPOn"))->setChecked(true);
        dialog.findChild<QLineEdit *>(QStringLiteral("tbSite"))->setText(QStringLiteral("ftp.example.org"));
        dialog.findChild<QLineEdit *>(QStringLiteral("tbAutoRefreshInterval"))->setText(QStringLiteral("-10"));
        dialog.findChild<QLineEdit *>(QStringLiteral("tbUser"))->setText(QStringLiteral("web"));
        dialog.findChild<QLineEdit *>(QStringLiteral("tbPasswd"))->setText(QStringLiteral("pw-9z"));
        dialog.findChild<QLineEdit *>(QStringLiteral("tbFtpDir"))->setText(QStringLiteral(" results "));
        dialog.findChild<QCheckBox *>(QStringLiteral("ckFTPS"))->setChecked(true);
        dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    }
    // The upload queue sends to the new site at once, over FTPS only.
    const UploadSite site = s.controller->uploads().site();
    EXPECT_TRUE(site.usable());
    EXPECT_EQ(site.site, QStringLiteral("ftp.example.org"));
    EXPECT_EQ(site.user, QStringLiteral("web"));
    EXPECT_EQ(site.password, QStringLiteral("pw-9z"));
    EXPECT_EQ(site.folder, QStringLiteral("results"));
    EXPECT_TRUE(site.requireTls);
    const AnnounceSettings &after = s.controller->settings();
    EXPECT_TRUE(after.ftpOn);
    EXPECT_EQ(after.ftpSite, QStringLiteral("ftp.example.org"));
    EXPECT_EQ(after.ftpAutoRefreshInterval, 0);
    // The switches the dialog does not show keep what the file said.
    EXPECT_TRUE(after.remoteCmds);
    EXPECT_TRUE(after.liveChal);
    EXPECT_EQ(after.displayMode, 2);
}

VM_INSTANTIATE_ENGINES(AnnounceAppTest);

// A fresh installation: no VmAnnounce.ECF. The program never writes its
// settings file, and every start begins with web upload off and no site, so
// what the Options window takes lasts until the program ends; what the
// installation wrote with "VmAnnounce --setting" is there at every start.
class FreshInstallation : public AnnounceAppTest {};

TEST_P(FreshInstallation, OptionsLastTheRunAndTheInstallationSettingsEveryStart)
{
    prepareEvent({"Family0", 0, 1, true});
    ASSERT_FALSE(QFileInfo::exists(AnnounceSettingsPath()));
    const char *boxes[][2] = {{"tbSite", "ann.example.test"}, {"tbUser", "announcer"}, {"tbPasswd", "pw-3"},
                              {"tbFtpDir", "/ann"}, {"tbAutoRefreshInterval", "30"}};
    const char *checks[] = {"ckFTPOn", "ckFTPEmptyClass", "ckSuppressErrors", "ckLiveZdx", "ckCSVUpload"};
    // What Options shows; with `type`, the new values typed and OK pressed.
    auto options = [&](MainForm &w, bool type) {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            QWidget *d = QApplication::activeModalWidget();
            if (!d) {
                ADD_FAILURE() << "no Options window";
                return;
            }
            EXPECT_EQ(vm::test::CutCaptions(*d).join(QLatin1Char('\n')).toStdString(), ""); // on a screen of 1280 x 1024
            for (const auto &b : boxes) {
                auto *box = d->findChild<QLineEdit *>(QLatin1String(b[0]));
                EXPECT_TRUE(box->isVisible()) << b[0]; // what an operator can reach
                shown << box->text();
            }
            for (const char *c : checks) {
                auto *box = d->findChild<QCheckBox *>(QLatin1String(c));
                EXPECT_TRUE(box->isVisible()) << c;
                if (box->isChecked())
                    shown << QLatin1String(c);
            }
            if (type) {
                for (const auto &b : boxes)
                    d->findChild<QLineEdit *>(QLatin1String(b[0]))->setText(QLatin1String(b[1]));
                for (const char *c : checks)
                    d->findChild<QCheckBox *>(QLatin1String(c))->setChecked(true);
            }
            d->findChild<QPushButton *>(QLatin1String(type ? "cmdOK" : "cmdCancel"))->click();
        });
        w.findChild<QPushButton *>(QStringLiteral("cmdOptions"))->click();
        return shown;
    };
    // Starts the program, runs `inRun` on its window, ends it as its main does.
    auto run = [&](const std::function<void(MainForm &)> &inRun) {
        AnnouncerSession s;
        ASSERT_EQ(StartAnnouncer(startArgs(), nullptr, &s), StartResult::Started);
        {
            MainForm w(*s.controller, s.caption);
            w.show();
            QCoreApplication::processEvents();
            EXPECT_EQ(vm::test::CutCaptions(*(&w)).join(QLatin1Char('\n')).toStdString(), "");
            inRun(w);
            w.close();
        }
        s.close();
    };
    QStringList typed;
    for (const auto &b : boxes)
        typed << QLatin1String(b[1]);
    for (const char *c : checks)
        typed << QLatin1String(c);
    const QStringList none = {QString(), QString(), QString(), QString(), QStringLiteral("45")};

    run([&](MainForm &w) {
        EXPECT_EQ(options(w, true), none);
        EXPECT_EQ(options(w, false), typed); // in force for the rest of the run
    });
    // A server event says "MYSQL!!!!!" at each start, after the settings' message.
    const QStringList serverSays =
        engine() == DbEngine::MariaDb ? QStringList{QStringLiteral("MYSQL!!!!!")} : QStringList();
    EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("VmAnnounce configuration missing")}) + serverSays);
    EXPECT_FALSE(QFileInfo::exists(AnnounceSettingsPath()));
    run([&](MainForm &w) { EXPECT_EQ(options(w, false), none); });

    // The installation's settings, as "VmAnnounce --setting" writes them.
    const std::optional<SettingOutcome> set = RunSettingCommand(
        {QStringLiteral("--setting"), QStringLiteral("LiveZdx=True"), QStringLiteral("FTPAutoRefreshInterval=20"),
         QStringLiteral("FTPSite=ignored.example.test")},
        AnnounceSettingsPath(), ProfileLayout::KeyLines);
    ASSERT_TRUE(set.has_value());
    ASSERT_EQ(set->exitCode, 0) << set->output.toStdString();
    messages_.messages.clear();
    for (int start = 0; start < 2; ++start)
        run([&](MainForm &w) {
            EXPECT_EQ(options(w, false), (QStringList{QString(), QString(), QString(), QString(),
                                                      QStringLiteral("20"), QStringLiteral("ckLiveZdx")}));
        });
    EXPECT_EQ(messages_.messages, serverSays + serverSays) << messages_.messages.join(u'\n').toStdString();
}

VM_INSTANTIATE_ENGINES(FreshInstallation);

} // namespace

// One wheel turn over the standings grid: one row, or with Ctrl held the
// whole part of grid height / head-row height - 3 rows; a turn away from the
// user (positive delta) moves up, any other down; the top row stays between
// the first and the last row.
TEST(AnnounceWheel, TopRowAfterATurn)
{
    struct Case {
        int top, rows, delta;
        bool ctrl;
        int gridHeight, headHeight;
        int expected;
    };
    const Case cases[] = {
        {0, 10, 120, false, 300, 20, 0},  // away from the user at the first row
        {5, 10, 120, false, 300, 20, 4},
        {0, 10, -120, false, 300, 20, 1}, // towards the user
        {3, 10, 0, false, 300, 20, 4},    // a delta of 0 moves down
        {9, 10, -120, false, 300, 20, 9}, // at the last row
        {0, 30, -120, true, 300, 20, 12}, // 300 / 20 - 3
        {20, 30, 120, true, 310, 20, 8},  // 310 / 20 - 3 = 12.5: 12 rows
        {25, 30, -120, true, 300, 20, 29},
        {4, 30, 120, true, 300, 20, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vm::announceapp::WheelTopRow(c.top, c.rows, c.delta, c.ctrl, c.gridHeight, c.headHeight), c.expected)
            << c.top << " " << c.delta << " " << c.ctrl;
}

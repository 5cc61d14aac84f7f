// VmLive's main window: its controls by name, the status box's place and
// resizing, the polling timer, and a close that stops the intake and ends
// nothing else.
#include "livestartup.h"
#include "core/buildversion.h"
#include "liveoptionslink.h"
#include "mainform.h"
#include "sitecommands.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "localservers.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest/QTest>

#include "widgets/classpicker.h"

namespace vm::live {
namespace {

class LiveWindowTest : public test::EventTest {
protected:
    LiveStartHooks hooks()
    {
        LiveStartHooks h;
        h.chooseEvent = [this] { return event().name(); };
        h.loadSettings = [] {
            return ParseLiveIntakeSettings(
                QStringLiteral("AnnounceMethod=db\r\nUseProcessedCol=true\r\nLiveChal=True\r\n"));
        };
        return h;
    }
    qint64 count(const QString &sql) { return ExecuteSql(db(), sql).scalar(0).toLongLong(); }
};

TEST_P(LiveWindowTest, WindowPollsAndCloseStopsOnlyTheIntake)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Name = 'Club Match', Event_Date = '06/01/2026',"
                                                " Event_Type = 0, Event_Style = 1"))
                    .ok());
    LiveSession s;
    ASSERT_EQ(StartLive({QStringLiteral("READONLY")}, hooks(), &s), LiveStartResult::Started);
    liveapp::MainForm w(*s.controller, s.caption);
    w.resize(900, 500);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VmLive") + BuildCaptionVersion() + QStringLiteral(" - Club Match (READONLY) - 06/01/2026"));
    for (const char *name : {"tbLive", "cmdOptions", "ckDayTwo", "ckMainAnnounce", "lbWatchDir", "lbClassDisplay",
                             "frmOzmIndex", "lstOzmIndex", "lbOzmIndex", "debugBox", "LstOnGrid", "Command1"})
        EXPECT_NE(w.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    auto *tbLive = w.findChild<QPlainTextEdit *>(QStringLiteral("tbLive"));
    ASSERT_NE(tbLive, nullptr);
    EXPECT_TRUE(tbLive->isVisible());
    EXPECT_EQ(tbLive->pos(), QPoint(0, 26));
    EXPECT_EQ(tbLive->size(), QSize(900 - 20, 500 - 66));
    // A window smaller than the margins leaves the box as it was.
    w.resize(15, 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(tbLive->size(), QSize(900 - 20, 500 - 66));
    // A match event names the second day "Session 2"; the main-announce box
    // stays hidden and unticked.
    EXPECT_EQ(w.findChild<QCheckBox *>(QStringLiteral("ckDayTwo"))->text(), QStringLiteral("Session 2"));
    EXPECT_FALSE(w.findChild<QCheckBox *>(QStringLiteral("ckMainAnnounce"))->isChecked());

    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_Number, AN_TimeStamp)"
                                                " VALUES ('Update', 'A', '7', 'ts')"))
                    .ok());
    w.startIntake();
    EXPECT_EQ(w.pollTimer()->interval(), 250);
    EXPECT_TRUE(w.pollTimer()->isActive());
    EXPECT_TRUE(tbLive->toPlainText().contains(QStringLiteral("Starting Format of A")));
    // The hidden "TestPC" button publishes the "SUPER" bracket.
    w.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(tbLive->toPlainText().contains(QStringLiteral("Generating SUPER Challenge")))
        << tbLive->toPlainText().toStdString();
    w.close();
    EXPECT_FALSE(w.pollTimer()->isActive());
    EXPECT_EQ(s.controller->tick(), TickResult::Stopped);
}

TEST_P(LiveWindowTest, LetterOpensThePickerAndEnterPublishesTheClass)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation) VALUES ('STS')")).ok());
    LiveSession s;
    ASSERT_EQ(StartLive({}, hooks(), &s), LiveStartResult::Started);
    liveapp::MainForm w(*s.controller, s.caption);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::keyClick(&w, Qt::Key_S);
    ClassPicker *picker = w.classPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Enter Class to Display"));
    EXPECT_EQ(picker->code(), QStringLiteral("S"));
    // Typed keys build the code; an unknown class empties it and the picker stays.
    QTest::keyClicks(picker, QStringLiteral("x;"));
    EXPECT_EQ(picker->code(), QStringLiteral("SX"));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->code(), QString());
    QTest::keyClicks(picker, QStringLiteral("sts"));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(s.controller->dispatcher().lastClassShown(), QStringLiteral("STS"));
    EXPECT_TRUE(s.controller->statusText().contains(QStringLiteral("Starting Format of STS")));
}

// The numeric pad's keys 1 to 9 and * + - . / (key codes 97 to 111) read as
// the letters "a" to "o": each opens the picker with its upper-case letter.
TEST_P(LiveWindowTest, NumericPadKeysOpenThePickerWithTheirLetters)
{
    LiveSession s;
    ASSERT_EQ(StartLive({}, hooks(), &s), LiveStartResult::Started);
    liveapp::MainForm w(*s.controller, s.caption);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const std::pair<Qt::Key, const char *> cases[] = {
        {Qt::Key_1, "A"},        {Qt::Key_5, "E"},    {Qt::Key_9, "I"},      {Qt::Key_Asterisk, "J"},
        {Qt::Key_Plus, "K"},     {Qt::Key_Minus, "M"}, {Qt::Key_Period, "N"}, {Qt::Key_Slash, "O"},
    };
    for (const auto &[key, letter] : cases) {
        QTest::keyClick(&w, key, Qt::KeypadModifier);
        ClassPicker *picker = w.classPicker();
        ASSERT_NE(picker, nullptr) << letter;
        EXPECT_TRUE(picker->isVisible()) << letter;
        EXPECT_EQ(picker->code(), QString::fromLatin1(letter));
        QTest::keyClick(picker, Qt::Key_Escape);
        EXPECT_FALSE(picker->isVisible()) << letter;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    w.close();
}

// The settings file's AnnouncePollInterval paces the polling.
TEST_P(LiveWindowTest, TheWindowPollsAtTheIntervalTheSettingsGive)
{
    LiveStartHooks h = hooks();
    h.loadSettings = [] { return ParseLiveIntakeSettings(QStringLiteral("AnnounceMethod=DB\r\nAnnouncePollInterval=40\r\n")); };
    LiveSession s;
    ASSERT_EQ(StartLive({}, h, &s), LiveStartResult::Started);
    liveapp::MainForm w(*s.controller, s.caption);
    w.startIntake();
    EXPECT_EQ(w.pollTimer()->interval(), 40);
    EXPECT_TRUE(w.pollTimer()->isActive());
    w.close();
}

TEST_P(LiveWindowTest, OptionsOpenFromTheMainWindowAndTestTheSite)
{
    test::LocalFtpServer ftp;
    ASSERT_TRUE(ftp.ready());
    LiveStartHooks h = hooks();
    const QString settings = QStringLiteral("AnnounceMethod=DB\r\nFTPOn=True\r\nFTPSite=") + ftp.site()
                             + QStringLiteral("\r\nFTPUser=user\r\nFTPPassword=") + QString::fromLatin1(test::LocalFtpServer::kPassword)
                             + QStringLiteral("\r\n");
    h.loadSettings = [settings] { return ParseLiveIntakeSettings(settings); };
    LiveSession s;
    ASSERT_EQ(StartLive({}, h, &s), LiveStartResult::Started);
    LiveOptionsLink link(s);
    liveapp::MainForm w(*s.controller, s.caption);
    w.setOptionsHandler([&link](QWidget *parent) { link.open(parent); });
    w.show();
    bool finished = false, passed = false;
    QObject::connect(&link.site(), &SiteCommands::testFinished, [&](bool ok) {
        finished = true;
        passed = ok;
    });
    QString opened;
    QTimer::singleShot(0, [&] {
        QWidget *dlg = QApplication::activeModalWidget();
        if (!dlg)
            return;
        opened = dlg->objectName();
        if (auto *test = dlg->findChild<QPushButton *>(QStringLiteral("cmdTestConnection")))
            QTest::mouseClick(test, Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return finished; }, 20000);
        if (auto *cancel = dlg->findChild<QPushButton *>(QStringLiteral("cmdCancel")))
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdOptions")), Qt::LeftButton);
    EXPECT_EQ(opened, QStringLiteral("dlgOptions"));
    EXPECT_TRUE(finished);
    EXPECT_TRUE(passed);
}

VM_INSTANTIATE_ENGINES(LiveWindowTest);

} // namespace
} // namespace vm::live

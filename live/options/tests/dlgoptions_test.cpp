// VmLive's options window, offscreen: what opens hidden and the gestures
// that reveal it, OK's check and save (the settings file read back), the
// course colour box, and the pending Announce rows listed and cleared on
// both engines (a picked line clears only the row whose id starts it).

#include "dlgoptions.h"
#include "liveoptions.h"

#include "core/profile.h"
#include "db/sqlexecutor.h"
#include "db/stores/announce/announcestore.h"
#include "fixtures.h"
#include "localservers.h"
#include "net/uploadqueue.h"
#include "sitecommands.h"
#include "transport.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace vm;
using namespace vm::live;

namespace {

template <typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

LivePublishSettings readBack()
{
    SettingsProfile p(LiveSettingsPath());
    p.load();
    return ReadLiveSettingsProfile(p);
}

} // namespace

class LiveOptionsWindow : public test::TempDataFolder {
protected:
    // The window over `s` that saves into the settings file of `profile`.
    static LiveOptionsContext savingTo(LivePublishSettings &s, SettingsProfile &profile)
    {
        profile.load();
        LiveOptionsContext ctx;
        ctx.settings = &s;
        ctx.profile = &profile;
        return ctx;
    }
};

TEST_F(LiveOptionsWindow, HiddenControlsAndTheirGestures)
{
    struct Case {
        bool twoLane;
        const char *edition;
    };
    for (const Case &c : {Case{false, ""}, Case{true, "Tarnwick"}}) {
        LivePublishSettings s;
        s.edition = QString::fromLatin1(c.edition);
        s.noHeader = true;
        LiveOptionsContext ctx;
        ctx.settings = &s;
        ctx.twoLaneFamily = c.twoLane;
        ctx.watchFolderCaption = QStringLiteral("/data/tmp");
        LiveOptionsDialog dlg(ctx);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Options"));
        for (const char *hidden : {"ckFormatSmallBrowser", "ckRemoteCmds", "frRera", "ckLiveChal", "ckPDFChalResults",
                                   "ckShowChalTimes", "frUploadMethod", "ckShowUploadTask", "ckLiveTeam", "ckFTPOn",
                                   "frCSSString", "lbAnnounce", "cmdRefreshAnn", "ckUseProcessedCol", "ckW3Css",
                                   "tbJsonExt", "tbCourseColors"})
            EXPECT_FALSE(child<QWidget>(dlg, hidden)->isVisible()) << hidden;
        for (const char *shown : {"tbSite", "tbUser", "tbPasswd", "tbFtpDir", "tbNonClassDir", "tbRunsPerRow",
                                  "ckLiveZdx", "cmdTestConnection", "cmdUpdateAll", "cmdClearAnnounce",
                                  "cmdResetWebSite", "cmdOK", "cmdCancel", "cmdShowCSSString", "status", "picLogo"})
            EXPECT_TRUE(child<QWidget>(dlg, shown)->isVisible()) << shown;
        EXPECT_EQ(child<QWidget>(dlg, "frKastrel")->isVisible(), c.twoLane);
        EXPECT_EQ(child<QWidget>(dlg, "ckNoHeader")->isVisible(), !c.twoLane);
        EXPECT_EQ(s.noHeader, !c.twoLane); // Tarnwick: switched off by opening the window
        EXPECT_EQ(child<QLineEdit>(dlg, "tbPasswd")->echoMode(), QLineEdit::Password);

        const int narrow = dlg.width();
        QTest::mouseClick(child<QWidget>(dlg, "picLogo"), Qt::RightButton);
        EXPECT_TRUE(child<QWidget>(dlg, "frUploadMethod")->isVisible());
        EXPECT_FALSE(child<QWidget>(dlg, "lbAnnounce")->isVisible());
        QTest::mouseClick(child<QWidget>(dlg, "status"), Qt::RightButton, Qt::ShiftModifier);
        EXPECT_TRUE(child<QWidget>(dlg, "ckW3Css")->isVisible());
        EXPECT_TRUE(child<QWidget>(dlg, "tbCourseColors")->isVisible());
        EXPECT_GE(dlg.width(), std::max(narrow, 9105 / 15));
        QTest::mouseClick(child<QWidget>(dlg, "picLogo"), Qt::RightButton, Qt::ShiftModifier);
        for (const char *revealed : {"lbAnnounce", "cmdRefreshAnn", "ckUseProcessedCol"})
            EXPECT_TRUE(child<QWidget>(dlg, revealed)->isVisible()) << revealed;
        EXPECT_GE(dlg.width(), 11325 / 15);
        QTest::mouseDClick(child<QWidget>(dlg, "lbWatchDir"), Qt::LeftButton);
        EXPECT_EQ(child<QLabel>(dlg, "lbWatchDir")->text(), QStringLiteral("/data/tmp"));
        // Typing -99 shows the JSON extension box.
        child<QLineEdit>(dlg, "tbRunsPerRow")->setText(QStringLiteral("-99"));
        EXPECT_TRUE(child<QWidget>(dlg, "tbJsonExt")->isVisible());
    }
}

// Test Connection tries the site typed into the window, before it is saved:
// the saved site is away, the typed one answers; nothing is saved by it.
TEST_F(LiveOptionsWindow, TestConnectionTriesTheTypedSite)
{
    test::LocalFtpServer server;
    ASSERT_TRUE(server.ready()) << server.output().toStdString();
    LivePublishSettings saved;
    saved.ftpSite = QStringLiteral("127.0.0.1:") + QString::number(test::freeLocalPort());
    saved.ftpUser = QStringLiteral("nobody");
    UploadQueue queue;
    LiveTransport transport(&queue, nullptr, folder());
    transport.applySettings(saved);
    SiteCommands site(&transport, nullptr, folder() + QStringLiteral("/web"), SiteCommandHooks());
    site.setTimings(5000, 0);
    LiveOptionsContext ctx;
    ctx.settings = &saved;
    ctx.transport = &transport;
    ctx.site = &site;
    LiveOptionsDialog dlg(ctx);
    dlg.show();
    child<QLineEdit>(dlg, "tbSite")->setText(server.site());
    child<QLineEdit>(dlg, "tbUser")->setText(QString::fromLatin1(test::LocalFtpServer::kUser));
    child<QLineEdit>(dlg, "tbPasswd")->setText(QString::fromLatin1(test::LocalFtpServer::kPassword));
    child<QLineEdit>(dlg, "tbFtpDir")->setText(QStringLiteral("results"));
    std::optional<bool> passed;
    QObject::connect(&site, &SiteCommands::testFinished, [&](bool p) { passed = p; });
    QTest::mouseClick(child<QPushButton>(dlg, "cmdTestConnection"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return passed.has_value(); }, 20000));
    EXPECT_TRUE(*passed) << messages_.messages.join(u'\n').toStdString();
    EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Test Connection Passed")}));
    EXPECT_TRUE(QFileInfo(server.root() + QStringLiteral("/results")).isDir());
    EXPECT_EQ(saved.ftpSite, transport.settings().ftpSite) << "nothing saved";
    EXPECT_EQ(saved.ftpUser, QStringLiteral("nobody"));
}

// The window as shipped (run-per-row 0, the setting not set) closes with OK
// unchanged and keeps the 0.
TEST_F(LiveOptionsWindow, OkTakesTheShippedRunsPerRow)
{
    SettingsProfile profile(LiveSettingsPath());
    LivePublishSettings s;
    LiveOptionsDialog dlg(savingTo(s, profile));
    dlg.show();
    ASSERT_EQ(child<QLineEdit>(dlg, "tbRunsPerRow")->text(), QStringLiteral("0"));
    QTest::mouseClick(child<QPushButton>(dlg, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'\n').toStdString();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(s.runPerRow, 0);
    EXPECT_TRUE(QFile::exists(LiveSettingsPath()));
}

// OK refuses a run-per-row outside 3..8 (and not -99 or 0) and keeps the window
// open; a good value saves every control into the file, cleared values
// stay cleared, and a password holding "=" survives.
TEST_F(LiveOptionsWindow, OkChecksThenSaves)
{
    SettingsProfile profile(LiveSettingsPath());
    LivePublishSettings s;
    s.nonClassDir = QStringLiteral("old-event");
    LiveOptionsContext ctx = savingTo(s, profile);
    ASSERT_TRUE(SaveLiveSettings(s, profile));
    LiveOptionsDialog dlg(ctx);
    dlg.show();
    EXPECT_EQ(child<QLineEdit>(dlg, "tbRunsPerRow")->text(), QStringLiteral("0"));
    for (const char *bad : {"2", "9", "x", ""}) {
        messages_.messages.clear();
        child<QLineEdit>(dlg, "tbRunsPerRow")->setText(QString::fromLatin1(bad));
        QTest::mouseClick(child<QPushButton>(dlg, "cmdOK"), Qt::LeftButton);
        EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("# of Runs per Row must be between 3 and 8")})) << bad;
        EXPECT_TRUE(dlg.isVisible()) << bad;
    }
    child<QLineEdit>(dlg, "tbRunsPerRow")->setText(QStringLiteral("5"));
    child<QLineEdit>(dlg, "tbSite")->setText(QStringLiteral("ftp.example.test"));
    child<QLineEdit>(dlg, "tbPasswd")->setText(QStringLiteral("a=b=c"));
    child<QLineEdit>(dlg, "tbNonClassDir")->clear();
    child<QLineEdit>(dlg, "tbAutoRefreshInterval")->setText(QStringLiteral("-4"));
    child<QPlainTextEdit>(dlg, "tbCourseColors")->setPlainText(QStringLiteral("00FF00"));
    child<QCheckBox>(dlg, "ckLiveZdx")->setChecked(true);
    // SSL with NcFTP chosen moves to cURL.
    QTest::mouseClick(child<QWidget>(dlg, "picLogo"), Qt::RightButton);
    messages_.messages.clear();
    child<QCheckBox>(dlg, "ckUploadUsingSSL")->click();
    EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Only cURL supports SSL")}));
    EXPECT_TRUE(child<QRadioButton>(dlg, "opUploadMethod_1")->isChecked());
    QTest::mouseClick(child<QPushButton>(dlg, "cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    const LivePublishSettings back = readBack();
    EXPECT_EQ(back.ftpSite, QStringLiteral("ftp.example.test"));
    EXPECT_EQ(back.ftpPassword, QStringLiteral("a=b=c"));
    EXPECT_TRUE(back.nonClassDir.isEmpty());
    EXPECT_EQ(back.ftpAutoRefreshInterval, 0);
    EXPECT_EQ(back.runPerRow, 5);
    EXPECT_EQ(back.courseColor[0], QStringLiteral("00FF00"));
    EXPECT_EQ(back.courseColor[1], QStringLiteral("-1"));
    EXPECT_TRUE(back.liveZdx);
    EXPECT_TRUE(back.uploadUsingSSL);
    EXPECT_EQ(back.uploadMethod, 1);
    EXPECT_EQ(back.jsonExt, QStringLiteral("json"));
    EXPECT_FALSE(back.liveTeam);
}

// Cancel stores nothing; the style-sheet editor's Cancel restores the text
// it opened with.
TEST_F(LiveOptionsWindow, CancelAndTheStyleSheetEditor)
{
    SettingsProfile profile(LiveSettingsPath());
    profile.load();
    LivePublishSettings s;
    s.cssString = QStringLiteral("https://a.test/a.css\r\n");
    LiveOptionsContext ctx;
    ctx.settings = &s;
    ctx.profile = &profile;
    LiveOptionsDialog dlg(ctx);
    dlg.show();
    auto *css = child<QPlainTextEdit>(dlg, "tbCSSString");
    QTest::mouseClick(child<QPushButton>(dlg, "cmdShowCSSString"), Qt::LeftButton);
    EXPECT_TRUE(child<QWidget>(dlg, "frCSSString")->isVisible());
    css->setPlainText(QStringLiteral("first"));
    QTest::mouseClick(child<QPushButton>(dlg, "cmdCSSOK"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(dlg, "cmdShowCSSString"), Qt::LeftButton);
    css->setPlainText(QStringLiteral("second"));
    QTest::mouseClick(child<QPushButton>(dlg, "cmdCSSCancel"), Qt::LeftButton);
    EXPECT_EQ(css->toPlainText(), QStringLiteral("first"));
    EXPECT_FALSE(child<QWidget>(dlg, "frCSSString")->isVisible());
    child<QLineEdit>(dlg, "tbSite")->setText(QStringLiteral("typed"));
    QTest::mouseClick(child<QPushButton>(dlg, "cmdCancel"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(s.ftpSite.isEmpty());
    EXPECT_FALSE(QFile::exists(LiveSettingsPath()));
}

// The form model on its own: what opening fills and what saving stores.
TEST(LiveOptionsForm, LoadAndApply)
{
    struct Case {
        const char *runsPerRow;
        bool valid;
    };
    for (const Case &c : {Case{"3", true}, Case{"8", true}, Case{"-99", true}, Case{" 4 ", true}, Case{"0", true},
                          Case{"2", false},
                          Case{"9", false}, Case{"4x", false}, Case{"", false}, Case{"99999", false}}) {
        OptionsForm f;
        f.tbRunsPerRow = QString::fromLatin1(c.runsPerRow);
        EXPECT_EQ(ValidateOptionsForm(f).isEmpty(), c.valid) << c.runsPerRow;
    }
    LivePublishSettings s;
    s.runPerRow = -99;
    s.jsonExt = QStringLiteral("js");
    s.ftpAutoRefreshInterval = 30;
    OptionsForm f = LoadOptionsForm(&s, false);
    EXPECT_TRUE(f.showJsonExt);
    EXPECT_EQ(f.tbJsonExt, QStringLiteral("js"));
    EXPECT_EQ(f.tbCourseColors, QStringLiteral("\r\n\r\n\r\n\r\n\r\n"));
    f.tbJsonExt = QStringLiteral("  ");
    f.tbAutoRefreshInterval.clear(); // an empty box leaves the interval
    f.ckLiveTeam = true;
    ApplyOptionsForm(f, &s);
    EXPECT_EQ(s.jsonExt, QStringLiteral("json"));
    EXPECT_EQ(s.ftpAutoRefreshInterval, 30);
    EXPECT_TRUE(s.liveTeam);
    EXPECT_EQ(LoadOptionsForm(&s, false).ckLiveTeam, false);
}

// The pending rows of the event, listed and cleared, in both modes.
class PendingUpdatesTest : public test::EventTest {};

TEST_P(PendingUpdatesTest, ListedAndClearedByTheirId)
{
    for (const bool marking : {false, true}) {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Announce")).ok());
        db::AnnounceStore store(db());
        for (const char *cls : {"S1", "S2", "P1"})
            ASSERT_TRUE(store.addUpdate(QString::fromLatin1(cls), QStringLiteral("M1")));
        PendingUpdates pending(db(), marking);
        QStringList lines;
        ASSERT_TRUE(pending.lines(&lines));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[1].contains(QStringLiteral(",S2,"))) << lines[1].toStdString();
        EXPECT_EQ(lines[0].count(u','), marking ? 6 : 5);
        const auto remaining = [&] {
            const SqlResult r = ExecuteSql(db(), marking ? QStringLiteral("SELECT COUNT(*) FROM Announce WHERE "
                                                                          "AN_Processed IS NULL OR AN_Processed <> 1")
                                                         : QStringLiteral("SELECT COUNT(*) FROM Announce"));
            return r.scalar(-1).toInt();
        };
        bool empty = true;
        // Lines whose first field is not a whole number clear nothing.
        for (const char *bad : {"1 OR 1=1,x", "-1,S1", "", " ,S1", "1;DELETE FROM Announce", "0x1,S1"}) {
            EXPECT_FALSE(pending.clearPicked(QString::fromLatin1(bad), &empty)) << bad;
            EXPECT_EQ(remaining(), 3) << bad;
        }
        ASSERT_TRUE(pending.clearPicked(lines[1], &empty));
        EXPECT_FALSE(empty);
        EXPECT_EQ(remaining(), 2);
        ASSERT_TRUE(pending.lines(&lines));
        EXPECT_EQ(lines.size(), marking ? 3 : 2);
        EXPECT_EQ(lines.filter(QStringLiteral(",S2,")).isEmpty(), !marking);
        ASSERT_TRUE(pending.clearAll());
        EXPECT_EQ(remaining(), 0);
    }
}

VM_INSTANTIATE_ENGINES(PendingUpdatesTest);

// The window's list and buttons over the same rows.
class PendingUpdatesWindow : public test::EventTest {};

TEST_P(PendingUpdatesWindow, RefreshPickAndClear)
{
    db::AnnounceStore store(db());
    for (const char *cls : {"S1", "S2"})
        ASSERT_TRUE(store.addUpdate(QString::fromLatin1(cls), QStringLiteral("M1")));
    LivePublishSettings s;
    LiveOptionsContext ctx;
    ctx.settings = &s;
    ctx.conn = &db();
    LiveOptionsDialog dlg(ctx);
    dlg.show();
    QTest::mouseClick(child<QWidget>(dlg, "picLogo"), Qt::RightButton, Qt::ShiftModifier);
    QTest::mouseClick(child<QPushButton>(dlg, "cmdRefreshAnn"), Qt::LeftButton);
    auto *list = child<QListWidget>(dlg, "lbAnnounce");
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(0);
    Q_EMIT list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Announce")).scalar(-1).toInt(), 1);
    EXPECT_EQ(list->count(), 2); // the list is not refreshed

    messages_.answers = {Answer::No};
    QTest::mouseClick(child<QPushButton>(dlg, "cmdClearAnnounce"), Qt::LeftButton);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Announce")).scalar(-1).toInt(), 1);
    messages_.answers = {Answer::Yes};
    QTest::mouseClick(child<QPushButton>(dlg, "cmdClearAnnounce"), Qt::LeftButton);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Announce")).scalar(-1).toInt(), 0);
    EXPECT_EQ(messages_.messages,
              QStringList({QStringLiteral("Clear all pending Live Update records?"), QStringLiteral("Done"),
                           QStringLiteral("Clear all pending Live Update records?"), QStringLiteral("Done")}));
}

VM_INSTANTIATE_ENGINES(PendingUpdatesWindow);

// The run and work order pages: their files, their upload to a local FTP
// server through the project's FTP client from the window's button, and the
// text headless Chromium shows for a designation holding <, & and quotes.
#include "configtestsupport.h"
#include "eventconfigwindow.h"
#include "fixtures.h"
#include "ui_frmeventconfig.h"

#include "core/pagewriter.h"
#include "core/profile.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"

#include <QDir>
#include <QFile>
#include <tuple>

namespace vm::config {
namespace {

const QString kUser = QStringLiteral("pages");
const QString kPassword = QStringLiteral("pages-pw");
// A designation the page must show as text.
const QString kOdd = QStringLiteral("<b&\"'>");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(PageWriterTest, EscapesAndReplacesWhole)
{
    EXPECT_EQ(HtmlEscape(QStringLiteral("<a href=\"x\">O'K & co</a>")),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;O&#39;K &amp; co&lt;/a&gt;"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(WritePageFile(path, "first"));
    ASSERT_TRUE(WritePageFile(path, "second"));
    EXPECT_EQ(readAll(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"page.html"})) << "no temporary file is left";
    EXPECT_FALSE(WritePageFile(dir.filePath(QStringLiteral("missing/page.html")), "x"));
}

class RunOrderPagesTest : public vm::test::EventTest {
protected:
    static void SetUpTestSuite() { server_ = new test::LocalFtpServer(kUser, kPassword); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(server_->ready()) << "the local FTP server (python3-pyftpdlib) did not start: " << server_->log().toStdString();
        ASSERT_TRUE(test::SeedClasses(db(), {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 1}, {kOdd, 1}, {QStringLiteral("D"), 1}}));
        // A and the odd class run in heat 1, B works there; D runs in heat 3.
        for (const auto &[des, run, work] : std::vector<std::tuple<QString, int, int>>{
                 {QStringLiteral("A"), 1, 2}, {kOdd, 1, 3}, {QStringLiteral("B"), 0, 1}, {QStringLiteral("D"), 3, 0}})
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Classes SET Class_Run_Heat = ?, Class_Work_Heat = ? WHERE Class_Designation = ?"),
                                   {run, work, des})
                            .ok());
        ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
        profile_.setPath(dataPath(QStringLiteral("VmAdmin.ECF")));
        profile_.load();
        profile_.replaceText(QStringLiteral("[APP_SETTINGS]\r\nFTPSite=%1\r\nFTPUser=%2\r\nFTPPassword=%3\r\nFTPDir=\r\n")
                                 .arg(server_->server(), kUser, kPassword));
        for (const QString &name : QDir(server_->served(QString())).entryList(QDir::Files))
            QFile::remove(server_->served(name));
    }
    void TearDown() override
    {
        EventDatabase::current().CloseEventDatabase();
        EventTest::TearDown();
    }

    QString web(const QString &name) const { return dataPath(QStringLiteral("web/") + name); }

    SettingsProfile profile_;
    static inline test::LocalFtpServer *server_ = nullptr;
};

TEST_P(RunOrderPagesTest, TheButtonWritesAndUploadsEveryHeatsPages)
{
    EventConfigController controller(EventDatabase::current(), &profile_, dataPath(QStringLiteral("web")));
    FrmEventConfig w(controller);
    w.show();
    w.ui().cmdCreateRunOrderFiles->click();
    ASSERT_EQ(messages_.messages.value(0), QStringLiteral("Run/Work Order Upload Complete.")) << messages_.messages.join(QLatin1Char('|')).toStdString();
    const QStringList names = {"Heat1RunOrder.html", "Heat1WorkOrder.html", "Heat3RunOrder.html", "Heat3WorkOrder.html"};
    QStringList local = QDir(dataPath(QStringLiteral("web"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(local, names) << "heat 2 has no class running: no files";
    // Designations in the order the database returns them: compare as sets.
    QStringList run1 = QString::fromUtf8(readAll(web(QStringLiteral("Heat1RunOrder.html")))).split(QStringLiteral(", "));
    run1.sort();
    EXPECT_EQ(run1, QStringList({HtmlEscape(kOdd), QStringLiteral("A")}));
    EXPECT_EQ(readAll(web(QStringLiteral("Heat1WorkOrder.html"))), QByteArray("B"));
    EXPECT_EQ(readAll(web(QStringLiteral("Heat3RunOrder.html"))), QByteArray("D"));
    EXPECT_EQ(readAll(web(QStringLiteral("Heat3WorkOrder.html"))), QByteArray("&lt;b&amp;&quot;&#39;&gt;"));
    for (const QString &name : names)
        EXPECT_EQ(readAll(server_->served(name)), readAll(web(name))) << name.toStdString();

    // The uploaded page, opened in a browser, shows the designation as text
    // (once: the page does not depend on the engine, and a browser start is slow).
    if (engine() != DbEngine::Sqlite)
        return;
    bool elements = true;
    QString error;
    const QString shown = test::RenderedBodyText(server_->served(QStringLiteral("Heat3WorkOrder.html")), &elements, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(elements);
    EXPECT_EQ(shown, kOdd);
}

TEST_P(RunOrderPagesTest, AFailedUploadEndsTheCommandWithoutCompletion)
{
    profile_.putValue(QStringLiteral("APP_SETTINGS"), QStringLiteral("FTPPassword"), QStringLiteral("wrong"));
    EventConfigController controller(EventDatabase::current(), &profile_, dataPath(QStringLiteral("web")));
    const RunOrderResult r = controller.publishRunOrder();
    EXPECT_EQ(r.outcome, RunOrderOutcome::RunUploadFailed);
    EXPECT_TRUE(r.sent.isEmpty());
    EXPECT_TRUE(messages_.messages.contains(QStringLiteral("Error Uploading Run Order")));
    EXPECT_FALSE(messages_.messages.contains(QStringLiteral("Run/Work Order Upload Complete.")));
    EXPECT_FALSE(QFile::exists(web(QStringLiteral("Heat3RunOrder.html")))) << "later heats are not written";
    // A work page that cannot be sent stops the command too.
    int calls = 0;
    const RunOrderResult w = PublishRunOrder(EventDatabase::current().connection(), dataPath(QStringLiteral("web")),
                                             [&](const QString &, const QString &) { return ++calls == 1; });
    EXPECT_EQ(w.outcome, RunOrderOutcome::WorkUploadFailed);
    EXPECT_EQ(RunOrderMessage(w), QStringLiteral("Error Uploading Work Order"));
}

TEST_P(RunOrderPagesTest, NoRunHeatIsNotReportedAsComplete)
{
    ASSERT_TRUE(ExecuteSql(EventDatabase::current().connection(), QStringLiteral("UPDATE Classes SET Class_Run_Heat = 0")).ok());
    int calls = 0;
    const RunOrderResult r = PublishRunOrder(EventDatabase::current().connection(), dataPath(QStringLiteral("web")),
                                             [&](const QString &, const QString &) { return ++calls > 0; });
    EXPECT_EQ(r.outcome, RunOrderOutcome::NothingToSend);
    EXPECT_EQ(calls, 0);
    EXPECT_NE(RunOrderMessage(r), QStringLiteral("Run/Work Order Upload Complete."));
}

VM_INSTANTIATE_ENGINES(RunOrderPagesTest);

} // namespace
} // namespace vm::config

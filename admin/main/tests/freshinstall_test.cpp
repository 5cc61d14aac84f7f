// A fresh installation: the programs and the files the build ships beside
// them, and an empty data folder. VmAdmin offers Master > Season Points, and
// the points window scores a season of two events, class points and ZDX
// points, with the shipped points tables (places 1 to 10: 15, 12, 10, 8, 7,
// 6, 5, 4, 3, 2; places 11 to 25: 1). The settings typed in its windows
// are there after the program is ended and started again, and an
// installation setting set with the command line opens what it names.
#include "admincontroller.h"
#include "dlgkaspoints.h"
#include "eventconfigwindow.h"
#include "frmmain.h"
#include "ui_frmmain.h"

#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/textcipher.h"
#include "db/eventdatabase.h"
#include "db/masterdb.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "../../points/tests/seasonevents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <map>

namespace vm::admin::test {
namespace {

using seasonpoints::seasontest::Person;

class FreshInstallation : public vm::test::TempDataFolder, public ::testing::WithParamInterface<DbEngine> {
protected:
    void TearDown() override
    {
        EventDatabase::current().CloseEventDatabase();
        MasterDatabase::program().CloseMasterDatabase();
        config::modalRunner() = [](QDialog &d) { return d.exec() == QDialog::Accepted; };
        events_.clear();
        TempDataFolder::TearDown();
    }

    // An event outside the data folder holding only these classes
    // (designation, index) and people, each with one run of their total.
    QString event(const QString &name, const QString &date, const std::vector<std::tuple<const char *, double, int>> &classes,
                  const std::vector<Person> &people)
    {
        events_.push_back(seasonpoints::seasontest::SeasonEvent(
            GetParam(), eventsDir_.path() + QStringLiteral("/e%1").arg(events_.size()), name, date, classes, people));
        return events_.back() ? events_.back()->name() : QString();
    }

    QTemporaryDir eventsDir_;
    std::vector<std::unique_ptr<vm::test::TestEvent>> events_;
};

// Name -> season total as the grid shows it, per row of the season table.
std::map<QString, QString> seasonTotals(QTableView *grid)
{
    std::map<QString, QString> out;
    QAbstractItemModel *m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (!m->index(r, 4).data().toString().isEmpty())
            out[m->index(r, 4).data().toString()] = m->index(r, 1).data().toString();
    return out;
}

TEST_P(FreshInstallation, OffersSeasonPointsAndScoresASeasonOfTwoEvents)
{
    const QString programs = qEnvironmentVariable("VELMAR_DATA_SOURCE");
    ASSERT_FALSE(programs.isEmpty());
    DataFolder::setShippedOverride(programs);
    ASSERT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Round 1: Ann 50, Bob 51 in class A. Round 2: Cat 48, Bob 49, Ann 60 in
    // A and Dee 55 in B (index 0.9: ZDX 49.5).
    const QString round1 = event(QStringLiteral("Round 1"), QStringLiteral("05/01/2026"), {{"A", 1.0, 0}},
                                 {{"A", "1", "M1", "Ann", "Lee", 50.0}, {"A", "2", "M2", "Bob", "Ray", 51.0}});
    const QString round2 = event(QStringLiteral("Round 2"), QStringLiteral("05/15/2026"), {{"A", 1.0, 0}, {"B", 0.9, 0}},
                                 {{"A", "3", "M3", "Cat", "Orr", 48.0},
                                  {"A", "2", "M2", "Bob", "Ray", 49.0},
                                  {"A", "1", "M1", "Ann", "Lee", 60.0},
                                  {"B", "4", "M4", "Dee", "Fox", 55.0}});
    ASSERT_FALSE(round1.isEmpty());
    ASSERT_FALSE(round2.isEmpty());

    AdminController controller;
    ASSERT_EQ(controller.startUp(dataPath(QStringLiteral("VmAdmin.ECF"))), StartupEnd::Ready)
        << messages_.messages.join(QLatin1Char('\n')).toStdString();
    FrmMain window(controller);
    window.show();
    QAction *seasonPoints = window.ui().mnuSeasonPoints;
    EXPECT_TRUE(seasonPoints->isVisible());
    EXPECT_TRUE(seasonPoints->isEnabled());
    EXPECT_TRUE(window.ui().mnuMaster->isEnabled());

    std::map<QString, QString> classSeason, zdxSeason;
    int opened = 0;
    config::modalRunner() = [&](QDialog &d) {
        auto *dlg = qobject_cast<seasonpoints::DlgKasPoints *>(&d);
        if (!dlg)
            return false;
        ++opened;
        auto *list = dlg->findChild<QListWidget *>(QStringLiteral("lstTMR"));
        auto *grid = dlg->findChild<QTableView *>(QStringLiteral("grdPoints"));
        list->clear();
        list->addItems({round1, round2});
        QSignalSpy done(&dlg->controller(), &seasonpoints::PointsWindowController::finished);
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdClassPointsGRD")), Qt::LeftButton);
        EXPECT_TRUE(done.wait(30000));
        classSeason = seasonTotals(grid);
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdZDXPoints")), Qt::LeftButton);
        EXPECT_TRUE(done.wait(30000));
        zdxSeason = seasonTotals(grid);
        return true;
    };
    seasonPoints->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('\n')).toStdString();
    // Class points: Round 1 A: Ann 15, Bob 12; Round 2 A: Cat 15, Bob 12,
    // Ann 10; B: Dee 15.
    const std::map<QString, QString> classExpected = {
        {"Ann Lee", "25.000"}, {"Bob Ray", "24.000"}, {"Cat Orr", "15.000"}, {"Dee Fox", "15.000"}};
    EXPECT_EQ(classSeason, classExpected);
    // ZDX points, one order over all classes: Round 1 Ann 15, Bob 12;
    // Round 2 Cat 48 (15), Bob 49 (12), Dee 49.5 (10), Ann 60 (8).
    const std::map<QString, QString> zdxExpected = {
        {"Ann Lee", "23.000"}, {"Bob Ray", "24.000"}, {"Cat Orr", "15.000"}, {"Dee Fox", "10.000"}};
    EXPECT_EQ(zdxSeason, zdxExpected);
}

// Edit Event Info's web site and Season Points' event list, typed from no
// profile at all, come back in a program started again.
TEST_P(FreshInstallation, SettingsTypedInTheWindowsAreThereAfterARestart)
{
    const QString programs = qEnvironmentVariable("VELMAR_DATA_SOURCE");
    ASSERT_FALSE(programs.isEmpty());
    DataFolder::setShippedOverride(programs);
    ASSERT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    const QString round1 = event(QStringLiteral("Round 1"), QStringLiteral("05/01/2026"), {{"A", 1.0, 0}},
                                 {{"A", "1", "M1", "Ann", "Lee", 50.0}});
    const QString round2 = event(QStringLiteral("Round 2"), QStringLiteral("05/15/2026"), {{"A", 1.0, 0}},
                                 {{"A", "1", "M1", "Ann", "Lee", 49.0}});
    ASSERT_FALSE(round1.isEmpty());
    ASSERT_FALSE(round2.isEmpty());
    const QString profilePath = dataPath(QStringLiteral("VmAdmin.ECF"));
    const char *site[][2] = {{"tbWebSite", "results.example"}, {"tbUser", "clubtiming"}, {"tbDir", "/pages"}};

    // What the windows show: the web-site boxes of Edit Event Info, and the
    // files Season Points lists when it opens.
    QStringList shownSite, shownFiles;
    auto hook = [&](bool type) {
        return [&, type](QDialog &d) {
            if (auto *points = qobject_cast<seasonpoints::DlgKasPoints *>(&d)) {
                auto *list = points->findChild<QListWidget *>(QStringLiteral("lstTMR"));
                shownFiles.clear();
                for (int i = 0; i < list->count(); ++i)
                    shownFiles << list->item(i)->text();
                if (type) {
                    list->clear();
                    list->addItems({round1, round2});
                }
                QTest::mouseClick(points->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
                return false;
            }
            if (d.findChild<QLineEdit *>(QStringLiteral("tbWebSite"))) {
                d.show(); // the window fills its boxes when shown
                shownSite.clear();
                for (const auto &box : site)
                    shownSite << d.findChild<QLineEdit *>(QLatin1String(box[0]))->text();
                if (!type)
                    return false;
                for (const auto &box : site)
                    d.findChild<QLineEdit *>(QLatin1String(box[0]))->setText(QLatin1String(box[1]));
                d.findChild<QLineEdit *>(QStringLiteral("tbPswd"))->setText(QStringLiteral("pw-1"));
                QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
                return d.result() == QDialog::Accepted;
            }
            return false;
        };
    };
    auto run = [&](bool type) {
        AdminController controller;
        ASSERT_EQ(controller.startUp(profilePath), StartupEnd::Ready)
            << messages_.messages.join(QLatin1Char('\n')).toStdString();
        FrmMain window(controller);
        window.show();
        ASSERT_TRUE(controller.OpenEvent(round1));
        window.draw();
        config::modalRunner() = hook(type);
        window.ui().cmdEvent->click();
        window.ui().mnuSeasonPoints->trigger();
        EventDatabase::current().CloseEventDatabase();
        MasterDatabase::program().CloseMasterDatabase();
    };
    run(true);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(QFile::exists(profilePath));
    run(false); // the program ended and started again
    EXPECT_EQ(shownSite, (QStringList{QStringLiteral("results.example"), QStringLiteral("clubtiming"), QStringLiteral("/pages")}));
    EXPECT_EQ(shownFiles, (QStringList{round1, round2}));
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('\n')).toStdString();
}

// "VmAdmin --setting APP_SETTINGS Edition=MIRB", as the README gives it: the
// next start offers Print > Challenge, and the command says where it wrote.
TEST_P(FreshInstallation, TheMirbEditionSetOnTheCommandLineOffersPrintChallenge)
{
    const QString programs = qEnvironmentVariable("VELMAR_DATA_SOURCE");
    ASSERT_FALSE(programs.isEmpty());
    DataFolder::setShippedOverride(programs);
    const QString round1 = event(QStringLiteral("Round 1"), QStringLiteral("05/01/2026"), {{"A", 1.0, 0}},
                                 {{"A", "1", "M1", "Ann", "Lee", 50.0}});
    ASSERT_FALSE(round1.isEmpty());
    const QString profilePath = dataPath(QStringLiteral("VmAdmin.ECF"));
    auto offered = [&](bool *visible, bool *enabled) {
        AdminController controller;
        ASSERT_EQ(controller.startUp(profilePath), StartupEnd::Ready);
        FrmMain window(controller);
        window.show();
        ASSERT_TRUE(controller.OpenEvent(round1));
        controller.print().printMenuOpened();
        window.draw();
        *visible = window.ui().mnuPrintChallenge->isVisible();
        *enabled = window.ui().mnuPrintChallenge->isEnabled();
        EventDatabase::current().CloseEventDatabase();
        MasterDatabase::program().CloseMasterDatabase();
    };
    bool visible = true, enabled = true;
    offered(&visible, &enabled);
    EXPECT_FALSE(visible); // a one-car event of the club edition
    EXPECT_FALSE(enabled);

    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VmAdmin"));
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMAR_HOME"), folder());
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // no display is needed
    env.remove(QStringLiteral("DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, {QStringLiteral("--setting"), QStringLiteral("APP_SETTINGS"), QStringLiteral("Edition=MIRB")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains(profilePath));

    offered(&visible, &enabled);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(enabled);
}

VM_INSTANTIATE_ENGINES(FreshInstallation);

// The bracket page templates shipped beside the programs hold the title and
// every bracket slot the page writers fill (1 to 63; VmLive's also the
// third-place runoff 65 to 67).
TEST(ShippedTemplates, BracketPagesHoldEverySlot)
{
    const QString programs = qEnvironmentVariable("VELMAR_DATA_SOURCE");
    struct Case {
        const char *file;
        bool enciphered;
        int lastSlot;
    };
    const Case cases[] = {{"bracket8.hdd", false, 63}, {"bracket32.hdd", false, 67}, {"VelmarShootout.dll", true, 67}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = programs + QLatin1Char('/') + QLatin1String(c.file);
        QString text;
        if (c.enciphered) {
            text = DecipherText(ReadDataFile(path));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            text = QString::fromLatin1(f.readAll());
        }
        EXPECT_TRUE(text.contains(QStringLiteral("%title%")));
        for (int slot = 1; slot <= c.lastSlot; ++slot)
            if (slot != 64) {
                EXPECT_EQ(text.count(QLatin1Char('%') + QString::number(slot) + QLatin1Char('%')), 1) << slot;
            }
    }
}

} // namespace
} // namespace vm::admin::test

// A fresh installation: the programs and the files the build ships beside
// them, and an empty data folder. VmAdmin offers Master > Season Points, and
// the points window scores a season of two events, class points and ZDX
// points, with the shipped points tables (places 1 to 10: 15, 12, 10, 8, 7,
// 6, 5, 4, 3, 2; places 11 to 25: 1).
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

#include <QDir>
#include <QFile>
#include <QListWidget>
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

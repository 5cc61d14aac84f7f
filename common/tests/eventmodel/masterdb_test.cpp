// The master database and the manufacturer lists.
#include "db/classtable.h"
#include "db/masterdb.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

using namespace vm;

namespace {

class MasterDbTest : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        test::TempDataFolder::SetUp();
        test::copyBaseFiles(folder());
        master().setFileName("DRVRMAST.VMD");
    }
    void TearDown() override
    {
        master().CloseMasterDatabase();
        master().releaseManufacturerLists();
        masterRegistration() = MasterRegistration();
        test::TempDataFolder::TearDown();
    }
    static MasterDatabase &master() { return MasterDatabase::program(); }
    static QString profileWith(const QString &value)
    {
        return "[APP_SETTINGS]\r\nMasterDBPath=" + value + "\r\n";
    }
};

TEST_F(MasterDbTest, OpensTheNamedFileInTheDataFolder)
{
    ASSERT_TRUE(QFile::copy(dataPath("DRVRMAST.VMD"), dataPath("Club Master.VMD")));
    struct Case {
        QString profile;
        const char *file;
    } cases[] = {
        {QString(), "DRVRMAST.VMD"},                          // no key: the default
        {profileWith("\"Club Master.VMD\""), "Club Master.VMD"}, // quotes ignored
        {profileWith("  Club Master.VMD "), "Club Master.VMD"},
    };
    for (const Case &c : cases) {
        master().setFileName("DRVRMAST.VMD");
        ASSERT_TRUE(master().OpenMasterDatabase(c.profile)) << messages_.messages.join('\n').toStdString();
        EXPECT_EQ(master().fileName(), c.file);
        EXPECT_EQ(master().fullPath(), dataPath(c.file));
        EXPECT_TRUE(master().hasMasterDrivers());
        EXPECT_TRUE(master().hasMasterCars());
        for (int slot = MfgCar; slot < MfgSlotCount; ++slot)
            EXPECT_TRUE(master().manufacturerListLoaded(slot)) << slot;
        EXPECT_FALSE(master().manufacturerListLoaded(MfgTire));
    }
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(MasterDbTest, NamesOutsideTheDataFolderAndMissingFilesFail)
{
    // A copy of the master one folder up: reachable by "..", but refused.
    QDir up(folder());
    up.cdUp();
    const QString outside = up.filePath("escape-" + QFileInfo(folder()).fileName() + ".VMD");
    ASSERT_TRUE(QFile::copy(dataPath("DRVRMAST.VMD"), outside));
    const QString names[] = {"../" + QFileInfo(outside).fileName(), outside, "NOPE.VMD"};
    for (const QString &name : names) {
        messages_.messages.clear();
        EXPECT_FALSE(master().OpenMasterDatabase(profileWith(name))) << name.toStdString();
        EXPECT_FALSE(master().isOpen());
        ASSERT_EQ(messages_.messages.size(), 1);
        EXPECT_EQ(messages_.messages[0], "Cannot open Master Database " + folder() + "/" + name);
    }
    QFile::remove(outside);
    EXPECT_FALSE(QFile::exists(dataPath("NOPE.VMD"))); // never created
}

TEST_F(MasterDbTest, ReopenAndEventListsAndMasterIndexClass)
{
    ASSERT_TRUE(master().OpenMasterDatabase(QString()));
    ASSERT_TRUE(ExecuteSql(master().connection(), "INSERT INTO Mfg_Shock (Mfg_Code, Mfg_Desc) VALUES (1, 'Koni')").ok());
    ASSERT_TRUE(ExecuteSql(master().connection(),
                           "INSERT INTO \"Master Car\" (MCR_MDR_KEY, DR_ClassDes, DR_ClassInxDes) VALUES (1, 'S1', ' PAX ')")
                    .ok());
    const qint32 key = ExecuteSql(master().connection(), "SELECT MAX(MCR_Key) FROM \"Master Car\"").scalar().toInt();
    // Opening again closes the first connection and reads the lists anew.
    ASSERT_TRUE(master().OpenMasterDatabase(QString()));
    const ManufacturerRows &shocks = master().manufacturerList(MfgShock);
    ASSERT_FALSE(shocks.empty());
    EXPECT_EQ(shocks.back().desc, "Koni");
    EXPECT_EQ(shocks.back().code, 1);

    // While registering from the master, the index class comes from the car.
    QSqlRecord row;
    masterRegistration() = {true, key};
    EXPECT_EQ(CurrentIndexClass(row), "PAX");
    masterRegistration() = {true, key + 100};
    EXPECT_EQ(CurrentIndexClass(row), "");

    // Opening an event: tires and cars from the event, the rest from the master.
    QString error;
    auto ev = test::TestEvent::create(DbEngine::Sqlite, "Event", folder(), &error);
    ASSERT_TRUE(ev) << error.toStdString();
    ASSERT_TRUE(ExecuteSql(ev->conn(), "INSERT INTO Mfg_Tire (Mfg_Code, Mfg_Desc) VALUES (1, 'Hoosier')").ok());
    ASSERT_TRUE(master().LoadEventManufacturerLists(ev->conn()));
    EXPECT_EQ(master().manufacturerList(MfgTire).size(), 2u);
    EXPECT_TRUE(master().manufacturerListLoaded(MfgWheel));
    master().releaseManufacturerLists();
    EXPECT_FALSE(master().manufacturerListLoaded(MfgTire));
    EXPECT_TRUE(master().manufacturerList(MfgShock).empty());

    master().CloseMasterDatabase();
    EXPECT_FALSE(master().isOpen());
    master().CloseMasterDatabase(); // twice: nothing happens
}

} // namespace

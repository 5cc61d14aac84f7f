// Event-type family, the event-type table, the Event row accessors, the
// program-wide settings and the two-lane class maps.
#include "core/datafile.h"
#include "core/profile.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>

using namespace vm;

namespace {

bool writeControlFile(const QString &path, const QString &plain)
{
    return WriteWholeFileBytes(MakeShippedDataFile(plain.toLatin1()), path);
}

class EventSettingsTest : public test::EventTest {
protected:
    void TearDown() override
    {
        EventTypeTable::program().clear();
        programKasClassMaps() = KasClassMaps();
        test::EventTest::TearDown();
    }
    void setEventType(const char *value)
    {
        const QString sql = value ? QStringLiteral("UPDATE Event SET Event_Type = %1").arg(value)
                                  : QStringLiteral("UPDATE Event SET Event_Type = NULL");
        ASSERT_TRUE(ExecuteSql(db(), sql).ok());
    }
    void setControlFile(const char *plain)
    {
        const QString path = dataPath("EventTypes.dll");
        QFile::remove(path);
        if (plain) {
            ASSERT_TRUE(writeControlFile(path, QString::fromLatin1(plain)));
            ASSERT_EQ(EventTypeTable::program().load(), EventTypesLoad::Loaded);
        } else {
            EventTypeTable::program().clear();
        }
    }
};

// Every family code, with and without the control file, through the Event row.
TEST_P(EventSettingsTest, EventTypeFamilyOfEveryCode)
{
    const char *noFive = "Autocross,0,VmBaseEvent.add\r\nKastrel,1,VmBaseKas.add\r\nRally,2,VmBaseRally.add\r\n"
                         "Single Kas,3,VmBaseKas.add\r\nLocal,4,VmBaseEvent.add\r\nFlat,6,VmBaseEvent.add\r\n"
                         "Seven,7,VmBaseEvent.add\r\n\r\nMotorkhana,9,VmBaseEvent.add\r\n";
    const char *withFive = "Autocross,0,VmBaseEvent.add\r\nBrenmark,5,VmBaseOzm.add\r\n";
    struct Case {
        const char *controlFile; // nullptr: no EventTypes.dll
        const char *eventType;   // nullptr: NULL
        int family;
    } cases[] = {
        {nullptr, "0", 0}, {nullptr, "1", 1}, {nullptr, "2", 2}, {nullptr, "3", 0},  {nullptr, "4", 0},
        {nullptr, "5", 5}, {nullptr, "6", 6}, {nullptr, "7", 0}, {nullptr, "9", 9},  {nullptr, "-1", 0},
        {nullptr, nullptr, 0},
        {noFive, "0", 0},  {noFive, "1", 1},  {noFive, "2", 2},  {noFive, "3", 3},   {noFive, "4", 4},
        {noFive, "5", 0},  {noFive, "6", 6},  {noFive, "7", 7},  {noFive, "8", 0},   {noFive, "9", 9},
        {noFive, nullptr, 0},
        {withFive, "5", 5}, {withFive, "1", 0}, {withFive, "9", 0},
    };
    for (const Case &c : cases) {
        setControlFile(c.controlFile);
        setEventType(c.eventType);
        SCOPED_TRACE(std::string(c.controlFile ? "with file, " : "no file, ") + (c.eventType ? c.eventType : "NULL"));
        EXPECT_EQ(GetEventTypeFamily(db()), c.family);
    }
    // The form without a connection reads the program's open event.
    setControlFile(nullptr);
    setEventType("6");
    EXPECT_EQ(GetEventTypeFamily(), 0); // nothing open
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    EXPECT_EQ(GetEventTypeFamily(), 6);
}

// Another event file's settings come from that file, never from the open one.
TEST_P(EventSettingsTest, AnotherEventFileIsReadFromItself)
{
    setEventType("5");
    ASSERT_TRUE(ExecuteSql(db(), "UPDATE Event SET Event_ConePenality = 1.5, Event_ShowDNFTimes = 1").ok());
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    ASSERT_TRUE(LoadOpenedEventSettings(QString()));
    EXPECT_DOUBLE_EQ(programEventSettings().conePenalty, 1.5);

    QString error;
    ASSERT_TRUE(QDir().mkpath(folder() + "/other"));
    auto other = test::TestEvent::create(engine(), "Kas", folder() + "/other", &error);
    ASSERT_TRUE(other) << error.toStdString();
    ASSERT_TRUE(ExecuteSql(other->conn(), "UPDATE Event SET Event_ConePenality = 3").ok());
    EXPECT_EQ(GetEventTypeFamily(other->conn()), 1);
    const EventSettings s = ReadEventSettings(other->conn(), QString());
    EXPECT_DOUBLE_EQ(s.conePenalty, 3);
    EXPECT_FALSE(s.showDnfTimes);
    // The program's set and the open event are untouched.
    EXPECT_DOUBLE_EQ(programEventSettings().conePenalty, 1.5);
    EXPECT_TRUE(programEventSettings().showDnfTimes);
    EXPECT_EQ(GetEventTypeFamily(), 5);
}

TEST_P(EventSettingsTest, PenaltiesAndSwitchesFromTheEventRow)
{
    const QString profile = "[APP_SETTINGS]\r\nAutoCheckInDriver=true\r\n";
    struct Case {
        const char *assignments;
        double cone, gate;
        bool missedGates, dnfTimes;
    } cases[] = {
        {"Event_ConePenality = NULL, Event_GatePenality = NULL", 2, 10, false, false},
        {"Event_ConePenality = 1.5, Event_GatePenality = 5", 1.5, 5, false, false},
        {"Event_ShowMissedGates = 1, Event_ShowDNFTimes = 2", 2, 10, true, true},
        {"Event_ShowMissedGates = 0, Event_ShowDNFTimes = -1", 2, 10, false, false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(ExecuteSql(db(), "UPDATE Event SET Event_ConePenality = 2, Event_GatePenality = 10, "
                                     "Event_ShowMissedGates = 0, Event_ShowDNFTimes = 0").ok());
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET ") + c.assignments).ok());
        SCOPED_TRACE(c.assignments);
        bool ok = false;
        const EventSettings s = ReadEventSettings(db(), profile, &ok);
        EXPECT_TRUE(ok);
        EXPECT_DOUBLE_EQ(s.conePenalty, c.cone);
        EXPECT_DOUBLE_EQ(s.gatePenalty, c.gate);
        EXPECT_EQ(s.showMissedGates, c.missedGates);
        EXPECT_EQ(s.showDnfTimes, c.dnfTimes);
        EXPECT_TRUE(s.autoCheckIn);
    }
    // Older event files without the optional columns give the defaults.
    ASSERT_TRUE(ExecuteSql(db(), "ALTER TABLE Event DROP COLUMN Event_GatePenality").ok());
    EXPECT_DOUBLE_EQ(ReadEventSettings(db(), QString()).gatePenalty, 10);
}

TEST_P(EventSettingsTest, EventStyleAndCourseNames)
{
    struct StyleCase {
        const char *value;
        int style;
    } styles[] = {{"0", 0}, {"1", 1}, {"2", 0}, {"NULL", 0}};
    for (const StyleCase &c : styles) {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Style = ") + c.value).ok());
        EXPECT_EQ(GetEventStyle(db()), c.style) << c.value;
    }
    ASSERT_TRUE(ExecuteSql(db(), "UPDATE Event SET Event_Course1 = ' North ', Event_Course2 = '   ', "
                                 "Event_Course3 = NULL").ok());
    bool ok = false;
    EXPECT_EQ(GetCourseName(db(), 1, &ok), "North");
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetCourseName(db(), 2), "Course 2");
    EXPECT_EQ(GetCourseName(db(), 3), "Course 3");
    EXPECT_EQ(GetCourseName(db(), 4, &ok), "");
    EXPECT_TRUE(ok);

    ASSERT_TRUE(ExecuteSql(db(), "ALTER TABLE Event DROP COLUMN Event_Style").ok());
    EXPECT_EQ(GetEventStyle(db()), -1);
    ASSERT_TRUE(ExecuteSql(db(), "ALTER TABLE Event DROP COLUMN Event_Course3").ok());
    EXPECT_EQ(GetCourseName(db(), 3, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetEventStyle(), -1); // no event open
}

TEST_P(EventSettingsTest, ReadEventRecordReportsAMissingRow)
{
    EXPECT_TRUE(ReadEventRecord()); // nothing open
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    EXPECT_TRUE(ReadEventRecordOk());
    EXPECT_TRUE(messages_.messages.isEmpty());
    ASSERT_TRUE(ExecuteSql(EventDatabase::current().connection(), "DELETE FROM Event").ok());
    EXPECT_FALSE(ReadEventRecord());
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith("Error reading event record "));
}

TEST_P(EventSettingsTest, KasClassMapsLoadForTwoLaneEvents)
{
    const QString profile = "[KASCLASSMAP]\r\nMAP01=s1-s2\r\nMAP02=nohyphen\r\nMAP03=A-B-C\r\nMAP04=p1-pax\r\n"
                            "MAP06=late-x\r\n[KASBUMPCLASSMAP]\r\nBUMP01=st-sm\r\nBUMP02=JR - ST\r\n";
    setEventType("0");
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    EXPECT_FALSE(LoadKasClassMapsForOpenedEvent(profile));
    EXPECT_EQ(GetKasBumpClass("ST"), ""); // not loaded

    setEventType("1");
    ASSERT_TRUE(LoadKasClassMapsForOpenedEvent(profile));
    const KasClassMaps &maps = programKasClassMaps();
    ASSERT_EQ(maps.classMap.entries.size(), 4); // stops at the missing MAP05
    EXPECT_EQ(maps.classMap.entries[0], qMakePair(QString("S1"), QString("S2")));
    EXPECT_EQ(maps.classMap.entries[1], qMakePair(QString(), QString()));
    EXPECT_EQ(maps.classMap.entries[2], qMakePair(QString(), QString()));
    EXPECT_EQ(maps.classMap.mappedClass(" p1 "), "PAX");
    EXPECT_EQ(GetKasBumpClass(" st "), "SM");
    // Blanks around the hyphen stay with the parts: "JR " never matches.
    EXPECT_EQ(maps.bumpMap.entries[1].first, "JR ");
    EXPECT_EQ(GetKasBumpClass("JR"), "");
    EXPECT_EQ(GetKasBumpClass("XX"), "");
}

// The maps are not emptied at an open: a profile without a pair keeps them
// as an earlier two-lane open loaded them; a key without a pair keeps the
// entry it had; the map ends at the last pair read.
TEST_P(EventSettingsTest, KasClassMapsAreLaidOverWhatAnEarlierOpenLoaded)
{
    setEventType("1");
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    ASSERT_TRUE(LoadKasClassMapsForOpenedEvent("[KASCLASSMAP]\r\nMAP01=a-b\r\nMAP02=c-d\r\nMAP03=e-f\r\n"));
    const KasClassMaps &maps = programKasClassMaps();
    ASSERT_EQ(maps.classMap.entries.size(), 3);

    ASSERT_TRUE(LoadKasClassMapsForOpenedEvent("[KASCLASSMAP]\r\nMAP02=g-h\r\n")); // no MAP01
    ASSERT_EQ(maps.classMap.entries.size(), 3);
    EXPECT_EQ(maps.classMap.mappedClass("A"), "B");
    EXPECT_EQ(maps.classMap.mappedClass("E"), "F");
    EXPECT_EQ(maps.classMap.mappedClass("G"), "");

    ASSERT_TRUE(LoadKasClassMapsForOpenedEvent("[KASCLASSMAP]\r\nMAP01=junk\r\nMAP02=x-y\r\n"));
    ASSERT_EQ(maps.classMap.entries.size(), 2);
    EXPECT_EQ(maps.classMap.entries[0], qMakePair(QString("A"), QString("B")));
    EXPECT_EQ(maps.classMap.entries[1], qMakePair(QString("X"), QString("Y")));
    EXPECT_EQ(maps.classMap.mappedClass("C"), "");
    EXPECT_EQ(maps.classMap.mappedClass("E"), "");
    EXPECT_EQ(GetKasBumpClass("A"), ""); // the bump map was never given a pair

    // Another family's open leaves both maps alone.
    setEventType("0");
    EXPECT_FALSE(LoadKasClassMapsForOpenedEvent("[KASCLASSMAP]\r\nMAP01=p-q\r\n"));
    EXPECT_EQ(maps.classMap.mappedClass("X"), "Y");
}

VM_INSTANTIATE_ENGINES(EventSettingsTest);

// ---- The event-type control file -------------------------------------------

TEST(EventTypesFile, ParsesLinesOfThreeFields)
{
    QVector<EventTypeEntry> entries;
    int bad = 0;
    EXPECT_EQ(ParseEventTypes("A,0,VmBaseEvent.add\r\n\r\n  \r\nB b,7,x.add\r\n", &entries), EventTypesLoad::Loaded);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].code, 7);
    EXPECT_EQ(entries[1].name, "B b");
    EXPECT_EQ(entries[1].baseFile, "x.add");
    EXPECT_EQ(ParseEventTypes("   ", &entries), EventTypesLoad::Empty);
    EXPECT_EQ(ParseEventTypes("A,0,x\r\nB,1\r\n", &entries, &bad), EventTypesLoad::BadLine);
    EXPECT_EQ(bad, 2);
    EXPECT_EQ(ParseEventTypes("A,zero,x\r\n", &entries), EventTypesLoad::BadLine);
    EXPECT_EQ(ParseEventTypes("A,70000,x\r\n", &entries), EventTypesLoad::BadLine);
    EXPECT_EQ(ParseEventTypes("A,1,x,y\r\n", &entries), EventTypesLoad::BadLine);
}

class EventTypesLoadTest : public test::TempDataFolder {
protected:
    void TearDown() override
    {
        EventTypeTable::program().clear();
        test::TempDataFolder::TearDown();
    }
};

TEST_F(EventTypesLoadTest, BadFilesAreReported)
{
    EventTypeTable table;
    EXPECT_FALSE(EventTypesFilePresent());
    EXPECT_EQ(table.load(), EventTypesLoad::Absent);
    ASSERT_TRUE(writeControlFile(dataPath("EventTypes.dll"), "    "));
    EXPECT_TRUE(EventTypesFilePresent());
    EXPECT_EQ(table.load(), EventTypesLoad::Empty);
    ASSERT_TRUE(writeControlFile(dataPath("EventTypes.dll"), "A,0,x\r\nbroken\r\n"));
    EXPECT_EQ(table.load(), EventTypesLoad::BadLine);
    EXPECT_EQ(messages_.messages,
              QStringList({"Error Reading event Configuration.  Please call support.",
                           "Error Reading Configuration,  Please call support."}));
}

// The EventTypes.dll the build writes into the data folder.
TEST_F(EventTypesLoadTest, ShippedControlFileLoads)
{
    const QString shipped = QDir(test::baseFilesFolder()).filePath("EventTypes.dll");
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
    EventTypeTable table;
    ASSERT_EQ(table.load(shipped), EventTypesLoad::Loaded);
    for (int code : {0, 1, 2, 3, 4, 5, 6, 9}) {
        const EventTypeEntry *e = table.findCode(static_cast<qint16>(code));
        ASSERT_NE(e, nullptr) << code;
        EXPECT_FALSE(e->name.isEmpty());
        EXPECT_TRUE(QFile::exists(QDir(test::baseFilesFolder()).filePath(e->baseFile))) << e->baseFile.toStdString();
    }
    EXPECT_EQ(table.entries().front().name, "Autocross");
    EXPECT_TRUE(messages_.messages.isEmpty());
}

} // namespace

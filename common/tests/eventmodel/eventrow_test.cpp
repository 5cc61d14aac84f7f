// Storing the Event row and the shootout rows from the configuration.
#include "core/datafile.h"
#include "core/profile.h"
#include "db/stores/event/eventrow.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QFile>

using namespace vm;

namespace {

class EventRowTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Ozm"); }
    void TearDown() override
    {
        EventTypeTable::program().clear();
        test::EventTest::TearDown();
    }
    QVariant eventValue(const char *column)
    {
        return ExecuteSql(db(), QStringLiteral("SELECT %1 FROM Event").arg(column)).scalar();
    }
    static EventRowInput sample()
    {
        EventRowInput in;
        in.eventName = "Spring Series\r\nRound 1";
        in.eventDates = "03/07/2026-03/08/2026";
        in.sponsors = "O'Neil's Tires";
        in.courseName1 = "North";
        in.courseName2 = "South";
        in.numCourses = "2";
        in.numRunsPerCourse = "4";
        in.numRunDays = "2";
        in.eventTypeText = "Brenmark";
        in.eventTypeCode = 5;
        in.uniqueNumbers = true;
        in.lettersInCarNumbers = true;
        in.secsPerCone = "1.5";
        in.secsPerGate = "5";
        in.showDnfTimes = true;
        in.showMissedGates = false;
        in.ozmNumPerHeat = {"10", "12", "6"};
        in.ozmFormat = {"DIFF", "ZDX", "NUMBER"};
        return in;
    }
};

TEST_P(EventRowTest, SettingsRoundTripThroughTheRow)
{
    const EventRowInput in = sample();
    EventSettings settings;
    ASSERT_TRUE(WriteEventRecord(db(), in, settings, nullptr)) << messages_.messages.join('\n').toStdString();
    bool ok = false;
    const EventRowInput back = ReadEventRowInput(db(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.eventName, in.eventName);
    EXPECT_EQ(back.eventDates, in.eventDates);
    EXPECT_EQ(back.sponsors, in.sponsors);
    EXPECT_EQ(back.courseName1, in.courseName1);
    EXPECT_EQ(back.courseName2, in.courseName2);
    EXPECT_EQ(back.numCourses, in.numCourses);
    EXPECT_EQ(back.numRunsPerCourse, in.numRunsPerCourse);
    EXPECT_EQ(back.numRunDays, in.numRunDays);
    EXPECT_EQ(back.eventTypeText, in.eventTypeText);
    EXPECT_EQ(back.eventTypeCode, in.eventTypeCode);
    EXPECT_EQ(back.uniqueNumbers, in.uniqueNumbers);
    EXPECT_EQ(back.generateRandomMemberNo, in.generateRandomMemberNo);
    EXPECT_EQ(back.lettersInCarNumbers, in.lettersInCarNumbers);
    EXPECT_EQ(back.secsPerCone, in.secsPerCone);
    EXPECT_EQ(back.secsPerGate, in.secsPerGate);
    EXPECT_EQ(back.showDnfTimes, in.showDnfTimes);
    EXPECT_EQ(back.showMissedGates, in.showMissedGates);
    EXPECT_EQ(back.ozmNumPerHeat, in.ozmNumPerHeat);
    EXPECT_EQ(back.ozmFormat, in.ozmFormat);
    EXPECT_EQ(eventValue("Event_Style").toInt(), 1);
    EXPECT_EQ(eventValue("Event_Score_Method").toInt(), 5);
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Event").scalar().toInt(), 1);
    // The program's settings follow the stored row.
    EXPECT_DOUBLE_EQ(settings.conePenalty, 1.5);
    EXPECT_DOUBLE_EQ(settings.gatePenalty, 5);
    EXPECT_TRUE(settings.showDnfTimes);
    EXPECT_FALSE(settings.showMissedGates);
}

TEST_P(EventRowTest, EmptyTableGetsOneRowAndTypedNumbersFollowTheirRules)
{
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM Event").ok());
    EventRowInput in = sample();
    EventSettings settings;
    ASSERT_TRUE(WriteEventRecord(db(), in, settings, nullptr));
    ASSERT_TRUE(WriteEventRecord(db(), in, settings, nullptr));
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Event").scalar().toInt(), 1);

    struct Case {
        const char *courses;
        int style;
        int storedCourses; // Event_NumCourses afterwards
    } cases[] = {{"1", 0, 1}, {"2", 1, 2}, {"0", 1, 0}, {"", 0, 0}, {"two", 0, 0}, {" 3 ", 1, 3}};
    for (const Case &c : cases) {
        in.numCourses = c.courses;
        ASSERT_TRUE(WriteEventRecord(db(), in, settings, nullptr));
        EXPECT_EQ(eventValue("Event_Style").toInt(), c.style) << c.courses;
        EXPECT_EQ(eventValue("Event_NumCourses").toInt(), c.storedCourses) << c.courses;
    }
    // With no scoring box ticked the method is 0, whatever it held.
    ASSERT_TRUE(ExecuteSql(db(), "UPDATE Event SET Event_Score_Method = 255").ok());
    in.uniqueNumbers = in.lettersInCarNumbers = false;
    in.generateRandomMemberNo = false;
    ASSERT_TRUE(WriteEventRecord(db(), in, settings, nullptr));
    EXPECT_EQ(eventValue("Event_Score_Method").toInt(), 0);
    // A text longer than its column is skipped; the column keeps its value.
    in.eventDates = QString(30, 'x');
    ASSERT_TRUE(WriteEventRecord(db(), in, settings, nullptr));
    EXPECT_EQ(eventValue("Event_Date").toString(), "03/07/2026-03/08/2026");
}

TEST_P(EventRowTest, EventTypeFromTheChosenItem)
{
    EventRowInput in = sample();
    EventSettings settings;
    struct Case {
        const char *controlFile; // nullptr: none
        const char *text;
        std::optional<int> code;
        int stored; // Event_Type afterwards, starting from 7
    } cases[] = {
        {nullptr, "Brenmark", 5, 5},         {nullptr, "Autocross", 0, 0},  {nullptr, "Kurvo 2", {}, 0},
        {nullptr, "Castovar", {}, 0},        {nullptr, "Kastrel", {}, 1},   {nullptr, "RallyCross", {}, 2},
        {nullptr, "Ozm Super Shootout", {}, 5}, {nullptr, "brenmark", 5, 7}, {nullptr, "", {}, 7},
        {"Local,4,VmBaseEvent.add\r\nMine,8,VmBaseEvent.add\r\n", "Whatever", 8, 8},
        {"Local,4,VmBaseEvent.add\r\n", "Brenmark", 5, 7},
    };
    for (const Case &c : cases) {
        QFile::remove(dataPath("EventTypes.dll"));
        EventTypeTable::program().clear();
        if (c.controlFile) {
            ASSERT_TRUE(WriteWholeFileBytes(MakeShippedDataFile(c.controlFile), dataPath("EventTypes.dll")));
            ASSERT_EQ(EventTypeTable::program().load(), EventTypesLoad::Loaded);
        }
        ASSERT_TRUE(ExecuteSql(db(), "UPDATE Event SET Event_Type = 7").ok());
        in.eventTypeText = c.text;
        in.eventTypeCode = c.code;
        ASSERT_TRUE(WriteEventRecord(db(), in, settings, nullptr));
        EXPECT_EQ(eventValue("Event_Type").toInt(), c.stored) << c.text;
    }
}

TEST_P(EventRowTest, ShootoutRowsOnlyForMatchSeries)
{
    EventRowInput in = sample();
    in.ozmNumPerHeat = {"  ", "12", "x"};
    EventSettings settings;
    ASSERT_TRUE(WriteEventRecord(db(), in, settings, nullptr));
    const SqlResult rows = ExecuteSql(db(), "SELECT CompType, Method, NumTransfer FROM OzmCompTypeData ORDER BY CompType");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.value(0, 1).toString(), "ZDX"); // blank box: unchanged
    EXPECT_EQ(rows.value(0, 2).toDouble(), 8);
    EXPECT_EQ(rows.value(1, 1).toString(), "ZDX");
    EXPECT_EQ(rows.value(1, 2).toDouble(), 12);
    EXPECT_EQ(rows.value(2, 1).toString(), "DIFF"); // no number: unchanged
    EXPECT_EQ(rows.value(2, 2).toDouble(), 4);

    // Another family: no shootout row changes.
    in.eventTypeText = "Autocross";
    in.eventTypeCode = 0;
    in.ozmNumPerHeat = {"1", "1", "1"};
    ASSERT_TRUE(WriteEventRecord(db(), in, settings, nullptr));
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM OzmCompTypeData WHERE NumTransfer = 1").scalar().toInt(), 0);
}

TEST_P(EventRowTest, OptionalColumnsAndTheCheckInProfileKey)
{
    ASSERT_TRUE(ExecuteSql(db(), "ALTER TABLE Event DROP COLUMN Event_GatePenality").ok());
    SettingsProfile profile(dataPath("VmAdmin.ECF"));
    profile.load();
    ASSERT_TRUE(profile.replaceText("[APP_SETTINGS]\r\nAutoCheckInDriver=TRUE\r\n"));
    EventSettings settings;
    settings.gatePenalty = 7;
    EventRowInput in = sample();
    in.autoDriverCheckin = false;
    ASSERT_TRUE(WriteEventRecord(db(), in, settings, &profile));
    EXPECT_DOUBLE_EQ(settings.gatePenalty, 7); // no column: unchanged, no error
    EXPECT_DOUBLE_EQ(settings.conePenalty, 1.5);
    EXPECT_EQ(profile.value("APP_SETTINGS", "AutoCheckInDriver"), "FALSE");
    EXPECT_TRUE(messages_.messages.isEmpty());

    // The profile keeps the choice even when the row cannot be stored; the
    // program's penalties stay as they were.
    DbConnection readOnly = event().open(true);
    ASSERT_TRUE(readOnly.isOpen());
    in.autoDriverCheckin = true;
    in.secsPerCone = "9";
    EXPECT_FALSE(WriteEventRecord(readOnly, in, settings, &profile));
    EXPECT_EQ(profile.value("APP_SETTINGS", "AutoCheckInDriver"), "TRUE");
    EXPECT_TRUE(settings.autoCheckIn);
    EXPECT_DOUBLE_EQ(settings.conePenalty, 1.5);
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith("Error writing event record "));
    readOnly.close();

    // A row that cannot even be read: nothing is written, the profile neither.
    ASSERT_TRUE(ExecuteSql(db(), "DROP TABLE Event").ok());
    in.autoDriverCheckin = false;
    EXPECT_FALSE(WriteEventRecord(db(), in, settings, &profile));
    EXPECT_EQ(profile.value("APP_SETTINGS", "AutoCheckInDriver"), "TRUE");
    ASSERT_EQ(messages_.messages.size(), 2);
    EXPECT_TRUE(messages_.messages[1].startsWith("Error adding first event record "));
}

VM_INSTANTIATE_ENGINES(EventRowTest);

} // namespace

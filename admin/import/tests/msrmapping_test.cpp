// The registration service's field mapping: the mapping file's lines, and
// JSON objects of the service's replies to mapped values.
#include "import/msrmapping.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::import;

namespace {

const char *const kApi = "EVENTTYPE,0,Autocross,ORG-A\r\n"
                         "eventtype,1,Kastrel Drags,ORG-K\r\n"
                         "EventTypeX,a,b\r\n"
                         "EVENTTYPE,zero,Bad,ORG\r\n"
                         "\r\n"
                         "too,short\r\n"
                         "DR_Name,attendees,firstname\r\n"
                         "DR_LName,attendees,lastName\r\n"
                         "!MemberUri,attendees,memberUri\r\n"
                         "!AttendStatus,attendees,status\r\n"
                         "!Nonsense,attendees,id\r\n"
                         "DR_Number,assignments,vehicleNumber\r\n"
                         "DR_ClassDes,assignments,class\r\n"
                         "DR_Car_Make,attendees,x,What do you drive?\r\n"
                         "DR_Car_Color,attendees,x,WHAT DO YOU DRIVE?\r\n"
                         "DR_City,member,city\r\n"
                         "DR_ClassDes,Assignments,classShortName\r\n";

MsrApiFile api()
{
    MsrApiFile f;
    QString error;
    EXPECT_TRUE(LoadMsrApiFile(QLatin1String(kApi), &f, &error)) << error.toStdString();
    return f;
}

std::vector<std::string> lines(const MappedFields &m)
{
    std::vector<std::string> out;
    for (const MappedValue &v : m.values)
        out.push_back((v.label + u'|' + v.target + u'|' + v.key + u'|' + v.value).toStdString());
    return out;
}

} // namespace

TEST(MsrMapping, MappingFileLines)
{
    const MsrApiFile f = api();
    ASSERT_EQ(f.eventTypes.size(), 2);
    EXPECT_EQ(f.eventTypes[1].number, 1);
    EXPECT_EQ(f.eventTypes[1].name, "Kastrel Drags");
    EXPECT_EQ(f.eventTypes[1].organization, "ORG-K");
    EXPECT_EQ(f.mappings.size(), 12); // "EventTypeX" is a mapping line
    EXPECT_EQ(f.mappings[0].target, "EventTypeX");
    EXPECT_EQ(f.columns(), QStringList({"EventTypeX", "DR_Name", "DR_LName", "DR_Number", "DR_ClassDes", "DR_Car_Make",
                                        "DR_Car_Color", "DR_City", "DR_ClassDes"}));
    MsrApiFile empty;
    QString error;
    EXPECT_FALSE(LoadMsrApiFile(" \r\n", &empty, &error));
    EXPECT_EQ(error, "Error in MSRApi File");
}

TEST(MsrMapping, AttendeesAssignmentsAndMembers)
{
    const MsrApiFile f = api();
    const std::optional<JsonValue> doc = JsonValue::parse(QStringLiteral(R"({"response":{"attendees":[
        {"id":"A1","firstName":"Ann","lastName":"Lee, Jr","memberUri":"/rest/members/M1","status":"New",
         "vehicle":{"make":"Rera"},
         "questions":[{"text":"what do you drive?","answer":"Rera, red"},{"text":"Other","answer":"x"}]},
        {"id":"A2","firstName":"Bo","lastName":"Fay","status":"cancelled"}]}})"));
    ASSERT_TRUE(doc);
    const JsonValue &attendees = doc->item("response").item("attendees");
    MsrVar var;
    QStringList messages;
    const MappedFields one = MapAttendeeFields(attendees.at(1), QStringLiteral("attendees"), 1, f.mappings, &var, &messages);
    EXPECT_FALSE(one.cancelled);
    EXPECT_EQ(lines(one), (std::vector<std::string>{
                              "1.1|<!Nonsense>|id|A1",
                              "1.2|<DR_Name>|firstName|Ann",
                              "1.3|<DR_LName>|lastName|Lee, Jr",
                              "1.4|<!MemberUri>|memberUri|/rest/members/M1",
                              "1.5|<!AttendStatus>|status|New",
                              "1.7.1|<DR_Car_Make>|what do you drive?|Rera, red",
                              "1.7.1|<DR_Car_Color>|what do you drive?|Rera, red",
                              "1.8|<Status>|New|Ann Lee, Jr ",
                          }));
    EXPECT_EQ(var.memberUri, "/rest/members/M1");
    EXPECT_EQ(var.attendStatus, "New");
    EXPECT_EQ(messages, QStringList{"Cannot find MSRVar: Nonsense"});
    // A value keeps its comma.
    EXPECT_EQ(one.GetMsrMappedValue("<dr_lname>"), "Lee, Jr");

    MsrVar second;
    const MappedFields two = MapAttendeeFields(attendees.at(2), QStringLiteral("attendees"), 2, f.mappings, &second, &messages);
    EXPECT_TRUE(two.cancelled);
    EXPECT_EQ(two.names, "Bo Fay ");
    EXPECT_EQ(second.attendStatus, "cancelled"); // stored all the same

    // A source written with a capital letter never applies; a member
    // profile has no positions, stores no identifiers and has no status.
    const std::optional<JsonValue> assignment =
        JsonValue::parse(QStringLiteral(R"({"vehicleNumber":"7","class":"S1","classShortName":"X"})"));
    MappedFields a = MapAttendeeFields(*assignment, QStringLiteral("assignments"), 3, f.mappings, nullptr, &messages);
    EXPECT_EQ(lines(a), (std::vector<std::string>{"3.1|<DR_Number>|vehicleNumber|7", "3.2|<DR_ClassDes>|class|S1",
                                                  "3.4|<Status>||"}));
    EXPECT_TRUE(a.SetMsrMappedValue("<DR_ClassDes>", "WL"));
    EXPECT_FALSE(a.SetMsrMappedValue("<DR_ClassInxDes>", "S1"));
    EXPECT_EQ(a.GetMsrMappedValue("<DR_ClassDes>"), "WL");
    EXPECT_EQ(a.GetMsrMappedValue("<DR_ClassInxDes>"), "");
    const std::optional<JsonValue> member = JsonValue::parse(QStringLiteral(R"({"city":"Elm","memberUri":"x"})"));
    EXPECT_EQ(lines(MapMemberFields(*member, QStringLiteral("member"), f.mappings)),
              (std::vector<std::string>{"1|<DR_City>|city|Elm"}));
}

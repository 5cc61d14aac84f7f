// An event made from the registration service's stand-in, on both engines:
// wait list, cancelled attendee, attendee without member id, attendees
// joined by their own ids; the account in no URL; a malformed reply changes
// nothing.
#include "fixtures.h"
#include "golden.h"
#include "importtestutil.h"
#include "import/msrevent.h"
#include "msrstandin.h"

#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

using namespace vm;
using namespace vm::import;
using vm::test::joined;
using vm::test::tableRows;

namespace {

const char *const kEventApi = "EVENTTYPE,0,Autocross,ORG-A\r\n"
                         "DR_Name,attendees,firstName\r\n"
                         "DR_LName,attendees,lastName\r\n"
                         "DR_ZOVA_No,attendees,memberId\r\n"
                         "!MemberUri,attendees,memberUri\r\n"
                         "!AttendStatus,attendees,status\r\n"
                         "DR_Number,assignments,vehicleNumber\r\n"
                         "DR_ClassDes,assignments,class\r\n"
                         "DR_ClassInxDes,assignments,classIndex\r\n"
                         "DR_City,member,city\r\n"
                         "DR_Car_Owner,attendees,owner\r\n";

const char *const kAttendees = R"({"response":{"recordset":{"total":5},"attendees":[
 {"id":"A1","memberId":"M1","firstName":"Ann","lastName":"Lee","status":"Confirmed","memberUri":"/rest/members/M1"},
 {"id":"A2","memberId":"M2","firstName":"Bo","lastName":"Fay","status":"Waitlist New"},
 {"id":"A3","memberId":"M3","firstName":"Cy","lastName":"Dee","status":"Cancelled"},
 {"id":"A4","memberId":"","firstName":"Di","lastName":"Eve","status":"New"},
 {"id":"A5","memberId":"M1","firstName":"Ed","lastName":"Lee","status":"New"}]}})";

const char *const kAssignments = R"({"response":{"recordset":{"total":4},"assignments":[
 {"attendeeId":"A5","memberId":"M1","vehicleNumber":"55","class":"S2"},
 {"attendeeId":"A1","memberId":"M1","vehicleNumber":"12","class":"S1"},
 {"attendeeId":"A2","memberId":"M2","vehicleNumber":"7","class":"S2","classIndex":"PAX"},
 {"attendeeId":"A4","memberId":"","vehicleNumber":"9","class":"S1"}]}})";

class MsrEvent : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        ASSERT_TRUE(standIn_.ready()) << standIn_.output().toStdString();
        QString error;
        ASSERT_TRUE(LoadMsrApiFile(QLatin1String(kEventApi), &api_, &error));
        control_ = folder() + QStringLiteral("/MSRImport.dll");
        test::writeControlFile(control_, {api_.columns().join(u',')});
        ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Scoring)"
                                        " VALUES (40, 'WL', 0)"));
        MsrSettings s;
        s.host = standIn_.host();
        s.caFile = standIn_.caFile();
        s.timeoutMs = 10000;
        client_ = std::make_unique<MsrClient>(s);
        client_->setAccount({QStringLiteral("clubber"), QStringLiteral("s3cret-pw"), QStringLiteral("ORG-A")});
    }
    // Runs the creation to its end.
    // debugKept: the window's Debug box on and SQL logging on (the files of
    // the run kept in its folder).
    bool create(int eventType = 0, bool debugKept = false)
    {
        MsrEventHooks hooks;
        hooks.log = [this](const QString &text, bool) { log_ << text; };
        hooks.openEvent = [this](const QString &path, int, const QString &base, bool create) -> DbConnection * {
            opened_ << QFileInfo(path).fileName() + u' ' + base + (create ? QStringLiteral(" new") : QStringLiteral(" kept"));
            return &db();
        };
        MsrEventOptions options;
        options.eventFolder = folder();
        options.controlFile = control_;
        options.debug = debugKept;
        options.keepFiles = debugKept;
        ImportHost host;
        host.appendLog = [this](const QString &t) { importLog_ += t; };
        MsrEventCreation run(*client_, api_, {QStringLiteral("E1"), QStringLiteral("Spring Sprint"),
                                              QStringLiteral("04/01/2026 - 04/02/2026"), eventType, QStringLiteral("ALL")},
                             hooks, host, options);
        bool created = false, finished = false;
        QEventLoop loop;
        QObject::connect(&run, &MsrEventCreation::finished, [&](bool c) {
            created = c;
            finished = true;
            loop.quit();
        });
        run.CreateEventFromMsr();
        if (!finished) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(finished);
        replyFolder_ = run.replyFolder();
        replyFiles_ = QDir(replyFolder_).entryList(QDir::Files, QDir::Name);
        replyFolderPermissions_ = QFileInfo(replyFolder_).permissions();
        return created;
    }
    QStringList drivers()
    {
        return tableRows(db(), QStringLiteral("SELECT DR_Name, DR_LName, DR_Number, DR_ClassDes, DR_ClassInxDes, DR_ZOVA_No,"
                                              " DR_City, Dr_Car_Owner FROM Driver ORDER BY DR_Name"));
    }
    test::MsrStandIn standIn_;
    std::unique_ptr<MsrClient> client_;
    MsrApiFile api_;
    QString control_, importLog_, replyFolder_;
    QStringList replyFiles_;
    QFile::Permissions replyFolderPermissions_;
    QStringList log_, opened_;
};

TEST_P(MsrEvent, EventFromTheStandIn)
{
    standIn_.reply(QStringLiteral("rest/events/E1/attendees.json"), kAttendees);
    standIn_.reply(QStringLiteral("rest/events/E1/assignments.json"), kAssignments);
    standIn_.reply(QStringLiteral("rest/members/M1.json"), R"({"response":{"member":{"city":"Elm"}}})");
    ASSERT_TRUE(create()) << joined(log_) << importLog_.toStdString() << joined(messages_.messages);
    EXPECT_EQ(opened_, QStringList{"Spring Sprint.TMR VmBaseEvent.add new"});
    const QStringList rows = drivers();
    ASSERT_EQ(rows.size(), 4) << joined(rows);
    EXPECT_EQ(rows[0], QStringLiteral("Ann | Lee | 12 | S1 |  | M1 | Elm | "));
    EXPECT_EQ(rows[1], QStringLiteral("Bo | Fay | 7 | WL | S2 | M2 |  | Orig Car/Class: 7 S2, Orig Index: PAX"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Di \\| Eve \\| 9 \\| S1 \\|  \\| [0-9]{6} \\|  \\| $")).match(rows[2]).hasMatch())
        << rows[2].toStdString();
    // Ed shares Ann's member number but has an assignment of his own.
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("Ed | Lee | 55 | S2 |  | "))) << rows[3].toStdString();
    EXPECT_TRUE(log_.contains(QStringLiteral("CANCELLED: Cy Dee "))) << joined(log_);
    EXPECT_TRUE(log_.contains(QStringLiteral("MISSING MEMBER ID: Di Eve, 9S1"))) << joined(log_);
    EXPECT_EQ(log_.last(), QStringLiteral("Spring Sprint created"));
    EXPECT_EQ(tableRows(db(), QStringLiteral("SELECT Event_Name, Event_Date FROM Event")),
              QStringList{"Spring Sprint | 04/01/2026 - 04/02/2026"});
    // The account travelled only in the Authorization header.
    const auto requests = standIn_.requests();
    ASSERT_EQ(requests.size(), 3);
    for (const auto &r : requests) {
        EXPECT_FALSE(r.path.contains(QStringLiteral("clubber")) || r.path.contains(QStringLiteral("s3cret")))
            << r.path.toStdString();
        EXPECT_EQ(r.authorization, QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("clubber:s3cret-pw").toBase64()));
    }
    // The raw replies went to a private folder of this user, gone at the end.
    ASSERT_FALSE(replyFolder_.isEmpty());
    EXPECT_EQ(replyFiles_, QStringList({"Spring Sprint-Assign.json", "Spring Sprint-Assign.txt", "Spring Sprint-Attend.json",
                                        "Spring Sprint-Attend.txt"}));
    EXPECT_EQ(replyFolderPermissions_ & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                         | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_FALSE(QFileInfo::exists(replyFolder_));
}

// What a run with the Debug box and SQL logging on leaves in its folder,
// compared whole: the list of attendees and of assignments the service sent
// (member id, first and last name per line; an assignment has no names),
// and the debug file of each driver's mapped values, a line of dashes after
// each driver.
TEST_P(MsrEvent, GoldenDebugFileAndReplyListsKeptWithTheSqlLog)
{
    standIn_.reply(QStringLiteral("rest/events/E1/attendees.json"), R"({"response":{"recordset":{"total":2},"attendees":[
 {"id":"A1","memberId":"M1","firstName":"Ann","lastName":"Lee","status":"Confirmed"},
 {"id":"A2","memberId":"M2","firstName":"Bo","lastName":"Fay","status":"New","owner":"Al Fay"}]}})");
    standIn_.reply(QStringLiteral("rest/events/E1/assignments.json"), R"({"response":{"recordset":{"total":2},"assignments":[
 {"attendeeId":"A2","memberId":"M2","vehicleNumber":"7","class":"S2"},
 {"attendeeId":"A1","memberId":"M1","vehicleNumber":"12","class":"S1"}]}})");
    ASSERT_TRUE(create(0, true)) << joined(log_) << importLog_.toStdString() << joined(messages_.messages);
    ASSERT_FALSE(replyFolder_.isEmpty());
    const struct {
        const char *file, *golden;
    } kept[] = {{"MSRDebug.txt", "admin/msr/MSRDebug.txt"},
                {"Spring Sprint-Attend.txt", "admin/msr/attendees.txt"},
                {"Spring Sprint-Assign.txt", "admin/msr/assignments.txt"}};
    for (const auto &k : kept) {
        SCOPED_TRACE(k.file);
        QFile f(QDir(replyFolder_).filePath(QLatin1String(k.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        test::ExpectGolden(QLatin1String(k.golden), f.readAll());
    }
    QDir(replyFolder_).removeRecursively();
}

// A reply that is not what the run reads, or an event type this system
// refuses, changes nothing: no event is opened, no entrant stored.
TEST_P(MsrEvent, MalformedRepliesAndRefusedTypesChangeNothing)
{
    const struct {
        const char *what;
        const char *attendees, *assignments;
        int type;
        const char *logLine;
    } cases[] = {
        {"attendees not JSON", "{\"response\":", kAssignments, 0, "ERROR reading MSR data: "},
        {"attendees fewer than their total", R"({"response":{"recordset":{"total":3},"attendees":[{"id":"A1"}]}})",
         kAssignments, 0, "ERROR reading MSR data: no list of attendees for its total"},
        {"assignments not JSON", kAttendees, "[1,", 0, "ERROR reading MSR data: "},
        {"an error reply", "{\"error\":\"ERROR: bad event\"}", kAssignments, 0, "ERROR getting MSR data"},
        {"a refused event type", kAttendees, kAssignments, 2, nullptr},
        {"an event type without a base file", kAttendees, kAssignments, 3, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        standIn_.reply(QStringLiteral("rest/events/E1/attendees.json"), c.attendees);
        standIn_.reply(QStringLiteral("rest/events/E1/assignments.json"), c.assignments);
        log_.clear();
        opened_.clear();
        EXPECT_FALSE(create(c.type));
        EXPECT_TRUE(opened_.isEmpty());
        EXPECT_TRUE(drivers().isEmpty());
        if (c.logLine) {
            bool found = false;
            for (const QString &l : log_)
                found = found || l.startsWith(QLatin1String(c.logLine));
            EXPECT_TRUE(found) << joined(log_);
        }
    }
    EXPECT_EQ(messages_.messages.mid(messages_.messages.size() - 2),
              QStringList({"This version of Dudide dud Irorero does not support RallyCross", "Event type not defined"}));

    // Assignments the service refuses: its status in a message, nothing
    // opened or stored.
    standIn_.reply(QStringLiteral("rest/events/E1/attendees.json"), kAttendees);
    standIn_.status(QStringLiteral("rest/events/E1/assignments.json"), 500);
    messages_.messages.clear();
    log_.clear();
    opened_.clear();
    EXPECT_FALSE(create());
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_TRUE(drivers().isEmpty());
    ASSERT_EQ(messages_.messages.size(), 1) << joined(messages_.messages);
    EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("500: "))) << joined(messages_.messages);
    EXPECT_TRUE(log_.contains(QStringLiteral("ERROR getting MSR data"))) << joined(log_);
}

// "No" to "Event exists, Overwrite?" keeps the event; one that already has
// entrants takes no import.
TEST_P(MsrEvent, KeptEventWithEntrantsTakesNoImport)
{
    standIn_.reply(QStringLiteral("rest/events/E1/attendees.json"), kAttendees);
    standIn_.reply(QStringLiteral("rest/events/E1/assignments.json"), kAssignments);
    standIn_.status(QStringLiteral("rest/members/M1.json"), 404);
    test::writeBytes(folder() + QStringLiteral("/Spring Sprint.TMR"), "kept");
    ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name) VALUES ('S1', '3', 3, 'Old')"));
    messages_.answers = {Answer::No};
    EXPECT_FALSE(create());
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("Event exists, Overwrite?"));
    EXPECT_EQ(opened_, QStringList{"Spring Sprint.TMR VmBaseEvent.add kept"});
    EXPECT_EQ(drivers().size(), 1);
    EXPECT_TRUE(log_.contains(QStringLiteral("Spring Sprint already has entrants: nothing imported"))) << joined(log_);

    // An empty kept event takes the import.
    ExecuteSql(db(), QStringLiteral("DELETE FROM Driver"));
    messages_.answers = {Answer::No};
    EXPECT_TRUE(create()) << joined(log_);
    EXPECT_EQ(drivers().size(), 4);
}

VM_INSTANTIATE_ENGINES(MsrEvent);

} // namespace

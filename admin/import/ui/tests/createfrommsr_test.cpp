// The "Create Event  From On Line Source" window against the service's
// local HTTPS stand-in, offscreen, on both engines.
#include "core/codepage.h"
#include "core/datafile.h"
#include "core/datafolder.h"
#include "createfrommsr.h"
#include "db/sqlexecutor.h"
#include "programstest.h"
#include "guitexts.h"

#include <QCoreApplication>
#include "../../tests/msrstandin.h"
#include "ui_createfrommsr.h"

#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::import;

namespace {

// Keeps the titles of the messages as well.
class TitledMessages : public RecordingMessageSink {
public:
    void show(const QString &text, MessageIcon icon, const QString &title) override
    {
        RecordingMessageSink::show(text, icon, title);
        titles << title;
    }
    QStringList titles;
};

class CreateFromMsrTest : public test::ProgramsFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramsFolderTest::SetUp();
        settings_.host = standIn_.host();
        settings_.caFile = standIn_.caFile();
        settings_.timeoutMs = 10000;
    }
    // The mapping and control files and the stand-in's replies for the
    // calendar (E1 and a Kastrel event) and E1's segment, attendees and
    // assignments.
    void putServiceFiles()
    {
        putControl(QStringLiteral("MSRApi.dll"), QStringLiteral("EVENTTYPE,0,Autocross,ORG-A\r\nEVENTTYPE,1,Kastrel Drags,ORG-K\r\n"
                                                         "DR_Name,attendees,firstName\r\nDR_LName,attendees,lastName\r\n"
                                                         "DR_ZOVA_No,attendees,memberId\r\nDR_Number,assignments,vehicleNumber\r\n"
                                                         "DR_ClassDes,assignments,class\r\n"));
        putControl(QStringLiteral("MSRImport.dll"), QStringLiteral("DR_Name,DR_LName,DR_ZOVA_No,DR_Number,DR_ClassDes"));
        standIn_.reply(QStringLiteral("rest/calendars/organization/ORG-A.json"),
                       R"({"response":{"recordset":{"total":2},"events":[
                           {"id":"E1","name":"Spring/Sprint","start":"2026-04-01","end":"2026-04-02"},
                           {"id":"E2","name":"Kastrel Night","start":"2026-05-01","end":"2026-05-01"}]}})");
        standIn_.reply(QStringLiteral("rest/events/E1/segment.json"),
                       R"({"response":{"recordset":{"total":1},"segments":[{"name":"Day 1","id":"SEG1"}]}})");
        standIn_.reply(QStringLiteral("rest/events/E1/attendees.json"),
                       R"({"response":{"recordset":{"total":1},"attendees":[
                           {"id":"A1","memberId":"M1","firstName":"Ann","lastName":"Lee","status":"New"}]}})");
        standIn_.reply(QStringLiteral("rest/events/E1/segments/SEG1/assignments.json"),
                       R"({"response":{"recordset":{"total":1},"assignments":[
                           {"attendeeId":"A1","memberId":"M1","vehicleNumber":"12","class":"S1"}]}})");
    }
    // A window with the calendar fetched and the first event picked.
    void pickFirstEvent(CreateFromMSR &w)
    {
        w.ui().tbUser->setText(QStringLiteral("clubber"));
        w.ui().tbPassword->setText(QStringLiteral("s3cret-pw"));
        w.ui().cmdFetchCal->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.ui().fgEventCal->rowCount() > 0; }, 15000));
        w.ui().fgEventCal->setCurrentCell(0, 1);
        w.selectEvent(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.ui().cmdCreateEvent->isEnabled(); }, 15000));
    }
    test::MsrStandIn standIn_;
    MsrSettings settings_;
};

TEST_P(CreateFromMsrTest, WithoutTheMappingFileTheWindowDoesNotOpen)
{
    CreateFromMSR w(settings_, QString());
    EXPECT_FALSE(w.ready());
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("Cannot find MSRApi file, cannot directly import from MSR"));
}

TEST_P(CreateFromMsrTest, CalendarSegmentsAndEventCreation)
{
    ASSERT_TRUE(standIn_.ready()) << standIn_.output().toStdString();
    putServiceFiles();
    CreateFromMSR w(settings_, QString());
    ASSERT_TRUE(w.ready());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Create Event  From On Line Source"));
    EXPECT_EQ(w.ui().lbEventType->count(), 2);
    EXPECT_FALSE(w.ui().cmdCreateEvent->isEnabled());
    w.ui().tbUser->setText(QStringLiteral("clubber"));
    w.ui().tbPassword->setText(QStringLiteral("s3cret-pw"));
    w.ui().cmdFetchCal->click();
    EXPECT_FALSE(w.ui().cmdFetchCal->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ui().fgEventCal->rowCount() == 2; }, 15000));
    EXPECT_EQ(w.ui().fgEventCal->item(0, 1)->text(), QStringLiteral("SpringSprint"));
    EXPECT_EQ(LoadMsrAccount().user, QStringLiteral("clubber"));
    EXPECT_EQ(LoadMsrAccount().password, QStringLiteral("s3cret-pw"));

    // A Kastrel event preselects the Kastrel type; the segments of the
    // clicked event are listed after "ALL".
    w.selectEvent(1);
    EXPECT_EQ(w.ui().lbEventType->currentIndex(), 1);
    w.ui().fgEventCal->setCurrentCell(0, 1);
    w.selectEvent(0);
    EXPECT_EQ(w.ui().lbEventType->currentIndex(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ui().cmdCreateEvent->isEnabled(); }, 15000));
    EXPECT_EQ(w.ui().cbSegments->count(), 2);
    EXPECT_EQ(w.ui().cbSegments->itemText(1), QStringLiteral("Day 1"));
    w.ui().cbSegments->setCurrentIndex(1);

    QStringList opened;
    w.openEvent = [&](const QString &path, int type, const QString &base, bool create) -> DbConnection * {
        opened << QFileInfo(path).fileName() + QStringLiteral(" %1 ").arg(type) + base + (create ? " new" : " kept");
        return &db();
    };
    QSignalSpy finished(&w, &CreateFromMSR::runFinished);
    w.ui().cmdCreateEvent->click();
    ASSERT_TRUE(finished.wait(20000) || finished.count() == 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << w.ui().statusLog->toPlainText().toStdString();
    EXPECT_EQ(opened, QStringList{"SpringSprint.TMR 0 VmBaseEvent.add new"});
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT DR_Name FROM Driver")).scalar().toString(), QStringLiteral("Ann"));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT Event_Date FROM Event")).scalar().toString(),
              QStringLiteral("04/01/2026 - 04/02/2026"));
    EXPECT_TRUE(w.ui().statusLog->isVisibleTo(&w));
    EXPECT_FALSE(w.ui().fgEventCal->isVisibleTo(&w));
    EXPECT_TRUE(w.ui().cmdCopyLog->isVisibleTo(&w));
    EXPECT_TRUE(w.ui().statusLog->toPlainText().contains(QStringLiteral("SpringSprint created")));
    for (const auto &r : standIn_.requests())
        EXPECT_FALSE(r.path.contains(QStringLiteral("s3cret"))) << r.path.toStdString();

    // DumpFG replaces the grid file of the data folder: the column names,
    // then each driver, every cell followed by a TAB and each row by two
    // CR LF.
    const QString dump = DataFolder::filePath(QStringLiteral("MSRfg.txt"));
    put(dump, QByteArray(500, 'x'));
    w.ui().cmdDump->click();
    QFile f(dump);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("DR_Name\tDR_LName\tDR_ZOVA_No\tDR_Number\tDR_ClassDes\t\r\n\r\n"
                                      "Ann\tLee\tM1\t12\tS1\t\r\n\r\n"));
    EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // A folder at the name is refused with a message and left as it was.
    f.close();
    ASSERT_TRUE(QFile::remove(dump));
    ASSERT_TRUE(QDir().mkpath(dump + QStringLiteral("/kept")));
    messages_.messages.clear();
    w.ui().cmdDump->click();
    EXPECT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages.value(0).contains(QStringLiteral("MSRfg.txt"))) << messages_.messages.value(0).toStdString();
    EXPECT_TRUE(QFileInfo(dump + QStringLiteral("/kept")).isDir());
}

TEST_P(CreateFromMsrTest, TimeOutLabelsAroundTheAttendeeRequest)
{
    ASSERT_TRUE(standIn_.ready()) << standIn_.output().toStdString();
    putServiceFiles();
    settings_.timeoutMs = 500;
    const QString attendees = QStringLiteral("rest/events/E1/attendees.json");
    const QByteArray list = R"({"response":{"recordset":{"total":0},"attendees":[]}})";
    // answer: the attendee reply's status; 0: none within the time-out.
    // After an answer of any status the time-out shows and the seconds are
    // "0" and hidden; without one both stay as the request left them.
    const struct {
        const char *name;
        int answer;
        bool timeOutShown;
        const char *seconds;
        bool secondsShown;
        const char *status;
    } cases[] = {
        {"list", 200, true, "0", false, ""},
        {"refused", 401, true, "0", false, ""},
        {"no answer", 0, false, "", true, "Contacting MSR."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        standIn_.forget(attendees);
        standIn_.reply(attendees, list);
        standIn_.reply(QStringLiteral("rest/events/E1/assignments.json"),
                       R"({"response":{"recordset":{"total":0},"assignments":[]}})");
        if (c.answer == 0)
            standIn_.stall(attendees, 30);
        else if (c.answer != 200)
            standIn_.status(attendees, c.answer);
        TitledMessages shown;
        ScopedMessageSink sink(&shown);
        CreateFromMSR w(settings_, QString());
        ASSERT_TRUE(w.ready());
        pickFirstEvent(w);
        EXPECT_FALSE(w.ui().lbTimeOut->isVisibleTo(&w));
        EXPECT_TRUE(w.ui().lbSeconds->isVisibleTo(&w));
        EXPECT_EQ(w.ui().lbSeconds->text(), QString());
        QSignalSpy finished(&w, &CreateFromMSR::runFinished);
        QSignalSpy closed(&w, &QDialog::rejected);
        w.ui().cmdCreateEvent->click();
        ASSERT_TRUE(finished.wait(20000) || finished.count() == 1);
        // A list without attendees closes the window; a failed request
        // leaves it open on its log.
        EXPECT_EQ(closed.count(), c.answer == 200 ? 1 : 0);
        EXPECT_EQ(w.ui().lbTimeOut->text(), QStringLiteral("<0.5>"));
        EXPECT_EQ(w.ui().lbTimeOut->isVisibleTo(&w), c.timeOutShown);
        EXPECT_EQ(w.ui().lbSeconds->text(), QLatin1String(c.seconds));
        EXPECT_EQ(w.ui().lbSeconds->isVisibleTo(&w), c.secondsShown);
        EXPECT_EQ(w.ui().lblStatus->text(), QLatin1String(c.status));
        const QString log = w.ui().statusLog->toPlainText();
        EXPECT_TRUE(log.contains(QStringLiteral("Start @ "))) << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("End @ ")), c.timeOutShown) << log.toStdString();
        // No answer at all: the transport's text in a critical box titled
        // by its error number.
        const qsizetype critical = shown.icons.indexOf(MessageIcon::Critical);
        EXPECT_EQ(critical >= 0, c.answer == 0);
        if (critical >= 0) {
            EXPECT_TRUE(shown.titles.value(critical).startsWith(QStringLiteral("Err #"))) << shown.titles.value(critical).toStdString();
        }
    }
}

TEST_P(CreateFromMsrTest, RefusedSegmentRequestIsTriedThreeTimes)
{
    ASSERT_TRUE(standIn_.ready()) << standIn_.output().toStdString();
    putServiceFiles();
    standIn_.status(QStringLiteral("rest/events/E1/segment.json"), 401);
    CreateFromMSR w(settings_, QString());
    ASSERT_TRUE(w.ready());
    w.ui().tbUser->setText(QStringLiteral("clubber"));
    w.ui().tbPassword->setText(QStringLiteral("s3cret-pw"));
    w.ui().cmdFetchCal->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ui().fgEventCal->rowCount() > 0; }, 15000));
    messages_.messages.clear();
    w.ui().fgEventCal->setCurrentCell(0, 1);
    w.selectEvent(0);
    // Three refusals, each shown; then the window's own message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages_.messages.size() >= 4; }, 15000))
        << messages_.messages.join(QLatin1Char('|')).toStdString() << w.ui().statusLog->toPlainText().toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(messages_.messages.value(i).startsWith(QStringLiteral("401"))) << messages_.messages.value(i).toStdString();
    EXPECT_EQ(messages_.messages.value(3), QStringLiteral("Cannot get data from selected event.  Check Password"));
    const QString log = w.ui().statusLog->toPlainText();
    EXPECT_EQ(log.count(QStringLiteral("Start @ ")), 3) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Error Reading Data from MSR...Retrying")), 2) << log.toStdString();
    EXPECT_FALSE(w.ui().cmdCreateEvent->isEnabled());
}

TEST_P(CreateFromMsrTest, CalendarWithoutAnswerInTimeShowsTheTimeOut)
{
    EXPECT_EQ(CalendarTimeOutText(3000), QStringLiteral("Timed out after 3 seconds."));
    ASSERT_TRUE(standIn_.ready()) << standIn_.output().toStdString();
    putServiceFiles();
    standIn_.stall(QStringLiteral("rest/calendars/organization/ORG-A.json"), 30);
    settings_.calendarTimeoutMs = 200;
    CreateFromMSR w(settings_, QString());
    ASSERT_TRUE(w.ready());
    w.ui().tbUser->setText(QStringLiteral("clubber"));
    w.ui().tbPassword->setText(QStringLiteral("s3cret-pw"));
    w.ui().cmdFetchCal->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.messages.isEmpty(); }, 15000));
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Timed out after 0.2 seconds.")});
    EXPECT_EQ(w.ui().fgEventCal->rowCount(), 0);
    EXPECT_FALSE(w.ui().cmdFetchCal->isEnabled());
    EXPECT_EQ(w.ui().lblStatus->text(), QStringLiteral("Loading Calendar..."));
    EXPECT_EQ(standIn_.requests().size(), 1);
    EXPECT_TRUE(LoadMsrAccount().user.isEmpty());
}

// The window opens at a size where every caption reads whole on a screen
// of 1280 x 1024.
TEST_P(CreateFromMsrTest, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    putServiceFiles();
    CreateFromMSR w(settings_, QString());
    ASSERT_TRUE(w.ready());
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm::test::CutCaptions(w).join(QLatin1Char('\n')).toStdString(), "");
}

VM_INSTANTIATE_ENGINES(CreateFromMsrTest);

} // namespace

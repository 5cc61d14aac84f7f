// The registration service client against the local HTTPS stand-in: the
// account only in the Authorization header, the stand-in's certificate
// trusted only when its authority is named, checked ids, retries.
#include "fixtures.h"
#include "import/msrclient.h"
#include "msrstandin.h"

#include <QEventLoop>
#include <QTimer>

using namespace vm;
using namespace vm::import;

namespace {

class MsrClientTest : public test::TempDataFolder {
protected:
    MsrClient *client(bool trustStandIn = true)
    {
        MsrSettings s;
        s.host = standIn_.host();
        if (trustStandIn)
            s.caFile = standIn_.caFile();
        s.timeoutMs = 10000;
        client_ = std::make_unique<MsrClient>(s);
        client_->setAccount({QStringLiteral("club user "), QStringLiteral(" p@ss:w0rd"), QStringLiteral("ORG-1")});
        return client_.get();
    }
    // Runs one request to its end.
    MsrReply wait(const std::function<void(const MsrDone &)> &request)
    {
        MsrReply out;
        QEventLoop loop;
        bool finished = false;
        request([&](const MsrReply &r) {
            out = r;
            finished = true;
            loop.quit();
        });
        if (!finished) {
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(finished);
        return out;
    }
    test::MsrStandIn standIn_;
    std::unique_ptr<MsrClient> client_;
};

TEST_F(MsrClientTest, AccountOnlyInTheAuthorizationHeader)
{
    ASSERT_TRUE(standIn_.ready()) << standIn_.output().toStdString();
    standIn_.reply(QStringLiteral("rest/events/E1/attendees.json"), R"({"response":{"recordset":{"total":0}}})");
    MsrClient *c = client();
    const MsrReply r = wait([&](const MsrDone &d) { c->GetEventAttendees(QStringLiteral(" E1 "), d); });
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.body, QByteArray(R"({"response":{"recordset":{"total":0}}})"));
    const auto requests = standIn_.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, QStringLiteral("/rest/events/E1/attendees.json?fields=questions"));
    EXPECT_EQ(requests[0].authorization, QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("club user:p@ss:w0rd").toBase64()));
    EXPECT_EQ(requests[0].organization, QStringLiteral("ORG-1"));
    for (const auto &q : requests) {
        EXPECT_FALSE(q.path.contains(QStringLiteral("p@ss"))) << q.path.toStdString();
        EXPECT_FALSE(q.path.contains(QStringLiteral("club"))) << q.path.toStdString();
    }
}

// Without its authority the stand-in's certificate is refused: nothing is
// read from it.
TEST_F(MsrClientTest, UntrustedCertificateIsRefused)
{
    ASSERT_TRUE(standIn_.ready());
    standIn_.reply(QStringLiteral("rest/events/E1/attendees.json"), "{}");
    MsrClient *c = client(false);
    const MsrReply r = wait([&](const MsrDone &d) { c->GetEventAttendees(QStringLiteral("E1"), d); });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.status, 0);
}

// Ids that are not plain ids, and member URIs that do not name a member,
// are refused without a request; a member URI is used only as members/<id>.
TEST_F(MsrClientTest, PathPartsAreChecked)
{
    ASSERT_TRUE(standIn_.ready());
    MsrClient *c = client();
    for (const char *bad : {"../x", "E1/attendees", "", "E 1", "E1?x=1"}) {
        const MsrReply r = wait([&](const MsrDone &d) { c->GetEventAttendees(QLatin1String(bad), d); });
        EXPECT_FALSE(r.ok) << bad;
    }
    for (const char *bad : {"../../etc/passwd", "members/../x", "profiles/12", "members/1 2"}) {
        const MsrReply r = wait([&](const MsrDone &d) { c->GetMsrMember(QLatin1String(bad), d); });
        EXPECT_FALSE(r.ok) << bad;
    }
    EXPECT_TRUE(standIn_.requests().isEmpty());
    standIn_.reply(QStringLiteral("rest/members/M-9.json"), R"({"response":{"member":{}}})");
    const MsrReply r = wait([&](const MsrDone &d) { c->GetMsrMember(QStringLiteral("https://elsewhere.example/rest/members/M-9"), d); });
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(standIn_.requests().size(), 1);
    EXPECT_EQ(standIn_.requests()[0].path, QStringLiteral("/rest/members/M-9.json?fields=questions"));
}

// Tries: the segments three times, a member twice; the whole event's
// assignments for "ALL", blank or spaces.
TEST_F(MsrClientTest, TriesAndAssignmentPaths)
{
    ASSERT_TRUE(standIn_.ready());
    standIn_.status(QStringLiteral("rest/events/E1/segment.json"), 401);
    MsrClient *c = client();
    MsrReply r = wait([&](const MsrDone &d) { c->segments(QStringLiteral("E1"), 3, d); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(standIn_.requests().size(), 3);
    r = wait([&](const MsrDone &d) { c->GetMsrMember(QStringLiteral("members/77"), d); });
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(standIn_.requests().size(), 5);
    for (const char *segment : {"ALL", "", "  ", " ALL "})
        wait([&](const MsrDone &d) { c->GetEventAssignments(QStringLiteral("E1"), QLatin1String(segment), d); });
    wait([&](const MsrDone &d) { c->GetEventAssignments(QStringLiteral("E1"), QStringLiteral("S2"), d); });
    const auto requests = standIn_.requests();
    ASSERT_EQ(requests.size(), 10);
    for (int i = 5; i < 9; ++i)
        EXPECT_EQ(requests[i].path, QStringLiteral("/rest/events/E1/assignments.json"));
    EXPECT_EQ(requests[9].path, QStringLiteral("/rest/events/E1/segments/S2/assignments.json"));
}

// The calendar request sends the account as typed, the others trimmed; a
// body of blanks only is retried, one of a line break is a reply.
TEST_F(MsrClientTest, CalendarAccountAsTypedAndBlankBodies)
{
    ASSERT_TRUE(standIn_.ready()) << standIn_.output().toStdString();
    standIn_.reply(QStringLiteral("rest/calendars/organization/ORG-1.json"), R"({"response":{}})");
    standIn_.reply(QStringLiteral("rest/events/E1/segment.json"), "   ");
    standIn_.reply(QStringLiteral("rest/events/E2/segment.json"), "\r\n");
    MsrClient *c = client();
    MsrReply r = wait([&](const MsrDone &d) { c->GetCalendarJsonData(d); });
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(standIn_.requests().size(), 1);
    EXPECT_EQ(standIn_.requests()[0].authorization,
              QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("club user : p@ss:w0rd").toBase64()));
    r = wait([&](const MsrDone &d) { c->segments(QStringLiteral("E1"), 3, d); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(standIn_.requests().size(), 4);
    r = wait([&](const MsrDone &d) { c->segments(QStringLiteral("E2"), 3, d); });
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.body, QByteArray("\r\n"));
    EXPECT_EQ(standIn_.requests().size(), 5);
}

} // namespace

// The entrant push: the pairs of a stored entrant (only the listed
// columns, card fields masked), the JSON body and answer through Qt's JSON
// classes, and a real POST to a stand-in service on 127.0.0.1 whose
// received body is parsed and compared.
#include "entrantpush.h"

#include "entrants/tests/entranttestutil.h"
#include "fixtures.h"
#include "localservers.h"

#include "core/profile.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>

using namespace vm;
using namespace vm::registration;

namespace {

// The stand-in service (tests/pushreceiver.py).
class PushReceiver : public test::LocalServer {
public:
    PushReceiver() { start({QStringLiteral(VELMAR_PUSH_RECEIVER), QString::number(port_), root()}); }
    void setMode(const char *mode)
    {
        QFile f(root() + QStringLiteral("/mode"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(mode);
    }
    QByteArray body() const
    {
        QFile f(root() + QStringLiteral("/body.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString request() const
    {
        QFile f(root() + QStringLiteral("/request.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Posts and waits (bounded) for the answer.
std::pair<int, QByteArray> post(quint16 port, const QVector<NameValuePair> &pairs)
{
    EntrantPushSettings s;
    s.port = port;
    s.timeoutMs = 10000;
    EntrantPushClient client(s);
    int status = -2;
    QByteArray answer;
    QEventLoop loop;
    client.addDriver(pairs, [&](int st, const QByteArray &a) {
        status = st;
        answer = a;
        loop.quit();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    return {status, answer};
}

using TempDataFolderPush = test::TempDataFolder;

const QString kComment = QStringLiteral("He said \"fast\" \\ back\r\nnext line\tand x=y+1 ünd Ærø 東京");

class EntrantPush : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName,"
                                              " Dr_Comments, Dr_Pay_Info, DR_Pay_Exp, Dr_Pay_Auth, Dr_Pay_Amt, DR_Club, DR_Rookie,"
                                              " DR_Manuf_1, Dr_Addr) VALUES ('S1', '7', 7, 'M=1', 'Zoë', 'O''Brien \"Jr\"', ?,"
                                              " '4111 1111 1111 1234', '12/27', 'A99881', 25.5, -1, 0, -1, NULL)"),
                               {kComment})
                        .ok());
    }
};

// Every pair is a listed column once, in order; a null is the empty text,
// numbers are plain, yes/no columns True/False; card fields never in clear.
TEST_P(EntrantPush, PairsOfAStoredEntrant)
{
    QVector<NameValuePair> pairs;
    QString error;
    ASSERT_TRUE(CreateDataValuePairsForDriverEntry(db(), QStringLiteral("S1"), QStringLiteral("7"), true, &pairs, &error)) << error.toStdString();
    QStringList names;
    for (const NameValuePair &p : pairs)
        names << p.name;
    EXPECT_EQ(names, EntrantPushColumns(true, true));
    EXPECT_EQ(names.size(), 52);
    EXPECT_EQ(names.last(), QStringLiteral("Dr_Pay_Print"));
    struct Case {
        const char *name, *value;
    } cases[] = {
        {"Dr_Name", "Zoë"},          {"Dr_LName", "O'Brien \"Jr\""}, {"Dr_ZOVA_No", "M=1"},
        {"Dr_Addr", ""},             {"Dr_Pay_Amt", "25.5"},         {"Dr_Club", "True"},
        {"Dr_Rookie", "False"},      {"Dr_Manuf_1", "-1"},           {"Dr_Number_Int", "7"},
        {"Dr_Pay_Info", "**** **** **** 1234"}, {"Dr_Pay_Auth", "A*9881"}, {"Dr_Pay_Exp", ""},
        {"Dr_Pay_Print", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetResponseValue(pairs, QString::fromUtf8(c.name)), QString::fromUtf8(c.value)) << c.name;
    EXPECT_EQ(GetResponseValue(pairs, QStringLiteral("Dr_Comments")), kComment);

    QVector<NameValuePair> existing;
    ASSERT_TRUE(CreateDataValuePairsForDriverEntry(db(), QStringLiteral("S1"), QStringLiteral("7"), false, &existing));
    EXPECT_EQ(existing.size(), 51);
    EXPECT_EQ(existing.last().name, QStringLiteral("Dr_Medical"));
    EXPECT_FALSE(CreateDataValuePairsForDriverEntry(db(), QStringLiteral("S1"), QStringLiteral("8"), true, &existing, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A real POST: the service receives one compact JSON object with the
// Content-Type header, members in order, every value intact (quotes,
// reverse solidus, "=", line breaks, tabs, non-ASCII letters), no card
// number; its answer (plain object or a JSON string holding it) gives the
// stored entrant back.
TEST_P(EntrantPush, PostToTheLocalServiceRoundTrips)
{
    PushReceiver service;
    ASSERT_TRUE(service.ready()) << service.output().toStdString();
    QVector<NameValuePair> pairs;
    ASSERT_TRUE(CreateDataValuePairsForDriverEntry(db(), QStringLiteral("S1"), QStringLiteral("7"), true, &pairs));
    for (const char *mode : {"object", "string"}) {
        service.setMode(mode);
        const auto [status, answer] = post(service.port(), pairs);
        ASSERT_EQ(status, 200) << answer.toStdString();
        EXPECT_EQ(service.request(), QStringLiteral("/api/drivers/addDriver\napplication/json\n"));
        const QByteArray body = service.body();
        EXPECT_FALSE(body.contains("4111")) << body.toStdString();
        EXPECT_FALSE(body.contains("12/27"));
        EXPECT_FALSE(body.contains('\n'));
        QJsonParseError pe{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &pe);
        ASSERT_TRUE(doc.isObject()) << pe.errorString().toStdString();
        const QJsonObject received = doc.object();
        ASSERT_EQ(received.size(), pairs.size());
        int at = -1;
        for (const NameValuePair &p : pairs) {
            EXPECT_EQ(received.value(p.name).toString(), p.value) << p.name.toStdString();
            const int next = body.indexOf('"' + p.name.toUtf8() + "\":");
            EXPECT_GT(next, at) << p.name.toStdString();
            at = next;
        }
        const PushOutcome o = ReadPushAnswer(status, answer);
        ASSERT_EQ(o.kind, PushOutcome::Kind::Added) << o.message.toStdString();
        EXPECT_EQ(o.classDes, QStringLiteral("S1"));
        EXPECT_EQ(o.number, QStringLiteral("7"));
        EXPECT_EQ(o.name, QStringLiteral("Zoë O'Brien \"Jr\""));
        EXPECT_TRUE(o.closeWindow());
    }
}

// Refusals and failures: another status, a bad answer, nobody listening.
TEST_P(EntrantPush, RefusalsAndFailures)
{
    PushReceiver service;
    ASSERT_TRUE(service.ready());
    const QVector<NameValuePair> pairs{{QStringLiteral("Dr_Name"), QStringLiteral("Ann")}};
    service.setMode("status500");
    auto [status, answer] = post(service.port(), pairs);
    EXPECT_EQ(status, 500);
    PushOutcome o = ReadPushAnswer(status, answer);
    EXPECT_EQ(o.kind, PushOutcome::Kind::Refused);
    EXPECT_EQ(o.message, QStringLiteral("ERROR Adding Driver: "));

    service.setMode("bad");
    std::tie(status, answer) = post(service.port(), pairs);
    o = ReadPushAnswer(status, answer);
    EXPECT_EQ(o.kind, PushOutcome::Kind::BadAnswer);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("ERROR: "))) << o.message.toStdString();
    EXPECT_FALSE(o.closeWindow());

    std::tie(status, answer) = post(test::freeLocalPort(), pairs);
    EXPECT_EQ(status, -1);
    o = ReadPushAnswer(status, answer);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("ERROR Adding Driver: VelmarAPI_AddDriver ERROR: ")))
        << o.message.toStdString();
}

// The entrant (address, phone, medical note) goes to the local service only:
// a redirect to another host or port is not followed, so the other end never
// sees the entrant, and an answer that never ends stops at the cap.
TEST_F(TempDataFolderPush, TheEntrantGoesToTheServiceOnly)
{
    PushReceiver service;
    test::HostileHttpServer elsewhere;
    ASSERT_TRUE(service.ready() && elsewhere.ready());
    const QVector<NameValuePair> pairs{{QStringLiteral("Dr_Addr"), QStringLiteral("1 Main St")},
                                       {QStringLiteral("Dr_Phone1"), QStringLiteral("555-0100")},
                                       {QStringLiteral("Dr_Medical"), QStringLiteral("asthma")}};
    const QString away = elsewhere.baseUrl() + QStringLiteral("/api/drivers/addDriver");
    const QString awayByName = QStringLiteral("http://localhost:%1/api/drivers/addDriver").arg(elsewhere.port());
    struct Case {
        const char *name;
        QString mode;
        const char *answerHolds;
    } cases[] = {
        {"307 to another port", QStringLiteral("redirect307 ") + away, "another host"},
        {"308 to another port", QStringLiteral("redirect308 ") + away, "another host"},
        {"302 to another port", QStringLiteral("redirect302 ") + away, "another host"},
        {"307 to another host name", QStringLiteral("redirect307 ") + awayByName, "another host"},
        {"an answer that never ends", QStringLiteral("endless"), "longer than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.setMode(c.mode.toUtf8().constData());
        QElapsedTimer took;
        took.start();
        auto [status, answer] = post(service.port(), pairs);
        EXPECT_LT(took.elapsed(), 10000);
        EXPECT_EQ(status, -1);
        EXPECT_TRUE(answer.contains(c.answerHolds)) << answer.left(200).constData();
        EXPECT_LE(answer.size(), 200);
        EXPECT_TRUE(elsewhere.log().isEmpty()) << elsewhere.log().join(u'|').toStdString();
        EXPECT_TRUE(service.body().contains("asthma")); // what was meant for the service went there
    }
}

// The button's whole road: the stored entrant is sent and the stored one
// read back; an entrant that cannot be read sends nothing.
TEST_P(EntrantPush, PushButtonRoad)
{
    PushReceiver service;
    ASSERT_TRUE(service.ready());
    EntrantPushSettings s;
    s.port = service.port();
    EntrantPushClient client(s);
    std::optional<PushOutcome> outcome;
    QEventLoop loop;
    PushEntrant(client, db(), QStringLiteral("S1"), QStringLiteral("7"), false, [&](const PushOutcome &o) {
        outcome = o;
        loop.quit();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    if (!outcome)
        loop.exec();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, PushOutcome::Kind::Added) << outcome->message.toStdString();
    EXPECT_EQ(outcome->number, QStringLiteral("7"));
    EXPECT_FALSE(service.body().contains("Dr_Pay_Print"));

    outcome.reset();
    QFile::remove(service.root() + QStringLiteral("/body.json"));
    PushEntrant(client, db(), QStringLiteral("S1"), QStringLiteral("99"), true, [&](const PushOutcome &o) { outcome = o; });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, PushOutcome::Kind::BadAnswer);
    EXPECT_TRUE(outcome->message.startsWith(QStringLiteral("ERROR: ")));
    EXPECT_FALSE(outcome->closeWindow());
    EXPECT_TRUE(service.body().isEmpty());
}

// The port is a setting whose default is 8080; the push is off by default.
TEST_F(TempDataFolderPush, SettingsAndTheirDefaults)
{
    SettingsProfile profile(dataPath(QStringLiteral("VmAdmin.ECF")));
    profile.load();
    EntrantPushSettings s = ReadEntrantPushSettings(profile);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.port, 8080);
    struct Case {
        const char *option, *port;
        bool enabled;
        int expected;
    } cases[] = {{"1", "9090", true, 9090}, {"True", " 18080 ", true, 18080}, {"0", "x", false, 8080},
                 {"-1", "70000", true, 8080}, {"", "", false, 8080}};
    for (const Case &c : cases) {
        ASSERT_TRUE(profile.replaceText(QStringLiteral("[APP_SETTINGS]\r\nEntrantPushOption=%1\r\nEntrantPushPort=%2\r\n")
                                            .arg(QString::fromUtf8(c.option), QString::fromUtf8(c.port))));
        s = ReadEntrantPushSettings(profile);
        EXPECT_EQ(s.enabled, c.enabled) << c.option;
        EXPECT_EQ(s.port, c.expected) << c.port;
    }
}

VM_INSTANTIATE_ENGINES(EntrantPush);

TEST(EntrantPushText, PairsLinesAndBody)
{
    struct Case {
        const char *text;
        QVector<NameValuePair> pairs;
    } cases[] = {
        {"a=1\r\nb=\r\n=v\r\n", {{"a", "1"}, {"b", ""}, {"", "v"}}},
        {"  \r\n\r\nc=x=y\r\nd=4", {{"d", "4"}}},
        {" e = 5 \r\nnoequals\r\n", {{" e ", " 5 "}}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitNameValueLines(QString::fromUtf8(c.text)), c.pairs) << c.text;
    EXPECT_EQ(BuildJsonBody({}), QByteArray("{}"));
    EXPECT_EQ(BuildJsonBody({{" ", "x"}, {"a", "q\"\\\n"}, {"b", ""}}), QByteArray("{\"a\":\"q\\\"\\\\\\n\",\"b\":\"\"}"));
    EXPECT_EQ(PairsText({{"a", "1"}, {"b", ""}}), QStringLiteral("a=1\r\nb=\r\n"));
    for (const char *card : {"4111111111111234", "12", "", "ab 9876 54"})
        EXPECT_EQ(MaskCardText(QString::fromUtf8(card)).right(4), QString::fromUtf8(card).right(4)) << card;
    EXPECT_EQ(MaskCardText(QStringLiteral("4111-1111-1111-1234")), QStringLiteral("****-****-****-1234"));
}

TEST(EntrantPushText, AnswersAndTheirValues)
{
    struct Case {
        const char *answer;
        bool ok;
        const char *classDes;
    } cases[] = {
        {"{\"DR_CLASSDES\":\"S1\",\"Dr_Number\":7}", true, "S1"},
        {"\"{\\\"Dr_ClassDes\\\":\\\"Ab\\\\\\\"c\\\"}\"", true, "Ab\"c"},
        {"{\"Dr_ClassDes\":\"S1\",\"x\":null}", false, ""},
        {"{\"Dr_ClassDes\":[1]}", false, ""},
        {"{\"Dr_ClassDes\":{}}", false, ""},
        {"[\"S1\"]", false, ""},
        {"not json", false, ""},
        {"", false, ""},
        {"{\"a\":true,\"b\":false,\"Dr_ClassDes\":\"T\",\"n\":12.5}", true, "T"},
    };
    for (const Case &c : cases) {
        QVector<NameValuePair> pairs;
        QString error;
        EXPECT_EQ(ParseAddDriverResponse(c.answer, &pairs, &error), c.ok) << c.answer;
        if (c.ok)
            EXPECT_EQ(GetResponseValue(pairs, QStringLiteral("dr_classdes")), QString::fromUtf8(c.classDes)) << c.answer;
        else
            EXPECT_FALSE(error.isEmpty()) << c.answer;
    }
    QVector<NameValuePair> pairs;
    ASSERT_TRUE(ParseAddDriverResponse("{\"a\":true,\"b\":false,\"n\":12.5,\"m\":-3}", &pairs));
    EXPECT_EQ(GetResponseValue(pairs, "a"), QStringLiteral("True"));
    EXPECT_EQ(GetResponseValue(pairs, "b"), QStringLiteral("False"));
    EXPECT_EQ(GetResponseValue(pairs, "n"), QStringLiteral("12.5"));
    EXPECT_EQ(GetResponseValue(pairs, "m"), QStringLiteral("-3"));
    EXPECT_EQ(GetResponseValue(pairs, "missing"), QString());
    EXPECT_EQ(GetResponseValue({{"A", "1"}, {"a", "2"}}, "a"), QStringLiteral("2"));
}

// Random values (quotes, reverse solidi, control characters, "=", line
// breaks, non-ASCII letters) survive the body unchanged; noise put around
// a valid answer either leaves exactly its values or is refused — it never
// yields other values.
TEST(EntrantPushText, BodiesAndAnswersUnderNoise)
{
    QRandomGenerator rng(24);
    const QString alphabet = QStringLiteral("aZ09 \"\\=/\r\n\t\x01\x1f{}[]:,ÄöüÆ東€'");
    auto randomText = [&](int maxLen) {
        QString s;
        const int n = rng.bounded(maxLen + 1);
        for (int i = 0; i < n; ++i)
            s += alphabet[rng.bounded(alphabet.size())];
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        QVector<NameValuePair> pairs;
        for (int i = 0; i < 4; ++i)
            pairs.append({QStringLiteral("N%1").arg(i) + randomText(3), randomText(12)});
        const QByteArray body = BuildJsonBody(pairs);
        QVector<NameValuePair> back;
        QString error;
        ASSERT_TRUE(ParseAddDriverResponse(body, &back, &error)) << body.toStdString() << error.toStdString();
        for (const NameValuePair &p : pairs)
            EXPECT_EQ(GetResponseValue(back, p.name), p.value);

        QByteArray noisy = body;
        const QByteArray noise = randomText(3).toUtf8();
        if (rng.bounded(2))
            noisy.prepend(noise);
        else
            noisy.append(noise);
        QVector<NameValuePair> got;
        if (ParseAddDriverResponse(noisy, &got)) {
            ASSERT_EQ(got.size(), back.size()) << noisy.toStdString();
            for (const NameValuePair &p : back)
                EXPECT_EQ(GetResponseValue(got, p.name), p.value) << noisy.toStdString();
        }
    }
}

} // namespace

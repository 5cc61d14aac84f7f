// The event's own identity: made once, at the first open that may write,
// the same for every program whatever path or server name it opens the
// event by; a new event or a copy made into another event gets its own; and
// which notices a reader of the event takes.
#include "core/announcerecord.h"
#include "db/eventdatabase.h"
#include "db/newevent.h"
#include "db/sqlexecutor.h"
#include "db/eventidentity.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QUuid>

using namespace vm;

namespace {

class EventIdentityTest : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        // An event made before events had an identity.
        ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM VarName WHERE FieldName = 'EventIdentity'").ok());
    }
    qint64 identityRows()
    {
        return ExecuteSql(db(), "SELECT COUNT(*) FROM VarName WHERE FieldName = 'EventIdentity'").scalar().toLongLong();
    }
    // The same event as a second PC names it: through a link standing for
    // its mount of the event folder, or the server by another spelling (its
    // socket and "localhost" in place of 127.0.0.1).
    OpenResult openElsewhere(bool readOnly = false)
    {
        if (engine() == DbEngine::Sqlite) {
            const QString mount = folder() + QStringLiteral("/pc2");
            if (!QFileInfo::exists(mount))
                QFile::link(folder(), mount);
            return OpenEventConnection(EventLocation::fromName(mount + u'/' + QFileInfo(event().name()).fileName()),
                                       readOnly);
        }
        const ServerSettings before = eventServer();
        ServerSettings other = before;
        other.host = QStringLiteral("localhost");
        other.socket = qEnvironmentVariable("VELMAR_TEST_MARIADB_DIR") + QStringLiteral("/run/sock");
        setEventServer(other);
        OpenResult r = OpenEventConnection(EventLocation::fromName(event().name()), readOnly);
        setEventServer(before);
        return r;
    }
    OpenResult openHere(bool readOnly = false)
    {
        return OpenEventConnection(EventLocation::fromName(event().name()), readOnly);
    }
};

TEST_P(EventIdentityTest, MadeOnceAndTheSameThroughEveryPath)
{
    ASSERT_EQ(identityRows(), 0); // an older event
    // Opened for reading only, the event is left as it is.
    OpenResult reader = openElsewhere(true);
    ASSERT_TRUE(reader.conn.isOpen()) << reader.error.toStdString();
    EXPECT_TRUE(reader.conn.eventIdentity().isEmpty());
    EXPECT_EQ(identityRows(), 0);
    EXPECT_EQ(NoticeEventKey(reader.conn), NoticePathKey(reader.conn));

    OpenResult desk = openHere();
    ASSERT_TRUE(desk.conn.isOpen()) << desk.error.toStdString();
    const QString id = desk.conn.eventIdentity();
    EXPECT_TRUE(IsEventIdentityText(id)) << id.toStdString();
    EXPECT_EQ(NoticeEventKey(desk.conn), id);
    EXPECT_EQ(identityRows(), 1);

    OpenResult second = openElsewhere();
    ASSERT_TRUE(second.conn.isOpen()) << second.error.toStdString();
    EXPECT_EQ(second.conn.eventIdentity(), id);
    if (engine() == DbEngine::Sqlite) {
        EXPECT_NE(NoticePathKey(second.conn), NoticePathKey(desk.conn)); // the paths differ, the event does not
    }
    desk.conn.close();
    second.conn.close();
    desk = openHere();
    EXPECT_EQ(desk.conn.eventIdentity(), id);
    EXPECT_EQ(identityRows(), 1);

    // The reader that opened before the identity was made learns it from
    // the first notice that names it.
    RunNotice n;
    n.classDes = QStringLiteral("STR");
    n.number = QStringLiteral("12");
    n.event = id;
    EXPECT_TRUE(NoticeIsOfEvent(reader.conn, n));
    EXPECT_EQ(reader.conn.eventIdentity(), id);
}

TEST_P(EventIdentityTest, TwoMadeAtOnceGiveOneToEveryProgram)
{
    const QString a = QStringLiteral("c1d2e3f4-0000-4000-8000-000000000002");
    const QString b = QStringLiteral("c1d2e3f4-0000-4000-8000-000000000001");
    for (const QString &id : {a, b, QStringLiteral("not an identity")})
        ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO VarName (FieldName, FieldType, FieldValue) VALUES ('EventIdentity', '', ?)",
                               {id})
                        .ok());
    OpenResult one = openHere();
    OpenResult two = openElsewhere(true);
    EXPECT_EQ(one.conn.eventIdentity(), b);
    EXPECT_EQ(two.conn.eventIdentity(), b);
    EXPECT_EQ(identityRows(), 3); // nothing made in their place
}

TEST_P(EventIdentityTest, ANewEventAndACopyIntoAnotherEventHaveTheirOwn)
{
    OpenResult first = openHere();
    const QString id = first.conn.eventIdentity();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(RenewEventIdentity(first.conn));
    EXPECT_NE(first.conn.eventIdentity(), id);
    EXPECT_TRUE(IsEventIdentityText(first.conn.eventIdentity()));
    EXPECT_EQ(identityRows(), 1);
    EXPECT_EQ(ReadEventIdentity(db()), first.conn.eventIdentity());

    // A base file that carries an identity (made from an event): the new
    // event takes a new one all the same.
    const QString base = dataPath(QStringLiteral("VmBaseEvent.add"));
    {
        OpenResult baseConn = OpenJetConnection(base);
        ASSERT_TRUE(baseConn.conn.isOpen()) << baseConn.error.toStdString();
        ASSERT_TRUE(ExecuteSql(baseConn.conn,
                               "INSERT INTO VarName (FieldName, FieldType, FieldValue) VALUES ('EventIdentity', '', ?)",
                               {id})
                        .ok());
    }
    const QString name = engine() == DbEngine::Sqlite
                             ? dataPath(QStringLiteral("New.TMR"))
                             : folder() + u'/' + event().database() + QStringLiteral("n!.TMR");
    if (engine() == DbEngine::MariaDb) {
        DbConnection admin = DbConnection::openMariaDb(eventServer(), QString());
        ExecuteSql(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1n\"").arg(event().database()));
    }
    ASSERT_TRUE(CreateEventDatabase(name, 0, QString())) << messages_.messages.join(u'\n').toStdString();
    const QString made = EventDatabase::current().connection().eventIdentity();
    EXPECT_TRUE(IsEventIdentityText(made)) << made.toStdString();
    EXPECT_NE(made, id);
    EXPECT_NE(made, first.conn.eventIdentity());
    EXPECT_EQ(ExecuteSql(EventDatabase::current().connection(),
                         "SELECT COUNT(*) FROM VarName WHERE FieldName = 'EventIdentity'")
                  .scalar()
                  .toLongLong(),
              1);
    EventDatabase::current().CloseEventDatabase();
    if (engine() == DbEngine::MariaDb) {
        DbConnection admin = DbConnection::openMariaDb(eventServer(), QString());
        ExecuteSql(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1n\"").arg(event().database()));
    }
}

TEST_P(EventIdentityTest, AReaderTakesItsOwnEventsNotices)
{
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES ('STR', '12', '1001')").ok());
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass) "
                                 "VALUES ('SUPER', 1, '12', 'STR')")
                    .ok());
    OpenResult reader = openElsewhere(false);
    ASSERT_TRUE(reader.conn.isOpen()) << reader.error.toStdString();
    const QString id = reader.conn.eventIdentity();
    const QString path = NoticePathKey(reader.conn);
    const QString otherId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_NE(otherId, id);
    const struct {
        const char *action, *classDes, *number, *member;
        QString event;
        bool taken;
    } cases[] = {
        {"Update", "STR", "12", "1001", id, true},
        {"Update", "STR", "99", "", id, true}, // its own event: the reader deals with the car
        {"Update", "STR", "12", "1001", otherId, false},
        {"Update", "STR", "12", "1001", path, true},
        {"Update", "STR", "12", "1001", path + QStringLiteral(".old"), false},
        // An older writer's notice naming no event: by its class and car.
        {"Update", "STR", "12", "1001", QString(), true},
        {"Update", " STR ", " 12 ", "", QString(), true},
        {"Update", "STR", "13", "1001", QString(), false},
        {"Update", "STS", "12", "1001", QString(), false},
        {"Update", "STR", "", "1001", QString(), true}, // an entrant's update: class and member
        {"Update", "STR", "", "1002", QString(), false},
        {"Update", "STR", "", "", QString(), false},
        {"Update", "", "12", "1001", QString(), true}, // a run without its class: the car by its number
        {"Update", "", "13", "1001", QString(), false},
        {"Update", "", "", "1001", QString(), false},
        {"PrintChallenge", "SUPER", "", "", QString(), true}, // a bracket, and its car
        {"PrintChallenge", "super", "12", "", QString(), true},
        {"PrintChallenge", "SUPER", "13", "", QString(), false},
        {"DeleteGrid", "LADIES", "", "", QString(), false},
    };
    for (const auto &c : cases) {
        RunNotice n;
        n.action = QLatin1String(c.action);
        n.classDes = QLatin1String(c.classDes);
        n.number = QLatin1String(c.number);
        n.memberId = QLatin1String(c.member);
        n.event = c.event;
        EXPECT_EQ(NoticeIsOfEvent(reader.conn, n), c.taken)
            << c.action << " " << c.classDes << " " << c.number << " " << c.member << " " << c.event.toStdString();
    }
}

VM_INSTANTIATE_ENGINES(EventIdentityTest);

} // namespace

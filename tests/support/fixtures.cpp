#include "fixtures.h"

#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/registry.h"
#include "core/secrets.h"
#include "db/eventdatabase.h"
#include "db/eventschema.h"
#include "db/sqlexecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace vm::test {

void TempDataFolder::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    DataFolder::setOverride(dir_->path());
    DataFolder::setShippedOverride(dir_->path()); // a test puts the shipped files it wants there
    setRegistryFilePath(dir_->path() + QStringLiteral("/registry.ini"));
    // The secrets file a test writes is its own, never another test's.
    savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_->path() + QStringLiteral("/config")));
    reloadSecretSettings();
    sinkGuard_ = std::make_unique<ScopedMessageSink>(&messages_);
}

void TempDataFolder::TearDown()
{
    sinkGuard_.reset();
    DataFolder::setOverride(QString());
    DataFolder::setShippedOverride(QString());
    setRegistryFilePath(QString());
    if (savedConfigHome_.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    reloadSecretSettings();
    dir_.reset();
}

QString TempDataFolder::dataPath(const QString &name) const
{
    return dir_->path() + QLatin1Char('/') + name;
}

QString baseFilesFolder()
{
    const QString env = qEnvironmentVariable("VELMAR_DATA_SOURCE");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath();
}

void copyBaseFiles(const QString &folder)
{
    const QDir src(baseFilesFolder());
    const QStringList files = src.entryList({QStringLiteral("*.add"), QStringLiteral("*.VMD")}, QDir::Files);
    for (const QString &f : files) {
        QFile::remove(folder + QLatin1Char('/') + f);
        QFile::copy(src.filePath(f), folder + QLatin1Char('/') + f);
        QFile::setPermissions(folder + QLatin1Char('/') + f, QFile::ReadOwner | QFile::WriteOwner);
    }
}

static QString readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

ServerSettings testServer(bool *ok, QString *why)
{
    ServerSettings s;
    const QString dir = qEnvironmentVariable("VELMAR_TEST_MARIADB_DIR");
    const QString port = dir.isEmpty() ? QString() : readSmallFile(dir + QStringLiteral("/port"));
    const bool found = !port.isEmpty();
    if (ok)
        *ok = found;
    if (!found) {
        if (why)
            *why = QStringLiteral("The MariaDB test server is not running (VELMAR_TEST_MARIADB_DIR=%1). "
                                  "Run the tests through ctest or ./test.sh.")
                       .arg(dir);
        return s;
    }
    s.host = QStringLiteral("127.0.0.1");
    s.port = port.toInt();
    s.user = QStringLiteral("velmar");
    s.password = readSmallFile(dir + QStringLiteral("/password"));
    return s;
}

std::unique_ptr<TestEvent> TestEvent::create(DbEngine engine, const QString &kind, const QString &folder,
                                             QString *error)
{
    auto ev = std::unique_ptr<TestEvent>(new TestEvent);
    ev->engine_ = engine;
    if (engine == DbEngine::Sqlite) {
        ev->name_ = folder + QStringLiteral("/event.TMR");
        const QString base = QDir(baseFilesFolder()).filePath(BaseFileName(kind));
        QFile::remove(ev->name_);
        if (!QFile::copy(base, ev->name_)) {
            *error = QStringLiteral("cannot copy ") + base;
            return nullptr;
        }
        QFile::setPermissions(ev->name_, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        bool ok = false;
        const ServerSettings server = testServer(&ok, error);
        if (!ok)
            return nullptr;
        setEventServer(server);
        static int counter = 0;
        ev->database_ = QStringLiteral("vt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        ev->name_ = folder + QLatin1Char('/') + ev->database_ + QStringLiteral("!.TMR");
        DbConnection admin = DbConnection::openMariaDb(server, QString(), {}, nullptr, error);
        if (!admin.isOpen())
            return nullptr;
        ExecuteSql(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(ev->database_));
        const SqlResult made = ExecuteSql(admin, QStringLiteral("CREATE DATABASE \"%1\"").arg(ev->database_));
        if (!made.ok()) {
            *error = made.error;
            return nullptr;
        }
        DbConnection c = DbConnection::openMariaDb(server, ev->database_, {}, nullptr, error);
        if (!c.isOpen() || !CreateEventSchema(c, kind, error))
            return nullptr;
    }
    ev->conn_ = ev->open();
    if (!ev->conn_.isOpen()) {
        *error = QStringLiteral("cannot open ") + ev->name_;
        return nullptr;
    }
    return ev;
}

TestEvent::~TestEvent()
{
    conn_.close();
    if (engine_ == DbEngine::MariaDb && !database_.isEmpty()) {
        DbConnection admin = DbConnection::openMariaDb(testServer(), QString());
        if (admin.isOpen())
            ExecuteSql(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(database_));
    }
}

DbConnection TestEvent::open(bool readOnly) const
{
    OpenResult r = OpenEventConnection(EventLocation::fromName(name_), readOnly);
    return std::move(r.conn);
}

void EventTest::SetUp()
{
    TempDataFolder::SetUp();
    copyBaseFiles(folder());
    QString error;
    event_ = TestEvent::create(GetParam(), kind(), folder(), &error);
    ASSERT_TRUE(event_) << "cannot create a test event: " << error.toStdString();
}

void EventTest::TearDown()
{
    EventDatabase::current().CloseEventDatabase();
    event_.reset();
    TempDataFolder::TearDown();
}

std::string engineName(const ::testing::TestParamInfo<DbEngine> &info)
{
    return info.param == DbEngine::Sqlite ? "SQLite" : "MariaDB";
}

bool writeShippedFile(const QString &path, const QByteArray &plain)
{
    QString error;
    const QByteArray bytes = ShippedDataFileFromSource(plain, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.toStdString();
    const bool written = !bytes.isEmpty() && WriteWholeFileBytes(bytes, path);
    EXPECT_TRUE(written) << path.toStdString();
    return written;
}

bool writeTestFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    EXPECT_TRUE(written) << path.toStdString();
    return written;
}

QByteArray readTestFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace vm::test

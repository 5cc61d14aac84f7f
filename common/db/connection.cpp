#include "db/connection.h"

#include "db/statementcache.h"
#include "db/walcheckpointer.h"

#include <sqlite3.h>

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace vm {

namespace {

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("vm-conn-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

bool runPragma(QSqlDatabase &db, const QString &sql, QSqlError *err)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        if (err)
            *err = q.lastError();
        return false;
    }
    while (q.next()) {
    }
    return true;
}

// The session every MariaDB connection of the suite runs in.
bool setUpMariaSession(QSqlDatabase &db, const ConnectionOptions &opt, QSqlError *err)
{
    // One SQL for both engines: "..." quotes identifiers, || joins texts,
    // a backslash inside quotes is an ordinary character.
    const int lockWaitSeconds = qMax(1, (opt.lockWaitMs + 999) / 1000);
    if (!runPragma(db, QStringLiteral("SET SESSION sql_mode='ANSI_QUOTES,PIPES_AS_CONCAT,NO_BACKSLASH_ESCAPES,NO_ENGINE_SUBSTITUTION'"), err)
        || !runPragma(db, QStringLiteral("SET SESSION innodb_lock_wait_timeout=%1").arg(lockWaitSeconds), err)
        || !runPragma(db, QStringLiteral("SET SESSION lock_wait_timeout=%1").arg(lockWaitSeconds), err)
        || !runPragma(db, QStringLiteral("SET NAMES utf8mb4"), err))
        return false;
    if (opt.readOnly)
        runPragma(db, QStringLiteral("SET SESSION TRANSACTION READ ONLY"), nullptr);
    return true;
}

void setOut(OpenError *why, OpenError v, QString *error, const QString &text)
{
    if (why)
        *why = v;
    if (error)
        *error = text;
}

} // namespace

DbConnection::DbConnection() = default;

DbConnection::~DbConnection() { close(); }

void DbConnection::startCache() { statements_ = std::make_unique<StatementCache>(name_); }

DbConnection::DbConnection(DbConnection &&other) noexcept
    : name_(std::move(other.name_)), statements_(std::move(other.statements_)),
      checkpointer_(std::move(other.checkpointer_)), engine_(other.engine_),
      location_(std::move(other.location_)), eventIdentity_(std::move(other.eventIdentity_)), readOnly_(other.readOnly_),
      connectionLost_(other.connectionLost_), waitForLostServer_(other.waitForLostServer_),
      options_(other.options_), server_(other.server_)
{
    other.name_.clear();
}

DbConnection &DbConnection::operator=(DbConnection &&other) noexcept
{
    if (this != &other) {
        close();
        name_ = std::move(other.name_);
        statements_ = std::move(other.statements_);
        checkpointer_ = std::move(other.checkpointer_);
        engine_ = other.engine_;
        location_ = std::move(other.location_);
        eventIdentity_ = std::move(other.eventIdentity_);
        readOnly_ = other.readOnly_;
        connectionLost_ = other.connectionLost_;
        waitForLostServer_ = other.waitForLostServer_;
        options_ = other.options_;
        server_ = other.server_;
        other.name_.clear();
    }
    return *this;
}

void DbConnection::close()
{
    if (name_.isEmpty())
        return;
    checkpointer_.reset(); // its worker's connection closes first
    statements_.reset();   // before the connection goes
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
    eventIdentity_.clear();
}

bool DbConnection::reopen(int waitMs, QString *error)
{
    if (engine_ != DbEngine::MariaDb || name_.isEmpty()) {
        connectionLost_ = false;
        return !name_.isEmpty();
    }
    // The old connection's prepared statements belong to the old session.
    statements_.reset();
    inTransaction_ = false;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    QElapsedTimer clock;
    clock.start();
    QString why;
    int pauseMs = 200;
    for (;;) {
        if (db.isOpen())
            db.close();
        if (db.open()) {
            QSqlError err;
            if (setUpMariaSession(db, options_, &err)) {
                startCache();
                connectionLost_ = false;
                retryableFailure_ = false;
                return true;
            }
            why = err.text();
        } else {
            why = db.lastError().text();
        }
        if (why.trimmed().isEmpty())
            why = QStringLiteral("the server at ") + location_ + QStringLiteral(" did not answer");
        const qint64 left = waitMs - clock.elapsed();
        if (left <= 0)
            break;
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(pauseMs, left)));
        pauseMs = qMin(pauseMs * 2, kReconnectPauseMaxMs);
    }
    // Still lost: the executor tries again before its next statement and
    // reports the statement lost while the server cannot be reached.
    startCache();
    if (error)
        *error = why;
    return false;
}

QSqlDatabase DbConnection::db() const
{
    return name_.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name_, false);
}

DbConnection DbConnection::openSqlite(const QString &path, const ConnectionOptions &opt,
                                      OpenError *why, QString *error)
{
    setOut(why, OpenError::None, error, QString());
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        setOut(why, OpenError::Missing, error, QStringLiteral("File not found: ") + path);
        return {};
    }
    DbConnection c;
    c.name_ = newConnectionName();
    c.engine_ = DbEngine::Sqlite;
    c.location_ = fi.absoluteFilePath();
    c.readOnly_ = opt.readOnly;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.name_);
        db.setDatabaseName(c.location_);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(opt.lockWaitMs);
        if (opt.readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open()) {
            setOut(why, OpenError::Refused, error, db.lastError().text());
            c.close();
            return {};
        }
        // The first read shows whether the file is a database at all.
        QSqlError err;
        if (!runPragma(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &err)) {
            const bool notDb = Dialect::forEngine(DbEngine::Sqlite).isNotADatabase(err);
            setOut(why, notDb ? OpenError::NotADatabase : OpenError::Refused, error, err.text());
            db.close();
            c.close();
            return {};
        }
        runPragma(db, QStringLiteral("PRAGMA synchronous=FULL"), nullptr);
    }
    c.startCache();
    if (opt.writeAheadLog)
        c.useWriteAheadLog();
    return c;
}

std::optional<ContentMark> DbConnection::contentMark() const
{
    sqlite3 *h = engine_ == DbEngine::Sqlite && statements_ ? statements_->sqliteHandle() : nullptr;
    if (!h)
        return std::nullopt;
    unsigned version = 0;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    return ContentMark{version, static_cast<long long>(sqlite3_total_changes64(h))};
}

void DbConnection::useWriteAheadLog()
{
    if (engine_ != DbEngine::Sqlite || name_.isEmpty() || readOnly_ || checkpointer_)
        return;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    runPragma(db, QStringLiteral("PRAGMA journal_mode=WAL"), nullptr);
    if (sqlite3 *h = statements_->sqliteHandle())
        checkpointer_ = std::make_unique<WalCheckpointer>(h, location_);
}

DbConnection DbConnection::createSqlite(const QString &path, QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("File exists: ") + path;
        return {};
    }
    DbConnection c;
    c.name_ = newConnectionName();
    c.engine_ = DbEngine::Sqlite;
    c.location_ = QFileInfo(path).absoluteFilePath();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.name_);
        db.setDatabaseName(c.location_);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
            c.close();
            return {};
        }
        runPragma(db, QStringLiteral("PRAGMA synchronous=FULL"), nullptr);
    }
    c.startCache();
    return c;
}

DbConnection DbConnection::openMariaDb(const ServerSettings &server, const QString &database,
                                       const ConnectionOptions &opt, OpenError *why,
                                       QString *error)
{
    setOut(why, OpenError::None, error, QString());
    DbConnection c;
    c.name_ = newConnectionName();
    c.engine_ = DbEngine::MariaDb;
    c.location_ = (server.socket.isEmpty() ? server.host + QLatin1Char(':') + QString::number(server.port)
                                           : server.socket)
        + QLatin1Char('/') + database;
    c.readOnly_ = opt.readOnly;
    c.options_ = opt;
    c.server_ = server;
    {
        const QString driver = QSqlDatabase::isDriverAvailable(QStringLiteral("QMARIADB"))
            ? QStringLiteral("QMARIADB")
            : QStringLiteral("QMYSQL");
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, c.name_);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setPassword(server.password);
        db.setDatabaseName(database);
        QString options = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%3")
                              .arg(qMax(1, server.connectTimeoutSeconds))
                              .arg(qMax(1, server.readTimeoutSeconds))
                              .arg(qMax(1, server.writeTimeoutSeconds));
        if (!server.socket.isEmpty())
            options += QStringLiteral(";UNIX_SOCKET=") + server.socket;
        db.setConnectOptions(options);
        if (!db.open()) {
            // The driver's text never holds the password; it may name the user.
            setOut(why, OpenError::Refused, error, db.lastError().text());
            c.close();
            return {};
        }
        QSqlError err;
        if (!setUpMariaSession(db, opt, &err)) {
            setOut(why, OpenError::Refused, error, err.text());
            db.close();
            c.close();
            return {};
        }
    }
    c.startCache();
    return c;
}

QString NoticeEventKey(const DbConnection &conn)
{
    if (conn.isOpen() && !conn.eventIdentity().isEmpty())
        return conn.eventIdentity();
    return NoticePathKey(conn);
}

QString NoticePathKey(const DbConnection &conn)
{
    if (!conn.isOpen())
        return QString();
    if (conn.engine() == DbEngine::MariaDb)
        return QStringLiteral("db:") + conn.location().section(QLatin1Char('/'), -1);
    return conn.location();
}

} // namespace vm

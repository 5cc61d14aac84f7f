#pragma once
// An open connection to an event database, the master database or any other
// event file: an SQLite file by default, a database on a shared MariaDB server
// when several PCs time one event.

#include "db/dialect.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

namespace vm {

// Where a MariaDB server is and how to log in. The password is a secret: it is
// never logged or shown.
struct ServerSettings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString socket; // a local socket path; used instead of host and port when set
    QString user;
    QString password;
    // The client's time-outs: a server that does not answer a connect, or
    // stops answering in the middle of a statement or its reply, is given up
    // after these (and the connection counts as lost) instead of holding the
    // program for minutes. The read time-out stays well above the lock wait
    // of ConnectionOptions, which a statement may spend waiting for another
    // PC's lock.
    int connectTimeoutSeconds = 2;
    int readTimeoutSeconds = 10;
    int writeTimeoutSeconds = 10;
};

struct ConnectionOptions {
    bool readOnly = false;
    // How long the engine itself waits for another connection's lock before it
    // reports the lock; the executor then waits and retries once more.
    int lockWaitMs = 2000;
    // SQLite: switch the file to the write-ahead log at the open. An opener
    // that first checks what the file is leaves it off and calls
    // useWriteAheadLog() once the file proved to be what it wants, so a file
    // it refuses is left as it was.
    bool writeAheadLog = true;
};

enum class OpenError { None, Missing, NotADatabase, Refused };

// What an SQLite connection knows of its event file's rows at one moment:
// the data version of the file as the connection last read it (it moves with
// every commit, this connection's or another's, seen once a transaction
// begins) and the rows this connection has changed since it opened (which
// moves with a change not committed yet). Two equal marks, each taken inside
// a transaction, mean the file held the same rows at both.
struct ContentMark {
    unsigned dataVersion = 0;
    long long ownChanges = 0;
    friend bool operator==(const ContentMark &, const ContentMark &) = default;
};

class DbConnection {
public:
    DbConnection();
    ~DbConnection();
    DbConnection(DbConnection &&other) noexcept;
    DbConnection &operator=(DbConnection &&other) noexcept;
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Opens an existing SQLite file (never creates one). WAL journal (unless
    // the options leave it off), synchronous FULL. A file that is not a
    // database gives NotADatabase.
    static DbConnection openSqlite(const QString &path, const ConnectionOptions &opt = {},
                                   OpenError *why = nullptr, QString *error = nullptr);
    // Creates a new, empty SQLite file (replacing none: fails when it exists).
    static DbConnection createSqlite(const QString &path, QString *error = nullptr);
    // Opens database `database` on a MariaDB server. An empty `database`
    // connects to the server only (to create one).
    static DbConnection openMariaDb(const ServerSettings &server, const QString &database,
                                    const ConnectionOptions &opt = {}, OpenError *why = nullptr,
                                    QString *error = nullptr);

    bool isOpen() const { return !name_.isEmpty(); }
    void close();

    // SQLite opened read and write: switches the file to the write-ahead log
    // (the first write to it) and takes over its log copying. Nothing to do
    // on MariaDB or on a read-only file.
    void useWriteAheadLog();

    // Opens a MariaDB connection again after the server lost it (a restart,
    // a killed connection): same server, login and database, the same
    // session settings; the statements kept for the old connection are
    // dropped. Tries until `waitMs` has passed, the pause between tries
    // growing from 200 ms to at most kReconnectPauseMaxMs. Nothing to do on
    // SQLite.
    bool reopen(int waitMs = 0, QString *error = nullptr);
    static constexpr int kReconnectPauseMaxMs = 2000;
    // Set by the executor when the server lost the connection; cleared by
    // reopen().
    void noteConnectionLost() { connectionLost_ = true; }
    bool connectionLostSeen() const { return connectionLost_; }
    // Whether a unit of work waits for a lost server to come back (the
    // default) or, when it cannot be reached again at once, gives up at once
    // so the caller can keep its data and go on (the timing desk).
    void setWaitForLostServer(bool on) { waitForLostServer_ = on; }
    bool waitsForLostServer() const { return waitForLostServer_; }
    // MariaDB: where the server is (for a probe made on another thread with
    // a connection of its own); default settings on SQLite.
    const ServerSettings &server() const { return server_; }

    QSqlDatabase db() const;
    DbEngine engine() const { return engine_; }
    const Dialect &dialect() const { return Dialect::forEngine(engine_); }
    // The file path or "server/database" (no secret); for messages and logs.
    const QString &location() const { return location_; }
    bool readOnly() const { return readOnly_; }
    // The event's own identity (db/eventidentity.h), as read or
    // made when the event was opened; empty when none is known yet.
    const QString &eventIdentity() const { return eventIdentity_; }
    void setEventIdentity(const QString &identity) { eventIdentity_ = identity; }

    // Prepared statements of this connection, kept for reuse by the
    // executor (nullptr when the connection is closed).
    class StatementCache *statements() const { return statements_.get(); }

    // Set by the executor when a statement met a lock, a deadlock or a lost
    // connection: the transaction it ran in cannot commit and must run again.
    void noteRetryableFailure() { retryableFailure_ = true; }
    bool retryableFailureSeen() const { return retryableFailure_; }
    void clearRetryableFailure() { retryableFailure_ = false; }

    // True between the start of an SqlTransaction and its commit or
    // rollback. The executor never runs a single statement again inside
    // a transaction: the whole transaction is what runs again.
    bool inTransaction() const { return inTransaction_; }
    void setInTransaction(bool on) { inTransaction_ = on; }
    // The mark of the file's rows as this connection sees them now (SQLite;
    // none on MariaDB or when closed). Current only inside a transaction.
    std::optional<ContentMark> contentMark() const;

private:
    void startCache();

    QString name_; // Qt connection name
    std::unique_ptr<class StatementCache> statements_;
    std::unique_ptr<class WalCheckpointer> checkpointer_;
    DbEngine engine_ = DbEngine::Sqlite;
    QString location_;
    QString eventIdentity_;
    bool readOnly_ = false;
    bool retryableFailure_ = false;
    bool inTransaction_ = false;
    bool connectionLost_ = false;
    bool waitForLostServer_ = true;
    ConnectionOptions options_;
    ServerSettings server_;
};

// The event a notice of this connection names: the event's own identity
// (the same on every PC, whatever path or server name it uses), or, when
// the event has none yet, NoticePathKey.
QString NoticeEventKey(const DbConnection &conn);
// How notices of older writers named their event: the event file's absolute
// path (SQLite), or "db:" and the database name (MariaDB).
QString NoticePathKey(const DbConnection &conn);

} // namespace vm

#include "db/dialect.h"

#include "db/columndef.h"

#include <QSqlError>
#include <QStringList>

namespace vm {

namespace {

QString defaultClause(const ColumnDef &c)
{
    return c.defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + c.defaultValue;
}

// SQLite's NOCASE order: the texts' code points with the ASCII capitals read
// as small letters. The folded prefix is the smallest text that begins with
// it; the returned text is the smallest above every such text (the last code
// point raised by one, passing over the capitals and the surrogates, which
// no folded text holds), or empty when there is none (every code point the
// highest).
QString foldAsciiCase(const QString &text)
{
    QString t = text;
    for (QChar &c : t) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return t;
}

QString prefixSuccessor(const QString &folded)
{
    QList<uint> points = folded.toUcs4();
    while (!points.isEmpty()) {
        uint &c = points.last();
        if (c < 0x10FFFF) {
            ++c;
            if (c >= 'A' && c <= 'Z')
                c = 'Z' + 1;
            else if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xE000;
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
        }
        points.removeLast();
    }
    return QString();
}

class SqliteDialect final : public Dialect {
public:
    DbEngine engine() const override { return DbEngine::Sqlite; }

    QString columnType(const ColumnDef &c) const override
    {
        switch (c.type) {
        case ColumnType::Id:
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case ColumnType::Int:
            return QStringLiteral("INTEGER") + defaultClause(c);
        case ColumnType::Real:
            return QStringLiteral("DOUBLE") + defaultClause(c);
        case ColumnType::Text:
            return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(c.length) + defaultClause(c);
        case ColumnType::Memo:
            return QStringLiteral("TEXT COLLATE NOCASE") + defaultClause(c);
        }
        return QString();
    }

    QString tableOptions() const override { return QString(); }

    bool isLockError(const QSqlError &e) const override
    {
        const QString code = e.nativeErrorCode();
        // SQLITE_BUSY (5) and SQLITE_LOCKED (6), with their extended codes.
        bool ok = false;
        const int n = code.toInt(&ok);
        if (ok && ((n & 0xff) == 5 || (n & 0xff) == 6))
            return true;
        const QString t = e.databaseText() + QLatin1Char(' ') + e.driverText();
        return t.contains(QLatin1String("database is locked"))
            || t.contains(QLatin1String("database table is locked"));
    }

    // A file on this PC: there is no connection to lose.
    bool isConnectionLost(const QSqlError &) const override { return false; }

    bool isNotADatabase(const QSqlError &e) const override
    {
        const QString code = e.nativeErrorCode();
        bool ok = false;
        const int n = code.toInt(&ok);
        if (ok && ((n & 0xff) == 26 || (n & 0xff) == 11))
            return true;
        const QString t = e.databaseText() + QLatin1Char(' ') + e.driverText();
        return t.contains(QLatin1String("file is not a database"))
            || t.contains(QLatin1String("database disk image is malformed"));
    }

    QString upsert(const QString &table, const QStringList &columns,
                   const QStringList &keyColumns) const override
    {
        QStringList marks, sets;
        for (const QString &c : columns) {
            marks << QStringLiteral("?");
            if (!keyColumns.contains(c, Qt::CaseInsensitive))
                sets << c + QStringLiteral("=excluded.") + c;
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO ")
                          .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')),
                               keyColumns.join(QLatin1Char(',')));
        sql += sets.isEmpty() ? QStringLiteral("NOTHING")
                              : QStringLiteral("UPDATE SET ") + sets.join(QLatin1Char(','));
        return sql;
    }

    PrefixMatch beginsWith(const QString &column, const QString &prefix) const override
    {
        const QString low = foldAsciiCase(prefix);
        const QString high = prefixSuccessor(low);
        // The collation named, so that a column of a file made elsewhere
        // without it still compares so (found then without the index).
        if (high.isEmpty())
            return {column + QStringLiteral(" >= ? COLLATE NOCASE"), {low}};
        return {column + QStringLiteral(" >= ? COLLATE NOCASE AND ") + column + QStringLiteral(" < ? COLLATE NOCASE"),
                {low, high}};
    }
    QString forUpdate() const override { return QString(); }
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString writeIsolation() const override { return QString(); }
    // The first read fixes the moment (a reader of the write-ahead log).
    QString beginConsistentRead() const override { return QStringLiteral("BEGIN DEFERRED"); }
    bool transactionalDdl() const override { return true; }
};

class MariaDbDialect final : public Dialect {
public:
    DbEngine engine() const override { return DbEngine::MariaDb; }

    QString columnType(const ColumnDef &c) const override
    {
        switch (c.type) {
        case ColumnType::Id:
            return QStringLiteral("INT NOT NULL AUTO_INCREMENT PRIMARY KEY");
        case ColumnType::Int:
            return QStringLiteral("INT") + defaultClause(c);
        case ColumnType::Real:
            return QStringLiteral("DOUBLE") + defaultClause(c);
        case ColumnType::Text:
            // Long texts go off the row: a wide table of VARCHARs would pass
            // the server's row size limit.
            if (c.length > 64)
                return QStringLiteral("TEXT") + defaultClause(c);
            return QStringLiteral("VARCHAR(%1)").arg(c.length) + defaultClause(c);
        case ColumnType::Memo:
            return QStringLiteral("MEDIUMTEXT") + defaultClause(c);
        }
        return QString();
    }

    QString tableOptions() const override
    {
        return QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci");
    }

    bool isLockError(const QSqlError &e) const override
    {
        const QString code = e.nativeErrorCode();
        // 1205 lock wait timeout, 1213 deadlock, 1206 lock table full.
        return code == QLatin1String("1205") || code == QLatin1String("1213")
            || code == QLatin1String("1206");
    }

    bool isConnectionLost(const QSqlError &e) const override
    {
        const QString code = e.nativeErrorCode();
        // Every way the server can be gone, treated alike: 2002 and 2003
        // cannot connect (socket, TCP), 2006 server has gone away, 2013
        // lost connection during query, 2055 lost connection (system
        // error), 2026 the secure connection failed; 1053 server shutdown
        // in progress, 1927 connection killed, 4031 disconnected for
        // inactivity.
        static const QStringList lost{QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2006"),
                                      QStringLiteral("2013"), QStringLiteral("2026"), QStringLiteral("2055"),
                                      QStringLiteral("1053"), QStringLiteral("1927"), QStringLiteral("4031")};
        return lost.contains(code);
    }

    bool isNotADatabase(const QSqlError &) const override { return false; }

    QString upsert(const QString &table, const QStringList &columns,
                   const QStringList &keyColumns) const override
    {
        QStringList marks, sets;
        for (const QString &c : columns) {
            marks << QStringLiteral("?");
            if (!keyColumns.contains(c, Qt::CaseInsensitive))
                sets << c + QStringLiteral("=VALUES(") + c + QLatin1Char(')');
        }
        if (sets.isEmpty())
            sets << keyColumns.first() + QLatin1Char('=') + keyColumns.first();
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON DUPLICATE KEY UPDATE %4")
            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')),
                 sets.join(QLatin1Char(',')));
    }

    // The server finds the range of the column's index for a bound pattern
    // by itself, in the column's own collation.
    PrefixMatch beginsWith(const QString &column, const QString &prefix) const override
    {
        return {column + QStringLiteral(" LIKE ? ESCAPE '!'"), {LikePattern(prefix) + u'%'}};
    }
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    QString beginWrite() const override { return QStringLiteral("START TRANSACTION"); }
    // For the next transaction only: a read of a second car's runs after
    // its lock was granted must count what the other desk just committed.
    QString writeIsolation() const override
    {
        return QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    }
    // Repeatable read: WITH CONSISTENT SNAPSHOT is a snapshot of one moment
    // for every table read after it.
    QString beginConsistentRead() const override
    {
        return QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT");
    }
    bool transactionalDdl() const override { return false; }
};

} // namespace

QString LikePattern(const QString &text, bool wildcards)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar ch : text) {
        if (ch == u'!' || ch == u'%' || ch == u'_')
            out += u'!';
        if (wildcards && ch == u'*')
            out += u'%';
        else if (wildcards && ch == u'?')
            out += u'_';
        else
            out += ch;
    }
    return out;
}

const Dialect &Dialect::forEngine(DbEngine engine)
{
    static const SqliteDialect sqlite;
    static const MariaDbDialect maria;
    return engine == DbEngine::Sqlite ? static_cast<const Dialect &>(sqlite)
                                      : static_cast<const Dialect &>(maria);
}

} // namespace vm

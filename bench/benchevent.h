#pragma once
// The scratch event every benchmark times on: a copy of the standard base
// file at `path`, opened on SQLite. A benchmark that cannot make it stops.
#include "db/connection.h"
#include "db/eventschema.h"
#include "db/sqlexecutor.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace vm::bench {

inline DbConnection OpenBenchEvent(const QString &path)
{
    QString err;
    if (!WriteBaseFile(path, QStringLiteral("Event"), &err))
        qFatal("base file: %s", qPrintable(err));
    return DbConnection::openSqlite(path);
}

// A benchmark's scratch event: a folder of its own, kept while the program
// runs, and the base event file `name` in it, open.
struct ScratchEvent {
    std::unique_ptr<QTemporaryDir> dir;
    DbConnection conn;
};

inline ScratchEvent OpenScratchEvent(const QString &name = QStringLiteral("bench.TMR"))
{
    ScratchEvent e;
    e.dir = std::make_unique<QTemporaryDir>();
    e.conn = OpenBenchEvent(e.dir->filePath(name));
    return e;
}

// Class k of a scratch event ("C0", "C1", ...) and the index factor the
// indexed benchmarks give it.
inline QString BenchClass(int k) { return QStringLiteral("C%1").arg(k); }
inline double BenchClassIndex(int k) { return 0.8 + (k % 7) * 0.03; }

// `count` rows of `table`, one statement run per row with the values
// rowValues(i) gives for `columns` (i from 0).
inline void InsertRows(DbConnection &conn, const QString &table, const QStringList &columns, int count,
                       const std::function<QVariantList(int)> &rowValues)
{
    QStringList marks;
    for (int k = 0; k < columns.size(); ++k)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    for (int i = 0; i < count; ++i)
        ExecuteSql(conn, sql, rowValues(i));
}

// Empties the tables a benchmark fills afresh.
inline void ClearTables(DbConnection &conn, std::initializer_list<const char *> tables)
{
    for (const char *t : tables)
        ExecuteSql(conn, QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

// The read of the floors: every row of each statement, every value taken as
// text; the number of characters read.
inline qint64 ReadAllAsText(DbConnection &conn, std::initializer_list<const char *> statements)
{
    qint64 size = 0;
    for (const char *sql : statements) {
        const SqlResult r = ExecuteSql(conn, QString::fromLatin1(sql));
        for (const QSqlRecord &rec : r.rows)
            for (int i = 0; i < rec.count(); ++i)
                size += rec.value(i).toString().size();
    }
    return size;
}

// The same, read the way the stores' lean reader reads: each row in place,
// no record made of it, each value taken as text.
inline qint64 ReadAllInPlace(DbConnection &conn, std::initializer_list<const char *> statements)
{
    qint64 size = 0;
    for (const char *sql : statements) {
        const SqlResult r = ExecuteSqlRowsTyped(conn, QString::fromLatin1(sql), {}, [&](const SqlRowRef &row) {
            for (int i = 0; i < row.count(); ++i)
                size += row.toString(i).size();
        });
        if (!r.ok())
            return 0;
    }
    return size;
}

// The timed runs of the scratch events, the same on every start from a seed:
// a clean run, a DNF (status 2, about one in 23) or a DNS (8, one in 41);
// 40 to 60 seconds; one to two cones on about one run in seven.
class RunRoller {
public:
    struct Run {
        unsigned roll = 0;
        int status = 1;
        double time = 0;
        int cones = 0;
    };

    explicit RunRoller(unsigned seed = 12345) : seed_(seed) {}

    Run next()
    {
        seed_ = seed_ * 1103515245u + 12345u;
        Run r;
        r.roll = (seed_ >> 8) % 100000;
        r.status = r.roll % 23 == 0 ? 2 : (r.roll % 41 == 0 ? 8 : 1);
        r.time = 40.0 + double(r.roll % 20000) / 1000.0;
        r.cones = int(r.roll % 7 == 0 ? r.roll % 3 : 0);
        return r;
    }

private:
    unsigned seed_;
};

// The floor of the benchmarks that save an entrant: one durable commit that
// changes one Driver row (car number 500's), timed on its own.
inline void TimeOneDriverRowCommit(benchmark::State &state, DbConnection &conn)
{
    const qint64 row =
        ExecuteSql(conn, QStringLiteral("SELECT DR_ID FROM Driver WHERE DR_Number = '500'")).scalar().toLongLong();
    int i = 0;
    for (auto _ : state) {
        SqlTransaction tx(conn);
        ExecuteSql(conn, QStringLiteral("UPDATE Driver SET Dr_Comments = ? WHERE DR_ID = ?"), {QString::number(++i), row});
        if (!tx.commit())
            state.SkipWithError("commit failed");
    }
}

} // namespace vm::bench

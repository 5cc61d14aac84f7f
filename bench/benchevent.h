#pragma once
// The scratch event every benchmark times on: a copy of the standard base
// file at `path`, opened on SQLite. A benchmark that cannot make it stops.
#include "db/connection.h"
#include "db/eventschema.h"
#include "db/sqlexecutor.h"

#include <QString>
#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace vm::bench {

inline DbConnection OpenBenchEvent(const QString &path)
{
    QString err;
    if (!WriteBaseFile(path, QStringLiteral("Event"), &err))
        qFatal("base file: %s", qPrintable(err));
    return DbConnection::openSqlite(path);
}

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

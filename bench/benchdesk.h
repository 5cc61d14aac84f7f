#pragma once
// What the timing desks' benchmarks share: the scratch event on disk beside
// the program (not a memory file system: fsync counts), the announcer's
// taking of a record file out of tmp/, and the floor of one durable
// single-row insert commit.
#include "core/datafolder.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace vm::bench {

// A copy of the base event in a new folder "<prefix>-XXXXXX" beside the
// program, which becomes the data folder; opened into *open. Stops the
// program when it cannot be made.
inline void MakeDeskEvent(const QString &prefix, std::unique_ptr<QTemporaryDir> *dir, QString *path, OpenResult *open)
{
    *dir = std::make_unique<QTemporaryDir>(QCoreApplication::applicationDirPath() + u'/' + prefix
                                           + QStringLiteral("-XXXXXX"));
    DataFolder::setOverride((*dir)->path());
    const QString base = QCoreApplication::applicationDirPath() + QStringLiteral("/VmBaseEvent.add");
    *path = (*dir)->filePath(QStringLiteral("bench.TMR"));
    if (!QFile::copy(base, *path))
        qFatal("cannot copy %s", qPrintable(base));
    *open = OpenEventConnection(EventLocation::fromName(*path));
    if (!open->conn.isOpen())
        qFatal("cannot open the event: %s", qPrintable(open->error));
    ExecuteSql(open->conn, QStringLiteral("CREATE TABLE BenchFloor (id INTEGER PRIMARY KEY, v REAL)"));
}

// The announcer takes a record file out of tmp/ once it has read it. Here
// it is moved to a folder of its own rather than deleted: a file system
// without a journal skips every inode freed in the last minute when it
// allocates one, so deleting a file a millisecond (not, as at an event,
// several seconds) would charge the next run a scan of thousands of inodes.
inline void ConsumeNotice(const QString &file)
{
    static const QString aside = [] {
        const QString folder = DataFolder::path() + QStringLiteral("/consumed");
        QDir().mkpath(folder);
        return folder;
    }();
    static quint64 n = 0;
    QFile::rename(file, aside + u'/' + QString::number(++n));
}

// The floor: one durable single-row insert commit into BenchFloor.
inline void TimeOneInsertCommit(benchmark::State &state, DbConnection &conn)
{
    static int row = 0;
    for (auto _ : state) {
        SqlTransaction tx(conn);
        ExecuteSql(conn, QStringLiteral("INSERT INTO BenchFloor (v) VALUES (?)"), {double(++row)});
        if (!tx.commit())
            state.SkipWithError("floor commit failed");
    }
}

} // namespace vm::bench

#pragma once
// What the timing desks' benchmarks share: the scratch event on disk beside
// the program (not a memory file system: fsync counts), the announcer's
// taking of a record file out of tmp/, the runs on file kept as the event was
// set up, the floor of one durable single-row insert commit, and the writes
// of a car's figures.
#include "core/datafolder.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "db/stores/runs/runstore.h"
#include "results/bests.h"
#include "results/scoringrules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <utility>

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

// The runs on file as the event was set up, kept so between timed parts.
// Without it every pass over the car list leaves one run more with each car,
// and by the end of a run of a benchmark's parts (some 30,000 timed runs
// over 1,000 cars) a stored run met a car with about 40 runs instead of the
// 8 the event holds. mark() takes the highest run id on file; restore()
// takes out every run row stored after it and works out the given cars'
// figures anew, in a transaction of its own, outside the timed part.
class RunsOnFile {
public:
    void mark(DbConnection &db)
    {
        last_ = ExecuteSql(db, QStringLiteral("SELECT MAX(CT_ID) FROM CombTimes")).scalar(0).toLongLong();
    }

    void restore(DbConnection &db, const ScoringRules &rules,
                 std::initializer_list<std::pair<QString, QString>> classAndCar) const
    {
        SqlTransaction tx(db);
        bool ok = tx.active() && ExecuteSql(db, QStringLiteral("DELETE FROM CombTimes WHERE CT_ID > ?"), {last_}).ok();
        for (const auto &[classDes, car] : classAndCar)
            ok = ok && RecalcCarBestRuns(db, rules, classDes, car, 1);
        if (!ok || !tx.commit())
            qFatal("cannot put the runs on file back");
    }

private:
    qint64 last_ = 0;
};

// Another program that has the event open (as VmLive marking the Announce
// rows it has published): between the moment a desk reads its next car
// ahead and the car's time, it writes one row in one durable commit of its
// own (into BenchFloor, a table no desk reads, which every base file lets
// the benchmark make), so that the event file has changed under the
// read-ahead and the store reads the car again under its lock.
class OtherProgram {
public:
    void open(const QString &path)
    {
        open_ = OpenEventConnection(EventLocation::fromName(path));
        if (!open_.conn.isOpen())
            qFatal("the other program cannot open the event: %s", qPrintable(open_.error));
    }
    void write()
    {
        DbConnection &db = open_.conn;
        SqlTransaction tx(db);
        if (!ExecuteSql(db, QStringLiteral("INSERT INTO BenchFloor (v) VALUES (-1)")).ok() || !tx.commit())
            qFatal("the other program's write failed");
    }

private:
    OpenResult open_;
};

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

// The figures a car's new run `added` gives it, and whether its Driver row
// and its other run rows hold them already: read and worked out before a
// timed part that writes them (CarFigureWrites::write).
struct CarFigureWrites {
    QString classDes, car;
    EntrantFigures figures;
    bool driver = false; // the Driver row takes the figures
    bool runs = false;   // the car's other run rows take them

    static CarFigureWrites of(DbConnection &db, const ScoringRules &rules, const RunRecord &added)
    {
        CarFigureWrites w;
        w.classDes = added.classDes;
        w.car = added.carNumber;
        db::HeldRuns held;
        QString error;
        if (!db::RunStore(db).entrantRunsHeld(w.classDes, w.car, &held, &error))
            qFatal("cannot read the car's runs: %s", qPrintable(error));
        if (!FiguresWithNewRun(rules, held, added, added.course, &w.figures))
            qFatal("no figures before the insert");
        const SqlResult d = ExecuteSql(db, QStringLiteral("SELECT DR_Total, DR_BestCourse1, DR_BestCourse2 FROM Driver"
                                                          " WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                       {w.classDes, w.car});
        const EntrantFigures &f = w.figures;
        auto differs = [](const QVariant &v, double x) { return v.isNull() || v.toDouble() != x; };
        w.driver = d.empty() || differs(d.value(0, 0), f.total) || differs(d.value(0, 1), f.course1)
                   || differs(d.value(0, 2), f.course2);
        auto holds = [&f](const std::optional<double> &v, double x) { return v && *v == x; };
        for (const db::HeldRun &h : held.runs)
            w.runs = w.runs || !holds(h.c1Best, f.course1) || !holds(h.c2Best, f.course2) || !holds(h.total, f.total);
        return w;
    }

    // The writes, in the caller's transaction: none when every row holds
    // the figures.
    bool write(DbConnection &db) const
    {
        const EntrantFigures &f = figures;
        return (!driver
                || ExecuteSql(db,
                              QStringLiteral("UPDATE Driver SET DR_Total = ?, DR_BestCourse1 = ?, DR_BestCourse2 = ?"
                                             " WHERE DR_ClassDes = ? AND DR_Number = ?"),
                              {f.total, f.course1, f.course2, classDes, car})
                       .ok())
               && (!runs
                   || ExecuteSql(db,
                                 QStringLiteral("UPDATE CombTimes SET CT_C1_Best = ?, CT_C2_Best = ?, CT_Total = ?"
                                                " WHERE CT_ClassDes = ? AND CT_DR_Number = ?"),
                                 {f.course1, f.course2, f.total, classDes, car})
                          .ok());
    }
};

// A new clean run of a car as the figures take it: its id one above the
// highest stored.
inline RunRecord NewCleanRun(DbConnection &db, const QString &classDes, const QString &car, int course, double t)
{
    RunRecord added;
    added.classDes = classDes;
    added.carNumber = car;
    added.course = course;
    added.runNumber = 9;
    added.time = t;
    added.status = 1;
    added.correctedText = QString::number(t, 'f', 3);
    added.id = ExecuteSql(db, QStringLiteral("SELECT MAX(CT_ID) FROM CombTimes")).scalar(0).toLongLong() + 1;
    added.order = added.id;
    return added;
}

} // namespace vm::bench

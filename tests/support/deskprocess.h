#pragma once
// Desks as separate processes storing runs into one event: the harness the
// kill tests and the two-desk tests of both timing desks share. A desk
// program prints each run it confirmed (committed, notice in place) as
//   "stored <class> <car> <run number> <CT_ID>"
// and the checks below compare that with what the event holds.
#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <memory>

#include <set>
#include <vector>

namespace vm::test {

class DeskProcessTest : public EventTest {
protected:
    // A program built beside the test.
    static QString deskProgram(const QString &name) { return QCoreApplication::applicationDirPath() + u'/' + name; }
    int count(const QString &sql) { return ExecuteSql(db(), sql).scalar(-1).toInt(); }

    struct Confirmed {
        QString cls, car;
        int run = 0;
        qint64 id = 0;
    };
    // The complete confirmation lines of a desk's output (a desk killed
    // while printing leaves its last line cut: that one was not confirmed).
    static void readConfirmed(const QByteArray &out, std::vector<Confirmed> &into)
    {
        QList<QByteArray> lines = out.split('\n');
        lines.removeLast(); // empty after a last newline, else a cut line
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 5 && f[0] == "stored")
                into.push_back({QString::fromLatin1(f[1]), QString::fromLatin1(f[2]), f[3].toInt(), f[4].toLongLong()});
        }
    }

    // Every confirmed run is stored once, under the CT_ID and run number the
    // desk printed, with its Announce row and its notice file.
    void expectStored(const std::vector<Confirmed> &confirmed)
    {
        std::set<qint64> ids;
        for (const Confirmed &c : confirmed) {
            EXPECT_TRUE(ids.insert(c.id).second) << "CT_ID " << c.id << " confirmed twice";
            const SqlResult run = ExecuteSql(
                db(), QStringLiteral("SELECT CT_ClassDes, CT_DR_Number, CT_RunNumber FROM CombTimes WHERE CT_ID = ?"), {c.id});
            ASSERT_EQ(run.size(), 1u) << "confirmed run " << c.id << " is not stored";
            EXPECT_EQ(run.value(0, 0).toString(), c.cls);
            EXPECT_EQ(run.value(0, 1).toString(), c.car);
            EXPECT_EQ(run.value(0, 2).toInt(), c.run);
            EXPECT_EQ(ExecuteSql(db(),
                                 QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_ClassDes = ? AND AN_Number = ?"
                                                " AND AN_RunNum = ?"),
                                 {c.cls, c.car, c.run})
                          .scalar(0)
                          .toInt(),
                      1)
                << c.cls.toStdString() << c.car.toStdString() << " run " << c.run;
            EXPECT_TRUE(QFile::exists(DataFolder::path() + QStringLiteral("/tmp/") + c.cls + c.car + u'.'
                                      + QString::number(c.run)))
                << "no notice for " << c.cls.toStdString() << c.car.toStdString() << " run " << c.run;
        }
    }

    // `rounds` desks started one after another, each killed (SIGKILL) at a
    // random point of its storing, however slow its start: what each one
    // confirmed before it died. VELMAR_DESK_KILL_ROUNDS, when set, gives the
    // number of rounds instead (the sanitized build, whose desks start ten
    // times slower, runs fewer). A desk that ends before its kill (it never
    // ends by itself: it failed or a sanitizer stopped it) fails the test.
    void killDesks(const QString &program, const QStringList &args, int rounds, std::vector<Confirmed> &confirmed)
    {
        if (qEnvironmentVariableIntValue("VELMAR_DESK_KILL_ROUNDS") > 0)
            rounds = qEnvironmentVariableIntValue("VELMAR_DESK_KILL_ROUNDS");
        auto *rng = QRandomGenerator::global();
        for (int round = 0; round < rounds; ++round) {
            QProcess desk;
            desk.setProgram(program);
            desk.setArguments(args);
            desk.start();
            ASSERT_TRUE(desk.waitForStarted(5000));
            while (!desk.canReadLine() && desk.state() == QProcess::Running)
                desk.waitForReadyRead(10000);
            QThread::msleep(5 + rng->bounded(56));
            ::kill(pid_t(desk.processId()), SIGKILL);
            desk.waitForFinished(5000);
            // Killed, it ends by a signal; an exit of its own is a failure.
            ASSERT_EQ(desk.exitStatus(), QProcess::CrashExit)
                << "round " << round << ": the desk ended before it was killed (exit code " << desk.exitCode()
                << "): " << desk.readAllStandardError().toStdString();
            readConfirmed(desk.readAllStandardOutput(), confirmed);
        }
    }

    // `count` desks started at once and run to their end: their exit codes
    // (-1 for one that did not end within `timeoutMs`); what they confirmed
    // is added to `confirmed`, and each desk's whole output to `outputs`
    // when given.
    std::vector<int> runDesks(const QString &program, const QStringList &args, int count,
                              std::vector<Confirmed> &confirmed, int timeoutMs = 180000,
                              std::vector<QByteArray> *outputs = nullptr)
    {
        std::vector<std::unique_ptr<QProcess>> desks;
        for (int i = 0; i < count; ++i) {
            desks.push_back(std::make_unique<QProcess>());
            desks.back()->setProgram(program);
            desks.back()->setArguments(args);
            desks.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            desks.back()->start();
        }
        std::vector<int> codes;
        for (auto &d : desks) {
            const bool ended = d->waitForFinished(timeoutMs);
            codes.push_back(ended ? d->exitCode() : -1);
            const QByteArray out = d->readAllStandardOutput();
            readConfirmed(out, confirmed);
            if (outputs)
                outputs->push_back(out);
        }
        return codes;
    }

    // After the desks have stopped: every stored run has its notice file and
    // its Announce row, and no staged file stays behind.
    void expectEveryRunAnnounced()
    {
        const QString tmp = DataFolder::path() + QStringLiteral("/tmp");
        const SqlResult runs =
            ExecuteSql(db(), QStringLiteral("SELECT CT_ClassDes, CT_DR_Number, CT_RunNumber FROM CombTimes"));
        for (size_t i = 0; i < runs.size(); ++i) {
            const QString name =
                runs.value(i, 0).toString() + runs.value(i, 1).toString() + u'.' + runs.value(i, 2).toString();
            EXPECT_TRUE(QFile::exists(tmp + u'/' + name)) << name.toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes c WHERE NOT EXISTS (SELECT 1 FROM Announce a"
                                       " WHERE a.AN_ClassDes = c.CT_ClassDes AND a.AN_Number = c.CT_DR_Number"
                                       " AND a.AN_RunNum = c.CT_RunNumber)")),
                  0);
        const QStringList left = QDir(tmp).entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    }

    // The engine's own check of the tables finds nothing wrong.
    void expectTablesIntact(const QString &tables)
    {
        if (engine() == DbEngine::Sqlite) {
            EXPECT_EQ(ExecuteSql(db(), QStringLiteral("PRAGMA integrity_check")).scalar().toString(), QStringLiteral("ok"));
            return;
        }
        const SqlResult check = ExecuteSql(db(), QStringLiteral("CHECK TABLE ") + tables);
        ASSERT_TRUE(check.ok());
        for (size_t i = 0; i < check.size(); ++i)
            if (check.value(i, 2).toString() == QLatin1String("status")) {
                EXPECT_EQ(check.value(i, 3).toString(), QStringLiteral("OK"));
            }
    }

    // Each car's runs are numbered 1..n: no gap, no number twice.
    void expectRunsNumberedWithoutGaps()
    {
        const SqlResult cars = ExecuteSql(db(), QStringLiteral("SELECT CT_ClassDes, CT_DR_Number, COUNT(*),"
                                                               " COUNT(DISTINCT CT_RunNumber), MIN(CT_RunNumber),"
                                                               " MAX(CT_RunNumber) FROM CombTimes"
                                                               " GROUP BY CT_ClassDes, CT_DR_Number"));
        ASSERT_TRUE(cars.ok());
        for (size_t i = 0; i < cars.size(); ++i) {
            const std::string car = (cars.value(i, 0).toString() + cars.value(i, 1).toString()).toStdString();
            const int n = cars.value(i, 2).toInt();
            EXPECT_EQ(cars.value(i, 3).toInt(), n) << car << ": a run number twice";
            EXPECT_EQ(cars.value(i, 4).toInt(), 1) << car;
            EXPECT_EQ(cars.value(i, 5).toInt(), n) << car << ": a gap in the run numbers";
        }
    }
};

} // namespace vm::test

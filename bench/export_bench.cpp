// Exporting an event from the server to a file (VmUtils's Export): an event
// of 1,000 entrants and 8,000 runs on the server, copied whole to a new
// event file, against its floor: the same tables' rows read once from the
// server and written into a file that already has the tables, in one
// transaction. The MariaDB server is the test server named by
// VELMAR_TEST_MARIADB_DIR, or a private one started for the run.
#include "medianratio.h"

#include "db/connection.h"
#include "db/eventcopy.h"
#include "db/eventdatabase.h"
#include "db/eventexport.h"
#include "db/eventschema.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

QTemporaryDir *scratch = nullptr;
QString serverDir;
bool ownServer = false;
vm::EventLocation source;

QString readSmall(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

bool serverScript(const QString &command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(VELMAR_SOURCE_DIR "/scripts/mariadb-test-server.sh"), {command, serverDir});
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void prepare()
{
    scratch = new QTemporaryDir;
    serverDir = qEnvironmentVariable("VELMAR_TEST_MARIADB_DIR");
    if (serverDir.isEmpty() || readSmall(serverDir + QStringLiteral("/port")).isEmpty()) {
        serverDir = scratch->filePath(QStringLiteral("mariadb"));
        ownServer = true;
        if (!serverScript(QStringLiteral("start")))
            qFatal("cannot start a MariaDB server");
    }
    vm::ServerSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = readSmall(serverDir + QStringLiteral("/port")).toInt();
    s.user = QStringLiteral("velmar");
    s.password = readSmall(serverDir + QStringLiteral("/password"));
    vm::setEventServer(s);

    source = vm::EventLocation::fromName(QStringLiteral("vb_export_%1!").arg(QCoreApplication::applicationPid()));
    QString error;
    vm::DbConnection admin = vm::DbConnection::openMariaDb(s, QString(), {}, nullptr, &error);
    if (!admin.isOpen())
        qFatal("server: %s", qPrintable(error));
    vm::ExecuteSql(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(source.database));
    vm::ExecuteSql(admin, QStringLiteral("CREATE DATABASE \"%1\"").arg(source.database));
    vm::DbConnection c = vm::DbConnection::openMariaDb(s, source.database, {}, nullptr, &error);
    if (!c.isOpen() || !vm::CreateEventSchema(c, QStringLiteral("Event"), &error))
        qFatal("event: %s", qPrintable(error));
    vm::SqlTransaction tx(c);
    for (int car = 1; car <= 1000; ++car) {
        const QString number = QString::number(car);
        const QString cls = QStringLiteral("C%1").arg(car % 25);
        vm::ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName,"
                                         " DR_Car_Make, DR_Car_Model) VALUES (?, ?, ?, 'Ann', 'Lee', 'Mazda', 'MX-5')"),
                       {cls, number, QStringLiteral("M") + number});
        for (int run = 1; run <= 8; ++run)
            vm::ExecuteSql(c, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                             " CT_RunNumber, CT_Time, CT_Cone, CT_CorrectedTime, CT_TimeStamp)"
                                             " VALUES (?, ?, ?, 1, ?, ?, ?, ?, '07/04/2026 10:00:00')"),
                           {cls, number, QStringLiteral("M") + number, run, 40.0 + car / 100.0 + run / 1000.0,
                            run % 3, QStringLiteral("%1").arg(40.0 + car / 100.0, 0, 'f', 3)});
    }
    if (!tx.commit(&error))
        qFatal("rows: %s", qPrintable(error));
}

void finish()
{
    vm::RemoveEventDatabase(source);
    if (ownServer)
        serverScript(QStringLiteral("stop"));
    delete scratch;
}

QString targetPath()
{
    return scratch->filePath(QStringLiteral("export.TMR"));
}

void BM_ExportServerToFile(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(targetPath());
        state.ResumeTiming();
        vm::bench::PlantedSleep();
        QString error;
        if (!vm::ExportEventDatabase(source, vm::EventLocation::fromName(targetPath()), &error))
            state.SkipWithError(qPrintable(error));
    }
}

// The floor: every table's rows read once and written in one transaction
// into a file whose tables are there already.
void BM_ReadOnceWriteOnce(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(targetPath());
        {
            vm::DbConnection made = vm::DbConnection::createSqlite(targetPath());
            vm::SqlTransaction tx(made);
            for (const QString &statement : vm::SchemaCatalog::event().createStatements(made.dialect()))
                vm::ExecuteSql(made, statement);
            tx.commit();
        }
        state.ResumeTiming();
        vm::DbConnection from = vm::DbConnection::openMariaDb(vm::eventServer(), source.database);
        vm::DbConnection to = vm::DbConnection::openSqlite(targetPath());
        vm::SqlTransaction tx(to);
        for (const QString &table : from.db().tables(QSql::Tables)) {
            const vm::SqlResult rows = vm::ExecuteSql(from, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            if (rows.empty())
                continue;
            const QSqlRecord shape = rows.rows.front();
            QStringList cols;
            for (int i = 0; i < shape.count(); ++i)
                cols << QLatin1Char('"') + shape.fieldName(i) + QLatin1Char('"');
            const QString insert = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                       .arg(table, cols.join(QLatin1Char(',')),
                                            QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')));
            for (const QSqlRecord &row : rows.rows) {
                QVariantList binds;
                for (int i = 0; i < row.count(); ++i)
                    binds << row.value(i);
                vm::ExecuteSql(to, insert, binds);
            }
        }
        if (!tx.commit())
            state.SkipWithError("commit failed");
    }
}

BENCHMARK(BM_ExportServerToFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ReadOnceWriteOnce)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return vm::bench::RunRatioBenchmarks(
        argc, argv, prepare,
        {{"export", "BM_ExportServerToFile", "read once, write once", "BM_ReadOnceWriteOnce", 1.5}}, finish);
}

// The master database search as the registration window runs it, on a
// master file of 20,000 drivers (one car each), against the floors it is
// held to (at most 2 x):
// - a last-name search listing 20 drivers, against one look-up of the same
//   20 driver and car rows through the last name's index (equality);
// - a member-number search listing 10 drivers, against one range look-up
//   of the same rows through the member number's index.
// Beyond its floor the search writes each result line into one buffer as
// its row is read (no record of the pair kept) and adds the closing line;
// 1.0 to 1.5 at a load of 12 to 20 on 15 cores.
// Ratios are printed from the medians of shuffled repetitions.
#include "core/messages.h"
#include "db/classtable.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "entrants/manufacturers.h"
#include "masterregistration.h"
#include "medianratio.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vm;

namespace {

constexpr int kDrivers = 20000;
constexpr int kSmiths = 20;

struct Bench {
    std::unique_ptr<QTemporaryDir> dir;
    DbConnection master;
    ManufacturerLists makers;
    std::unique_ptr<entrymaster::MasterRegistrationDesk> desk;
};

std::unique_ptr<Bench> g_bench;

Bench &fixture()
{
    if (g_bench)
        return *g_bench;
    g_bench = std::make_unique<Bench>();
    Bench &b = *g_bench;
    b.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/master-bench-XXXXXX"));
    QString error;
    b.master = DbConnection::createSqlite(b.dir->filePath(QStringLiteral("DRVRMAST.VMD")), &error);
    DbConnection &m = b.master;
    for (const TableDef &t : SchemaCatalog::master().tables())
        for (const QString &sql : SchemaCatalog::createStatements(m.dialect(), t))
            ExecuteSql(m, sql);
    QRandomGenerator random(7);
    {
        SqlTransaction tx(m);
        for (int i = 0; i < kDrivers; ++i) {
            QString last;
            if (i % (kDrivers / kSmiths) == 0) {
                last = QStringLiteral("Smith");
            } else {
                for (int k = 0; k < 7; ++k)
                    last += QChar('a' + int(random.bounded(26)));
                if (last.startsWith(QLatin1String("smith")))
                    last[0] = QLatin1Char('x');
            }
            ExecuteSql(m,
                       QStringLiteral("INSERT INTO \"Master Driver\" (\"Key\", Dr_ZOVA_No, Dr_Name, Dr_LName, Dr_Addr, DR_City,"
                                      " DR_St, Dr_Zip, Dr_Email) VALUES (?, ?, 'First', ?, '1 Main St', 'Town', 'ST',"
                                      " '12345', 'a@b.c')"),
                       {i + 1, QString::number(500000 + i), last});
            ExecuteSql(m,
                       QStringLiteral("INSERT INTO \"Master Car\" (MCR_MDR_KEY, Event_Type, DR_ClassDes, DR_Number,"
                                      " DR_Number_Int, DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color) VALUES"
                                      " (?, 0, 'S1', ?, ?, '2001', 'Mazda', 'Miata', 'Blue')"),
                       {i + 1, QString::number(i % 999 + 1), i % 999 + 1});
        }
        tx.commit();
    }
    b.desk = std::make_unique<entrymaster::MasterRegistrationDesk>(m, ClassTable::program(), b.makers,
                                                                  entrymaster::MasterRegistrationDesk::Hooks{});
    return b;
}

// The floors read what the result list shows, the same eleven columns the
// search reads, the way it reads them (straight from the engine's row),
// through an index that finds exactly the rows listed.
const QString kListedColumns = QStringLiteral(
    "SELECT d.\"Key\", d.Dr_LName, d.Dr_Name, d.Dr_ZOVA_No, c.MCR_Key, c.MCR_MDR_KEY, c.DR_ClassDes, c.DR_Number,"
    " c.DR_Car_Make, c.DR_Car_Model, c.DR_Car_Color FROM \"Master Driver\" d INNER JOIN \"Master Car\" c"
    " ON d.\"Key\" = c.MCR_MDR_KEY");

void readRows(benchmark::State &state, DbConnection &conn, const QString &sql, const QVariantList &binds,
              int expected)
{
    int rows = 0;
    qint64 keys = 0;
    QString text;
    const SqlResult r = ExecuteSqlRowsTyped(conn, sql, binds, [&](const SqlRowRef &row) {
        ++rows;
        keys += row.toLongLong(0) + row.toLongLong(4) + row.toLongLong(5);
        for (int i : {1, 2, 3, 6, 7, 8, 9, 10})
            text = row.toString(i);
    });
    if (!r.ok() || rows != expected)
        state.SkipWithError("the look-up found other rows");
    benchmark::DoNotOptimize(keys);
    benchmark::DoNotOptimize(text);
}

// Floor 1: the same driver and car rows, by the last name's index (equality).
void BM_LookUpByLastName(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state)
        readRows(state, b.master,
                 kListedColumns + QStringLiteral(" WHERE d.Dr_LName = ? ORDER BY d.\"Key\", c.MCR_Key"),
                 {QStringLiteral("Smith")}, kSmiths);
}

void BM_SearchByLastName(benchmark::State &state)
{
    Bench &b = fixture();
    b.desk->setByLastName(true);
    b.desk->setText(QStringLiteral("Smith"));
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        b.desk->search();
        if (b.desk->results().size() != kSmiths + 1)
            state.SkipWithError("the search listed other lines");
    }
}

// Floor 2: the same rows by a range of the member number's index.
void BM_LookUpByMemberRange(benchmark::State &state)
{
    Bench &b = fixture();
    for (auto _ : state)
        readRows(state, b.master,
                 kListedColumns
                     + QStringLiteral(" WHERE d.Dr_ZOVA_No >= ? AND d.Dr_ZOVA_No < ?"
                                      " ORDER BY d.Dr_ZOVA_No, d.\"Key\", c.MCR_Key"),
                 {QStringLiteral("51234"), QStringLiteral("51235")}, 10);
}

void BM_SearchByMember(benchmark::State &state)
{
    Bench &b = fixture();
    b.desk->setByLastName(false);
    b.desk->setText(QStringLiteral("51234"));
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        b.desk->search();
        if (b.desk->results().size() != 11)
            state.SkipWithError("the search listed other lines");
    }
}

BENCHMARK(BM_LookUpByLastName)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_SearchByLastName)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_LookUpByMemberRange)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_SearchByMember)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RecordingMessageSink sink;
    setMessageSink(&sink);
    return vm::bench::RunRatioBenchmarks(
        argc, argv, [] { fixture(); },
        {{"last-name search", "BM_SearchByLastName", "look-up", "BM_LookUpByLastName", 2.0},
         {"member search", "BM_SearchByMember", "range look-up", "BM_LookUpByMemberRange", 2.0}},
        [] { g_bench.reset(); });
}

// The season class points over ten event files against the floor of reading
// those events' Driver and CombTimes rows once.
//
// Events: ten files of 1,000 entrants in 60 classes (every tenth indexed),
// 8 runs each, the same people in every event with their times shuffled.
// The season run opens each file on a connection of its own, checks its
// totals, reads it once, scores its class points from a formula file,
// stores them in one unit of work and gathers the entrants into the season
// table; then the totals over the best events and the order. The floor
// reads Driver and CombTimes of each file (connections already open). The
// program prints the ratio of the run to the floor as its last line, from
// the medians of the repetitions (the limit: 3).
#include "medianratio.h"

#include "benchevent.h"
#include "core/datafile.h"
#include "db/sqlexecutor.h"
#include "points/seasonrun.h"
#include "results/bests.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace vm;

namespace {

constexpr int kEvents = 10;
constexpr int kEntrants = 1000;
constexpr int kClasses = 60;
constexpr int kRuns = 8;

struct Season {
    std::unique_ptr<QTemporaryDir> dir;
    QStringList files;
    std::vector<DbConnection> conns;
};

void fill(DbConnection &c, unsigned seed)
{
    SqlTransaction tx(c);
    bench::InsertRows(c, QStringLiteral("Classes"),
                      {"Class_Designation", "Class_Name", "Class_Scoring", "Class_Index", "Cl_Array_Position"}, kClasses,
                      [](int k) {
                          return QVariantList{bench::BenchClass(k), QStringLiteral("Class %1").arg(k), k % 10 == 9 ? 1 : 0,
                                              bench::BenchClassIndex(k), k};
                      });
    bench::RunRoller roller(seed);
    for (int i = 0; i < kEntrants; ++i) {
        const QString cls = QStringLiteral("C%1").arg(i % kClasses);
        const QString car = QString::number(i + 1);
        const QString member = QString::number(100000 + i);
        ExecuteSql(c, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_ClassInxDes, DR_Name,"
                                     " DR_LName, Dr_Kas_Member) VALUES (?, ?, ?, ?, 'First', ?, 1)"),
                   {cls, car, member, i % 10 == 9 ? QStringLiteral("C%1").arg((i + 7) % kClasses) : QStringLiteral(" "),
                    QStringLiteral("Last%1").arg(i)});
        for (int r = 0; r < kRuns; ++r) {
            ExecuteSql(c, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                         " CT_RunNumber, CT_Time, CT_Cone, CT_Stat, CT_ORDER) VALUES (?, ?, ?, 1, ?, ?, 0, 1, ?)"),
                       {cls, car, member, r + 1, roller.next().time, r + 1});
        }
    }
    tx.commit();
    ScoringRules rules;
    ReadScoringRules(c, &rules);
    UpdateAllBestTimes(c, rules, false);
}

Season &season()
{
    static Season s = [] {
        Season out;
        out.dir = std::make_unique<QTemporaryDir>();
        for (int e = 0; e < kEvents; ++e) {
            const QString path = out.dir->filePath(QStringLiteral("R%1.TMR").arg(e));
            DbConnection c = vm::bench::OpenBenchEvent(path);
            fill(c, 12345u + unsigned(e) * 7919u);
            out.files << path;
            out.conns.push_back(std::move(c));
        }
        QByteArray points;
        for (int place = 1; place <= 100; ++place)
            points += QByteArray::number(place) + "=100*%1/DR_TOTAL\r\n";
        points += "MinPoints=1\r\n";
        QString error;
        const QByteArray bytes = ShippedDataFileFromSource(points, &error);
        if (bytes.isEmpty() || !WriteWholeFileBytes(bytes, out.dir->filePath(QStringLiteral("Points.dll"))))
            qFatal("points file: %s", qPrintable(error));
        return out;
    }();
    return s;
}

void BM_Floor(benchmark::State &state)
{
    Season &s = season();
    for (auto _ : state) {
        qint64 cells = 0;
        for (DbConnection &c : s.conns)
            for (const char *sql : {"SELECT * FROM Driver", "SELECT * FROM CombTimes"}) {
                const SqlResult r = ExecuteSql(c, QString::fromLatin1(sql));
                for (const QSqlRecord &rec : r.rows)
                    cells += rec.count();
            }
        benchmark::DoNotOptimize(cells);
    }
}

void BM_SeasonClassPoints(benchmark::State &state)
{
    Season &s = season();
    seasonpoints::SeasonSettings settings;
    settings.eventFiles = s.files;
    settings.mode = seasonpoints::SeasonMode::Class;
    settings.eventsToCount = QStringLiteral("8");
    settings.membershipRequired = true;
    settings.programFolder = s.dir->path();
    for (auto _ : state) {
        vm::bench::PlantedSleep();
        QString failure;
        seasonpoints::SeasonRun run(settings, {[&](const QString &m) { failure = m; }, {}});
        if (run.runAll() != seasonpoints::SeasonRun::Step::Complete)
            state.SkipWithError(qPrintable(failure));
        benchmark::DoNotOptimize(run.table().rows().size());
    }
}

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_SeasonClassPoints)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunRatioBenchmarks(argc, argv, [] { season(); },
                                     {{"season_class_points", "BM_SeasonClassPoints", "read_once", "BM_Floor", 3.0}},
                                     [] {});
}

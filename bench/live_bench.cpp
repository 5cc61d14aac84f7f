// The live program's polling on SQLite against its floor.
//
// Event: 1,000 entrants in 60 classes, 4 runs a course each, scored (the
// standings benchmark's event). The upload queue keeps its journal folder,
// as VmLive's does, and its site refuses at once: every page is queued and
// noted, none is sent.
// - Floor: the least work a class page needs. The rows it needs, read once
//   through the row reader the pages use, with the columns the page reads:
//   the newest Announce row, the class's Driver rows with their class and
//   index class, every run of its entrants, the classes' index factors and
//   names, the tyre makers. Then the page's bytes (as big as the class
//   page) written once into the web folder over the floor's own page of the
//   tick before, through the call every page is written with
//   (WritePageFile): a page a visitor or an upload may read at any moment
//   cannot be written in place, so one new file made exclusively beside the
//   name, one write, and one step that puts it in the old page's place (an
//   exchange, the old one then removed) is the least that shows the whole
//   page and never half of it; nothing is flushed, as a page is rebuilt
//   from the event database.
// - Live: an Announce row of a run of that class, from the polling tick that
//   takes it to the class page (and the event-wide pages of a run) written
//   into the web folder and queued for upload, the row marked. The row is
//   inserted before the clock runs.
// - Class page queued: the same tick, timed from its start to the moment the
//   class page is written into the web folder and queued for upload (the
//   publisher's "Uploading..." line of that page). This is the checked
//   figure: what a visitor of the class page waits for. Against the floor
//   it does the page's ranking and layout, its upload note in the journal,
//   and the reads of the notice and the marking's bookkeeping.
// - Poll only: the same tick with a publisher that only reports, so the
//   intake's own share (read, mark in its own transaction) shows apart from
//   the page writers'.
// The program prints the ratios of the medians; the class page's has a goal
// of 3 it does not meet reliably yet, the whole row's (class page and the
// event-wide pages) and the poll's are reported beside it.
#include "benchevent.h"
#include "livecontroller.h"
#include "livestartup.h"
#include "pagespublisher.h"
#include "standingsevent.h"

#include "core/datafolder.h"
#include "core/pagewriter.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "medianratio.h"
#include "net/uploadqueue.h"
#include "standings/standingsengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

using namespace vm;

namespace {

const QString kClass = QStringLiteral("C7");

struct Event : vm::bench::StandingsBenchEvent {
    std::unique_ptr<UploadQueue> queue;
    std::unique_ptr<live::PagesPublisher> publisher;
    std::unique_ptr<live::LiveController> controller;
    live::ReportingPublisher reporting;
    std::unique_ptr<live::LiveController> pollOnly;
};

Event &event()
{
    static Event e = [] {
        Event ev;
        vm::bench::OpenStandingsBenchEvent(ev, true);
        DbConnection &c = ev.conn;
        QString err;
        live::LiveEventValues values;
        if (!live::ReadLiveEventValues(c, &values, &err))
            qFatal("event values: %s", qPrintable(err));
        live::LiveIntakeSettings settings;
        settings.announceMethod = QStringLiteral("DB");
        settings.useProcessedCol = true;
        // A site that refuses at once: every page is queued and noted in the
        // journal folder (VmLive keeps one), none is sent.
        ev.queue = std::make_unique<UploadQueue>();
        ev.queue->setJournalFolder(ev.dir->filePath(QStringLiteral("Uploads/VmLive")));
        UploadSite site;
        site.enabled = true;
        site.site = QStringLiteral("127.0.0.1:9");
        ev.queue->setSite(site);
        ev.publisher = std::make_unique<live::PagesPublisher>(c, live::PageSettingsOf(values, settings),
                                                              ev.dir->path(), ev.queue.get());
        ev.controller = std::make_unique<live::LiveController>(c, values, settings, *ev.publisher, QString());
        ev.pollOnly = std::make_unique<live::LiveController>(c, values, settings, ev.reporting, QString());
        return ev;
    }();
    return e;
}

// The class page as the program writes it, made once outside the clock: the
// bytes the floor writes.
const QByteArray &classPageBytes()
{
    static const QByteArray bytes = [] {
        Event &e = event();
        RunNotice notice;
        notice.classDes = kClass;
        e.publisher->publishClass(notice, QStringLiteral("FromOptionsALLClasses"));
        const QByteArray page = ReadPageBack(e.dir->filePath(QStringLiteral("web/C7.html")));
        if (page.isEmpty())
            qFatal("no class page written");
        return page;
    }();
    return bytes;
}

void BM_ClassPageFloor(benchmark::State &state)
{
    Event &e = event();
    const QByteArray &page = classPageBytes();
    const QString floorPage = e.dir->filePath(QStringLiteral("web/C7-floor.html"));
    // The page of the tick before, which the first write replaces too.
    if (!WritePageFile(floorPage, page))
        state.SkipWithError("floor page not written");
    for (auto _ : state) {
        qint64 size = 0;
        auto take = [&](const SqlRowRef &row) {
            for (int i = 0; i < row.count(); ++i)
                size += row.toString(i).size();
        };
        const SqlResult drivers = ExecuteSqlRowsTyped(
            e.conn,
            QStringLiteral("SELECT d.DR_ID, d.DR_ZOVA_No, d.DR_ClassDes, d.DR_Number, d.DR_Name, d.DR_LName,"
                           " d.DR_Car_Year, d.DR_Car_Make, d.DR_Car_Model, d.DR_Manuf_1, d.Dr_CheckIn, d.DR_ClassInxDes,"
                           " d.Dr_DSQ, d.DR_City, d.DR_St, d.DR_Sponsor, d.DR_BestCourse1, c.Class_Designation,"
                           " c.Class_Index_Adjustment, c.Cl_Array_Position, ic.Class_Designation, ic.Class_Index,"
                           " d.DR_BestCourse2 FROM Driver d"
                           " LEFT JOIN Classes c ON c.Class_Designation = d.DR_ClassDes"
                           " LEFT JOIN Classes ic ON ic.Class_Designation = TRIM(d.DR_ClassInxDes)"
                           " WHERE d.DR_ClassDes = ?"),
            {kClass}, take);
        const SqlResult runs = ExecuteSqlRowsTyped(
            e.conn,
            QStringLiteral("SELECT d.DR_ID, t.CT_ID, t.CT_CourseNum, t.CT_ORDER, t.CT_RunNumber, t.CT_Time, t.CT_Stat,"
                           " t.CT_Cone, t.CT_MemberID, t.CT_Penalty, t.CT_CorrectedTime, t.CT_TimeStamp, t.CT_C1_Best,"
                           " t.CT_Total, t.CT_RT, t.CT_60FT FROM Driver d JOIN CombTimes t ON t.CT_MemberID = d.DR_ZOVA_No"
                           " WHERE d.DR_ClassDes = ?"),
            {kClass}, take);
        // The notice row the tick takes, the classes' index factors and
        // names, and the tyre makers the page names.
        const SqlResult notice = ExecuteSqlRowsTyped(
            e.conn,
            QStringLiteral("SELECT AN_ID, AN_Action, AN_ClassDes, AN_Number, AN_CourseNum, AN_RunNum, AN_MemberID"
                           " FROM Announce WHERE AN_ID = (SELECT MAX(AN_ID) FROM Announce)"),
            {}, take);
        const SqlResult classes = ExecuteSqlRowsTyped(
            e.conn, QStringLiteral("SELECT Class_Designation, Class_Index, Class_Name FROM Classes ORDER BY Cl_Array_Position"),
            {}, take);
        const SqlResult tyres =
            ExecuteSqlRowsTyped(e.conn, QStringLiteral("SELECT Mfg_Code, Mfg_Desc FROM Mfg_Tire"), {}, take);
        if (!drivers.ok() || !runs.ok() || !notice.ok() || !classes.ok() || !tyres.ok() || size == 0)
            state.SkipWithError("floor read failed");
        benchmark::DoNotOptimize(size);
        // The page written once, whole, over the one before.
        if (!WritePageFile(floorPage, page))
            state.SkipWithError("floor page not written");
    }
}

// The notice of a run of car 8 of the class, as a desk writes it.
void insertAnnounceRow(benchmark::State &state, Event &e)
{
    const SqlResult r = ExecuteSql(
        e.conn,
        QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_Number, AN_CourseNum, AN_RunNum, AN_Time,"
                       " AN_Stat, AN_Cone, AN_CorrectedTime, AN_TimeStamp, AN_MemberID)"
                       " VALUES ('Update', ?, '8', 1, 4, 41.25, 1, 0, '41.25', '06/01/2024 10:00:00', '100007')"),
        {kClass});
    if (!r.ok())
        state.SkipWithError("insert failed");
}

void runAnnounceRows(benchmark::State &state, live::LiveController &c)
{
    Event &e = event();
    for (auto _ : state) {
        state.PauseTiming();
        insertAnnounceRow(state, e);
        state.ResumeTiming();
        vm::bench::PlantedSleep();
        if (c.tick() != live::TickResult::Handled)
            state.SkipWithError("the row was not handled");
    }
}

void BM_LiveAnnounceRow(benchmark::State &state)
{
    Event &e = event();
    runAnnounceRows(state, *e.controller);
    if (!QFileInfo::exists(e.dir->filePath(QStringLiteral("web/C7.html"))) || e.queue->pendingCount() < 1)
        state.SkipWithError("no page written and queued");
}

// Each tick timed from its start to the class page's upload line: the page
// is in the web folder and on the upload queue then; the event-wide pages
// that follow in the same tick are not in this figure.
void BM_LiveClassPageQueued(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    Event &e = event();
    const QString classLine = QStringLiteral("Uploading...") + QDir(e.dir->filePath(QStringLiteral("web"))).filePath(
                                                                   QStringLiteral("C7.html"))
                              + QStringLiteral(" (");
    std::optional<Clock::time_point> queued;
    e.publisher->setStatus([&](const QString &line) {
        if (!queued && line.startsWith(classLine))
            queued = Clock::now();
    });
    for (auto _ : state) {
        insertAnnounceRow(state, e);
        queued.reset();
        const Clock::time_point start = Clock::now();
        vm::bench::PlantedSleep();
        if (e.controller->tick() != live::TickResult::Handled)
            state.SkipWithError("the row was not handled");
        if (!queued) {
            state.SkipWithError("the class page was not queued");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*queued - start).count());
    }
    e.publisher->setStatus({});
}

void BM_LivePollOnly(benchmark::State &state)
{
    runAnnounceRows(state, *event().pollOnly);
}

BENCHMARK(BM_ClassPageFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LiveAnnounceRow)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LiveClassPageQueued)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();
BENCHMARK(BM_LivePollOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    static char repetitions[] = "--benchmark_repetitions=5";
    vm::bench::MedianReporter reporter;
    vm::bench::RunMedianBenchmarks(argc, argv, repetitions, [] { classPageBytes(); }, reporter);
    const double floor = vm::bench::MedianUs(reporter, "BM_ClassPageFloor");
    const double poll = vm::bench::MedianUs(reporter, "BM_LivePollOnly");
    const double row = vm::bench::MedianUs(reporter, "BM_LiveAnnounceRow");
    if (floor > 0) {
        if (poll > 0)
            std::printf("ratio BM_LivePollOnly / BM_ClassPageFloor (medians): %.2f\n", poll / floor);
        if (row > 0)
            std::printf("ratio BM_LiveAnnounceRow / BM_ClassPageFloor (medians, whole row: class page and the"
                        " event-wide pages): %.2f\n",
                        row / floor);
    }
    // Not held: five runs on a loaded machine gave 1.95 to 4.79. The tick
    // makes two new files where the floor makes one (the page, and the
    // queue's note of it), and reads and lays out the page in about twice
    // the floor's reads; a new file costs the most when files are made and
    // removed as fast as these ticks make them.
    vm::bench::verdicts().goal("BM_LiveClassPageQueued / BM_ClassPageFloor",
                               vm::bench::MedianUs(reporter, "BM_LiveClassPageQueued"), floor, "us", 3.0);
    benchmark::Shutdown();
    return vm::bench::verdicts().exitStatus();
}

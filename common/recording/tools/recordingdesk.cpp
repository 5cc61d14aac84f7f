// velmar_recording_desk <event name> <data folder> <class> <cars> <runs>
// [cones|queue]: a timing desk without a window for the tests. It puts cars
// <1>..<cars> of the class on the finish list in turn and gives each a
// finished time through the desk's time intake, <runs> times (0: until it is
// killed). Exits 0 when every time was stored, 1 otherwise (each failure on
// stderr).
//
// Each run the desk confirmed (its transaction committed and its notice put
// in place) is printed on stdout once the intake returns, as
//   "stored <class> <car> <run number> <CT_ID>"
// so a test can compare what was confirmed with what is stored. With 10 runs
// or more, the plain mode also prints the heap in use after each tenth of
// them, as "heap <runs done> <bytes>", so a test can see that it does not
// grow with the runs.
//
// "cones": after each run, the run before it gets a cone on its row, written
// back as the operator's "+" does: "coned <CT_ID>" when stored, "refused
// <CT_ID>" when the desk refused it (the run was changed or removed
// elsewhere). "queue": each round puts all the cars on the list first and
// then times them, so a car waits on the list while others are timed; a time
// the desk keeps unsaved (no entrant) prints "unsaved <car>" and is no
// failure.
//
// "outage <journal>": the desk of an outage, its kept cars and times in the
// journal. Cars 1 and 2 are put on the list and car 1 timed (40.000); then
// "listed" is printed and the desk waits for a line on stdin (the server
// stopped meanwhile). Finish i (1..<runs>) takes 40 s plus i hundredths,
// 250 ms after the one before on the desk's clock; every third from the
// third has its car (3, 4, ...) put on the list just before it. Each finish
// prints "taken <i>" once the intake returns; at the end "done", and the
// desk waits until stdin closes.
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"
#include "recording/tools/desktool.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "fixtures.h"
#include "heapinuse.h"
#include "timerlink/desksettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6 && argc != 7 && argc != 8) {
        std::fprintf(stderr, "usage: velmar_recording_desk <event> <data folder> <class> <cars> <runs> "
                             "[cones|queue|outage <journal>]\n");
        return 2;
    }
    const QString mode = argc >= 7 ? QString::fromLocal8Bit(argv[6]) : QString();
    const QString cls = QString::fromLocal8Bit(argv[3]);
    const int cars = QString::fromLocal8Bit(argv[4]).toInt();
    const int runs = QString::fromLocal8Bit(argv[5]).toInt();
    vm::RecordingMessageSink sink;
    vm::setMessageSink(&sink);
    vm::OpenResult r;
    vm::DeskEvent ev;
    if (!vm::test::OpenDeskEvent(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), &r, &ev))
        return 1;
    vm::DeskSettings settings;
    vm::FinishListModel list;
    vm::RunRecorder desk(r.conn, ev, settings, list, nullptr);
    // Tell a watching test that storing starts now.
    std::fprintf(stdout, "ready\n");
    std::fflush(stdout);
    int failures = 0;
    auto time = [&](int i) {
        // A time between 30 and 60 seconds that differs from run to run.
        const double t = 30.0 + double((i * 7919) % 30000) / 1000.0;
        return desk.JACTimer(QString::number(t, 'f', 3));
    };
    auto confirm = [&](int row) {
        std::fprintf(stdout, "stored %s %s %s %lld\n", qPrintable(list.row(row).classDes),
                     qPrintable(list.row(row).number), qPrintable(list.cell(row, vm::FinishColumn::RunNum)),
                     desk.lastRunId());
        std::fflush(stdout);
    };
    if (mode == QLatin1String("outage")) {
        if (argc != 8)
            return 2;
        r.conn.setWaitForLostServer(false);
        desk.setJournal(QString::fromLocal8Bit(argv[7]));
        QDateTime now(QDate(2026, 12, 27), QTime(11, 0));
        desk.setClock([&now] { return now; });
        auto finish = [&](int i) { return desk.JACTimer(QString::number(40.0 + i / 100.0, 'f', 3)); };
        if (desk.addCar(QStringLiteral("1"), cls) <= 0 || desk.addCar(QStringLiteral("2"), cls) <= 0
            || finish(0) != vm::Intake::Stored) {
            std::fprintf(stderr, "not ready: %s\n", qPrintable(desk.lastError()));
            return 1;
        }
        std::fprintf(stdout, "listed\n");
        std::fflush(stdout);
        char go[8];
        if (!std::fgets(go, sizeof go, stdin))
            return 1;
        int next = 3;
        for (int i = 1; i <= runs; ++i) {
            now = now.addMSecs(250);
            if (i % 3 == 0)
                desk.addCar(QString::number(next++), cls);
            finish(i);
            std::fprintf(stdout, "taken %d\n", i);
            std::fflush(stdout);
            QThread::usleep(1000);
        }
        std::fprintf(stdout, "done\n");
        std::fflush(stdout);
        while (std::fgets(go, sizeof go, stdin)) {
        }
        return 0;
    }
    if (mode == QLatin1String("queue")) {
        for (int i = 0; runs == 0 || i < runs;) {
            list.clear();
            for (int car = 1; car <= cars; ++car) {
                if (desk.addCar(QString::number(car), cls) <= 0) {
                    ++failures;
                    std::fprintf(stderr, "car %d not put on the list: %s\n", car, qPrintable(desk.lastError()));
                }
            }
            for (int car = 1; car <= cars && (runs == 0 || i < runs); ++car, ++i) {
                const int row = list.nextWaitingRow();
                if (row < 0)
                    break;
                const vm::Intake got = time(i);
                if (got == vm::Intake::Stored) {
                    confirm(row);
                } else if (got == vm::Intake::Failed && list.row(row).unsaved) {
                    std::fprintf(stdout, "unsaved %s\n", qPrintable(list.row(row).number));
                    std::fflush(stdout);
                } else {
                    ++failures;
                    std::fprintf(stderr, "run %d: %s\n", i, qPrintable(desk.lastError()));
                }
            }
        }
        return failures == 0 ? 0 : 1;
    }
    int previous = 0;
    for (int i = 0; runs == 0 || i < runs; ++i) {
        const QString car = QString::number(i % cars + 1);
        const int row = desk.addCar(car, cls);
        const vm::Intake got = row > 0 ? time(i) : vm::Intake::Failed;
        if (got != vm::Intake::Stored) {
            ++failures;
            std::fprintf(stderr, "run %d car %s: %s\n", i, qPrintable(car), qPrintable(desk.lastError()));
        } else {
            confirm(row);
        }
        if (mode == QLatin1String("cones") && previous > 0) {
            // As an operator does: the cone a moment after the next car finished.
            QThread::msleep(10);
            const qint64 id = list.row(previous).runId;
            list.setCell(previous, vm::FinishColumn::Penalty, QStringLiteral("+1"));
            std::fprintf(stdout, "%s %lld\n", desk.writeBackRow(previous) ? "coned" : "refused", id);
            std::fflush(stdout);
            QThread::msleep(10);
        }
        previous = got == vm::Intake::Stored ? row : 0;
        // Keep the list short: the desk only ever looks at waiting rows.
        if (list.dataRowCount() > 50) {
            list.clear();
            previous = 0;
        }
        if (runs >= 10 && (i + 1) % (runs / 10) == 0) {
            std::fprintf(stdout, "heap %d %zu %lld\n", i + 1, vm::test::HeapInUse(), (long long)sqlite3_memory_used());
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}

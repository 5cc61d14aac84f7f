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
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: velmar_recording_desk <event> <data folder> <class> <cars> <runs> [cones|queue]\n");
        return 2;
    }
    const QString mode = argc == 7 ? QString::fromLocal8Bit(argv[6]) : QString();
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

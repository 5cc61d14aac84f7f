// velmar_recording_desk <event name> <data folder> <class> <cars> <runs>:
// a timing desk without a window for the tests. It puts cars <1>..<cars> of
// the class on the finish list in turn and gives each a finished time through
// the desk's time intake, <runs> times (0: until it is killed). Exits 0 when
// every time was stored, 1 otherwise (each failure on stderr).
//
// Each run the desk confirmed (its transaction committed and its notice put
// in place) is printed on stdout once the intake returns, as
//   "stored <class> <car> <run number> <CT_ID>"
// so a test can compare what was confirmed with what is stored.
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "fixtures.h"
#include "timerlink/desksettings.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: velmar_recording_desk <event> <data folder> <class> <cars> <runs>\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    vm::DataFolder::setOverride(QString::fromLocal8Bit(argv[2]));
    const QString cls = QString::fromLocal8Bit(argv[3]);
    const int cars = QString::fromLocal8Bit(argv[4]).toInt();
    const int runs = QString::fromLocal8Bit(argv[5]).toInt();
    vm::RecordingMessageSink sink;
    vm::setMessageSink(&sink);
    vm::setEventServer(vm::test::testServer());
    vm::OpenResult r = vm::OpenEventConnection(vm::EventLocation::fromName(name));
    if (!r.conn.isOpen()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(name), qPrintable(r.error));
        return 1;
    }
    vm::DeskEvent ev;
    QString error;
    if (!vm::ReadDeskEvent(r.conn, &ev, &error)) {
        std::fprintf(stderr, "no event: %s\n", qPrintable(error));
        return 1;
    }
    vm::DeskSettings settings;
    vm::FinishListModel list;
    vm::RunRecorder desk(r.conn, ev, settings, list, nullptr);
    // Tell a watching test that storing starts now.
    std::fprintf(stdout, "ready\n");
    std::fflush(stdout);
    int failures = 0;
    for (int i = 0; runs == 0 || i < runs; ++i) {
        const QString car = QString::number(i % cars + 1);
        // A time between 30 and 60 seconds that differs from run to run.
        const double t = 30.0 + double((i * 7919) % 30000) / 1000.0;
        const int row = desk.addCar(car, cls);
        const vm::Intake got = row > 0 ? desk.JACTimer(QString::number(t, 'f', 3)) : vm::Intake::Failed;
        if (got != vm::Intake::Stored) {
            ++failures;
            std::fprintf(stderr, "run %d car %s: %s\n", i, qPrintable(car), qPrintable(desk.lastError()));
        } else {
            std::fprintf(stdout, "stored %s %s %s %lld\n", qPrintable(cls), qPrintable(car),
                         qPrintable(list.cell(row, vm::FinishColumn::RunNum)), desk.lastRunId());
            std::fflush(stdout);
        }
        // Keep the list short: the desk only ever looks at waiting rows.
        if (list.dataRowCount() > 50)
            list.clear();
    }
    return failures == 0 ? 0 : 1;
}

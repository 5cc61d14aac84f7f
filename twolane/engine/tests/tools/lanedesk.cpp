// velmar_twolane_desk <event name> <data folder> <class> <cars> <runs>: a
// two-lane desk without a window for the tests. It stores lane runs of cars
// <1>..<cars> of the class in turn on the left lane through the desk's run
// storage, <runs> runs (0: until it is killed). Exits 0 when every run was
// stored, 1 otherwise (each failure on stderr).
//
// Each run the desk confirmed (committed, notice in place) is printed on
// stdout once storing returns, as
//   "stored <class> <car> <run number> <CT_ID>"
// so a test can compare what was confirmed with what is stored.
#include "engine/lanestorage.h"

#include "core/announcerecord.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "fixtures.h"
#include "recording/tools/desktool.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: velmar_twolane_desk <event> <data folder> <class> <cars> <runs>\n");
        return 2;
    }
    const QString cls = QString::fromLocal8Bit(argv[3]);
    const int cars = QString::fromLocal8Bit(argv[4]).toInt();
    const int runs = QString::fromLocal8Bit(argv[5]).toInt();
    vm::RecordingMessageSink sink;
    vm::setMessageSink(&sink);
    vm::OpenResult r;
    vm::DeskEvent ev;
    if (!vm::test::OpenDeskEvent(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), &r, &ev))
        return 1;
    vm::twolane::LaneStorageSettings settings;
    settings.announceFolder = vm::AnnounceFolder();
    vm::twolane::LaneRunStorage desk(r.conn, ev, settings);
    desk.recoverNotices();
    std::fprintf(stdout, "ready\n");
    std::fflush(stdout);
    int failures = 0;
    for (int i = 0; runs == 0 || i < runs; ++i) {
        vm::twolane::LaneRunInput run;
        run.car = QString::number(i % cars + 1);
        run.classDes = cls;
        run.name = QStringLiteral("Driver");
        run.lane = 0;
        // A time between 30 and 60 seconds that differs from run to run.
        run.setTimeText(QString::number(30.0 + double((i * 7919) % 30000) / 1000.0, 'f', 3));
        run.setFigures(QStringLiteral("0.512"), QStringLiteral("2.101"));
        run.timeStamp = QStringLiteral("06/14/2025  13:%1:%2").arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        const vm::twolane::LaneStoreResult got = desk.storeNew(run);
        if (got.outcome != vm::twolane::LaneStoreOutcome::Stored) {
            ++failures;
            std::fprintf(stderr, "run %d car %s: %s\n", i, qPrintable(run.car), qPrintable(got.message));
            continue;
        }
        std::fprintf(stdout, "stored %s %s %d %lld\n", qPrintable(cls), qPrintable(run.car), got.runNumber,
                     got.saved.runId);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}

// velmar_kasscreen_writer <event name> <data folder>: a two-lane desk
// without a window for the tests. It fills the six result panes and writes
// their snapshot again and again, each time with the next generation number
// in every pane's information line, until it is killed. After each snapshot
// that committed it prints "written <generation>" on stdout.
#include "engine/panemodel.h"
#include "engine/panesnapshot.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmar_kasscreen_writer <event> <data folder>\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    vm::DataFolder::setOverride(QString::fromLocal8Bit(argv[2]));
    vm::RecordingMessageSink sink;
    vm::setMessageSink(&sink);
    vm::setEventServer(vm::test::testServer());
    vm::OpenResult r = vm::OpenEventConnection(vm::EventLocation::fromName(name));
    if (!r.conn.isOpen()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(name), qPrintable(r.error));
        return 1;
    }
    using namespace vm::twolane;
    PaneModel panes;
    std::fprintf(stdout, "ready\n");
    std::fflush(stdout);
    for (int generation = 1;; ++generation) {
        for (int n = 0; n <= LastPaneIndex; ++n) {
            panes.setField(n, PaneField::Name, QStringLiteral("Driver O'Neil %1").arg(n));
            panes.setField(n, PaneField::CarNo, QString::number(100 + n));
            panes.setField(n, PaneField::Time, QStringLiteral("12.345\r\n+1"));
            panes.setField(n, PaneField::Info, QStringLiteral("gen %1").arg(generation));
        }
        QString error;
        if (!WriteKasScreen(r.conn, panes, {}, &error)) {
            std::fprintf(stderr, "not written: %s\n", qPrintable(error));
            return 1;
        }
        std::fprintf(stdout, "written %d\n", generation);
        std::fflush(stdout);
    }
}

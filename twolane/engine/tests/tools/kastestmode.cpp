// velmar_kas_testmode <event name> <data folder>: the two-lane desk without
// a window in its test mode, for the tests that kill it: the settings of
// "VmKas.ECF" in the data folder, the event opened, the drop file read every
// 100 ms and its cars taken into the LEFT and RIGHT boxes as the window
// takes them. Runs until it is killed; exits 1 when the event cannot be
// opened.
#include "engine/kasdesk.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmar_kas_testmode <event> <data folder>\n");
        return 2;
    }
    const QString event = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    vm::RecordingMessageSink sink;
    vm::setMessageSink(&sink);
    vm::DataFolder::setOverride(folder);
    vm::setEventServer(vm::test::testServer());
    vm::twolane::KasDesk desk(QDir(folder).filePath(QStringLiteral("VmKas.ECF")));
    desk.readSettings();
    if (desk.startUp(event) != vm::twolane::KasStartOutcome::Started) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(event));
        return 1;
    }
    QObject::connect(&desk, &vm::twolane::KasDesk::dropCars, [&](const QString &left, const QString &right) {
        desk.setCarInputText(0, left);
        desk.acceptCarEntry(0);
        desk.setCarInputText(1, right);
        desk.acceptCarEntry(1);
    });
    desk.setTestMode(true);
    return app.exec();
}

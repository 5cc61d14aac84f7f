// velmar_test_eventcopier <backup|export> <event> <target> <data folder>:
// VmUtils's backup or export of an event, without its window, for the tests
// that kill it part way. Prints "copied" when the copy is complete; exits 0
// then, 1 otherwise (the reason on stderr).
#include "eventutils.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: velmar_test_eventcopier <backup|export> <event> <target> <data folder>\n");
        return 2;
    }
    vm::RecordingMessageSink sink;
    vm::setMessageSink(&sink);
    vm::DataFolder::setOverride(QString::fromLocal8Bit(argv[4]));
    vm::setEventServer(vm::test::testServer());
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString event = QString::fromLocal8Bit(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    const vm::tools::UtilsResult r = what == QLatin1String("export") ? vm::tools::ExportEvent(event, target)
                                                                     : vm::tools::BackupEvent(event, target);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return 1;
    }
    std::printf("copied\n");
    return 0;
}

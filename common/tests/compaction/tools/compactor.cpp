// velmar_test_compactor <event file> <data folder> <times>: compacts the
// event file <times> times in a row, answering Yes to every question, and
// prints "compacted <n>" after each compaction that completed. The
// compaction tests kill it at random moments.
#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "db/eventcompaction.h"

#include <QCoreApplication>
#include <cstdio>

using namespace vm;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: velmar_test_compactor <event file> <data folder> <times>\n");
        return 2;
    }
    RecordingMessageSink sink;
    setMessageSink(&sink);
    DataFolder::setOverride(QString::fromLocal8Bit(argv[2]));
    EventDatabase &ev = EventDatabase::current();
    ev.setRecentRecorder([](const QString &, const QString &) {});
    if (!ev.OpenEventDatabase(QString::fromLocal8Bit(argv[1])))
        return 1;
    adminops::CompactHooks hooks;
    hooks.ask = [](const QString &, const QString &, adminops::QuestionButtons) { return adminops::QuestionAnswer::Yes; };
    const int times = QString::fromLocal8Bit(argv[3]).toInt();
    for (int i = 1; i <= times; ++i) {
        if (adminops::CompactEventFile(ev, hooks) != adminops::CompactOutcome::Compacted)
            return 1;
        std::printf("compacted %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}

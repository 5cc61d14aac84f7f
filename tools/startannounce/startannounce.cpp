#include "startannounce.h"

#include "core/datafolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace vm::tools {

namespace {
const QString kAnnouncer = QStringLiteral("VmAnnounce");
}

StartAnnounceCall ParseStartAnnounceArgs(const QStringList &args)
{
    StartAnnounceCall call;
    call.announceArgs << QStringLiteral("/VmStartAnnounce");
    for (const QString &a : args) {
        if (a.compare(QLatin1String("/KILL"), Qt::CaseInsensitive) == 0)
            call.killOnly = true;
        else
            call.announceArgs << a;
    }
    return call;
}

int RunStartAnnounce(const QStringList &args, StartAnnounceContext context)
{
    if (!context.say)
        context.say = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    if (!context.start)
        context.start = [](const QString &program, const QStringList &a) {
            return QProcess::startDetached(program, a);
        };
    const QString folder = context.folder.isEmpty() ? DataFolder::shippedFolder() : context.folder;
    context.ending.folder = folder;
    const StartAnnounceCall call = ParseStartAnnounceArgs(args);

    const ProcessEndReport ended = KillProcess(kAnnouncer, context.ending);
    if (ended.stillRunning > 0) {
        context.say(QStringLiteral("VmAnnounce could not be ended."));
        return 2;
    }
    if (call.killOnly)
        return 0;

    const QString program = QDir(folder).filePath(kAnnouncer);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        context.say(QStringLiteral("VmAnnounce not found: ") + program);
        return 1;
    }
    if (!context.start(program, call.announceArgs)) {
        context.say(QStringLiteral("VmAnnounce could not be started: ") + program);
        return 1;
    }
    return 0;
}

} // namespace vm::tools

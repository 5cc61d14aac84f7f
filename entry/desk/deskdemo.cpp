#include "deskdemo.h"

#include "timerlink/desksettings.h"

#include "core/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vm
{

DemoPreparation PrepareDeskDemo(const QString &folder)
{
    DemoPreparation out;
    const QDir dir(folder);
    const QString profile = dir.filePath(QStringLiteral("VmEntry.ECF"));
    if (!QFileInfo::exists(profile)) {
        const QString text = WriteTimerConfigText(QString(), DeskSettings(), ProfileParseResult());
        if (!SaveProfileText(text, profile, &out.error))
            return out;
        out.wroteProfile = true;
    }
    const QStringList events = dir.entryList(
        { QStringLiteral("*.tmr"), QStringLiteral("*.TMR"), QStringLiteral("*.Tmr") }, QDir::Files);
    if (events.isEmpty()) {
        const QString base = dir.filePath(QStringLiteral("VmBaseEvent.add"));
        const QString event = dir.filePath(QStringLiteral("Demo.TMR"));
        if (!QFile::copy(base, event)) {
            out.error = QStringLiteral("Cannot copy ") + base + QStringLiteral(" to ") + event;
            return out;
        }
        QFile(event).setPermissions(
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        out.createdEvent = event;
    }
    out.ok = true;
    return out;
}

} // namespace vm

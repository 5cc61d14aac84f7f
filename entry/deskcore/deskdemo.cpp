#include "deskdemo.h"

#include "timerlink/desksettings.h"

#include "core/datafolder.h"
#include "core/profile.h"
#include "core/safefile.h"
#include "demoevent.h"
#include "db/eventdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vm
{

namespace {
// The most a base event file may hold (the shipped one is a few hundred KB).
constexpr qint64 kMaxBaseEventSize = qint64(256) << 20;
} // namespace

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
        // The base file is shipped beside the executables; a copy in the
        // folder itself takes its place.
        const QString name = QStringLiteral("VmBaseEvent.add");
        const QString base = QFileInfo::exists(dir.filePath(name))
            ? dir.filePath(name)
            : QDir(DataFolder::shippedFolder()).filePath(name);
        const QString event = dir.filePath(QStringLiteral("Demo.TMR"));
        // Read without following a link, written as a new file of this
        // user with mode 0644 (never through a link or over another file).
        SafeFileError readError = SafeFileError::None;
        QString why;
        const QByteArray bytes = ReadFileSafely(base, kMaxBaseEventSize, &readError, &why);
        if (readError != SafeFileError::None || !WriteOutputFile(event, bytes, &why, 0644)) {
            out.error = QStringLiteral("Cannot copy ") + base + QStringLiteral(" to ") + event
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
            return out;
        }
        // A few classes and entrants, so a car can be added and timed at once.
        {
            OpenResult opened = OpenJetConnection(event);
            if (!opened.conn.isOpen() || !AddDemoEntrants(opened.conn, &out.error)) {
                if (out.error.isEmpty())
                    out.error = opened.error;
                out.error = QStringLiteral("Cannot fill the demo event ") + event + QStringLiteral(": ")
                    + out.error;
                opened.conn.close();
                QFile::remove(event);
                return out;
            }
        }
        out.createdEvent = event;
    }
    out.ok = true;
    return out;
}

} // namespace vm

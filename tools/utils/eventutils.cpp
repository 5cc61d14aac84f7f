#include "eventutils.h"

#include "core/datafolder.h"
#include "db/eventcopy.h"
#include "db/eventdatabase.h"
#include "db/eventexport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace vm::tools {

namespace {

UtilsResult done(bool ok, const QString &text)
{
    return {ok, text};
}

// The event's base name: the file's without its extension, or the server
// database's.
QString baseName(const EventLocation &where)
{
    return where.isServer() ? where.database : QFileInfo(where.path).completeBaseName();
}

// Refuses a file or server database that is not an event before anything
// is done with it: opened for reading only, nothing written beside it.
std::optional<UtilsResult> notAnEvent(const QString &eventName)
{
    OpenResult probe = OpenEventConnection(EventLocation::fromName(eventName), true);
    if (!probe.notAnEvent)
        return std::nullopt;
    return done(false, QStringLiteral("Cannot open event ") + eventName + QStringLiteral(": ") + probe.error);
}

} // namespace

QString DefaultBackupName(const QString &eventName)
{
    const EventLocation where = EventLocation::fromName(eventName);
    if (where.isServer())
        return where.database + QStringLiteral("_backup!");
    const QFileInfo info(where.path);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("_backup.TMR"));
}

QString DefaultExportName(const QString &eventName)
{
    const EventLocation where = EventLocation::fromName(eventName);
    if (where.isServer())
        return DataFolder::filePath(where.database + QStringLiteral(".TMR"));
    QString name = baseName(where);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return name + QLatin1Char('!');
}

UtilsResult CompactEvent(const QString &eventName, const adminops::CompactHooks &hooks)
{
    if (const auto refused = notAnEvent(eventName))
        return *refused;
    const EventLocation where = EventLocation::fromName(eventName);
    if (where.isServer()) {
        QString error;
        if (!CompactServerEvent(where, &error))
            return done(false, QStringLiteral("Compact failed: ") + error);
        return done(true, QStringLiteral("Database Compact Complete"));
    }
    EventDatabase event;
    event.setRecentRecorder([](const QString &, const QString &) {});
    if (!event.OpenEventDatabase(where.path))
        return done(false, QStringLiteral("Cannot open event ") + where.path);
    const adminops::CompactOutcome outcome = adminops::CompactEventFile(event, hooks);
    event.CloseEventDatabase();
    switch (outcome) {
    case adminops::CompactOutcome::Compacted:
        return done(true, QStringLiteral("Database Compact Complete"));
    case adminops::CompactOutcome::Cancelled:
        return done(false, QStringLiteral("Compact cancelled"));
    default:
        return done(false, QStringLiteral("Compact failed: ") + where.path);
    }
}

UtilsResult BackupEvent(const QString &eventName, const QString &targetName)
{
    const EventLocation from = EventLocation::fromName(eventName);
    EventLocation to = EventLocation::fromName(targetName);
    if (to.engine != from.engine)
        return done(false, QStringLiteral("A backup is made on the same kind of database; use Export."));
    if (!to.isServer() && QFileInfo(to.path).absoluteFilePath() == QFileInfo(from.path).absoluteFilePath())
        return done(false, QStringLiteral("Cannot backup on top of current event"));
    if (to.isServer() && to.database.compare(from.database, Qt::CaseInsensitive) == 0)
        return done(false, QStringLiteral("Cannot backup on top of current event"));
    QString error;
    if (!EventDatabaseExists(from, &error))
        return done(false, error.isEmpty() ? QStringLiteral("No event ") + eventName : error);
    if (const auto refused = notAnEvent(eventName))
        return *refused;
    if (!CopyEventDatabase(from, to, &error))
        return done(false, QStringLiteral("Backup NOT completed! ") + error);
    return done(true, QStringLiteral("Backup complete: ") + targetName);
}

UtilsResult ExportEvent(const QString &eventName, const QString &targetName)
{
    const EventLocation from = EventLocation::fromName(eventName);
    const EventLocation to = EventLocation::fromName(targetName);
    if (const auto refused = notAnEvent(eventName))
        return *refused;
    QString error;
    if (!ExportEventDatabase(from, to, &error))
        return done(false, QStringLiteral("Export NOT completed! ") + error);
    return done(true, QStringLiteral("Export complete: ") + targetName);
}

} // namespace vm::tools

#include "deskstartup.h"

#include "core/buildversion.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/stores/event/eventrowstore.h"

#include <QFileInfo>

namespace vm
{

QString DeskTitleWithVersion()
{
    return QString::fromLatin1(kDeskTitle) + BuildCaptionVersion();
}

DeskCommandLine ParseDeskCommandLine(const QStringList &arguments)
{
    DeskCommandLine cmd;
    // The event VmAdmin hands over is taken apart from the switches.
    QStringList switches;
    for (const QString &arg : arguments) {
        if (arg.toUpper().startsWith(QLatin1String("EVENT=")))
            cmd.eventName = arg.mid(6);
        else
            switches << arg;
    }
    cmd.empty = switches.isEmpty();
    cmd.trace = switches.join(u' ') == QLatin1String("/V35");
    for (const QString &arg : switches) {
        const QString upper = arg.toUpper();
        if (upper.startsWith(QLatin1String("/PORT="))) {
            QString value = arg.mid(6).trimmed();
            bool number = false;
            const double v = value.toDouble(&number);
            if (value.isEmpty())
                value = QStringLiteral("0");
            else if (number)
                value = QString::number(RoundToInteger(v));
            cmd.port = value;
        } else if (upper.startsWith(QLatin1String("/TIMER="))) {
            cmd.side = arg.mid(7).section(u'=', 0, 0);
            cmd.hasSide = true;
        }
    }
    return cmd;
}

QString TimerPortSwitch(const DeskCommandLine &cmd)
{
    if (cmd.empty)
        return QString();
    // Port 0 leaves the profile's port.
    if (!cmd.port.isEmpty())
        return cmd.port;
    return QStringLiteral("1");
}

QString StartupMessage(StartupOutcome outcome)
{
    switch (outcome) {
    case StartupOutcome::MissingProfile:
        return QStringLiteral("Error starting VmEntry.  Missing configuration file (code: 1N1356h).");
    case StartupOutcome::CannotConnect:
        return QStringLiteral("Cannot connect to Database");
    case StartupOutcome::RallyCross:
        return QStringLiteral("RallyCross events not supported with this software");
    default:
        return QString();
    }
}

DeskStartup::DeskStartup() = default;

StartupOutcome DeskStartup::readProfile(const QString &profilePath)
{
    settings = DeskSettings();
    if (!QFileInfo::exists(profilePath))
        return StartupOutcome::MissingProfile;
    profile = std::make_unique<DeskProfile>(profilePath);
    if (!profile->load(settings))
        return StartupOutcome::MissingProfile;
    // The edition has no key of the timer settings: its own line, kept as
    // the installation wrote it.
    edition.clear();
    for (const QString &line : profile->text().split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("Edition=")))
            edition = line.mid(8).trimmed();
    }
    return StartupOutcome::Ready;
}

StartupOutcome DeskStartup::openEvent(const QString &chosen)
{
    if (chosen.isEmpty())
        return StartupOutcome::NoEvent;
    location = EventLocation::fromName(chosen);
    if (!location.isServer() && !QFileInfo(chosen).isFile())
        return StartupOutcome::NoEvent;
    OpenResult opened = OpenEventConnection(location);
    if (opened.notAnEvent) {
        refusal = QStringLiteral("Cannot open event ") + chosen + QStringLiteral(": ") + opened.error;
        return StartupOutcome::NotAnEvent;
    }
    if (!opened.conn.isOpen())
        return StartupOutcome::CannotConnect;
    conn = std::move(opened.conn);
    // A time never waits for a lost server: it is kept until the server is
    // back (RunRecorder).
    conn.setWaitForLostServer(false);
    return StartupOutcome::Ready;
}

StartupOutcome DeskStartup::readEvent()
{
    db::DeskEventRow row;
    if (!db::EventRowStore(conn).deskRow(&row))
        return StartupOutcome::Ready; // defaults: event type 0
    info.hasEventRow = true;
    info.name = row.name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    info.date = row.date;
    if (!row.curHeat.isEmpty())
        info.curHeat = NumberText(Val(row.curHeat));
    QString error;
    if (!ReadDeskEvent(conn, &event, &error))
        return StartupOutcome::Ready;
    if (event.eventType() == 2)
        return StartupOutcome::RallyCross;
    info.maxRuns = event.runsAllowed();
    if (event.eventType() == 9)
        settings.showPreRunNum = true;
    return StartupOutcome::Ready;
}

} // namespace vm

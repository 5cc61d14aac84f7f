#include "announcestartup.h"

#include "core/buildversion.h"
#include "core/datafolder.h"
#include "core/instancemarker.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "db/stores/announce/announcestore.h"
#include "db/stores/readmodels/standingsstore.h"

#include <QFileInfo>

namespace vm::announcer {

AnnouncerSession::~AnnouncerSession()
{
    close();
}

void AnnouncerSession::close()
{
    if (controller)
        controller->shutdown();
    controller.reset();
    conn.close();
    master.close();
    RemoveInstanceMarker();
}

bool ClaimAnnouncerInstance()
{
    return CreateInstanceMarker(QStringLiteral("VmAnnounce"));
}

StartResult StartAnnouncer(const QStringList &arguments, const std::function<QString()> &chooseEvent,
                           AnnouncerSession *s)
{
    if (!ClaimAnnouncerInstance()) {
        showMessage(QStringLiteral("VmAnnounce already running"));
        return StartResult::AlreadyRunning;
    }
    s->switches = ParseAnnounceSwitches(arguments);
    if (!s->switches.startSwitch) {
        showMessage(QStringLiteral("Please start the Announce Program from VmStartAnnounce"));
        RemoveInstanceMarker();
        return StartResult::NoStartSwitch;
    }
    QString name = s->switches.eventName;
    if (name.isEmpty() && chooseEvent)
        name = chooseEvent();
    const EventLocation where = EventLocation::fromName(name);
    if (!name.isEmpty() && !where.isServer() && !QFileInfo::exists(name))
        name.clear();
    // The settings: defaults, then the file.
    s->settings = AnnounceSettings();
    ParseAnnounceSettings(ReadSettingsFile(AnnounceSettingsPath(), &s->settingsFound), &s->settings);
    if (name.isEmpty()) {
        RemoveInstanceMarker();
        return StartResult::NoEvent;
    }
    s->eventName = name;
    const bool readOnly = s->switches.readOnly;
    // A "!" event opens on the shared server of the suite's settings.
    OpenResult opened = OpenEventConnection(where, readOnly);
    if (!opened.conn.isOpen()) {
        showMessage(QStringLiteral("Cannot open event ") + name + QStringLiteral(": ") + opened.error);
        RemoveInstanceMarker();
        return StartResult::OpenFailed;
    }
    s->conn = std::move(opened.conn);
    const QString masterPath = DataFolder::path() + QStringLiteral("/DRVRMAST.VMD");
    if (QFileInfo::exists(masterPath)) {
        OpenResult master = OpenJetConnection(masterPath, true);
        if (master.conn.isOpen())
            s->master = std::move(master.conn);
    }
    standings::StandingsContext ctx;
    QString error;
    if (!standings::LoadStandingsContext(s->conn, s->master.isOpen() ? &s->master : nullptr,
                                         s->settings.editionName, readOnly, &ctx, &error)) {
        showMessage(QStringLiteral("Cannot read the event ") + name + QStringLiteral(": ") + error);
        s->conn.close();
        RemoveInstanceMarker();
        return StartResult::OpenFailed;
    }
    s->caption = QStringLiteral("VmAnnounce") + BuildCaptionVersion() + QStringLiteral(" - ") + ctx.event.name
                 + (readOnly ? QStringLiteral(" (READONLY)") : QString()) + QStringLiteral(" - ") + ctx.event.date;
    const int family = ctx.event.family;
    s->controller = std::make_unique<AnnounceController>(s->conn, std::move(ctx), s->settings, s->switches);
    AnnounceController &c = *s->controller;
    // DrStatus is seeded before the first cars-on-course notes are made,
    // so a first start already has a note for every car waiting.
    if (!readOnly) {
        int seeded = 0;
        if (!db::SeedDrStatus(s->conn, &seeded, &error))
            c.AddAnnounceStatusLine(QStringLiteral("DrStatus: ") + error);
    }
    if (family == 0 || family == 5)
        c.refreshCarsOnGrid();
    if (s->switches.clear) {
        // Every notice goes, handled or not.
        if (!db::AnnounceStore(s->conn).ClearAnnounceTable(false, &error))
            showMessage(QStringLiteral("Cannot empty table Announce: ") + error);
    }
    c.showFirstClass();
    c.StartFolderWatch();
    return StartResult::Started;
}

} // namespace vm::announcer

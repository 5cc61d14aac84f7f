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

OpenResult OpenAnnounceConnection(const QString &fileName, const EventLocation &where, bool readOnly, bool debug)
{
    auto checkPoint = [debug](const QString &text) {
        if (debug)
            showMessage(text);
    };
    // A "!" event opens on the shared server of the suite's settings.
    checkPoint(QStringLiteral("100"));
    checkPoint(QStringLiteral("101"));
    checkPoint(QStringLiteral("102"));
    if (!where.isServer())
        checkPoint(QStringLiteral("103 , database path = ") + fileName);
    else
        showMessage(QStringLiteral("MYSQL!!!!!")); // with or without DEBUG, before the server is asked
    OpenResult opened = OpenEventConnection(where, readOnly);
    if (!opened.conn.isOpen())
        return opened;
    if (!where.isServer())
        checkPoint(QStringLiteral("104"));
    checkPoint(QStringLiteral("105"));
    checkPoint(QStringLiteral("106"));
    return opened;
}

bool ClaimAnnouncerInstance()
{
    return CreateInstanceMarker(QStringLiteral("VmAnnounce"));
}

StartResult StartAnnouncer(const QStringList &arguments, const std::function<QString()> &chooseEvent,
                           AnnouncerSession *s, const std::function<void()> &claimed)
{
    if (!ClaimAnnouncerInstance()) {
        showMessage(QStringLiteral("VmAnnounce already running"));
        return StartResult::AlreadyRunning;
    }
    if (claimed)
        claimed();
    s->switches = ParseAnnounceSwitches(arguments);
    // With DEBUG each step of the start-up shows its check point and waits
    // for OK (through the message sink).
    const bool debug = s->switches.debug;
    auto checkPoint = [debug](const QString &text) {
        if (debug)
            showMessage(text);
    };
    checkPoint(QStringLiteral("1"));
    checkPoint(QStringLiteral("a"));
    if (!s->switches.startSwitch) {
        showMessage(QStringLiteral("Please start the Announce Program from VmStartAnnounce"));
        RemoveInstanceMarker();
        return StartResult::NoStartSwitch;
    }
    checkPoint(QStringLiteral("b"));
    QString name = s->switches.eventName;
    checkPoint(QStringLiteral("c"));
    if (name.isEmpty() && chooseEvent)
        name = chooseEvent();
    checkPoint(QStringLiteral("d"));
    const EventLocation where = EventLocation::fromName(name);
    if (!where.isServer()) {
        checkPoint(QStringLiteral("e"));
        if (!name.isEmpty() && !QFileInfo::exists(name))
            name.clear();
    }
    // The settings: defaults, then the file.
    checkPoint(QStringLiteral("f"));
    checkPoint(QStringLiteral("g"));
    s->settings = AnnounceSettings();
    const QString settingsText = ReadSettingsFile(AnnounceSettingsPath(), &s->settingsFound);
    checkPoint(QStringLiteral("199"));
    if (s->settingsFound) {
        checkPoint(QStringLiteral("200"));
        checkPoint(QStringLiteral("201"));
        ParseAnnounceSettings(settingsText, &s->settings);
        checkPoint(QStringLiteral("202"));
    }
    checkPoint(QStringLiteral("h"));
    if (name.isEmpty()) {
        RemoveInstanceMarker();
        return StartResult::NoEvent;
    }
    s->eventName = name;
    const bool readOnly = s->switches.readOnly;
    OpenResult opened = OpenAnnounceConnection(name, where, readOnly, debug);
    if (!opened.conn.isOpen()) {
        showMessage(QStringLiteral("Cannot open event ") + name + QStringLiteral(": ") + opened.error);
        RemoveInstanceMarker();
        return StartResult::OpenFailed;
    }
    s->conn = std::move(opened.conn);
    checkPoint(QStringLiteral("i"));
    auto readFailed = [&](const QString &error) {
        showMessage(QStringLiteral("Cannot read the event ") + name + QStringLiteral(": ") + error);
        s->conn.close();
        s->master.close();
        RemoveInstanceMarker();
        return StartResult::OpenFailed;
    };
    QString error;
    // An Event table without rows keeps the start-up values and the
    // window's own caption.
    db::StandingsEventRow eventRow;
    bool eventRowFound = false;
    if (!db::ReadStandingsEventRow(s->conn, &eventRow, &eventRowFound, &error))
        return readFailed(error);
    checkPoint(QStringLiteral("j"));
    checkPoint(QStringLiteral("1"));
    checkPoint(QStringLiteral("2"));
    checkPoint(QStringLiteral("3"));
    checkPoint(QStringLiteral("4"));
    checkPoint(QStringLiteral("5"));
    checkPoint(QStringLiteral("6"));
    const QString masterPath = DataFolder::path() + QStringLiteral("/DRVRMAST.VMD");
    if (QFileInfo::exists(masterPath)) {
        OpenResult master = OpenJetConnection(masterPath, true);
        if (master.conn.isOpen())
            s->master = std::move(master.conn);
    }
    checkPoint(QStringLiteral("7"));
    standings::StandingsContext ctx;
    if (!standings::LoadStandingsContext(s->conn, s->master.isOpen() ? &s->master : nullptr,
                                         eventRowFound ? &eventRow : nullptr, s->settings.editionName, readOnly,
                                         &ctx, &error))
        return readFailed(error);
    s->caption.clear();
    if (eventRowFound)
        s->caption = QStringLiteral("VmAnnounce") + BuildCaptionVersion() + QStringLiteral(" - ") + ctx.event.name
                     + (readOnly ? QStringLiteral(" (READONLY)") : QString()) + QStringLiteral(" - ")
                     + ctx.event.date;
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

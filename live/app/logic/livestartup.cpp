#include "livestartup.h"

#include "pagespublisher.h"

#include "core/buildversion.h"
#include "core/datafolder.h"
#include "core/instancemarker.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "db/stores/classes/classstatusstore.h"
#include "db/stores/announce/announcestore.h"
#include "db/stores/readmodels/standingsstore.h"

#include <QFileInfo>

namespace vm::live {

LiveSwitches ParseLiveSwitches(const QString &commandLine)
{
    LiveSwitches s;
    s.commandLine = commandLine;
    const QString upper = commandLine.toUpper();
    s.blockClients = commandLine.contains(QStringLiteral("/BLOCKCC"));
    s.debug = upper.contains(QStringLiteral("DEBUG"));
    s.readOnly = upper.contains(QStringLiteral("READONLY"));
    s.clear = commandLine == QLatin1String("/CLEAR");
    // "DIR=<folder>": the text after the first "=" up to the next "=" or
    // the end, as typed. Without an "=" the program's folder stays.
    if (upper.contains(QStringLiteral("DIR"))) {
        const QStringList pieces = commandLine.split(u'=');
        if (pieces.size() > 1)
            s.baseFolder = pieces.at(1);
    }
    return s;
}

LiveFamily LiveFamilyOfEvent(int eventType, int style, int numRunsPerCourse)
{
    switch (eventType) {
    case 0:
        return {style == 0 ? 4 : 0, numRunsPerCourse};
    case 2:
        return {2, numRunsPerCourse};
    case 5:
        return {5, 4};
    case 9:
        return {9, 2};
    default:
        return {1, style == 0 ? 3 : numRunsPerCourse};
    }
}

QString DefaultClassStatusText(const QStringList &defaultTexts)
{
    if (defaultTexts.isEmpty())
        return QStringLiteral("UNOFFICIAL RESULTS (INFORMATIONAL ONLY)");
    return defaultTexts.front().toUpper();
}

bool ReadLiveEventValues(DbConnection &conn, LiveEventValues *out, QString *error)
{
    db::StandingsEventRow row;
    QString why;
    if (db::ReadStandingsEventRow(conn, &row, &why)) {
        out->name = row.name;
        out->date = row.date;
        out->chair = row.chair;
        const LiveFamily f = LiveFamilyOfEvent(row.eventType, row.style, row.numRunsPerCourse);
        out->family = f.family;
        out->runsPerCourse = f.runsPerCourse;
        out->conePenalty = row.conePenalty;
        out->gatePenalty = row.gatePenalty;
        out->showDnfTimes = row.showDnfTimes;
        out->showMissedGates = row.showMissedGates;
        out->sessionTwoCaption = (f.family == 0 || f.family == 4) && row.name.toUpper().contains(QStringLiteral("MATCH"));
    } else if (ConnectionTableExists(conn, QStringLiteral("Event"))
               && why == QLatin1String("The event has no Event row.")) {
        // An empty Event table: the values keep their first settings.
    } else {
        if (error)
            *error = why;
        return false;
    }
    out->hasProcessedColumn = db::AnnounceStore(conn).hasProcessedColumn();
    out->defaultClassStatus.clear();
    if (ConnectionTableExists(conn, QStringLiteral("ClassStatuses"))) {
        QVector<db::ClassStatusRow> rows;
        if (!db::ClassStatusStore(conn).statuses(&rows, error))
            return false;
        QStringList defaults;
        for (const db::ClassStatusRow &r : rows) {
            if (r.isDefault)
                defaults << r.text;
        }
        out->defaultClassStatus = DefaultClassStatusText(defaults);
    }
    return true;
}

LiveSession::~LiveSession()
{
    close();
}

void LiveSession::close()
{
    if (controller)
        controller->shutdown();
    controller.reset();
    publisher.reset();
    if (queue)
        queue->waitForIdle(3000); // a bounded wait for what is on its way
    queue.reset();
    conn.close();
    if (ownsMarker)
        RemoveInstanceMarker();
    ownsMarker = false;
}

LiveStartResult StartLive(const QStringList &arguments, const LiveStartHooks &hooks, LiveSession *s)
{
    if (!CreateInstanceMarker(QStringLiteral("VmLive"))) {
        showMessage(QStringLiteral("VmLive already running"));
        return LiveStartResult::AlreadyRunning;
    }
    s->ownsMarker = true;
    s->switches = ParseLiveSwitches(arguments.join(u' '));
    s->settings = hooks.loadSettings ? hooks.loadSettings() : LiveIntakeSettings();
    QString name = hooks.chooseEvent ? hooks.chooseEvent() : QString();
    const EventLocation where = EventLocation::fromName(name);
    if (name.isEmpty() || (!where.isServer() && !QFileInfo(name).isFile()))
        return LiveStartResult::NoEvent;
    if (s->switches.debug && hooks.checkPoint)
        hooks.checkPoint(QStringLiteral("100"));
    OpenResult opened = OpenEventConnection(where, s->switches.readOnly);
    if (!opened.conn.isOpen()) {
        showMessage(QStringLiteral("Cannot open event ") + name + QStringLiteral(": ") + opened.error);
        return LiveStartResult::OpenFailed;
    }
    s->conn = std::move(opened.conn);
    QString error;
    if (!ReadLiveEventValues(s->conn, &s->event, &error)) {
        showMessage(QStringLiteral("Cannot read the event ") + name + QStringLiteral(": ") + error);
        s->conn.close();
        return LiveStartResult::OpenFailed;
    }
    s->caption = QStringLiteral("VmLive") + BuildCaptionVersion() + QStringLiteral(" - ") + s->event.name
                 + (s->switches.readOnly ? QStringLiteral(" (READONLY)") : QString()) + QStringLiteral(" - ")
                 + s->event.date;
    if (s->switches.clear) {
        // "/CLEAR": every notice marked (or the table emptied) before the
        // intake starts.
        db::AnnounceStore store(s->conn);
        const bool marking = s->settings.useProcessedCol && s->event.hasProcessedColumn;
        const TxResult r = RunInTransaction(s->conn, [&] { return store.ClearAnnounceTable(marking, &error); });
        if (!r.committed()) {
            showMessage(QStringLiteral("Cannot empty table Announce: ") + r.describe(error));
            s->conn.close();
            return LiveStartResult::OpenFailed;
        }
    }
    s->event.baseFolder = s->switches.baseFolder.isEmpty() ? DataFolder::path() : s->switches.baseFolder;
    if (s->settings.tarnwickEdition())
        s->settings.liveChal = true;
    s->queue = std::make_unique<UploadQueue>();
    // Pages a former run could not confirm are sent again.
    s->queue->setJournalFolder(UploadJournalFolder(QStringLiteral("VmLive")));
    if (hooks.uploadSite)
        s->queue->setSite(hooks.uploadSite());
    if (hooks.makePublisher)
        s->publisher = hooks.makePublisher(*s);
    if (!s->publisher)
        s->publisher = std::make_unique<PagesPublisher>(s->conn, PageSettingsOf(s->event, s->settings),
                                                        DataFolder::path(), s->queue.get());
    s->controller = std::make_unique<LiveController>(s->conn, s->event, s->settings, *s->publisher,
                                                     s->switches.commandLine);
    const auto status = [c = s->controller.get()](const QString &line) { c->addStatusLine(line); };
    if (auto *pages = dynamic_cast<PagesPublisher *>(s->publisher.get()))
        pages->setStatus(status);
    else if (auto *reporting = dynamic_cast<ReportingPublisher *>(s->publisher.get()))
        reporting->setStatus(status);
    return LiveStartResult::Started;
}

} // namespace vm::live

#include "livecontroller.h"

#include "publishresults.h"

#include "core/watchfolder.h"
#include "db/connection.h"
#include "db/eventidentity.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace vm::live {

LiveController::LiveController(DbConnection &conn, LiveEventValues event, LiveIntakeSettings settings,
                               LivePublisher &publisher, const QString &commandLine)
    : conn_(conn), event_(std::move(event)), settings_(std::move(settings)), publisher_(publisher),
      dispatcher_(publisher),
      indexKeys_(conn, event_.runsPerCourse,
                 [this](const QString &kind, int heat, int round) { return buildIndexStandingsText(kind, heat, round); },
                 standings::IndexViewKeys::Options{})
{
    PollConfig cfg;
    cfg.databaseMethod = settings_.announceMethod == QLatin1String("DB");
    cfg.marking = settings_.useProcessedCol && event_.hasProcessedColumn;
    cfg.family = event_.family;
    cfg.chair = event_.chair;
    cfg.rt60 = settings_.rt60;
    cfg.commandLine = commandLine;
    poller_ = std::make_unique<AnnouncePoller>(conn_, cfg, dispatcher_, [this](const QString &s) { addStatusLine(s); });
}

LiveController::~LiveController()
{
    shutdown();
}

void LiveController::addStatusLine(const QString &text)
{
    // A step with nothing to say (a caption cleared) adds no line.
    if (text.trimmed().isEmpty())
        return;
    status_ = AppendStatusLine(status_, text);
    Q_EMIT statusChanged();
}

TickResult LiveController::tick()
{
    if (stopped_)
        return TickResult::Stopped;
    return poller_->tick();
}

QString LiveController::watchFolder() const
{
    return QDir::cleanPath(event_.baseFolder + QStringLiteral("/tmp"));
}

bool LiveController::watching() const
{
    return watch_ && watch_->running();
}

void LiveController::startRunIntake()
{
    if (stopped_)
        return;
    if (poller_->config().databaseMethod) {
        poller_->startIntake();
        return;
    }
    // The folder route: each complete record file is handed on as it is;
    // VmLive never deletes a record file (another computer removes them).
    watch_ = std::make_unique<WatchFolderIntake>();
    watch_->setHandler([this](const QString &, RunNotice &record) { dispatcher_.HandleRunRecord(record); });
    watch_->setEventFilter([this](const RunNotice &record) { return NoticeIsOfEvent(conn_, record); });
    // A refused file (another account's, one others may write, or not a
    // notice) is told in the status box; the pages stay as they are.
    connect(watch_.get(), &WatchFolderIntake::fileSkipped, this, [this](const QString &path, const QString &why) {
        addStatusLine(QStringLiteral("Skipped ") + QFileInfo(path).fileName() + QStringLiteral(": ") + why);
    });
    watch_->WatchDirectory(watchFolder());
}

void LiveController::shutdown()
{
    stopped_ = true;
    if (watch_)
        watch_->StopWatchDir();
}

} // namespace vm::live

#include "moc_livecontroller.cpp"

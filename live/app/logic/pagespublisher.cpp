#include "pagespublisher.h"

#include "livecontroller.h"
#include "liveticker.h"

#include "bracket/bracketpublish.h"
#include "core/customerrules.h"
#include "core/messages.h"
#include "net/pagelogo.h"
#include "net/uploadqueue.h"
#include "db/stores/readmodels/livepickerstore.h"
#include "core/safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace vm::live {

LiveSettings PageSettingsOf(const LiveEventValues &event, const LiveIntakeSettings &settings)
{
    LiveSettings s;
    s.layout = event.family;
    s.runsPerCourse = event.runsPerCourse;
    s.conePenalty = event.conePenalty;
    s.gatePenalty = event.gatePenalty;
    s.showDnfTimes = event.showDnfTimes;
    s.showMissedGates = event.showMissedGates;
    s.eventName = event.name;
    s.eventDate = event.date;
    s.eventChair = event.chair;
    s.editionName = settings.edition;
    s.rt60 = settings.rt60;
    if (!settings.classResultsFormat.isEmpty())
        s.classResultsFormat = settings.classResultsFormat;
    s.bannerText = event.defaultClassStatus;
    s.refreshInterval = settings.ftpAutoRefreshInterval;
    s.smallBrowser = settings.ftpSmallBrowser;
    s.runPerRow = settings.runPerRow;
    s.boldOnlyReg = settings.boldOnlyReg;
    s.unzdxIndexDiff = settings.unzdxIndexDiff;
    s.courseColor1 = settings.courseColor[0];
    s.courseColor2 = settings.courseColor[1];
    s.cssString = settings.cssString;
    s.cssLocal = settings.cssLocal;
    s.logoPosition = settings.velmarLogoPosition;
    s.w3css = settings.w3css;
    s.jsonExt = settings.jsonExt;
    s.runTickerBorder = settings.runTickerBorder;
    s.nonClassDir = settings.nonClassDir;
    s.liveCurrentHeat = settings.liveCurrentHeat;
    s.liveZdx = settings.liveZdx;
    s.liveRaw = settings.liveRaw;
    s.showSponsor = settings.showSponsor;
    s.noHeader = settings.noHeader;
    s.liveChal = settings.liveChal;
    s.showChalTimes = settings.showChalTimes;
    s.pdfChalResults = settings.pdfChalResults;
    return s;
}

PagesPublisher::PagesPublisher(DbConnection &conn, LiveSettings settings, const QString &dataFolder, UploadQueue *queue)
    : conn_(conn), settings_(std::move(settings)), dataFolder_(dataFolder), webFolder_(QDir(dataFolder).filePath(QStringLiteral("web"))),
      timeslipFolder_(QDir(dataFolder).filePath(QStringLiteral("timeslip"))), queue_(queue)
{
    MakeFolder(webFolder_, 0755);
    MakeFolder(timeslipFolder_, 0755);
    if (queue_) {
        queueWatch_ = std::make_unique<QObject>();
        QObject::connect(queue_, &UploadQueue::uploaded, queueWatch_.get(), [this](const QString &) {
            if (doneDue_ && queue_->pendingCount() == 0) {
                doneDue_ = false;
                AddStatusLine(QStringLiteral("Done"));
            }
        });
    }
}

PagesPublisher::~PagesPublisher() = default;

PublishTarget PagesPublisher::target()
{
    PublishTarget t;
    t.conn = &conn_;
    t.webFolder = webFolder_;
    t.timeslipFolder = timeslipFolder_;
    t.queue = queue_;
    t.sink = this;
    t.finished = [this] { doneWhenSent(); };
    return t;
}

void PagesPublisher::doneWhenSent()
{
    if (queue_ && queue_->pendingCount() > 0) {
        doneDue_ = true;
        return;
    }
    doneDue_ = false;
    AddStatusLine(QStringLiteral("Done"));
}

void PagesPublisher::publishClass(const RunNotice &record, const QString &mode)
{
    settings_.now = QDateTime::currentDateTime();
    QString error;
    if (!PublishClassResults(settings_, target(), record, mode, &error) && !error.isEmpty())
        AddStatusLine(QStringLiteral("Publishing ") + record.classDes + QStringLiteral(" failed: ") + error);
}

void PagesPublisher::publishBracket(const QString &type, int mode)
{
    pages::BracketPublishSettings s;
    s.liveChal = settings_.liveChal;
    s.tarnwick = customer::IsTarnwickEdition(settings_.editionName);
    s.showChalTimes = settings_.showChalTimes;
    s.pdfChalResults = settings_.pdfChalResults;
    s.family = settings_.layout;
    s.eventName = settings_.eventName;
    s.eventDate = settings_.eventDate;
    s.programFolder = dataFolder_;
    s.webFolder = webFolder_;
    pages::BracketPublishHooks hooks;
    hooks.caption = hooks.status = [this](const QString &line) { AddStatusLine(line); };
    hooks.message = [this](const QString &text) { ShowMessage(text); };
    QString error;
    const QString local = pages::PublishChallengeBracket(conn_, s, hooks, type, mode, &error);
    if (local.isEmpty()) {
        if (!error.isEmpty())
            AddStatusLine(QStringLiteral("Bracket ") + type + QStringLiteral(" failed: ") + error);
        return;
    }
    // The page goes to the folder of the event-wide pages.
    if (queue_ && queue_->enqueueFile(local, QString(), settings_.nonClassDir)) {
        AddStatusLine(UploadStatusLine(local, QFileInfo(local).size()));
        QueuePageLogo(*queue_, local, settings_.nonClassDir);
    }
}

void PagesPublisher::writeRunTicker(const RunNotice &record)
{
    QString error;
    if (!WriteRunTickerPage(settings_, record, QString(), std::nullopt, webFolder_, queue_, &error))
        AddStatusLine(QStringLiteral("Run ticker failed: ") + error);
}

void PagesPublisher::writeTimeslip(const QString &number, const QString &classDes, const QString &memberId)
{
    QString error;
    if (!WriteCarTimeslip(settings_, target(), number, classDes, memberId, &error))
        AddStatusLine(QStringLiteral("Time slip ") + number + classDes + QStringLiteral(" failed: ") + error);
}

void PagesPublisher::prepareDenyList(const std::function<void(const QString &, const QString &)> &download)
{
    DownloadBlockList(this, download);
    QStringList classes;
    QString error;
    if (!db::LivePickerStore(conn_).driverClasses(&classes, &error))
        AddStatusLine(QStringLiteral("Cannot read the classes: ") + error);
    for (const QString &cls : classes) {
        if (!WriteBlockedClassPage(settings_, target(), cls, &error))
            AddStatusLine(QStringLiteral("Page for ") + cls + QStringLiteral(" failed: ") + error);
    }
}

void PagesPublisher::AddStatusLine(const QString &text)
{
    if (status_)
        status_(text);
}

void PagesPublisher::ShowMessage(const QString &text)
{
    showMessage(text);
}

} // namespace vm::live

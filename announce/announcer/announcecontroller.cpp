#include "announcecontroller.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/textutil.h"
#include "core/numformat.h"
#include "core/safefile.h"
#include "db/connection.h"
#include "db/eventidentity.h"
#include "db/stores/announce/announcerstore.h"
#include "db/stores/runs/runstore.h"
#include "db/stores/event/varname.h"
#include "remotecommands.h"
#include "results/indexstandings.h"
#include "standings/overallstandings.h"
#include "net/resultsupload.h"
#include "net/uploadqueue.h"
#include "results/pagecontext.h"
#include "publisher.h"
#include "reraupload.h"
#include "ozmindexview.h"
#include "db/stores/readmodels/standingsstore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QSet>
#include <QLocale>
#include <algorithm>

namespace vm::announcer {

using standings::AnnounceEvent;

namespace {


QString carItem(const QString &classDes, const QString &number)
{
    return classDes.trimmed() + u' ' + number.trimmed();
}

// A count with thousands separated by commas ("10,000").
QString ThousandsText(int n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

} // namespace

QString CatchingUpText(int taken, int total)
{
    return QStringLiteral("catching up: ") + ThousandsText(taken) + QStringLiteral(" of ") + ThousandsText(total);
}

AnnounceController::AnnounceController(DbConnection &conn, standings::StandingsContext ctx, AnnounceSettings settings,
                                       AnnounceSwitches switches, QObject *parent)
    : QObject(parent), conn_(conn), ctx_(std::move(ctx)), settings_(std::move(settings)),
      switches_(std::move(switches)), intake_(std::make_unique<WatchFolderIntake>()),
      remote_(std::make_unique<RemoteCommandLink>(5, 10)), uploads_(std::make_unique<UploadQueue>()),
      publisher_(std::make_unique<pages::PagePublisher>(DataFolder::path(), uploads_.get(),
                                                        [this](const QString &line) { AddAnnounceStatusLine(line); })),
      ozmPasses_(std::make_unique<OzmIndexPasses>()),
      indexKeys_(conn, ctx_.event.runsPerCourse, [this](const QString &kind, int, int) { return indexListText(kind); },
                 standings::IndexViewKeys::Options{true})
{
    mainAnnounce_ = !switches_.readOnly;
    ctx_.readOnly = ctx_.readOnly || switches_.readOnly;
    intake_->setHandler([this](const QString &path, RunNotice &rec) { ProcessAnnounceRecord(path, rec); });
    intake_->setBatchHandler([this](std::vector<WatchFolderIntake::Taken> &taken) { ProcessAnnounceBacklog(taken); });
    connect(intake_.get(), &WatchFolderIntake::catchingUp, this, [this](int taken, int total) {
        if (taken == 0)
            AddAnnounceStatusLine(CatchingUpText(0, total));
        ticker_ = CatchingUpText(taken, total);
        Q_EMIT tickerChanged();
    });
    // Live mode publishes and takes the next record without the pause.
    intake_->setPauseAfterRecord(switches_.live ? 0 : 500);
    connect(intake_.get(), &WatchFolderIntake::fileSkipped, this, [this](const QString &path, const QString &why) {
        AddAnnounceStatusLine(QStringLiteral("Skipped ") + QFileInfo(path).fileName() + QStringLiteral(": ") + why);
    });
    connect(remote_.get(), &RemoteCommandLink::fetched, this, &AnnounceController::runRemoteCommands);
    connect(remote_.get(), &RemoteCommandLink::removed, this, &AnnounceController::remoteCommandsRemoved);
    // Pages a former run could not confirm are sent again.
    uploads_->setJournalFolder(UploadJournalFolder(QStringLiteral("VmAnnounce")));
    applyUploadSettings();
    // A failed attempt stays queued and goes once the site answers again;
    // the status box tells each failure, never the password.
    connect(uploads_.get(), &UploadQueue::failed, this, [this](const QString &remote, const QString &why) {
        AddAnnounceStatusLine(QStringLiteral("Upload of ") + remote + QStringLiteral(" failed: ") + why);
    });
}

QString AnnounceController::programFolder() const
{
    return publisher_->programFolder();
}

UploadSite AnnounceController::uploadSite() const
{
    return SiteFor(settings_);
}

UploadSite AnnounceController::SiteFor(const AnnounceSettings &settings)
{
    UploadSite site;
    site.enabled = settings.ftpOn;
    site.site = settings.ftpSite.trimmed();
    site.user = settings.ftpUser.isEmpty() ? readSecretSetting(kFtpDefaultUserSetting) : settings.ftpUser;
    site.password =
        settings.ftpPassword.isEmpty() ? readSecretSetting(kFtpDefaultPasswordSetting) : settings.ftpPassword;
    site.folder = settings.ftpDir.trimmed();
    site.requireTls = settings.ftps;
    return site;
}

void AnnounceController::applyUploadSettings()
{
    uploads_->setSite(uploadSite());
}

pages::PageContext AnnounceController::pageContext() const
{
    pages::PageContext pc;
    pc.event = ctx_.event;
    pc.refreshInterval = settings_.ftpAutoRefreshInterval;
    pc.smallBrowser = settings_.ftpSmallBrowser;
    pc.now = QDateTime::currentDateTime();
    return pc;
}

pages::PublishSettings AnnounceController::publishSettings() const
{
    pages::PublishSettings ps;
    ps.ftpOn = settings_.ftpOn;
    ps.ftpSite = settings_.ftpSite.trimmed();
    ps.csvUpload = settings_.csvUpload;
    ps.liveZdx = settings_.liveZdx;
    ps.uploadEmptyClasses = settings_.ftpEmptyClass;
    ps.liveChal = settings_.liveChal;
    ps.pdfChalResults = settings_.pdfChalResults;
    ps.showChalTimes = settings_.showChalTimes;
    return ps;
}

void AnnounceController::preparePublisher()
{
    publisher_->record = current_;
    publisher_->tireMakers = ctx_.tireMakers;
    // The entrant list is read once, and again when a car of a record is not
    // in it (an entry made after the start).
    const auto sameCar = [this](const db::EntrantRow &e) {
        return e.number.trimmed().compare(current_.number.trimmed(), Qt::CaseInsensitive) == 0
               && e.classDes.trimmed().compare(current_.classDes.trimmed(), Qt::CaseInsensitive) == 0;
    };
    const bool known = current_.number.trimmed().isEmpty()
                       || std::any_of(publisher_->entrants.begin(), publisher_->entrants.end(), sameCar);
    if (entrantsRead_ && known)
        return;
    std::vector<db::EntrantRow> rows;
    QString error;
    if (db::ReadEntrantRows(conn_, &rows, &error)) {
        publisher_->entrants = std::move(rows);
        entrantsRead_ = true;
    } else {
        AddAnnounceStatusLine(QStringLiteral("Entrants: ") + error);
    }
}

bool AnnounceController::writeClassResultsPage(const QString &classDes)
{
    if (closed_)
        return false;
    preparePublisher();
    QString error;
    if (!publisher_->WriteClassResultsPage(conn_, pageContext(), classDes, &error)) {
        AddAnnounceStatusLine(QStringLiteral("Class results page of ") + classDes.trimmed() + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

QString AnnounceController::generateChallengeBracket(const QString &type, int mode)
{
    if (closed_ || !settings_.liveChal)
        return QString();
    carsText_ = QStringLiteral("Generating ") + type + QStringLiteral(" Bracket") + kCrLf;
    caption_ = QStringLiteral("Generating ") + type + QStringLiteral(" Challenge");
    Q_EMIT carsChanged();
    Q_EMIT gridChanged();
    QString error;
    const auto progress = [this](const QString &line, const QString &caption) {
        carsText_ += line + kCrLf;
        caption_ = caption;
        Q_EMIT carsChanged();
        Q_EMIT gridChanged();
    };
    const QString file =
        publisher_->GenerateChallengeBracket(conn_, pageContext(), publishSettings(), type, mode, &error, progress);
    if (!error.isEmpty())
        AddAnnounceStatusLine(QStringLiteral("Challenge bracket ") + type + QStringLiteral(": ") + error);
    return file;
}

void AnnounceController::publishFullDisplay(const QString &classText, int reason, const standings::ClassDisplay &display)
{
    const bool matchSeries = ctx_.event.family == 5;
    const pages::PageContext pc = pageContext();
    const QString cls = classText.trimmed();
    QString error;
    // The class CSV file, uploaded below with the class page.
    if (settings_.csvUpload && !cls.isEmpty()) {
        preparePublisher();
        if (!publisher_->WriteClassCsvFile(conn_, pc, cls, &error)) {
            AddAnnounceStatusLine(QStringLiteral("Class CSV of ") + cls + QStringLiteral(": ") + error);
            return;
        }
    }
    if (settings_.reraUpload && !sendReraUpload())
        return;
    if (!matchSeries && !settings_.ftpOn && !settings_.csvUpload)
        return; // nothing more to write
    const pages::PublishSettings ps = publishSettings();
    preparePublisher();
    const bool knockout = matchSeries && GetVarNameValue(conn_, QStringLiteral("VmAnnounceType")) == QLatin1String("LCQ");
    QString knockoutList;
    if (matchSeries && settings_.liveZdx && !ShowOzmIndexView(pc, ps, knockout, &knockoutList))
        return;
    pages::PagePublisher::StandingsStep step;
    step.classDes = cls;
    step.reason = reason;
    step.standingsText = display.text;
    step.count = int(display.standings.size());
    step.knockout = knockout;
    step.knockoutList = knockoutList;
    error.clear();
    if (!publisher_->PublishStandingsPages(conn_, pc, ps, step, &error))
        AddAnnounceStatusLine(QStringLiteral("Pages of ") + cls + QStringLiteral(": ") + error);
}

bool AnnounceController::ShowOzmIndexView(const pages::PageContext &pc, const pages::PublishSettings &ps, bool knockout,
                                          QString *knockoutList)
{
    const QString kind = knockout ? QStringLiteral("LCQ") : QStringLiteral("SS");
    const QString number = current_.number.trimmed(), classDes = current_.classDes.trimmed();
    // Each pass reads the heat and round, writes the index page and fills the
    // list; the page goes up once the list is settled.
    auto heatAndRound = [this] {
        return std::pair{int(ValWhole(GetVarNameValue(conn_, QStringLiteral("CurrentHeat")))),
                         int(ValWhole(GetVarNameValue(conn_, QStringLiteral("CurrentKnockOutRound"))))};
    };
    // What the first pass, run at once, gives back to this call.
    struct First {
        QString list;
        bool failed = false;
    };
    auto first = std::make_shared<First>();
    auto pass = [this, pc, ps, kind, knockout, number, classDes, heatAndRound,
                 first](int n) -> std::optional<OzmIndexList> {
        const auto [heat, round] = heatAndRound();
        QString error;
        const QString list = publisher_->WriteIndexPages(conn_, pc, ps, kind, heat, round, &error, false);
        if (!error.isEmpty()) {
            AddAnnounceStatusLine(QStringLiteral("Index pages: ") + error);
            if (n == 0)
                first->failed = true;
            return std::nullopt;
        }
        if (n == 0)
            first->list = list;
        const int transfers = knockout ? standings::GetTransferCount(conn_, 2, 0) : 0;
        ozmList_ = BuildOzmIndexList(OzmIndexHeading(knockout, transfers, QTime::currentTime()), list, number, classDes);
        Q_EMIT ozmIndexChanged();
        return ozmList_;
    };
    auto finished = [this, pc, ps, kind, heatAndRound](const OzmIndexList &list) {
        ozmList_ = list;
        Q_EMIT ozmIndexChanged();
        const auto [heat, round] = heatAndRound();
        QString error;
        publisher_->UploadIndexPages(conn_, pc, ps, kind, heat, round, &error);
        if (!error.isEmpty())
            AddAnnounceStatusLine(QStringLiteral("Index pages: ") + error);
    };
    ozmPasses_->start(!number.isEmpty() && !classDes.isEmpty(), pass, finished);
    if (first->failed)
        return false;
    if (knockout)
        *knockoutList = first->list;
    return true;
}

bool AnnounceController::sendReraUpload()
{
    const QString cls = current_.classDes.trimmed();
    const QString number = current_.number.trimmed();
    if (cls.isEmpty() || number.isEmpty())
        return true;
    std::vector<db::RunRecord> runs;
    QString error;
    if (!db::RunStore(conn_).entrantRuns(cls, number, &runs, &error)) {
        AddAnnounceStatusLine(QStringLiteral("Runs of ") + cls + u' ' + number + QStringLiteral(": ") + error);
        return false;
    }
    const QString argument = ReraUploadArgument(runs, ctx_.event.family, ctx_.event.showMissedGates);
    if (argument.isEmpty())
        return true; // no run of the car: nothing to send
    AddAnnounceStatusLine(QStringLiteral("Uploading Class results"));
    if (!StartReraUpload(argument, &error)) {
        AddAnnounceStatusLine(error);
        return false;
    }
    return true;
}

AnnounceController::~AnnounceController() = default;

QString AnnounceController::watchFolder() const
{
    const QString base = switches_.watchBase.isEmpty() ? DataFolder::path() : switches_.watchBase;
    return base + QStringLiteral("/tmp");
}

void AnnounceController::StartFolderWatch()
{
    intake_->setEventFilter([this](const RunNotice &record) { return NoticeIsOfEvent(conn_, record); });
    intake_->WatchDirectory(watchFolder());
}

void AnnounceController::AddAnnounceStatusLine(const QString &text)
{
    statusText_ += QDateTime::currentDateTime().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")) + u' ' + OneLineText(text)
                   + kCrLf;
    Q_EMIT statusChanged();
}

// The class display of a run (or the overall view, or the class held on
// screen); a Farholt event shows the run's class group, whose pattern
// groupPattern gets. False when nothing was shown.
bool AnnounceController::showStandingsOfRun(const RunNotice &rec, bool overall, QString *groupPattern)
{
    const AnnounceEvent &ev = ctx_.event;
    bool shown = false;
    if (!heldClass_.isEmpty()) {
        if (rec.classDes.trimmed() == heldClass_.trimmed())
            shown = displayStandings(rec.classDes, 2);
    } else if (overall) {
        shown = DisplayOverallStandings();
    } else if (ev.farholtChair()) {
        // A class group: every class that differs only in the last character.
        *groupPattern = rec.classDes.trimmed().chopped(qMin<qsizetype>(1, rec.classDes.trimmed().size())) + u'_';
        shown = displayStandings(*groupPattern, 2, rec.classDes);
    } else {
        shown = displayStandings(rec.classDes, 2);
    }
    return shown;
}

// The row of a run's car in the standings just shown (by name in a
// Farholt event); 0 when it is not among them.
int AnnounceController::standingRowOfRun(const RunNotice &rec, bool overall)
{
    const AnnounceEvent &ev = ctx_.event;
    db::AnnouncerStore store(conn_);
    if (ev.farholtChair()) {
        QString name;
        store.GetDriverNameByMember(rec.memberId, &name);
        return FindGridRowByName(name);
    }
    if (overall)
        return standings::FindGridRowByCarAndClass(lastOverall_, rec.number, rec.classDes);
    return GetStandingPosition(rec.number, rec.classDes);
}

// What follows a record: the overall view while the index keys show it,
// and the cars on the grid.
void AnnounceController::refreshViewsAfterRecord()
{
    const AnnounceEvent &ev = ctx_.event;
    if (indexKeys_.view().visible && ev.family != 5)
        DisplayOverallStandings();
    if (!carsText_.isEmpty()) {
        QString text;
        for (const QString &item : std::as_const(onGrid_)) {
            const QStringList parts = item.split(u' ');
            text += gridCarText(parts.value(0), parts.value(1)) + kCrLf;
        }
        if (text != carsText_) {
            carsText_ = text;
        }
        Q_EMIT carsChanged();
    } else {
        refreshCarsOnGrid();
    }
}

void AnnounceController::ProcessAnnounceRecord(const QString &path, RunNotice &rec)
{
    if (closed_)
        return;
    const AnnounceEvent &ev = ctx_.event;
    bool toEnd = false;
    if (rec.action == QLatin1String("DeleteGrid")) {
        onGrid_.removeOne(carItem(rec.classDes, rec.number));
        Q_EMIT carsChanged();
    } else if (rec.action == QLatin1String("PrintChallenge")) {
        // The record's class is the bracket's type, its course the mode.
        generateChallengeBracket(rec.classDes.trimmed(), rec.course);
        toEnd = true;
    } else if (IsEntrantUpdate(rec)) {
        showEntrantUpdate(rec);
        toEnd = switches_.live;
    } else {
        // R1: a record without a class is a run of the class on screen.
        if (rec.classDes.trimmed().isEmpty() && !currentClass_.isEmpty())
            rec.classDes = currentClass_;
        // A run the desk stored without a course number (0: an event that
        // does not number its courses) is a course-1 run, as the standings
        // count it.
        if (rec.course < 1)
            rec.course = 1;
        if (switches_.live) {
            current_ = rec;
            AddAnnounceStatusLine(QStringLiteral("Publishing ") + rec.classDes.trimmed());
            writeClassResultsPage(rec.classDes);
            if (mainAnnounce_ && !path.isEmpty())
                RemoveNameSafely(path);
            return;
        }
        db::AnnouncerStore store(conn_);
        db::DriverStatus status;
        bool found = false;
        QString error;
        if (!store.GetDriverStatus(rec.number, rec.classDes, &status, &found, &error))
            AddAnnounceStatusLine(QStringLiteral("Driver status: ") + error);
        const db::DriverStatus *row = found ? &status : nullptr;
        const QString announceType = ev.family == 5 ? GetVarNameValue(conn_, QStringLiteral("VmAnnounceType")) : QString();
        QString text = NameLine(ev, rec, row, announceType);
        ticker_ = text + kCrLf;
        // Match series with earlier days: course-1 runs are compared with the
        // member's best of the weekend.
        db::WeekendBests weekend;
        if (row && ev.family == 5 && rec.course == 1
            && !store.weekendBests(rec.memberId, RunCorrectedTime(ev, rec), &weekend, &error))
            AddAnnounceStatusLine(QStringLiteral("Best of weekend: ") + error);
        text += kCrLf + RunLine(ev, rec, row, &weekend);
        ticker_ = text + kCrLf;
        Q_EMIT tickerChanged();
        const int previous = row ? row->currPos.value_or(0) : 0;
        current_ = rec;
        // R9: the class display (or the overall view).
        const bool overall = viewMode_ == 1;
        QString groupPattern;
        const bool shown = showStandingsOfRun(rec, overall, &groupPattern);
        // R10: the position line; none when the car is not among the standings shown.
        const int now = shown && ev.family != 5 ? standingRowOfRun(rec, overall) : 0;
        if (ev.family == 5) {
            if (announceType == QLatin1String("LCQ"))
                text += kCrLf;
        } else if (now > 0) {
            const QString closing = ev.farholtChair() && !overall ? QString(groupPattern).remove(u'_').trimmed() : QString();
            text += kCrLf + PositionLine(rec, row, previous, now, overall, closing) + kCrLf;
        } else {
            text += kCrLf;
        }
        // R11: the highlight and the whole commentary.
        highlightRow_ = now > 0 ? now - 1 : -1;
        ticker_ = text;
        Q_EMIT tickerChanged();
        Q_EMIT gridChanged();
        onGrid_.removeOne(carItem(rec.classDes, rec.number));
    }
    if (!toEnd) {
        // E1, E2.
        refreshViewsAfterRecord();
    }
    // E3: the main announce computer removes the file; the intake pauses.
    if (mainAnnounce_ && !path.isEmpty() && !RemoveNameSafely(path))
        AddAnnounceStatusLine(QStringLiteral("Cannot remove ") + path);
}

void AnnounceController::ProcessAnnounceBacklog(std::vector<WatchFolderIntake::Taken> &taken)
{
    if (closed_)
        return;
    // A plain run of a class: its class is shown (computed, written back and
    // published) once, for the last such run of the pass; the earlier ones
    // only take their car off the course list. Every other record (a grid
    // removal, a bracket, an entrant's change, a run without a class, which
    // is a run of the class on screen) is handled as it comes, after the
    // runs before it.
    std::vector<size_t> runs;
    QHash<QString, size_t> lastOfClass;
    QSet<QString> classes;
    auto showRuns = [&] {
        std::vector<size_t> lasts;
        for (size_t i : runs) {
            const RunNotice &rec = taken[i].record;
            if (lastOfClass.value(rec.classDes.trimmed()) == i)
                lasts.push_back(i);
            else
                onGrid_.removeOne(carItem(rec.classDes, rec.number));
        }
        for (size_t i : lasts)
            ProcessAnnounceRecord(QString(), taken[i].record);
        runs.clear();
        lastOfClass.clear();
    };
    for (size_t i = 0; i < taken.size() && !closed_; ++i) {
        RunNotice &rec = taken[i].record;
        const bool plainRun = rec.action != QLatin1String("DeleteGrid") && rec.action != QLatin1String("PrintChallenge")
                              && !IsEntrantUpdate(rec) && !rec.classDes.trimmed().isEmpty();
        if (!plainRun) {
            showRuns();
            ProcessAnnounceRecord(QString(), rec);
            continue;
        }
        runs.push_back(i);
        lastOfClass.insert(rec.classDes.trimmed(), i);
        classes.insert(rec.classDes.trimmed());
    }
    showRuns();
    if (closed_)
        return;
    // Only now, every class of the pass shown and published, do the files
    // go: a pass cut short by a kill leaves them all for the next start.
    if (mainAnnounce_) {
        for (const WatchFolderIntake::Taken &t : taken)
            if (!RemoveNameSafely(t.path))
                AddAnnounceStatusLine(QStringLiteral("Cannot remove ") + t.path);
    }
    AddAnnounceStatusLine(QStringLiteral("Caught up: ") + ThousandsText(int(taken.size())) + QStringLiteral(" records, ")
                          + ThousandsText(int(classes.size())) + QStringLiteral(" classes"));
}

void AnnounceController::showEntrantUpdate(const RunNotice &rec)
{
    // A change after the finish (a cone, a status word, a corrected time):
    // the class is shown again from the stored runs, which also writes the
    // new positions back, so the next run of the class is told against
    // them. The commentary of the last run stays.
    const QString cls = rec.classDes.trimmed();
    if (cls.isEmpty())
        return;
    if (switches_.live) {
        AddAnnounceStatusLine(QStringLiteral("Publishing ") + cls);
        writeClassResultsPage(cls);
        return;
    }
    bool shown = false;
    if (!heldClass_.isEmpty()) {
        if (cls == heldClass_.trimmed())
            shown = displayStandings(rec.classDes, 1);
    } else if (viewMode_ == 1) {
        shown = DisplayOverallStandings();
    } else if (ctx_.event.farholtChair()) {
        shown = displayStandings(cls.chopped(qMin<qsizetype>(1, cls.size())) + u'_', 1, rec.classDes);
    } else {
        shown = displayStandings(rec.classDes, 1);
    }
    if (!shown)
        return;
    // The last run's car keeps its highlight, wherever it now stands.
    highlightRow_ = GetStandingPosition(current_.number, current_.classDes) - 1;
    Q_EMIT gridChanged();
}

int AnnounceController::GetStandingPosition(const QString &carNumber, const QString &classDes) const
{
    for (const standings::DriverStanding &d : lastDisplay_.standings)
        if (d.carNumber == carNumber && d.entryClassDes == classDes)
            return d.position;
    return 0;
}

bool AnnounceController::displayStandings(const QString &classText, int reason, const QString &runClass)
{
    if (closed_)
        return false;
    writeDisplayLog(QStringLiteral("before DisplayStanding_OneRowEachDriver"), classText, reason);
    bool failed = false;
    const bool shown = showStandings(classText, reason, runClass, &failed);
    // The closing row names the class as the display took it (a group
    // pattern's "%" read as "_" by the full standings); a display that
    // failed writes none.
    if (!failed) {
        QString after = classText;
        if (settings_.displayMode != 2 && settings_.displayMode != 3)
            after = standings::SelectClass(standings::DisplayKind::Full, classText).classText;
        writeDisplayLog(QStringLiteral("after DisplayStanding_OneRowEachDriver"), after, reason);
    }
    return shown;
}

void AnnounceController::writeDisplayLog(const QString &what, const QString &classText, int reason)
{
    if (!settings_.logDisplayStandings)
        return;
    const QString when = QDateTime::currentDateTimeUtc().toString(QStringLiteral("MM/yyyy/dd HH:mm:ss.zzz"));
    db::AnnouncerStore store(conn_);
    QString error;
    if (!store.writeDisplayLog({when, what, classText, QString::number(reason)}, &error))
        AddAnnounceStatusLine(QStringLiteral("Display log: ") + error);
}

bool AnnounceController::showStandings(const QString &classText, int reason, const QString &runClass, bool *failed)
{
    QString error;
    bool ok = false;
    const int mode = settings_.displayMode;
    if (mode == 3) {
        standings::TwoCourseView view;
        const QString cls = reason == 2 && !current_.classDes.isEmpty() ? current_.classDes : classText;
        AddAnnounceStatusLine(QStringLiteral("Starting Format of ") + cls);
        ok = standings::ShowTwoCourseStandings(conn_, ctx_, cls, settings_.rt60, &view, &error);
        if (ok) {
            setWindowIcon(WindowIcon::Red);
            gridLook_.fore = GridLook::kWhite;
            gridLook_.back = settings_.ftpOn ? uploadStateBack() : GridLook::kNavy;
            grid_.showTwoCourses(view, standings::ClassGridHeads(ctx_.event));
            lastDisplay_ = standings::ClassDisplay();
            caption_ = grid_.caption();
            ok = publisher_->WriteTwoCoursePage(cls, int(view.lines.size()), view.pageText, &error);
        }
    } else if (mode == 2) {
        ok = DisplayStanding_OneRowEachDriver(classText, reason, &error);
    } else {
        ok = DisplayFullStandings(classText, reason, runClass, &error);
    }
    const bool shown = ok || (mode != 3 && !lastDisplay_.caption.isEmpty());
    if (shown) {
        if (!classText.contains(u'_') && !classText.contains(u'%'))
            currentClass_ = classText.trimmed();
        highlightRow_ = -1;
        Q_EMIT gridChanged();
    }
    if (failed)
        *failed = !ok;
    if (!ok)
        AddAnnounceStatusLine(QStringLiteral("Standings of ") + classText.trimmed() + QStringLiteral(": ") + error);
    return shown;
}

bool AnnounceController::DisplayFullStandings(const QString &classText, int reason, const QString &runClass,
                                              QString *error)
{
    return showClassDisplay(standings::DisplayKind::Full, classText, reason, runClass, error);
}

bool AnnounceController::DisplayStanding_OneRowEachDriver(const QString &classText, int reason, QString *error)
{
    return showClassDisplay(standings::DisplayKind::OneRow, classText, reason, QString(), error);
}

bool AnnounceController::showClassDisplay(standings::DisplayKind kind, const QString &classText, int reason,
                                          const QString &runClass, QString *error)
{
    // The grid's set-up comes before the class is read: grid lines, the red
    // icon, white text; the full display colours the back by the upload
    // state (navy with red selection while uploads are off), one row per
    // driver is navy whatever the uploads.
    gridLook_.gridLines = true;
    setWindowIcon(WindowIcon::Red);
    gridLook_.fore = GridLook::kWhite;
    if (kind == standings::DisplayKind::Full && settings_.ftpOn) {
        gridLook_.back = uploadStateBack();
    } else if (kind == standings::DisplayKind::Full) {
        gridLook_.back = GridLook::kNavy;
        gridLook_.backSel = GridLook::kRed;
        gridLook_.foreSel = GridLook::kWhite;
    } else {
        gridLook_.back = GridLook::kNavy;
    }
    standings::DisplayRequest req;
    req.kind = kind;
    req.classText = classText;
    req.reason = reason;
    req.runClassText = runClass;
    req.record = current_;
    req.rt60View = showReactionTimes_;
    req.smallBrowser = settings_.ftpSmallBrowser;
    req.rt60Links = settings_.rt60;
    req.now = QDateTime::currentDateTime();
    standings::ClassDisplay display;
    const bool ok = standings::ShowClassStandings(conn_, ctx_, req, &display, error);
    // The full display closes with its pages (after the positions were
    // written back).
    if (ok && req.kind == standings::DisplayKind::Full)
        publishFullDisplay(classText, reason, display);
    // A failed write-back still leaves the display that was built; a
    // failed read leaves the grid as it was.
    if (ok || !display.caption.isEmpty()) {
        grid_.showClass(display);
        caption_ = display.caption;
        lastDisplay_ = std::move(display);
    } else {
        lastDisplay_ = standings::ClassDisplay();
    }
    return ok;
}

void AnnounceController::setWindowIcon(WindowIcon icon)
{
    if (windowIcon_ == icon)
        return;
    windowIcon_ = icon;
    Q_EMIT windowIconChanged();
}

quint32 AnnounceController::uploadStateBack() const
{
    return ftpConnected_ ? GridLook::kDarkGreen : GridLook::kOrange;
}

bool AnnounceController::DisplayOverallStandings()
{
    QString error;
    // Without a run the display stays as it is.
    int runs = 0;
    if (!db::CountEventRuns(conn_, &runs, &error)) {
        AddAnnounceStatusLine(QStringLiteral("Overall standings: ") + error);
        return false;
    }
    if (runs < 1)
        return false;
    // The view's colours, kept until another display sets its own.
    gridLook_.backSel = GridLook::kRed;
    gridLook_.back = GridLook::kNavy;
    gridLook_.fore = GridLook::kWhite;
    gridLook_.foreSel = GridLook::kWhite;
    gridLook_.gridLines = true;
    // The title and the index panel say what the grid shows, before the
    // ranking is read: a failed read leaves the rows shown before.
    caption_ = standings::OverallCaption();
    ozmList_ = OzmIndexList();
    ozmList_.items = {QStringLiteral("Overall Results")};
    ozmList_.headBackground = 0x00C800;
    indexKeys_.clearKind();
    Q_EMIT ozmIndexChanged();
    standings::OverallView view;
    bool shown = false;
    if (!standings::ShowOverallStandings(conn_, ctx_.event, &view, &shown, &error) || !shown) {
        if (!error.isEmpty())
            AddAnnounceStatusLine(QStringLiteral("Overall standings: ") + error);
        Q_EMIT gridChanged();
        return false;
    }
    lastOverall_ = view;
    setWindowIcon(WindowIcon::Red);
    grid_.FillOverallGrid(view);
    caption_ = grid_.caption();
    highlightRow_ = -1;
    Q_EMIT gridChanged();
    return true;
}

QString AnnounceController::gridCarText(const QString &classDes, const QString &number)
{
    db::AnnouncerStore store(conn_);
    db::DriverStatus status;
    bool found = false;
    if (!store.GetDriverStatus(number, classDes, &status, &found) || !found)
        return QString();
    if (ctx_.event.farholtChair()) {
        // The car's place among the members of its class group (the classes
        // that begin like it but for the last letter), stored as its current
        // place unless the announcer runs read-only.
        db::StoredStanding standing;
        if (!db::ReadStoredStanding(conn_, number, classDes, &standing, &found) || !found)
            return QString();
        std::vector<db::GroupBestRow> group;
        const QString cls = status.classDes.trimmed();
        QString error;
        if (!standings::ReadRankedGroupBests(conn_, cls.chopped(qMin<qsizetype>(1, cls.size())), &group, &error))
            AddAnnounceStatusLine(QStringLiteral("Class group of ") + cls + QStringLiteral(": ") + error);
        const standings::GroupCar car{status.classDes, status.number,  status.name,     status.lastName,
                                      status.carYear,  status.carMake, status.carModel, status.carColor};
        int place = 0;
        const QString text = standings::CarOnCourseGroupText(car, status.memberNo, standing, group,
                                                             ctx_.event.runsPerCourse, &place);
        if (place > 0 && !ctx_.readOnly && !db::StoreGroupPlace(conn_, status.memberNo, place, &error))
            AddAnnounceStatusLine(QStringLiteral("Class group place of ") + status.memberNo.trimmed() + QStringLiteral(": ")
                                  + error);
        return text;
    }
    // The class ranking is read once, and only when a stored gap is 0.
    bool read = false;
    double toFirst = 0, toMoveUp = 0;
    auto lookup = [&] {
        if (!read) {
            read = true;
            standings::ClassTimesNeeded(conn_, ctx_.event, status.classDes, status.memberNo, &toFirst, &toMoveUp);
        }
    };
    GapLookups gaps;
    gaps.toFirst = [&] {
        lookup();
        return toFirst;
    };
    gaps.toMoveUp = [&] {
        lookup();
        return toMoveUp;
    };
    gaps.courseTwoRuns = [&] {
        bool runs = false;
        return store.hasRunsOnCourse(ctx_.event.family, status.classDes, 2, &runs) && runs;
    };
    gaps.twoLaneGap = [&]() -> std::optional<std::pair<double, double>> {
        db::TwoLaneClassGap g;
        QString error;
        if (!store.twoLaneClassGap(status.classDes, status.number, &g, &error)) {
            AddAnnounceStatusLine(QStringLiteral("Cars on course: ") + error);
            return std::nullopt;
        }
        if (!g.laneTwoRuns || !g.bestTotal || !g.ownBest)
            return std::nullopt;
        return std::make_pair(*g.bestTotal, *g.ownBest);
    };
    return BuildGridCarText(ctx_.event, &status, gaps);
}

int AnnounceController::FindGridRowByName(const QString &name) const
{
    if (name.trimmed().isEmpty())
        return 0;
    for (int r = 0; r < grid_.rowCount(); ++r) {
        if (grid_.cellText(r, 3).section(u'\n', 0, 0).trimmed() == name.trimmed())
            return r + 1;
    }
    return 0;
}

void AnnounceController::refreshCarsOnGrid()
{
    if (closed_)
        return;
    db::AnnouncerStore store(conn_);
    std::vector<db::QueuedCar> queue;
    QString error;
    if (!store.finishQueue(&queue, &error)) {
        AddAnnounceStatusLine(QStringLiteral("Cars on course: ") + error);
        return;
    }
    for (const db::QueuedCar &car : queue) {
        setWindowIcon(WindowIcon::Yellow);
        const QString item = carItem(car.classDes, car.number);
        if (!onGrid_.contains(item))
            onGrid_.append(item);
    }
    QString text;
    for (const QString &item : std::as_const(onGrid_)) {
        if (item.trimmed().isEmpty())
            continue;
        const QStringList parts = item.split(u' ');
        text += gridCarText(parts.value(0), parts.value(1)) + kCrLf;
    }
    if (text != carsText_)
        carsText_ = text;
    Q_EMIT carsChanged();
    setWindowIcon(WindowIcon::Green);
}

void AnnounceController::showFirstClass()
{
    if (!onGrid_.isEmpty())
        displayStandings(onGrid_.first().section(u' ', 0, 0), 0);
}

KeyAction AnnounceController::processKey(int key, const QString &text, bool keypad)
{
    const AnnounceEvent &ev = ctx_.event;
    const bool indexKeys = ev.family == 5 && settings_.liveZdx;
    if (keypad && key == Qt::Key_0) {
        displayStandings(currentClass_, 1);
        return KeyAction::Consumed;
    }
    switch (key) {
    case Qt::Key_Space:
        heldClass_ = heldClass_.isEmpty() ? currentClass_ : QString();
        Q_EMIT heldChanged();
        return KeyAction::Consumed;
    case Qt::Key_AsciiTilde:
    case Qt::Key_QuoteLeft:
    case Qt::Key_F15:
        displayStandings(currentClass_, 1);
        return KeyAction::Consumed;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return KeyAction::Ignored;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        if (viewMode_ == 1) {
            viewMode_ = 0;
            displayStandings(currentClass_, 0);
        } else {
            viewMode_ = 1;
            DisplayOverallStandings();
        }
        return KeyAction::Ignored;
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
        if (!indexKeys)
            return KeyAction::Ignored;
        indexKeys_.functionKey(key - Qt::Key_F1 + 1);
        Q_EMIT indexViewChanged();
        return KeyAction::Ignored;
    case Qt::Key_F9:
        if (ev.family == 1)
            showReactionTimes_ = !showReactionTimes_;
        return KeyAction::Ignored;
    case Qt::Key_F10:
    case Qt::Key_F11:
    case Qt::Key_F12:
        return KeyAction::Ignored; // fonts and row heights: the window's own
    default:
        break;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_5 && !keypad) {
        if (!indexKeys)
            return KeyAction::Ignored;
        indexKeys_.digitKey(key - Qt::Key_0);
        Q_EMIT indexViewChanged();
        return KeyAction::Ignored;
    }
    const QString upper = text.toUpper();
    if (upper.size() == 1 && upper[0] >= u'A' && upper[0] <= u'Z')
        return KeyAction::OpenClassPicker;
    return KeyAction::Consumed;
}

QString AnnounceController::indexListText(const QString &kind)
{
    const int compType = kind == QLatin1String("SS") ? 1 : kind == QLatin1String("LADIES") ? 3 : 2;
    QString error;
    const std::vector<standings::IndexResult> list =
        standings::BuildHeatIndexList(conn_, compType, ctx_.event.runsPerCourse, &error);
    if (!error.isEmpty())
        AddAnnounceStatusLine(QStringLiteral("Index view: ") + error);
    return standings::BuildIndexListText(list);
}

QString AnnounceController::currentHeatText() const
{
    return GetVarNameValue(conn_, QStringLiteral("CurrentHeat"));
}

QString AnnounceController::currentKnockOutRoundText() const
{
    return standings::GetCurrentKnockOutRound(conn_, ctx_.event.runsPerCourse);
}

void AnnounceController::showLcqIndex(int h, int k)
{
    indexKeys_.showLcqIndex(h, k);
    Q_EMIT indexViewChanged();
}

PickerAction AnnounceController::classPickerEnter(const QString &typed)
{
    const QString code = typed.toUpper();
    const AnnounceEvent &ev = ctx_.event;
    if (ev.family == 5 && settings_.liveZdx) {
        if (indexKeys_.pickerCode(code)) {
            Q_EMIT indexViewChanged();
            displayStandings(currentClass_, 0);
            return PickerAction::Close;
        }
        const QString last = code.right(1);
        if (code.contains(QLatin1String("TD"))) {
            generateChallengeBracket(QStringLiteral("SUPER") + last, 5);
            return PickerAction::Close;
        }
        if (code.contains(QLatin1String("UD"))) {
            generateChallengeBracket(QStringLiteral("CLUB") + last, 5);
            return PickerAction::Close;
        }
        if (code.contains(QLatin1String("LD"))) {
            generateChallengeBracket(QStringLiteral("BONUS"), 5);
            return PickerAction::Close;
        }
    }
    db::AnnouncerStore store(conn_);
    const int exists = store.classExists(code);
    QString shown = code;
    if (ev.farholtChair()) {
        if (exists != 1)
            shown = code + u'_';
    } else if (exists != 1 && !code.contains(u'_')) {
        return PickerAction::Beep;
    }
    currentClass_ = shown;
    displayStandings(shown, 0);
    if (switches_.live) {
        AddAnnounceStatusLine(QStringLiteral("Publishing ") + shown);
        writeClassResultsPage(shown);
    }
    return PickerAction::Close;
}

void AnnounceController::tick()
{
    if (closed_)
        return;
    if (ctx_.event.family != 1) {
        onGrid_.clear();
        refreshCarsOnGrid();
    }
    if (remoteDue())
        pollRemoteCommands();
}

bool AnnounceController::remoteDue() const
{
    return settings_.remoteCmds && settings_.ftpOn && !settings_.ftpSite.isEmpty()
           && (nextRemotePoll_.isNull() || QDateTime::currentDateTimeUtc() >= nextRemotePoll_);
}

void AnnounceController::noteRemoteFailure()
{
    remoteBackoffMs_ = std::min(remoteBackoffMs_ * 2, int(kRemoteMaxBackoffMs));
    nextRemotePoll_ = QDateTime::currentDateTimeUtc().addMSecs(remoteBackoffMs_);
    if (!remoteErrorShown_ && !settings_.suppressErrors)
        showMessage(QStringLiteral("ERROR connecting to ") + settings_.ftpSite);
    remoteErrorShown_ = true;
    AddAnnounceStatusLine(QStringLiteral("ERROR connecting to ") + settings_.ftpSite);
}

bool AnnounceController::pollRemoteCommands()
{
    if (closed_ || !settings_.remoteCmds || !settings_.ftpOn || settings_.ftpSite.isEmpty())
        return false;
    return remote_->fetch(uploadSite());
}

void AnnounceController::runRemoteCommands(const RemoteFetch &fetched)
{
    if (closed_)
        return;
    ftpConnected_ = fetched.connected;
    if (!fetched.connected) {
        noteRemoteFailure();
        Q_EMIT remoteCheckFinished(false);
        return;
    }
    remoteBackoffMs_ = kRemotePollMs;
    remoteErrorShown_ = false;
    nextRemotePoll_ = QDateTime::currentDateTimeUtc().addMSecs(kRemotePollMs);
    if (fetched.tooLarge)
        AddAnnounceStatusLine(QStringLiteral("Remote command file larger than ") + QString::number(kMaxRemoteCommandFileSize)
                      + QStringLiteral(" bytes: not read"));
    if (!fetched.found) {
        Q_EMIT remoteCheckFinished(false); // no command file
        return;
    }
    const QByteArray &bytes = fetched.bytes;
    if (!undeletedCommands_.isEmpty() && bytes == undeletedCommands_) {
        // Run already; only its delete failed.
        AddAnnounceStatusLine(QStringLiteral("Remote commands already run"));
    } else {
        db::AnnouncerStore store(conn_);
        for (const RemoteCommand &cmd : ParseRemoteCommands(bytes)) {
            if (cmd.all) {
                const QDateTime now = QDateTime::currentDateTimeUtc();
                if (!lastRefreshAll_.isNull() && lastRefreshAll_.msecsTo(now) < kRefreshAllGapMs) {
                    AddAnnounceStatusLine(QStringLiteral("REFRESH ALL skipped: run less than 30 seconds ago"));
                    continue;
                }
                lastRefreshAll_ = now;
                updateAllClasses();
            } else if (store.classExists(cmd.classDes) == 1) {
                displayStandings(cmd.classDes, 0);
            } else {
                AddAnnounceStatusLine(QStringLiteral("REFRESH: no class ") + cmd.classDes);
            }
        }
    }
    takenCommands_ = bytes;
    remote_->remove(uploadSite());
}

void AnnounceController::remoteCommandsRemoved(bool deleted)
{
    undeletedCommands_ = deleted ? QByteArray() : takenCommands_;
    takenCommands_.clear();
    if (!deleted && !closed_)
        AddAnnounceStatusLine(QStringLiteral("Cannot delete the remote command file"));
    Q_EMIT remoteCheckFinished(true);
}

void AnnounceController::updateAllClasses(const std::function<void(const QString &)> &status)
{
    db::AnnouncerStore store(conn_);
    QStringList classes;
    QString error;
    if (!store.classDesignations(&classes, &error)) {
        AddAnnounceStatusLine(QStringLiteral("Classes: ") + error);
        return;
    }
    for (const QString &cls : std::as_const(classes)) {
        if (status)
            status(QStringLiteral("Updating ") + cls + QStringLiteral(" to the Web"));
        displayStandings(cls, 0);
    }
    if (status)
        status(QStringLiteral("Finished Updating ALL Classes to the Web"));
}

int AnnounceController::clearPendingUpdates()
{
    const QString folder = watchFolder();
    QDir dir(folder);
    if (!dir.exists())
        return 0;
    // The names first, then each one that is still there. Hidden names are
    // the writers' staged files, not pending updates.
    const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString &name : names) {
        const QString path = folder + u'/' + name;
        if (QFileInfo::exists(path) && RemoveNameSafely(path))
            ++removed;
    }
    return removed;
}

void AnnounceController::shutdown()
{
    if (closed_)
        return;
    intake_->StopWatchDir();
    closed_ = true;
    conn_.close();
    // What waits in the upload queue gets a bounded time to reach the site.
    if (uploads_->pendingCount() > 0 && !uploads_->waitForIdle(exitUploadWaitMs_))
        AddAnnounceStatusLine(QStringLiteral("Uploads not sent at exit: ") + QString::number(uploads_->pendingCount()));
}

} // namespace vm::announcer

#include "moc_announcecontroller.cpp"

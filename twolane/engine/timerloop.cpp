#include "timerloop.h"

#include "panelookups.h"
#include "panesnapshot.h"
#include "redlight.h"

#include "core/localclock.h"
#include "core/numformat.h"
#include "recording/carentry.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace vm::twolane {

namespace {

const QString kByeName = QStringLiteral("BYE");
// The information line of a pane whose run waits for the server.
const QString kWaitingForServer = QStringLiteral("Waiting for the server");

// Whether the pane shows a reaction time (a bye's blank too), not the
// label's own "RT".
bool showsRt(const PaneRecord &p)
{
    return p.rt.written.isEmpty() ? !p.rt.isEmpty() : p.rt.written != QStringLiteral("RT");
}

// A display file's lines; none when the file is not there.
std::optional<QStringList> displayFile(const QString &path)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromLatin1(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TimerLoop::TimerLoop(PaneModel &panes, const KasSettings &settings, LoopHooks *hooks)
    : panes_(panes), settings_(settings), hooks_(hooks ? hooks : &noHooks_),
      clock_([] { return LocalNow(); })
{
}

void TimerLoop::setRunFile(const QString &path, bool plain)
{
    runFile_ = path;
    plainRunFile_ = plain;
}

void TimerLoop::receive(int index, const QByteArray &bytes)
{
    ports_.at(index).append(TimerPortBytes(bytes, index, settings_.timerType));
}

void TimerLoop::feedLine(const QString &line, const DropLineKey &drop)
{
    ports_[0].replace((line + TimerLineEnd(settings_.timerType)).toLatin1());
    holdDropLine(drop);
}

void TimerLoop::holdDropLine(const DropLineKey &drop)
{
    // A drop-file line replaced before any tick took it changed nothing.
    if (!fed_.isNull() && !(fed_ == drop))
        hooks_->dropLineActed(fed_, false);
    fed_ = drop;
}

QString TimerLoop::RunTimeStamp(const QDateTime &moment) { return moment.toString(QStringLiteral("MM/dd/yyyy  HH:mm:ss")); }

void TimerLoop::tick()
{
    if (away_)
        storeAwaiting();
    for (int n = 0; n < 4; ++n)
        panes_.ShowPaneTime(n, std::nullopt);
    for (size_t index = 0; index < ports_.size(); ++index) {
        const QList<QByteArray> lines = ports_[index].takeLines();
        if (index == 0) {
            inHand_ = fed_;
            fed_ = DropLineKey();
        }
        for (const QByteArray &line : lines)
            if (const std::optional<LaneEvent> e = ParseLaneLine(line, settings_.timerType))
                handle(*e);
        if (!inHand_.isNull()) {
            const DropLineKey acted = inHand_;
            inHand_ = DropLineKey();
            hooks_->dropLineActed(acted, waitsForServer(acted));
        }
    }
}

bool TimerLoop::waitsForServer(const DropLineKey &drop) const
{
    for (const std::vector<LaneRunInput> &runs : awaiting_)
        for (const LaneRunInput &run : runs)
            if (run.drop == drop)
                return true;
    return false;
}

void TimerLoop::handle(const LaneEvent &e)
{
    const QString line = QString::fromLatin1(e.line);
    switch (e.kind) {
    case LaneEvent::ThirdBeam:
        return;
    case LaneEvent::Button:
        log(line);
        if (settings_.buttonStartsTree)
            hooks_->startTree();
        return;
    case LaneEvent::Start:
        log(line);
        if (e.lane == 2) {
            raceAmericaStart(e);
        } else {
            if (e.counter)
                startCounters_[e.lane] << *e.counter;
            laneStart(e);
        }
        return;
    case LaneEvent::Finish:
        log(line);
        if (e.lane == 2)
            raceAmericaFinish(e);
        else
            laneFinish(e);
        return;
    }
}

QString TimerLoop::carOf(int pane, const char *side) const
{
    const PaneRecord &p = panes_.pane(pane);
    return QString::fromLatin1(side) + (p.name == kByeName ? kByeName : p.carNo + u' ' + p.carClass);
}

void TimerLoop::showRt(int pane, qint64 rtMs, bool colour)
{
    panes_.setRt(pane, PaneFigureOf(rtMs));
    if (!colour)
        return;
    if (rtMs >= 500) {
        panes_.setRl(pane, PaneLightOf(false));
        panes_.ChangeFrameBackColor(pane, PaneColor::kButtonFace, PaneColor::kBlack);
    } else {
        panes_.setRl(pane, PaneLightOf(true));
        panes_.ChangeFrameBackColor(pane, PaneColor::kRed, PaneColor::kWhite);
    }
}

void TimerLoop::markRedLight(int lane)
{
    if (MarkRedLightOnPane(panes_, lane, codes_.subZeroRT) && panes_.challengeLoaded())
        hooks_->redLitInLadder(lane);
}

void TimerLoop::startCar(int lane, double offset)
{
    const CarInput &box = inputs_[lane];
    QString number, cls;
    SplitCarNumberClass(box.text.trimmed(), &number, &cls);
    panes_.StartCarOnPane(lane, number, cls, box.name, box.car, offset);
    if (panes_.challengeLoaded() && settings_.timerType == KasTimerType::RaceAmerica)
        return; // the ladder keeps the pairing's marks and buttons
    panes_.setField(lane, PaneField::InDB, QString());
    const bool shown = panes_.pane(lane).name.trimmed() != kByeName;
    const bool cones = shown && (!panes_.challengeLoaded() || panes_.challengeConesShown());
    if (settings_.vmKasUpdateDB)
        panes_.setControls(lane, cones, true, shown, true, false);
    else
        panes_.setControls(lane, false, false, false, false, false);
}

void TimerLoop::sendDisplays()
{
    const DisplayFormat format{settings_.displayPrefix, settings_.displayPostfix, settings_.displayTerminator,
                               settings_.displayReverse};
    for (int lane = 0; lane < 2; ++lane) {
        const QString port = lane == 0 ? settings_.displayPort1 : settings_.displayPort2;
        if (port.trimmed().isEmpty() || port.trimmed().compare(QStringLiteral("NONE"), Qt::CaseInsensitive) == 0)
            continue;
        const QString rtText = FormatNumber(PaneFigureValue(panes_.pane(lane).rt), QStringLiteral("0.000"));
        QString number, cls;
        SplitCarNumberClass(inputs_[lane].text.trimmed(), &number, &cls);
        const std::optional<QStringList> file = displayFile(
            QDir(programFolder_).filePath(lane == 0 ? QStringLiteral("lDisplay.txt") : QStringLiteral("rDisplay.txt")));
        for (const QString &text : DisplayTextsAtStart(file ? &*file : nullptr, number, cls, rtText))
            hooks_->sendToDisplay(lane, DisplayMessageFor(format, text));
    }
}

void TimerLoop::raceAmericaStart(const LaneEvent &e)
{
    const QString line = QString::fromLatin1(e.line);
    const bool challenge = panes_.challengeLoaded();
    if (challenge && inputs_[0].text.trimmed().isEmpty() && inputs_[1].text.trimmed().isEmpty())
        hooks_->swapSides(); // the pairing's next run, each car in the other lane
    if (!challenge) {
        if (e.code700B) {
            log(QStringLiteral("7 - 700B, code ignored"));
            return;
        }
        if (carsOn_[0] >= 2 || carsOn_[1] >= 2) {
            log((line.contains(QStringLiteral("0000")) ? QStringLiteral("Max Cars on course, ignoring start (")
                                                       : QStringLiteral("Max Cars on course, ignoring start with possible good RT ("))
                + line + u')');
            hooks_->notice(QStringLiteral("Start ignored: %1 cars on course LEFT, %2 RIGHT (at most 2 a lane). End Finish "
                                          "or the Time buttons take cars off course.")
                               .arg(carsOn_[0])
                               .arg(carsOn_[1]));
            return;
        }
        const QString rtField[2] = {line.mid(1, 4), line.mid(5, 4)};
        if (!hooks_->paused()) {
            for (int lane = 0; lane < 2; ++lane)
                if ((rtField[lane] != QStringLiteral("0000") || settings_.barCodeDropZeroRT)
                    && rtField[lane] != codes_.byeRunRT && inputs_[lane].text.trimmed().isEmpty())
                    inputs_[lane] = hooks_->takeCarFromGrid(lane);
        }
        for (int row = 1; row >= 0; --row) {
            if (showsRt(panes_.pane(2 * row)) && showsRt(panes_.pane(2 * row + 1))) {
                panes_.ShiftTimePaneDown(2 * row + 1, true);
                panes_.ShiftTimePaneDown(2 * row, true);
            }
        }
    }
    for (int lane = 0; lane < 2; ++lane) {
        panes_.setTime(lane, PaneClock());
        showRt(lane, *e.rt[lane], false);
    }
    sendDisplays();
    markRedLight(0);
    markRedLight(1);
    if (!challenge) {
        startCar(0);
        startCar(1);
    } else if (!hooks_->sameCar()) {
        // The slower car (the higher dial-in, compared as text) starts its
        // clock earlier by the difference.
        const QString left = panes_.pane(0).chalDialIn, right = panes_.pane(1).chalDialIn;
        startCar(0, left > right ? Val(left) - Val(right) : 0);
        startCar(1, left > right ? 0 : Val(right) - Val(left));
    } else {
        for (int lane = 0; lane < 2; ++lane)
            if (panes_.pane(lane).name.trimmed() != QStringLiteral("SAME CAR"))
                startCar(lane);
    }
    log(QStringLiteral("START : ") + carOf(0, "Left: ") + carOf(1, ", Right: "));
    inputs_[0] = CarInput();
    inputs_[1] = CarInput();
    ++carsOn_[0];
    ++carsOn_[1];
    // The started cars are in the snapshot: a desk started again after a
    // kill shows them on course and takes their finish.
    hooks_->writeKasScreen();
    hooks_->pump();
    readAheadFinishers();
}

void TimerLoop::raceAmericaFinish(const LaneEvent &e)
{
    const QString line = QString::fromLatin1(e.line);
    const QString rtField[2] = {line.mid(21, 4), line.mid(25, 4)};
    if (rtField[0] == codes_.byeRunRT && rtField[1] == codes_.byeRunRT) {
        log(QStringLiteral("3 - 88888888, code ignored"));
        return;
    }
    for (int lane = 0; lane < 2; ++lane) {
        if (carsOn_[lane] == 0) {
            log(line + QStringLiteral(": No cars on ") + (lane == 0 ? QStringLiteral("LEFT") : QStringLiteral("RIGHT"))
                + QStringLiteral(" course and received finish trip, ignoring. (L: Time=") + line.mid(1, 5)
                + QStringLiteral(",RT=") + rtField[0] + QStringLiteral(" ; R: Time=") + line.mid(6, 5)
                + QStringLiteral(",RT=") + rtField[1] + u')');
            return;
        }
    }
    const int pane[2] = {carsOn_[0] >= 2 ? 2 : 0, carsOn_[1] >= 2 ? 3 : 1};
    for (int lane = 0; lane < 2; ++lane) {
        if (panes_.pane(pane[lane]).name == kByeName)
            continue;
        panes_.ShowPaneTime(pane[lane], *e.et[lane]);
        showRt(pane[lane], *e.rt[lane], true);
        panes_.setSixtyFt(pane[lane], PaneFigureOf(*e.sixtyFt[lane]));
    }
    carsOn_[0] = qMax(0, carsOn_[0] - 1);
    carsOn_[1] = qMax(0, carsOn_[1] - 1);
    log(QStringLiteral("FINISH: ") + carOf(pane[0], "Left: ") + carOf(pane[1], ", Right: "));
    if (!panes_.challengeLoaded()) {
        showIndexedTime(pane[0]);
        showIndexedTime(pane[1]);
        showImprovement(pane[0]);
        showImprovement(pane[1]);
    }
    hooks_->pump();
    if (panes_.challengeLoaded()) {
        for (int n = 0; n < 2; ++n) {
            const PaneRecord &p = panes_.pane(n);
            panes_.setControls(n, p.coneShown, true, p.dnfShown, true, p.ocShown);
        }
        hooks_->updateChallenge();
    }
    const QString stamp = RunTimeStamp(clock_());
    panes_.setField(pane[0], PaneField::TimeStamp, stamp);
    panes_.setField(pane[1], PaneField::TimeStamp, stamp);
    if (settings_.printTimeSlips)
        hooks_->printTimeSlip(pane[0], pane[1]);
    if (!panes_.challengeLoaded())
        store({pane[0], pane[1]}, stamp);
    if (settings_.postTimeSlips)
        hooks_->postTimeSlip(pane[0], pane[1]);
    if (!hooks_->sameCar()) {
        writeRunLine(pane[0], stamp);
        writeRunLine(pane[1], stamp);
    }
    hooks_->writeKasScreen();
    panes_.setStartTime(pane[0], 0);
    panes_.setStartTime(pane[1], 0);
    readAheadFinishers();
}

void TimerLoop::laneStart(const LaneEvent &e)
{
    const int lane = e.lane;
    panes_.ShiftTimePaneDown(lane + 2, true);
    panes_.ShiftTimePaneDown(lane, true);
    startCar(lane);
    inputs_[lane] = CarInput();
    ++carsOn_[lane];
    hooks_->writeKasScreen(); // the started car, as at a pair's start
    hooks_->pump();
    if (hooks_->nextFrameShown(lane))
        MoveInputToNextStart(lane + 2);
    readAheadFinishers();
}

void TimerLoop::MoveInputToNextStart(int box)
{
    if (inputs_.at(box).text.isEmpty())
        return;
    inputs_.at(box - 2) = inputs_.at(box);
    inputs_.at(box) = CarInput();
}

void TimerLoop::laneFinish(const LaneEvent &e)
{
    const int lane = e.lane;
    if (carsOn_[lane] == 0)
        return;
    qint64 et = 0;
    if (e.counter) {
        // The oldest car's start counter; a finish before any start is ignored.
        if (startCounters_[lane].isEmpty())
            return;
        et = *e.counter - startCounters_[lane].takeFirst();
        if (et < 0)
            return;
    } else {
        et = *e.et[lane];
    }
    const int pane = finishPane(lane);
    if (panes_.pane(pane).name != kByeName) {
        panes_.ShowPaneTime(pane, et);
        panes_.setRt(pane, PaneFigure());
        panes_.setSixtyFt(pane, PaneFigure());
    }
    --carsOn_[lane];
    log(QStringLiteral("FINISH: ") + carOf(pane, lane == 0 ? "Left: " : "Right: "));
    showImprovement(pane);
    hooks_->pump();
    const QString stamp = RunTimeStamp(clock_());
    panes_.setField(pane, PaneField::TimeStamp, stamp);
    if (settings_.printTimeSlips)
        hooks_->printTimeSlip(pane, 0);
    if (settings_.postTimeSlips)
        hooks_->postTimeSlip(pane, 0);
    store({pane}, stamp);
    if (!hooks_->sameCar())
        writeRunLine(pane, stamp);
    hooks_->writeKasScreen();
    panes_.setStartTime(pane, 0);
    readAheadFinishers();
}

// The indexed time of a car of an index class: "Index" and the time times
// the index.
void TimerLoop::showIndexedTime(int pane)
{
    if (event_ == nullptr)
        return;
    const PaneRecord &p = panes_.pane(pane);
    const double index = GetIndexClass(*event_, p.carNo, p.carClass);
    if (index == 0)
        return;
    PaneRecord shown = p;
    shown.dialIn = QStringLiteral("Index");
    shown.chalDialIn = FormatNumber(PaneClockValue(p.time) * index, QStringLiteral("00.000")).trimmed();
    shown.dialInShown = true;
    panes_.setPane(pane, shown);
}

void TimerLoop::showImprovement(int pane)
{
    if (event_ == nullptr)
        return;
    const PaneRecord &p = panes_.pane(pane);
    panes_.setField(pane, PaneField::Info, RunImprovement(*event_, p.carNo, p.carClass, pane, PaneClockValue(p.time)));
}

void TimerLoop::store(const std::vector<int> &panes, const QString &stamp)
{
    if (!settings_.vmKasUpdateDB || storage_ == nullptr)
        return;
    std::vector<LaneRunInput> runs;
    for (int pane : panes) {
        LaneRunInput in = LaneRunOf(panes_.pane(pane), pane);
        in.timeStamp = stamp;
        in.runMark.clear(); // a new run
        in.drop = inHand_;
        runs.push_back(in);
    }
    // While the server is away nothing is tried: the runs wait for it.
    if (away_) {
        keepForServer(runs, panes);
        return;
    }
    // The snapshot goes with the runs: a desk started again after a kill
    // never finds the finished cars on course with their runs stored.
    const std::vector<LaneStoreResult> results = storeRuns(runs, [this](QString *error) {
        return event_ == nullptr || ReplaceKasScreen(*event_, panes_, carsOnCourse(), error);
    });
    if (serverAwayIn(results)) {
        keepForServer(runs, panes);
        return;
    }
    for (size_t k = 0; k < panes.size(); ++k) {
        const int pane = panes[k];
        showStoreResult(pane, results[k]);
        panes_.setTimeUndo(pane, panes_.pane(pane).time);
        if (panes_.pane(pane).dnf)
            panes_.ChangeFrameBackColor(pane, PaneColor::kBlack, PaneColor::kWhite);
    }
}

int TimerLoop::finishPane(int lane) const
{
    return (qMin(carsOn_[lane], 3) - 1) * 2 + lane;
}

void TimerLoop::readAheadFinishers()
{
    if (!settings_.vmKasUpdateDB || storage_ == nullptr || away_ || panes_.challengeLoaded())
        return;
    for (int lane = 0; lane < 2; ++lane) {
        // The pane a lane's next finish is shown on (raceAmericaFinish's
        // too, for one or two cars on course).
        if (carsOn_[lane] < 1) {
            storage_->readAhead(lane, QString(), QString());
            continue;
        }
        const PaneRecord &p = panes_.pane(finishPane(lane));
        if (p.name == kByeName)
            storage_->readAhead(lane, QString(), QString());
        else
            storage_->readAhead(lane, p.carNo, p.carClass);
    }
}

// One finish's runs: a pair in one transaction.
std::vector<LaneStoreResult> TimerLoop::storeRuns(const std::vector<LaneRunInput> &runs,
                                                 const LaneRunStorage::AlsoStored &also)
{
    if (runs.size() == 2) {
        const std::array<LaneStoreResult, 2> pair = storage_->storePair(runs[0], runs[1], also);
        return {pair[0], pair[1]};
    }
    return {storage_->storeNew(runs[0], also)};
}

bool TimerLoop::serverAwayIn(const std::vector<LaneStoreResult> &results)
{
    return std::any_of(results.cbegin(), results.cend(), [](const LaneStoreResult &r) { return r.serverAway; });
}

int TimerLoop::timesWaiting() const
{
    int n = 0;
    for (const std::vector<LaneRunInput> &runs : awaiting_)
        n += int(runs.size());
    return n;
}

void TimerLoop::keepForServer(const std::vector<LaneRunInput> &runs, const std::vector<int> &panes)
{
    if (!away_) {
        away_ = true;
        log(QStringLiteral("Server away: runs are kept until it answers"));
        probeClock_.start();
    }
    awaiting_.push_back(runs);
    for (int pane : panes) {
        panes_.setField(pane, PaneField::InDB, QString());
        panes_.setField(pane, PaneField::Info, kWaitingForServer);
        panes_.setTimeUndo(pane, panes_.pane(pane).time);
    }
    hooks_->showStoreStatus(QStringLiteral("server away, %1 times waiting").arg(timesWaiting()));
}

// Once a probe interval: a probe on a thread of its own asks for the server;
// once it answers, the connection is opened again and the waiting runs are
// stored in the order they came, until one finds the server away again.
void TimerLoop::storeAwaiting()
{
    if (event_ == nullptr || storage_ == nullptr)
        return;
    if (probeClock_.isValid() && probeClock_.elapsed() < probeIntervalMs_)
        return;
    probeClock_.start();
    if (!probe_.answered(event_->server()) || !event_->reopen(0))
        return;
    away_ = false;
    int stored = 0;
    while (!awaiting_.empty()) {
        const std::vector<LaneRunInput> runs = awaiting_.front();
        const std::vector<LaneStoreResult> results = storeRuns(runs);
        if (serverAwayIn(results)) {
            away_ = true;
            break;
        }
        awaiting_.erase(awaiting_.begin());
        for (size_t k = 0; k < runs.size(); ++k) {
            markStored(runs[k], results[k]);
            if (results[k].outcome == LaneStoreOutcome::Stored)
                ++stored;
        }
        if (!runs.empty() && !runs.front().drop.isNull() && !waitsForServer(runs.front().drop))
            hooks_->dropLineActed(runs.front().drop, false);
    }
    if (away_)
        hooks_->showStoreStatus(QStringLiteral("server away, %1 times waiting").arg(timesWaiting()));
    else
        hooks_->showStoreStatus(QStringLiteral("server back, %1 waiting times stored").arg(stored));
    hooks_->writeKasScreen();
}

void TimerLoop::showStoreResult(int pane, const LaneStoreResult &r)
{
    switch (r.outcome) {
    case LaneStoreOutcome::Stored:
    case LaneStoreOutcome::Restored:
        panes_.setField(pane, PaneField::InDB, r.runMark);
        break;
    case LaneStoreOutcome::Nothing:
        break;
    case LaneStoreOutcome::Failed:
        panes_.setField(pane, PaneField::Info, QStringLiteral("Not stored: ") + r.message);
        panes_.ChangeFrameBackColor(pane, PaneColor::kBlue, PaneColor::kWhite);
        break;
    default:
        panes_.setField(pane, PaneField::Info, r.message);
        panes_.ChangeFrameBackColor(pane, r.back, r.fore);
        break;
    }
}

void TimerLoop::markStored(const LaneRunInput &run, const LaneStoreResult &result)
{
    for (int pane = 0; pane <= LastPaneIndex; ++pane) {
        const PaneRecord &p = panes_.pane(pane);
        if (pane % 2 != run.lane || p.timeStamp != run.timeStamp || p.carNo != run.car || p.carClass != run.classDes)
            continue;
        if (p.info == kWaitingForServer)
            panes_.setField(pane, PaneField::Info, QString());
        showStoreResult(pane, result);
        return;
    }
}

void TimerLoop::writeRunLine(int pane, const QString &stamp)
{
    if (runFile_.isEmpty())
        return;
    RunLineContext ctx;
    ctx.timer = settings_.timerType;
    ctx.ladderLoaded = panes_.challengeLoaded();
    ctx.pane0Info = panes_.pane(0).info;
    ctx.pane1Info = panes_.pane(1).info;
    QString error;
    if (!AppendRunLine(runFile_, LaneRunLine(panes_.pane(pane), pane, stamp, ctx), plainRunFile_, &error))
        hooks_->runFileProblem(error);
}

} // namespace vm::twolane

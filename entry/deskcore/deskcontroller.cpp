#include "deskcontroller.h"

#include "listcommands.h"
#include "zdxdisplay.h"
#include "finishsync.h"
#include "timemoves.h"

#include "recording/classindex.h"
#include "recording/carentry.h"
#include "recording/finishtable.h"
#include "timerlink/deskports.h"

#include "core/customerrules.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"

namespace vm
{

namespace C = FinishColumn;

DeskController::DeskController(
    std::unique_ptr<DeskStartup> startup, const QString &side, DeskView &view, QObject *parent)
    : QObject(parent)
    , st_(std::move(startup))
    , view_(view)
{
    audit_.setEventName(st_->location.path);
    recorder_ = std::make_unique<RunRecorder>(st_->conn, st_->event, st_->settings, model_, &audit_, this);
    desk_ = std::make_unique<FinishListEditor>(st_->conn, st_->event, st_->settings, model_, *recorder_, audit_, *this);
    desk_->setErrorSoundPath(DataFolder::filePath(QStringLiteral("error.wav")));
    moves_ = std::make_unique<FinishTimeMoves>(st_->conn, st_->event, st_->settings, model_);
    commands_ = std::make_unique<FinishListCommands>(*desk_, *moves_, *recorder_);
    cellEdit_ = std::make_unique<FinishCellEdit>(*desk_);
    sync_ = std::make_unique<FinishListSync>(st_->conn, model_);
    scanner_ = std::make_unique<BarcodeScanner>(*desk_, st_->settings);
    scanner_->setDebugSink([this](const QString &line) { appendDebugText(line); });
    scanner_->setBeep([this] { beep(); });
    timing_ = std::make_unique<TimerLink>(st_->settings, *this, audit_, *recorder_, this);
    DeskContext context;
    context.eventType = st_->event.eventType();
    context.eventChair = st_->event.chair;
    context.eventPath = st_->location.path;
    context.side = side;
    context.dropFolder = DataFolder::path();
    timing_->setContext(context);
    ChalDeskSettings chal;
    chal.eventType = st_->event.eventType();
    chal.mirb = customer::IsMirbEdition(st_->edition);
    chal.conePenalty = st_->event.rules.conePenalty > 0 ? st_->event.rules.conePenalty : 2.0;
    chal.timerInterval = st_->settings.timerInterval;
    challenge_ = std::make_unique<DeskChallenge>(st_->conn, chal, *recorder_, *timing_, *this, *this);
    // The tick starts when start-up ends.
    timing_->stopTick();
}

DeskController::~DeskController()
{
    shutDown();
}

void DeskController::setPaused(bool paused)
{
    paused_ = paused;
    timing_->pause().setPaused(paused);
}

void DeskController::shutDown()
{
    if (shutDownDone_ || !st_)
        return;
    shutDownDone_ = true;
    timing_->stopTick();
    timing_->ports().closeAll();
    if (st_->profile)
        st_->profile->save(st_->settings);
    audit_.WriteAuditLine(
        QStringLiteral("EXIT APP - *** NORMAL EXIT ") + DeskTitleWithVersion() + QStringLiteral(" ***"));
}

// ---- finish rows

int DeskController::finishRowCount() const
{
    return model_.dataRowCount();
}

QString DeskController::finishCell(int row, int col) const
{
    return model_.cell(row, col);
}

void DeskController::setFinishCell(int row, int col, const QString &text)
{
    model_.setCell(row, col, text);
}

void DeskController::writeBackFinishRow(int row)
{
    desk_->writeBackRow(row);
}

void DeskController::clearFinishRowTime(int row)
{
    desk_->clearFinishRowTime(row);
}

int DeskController::manualGridCar(const QString &car, const QString &carClass)
{
    return desk_->manualGridCar(car, carClass);
}

int DeskController::isCarOnGrid(const QString &car, const QString &carClass) const
{
    return desk_->isCarOnGrid(car, carClass);
}

void DeskController::addCarToFinishListBox(const QString &entry, int row, const QString &mode)
{
    int position = mode == QLatin1String("INSERT") ? row : model_.dataRowCount() + 1;
    desk_->addCarToFinishListBox(entry, position);
}

void DeskController::updateFinishCar(const QString &word)
{
    desk_->updateFinishCar(word, selectedFinishRow());
    hiliteFinishRow();
}

void DeskController::splitCarEntry(const QString &entry, QString &car, QString &carClass) const
{
    SplitCarEntry(st_->conn, st_->event.lettersInCarNumbers, entry, &car, &carClass);
}

void DeskController::syncFinishListFromOtherDesks()
{
    if (sync_->tick(desk_->finishTable()))
        scrollFinishListToEnd();
    else if (!sync_->lastError().isEmpty())
        appendDebugText(sync_->lastError());
}

void DeskController::addBarCodeScan(const QString &scan)
{
    QString text = scan;
    QString buffer = view_.barcodeBuffer();
    scanner_->addBarCodeScan(text, &buffer);
    view_.setBarcodeBuffer(buffer);
}

void DeskController::releaseHeldTimes(const QList<FinishedTime> &times)
{
    if (times.isEmpty())
        return;
    QStringList lines;
    for (const FinishedTime &t : times)
        lines << t.text;
    showMessage(QStringLiteral("Times received while paused:\n") + lines.join(u'\n'));
}

void DeskController::showZdxDisplay(const QString &time, const QString &car, const QString &classDes)
{
    const bool open = timing_->ports().isOpen(DeskPort::Display);
    double index = 1;
    if (open && st_->settings.xtraDisplayZdxTime)
        index = GetRealCarClassZDXIndex(st_->conn, car, classDes).value_or(1);
    const ZdxOutput out = ComputeZdxDisplay(st_->settings, st_->event.chair, open, time, index);
    if (out.message)
        timing_->ports().send(DeskPort::Display, *out.message);
    if (out.fellmarkFigure) {
        const int row = int(Val(car));
        if (row > 0 && row <= model_.dataRowCount()) {
            const QString figure = FormatNumber(*out.fellmarkFigure, QStringLiteral("0.000"));
            model_.changeRow(row, [&](FinishRow &r) { r.penalty = figure; });
            SetFinishPenalty(st_->conn, desk_->finishTable(), model_.row(row).order, figure);
        }
    }
}

void DeskController::printFinishRowTimeSlip(int row)
{
    view_.printFinishRowTimeSlip(row);
}

// ---- what the view does

int DeskController::selectedFinishRow() const
{
    return view_.selectedFinishRow();
}

void DeskController::selectFinishRow(int row)
{
    view_.selectFinishRow(row);
}

void DeskController::hiliteFinishRow()
{
    view_.hiliteFinishRow();
}

void DeskController::scrollFinishListToEnd()
{
    view_.scrollFinishListToEnd();
}

void DeskController::showLastRow()
{
    view_.scrollFinishListToEnd();
}

void DeskController::showCarOnCourseClock(int slot, qint64 elapsedMs)
{
    view_.showCarOnCourseClock(slot, elapsedMs);
}

void DeskController::showOneStartClock(const QString &text)
{
    view_.showOneStartClock(text);
}

void DeskController::clockBoardChanged()
{
    const ClockBoard &board = timing_->pairing().board();
    for (int slot = 0; slot < 4; ++slot)
        if (board.starts[size_t(slot)] == 0)
            view_.clearCarClock(slot);
    for (int slot = 0; slot < 4; ++slot)
        view_.showRaClock(slot, board.raLabel[size_t(slot)]);
    view_.showCarsOnCourse(QString::number(timing_->pairing().board().carsOnCourse));
}

void DeskController::initClear()
{
    timing_->initClear();
    view_.focusFinishList();
}

void DeskController::resetStart()
{
    timing_->resetStart();
}

void DeskController::resetFinish()
{
    timing_->resetFinish();
}

void DeskController::resetRound()
{
    timing_->resetRound();
}

void DeskController::resetTimer()
{
    timing_->resetTimer();
}

void DeskController::portStatusChanged(DeskPort port, PortState, const QString &label, const QString &)
{
    view_.showPortStatus(port, label);
}

void DeskController::setPortLabelsVisible(DeskPort port, bool on)
{
    view_.setPortLabelsVisible(port, on);
}

void DeskController::appendDebugText(const QString &text)
{
    view_.appendDebugText(text);
}

void DeskController::setPausedLook(bool paused)
{
    view_.setPausedLook(paused);
}

void DeskController::playSoundFile(const QString &)
{
    view_.beep();
}

void DeskController::refreshRunsRemaining()
{
    view_.refreshRunsRemaining();
}

void DeskController::showNoticeProblem(const QString &text)
{
    view_.showNoticeProblem(text);
}

// The window's status line, as for a notice that could not be published.
void DeskController::showStoreStatus(const QString &text)
{
    view_.showNoticeProblem(text);
}

void DeskController::beep()
{
    view_.beep();
}

void DeskController::focusFinishList()
{
    view_.focusFinishList();
}

} // namespace vm

#include "moc_deskcontroller.cpp"

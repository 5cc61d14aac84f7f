#include "mainform.h"

#include "dlgcarinput.h"
#include "listcommands.h"
#include "commands/deskoptions.h"
#include "commands/finishsync.h"
#include "commands/runsremaining.h"
#include "commands/timemoves.h"
#include "commands/timeslip.h"
#include "zdxdisplay.h"
#include "ui_mainform.h"

#include "recording/announce.h"
#include "recording/carentry.h"
#include "recording/classindex.h"
#include "recording/finishtable.h"
#include "timerlink/deskports.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/stores/deskeventstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace vm
{

namespace
{

namespace C = FinishColumn;

template <typename W> W *named(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *w = new W(parent);
    w->setObjectName(name);
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W>)
        w->setText(text);
    return w;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    return named<QLabel>(parent, name, text);
}

} // namespace

Mainform::Mainform(std::unique_ptr<DeskStartup> startup, const DeskCommandLine &cmd, QWidget *parent)
    : QMainWindow(parent)
    , st_(std::move(startup))
    , cmd_(cmd)
{
    edition_ = st_->edition;
    setObjectName(QStringLiteral("Mainform"));
    audit_.setEventName(st_->location.path);
    recorder_ = std::make_unique<RunRecorder>(st_->conn, st_->event, st_->settings, model_, &audit_, this);
    desk_ = std::make_unique<FinishDesk>(
        st_->conn, st_->event, st_->settings, model_, *recorder_, audit_, *this);
    desk_->setErrorSoundPath(DataFolder::filePath(QStringLiteral("error.wav")));
    moves_ = std::make_unique<FinishTimeMoves>(st_->conn, st_->event, st_->settings, model_);
    commands_ = std::make_unique<FinishListCommands>(*desk_, *moves_, *recorder_);
    cellEdit_ = std::make_unique<FinishCellEdit>(*desk_);
    sync_ = std::make_unique<FinishListSync>(st_->conn, st_->event, model_);
    slips_ = std::make_unique<TimeSlips>(
        st_->conn, st_->settings, st_->event, SlipEventTexts { st_->info.name, st_->info.date });
    scanner_ = std::make_unique<BarcodeScanner>(*desk_, st_->settings);
    scanner_->setDebugSink([this](const QString &line) { appendDebugText(line); });
    scanner_->setBeep([this] { beep(); });
    timing_ = std::make_unique<TimingDesk>(st_->settings, *this, audit_, *recorder_, this);
    DeskContext context;
    context.eventType = st_->event.eventType();
    context.eventChair = st_->event.chair;
    context.eventPath = st_->location.path;
    context.side = cmd_.hasSide ? cmd_.side : QStringLiteral("A");
    context.dropFolder = DataFolder::path();
    timing_->setContext(context);
    // The tick starts when start-up ends.
    timing_->stopTick();

    buildControls();
    buildListActions();
    connectControls();
    states_ = DesignStates();
    applyStates();
}

Mainform::~Mainform()
{
    shutDown();
}

QWidget *Mainform::control(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void Mainform::buildControls()
{
    // The controls come from mainform.ui; what the form cannot say (fonts of
    // fractional size, the boxes that lie over the list's cells, the model)
    // is set here.
    ui_ = std::make_unique<Ui::Mainform>();
    ui_->setupUi(this);
    QFont logoFont = ui_->picVelmarLogo->font();
    logoFont.setPointSize(20);
    logoFont.setBold(true);
    ui_->picVelmarLogo->setFont(logoFont);
    ui_->frameHotKeyInfo->installEventFilter(this);

    // The finish list.
    lstFinish_ = ui_->lstFinish;
    lstFinish_->setModel(&model_);
    QFont grid(QStringLiteral("Courier New"));
    grid.setStyleHint(QFont::TypeWriter);
    grid.setPointSizeF(10.5);
    lstFinish_->setFont(grid);
    lstFinish_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lstFinish_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    lstFinish_->installEventFilter(this);
    lstFinish_->viewport()->installEventFilter(this);
    for (int i = 0; i < 4; ++i) {
        lbDisplay_[i] = label(lstFinish_->viewport(), QStringLiteral("lbDisplay_%1").arg(i), QString());
        lbDisplay_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lbDisplay_[i]->setFont(grid);
    }

    // Hidden test and debug controls. The in-place edit box lies over the
    // cell it edits.
    tbJACTime_ = ui_->tbJACTime;
    tbEdit_ = named<QLineEdit>(lstFinish_->viewport(), QStringLiteral("tbEdit"));
    tbEdit_->setAlignment(Qt::AlignCenter);
    tbEdit_->setFont(grid);
    tbEdit_->hide();
    tbEdit_->installEventFilter(this);
    tbBarcodeInput_ = ui_->tbBarcodeInput;
    debugBox_ = ui_->debugBox;

    // Bottom frame: buttons, ports and counters.
    QFont hintFont(QStringLiteral("Courier New"));
    hintFont.setPointSizeF(12.75);
    hintFont.setBold(true);
    ui_->Label2->setFont(hintFont);
    ui_->Label2->installEventFilter(this);
    ckPause_ = ui_->ckPause;
    lbDisplayOneStart_ = ui_->lbDisplayOneStart;
    ckPracticeMode_ = ui_->ckPracticeMode;

    // The Motorkhana penalty menu: the form's actions, each carrying the
    // penalty word its caption starts with ("G - Not Fully Garaged": "G").
    penaltyMenu_ = new QMenu(QStringLiteral("Motorkhana Penalty"), this);
    penaltyMenu_->setObjectName(QStringLiteral("mnuMultiPenaltyPopup"));
    for (QAction *a : { ui_->mnuMultiPenalty_1, ui_->mnuMultiPenalty_2, ui_->mnuMultiPenalty_3, ui_->mnuMultiPenalty_4,
             ui_->mnuMultiPenalty_5, ui_->mnuMultiPenalty_6, ui_->mnuMultiPenalty_7, ui_->mnuMultiPenalty_8 }) {
        a->setData(a->text().section(QStringLiteral(" - "), 0, 0));
        penaltyMenu_->addAction(a);
    }

    carInput_ = new DlgCarInput(this);
    carInput_->setWindowModality(Qt::WindowModal);
    CarPopupHooks popupHooks;
    popupHooks.selectedRow = [this] { return selectedFinishRow(); };
    popupHooks.selectRow = [this](int row) { selectFinishRow(row); };
    popupHooks.hiliteRow = [this] { hiliteFinishRow(); };
    popupHooks.editSelectedRowCar = [this](const QString &car) {
        // The typing box in car-edit mode and Enter, on the selected row.
        if (model_.dataRowCount() < 1)
            return;
        const int row = qMax(1, selectedFinishRow());
        cellEdit_->commit(row, EditKind::Car, car);
        selectFinishRow(row);
    };
    popupHooks.beep = [this] { beep(); };
    carInput_->attach(*desk_, popupHooks);
}

void Mainform::connectControls()
{
    connectButtons();
    connect(ckPause_, &QCheckBox::toggled, this, [this](bool on) { timing_->pause().setPaused(on); });
    connect(ckPracticeMode_, &QCheckBox::toggled, this, [this](bool on) { desk_->setPracticeMode(on); });
    connect(penaltyMenu_, &QMenu::triggered, this, [this](QAction *a) {
        commands_->motorkhanaPenalty(selectedFinishRow(), a->data().toString());
        hiliteFinishRow();
    });
    connect(carInput_, &QDialog::finished, this, [this](int result) {
        const bool accepted = result == QDialog::Accepted && !carInput_->entry().isEmpty();
        if (accepted && carEntryMode_ == CarEntryMode::MissedCar) {
            // The typed car goes in at the remembered row; the times from
            // there to the first waiting row are handed up one car.
            struct Prompt : MissedCarPrompt {
                FinishDesk &desk;
                QString entry;
                Prompt(FinishDesk &d, QString e)
                    : desk(d)
                    , entry(std::move(e))
                {
                }
                bool insertCarAt(int row) override
                {
                    int position = row;
                    return desk.addCarToFinishListBox(entry, position) == AddCarResult::Added && position == row;
                }
            } prompt(*desk_, carInput_->entry());
            const MoveResult r = moves_->insertMissedCar(missedRow_, prompt);
            reportMove(int(r), missedRow_);
        } else if (accepted) {
            int position = model_.dataRowCount() + 1;
            if (carEntryMode_ == CarEntryMode::Insert)
                position = model_.dataRowCount() == 0 ? 1 : qMax(1, selectedFinishRow());
            desk_->addCarToFinishListBox(carInput_->entry(), position);
        }
        carEntryMode_ = CarEntryMode::Append;
        missedRow_ = 0;
        focusFinishList();
        Q_EMIT carEntryDone();
    });
}

void Mainform::applyStates()
{
    for (auto it = states_.all().cbegin(); it != states_.all().cend(); ++it) {
        QWidget *w = control(it.key());
        if (!w)
            continue;
        if (it->visible)
            w->setVisible(*it->visible);
        if (it->enabled)
            w->setEnabled(*it->enabled);
        if (it->caption) {
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                b->setText(*it->caption);
            else if (auto *l = qobject_cast<QLabel *>(w))
                l->setText(*it->caption);
        }
    }
}

LayoutInputs Mainform::layoutInputs() const
{
    LayoutInputs in;
    in.eventType = st_->event.eventType();
    in.typeName = st_->event.typeName;
    in.edition = edition_;
    in.timerType = st_->settings.timerType;
    in.gatesCounted = st_->event.rules.gatesCounted();
    in.readOnly = st_->event.rules.readOnly;
    in.printTimeSlip = st_->settings.printTimeSlip;
    in.showReRunButton = st_->settings.showReRunButton;
    return in;
}

void Mainform::applyColumnWidths()
{
    const auto widths = FinishColumnWidths(st_->event.eventType());
    const int listWidth = lstFinish_->viewport()->width();
    for (int c = 0; c < C::Count; ++c) {
        const double w = widths[size_t(c)];
        lstFinish_->setColumnHidden(c, w <= 0);
        if (w > 0)
            lstFinish_->setColumnWidth(c, int(RoundHalfEven(w * (c == C::Order ? width() : listWidth))));
    }
}

void Mainform::redoLayout()
{
    if (isMinimized())
        return;
    st_->settings.timerType = ApplyLayoutPass(layoutInputs(), states_);
    applyStates();
    if (auto *l = findChild<QLabel *>(QStringLiteral("lbHotKeyInfo_0")))
        l->setText(HotKeyHelpText(0).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (auto *l = findChild<QLabel *>(QStringLiteral("lbHotKeyInfo_1")))
        l->setText(HotKeyHelpText(1)
                       .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                       .replace(QStringLiteral("&&"), QStringLiteral("&")));
    applyColumnWidths();
    if (model_.dataRowCount() > 0) {
        selectFinishRow(1);
        hiliteFinishRow();
    } else {
        lstFinish_->clearSelection();
    }
}

void Mainform::finishStartUp()
{
    const DeskEventInfo &info = st_->info;
    if (info.hasEventRow) {
        setWindowTitle(DeskTitleWithVersion() + QStringLiteral(" - ") + info.name.trimmed()
            + QStringLiteral(" - ") + info.date);
        states_.caption(QStringLiteral("lbHeatNum"), info.curHeat);
    }
    if (cmd_.hasSide)
        states_.caption(QStringLiteral("lblTimerSide"), cmd_.side);
    ApplyStartupLayout(layoutInputs(), states_);
    trace(QStringLiteral("After SetHotkeys"));
    trace(QStringLiteral("After setting UI elements"));
    if (edition_ == QLatin1String("MIRB")) {
        db::DeskEventStore store(st_->conn);
        states_.caption(QStringLiteral("lbHeatNum"), QString::number(store.storedRunCount()));
    }
    applyStates();
    recorder_->setEdition(edition_);
    audit_.WriteAuditLine(QStringLiteral("LOAD TMR - LOAD TMR FILE ") + info.name + QStringLiteral(" (")
        + (st_->location.isServer() ? st_->location.database : st_->location.path) + QStringLiteral(")"));
    desk_->loadFinishList();
    resize(1143, 734); // 17148 x 11016 twips at 96 dpi
    show();
    redoLayout();
    if (model_.dataRowCount() > 0) {
        selectFinishRow(model_.dataRowCount());
        hiliteFinishRow();
    }
    focusFinishList();
    timing_->startUp(TimerPortSwitch(cmd_));
}

void Mainform::trace(const QString &text) const
{
    if (cmd_.trace)
        showMessage(text);
}

void Mainform::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (st_)
        applyColumnWidths();
}

void Mainform::closeEvent(QCloseEvent *event)
{
    shutDown();
    QMainWindow::closeEvent(event);
}

void Mainform::shutDown()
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

bool Mainform::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == lstFinish_ && type == QEvent::KeyPress) {
        if (finishListKey(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (watched == tbEdit_ && type == QEvent::KeyPress) {
        if (editBoxKey(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (lstFinish_ && watched == lstFinish_->viewport()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick)) {
        if (listMouse(static_cast<QMouseEvent *>(event), type))
            return true;
    } else if (type == QEvent::MouseButtonRelease && qobject_cast<QPushButton *>(watched)) {
        // The shift state of a click, read by the click handler.
        clickMods_ = static_cast<QMouseEvent *>(event)->modifiers();
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        toggleHiddenControls(watched->objectName());
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        if (mouse->button() != Qt::LeftButton && w && w->rect().contains(mouse->position().toPoint())) {
            // The right or middle button on a button of the bottom frame.
            const auto other = otherButton_.constFind(watched);
            if (other != otherButton_.cend())
                (*other)(mouse->button(), QApplication::keyboardModifiers());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Mainform::toggleHiddenControls(const QString &doubleClicked)
{
    if (doubleClicked == QLatin1String("frameHotKeyInfo")) {
        states_.show(QStringLiteral("cmdFakeStart"));
        states_.show(QStringLiteral("tbFakeStart"));
    } else if (doubleClicked == QLatin1String("Label2")) {
        const bool shown = !control(QStringLiteral("cmdTime"))->isHidden();
        states_.show(QStringLiteral("cmdTime"), !shown);
        states_.show(QStringLiteral("tbJACTime"), !shown);
        if (shown)
            states_.hide(QStringLiteral("debugBox"));
    } else {
        return;
    }
    applyStates();
    timing_->setManualBoxVisible(!control(QStringLiteral("cmdTime"))->isHidden());
}

void Mainform::promptCarEntry(const QString &firstKey, bool insertAtCurrent)
{
    if (carInput_->isVisible())
        return;
    carEntryMode_ = insertAtCurrent ? CarEntryMode::Insert : CarEntryMode::Append;
    carInput_->start(firstKey, QStringLiteral("Enter Car/Class in Grid"), insertAtCurrent);
    carInput_->open();
}

// ---- DeskWindowHooks

int Mainform::finishRowCount() const
{
    return model_.dataRowCount();
}
QString Mainform::finishCell(int row, int col) const
{
    return model_.cell(row, col);
}
void Mainform::setFinishCell(int row, int col, const QString &text)
{
    model_.setCell(row, col, text);
}
void Mainform::writeBackFinishRow(int row)
{
    desk_->writeBackRow(row);
}
void Mainform::clearFinishRowTime(int row)
{
    desk_->clearFinishRowTime(row);
}

int Mainform::selectedFinishRow() const
{
    const QModelIndex i = lstFinish_->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void Mainform::selectFinishRow(int row)
{
    if (row >= 1 && row <= model_.dataRowCount())
        lstFinish_->setCurrentIndex(model_.index(row - 1, C::Num)); // a visible cell: the cursor keys work
}

void Mainform::hiliteFinishRow()
{
    if (model_.dataRowCount() < 1)
        return;
    const int r = qMax(1, selectedFinishRow()) - 1;
    lstFinish_->selectionModel()->select(
        QItemSelection(model_.index(r, 0), model_.index(r, C::Name)), QItemSelectionModel::ClearAndSelect);
}

void Mainform::scrollFinishListToEnd()
{
    if (model_.dataRowCount() > 1)
        lstFinish_->scrollTo(
            model_.index(model_.dataRowCount() - 1, C::Num), QAbstractItemView::PositionAtBottom);
}

void Mainform::showLastRow()
{
    scrollFinishListToEnd();
}

int Mainform::manualGridCar(const QString &car, const QString &carClass)
{
    return desk_->manualGridCar(car, carClass);
}

int Mainform::isCarOnGrid(const QString &car, const QString &carClass) const
{
    return desk_->isCarOnGrid(car, carClass);
}

void Mainform::addCarToFinishListBox(const QString &entry, int row, const QString &mode)
{
    int position = mode == QLatin1String("INSERT") ? row : model_.dataRowCount() + 1;
    desk_->addCarToFinishListBox(entry, position);
}

void Mainform::updateFinishCar(const QString &word)
{
    desk_->updateFinishCar(word, selectedFinishRow());
    hiliteFinishRow();
}

void Mainform::splitCarEntry(const QString &entry, QString &car, QString &carClass) const
{
    SplitCarEntry(st_->conn, st_->event.lettersInCarNumbers, entry, &car, &carClass);
}

void Mainform::showCarOnCourseClock(int slot, qint64 elapsedMs)
{
    if (slot < 0 || slot > 3 || st_->settings.timerType == 3)
        return;
    QLabel *box = lbDisplay_[slot];
    int r = box->property("row").toInt();
    if (r <= 0) {
        const int waiting = model_.nextWaitingRow();
        r = waiting < 0 ? 0 : waiting + slot;
        box->setProperty("row", r);
    }
    if (r < 1 || r > model_.dataRowCount()) {
        box->hide();
        return;
    }
    const QRect cell = lstFinish_->visualRect(model_.index(r - 1, C::Time));
    box->setGeometry(cell);
    box->setText(FormatNumber(double(elapsedMs) / 1000.0, QStringLiteral("#0.000")));
    box->setVisible(cell.isValid() && lstFinish_->viewport()->rect().contains(cell.bottomLeft()));
}

void Mainform::showOneStartClock(const QString &text)
{
    lbDisplayOneStart_->setText(text);
}

void Mainform::portStatusChanged(DeskPort port, PortState, const QString &labelText, const QString &)
{
    const char *names[] = { "lbPortJAC", "lbBarCodePortLabel", "lbPortTree", "lbPortDisplay" };
    if (auto *l = findChild<QLabel *>(QString::fromLatin1(names[int(port)])))
        l->setText(labelText);
}

void Mainform::setPortLabelsVisible(DeskPort port, bool on)
{
    if (port == DeskPort::Tree) {
        states_.show(QStringLiteral("lbPortTree"), on);
        states_.show(QStringLiteral("lbPortTreeLabel"), on);
    } else if (port == DeskPort::Display) {
        states_.show(QStringLiteral("lbPortDisplay"), on);
        states_.show(QStringLiteral("lbPortTreeDisplayLabel"), on);
    }
    applyStates();
}

void Mainform::addBarCodeScan(const QString &scan)
{
    QString text = scan;
    QString buffer = tbBarcodeInput_->text();
    scanner_->addBarCodeScan(text, &buffer);
    tbBarcodeInput_->setText(buffer);
}

void Mainform::appendDebugText(const QString &text)
{
    debugBox_->moveCursor(QTextCursor::End);
    debugBox_->insertPlainText(text + QStringLiteral("\n"));
    debugBox_->moveCursor(QTextCursor::End);
}

void Mainform::setPausedLook(bool on)
{
    lstFinish_->setStyleSheet(on ? QStringLiteral("QTableView { border: 3px solid red; }") : QString());
}

void Mainform::releaseHeldTimes(const QList<FinishedTime> &times)
{
    if (times.isEmpty())
        return;
    QStringList lines;
    for (const FinishedTime &t : times)
        lines << t.text;
    showMessage(QStringLiteral("Times received while paused:\n") + lines.join(u'\n'));
}

void Mainform::playSoundFile(const QString &)
{
    QApplication::beep();
}

// ---- RecorderHooks

bool Mainform::paused() const
{
    return ckPause_->isChecked();
}

void Mainform::showZdxDisplay(const QString &time, const QString &car, const QString &classDes)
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
            model_.setCell(row, C::Penalty, FormatNumber(*out.fellmarkFigure, QStringLiteral("0.000")));
            SetFinishPenalty(
                st_->conn, desk_->finishTable(), model_.row(row).order(), model_.cell(row, C::Penalty));
        }
    }
}

void Mainform::showNoticeProblem(const QString &text)
{
    statusBar()->showMessage(text);
}

// ---- DeskFeedback

void Mainform::beep()
{
    QApplication::beep();
}

void Mainform::focusFinishList()
{
    lstFinish_->setFocus();
}

// ---- Start-up

DeskLaunch LaunchDesk(
    const QStringList &arguments, const QString &profilePath, const EventChooser &chooseEvent)
{
    DeskLaunch launch;
    const DeskCommandLine cmd = ParseDeskCommandLine(arguments);
    auto st = std::make_unique<DeskStartup>();
    auto trace = [&](const char *text) {
        if (cmd.trace)
            showMessage(QString::fromLatin1(text));
    };
    trace("Start VmEntry");
    trace("Start Default options");
    trace("End Default options");
    auto end = [&](StartupOutcome outcome) {
        launch.outcome = outcome;
        const QString text = StartupMessage(outcome);
        if (!text.isEmpty())
            showMessage(text);
        return std::move(launch);
    };
    StartupOutcome outcome = st->readProfile(profilePath);
    if (outcome != StartupOutcome::Ready)
        return end(outcome);
    trace("Before Readini");
    outcome = st->openEvent(chooseEvent ? chooseEvent(nullptr) : QString());
    if (outcome != StartupOutcome::Ready)
        return end(outcome);
    DeskAuditLog audit;
    audit.setEventName(st->location.path);
    audit.WriteAuditLine(
        QStringLiteral("START APP- *** START ") + DeskTitleWithVersion() + QStringLiteral(" ***"));
    outcome = st->readEvent();
    if (outcome != StartupOutcome::Ready)
        return end(outcome);
    launch.window = std::make_unique<Mainform>(std::move(st), cmd);
    launch.window->finishStartUp();
    return launch;
}

} // namespace vm

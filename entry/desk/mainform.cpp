#include "mainform.h"

#include "challengeframe.h"
#include "dlgcarinput.h"
#include "deskcore/listcommands.h"
#include "commands/deskoptions.h"
#include "deskcore/finishsync.h"
#include "commands/runsremaining.h"
#include "deskcore/timemoves.h"
#include "commands/textfit.h"
#include "commands/timeslip.h"
#include "deskcore/zdxdisplay.h"
#include "deskcore/carclocks.h"
#include "ui_mainform.h"

#include <cmath>

#include "recording/announce.h"
#include "recording/carentry.h"
#include "recording/classindex.h"
#include "recording/finishtable.h"
#include "timerlink/deskports.h"
#include "deskcore/eventflags.h"

#include "core/codepage.h"
#include "core/customerrules.h"
#include "core/datafolder.h"
#include "core/messages.h"

#include <QDir>
#include "core/numformat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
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

} // namespace

Mainform::Mainform(std::unique_ptr<DeskStartup> startup, const DeskCommandLine &cmd, QWidget *parent)
    : QMainWindow(parent)
    , controller_(std::make_unique<DeskController>(
          std::move(startup), cmd.hasSide ? cmd.side : QStringLiteral("A"), *this))
    , st_(&controller_->startup())
    , model_(controller_->finishList())
    , audit_(controller_->auditLog())
    , recorder_(&controller_->recorder())
    , desk_(&controller_->desk())
    , scanner_(&controller_->scanner())
    , timing_(&controller_->timing())
    , moves_(&controller_->timeMoves())
    , commands_(&controller_->listCommands())
    , cellEdit_(&controller_->cellEdit())
    , cmd_(cmd)
{
    edition_ = st_->edition;
    setObjectName(QStringLiteral("Mainform"));
    slips_ = std::make_unique<TimeSlips>(
        st_->conn, st_->settings, st_->event, SlipEventTexts { st_->info.name, st_->info.date });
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
    // The full-size logo (3600 x 1605 twips), which each layout stretches
    // into the logo box.
    {
        const int dpi = logicalDpiX();
        QPixmap full(TwipsToPixels(3600, dpi), TwipsToPixels(1605, dpi));
        full.fill(Qt::transparent);
        QPainter paint(&full);
        QFont f = logoFont;
        f.setPixelSize(full.height() / 2);
        paint.setFont(f);
        paint.drawText(full.rect(), Qt::AlignCenter, QStringLiteral("Velmar"));
        paint.end();
        ui_->picLogoFullSize->setPixmap(full);
        ui_->picLogoFullSize->hide();
    }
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
    // The running clocks and the in-place edit box lie over the cells they
    // show: the form's boxes move onto the list's viewport.
    int i = 0;
    for (QLabel *box : { ui_->lbDisplay_0, ui_->lbDisplay_1, ui_->lbDisplay_2, ui_->lbDisplay_3 }) {
        box->setParent(lstFinish_->viewport());
        box->setFont(grid);
        box->hide();
        lbDisplay_[i++] = box;
    }
    i = 0;
    for (QLabel *label : { ui_->lbDisplayRA_0, ui_->lbDisplayRA_1, ui_->lbDisplayRA_2, ui_->lbDisplayRA_3 })
        lbDisplayRA_[i++] = label;
    tbEdit_ = ui_->tbEdit;
    tbEdit_->setParent(lstFinish_->viewport());
    tbEdit_->setFont(grid);
    tbEdit_->hide();
    tbEdit_->installEventFilter(this);

    // Hidden test and debug controls.
    tbJACTime_ = ui_->tbJACTime;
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
    // Double clicks: Reset Round on the count, Reset Timer on the one-start clock.
    lbDisplayOneStart_->installEventFilter(this);
    ui_->lblRACarsOnCourse->installEventFilter(this);
    // The heat label: Shift + right button switches the test tools, a double
    // click shows the run count (MIRB); a double click hides the spare box.
    ui_->lbHeat->installEventFilter(this);
    ui_->tbSerialInput->installEventFilter(this);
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

    // Not modal to the window system, which would drop the keys a scanner
    // types before the pop-up has the keyboard: it takes them itself.
    carInput_ = new DlgCarInput(this);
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

    // The challenge frame, hidden over the finish list until a challenge
    // button starts one.
    buildChallengeFrame();
}

void Mainform::connectControls()
{
    connectButtons();
    // The window's own keys reach it whatever control has the focus: after a
    // click on a desk button the digits still open the car entry.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w))
            w->installEventFilter(this);
    connect(ckPause_, &QCheckBox::toggled, this, [this](bool on) { controller_->setPaused(on); });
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
                FinishListEditor &desk;
                QString entry;
                Prompt(FinishListEditor &d, QString e)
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
    layOutHeader();
    applyColumnWidths();
    if (model_.dataRowCount() > 0) {
        selectFinishRow(1);
        hiliteFinishRow();
    } else {
        lstFinish_->clearSelection();
    }
}

// The header: the logo box an eighth of the frame's width (at most 3600 x
// 1605 twips) with the full-size logo stretched into it, and each hot-key
// pane's help text at 11 points, or smaller where it would not fit the pane.
void Mainform::layOutHeader()
{
    const int dpi = logicalDpiX();
    const int frameWidth = int(std::lround(ui_->frameHotKeyInfo->width() * 1440.0 / dpi));
    const int frameHeight = 1800;
    const int logoWidth = qMin(3600, int(frameWidth * 0.125));
    const int logoHeight = int(std::lround(logoWidth / 3600.0 * 1605));
    ui_->picVelmarLogo->setFixedSize(qMax(1, TwipsToPixels(logoWidth, dpi)), qMax(1, TwipsToPixels(logoHeight, dpi)));
    StretchPictureHalftone(*ui_->picLogoFullSize, *ui_->picVelmarLogo);
    const int paneWidth = qMax(0, (frameWidth - logoWidth - 240) / 2);
    const int paneHeight = frameHeight - 240;
    for (int box = 0; box < 2; ++box) {
        auto *pane = findChild<QLabel *>(QStringLiteral("lbHotKeyInfo_%1").arg(box));
        if (!pane)
            continue;
        QString text = HotKeyHelpText(box).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (box == 1)
            text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        pane->clear();
        QFont font = pane->font();
        FitFontSizeToWidth(font, 1, text, paneWidth, paneHeight, 11);
        pane->setFont(font);
        pane->setText(text);
    }
}

bool Mainform::finishStartUp()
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
    if (customer::IsMirbEdition(edition_)) {
        states_.caption(QStringLiteral("lbHeatNum"), QString::number(StoredRunCount(st_->conn)));
    }
    applyStates();
    recorder_->setEdition(edition_);
    audit_.WriteAuditLine(QStringLiteral("LOAD TMR - LOAD TMR FILE ") + info.name + QStringLiteral(" (")
        + (st_->location.isServer() ? st_->location.database : st_->location.path) + QStringLiteral(")"));
    if (!desk_->loadFinishList()) {
        // Its message is shown: a desk without its finish list cannot time.
        shutDown();
        return false;
    }
    // Cars and times a desk closed or killed while the server was away kept
    // beside the event: back on the list, and stored.
    recorder_->setJournal(st_->location.sidePath(QStringLiteral(".KPT")));
    recorder_->takeUpJournal();
    resize(1143, 734); // 17148 x 11016 twips at 96 dpi
    show();
    redoLayout();
    if (model_.dataRowCount() > 0) {
        selectFinishRow(model_.dataRowCount());
        hiliteFinishRow();
    }
    focusFinishList();
    timing_->startUp(TimerPortSwitch(cmd_));
    return true;
}

void Mainform::trace(const QString &text) const
{
    if (cmd_.trace)
        showMessage(text);
}

void Mainform::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (chalFrame_ && chalFrame_->isVisible())
        chalFrame_->setGeometry(ui_->centralWidget->rect());
    if (st_) {
        applyColumnWidths();
        layOutHeader();
    }
}

void Mainform::closeEvent(QCloseEvent *event)
{
    // Times kept while the server is away: in the journal beside the event,
    // which the next start stores; a desk without one stays open until they
    // are stored.
    const QString unstored = recorder_ ? recorder_->unstoredWords() : QString();
    if (!unstored.isEmpty() && recorder_->journal().isEmpty()) {
        showMessage(unstored + QStringLiteral(": the desk stays open until the server is back and they are stored."),
            MessageIcon::Warning);
        event->ignore();
        return;
    }
    if (!unstored.isEmpty()) {
        audit_.WriteAuditLine(QStringLiteral("KEPT     - ") + unstored + QStringLiteral(", kept in ") + recorder_->journal());
        showMessage(unstored + QStringLiteral(": they are kept in ") + QDir::toNativeSeparators(recorder_->journal())
                + QStringLiteral(" and stored when the desk is started again."),
            MessageIcon::Information);
    }
    shutDown();
    QMainWindow::closeEvent(event);
}

void Mainform::shutDown()
{
    controller_->shutDown();
}

bool Mainform::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && (qobject_cast<QAbstractButton *>(watched) || qobject_cast<QComboBox *>(watched))
        && windowKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == lstFinish_ && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
        // The data cells are white while the list has the focus, in the
        // menu colour while it has not.
        QPalette colours = lstFinish_->palette();
        colours.setColor(QPalette::Base,
            type == QEvent::FocusIn ? QColor(Qt::white) : QApplication::palette("QMenu").color(QPalette::Window));
        lstFinish_->setPalette(colours);
    }
    if (watched == lstFinish_ && type == QEvent::KeyPress) {
        if (finishListKey(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (watched == tbEdit_ && type == QEvent::KeyPress) {
        if (editBoxKey(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (watched == ui_->lstdebugEvent && type == QEvent::KeyPress) {
        if (importListKey(static_cast<QKeyEvent *>(event)->key()))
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
        if (watched == ui_->lblRACarsOnCourse) {
            controller_->resetRound();
            return true;
        }
        if (watched == lbDisplayOneStart_) {
            controller_->resetTimer();
            return true;
        }
        if (watched == ui_->lbHeat) {
            if (customer::IsMirbEdition(edition_)) {
                states_.caption(QStringLiteral("lbHeatNum"), QString::number(StoredRunCount(st_->conn)));
                applyStates();
            }
            return true;
        }
        if (watched == ui_->tbSerialInput) {
            states_.hide(QStringLiteral("tbSerialInput"));
            applyStates();
            return true;
        }
        toggleHiddenControls(watched->objectName());
    } else if (event->type() == QEvent::MouseButtonRelease && watched == ui_->lbHeat) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton && ExactlyShift(mouse->modifiers()))
            toggleTestTools();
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

void Mainform::toggleTestTools()
{
    if (control(QStringLiteral("cmdTime"))->isHidden()) {
        for (const char *name : { "cmdTime", "tbJACTime", "tbFakeStart", "cmdFakeStart", "lstdebugEvent",
                 "cmdTreeTime", "tbTreeTime", "listTree", "tbSerialInput", "tbRawSerial", "tbDebugJAC" })
            states_.show(QString::fromLatin1(name));
        ui_->cmdResetTree->setMinimumHeight(TwipsToPixels(732, logicalDpiY()));
        // The raw timer trace as received so far.
        ui_->tbRawSerial->setPlainText(fromCp1252(timing_->ports().rawTrace()));
    } else {
        for (const char *name : { "cmdTime", "tbJACTime", "lstdebugEvent", "listTree" })
            states_.hide(QString::fromLatin1(name));
    }
    applyStates();
    timing_->setManualBoxVisible(!control(QStringLiteral("cmdTime"))->isHidden());
}

void Mainform::loadTimerLog()
{
    states_.show(QStringLiteral("lbRALog"));
    applyStates();
    const QString path = chooseLogFile_
        ? chooseLogFile_()
        : QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Event Files (*.*)"));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    ui_->lbRALog->addItems(TimerLink::timerLinesOfLog(path));
}

void Mainform::addTreeListLine(const QString &line)
{
    ui_->listTree->addItem(line);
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
    carInput_->popUp();
}

// ---- DeskView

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

void Mainform::showCarOnCourseClock(int slot, qint64 elapsedMs)
{
    if (slot < 0 || slot > 3 || st_->settings.timerType == 3)
        return;
    QLabel *box = lbDisplay_[slot];
    const CarClockPlace place = PlaceCarClock(box->property("Tag").toString(), model_.nextWaitingRow(),
        model_.dataRowCount(), timing_->pairing().board().lastRunningIndex());
    box->setProperty("Tag", place.tag);
    const int r = place.row;
    // The boxes lie on the list's viewport, which the header row is not part of.
    if (r < 1 || r > model_.dataRowCount()) {
        box->hide();
        return;
    }
    const QRect cell = lstFinish_->visualRect(model_.index(r - 1, C::Time));
    box->setGeometry(cell);
    box->setText(FormatNumber(double(elapsedMs) / 1000.0, QStringLiteral("#0.000")));
    // The clock of the selected row shows white on the highlight colour.
    const bool selected = r == selectedFinishRow();
    QPalette colours = box->palette();
    colours.setColor(QPalette::Window,
        selected ? lstFinish_->palette().color(QPalette::Highlight) : lstFinish_->palette().color(QPalette::Base));
    colours.setColor(QPalette::WindowText, selected ? QColor(Qt::white) : QColor(Qt::black));
    box->setAutoFillBackground(true);
    box->setPalette(colours);
    box->setVisible(cell.isValid() && lstFinish_->viewport()->rect().contains(cell.bottomLeft()));
}

void Mainform::clearCarClock(int slot)
{
    if (slot < 0 || slot > 3)
        return;
    lbDisplay_[slot]->hide();
    lbDisplay_[slot]->setProperty("Tag", QString());
}

std::array<QString, 4> Mainform::clockTags() const
{
    std::array<QString, 4> tags;
    for (int i = 0; i < 4; ++i)
        tags[size_t(i)] = lbDisplay_[i]->property("Tag").toString();
    return tags;
}

void Mainform::showOneStartClock(const QString &text)
{
    lbDisplayOneStart_->setText(text);
}

void Mainform::showRaClock(int slot, const QString &text)
{
    if (slot >= 0 && slot <= 3)
        lbDisplayRA_[slot]->setText(text);
}

void Mainform::showCarsOnCourse(const QString &text)
{
    states_.caption(QStringLiteral("lblRACarsOnCourse"), text);
    ui_->lblRACarsOnCourse->setText(text);
}

void Mainform::showPortStatus(DeskPort port, const QString &labelText)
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

QString Mainform::barcodeBuffer() const
{
    return tbBarcodeInput_->text();
}

void Mainform::setBarcodeBuffer(const QString &text)
{
    tbBarcodeInput_->setText(text);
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

void Mainform::showNoticeProblem(const QString &text)
{
    statusBar()->showMessage(text);
}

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
        const QString text = outcome == StartupOutcome::NotAnEvent ? st->refusal : StartupMessage(outcome);
        if (!text.isEmpty())
            showMessage(text);
        return std::move(launch);
    };
    StartupOutcome outcome = st->readProfile(profilePath);
    if (outcome != StartupOutcome::Ready)
        return end(outcome);
    trace("Before Readini");
    // An event named on the command line (VmAdmin's Start Timing Desk) opens
    // without the file dialog.
    const QString chosen = !cmd.eventName.isEmpty() ? cmd.eventName : chooseEvent ? chooseEvent(nullptr) : QString();
    outcome = st->openEvent(chosen);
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
    if (!launch.window->finishStartUp()) {
        // The program ends (its message was shown) rather than run on
        // without a window.
        launch.window.reset();
        launch.outcome = StartupOutcome::BadEvent;
    }
    return launch;
}

} // namespace vm

#include "moc_mainform.cpp"

#include "xlconnect.h"

#include "datlist.h"
#include "dlgoptions.h"
#include "ladder/ladderframe.h"
#include "laneslipprinter.h"
#include "panes/resultspane.h"
#include "testlogviewer.h"

#include "ui_xlconnect.h"

#include "engine/carlookup.h"

#include "core/datafolder.h"
#include "recording/carentry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QInputDialog>
#include <QListWidget>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTableView>

namespace vm::twolane {

XLConnect::XLConnect(KasDesk &desk, QWidget *parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::XLConnect>()), desk_(desk)
{
    ui_->setupUi(this);
    auto *grid = static_cast<QGridLayout *>(ui_->paneArea->layout());
    for (int n = 0; n < kPaneCount; ++n) {
        auto *pane = new ResultsPane(n, ui_->paneArea);
        grid->addWidget(pane, n / 2, n % 2 == 0 ? 0 : 2); // the captions between the lanes
        // Panes 6 and 7 keep a pairing's first round out of sight.
        pane->setVisible(n <= LastPaneIndex);
        pane->setUnused(!desk_.settings().vmKasUpdateDB && n <= 3,
                        desk_.settings().timerType == KasTimerType::RaceBox && n <= LastPaneIndex);
        panes_[std::size_t(n)] = pane;
        wirePane(pane);
        drawPane(n);
    }
    connect(&desk_.panes(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                for (int n = from.row(); n <= to.row(); ++n)
                    drawPane(n);
            });
    connect(&desk_, &KasDesk::shellChanged, this, &XLConnect::drawShell);
    connect(&desk_.panes(), &QAbstractItemModel::dataChanged, this, &XLConnect::drawInputs);
    connect(&desk_, &KasDesk::carInputsChanged, this, &XLConnect::drawInputs);
    connect(&desk_, &KasDesk::resetAllDone, this, &XLConnect::drawInputs);
    connect(&desk_, &KasDesk::carInputHighlighted, this, &XLConnect::highlight);
    connect(&desk_, &KasDesk::question, this, [this](const QString &text, bool *yes) {
        *yes = QMessageBox::question(this, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    });
    connect(&desk_, &KasDesk::dropCars, this, [this](const QString &left, const QString &right) {
        desk_.setCarInputText(0, left);
        desk_.acceptCarEntry(0);
        desk_.setCarInputText(1, right);
        desk_.acceptCarEntry(1);
    });
    connect(&desk_, &KasDesk::overrideBoxRequested, this, [this](int pane) {
        // FarmTek's double click on the time: just under the time's top.
        const QRect t = panes_[std::size_t(pane)]->timeTwips();
        panes_[std::size_t(pane)]->showOverrideBox(t.x() + 120, t.y() + 40, t.width() - 160);
    });
    connect(&desk_, &KasDesk::startTreeRequested, this, [this] { desk_.tree().cmdStartTree(); });
    connect(&desk_, &KasDesk::storeStatusChanged, this, [this](const QString &text) { statusBar()->showMessage(text); });
    connect(&desk_, &KasDesk::noticeShown, this, [this](const QString &text) { statusBar()->showMessage(text); });

    // The car input boxes: typed, accepted with Enter or Tab, emptied with
    // Delete; a click puts the highlight on the box.
    for (int box = 0; box < 4; ++box) {
        QLineEdit *in = carInput(box);
        in->installEventFilter(this);
        connect(in, &QLineEdit::textEdited, this, [this, box](const QString &text) {
            desk_.setCarInputText(box, text);
            showTipsFor(box);
        });
        connect(in, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (text.isEmpty())
                HideInputTip();
        });
    }
    ui_->lbInputTip->installEventFilter(this);
    ui_->lbInputTip->viewport()->installEventFilter(this);
    connect(ui_->cmdDrop_0, &QPushButton::clicked, this, [this] { desk_.actions().cmdDrop(0); });
    connect(ui_->cmdDrop_1, &QPushButton::clicked, this, [this] { desk_.actions().cmdDrop(1); });
    connect(ui_->cmdDropNames, &QPushButton::clicked, this, [this] { desk_.actions().cmdDropNames(); });
    connect(ui_->cmdStop, &QPushButton::clicked, this, [this] {
        desk_.actions().cmdStop();
        drawInputs(); // the cars on course
    });
    connect(ui_->ckPause, &QPushButton::clicked, this, [this](bool ticked) {
        desk_.actions().ckPause(ticked);
        // Red while the waiting cars are held back: the button and both lists.
        const QString red = ticked ? QStringLiteral("background-color: rgb(255, 0, 0);") : QString();
        ui_->ckPause->setStyleSheet(red);
        for (const char *list : {"gridList_0", "gridList_1"})
            if (auto *w = findChild<QWidget *>(QString::fromLatin1(list)))
                w->setStyleSheet(red);
    });
    connect(ui_->cmdTimeLabel_0, &QPushButton::clicked, this, [this] { desk_.actions().timeLabel(0, true); });
    connect(ui_->cmdTimeLabel_1, &QPushButton::clicked, this, [this] { desk_.actions().timeLabel(1, true); });
    for (QWidget *w : {static_cast<QWidget *>(ui_->lbTimeLabel_0), static_cast<QWidget *>(ui_->lbTimeLabel_1),
                       static_cast<QWidget *>(ui_->lbTimeLabel_2), static_cast<QWidget *>(ui_->picVelmarLogo)})
        w->installEventFilter(this);
    connect(ui_->cmdStartTree, &QPushButton::clicked, this, [this] { desk_.tree().cmdStartTree(); });
    connect(ui_->cmdClearTree, &QPushButton::clicked, this, [this] { desk_.tree().cmdClearTree(); });
    connect(&desk_.tree(), &StartTree::lampsChanged, this, &XLConnect::drawLamps);
    connect(ui_->cmdDDIStart_0, &QPushButton::clicked, this, [this] { desk_.ddiTestLine(true, 0); });
    connect(ui_->cmdDDIStart_1, &QPushButton::clicked, this, [this] { desk_.ddiTestLine(true, 1); });
    connect(ui_->cmdDDIFinish_0, &QPushButton::clicked, this, [this] { desk_.ddiTestLine(false, 0); });
    connect(ui_->cmdDDIFinish_1, &QPushButton::clicked, this, [this] { desk_.ddiTestLine(false, 1); });
    connect(ui_->ckSendTree, &QCheckBox::toggled, this, [this](bool on) { desk_.tree().setSendTreeCommands(on); });
    const QString logoPath = DataFolder::shippedFilePath(QStringLiteral("VelmarLogo.jpg"));
    if (QFileInfo::exists(logoPath))
        logo_.load(logoPath);
    ladder_ = new LadderFrame(desk_, ui_->centralWidget);
    ui_->outer->insertWidget(ui_->outer->indexOf(ui_->paneArea) + 1, ladder_);
    // In a ladder the car boxes and Pause give way to the ladder.
    connect(&desk_, &KasDesk::ladderChanged, this, [this] {
        const bool ladder = desk_.ladder().loaded();
        for (QWidget *w : {static_cast<QWidget *>(ui_->InputFrame_0), static_cast<QWidget *>(ui_->InputFrame_1),
                           static_cast<QWidget *>(ui_->InputFrame_2), static_cast<QWidget *>(ui_->InputFrame_3),
                           static_cast<QWidget *>(ui_->ckPause)})
            w->setVisible(!ladder);
        placeLadderControls(ladder);
    });
    // The DNF boxes' picture on a RaceBox ladder: a red light over "DNF".
    {
        QPixmap pm(40, 24);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 0, 0));
        p.drawEllipse(2, 4, 16, 16);
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(20, 0, 20, 24), Qt::AlignCenter, QStringLiteral("DNF"));
        p.end();
        ui_->picDNFRL->setPixmap(pm);
    }
    slipPrinter_ = new LaneSlipPrinter(desk_, this);
    setUpWaitingLists();

    // Reset All on the mouse press, Shift read at that moment.
    connect(ui_->cmdResetAll, &QPushButton::pressed, this,
            [this] { desk_.resetAll(QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)); });
    connect(ui_->cmdOptions, &QPushButton::clicked, this, &XLConnect::showOptions);
    // Find Tree: a right click chooses the next port, a left click opens it.
    ui_->cmdOpenPort->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->cmdOpenPort, &QWidget::customContextMenuRequested, this, [this] { desk_.findTree(true); });
    connect(ui_->cmdOpenPort, &QPushButton::clicked, this, [this] { desk_.findTree(false); });
    connect(ui_->cmdSendtoCom, &QPushButton::clicked, this, [this] {
        if (desk_.sendToCom(ui_->tbSendText->text()))
            ui_->tbSendText->clear();
    });
    connect(ui_->cmdStartButton, &QPushButton::released, this,
            [this] { desk_.openStartButton(ui_->cmdStartButton->text()); });
    connect(ui_->cmdFakeCom, &QPushButton::clicked, this, [this] {
        desk_.sendSimulated(ui_->tbFakeCom->text());
        ui_->tbFakeCom->clear();
    });

    // With "PgUp/PgDn Tree Cmd" set, Page Down starts the tree and Page Up
    // clears it, as their buttons do. The window sees each key before the
    // control with the focus, and the key then goes on to that control
    // (no window shortcut, which would keep the key from it).
    auto *startKey = new QAction(QStringLiteral("Start Tree"), this);
    startKey->setObjectName(QStringLiteral("actStartTreeKey"));
    auto *clearKey = new QAction(QStringLiteral("Clear Tree"), this);
    clearKey->setObjectName(QStringLiteral("actClearTreeKey"));
    qApp->installEventFilter(new WindowKeyPreview(this, [this, startKey, clearKey](const QKeyEvent &key) {
        // Alt pressed with Shift alone goes no further.
        if (key.key() == Qt::Key_Alt && (key.modifiers() & ~Qt::AltModifier) == Qt::ShiftModifier)
            return true;
        if (desk_.settings().treePgUpPgDnCmd && key.modifiers() == Qt::NoModifier) {
            if (key.key() == Qt::Key_PageDown)
                startKey->trigger();
            else if (key.key() == Qt::Key_PageUp)
                clearKey->trigger();
        }
        return false;
    }));
    connect(startKey, &QAction::triggered, this, [this] {
        if (desk_.settings().treePgUpPgDnCmd)
            ui_->cmdStartTree->click();
    });
    connect(clearKey, &QAction::triggered, this, [this] {
        if (desk_.settings().treePgUpPgDnCmd)
            ui_->cmdClearTree->click();
    });

    // FarmTek lanes have no tree to find or start.
    const bool farmTek = desk_.settings().timerType == KasTimerType::FarmTek;
    for (QWidget *w : {static_cast<QWidget *>(ui_->lbPortNum), static_cast<QWidget *>(ui_->cmdOpenPort),
                       static_cast<QWidget *>(ui_->cmdStartTree), static_cast<QWidget *>(ui_->cmdClearTree)})
        w->setVisible(!farmTek);
    ui_->lbComPort_0->setVisible(farmTek);
    ui_->lbComPort_1->setVisible(farmTek);
    // FarmTek lanes start on their own: no End Finish, no Drop, and plain
    // "Time" captions in place of the rows' buttons.
    for (QWidget *w : {static_cast<QWidget *>(ui_->cmdStop), static_cast<QWidget *>(ui_->cmdDropNames),
                       static_cast<QWidget *>(ui_->cmdDrop_0), static_cast<QWidget *>(ui_->cmdDrop_1),
                       static_cast<QWidget *>(ui_->cmdTimeLabel_0), static_cast<QWidget *>(ui_->cmdTimeLabel_1)})
        w->setVisible(!farmTek);
    ui_->lbPair1_5->setVisible(farmTek);
    ui_->lbPair1_7->setVisible(farmTek);
    if (desk_.settings().timerType == KasTimerType::RaceBox) {
        ui_->cmdStartTree->setVisible(false);
        ui_->cmdClearTree->setVisible(false);
    }
    ui_->tbSerial->setVisible(false);
    placeLadderControls(false);
    WireLogViewer(ui_->tbExample, this);
    new DatListReplay(desk_,
                      {ui_->tbLoadDatFile, ui_->cmdLoadDATFile, ui_->lstDatFile, ui_->ckSendRTOnly,
                       ui_->ckSendRTTime, ui_->tbFakeCom, ui_->cmdFakeCom},
                      this);
    setTestMode(false);
    if (desk_.connection().isOpen())
        setWindowTitle(desk_.caption());
    drawShell();
    drawInputs();
    drawLamps();
}

void XLConnect::placeLadderControls(bool ladder)
{
    const int buttons = ui_->outer->indexOf(ui_->buttonRow);
    const int inputs = ui_->outer->indexOf(ui_->inputRow);
    // Outside a ladder the button row stands under the car boxes; in a
    // ladder it goes to the top, the top panes under it and the ladder
    // under them.
    if (buttons >= 0 && inputs >= 0 && (ladder ? buttons != 0 : buttons < inputs)) {
        ui_->outer->removeItem(ui_->buttonRow);
        ui_->buttonRow->setParent(nullptr); // free to be inserted again
        const int at = ladder ? 0 : ui_->outer->indexOf(ui_->inputRow) + 1;
        ui_->outer->insertLayout(at, ui_->buttonRow);
        ui_->outer->setStretch(ui_->outer->indexOf(ui_->paneArea), 1);
        for (int i = 0; i < ui_->outer->count(); ++i)
            if (ui_->outer->itemAt(i)->widget() != ui_->paneArea)
                ui_->outer->setStretch(i, 0);
    }
    // In a ladder the top pair stands alone under the button row and the
    // ladder takes the room of the lower panes and the tree lamps, so a
    // 16-car ladder shows whole without scrolling.
    for (int n = 2; n <= LastPaneIndex; ++n)
        panes_[std::size_t(n)]->setVisible(!ladder);
    // (Outside a ladder the on-screen tree of the test mode stands in the
    // place of the lower rows' captions.)
    const bool lamps = desk_.testMode() && desk_.settings().timerType != KasTimerType::RaceAmerica;
    ui_->FrameLights->setVisible(!ladder && lamps);
    ui_->pairCaption_1->setVisible(!ladder && !lamps);
    ui_->pairCaption_2->setVisible(!ladder && !lamps);
    ui_->outer->setStretch(ui_->outer->indexOf(ui_->paneArea), ladder ? 0 : 1);
    ui_->outer->setStretch(ui_->outer->indexOf(ladder_), ladder ? 1 : 0);
    if (ladder == ladderPlaced_)
        return;
    ladderPlaced_ = ladder;
    // Drop Names stands where the hidden Redo button would be, and back in
    // the button row after the ladder.
    auto *redo = ladder_->findChild<QWidget *>(QStringLiteral("cmdChalRedo"));
    auto *pairing = ladder_->findChild<QBoxLayout *>(QStringLiteral("ladderButtons"));
    if (ladder && redo && pairing) {
        dropNamesIndex_ = ui_->buttonRow->indexOf(ui_->cmdDropNames);
        ui_->buttonRow->removeWidget(ui_->cmdDropNames);
        pairing->insertWidget(pairing->indexOf(redo), ui_->cmdDropNames);
    } else if (!ladder && dropNamesIndex_ >= 0) {
        if (pairing)
            pairing->removeWidget(ui_->cmdDropNames);
        ui_->buttonRow->insertWidget(dropNamesIndex_, ui_->cmdDropNames);
        dropNamesIndex_ = -1;
    }
    ui_->cmdDropNames->setVisible(desk_.settings().timerType != KasTimerType::FarmTek);
    // The top pair's "Time" is a plain caption in a ladder.
    ui_->cmdTimeLabel_0->setVisible(!ladder);
    ui_->lbTimeLabel_0->setVisible(ladder);
    if (ladder && desk_.settings().timerType == KasTimerType::RaceBox) {
        const QPixmap picture = ui_->picDNFRL->pixmap();
        for (int n = 0; n < 2; ++n)
            if (auto *dnf = panes_[std::size_t(n)]->findChild<QCheckBox *>(QStringLiteral("ckDNF"))) {
                dnf->setIcon(QIcon(picture));
                dnf->setIconSize(picture.size());
            }
    }
}

QLineEdit *XLConnect::carInput(int box) const
{
    QLineEdit *boxes[] = {ui_->tbCarInput_0, ui_->tbCarInput_1, ui_->tbCarInput_2, ui_->tbCarInput_3};
    return boxes[box];
}

void XLConnect::wirePane(ResultsPane *pane)
{
    PaneActions &a = desk_.actions();
    connect(pane, &ResultsPane::coneReleased, this, [&a](int n, int button) { a.ChangePaneCones(n, button); });
    connect(pane, &ResultsPane::offCourseReleased, this, [&a](int n, int button) { a.ChangePaneOC(n, button); });
    connect(pane, &ResultsPane::dnfClicked, this, [&a](int n, bool ticked) { a.ckDNFClick(n, ticked); });
    connect(pane, &ResultsPane::timeDoubleClicked, this, [&a](int n) { a.lbTimeDblClick(n); });
    connect(pane, &ResultsPane::carLabelClicked, this, [&a](int n, bool number) { a.carLabelClick(n, number); });
    connect(pane, &ResultsPane::carLabelDoubleClicked, this,
            [&a](int n, bool number) { a.carLabelDblClick(n, number); });
    // The name: the override box over number and class, while no 60-ft time.
    connect(pane, &ResultsPane::nameDoubleClicked, this, [this, pane](int n) {
        if (desk_.panes().pane(n).sixtyFt.isEmpty())
            pane->showOverrideBox(2280, 120, 1935);
    });
    connect(pane, &ResultsPane::overrideKey, this, [this, pane](int n, const QString &text, bool escape) {
        pane->overrideBox()->clear();
        desk_.overrideEntered(n, text, escape);
    });
}

void XLConnect::drawInputs()
{
    QLabel *names[] = {ui_->lbInputName_0, ui_->lbInputName_1, ui_->lbInputName_2, ui_->lbInputName_3};
    QLabel *cars[] = {ui_->lbInputCar_0, ui_->lbInputCar_1, ui_->lbInputCar_2, ui_->lbInputCar_3};
    for (int box = 0; box < 4; ++box) {
        const CarInput &in = desk_.loop().input(box);
        if (carInput(box)->text() != in.text)
            carInput(box)->setText(in.text);
        names[box]->setText(in.name);
        cars[box]->setText(in.car);
    }
    ui_->lbCarsOn_0->setText(QString::number(desk_.loop().carsOn(0)));
    ui_->lbCarsOn_1->setText(QString::number(desk_.loop().carsOn(1)));
}

void XLConnect::highlight(int box)
{
    QFrame *frames[] = {ui_->inputHilite_0, ui_->inputHilite_1, ui_->inputHilite_2, ui_->inputHilite_3};
    for (int k = 0; k < 4; ++k)
        frames[k]->setStyleSheet(k == box ? QStringLiteral("QFrame#%1 { border: 2px solid rgb(255, 0, 0); }")
                                                .arg(frames[k]->objectName())
                                          : QString());
    if (box >= 0 && box < 4)
        carInput(box)->setFocus();
}

void XLConnect::showTipsFor(int box)
{
    QLineEdit *in = carInput(box);
    if (in->text().isEmpty()) {
        HideInputTip();
        return;
    }
    const QPoint under = in->mapTo(ui_->centralWidget, QPoint(0, in->height()));
    tipOwner_ = box;
    FillCarNumberTips(in->text(), under.x(), under.y(), in->width());
}

void XLConnect::FillCarNumberTips(const QString &text, int left, int top, int width)
{
    ui_->lbInputTip->setVisible(false);
    ui_->lbInputTip->clear();
    const QStringList tips = desk_.barcodes().FillCarNumberTips(text);
    if (tips.isEmpty())
        return;
    ui_->lbInputTip->addItems(tips);
    const int rowHeight = ui_->lbInputTip->sizeHintForRow(0);
    ui_->lbInputTip->setGeometry(left, top, width, rowHeight * int(tips.size()) + 2 * ui_->lbInputTip->frameWidth());
    ui_->lbInputTip->setVisible(true);
    ui_->lbInputTip->raise();
}

int XLConnect::tipTargetBox() const
{
    const QFrame *frames[] = {ui_->inputHilite_0, ui_->inputHilite_1, ui_->inputHilite_2, ui_->inputHilite_3};
    for (int box = 0; box < 4; ++box)
        if (frames[box]->isVisible())
            return box;
    return -1;
}

void XLConnect::takeTip(int box)
{
    const QListWidgetItem *item = ui_->lbInputTip->currentItem();
    if (!item)
        return;
    QLineEdit *in = carInput(box);
    in->setText(item->text());
    in->setFocus();
    desk_.setCarInputText(box, item->text());
    HideInputTip();
    desk_.acceptCarEntry(box);
}

bool XLConnect::tipListEvent(QObject *watched, QEvent *event)
{
    QListWidget *tips = ui_->lbInputTip;
    if (watched == tips->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const int box = tipTargetBox();
        if (box >= 0 && tips->isVisible() && tips->count() > 0) {
            if (QListWidgetItem *item = tips->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
                tips->setCurrentItem(item);
            takeTip(box);
        }
        return true;
    }
    if (watched != tips || event->type() != QEvent::KeyRelease)
        return false;
    const int box = std::max(tipTargetBox(), 0);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
        if (tips->currentRow() == 0)
            carInput(box)->setFocus();
        return true;
    case Qt::Key_Escape:
        carInput(box)->setFocus();
        HideInputTip();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        takeTip(box);
        return true;
    default:
        return false;
    }
}

void XLConnect::HideInputTip()
{
    ui_->lbInputTip->setVisible(false);
    tipOwner_ = -1;
}

void XLConnect::drawLamps()
{
    auto lamp = [](const QColor &colour) {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(Qt::black);
        p.drawEllipse(1, 1, 30, 30);
        return pm;
    };
    static const QColor kAmber(255, 255, 0), kGreenLamp(0, 255, 0), kRedLamp(255, 0, 0), kDark(128, 128, 128);
    for (int lane = 0; lane < 2; ++lane) {
        for (int light = kLightAmber1; light <= kLightRed; ++light) {
            auto *label = findChild<QLabel *>(QStringLiteral("%1_%2").arg(lane == 0 ? QStringLiteral("picLeft")
                                                                                   : QStringLiteral("picRight"))
                                                  .arg(light));
            if (!label)
                continue;
            const bool lit = desk_.tree().lamp(lane, light) == StartTree::Lamp::Lit;
            const QColor colour = !lit ? kDark : light == kLightGreen ? kGreenLamp : light == kLightRed ? kRedLamp : kAmber;
            label->setPixmap(lamp(colour));
        }
    }
}

void XLConnect::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    desk_.HighlightCarInput(0);
    if (!logo_.isNull())
        ui_->picVelmarLogo->setPixmap(
            logo_.scaled(ui_->picVelmarLogo->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

WindowKeyPreview::WindowKeyPreview(QWidget *window, std::function<bool(const QKeyEvent &)> preview)
    : QObject(window), window_(window), preview_(std::move(preview))
{
}

bool WindowKeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key goes to the focus control and then, unused, to its parents: the
    // window looks at it once, on its way to the first of them.
    auto *w = static_cast<QWidget *>(watched);
    QWidget *focus = QApplication::focusWidget();
    if (w->window() != window_ || (focus ? w != focus : w != window_))
        return false;
    return preview_(*static_cast<QKeyEvent *>(event));
}

bool XLConnect::eventFilter(QObject *watched, QEvent *event)
{
    if (waitingListEvent(watched, event) || tipListEvent(watched, event))
        return true;
    for (int box = 0; box < 4; ++box) {
        if (watched != carInput(box))
            continue;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
                HideInputTip();
                desk_.setCarInputText(box, carInput(box)->text());
                desk_.acceptCarEntry(box);
                carInput(box)->selectAll();
                return true;
            case Qt::Key_Escape:
                HideInputTip();
                return true;
            case Qt::Key_Backspace:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Delete:
            case Qt::Key_Up:
            case Qt::Key_Down:
                return false;
            default:
                break;
            }
            const QString text = key->text();
            if (text.size() == 1 && (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
                const std::optional<QChar> typed = CarEntryChar(text.at(0));
                if (typed)
                    carInput(box)->insert(QString(*typed));
                desk_.setCarInputText(box, carInput(box)->text());
                showTipsFor(box);
                return true;
            }
            return false;
        }
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Delete) {
                desk_.clearCarInput(box);
                return false;
            }
            if (key == Qt::Key_Down && ui_->lbInputTip->isVisible() && ui_->lbInputTip->count() > 0) {
                ui_->lbInputTip->setFocus();
                ui_->lbInputTip->setCurrentRow(0);
                return true;
            }
            return key == Qt::Key_Up;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            HideInputTip();
            desk_.HighlightCarInput(box);
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == ui_->lbTimeLabel_0 || watched == ui_->lbTimeLabel_1 || watched == ui_->lbTimeLabel_2) {
            const int row = watched == ui_->lbTimeLabel_0 ? 0 : watched == ui_->lbTimeLabel_1 ? 1 : 2;
            desk_.actions().timeLabel(row, false);
            return true;
        }
    }
    if (watched == ui_->picVelmarLogo && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        picVelmarLogo_MouseUp(mouse->button(), mouse->modifiers());
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {
// The test-mode window, 21684 x 13656 twips at 15 twips a pixel.
constexpr QSize kTestModeWindow(1446, 910);
} // namespace

void XLConnect::picVelmarLogo_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // The hidden switch answers only with Shift, Ctrl or Alt held.
    if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    if (button == Qt::LeftButton) {
        setTestMode(true);
        // Room for the debugging controls: the window becomes sizeable,
        // 21684 x 13656 twips.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(kTestModeWindow);
        return;
    }
    // Any other button: the drop file is read, the test mode stays as it is.
    ui_->lbTestMode->setText(QStringLiteral("TEST MODE"));
    ui_->cmdOptions->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 255);"));
    desk_.startDropFileReader();
}

XLConnect::~XLConnect() = default;

void XLConnect::setTestMode(bool on)
{
    // Off also stops a drop-file reader the logo started on its own.
    if (desk_.testMode() != on || desk_.dropFileReaderRunning() != on)
        desk_.setTestMode(on);
    ui_->lbTestMode->setText(on ? QStringLiteral("TEST MODE") : QString());
    if (!on)
        ui_->cmdOptions->setStyleSheet(QString());
    for (QWidget *w : {static_cast<QWidget *>(ui_->tbFakeCom), static_cast<QWidget *>(ui_->cmdFakeCom),
                       static_cast<QWidget *>(ui_->tbSendText), static_cast<QWidget *>(ui_->cmdSendtoCom),
                       static_cast<QWidget *>(ui_->comLog), static_cast<QWidget *>(ui_->ckSendTree),
                       static_cast<QWidget *>(ui_->tbBarcodeInput), static_cast<QWidget *>(ui_->barcodeLog)})
        w->setVisible(on);
    // The DDI lanes' simulated starts and finishes.
    const bool ddi = on && desk_.settings().timerType == KasTimerType::Ddi;
    for (QWidget *w : {static_cast<QWidget *>(ui_->cmdDDIStart_0), static_cast<QWidget *>(ui_->cmdDDIStart_1),
                       static_cast<QWidget *>(ui_->cmdDDIFinish_0), static_cast<QWidget *>(ui_->cmdDDIFinish_1)})
        w->setVisible(ddi);
    // The on-screen tree stands in the place of the lower rows' captions.
    const bool lamps = on && desk_.settings().timerType != KasTimerType::RaceAmerica;
    ui_->FrameLights->setVisible(lamps);
    ui_->pairCaption_1->setVisible(!lamps);
    ui_->pairCaption_2->setVisible(!lamps);
    ui_->tbExample->setVisible(on);
    // The timer input buffer, and the tree buttons whatever the timer.
    ui_->tbSerial->setVisible(on);
    if (on) {
        ui_->cmdStartTree->setVisible(true);
        ui_->cmdClearTree->setVisible(true);
    }
    // The run file's replay.
    for (QWidget *w : {static_cast<QWidget *>(ui_->lstDatFile), static_cast<QWidget *>(ui_->tbLoadDatFile),
                       static_cast<QWidget *>(ui_->cmdLoadDATFile), static_cast<QWidget *>(ui_->ckSendRTTime),
                       static_cast<QWidget *>(ui_->ckSendRTOnly)})
        w->setVisible(on);
}

QTableView *XLConnect::gridList(int lane) const
{
    return lane == 0 ? ui_->gridList_0 : ui_->gridList_1;
}

void XLConnect::setUpWaitingLists()
{
    BarcodeLanes &lanes = desk_.barcodes();
    for (int lane = 0; lane < 2; ++lane) {
        QTableView *view = gridList(lane);
        view->setModel(&desk_.waitingCars(lane));
        view->setVisible(false); // shown when a challenge is left
        view->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this, [this, lane] { addCarByHand(lane); });
        // A double click below the last row reaches the viewport only.
        view->viewport()->installEventFilter(this);
    }
    connect(&lanes, &BarcodeLanes::listHidden, this, [this](int lane) { gridList(lane)->setVisible(false); });
    connect(&lanes, &BarcodeLanes::scanChanged, this, [this] {
        ui_->tbBarcodeInput->setText(desk_.barcodes().scanBox());
        if (ui_->barcodeLog->toPlainText() != desk_.barcodes().scanLog()) {
            ui_->barcodeLog->setPlainText(desk_.barcodes().scanLog());
            ui_->barcodeLog->moveCursor(QTextCursor::End);
        }
    });
}

void XLConnect::addCarByHand(int lane)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(this, windowTitle(), QStringLiteral("Enter Car/Class"),
                                                 QLineEdit::Normal, QString(), &ok);
    if (ok)
        desk_.barcodes().addByHand(lane, answer);
}

bool XLConnect::waitingListEvent(QObject *watched, QEvent *event)
{
    for (int lane = 0; lane < 2; ++lane) {
        QTableView *view = gridList(lane);
        if (watched == view && event->type() == QEvent::KeyRelease
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            desk_.barcodes().removeSelected(lane, view->currentIndex().row());
            return true;
        }
        if (watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick
            && !view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isValid()) {
            addCarByHand(lane);
            return true;
        }
    }
    return false;
}

void XLConnect::showOptions()
{
    DlgOptions::Hooks hooks;
    hooks.sendToDisplay = [this](int lane, const QString &text) { desk_.SendToTimerDisplay(lane, text); };
    hooks.testTree = [this] { desk_.tree().TestTree(); };
    const KasSettings before = desk_.settings();
    DlgOptions dlg(desk_.settings(), hooks, this);
    if (dlg.exec() == QDialog::Accepted)
        desk_.optionsConfirmed(before);
}

void XLConnect::closeEvent(QCloseEvent *event)
{
    desk_.shutdown();
    event->accept();
}

void XLConnect::drawPane(int n)
{
    panes_[std::size_t(n)]->draw(desk_.panes().pane(n));
}

void XLConnect::drawShell()
{
    const PortStartup &ports = desk_.portState();
    // A port named by a long device path (a serial adapter's by-id name) is
    // shortened in its middle, so that the row of buttons keeps the window
    // on the screen; the tool tip gives it whole.
    constexpr int kPortLabelWidth = 140;
    ui_->lbPortNum->setText(
        ui_->lbPortNum->fontMetrics().elidedText(ports.portLabel, Qt::ElideMiddle, kPortLabelWidth));
    ui_->lbPortNum->setToolTip(ports.portLabel);
    ui_->lbComPort_0->setText(ports.lanePortLabels[0]);
    ui_->lbComPort_1->setText(ports.lanePortLabels[1]);
    ui_->cmdOpenPort->setText(desk_.findTreeCaption());
    ui_->cmdOpenPort->setEnabled(desk_.findTreeEnabled());
    ui_->cmdStartTree->setEnabled(desk_.treeButtonsEnabled());
    ui_->cmdClearTree->setEnabled(desk_.treeButtonsEnabled());
    if (desk_.startButtonOpen()) {
        ui_->cmdStartButton->setText(desk_.startButtonCaption());
        ui_->cmdStartButton->setEnabled(false);
    }
    if (ui_->comLog->toPlainText() != desk_.serialLog().text()) {
        ui_->comLog->setPlainText(desk_.serialLog().text());
        ui_->comLog->moveCursor(QTextCursor::End);
    }
    ui_->tbSerial->setPlainText(QString::fromLatin1(desk_.input().buffer()));
}

} // namespace vm::twolane

#include "moc_xlconnect.cpp"

#include "xlconnect.h"

#include "dlgoptions.h"
#include "panes/resultspane.h"

#include "ui_xlconnect.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>

namespace vm::twolane {

XLConnect::XLConnect(KasDesk &desk, QWidget *parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::XLConnect>()), desk_(desk)
{
    ui_->setupUi(this);
    auto *grid = static_cast<QGridLayout *>(ui_->paneArea->layout());
    for (int n = 0; n < kPaneCount; ++n) {
        auto *pane = new ResultsPane(n, ui_->paneArea);
        grid->addWidget(pane, n / 2, n % 2);
        // Panes 6 and 7 keep a pairing's first round out of sight.
        pane->setVisible(n <= LastPaneIndex);
        pane->setUnused(!desk_.settings().vmKasUpdateDB && n <= 3,
                        desk_.settings().timerType == KasTimerType::RaceBox && n <= LastPaneIndex);
        panes_[std::size_t(n)] = pane;
        drawPane(n);
    }
    connect(&desk_.panes(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                for (int n = from.row(); n <= to.row(); ++n)
                    drawPane(n);
            });
    connect(&desk_, &KasDesk::shellChanged, this, &XLConnect::drawShell);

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
    // clears it, as their buttons do.
    auto *startKey = new QAction(QStringLiteral("Start Tree"), this);
    startKey->setObjectName(QStringLiteral("actStartTreeKey"));
    startKey->setShortcut(QKeySequence(Qt::Key_PageDown));
    auto *clearKey = new QAction(QStringLiteral("Clear Tree"), this);
    clearKey->setObjectName(QStringLiteral("actClearTreeKey"));
    clearKey->setShortcut(QKeySequence(Qt::Key_PageUp));
    for (QAction *a : {startKey, clearKey})
        a->setShortcutContext(Qt::WindowShortcut);
    addAction(startKey);
    addAction(clearKey);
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
    if (desk_.settings().timerType == KasTimerType::RaceBox) {
        ui_->cmdStartTree->setVisible(false);
        ui_->cmdClearTree->setVisible(false);
    }
    ui_->tbSerial->setVisible(false);
    setTestMode(false);
    if (desk_.connection().isOpen())
        setWindowTitle(desk_.caption());
    drawShell();
}

XLConnect::~XLConnect() = default;

void XLConnect::setTestMode(bool on)
{
    if (desk_.testMode() != on)
        desk_.setTestMode(on);
    ui_->lbTestMode->setText(on ? QStringLiteral("TEST MODE") : QString());
    for (QWidget *w : {static_cast<QWidget *>(ui_->tbFakeCom), static_cast<QWidget *>(ui_->cmdFakeCom),
                       static_cast<QWidget *>(ui_->tbSendText), static_cast<QWidget *>(ui_->cmdSendtoCom),
                       static_cast<QWidget *>(ui_->comLog)})
        w->setVisible(on);
}

void XLConnect::showOptions()
{
    DlgOptions::Hooks hooks;
    hooks.sendToDisplay = [this](int lane, const QString &text) { desk_.SendToTimerDisplay(lane, text); };
    DlgOptions dlg(desk_.settings(), hooks, this);
    dlg.exec();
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
    ui_->lbPortNum->setText(ports.portLabel);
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

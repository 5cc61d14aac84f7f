#include "mainform.h"
#include "ui_mainform.h"

#include "livecontroller.h"

#include <QAction>
#include <QCloseEvent>
#include <QScrollBar>
#include <QTimer>

namespace vm::liveapp {

namespace {
// The window's twips as pixels (15 twips a pixel).
constexpr int kStatusTop = 400 / 15;
constexpr int kWidthMargin = 300 / 15;
constexpr int kHeightMargin = 1000 / 15;
} // namespace

MainForm::MainForm(live::LiveController &controller, const QString &caption, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainForm>()), controller_(controller)
{
    ui_->setupUi(this);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             ui_->ckMainAnnounce, ui_->lbWatchDir, ui_->lbClassDisplay, ui_->ckPassive, ui_->Command1, ui_->frmOzmIndex,
             ui_->lstChalQual_0, ui_->lstChalQual_1, ui_->lstChalQual_2, ui_->debugBox, ui_->sort, ui_->sort3,
             ui_->lbRuns, ui_->lbRT60, ui_->lstTeamScore, ui_->LstOnGrid})
        hidden->setVisible(false);
    // VmLive never deletes record files: the box stays unticked.
    ui_->ckMainAnnounce->setChecked(false);
    ui_->lbWatchDir->setText(controller.watchFolder());
    if (controller.event().sessionTwoCaption)
        ui_->ckDayTwo->setText(QStringLiteral("Session 2"));
    ui_->tbLive->move(0, kStatusTop);
    ui_->tbLive->setVisible(true);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    connect(timer1_, &QTimer::timeout, this, [this] { controller_.tick(); });
    connect(&controller, &live::LiveController::statusChanged, this, &MainForm::showStatus);
    connect(ui_->cmdOptions, &QPushButton::clicked, this, [this] {
        if (optionsHandler_)
            optionsHandler_(this);
    });
    ui_->lbClassDisplay->installEventFilter(this);
    // Keys: letters open the class picker.
    for (char c = 'A'; c <= 'Z'; ++c)
        addKey(QString(QChar::fromLatin1(c)), QKeySequence(Qt::Key_A + (c - 'A')), Qt::Key_A + (c - 'A'),
               QString(QChar::fromLatin1(c)));
    showStatus();
}

MainForm::~MainForm() = default;

void MainForm::startIntake()
{
    timer1_->start(250);
    controller_.startRunIntake();
}

void MainForm::addKey(const QString &name, const QKeySequence &keys, int key, const QString &text)
{
    auto *action = new QAction(this);
    action->setObjectName(QStringLiteral("key") + name);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, key, text] { onKey(key, text); });
    addAction(action);
}

void MainForm::onKey(int key, const QString &text)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        openClassPicker(text);
}

void MainForm::openClassPicker(const QString &)
{
}

void MainForm::showStatus()
{
    ui_->tbLive->setPlainText(controller_.statusText());
    ui_->tbLive->verticalScrollBar()->setValue(ui_->tbLive->verticalScrollBar()->maximum());
}

void MainForm::showIndexView()
{
}

bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->lbClassDisplay && event->type() == QEvent::MouseButtonDblClick) {
        const bool show = !ui_->debugBox->isVisible();
        for (QWidget *w : std::initializer_list<QWidget *>{ui_->debugBox, ui_->sort, ui_->sort3})
            w->setVisible(show);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (width() - kWidthMargin > 0)
        ui_->tbLive->resize(width() - kWidthMargin, ui_->tbLive->height());
    if (height() - kHeightMargin > 0)
        ui_->tbLive->resize(ui_->tbLive->width(), height() - kHeightMargin);
}

void MainForm::closeEvent(QCloseEvent *event)
{
    // The shutdown: the watch and the polling stop; only this program ends.
    timer1_->stop();
    controller_.shutdown();
    event->accept();
}

} // namespace vm::liveapp

#include "mainform.h"
#include "ui_mainform.h"

#include "livecontroller.h"

#include "widgets/classpicker.h"
#include "widgets/windowhelpers.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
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
    connect(ui_->Command1, &QPushButton::clicked, this, [this] { controller_.publishTestBracket(); });
    // A double click on a qualifier list copies its entries to the clipboard.
    for (QListWidget *list : {ui_->lstChalQual_0, ui_->lstChalQual_1, ui_->lstChalQual_2}) {
        connect(list, &QListWidget::itemDoubleClicked, this, [list] {
            QString text;
            for (int i = 0; i < list->count(); ++i)
                text += list->item(i)->text() + QStringLiteral("\r\n");
            QGuiApplication::clipboard()->setText(text);
        });
    }
    connect(ui_->ckDayTwo, &QCheckBox::toggled, this, [this](bool on) { controller_.setDayTwo(on); });
    ui_->lbClassDisplay->installEventFilter(this);
    connect(&controller, &live::LiveController::indexViewChanged, this, &MainForm::showIndexView);
    // Keys: F1 to F8 and the digits 1 to 5 drive the index view, letters
    // open the class picker.
    for (int f = 1; f <= 8; ++f)
        addKey(QStringLiteral("F%1").arg(f), QKeySequence(Qt::Key_F1 + f - 1), 111 + f, QString());
    for (int d = 1; d <= 5; ++d)
        addKey(QString::number(d), QKeySequence(Qt::Key_0 + d), 48 + d, QString::number(d));
    for (char c = 'A'; c <= 'Z'; ++c)
        addKey(QString(QChar::fromLatin1(c)), QKeySequence(Qt::Key_A + (c - 'A')), int(c), QString(QChar::fromLatin1(c)));
    // The numeric pad's keys 1 to 9 and * + - . / have the key codes 97 to
    // 111, which read as the letters "a" to "o".
    for (int d = 1; d <= 9; ++d)
        addKey(QStringLiteral("Pad%1").arg(d), QKeySequence(Qt::KeypadModifier | (Qt::Key_0 + d)), 96 + d,
               QString(QChar::fromLatin1(char('A' + d - 1))));
    const std::pair<Qt::Key, int> padOperators[] = {
        {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Period, 110}, {Qt::Key_Slash, 111}};
    for (const auto &[key, code] : padOperators)
        addKey(QStringLiteral("Pad") + QChar::fromLatin1(char(code - 32)), QKeySequence(Qt::KeypadModifier | key), code,
               QString(QChar::fromLatin1(char(code - 32))));
    showStatus();
    if (controller.event().family == 5)
        controller_.processKey(112); // a match-series event starts on F1
}

MainForm::~MainForm() = default;

void MainForm::startIntake()
{
    timer1_->start(controller_.settings().announcePollMs);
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
    if (controller_.processKey(key) == live::KeyEffect::OpenPicker)
        openClassPicker(text);
}

void MainForm::openClassPicker(const QString &letter)
{
    if (picker_ && picker_->isVisible())
        return;
    delete picker_;
    picker_ = new ClassPicker([this](const QString &code) { return controller_.classPickerEnter(code); },
                              QStringLiteral("+,-./:!"), this);
    picker_->setCode(letter.toUpper());
    picker_->setWindowModality(Qt::WindowModal);
    picker_->show();
    picker_->move(CenteredPosition(frameGeometry(), picker_->size()));
}

void MainForm::showStatus()
{
    ui_->tbLive->setPlainText(controller_.statusText());
    ui_->tbLive->verticalScrollBar()->setValue(ui_->tbLive->verticalScrollBar()->maximum());
}

void MainForm::showIndexView()
{
    const live::IndexView &v = controller_.indexView();
    ui_->frmOzmIndex->setVisible(v.visible);
    if (!v.visible)
        return;
    ui_->lbOzmIndex->setText(v.header);
    QPalette p = ui_->lbOzmIndex->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(QRgb(v.color)));
    ui_->lbOzmIndex->setPalette(p);
    const int width = ui_->frmOzmIndex->width();
    ui_->lbOzmIndex->resize(width, ui_->lbOzmIndex->height());
    ui_->lstOzmIndex->setGeometry(0, ui_->lbOzmIndex->height(), width,
                                  ui_->frmOzmIndex->height() - ui_->lbOzmIndex->height() - (v.shortList ? 21 : 3));
    ui_->lstOzmIndex->clear();
    ui_->lstOzmIndex->addItems(v.lines);
    ui_->frmOzmIndex->raise();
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

#include "moc_mainform.cpp"

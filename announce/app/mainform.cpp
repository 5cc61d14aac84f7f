#include "mainform.h"
#include "ui_mainform.h"

#include "announcecontroller.h"
#include "dlgclass.h"
#include "dlgoptions.h"

#include "core/datafolder.h"
#include "core/messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace vm::announceapp {

MainForm::MainForm(announcer::AnnounceController &controller, const QString &caption, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainForm>()), controller_(controller)
{
    ui_->setupUi(this);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    ui_->displayGrid->setModel(&controller.grid());
    ui_->displayGrid->verticalHeader()->setVisible(false);
    // Every cell shown whole: a row as high as its most lines (a run cell
    // holds a line per course), a column as wide as its widest text, so no
    // text is cut short with an ellipsis, whatever the display before it.
    ui_->displayGrid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui_->displayGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui_->displayGrid->setMouseTracking(true);
    // The Options button stays in sight beside the caption: the other ways in
    // (Ctrl + click on the ticker, Shift + right click on the logo) need a
    // ticker or a logo the window may not show.
    for (QWidget *hidden : std::initializer_list<QWidget *>{ui_->ckMainAnnounce, ui_->lbWatchDir,
                                                           ui_->tbLive, ui_->LstOnGrid, ui_->frmOzmIndex,
                                                           ui_->picVelmarLogo, ui_->redPic, ui_->yellowPic,
                                                           ui_->greenPic})
        hidden->setVisible(false);
    // The three pictures the window takes as its icon.
    const std::pair<QLabel *, QColor> pictures[] = {
        {ui_->redPic, QColor(255, 0, 0)}, {ui_->yellowPic, QColor(255, 255, 0)}, {ui_->greenPic, QColor(0, 200, 0)}};
    for (const auto &[picture, colour] : pictures) {
        QPixmap pixmap(16, 16);
        pixmap.fill(colour);
        picture->setPixmap(pixmap);
    }
    ui_->ckMainAnnounce->setChecked(controller.mainAnnounce());
    connect(ui_->ckMainAnnounce, &QCheckBox::toggled, this, [this](bool on) { controller_.setMainAnnounce(on); });
    ui_->lbWatchDir->setText(controller.watchFolder());

    const auto &ev = controller.event();
    if (controller.switches().live) {
        ui_->displayGrid->setVisible(false);
        ui_->tbLive->setVisible(true);
    }
    if (ev.family == 1 || ev.farholtChair())
        ui_->PaneTop->setVisible(false);

    connect(&controller, &announcer::AnnounceController::tickerChanged, this, &MainForm::showTicker);
    connect(&controller, &announcer::AnnounceController::carsChanged, this, &MainForm::showCars);
    connect(&controller, &announcer::AnnounceController::gridChanged, this, &MainForm::showGrid);
    connect(&controller, &announcer::AnnounceController::indexViewChanged, this, &MainForm::showIndexView);
    connect(&controller, &announcer::AnnounceController::ozmIndexChanged, this, &MainForm::showOzmIndexList);
    connect(&controller, &announcer::AnnounceController::heldChanged, this, &MainForm::showHeld);
    connect(&controller, &announcer::AnnounceController::statusChanged, this, &MainForm::showStatus);
    connect(&controller, &announcer::AnnounceController::windowIconChanged, this, &MainForm::showWindowIcon);
    connect(ui_->cmdOptions, &QPushButton::clicked, this, &MainForm::openOptions);
    showLogo(controller.settings().logoWidth, controller.settings().logoHeight);
    ui_->lbClassDisplay->installEventFilter(this);
    ui_->txtTicker->viewport()->installEventFilter(this);
    ui_->picVelmarLogo->installEventFilter(this);
    ui_->displayGrid->viewport()->installEventFilter(this);

    // The keys: each one an action with its key as shortcut.
    addKey(QStringLiteral("Space"), QKeySequence(Qt::Key_Space), Qt::Key_Space, QStringLiteral(" "));
    addKey(QStringLiteral("Tilde"), QKeySequence(Qt::Key_AsciiTilde), Qt::Key_AsciiTilde, QStringLiteral("~"));
    addKey(QStringLiteral("Grave"), QKeySequence(Qt::Key_QuoteLeft), Qt::Key_QuoteLeft, QStringLiteral("`"));
    addKey(QStringLiteral("F15"), QKeySequence(Qt::Key_F15), Qt::Key_F15, QString());
    addKey(QStringLiteral("Pad0"), QKeySequence(Qt::KeypadModifier | Qt::Key_0), Qt::Key_0, QStringLiteral("0"), true);
    addKey(QStringLiteral("Backslash"), QKeySequence(Qt::Key_Backslash), Qt::Key_Backslash, QStringLiteral("\\"));
    addKey(QStringLiteral("Bar"), QKeySequence(Qt::Key_Bar), Qt::Key_Bar, QStringLiteral("|"));
    for (int f = 1; f <= 12; ++f)
        addKey(QStringLiteral("F%1").arg(f), QKeySequence(Qt::Key_F1 + f - 1), Qt::Key_F1 + f - 1, QString());
    for (int d = 1; d <= 5; ++d)
        addKey(QString::number(d), QKeySequence(Qt::Key_0 + d), Qt::Key_0 + d, QString::number(d));
    for (char c = 'A'; c <= 'Z'; ++c)
        addKey(QString(QChar::fromLatin1(c)), QKeySequence(Qt::Key_A + (c - 'A')), Qt::Key_A + (c - 'A'),
               QString(QChar::fromLatin1(c)));
    // The numeric pad's digits 1 to 9 read as letters "a" to "i", and its
    // operator keys * + - . / as "j", "k", "m", "n" and "o".
    for (int d = 1; d <= 9; ++d)
        addKey(QStringLiteral("Pad%1").arg(d), QKeySequence(Qt::KeypadModifier | (Qt::Key_0 + d)), Qt::Key_0 + d,
               QString(QChar::fromLatin1(char('A' + d - 1))), true);
    const std::pair<Qt::Key, char> padOperators[] = {
        {Qt::Key_Asterisk, 'J'}, {Qt::Key_Plus, 'K'}, {Qt::Key_Minus, 'M'}, {Qt::Key_Period, 'N'}, {Qt::Key_Slash, 'O'}};
    for (const auto &[key, letter] : padOperators)
        addKey(QStringLiteral("Pad") + QChar::fromLatin1(letter), QKeySequence(Qt::KeypadModifier | key), key,
               QString(QChar::fromLatin1(letter)), true);

    timer1_ = new QTimer(this);
    timer1_->setInterval(250);
    connect(timer1_, &QTimer::timeout, &controller, &announcer::AnnounceController::tick);
    timer1_->start();

    if (ev.family == 5) {
        // A match series shows the knockout frame in place of the caption
        // and the grid, with the current heat and round.
        ui_->displayGrid->setVisible(false);
        ui_->lbClassDisplay->setVisible(false);
        ui_->tbLCQKnockoutHeat->setText(controller.currentHeatText());
        ui_->tbLCQKnockoutRound->setText(controller.currentKnockOutRoundText());
        ui_->frOzmLCQKnockout->setVisible(true);
        onKey(Qt::Key_F1, QString(), false);
    }
    showTicker();
    showCars();
    showGrid();
    showStatus();
    showWindowIcon();
}

MainForm::~MainForm() = default;

void MainForm::addKey(const QString &name, const QKeySequence &keys, int key, const QString &text, bool keypad)
{
    auto *action = new QAction(this);
    action->setObjectName(QStringLiteral("actKey") + name);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, key, text, keypad] { onKey(key, text, keypad); });
    addAction(action);
}

void MainForm::onKey(int key, const QString &text, bool keypad)
{
    if (key == Qt::Key_F10) {
        QFont f = ui_->displayGrid->font();
        f.setFamily(f.family() != QLatin1String("MS Sans Serif") ? QStringLiteral("MS Sans Serif")
                                                                 : QStringLiteral("Courier New"));
        ui_->displayGrid->setFont(f);
        return;
    }
    if (key == Qt::Key_F11 || key == Qt::Key_F12) {
        changeFonts(key == Qt::Key_F11 ? -1 : 1);
        return;
    }
    if (keypad && key != Qt::Key_0) {
        openClassPicker(text);
        return;
    }
    if (controller_.processKey(key, text, keypad) == announcer::KeyAction::OpenClassPicker)
        openClassPicker(text.toUpper());
}

void MainForm::showLogo(int logoWidth, int logoHeight)
{
    // The logo picture beside the programs, when there is one in a format the
    // platform reads; sizes are in twips (15 to a pixel), the picture kept to
    // the width and height of the settings and shrunk smoothly.
    const QString path = DataFolder::shippedFilePath(QStringLiteral("VmAlg.dll"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull() || logoWidth <= 0 || logoHeight <= 0)
        return;
    const int width = qMax(1, logoWidth / 15);
    const int height = qMax(1, logoHeight / 15);
    ui_->picVelmarLogo->setPixmap(QPixmap::fromImage(
        picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    ui_->picVelmarLogo->setVisible(true);
}

void MainForm::changeFonts(int step)
{
    auto change = [step](QWidget *w) {
        QFont f = w->font();
        const int size = f.pointSize();
        if ((step < 0 && size > 5) || (step > 0 && size < 72)) {
            f.setPointSize(size + step);
            w->setFont(f);
            return true;
        }
        return false;
    };
    change(ui_->txtTicker);
    change(ui_->lstGrid);
    if (change(ui_->displayGrid)) {
        rowHeight_ = qMax(8, rowHeight_ + 3 * step);
        ui_->displayGrid->verticalHeader()->setMinimumSectionSize(rowHeight_);
        // The cells measured again in the new font.
        ui_->displayGrid->resizeColumnsToContents();
        ui_->displayGrid->resizeRowsToContents();
    }
}

void MainForm::openClassPicker(const QString &letter)
{
    if (picker_ && picker_->isVisible()) {
        picker_->setCode(letter);
        return;
    }
    delete picker_;
    picker_ = new DlgClass(controller_, this);
    picker_->setCode(letter);
    picker_->open();
}

void MainForm::openOptions()
{
    AnnounceOptionsDialog dialog(controller_, this);
    dialog.exec();
}

void MainForm::confirmClearPendingUpdates()
{
    if (askYesNo(QStringLiteral("Confirm clearing pending updates"), QStringLiteral("VmAnnounce")) == Answer::Yes)
        controller_.clearPendingUpdates();
}

bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->lbClassDisplay && event->type() == QEvent::MouseButtonDblClick) {
        ui_->cmdOptions->setVisible(true);
        ui_->cmdOptions->setEnabled(true);
    } else if (watched == ui_->txtTicker->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::LeftButton && m->modifiers() == Qt::ControlModifier)
            openOptions();
    } else if (watched == ui_->picVelmarLogo) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            confirmClearPendingUpdates();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *m = static_cast<QMouseEvent *>(event);
            if (m->button() == Qt::RightButton && m->modifiers() == Qt::ShiftModifier)
                openOptions();
        }
    } else if (watched == ui_->displayGrid->viewport() && event->type() == QEvent::MouseMove) {
        ui_->displayGrid->setFocus();
    } else if (watched == ui_->displayGrid->viewport() && event->type() == QEvent::Wheel) {
        const auto *w = static_cast<QWheelEvent *>(event);
        const QPoint at = w->position().toPoint();
        MouseWheel(w->modifiers(), w->angleDelta().y(), at.x(), at.y());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int WheelTopRow(int topRow, int rowCount, int delta, bool ctrl, int gridHeight, int headHeight)
{
    if (rowCount <= 0)
        return 0;
    const int step = ctrl && headHeight > 0 ? int(double(gridHeight) / headHeight - 3) : 1;
    const int top = delta <= 0 ? topRow + step : topRow - step;
    return std::clamp(top, 0, rowCount - 1);
}

void MainForm::MouseWheel(Qt::KeyboardModifiers keyState, int delta, int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    QTableView *grid = ui_->displayGrid;
    if (QApplication::focusWidget() != grid)
        return;
    const int rows = grid->model()->rowCount();
    if (rows <= 0)
        return;
    const int top = std::max(0, grid->rowAt(0));
    const int next = WheelTopRow(top, rows, delta, keyState.testFlag(Qt::ControlModifier), grid->height(),
                                 grid->horizontalHeader()->height());
    grid->scrollTo(grid->model()->index(next, 0), QAbstractItemView::PositionAtTop);
}

void MainForm::closeEvent(QCloseEvent *event)
{
    // The watch and the tick stop, the database closes; then this window
    // (and with it this process, not any other) ends.
    timer1_->stop();
    controller_.shutdown();
    QWidget::closeEvent(event);
}

void MainForm::showTicker()
{
    if (ui_->txtTicker->toPlainText() != controller_.ticker())
        ui_->txtTicker->setPlainText(QString(controller_.ticker()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ui_->txtTicker->moveCursor(QTextCursor::End);
}

void MainForm::showCars()
{
    const QString text = QString(controller_.carsText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (ui_->lstGrid->toPlainText() != text)
        ui_->lstGrid->setPlainText(text);
    ui_->LstOnGrid->clear();
    ui_->LstOnGrid->addItems(controller_.carsOnCourse());
}

void MainForm::showGrid()
{
    ui_->lbClassDisplay->setText(controller_.caption().isEmpty() ? QStringLiteral("Class Standings")
                                                                 : controller_.caption());
    const announcer::GridLook &look = controller_.gridLook();
    QPalette palette = ui_->displayGrid->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(look.back));
    palette.setColor(QPalette::Text, QColor::fromRgb(look.fore));
    palette.setColor(QPalette::Highlight, QColor::fromRgb(look.backSel));
    palette.setColor(QPalette::HighlightedText, QColor::fromRgb(look.foreSel));
    ui_->displayGrid->setPalette(palette);
    ui_->displayGrid->setShowGrid(look.gridLines);
    for (int c = 0; c < controller_.grid().columnCount(); ++c)
        ui_->displayGrid->setColumnHidden(c, controller_.grid().isColumnHidden(c));
    const int row = controller_.highlightRow();
    if (row >= 0 && row < controller_.grid().rowCount()) {
        ui_->displayGrid->selectRow(row);
        ui_->displayGrid->scrollTo(controller_.grid().index(row, 0), QAbstractItemView::PositionAtTop);
    } else {
        ui_->displayGrid->clearSelection();
    }
}

void MainForm::showWindowIcon()
{
    QLabel *picture = nullptr;
    switch (controller_.windowIcon()) {
    case announcer::WindowIcon::Own:
        return;
    case announcer::WindowIcon::Red:
        picture = ui_->redPic;
        break;
    case announcer::WindowIcon::Yellow:
        picture = ui_->yellowPic;
        break;
    case announcer::WindowIcon::Green:
        picture = ui_->greenPic;
        break;
    }
    setWindowIcon(QIcon(picture->pixmap()));
}

void MainForm::showIndexView()
{
    const announcer::IndexView &v = controller_.indexView();
    ui_->frmOzmIndex->setVisible(v.visible);
    ui_->lstGrid->setVisible(!v.visible);
    ui_->lbOzmIndex->setText(v.header);
    ui_->lbOzmIndex->setStyleSheet(QStringLiteral("color: ") + standings::IndexColourName(v.color));
    ui_->lstOzmIndex->clear();
    ui_->lstOzmIndex->addItems(v.lines);
}

void MainForm::showOzmIndexList()
{
    const announcer::OzmIndexList &list = controller_.ozmIndexList();
    if (list.headBackground >= 0)
        ui_->lbOzmIndex->setStyleSheet(QStringLiteral("background-color: #%1").arg(list.headBackground, 6, 16, QLatin1Char('0')));
    ui_->lstOzmIndex->clear();
    ui_->lstOzmIndex->addItems(list.items);
    if (list.selected >= 0 && list.selected < ui_->lstOzmIndex->count())
        ui_->lstOzmIndex->setCurrentRow(list.selected);
}

void MainForm::showHeld()
{
    const bool held = !controller_.heldClass().isEmpty();
    ui_->lbClassDisplay->setStyleSheet(held ? QStringLiteral("color: red") : QString());
    ui_->txtTicker->setStyleSheet(held ? QStringLiteral("background: rgb(175,175,175)") : QString());
}

void MainForm::showStatus()
{
    ui_->tbLive->setPlainText(QString(controller_.statusText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ui_->tbLive->moveCursor(QTextCursor::End);
}

} // namespace vm::announceapp

#include "moc_mainform.cpp"

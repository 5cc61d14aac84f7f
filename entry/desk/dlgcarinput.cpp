#include "dlgcarinput.h"

#include "deskcore/finishlisteditor.h"
#include "ui_dlgcarinput.h"

#include "timerlink/desksettings.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

namespace vm
{

namespace
{

// Form heights with and without the suggestion list (2580 and 1035 twips).
constexpr int kTallHeight = 172;
constexpr int kShortHeight = 69;
constexpr int kWidth = 240;

QFont entryFont(bool bold)
{
    QFont f(QStringLiteral("Courier New"));
    f.setPointSizeF(11.25);
    f.setBold(bold);
    return f;
}

// The character code a key stands for (Enter, Backspace and Esc by key, as
// a synthesized key may carry no text); a null character when none.
QChar typedChar(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        return e->text().isEmpty() ? QChar() : e->text().at(0);
    }
}

} // namespace

DlgCarInput::DlgCarInput(QWidget *parent)
    : QDialog(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    // The form (dlgcarinput.ui) names the entry clEnter and the list of
    // suggestions lbInputTip; the fonts of fractional size are set here.
    Ui::DlgCarInput form;
    form.setupUi(this);
    clEnter_ = form.clEnter;
    clEnter_->setFont(entryFont(true));
    clEnter_->setBackgroundRole(QPalette::Window);
    lbResult_ = form.lbResult;
    lbResult_->hide();
    lbInputTip_ = form.lbInputTip;
    lbInputTip_->setFont(entryFont(false));
    lbInputTip_->installEventFilter(this);
    lbInputTip_->hide();
    connect(lbInputTip_, &QListWidget::itemDoubleClicked, this, &DlgCarInput::takeSuggestion);
    setFixedSize(kWidth, kShortHeight);
}

DlgCarInput::~DlgCarInput() = default;

void DlgCarInput::attach(FinishListEditor &desk, const CarPopupHooks &hooks)
{
    desk_ = &desk;
    logic_ = std::make_unique<CarEntryPopup>(desk, hooks);
}

bool DlgCarInput::tipsOn() const
{
    return desk_ && desk_->settings().carNumToolTips;
}

void DlgCarInput::start(const QString &firstKey, const QString &prompt, bool insertAtCurrent)
{
    insert_ = insertAtCurrent;
    carEntry_ = !firstKey.isEmpty();
    last_ = CarCommit {};
    setWindowTitle(carEntry_ ? QStringLiteral("Enter Car/Class") : prompt);
    lbResult_->hide();
    fitHeight();
    hideSuggestions();
    setEntry(firstKey);
    setFocus();
}

void DlgCarInput::popUp()
{
    show();
    raise();
    activateWindow();
    setFocus();
}

void DlgCarInput::fitHeight()
{
    int height = tipsOn() ? kTallHeight : kShortHeight;
    if (!lbResult_->isHidden())
        height += lbResult_->heightForWidth(kWidth - 2 * lbResult_->margin()) + 4;
    setFixedSize(kWidth, height);
}

void DlgCarInput::showResult(const QString &text)
{
    const bool shown = !text.isEmpty();
    if (shown == !lbResult_->isHidden() && text == lbResult_->text())
        return;
    lbResult_->setText(text);
    lbResult_->setVisible(shown);
    fitHeight();
}

QString DlgCarInput::entry() const
{
    return clEnter_->text();
}

QWidget *DlgCarInput::entryBox() const
{
    return const_cast<DlgCarInput *>(this);
}

void DlgCarInput::setEntry(const QString &text)
{
    const bool changed = text != clEnter_->text();
    clEnter_->setText(text);
    if (changed)
        refreshSuggestions();
}

void DlgCarInput::hideSuggestions()
{
    lbInputTip_->hide();
}

void DlgCarInput::refreshSuggestions()
{
    if (!tipsOn() || !logic_)
        return;
    if (entry().isEmpty()) {
        hideSuggestions();
        return;
    }
    lbInputTip_->clear();
    const QStringList items = logic_->suggestions(entry());
    lbInputTip_->addItems(items);
    if (items.isEmpty()) {
        hideSuggestions();
        return;
    }
    lbInputTip_->show();
    lbInputTip_->setCurrentRow(0);
}

void DlgCarInput::takeSuggestion(QListWidgetItem *item)
{
    if (!item || lbInputTip_->isHidden() || lbInputTip_->count() == 0)
        return;
    lbInputTip_->setCurrentItem(item);
    commitEntry();
    hideSuggestions();
}

void DlgCarInput::commitEntry()
{
    QString text = entry();
    if (!lbInputTip_->isHidden() && lbInputTip_->currentItem())
        text = lbInputTip_->currentItem()->text();
    if (!carEntry_ || !logic_) {
        setEntry(text);
        hideSuggestions();
        accept();
        return;
    }
    last_ = logic_->commit(text);
    // The entry is emptied whether the car went in or not; a refused or
    // number-less entry leaves the pop-up open for the next try, a refused
    // one saying why.
    setEntry(QString());
    showResult(last_.outcome == CarCommit::Outcome::Refused ? last_.message : QString());
    if (last_.closes()) {
        hideSuggestions();
        accept();
    }
}

void DlgCarInput::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !lbInputTip_->isHidden()) {
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        lbInputTip_->setCurrentRow(qBound(0, lbInputTip_->currentRow() + step, lbInputTip_->count() - 1));
        return;
    }
    const QChar typed = typedChar(event);
    if (typed.isNull()) {
        event->ignore();
        return;
    }
    switch (CarKeyOf(typed)) {
    case CarKey::Close:
        hideSuggestions();
        reject();
        return;
    case CarKey::Commit:
        commitEntry();
        return;
    case CarKey::Append:
    case CarKey::Backspace:
        setEntry(TypeIntoCarEntry(entry(), typed));
        if (!entry().isEmpty())
            showResult(QString()); // the next try has begun
        return;
    case CarKey::Ignore:
        return;
    }
}

void DlgCarInput::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4) {
        reject();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        hideSuggestions();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

void DlgCarInput::changeEvent(QEvent *event)
{
    // Losing the focus selects the first suggestion again.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && lbInputTip_->count() > 0)
        lbInputTip_->setCurrentRow(0);
    QDialog::changeEvent(event);
}

void DlgCarInput::showEvent(QShowEvent *event)
{
    // While open, the keys and clicks aimed at the parent window come here
    // first (eventFilter).
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void DlgCarInput::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool DlgCarInput::ofParentWindow(QObject *watched) const
{
    const auto *w = qobject_cast<const QWidget *>(watched);
    return w && parentWidget() && w->window() == parentWidget()->window() && w->window() != this;
}

bool DlgCarInput::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The form sees every key first, also when the list has the focus, and
    // so do the keys typed before the window system gave the pop-up the
    // keyboard (they reach the parent window).
    const bool parentWindow = watched != lbInputTip_ && isVisible() && ofParentWindow(watched);
    if ((watched == lbInputTip_ || parentWindow) && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Commands of the parent window (Ctrl, Alt) wait until the pop-up
        // is closed, as with any modal window.
        if (parentWindow && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return true;
        if (type == QEvent::KeyPress)
            keyPressEvent(key);
        else
            keyReleaseEvent(key);
        return true;
    }
    if (parentWindow) {
        switch (type) {
        case QEvent::ShortcutOverride:
            // No shortcut of the parent window fires: the key comes as a key.
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vm

#include "moc_dlgcarinput.cpp"

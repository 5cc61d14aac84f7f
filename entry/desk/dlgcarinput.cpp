#include "dlgcarinput.h"

#include "deskcore/finishlisteditor.h"
#include "ui_dlgcarinput.h"

#include "timerlink/desksettings.h"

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
    setFixedSize(kWidth, tipsOn() ? kTallHeight : kShortHeight);
    hideSuggestions();
    setEntry(firstKey);
    setFocus();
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
    // number-less entry leaves the pop-up open for the next try.
    setEntry(QString());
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

bool DlgCarInput::eventFilter(QObject *watched, QEvent *event)
{
    // The form sees every key first, also when the list has the focus.
    if (watched == lbInputTip_
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress)
            keyPressEvent(key);
        else
            keyReleaseEvent(key);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vm

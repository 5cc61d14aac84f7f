#include "challengeframe.h"

#include "ui_challengeframe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vm
{

namespace
{

// Twips to pixels at the screen's usual 96 dots an inch.
int Px(int twips)
{
    return twips / 15;
}

} // namespace

QColor DeskColor(qint64 stored)
{
    if (stored == kDeskButtonFace || stored < 0)
        return QApplication::palette().color(QPalette::Button);
    const int v = int(stored & 0xFFFFFF);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

ChallengeFrame::ChallengeFrame(QWidget *parent)
    : QFrame(parent)
    , ui_(std::make_unique<Ui::ChallengeFrame>())
{
    ui_->setupUi(this);
    menu_ = new QMenu(QStringLiteral("Challenge"), this);
    menu_->setObjectName(QStringLiteral("mnuChalMenu"));
    for (QAction *a : { ui_->mnuChalChange, ui_->mnuChalClear, ui_->mnuChalAdvance, ui_->mnuSaveRound,
             ui_->mnuRestoreRound, ui_->mnuResetRound })
        menu_->addAction(a);
    for (int side = 0; side < 2; ++side) {
        for (const char *name : { "lbTime", "lbRT", "lbDialIn", "cmdChalCone", "tbChalManual" })
            control(QString::fromLatin1(name), side)->installEventFilter(this);
    }
    ui_->lbRound->installEventFilter(this);
    QFont slotFont(QStringLiteral("Arial"));
    slotFont.setPointSizeF(6.75);
    ui_->ChalEntry_0->setFont(slotFont);
    ui_->ChalEntry_0->setFixedSize(Px(2055), Px(160) + 2);
}

ChallengeFrame::~ChallengeFrame() = default;

QWidget *ChallengeFrame::control(const QString &name, int element) const
{
    const QString objectName = element < 0 ? name : name + u'_' + QString::number(element);
    return findChild<QWidget *>(objectName);
}

void ChallengeFrame::setText(const QString &name, int element, const QString &text)
{
    QWidget *w = control(name, element);
    if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(text);
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
}

QString ChallengeFrame::text(const QString &name, int element) const
{
    QWidget *w = control(name, element);
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return QString();
}

void ChallengeFrame::setBackColor(const QString &name, int element, qint64 stored)
{
    QWidget *w = control(name, element);
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, DeskColor(stored));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setProperty("deskColor", stored);
}

void ChallengeFrame::openManualBox(int side, bool secondRun)
{
    auto *box = qobject_cast<QLineEdit *>(control(QStringLiteral("tbChalManual"), side));
    QWidget *label = control(secondRun ? QStringLiteral("lbRT") : QStringLiteral("lbTime"), side);
    if (!box || !label)
        return;
    const QPoint at = label->mapTo(box->parentWidget(), QPoint(Px(100), 0));
    box->setGeometry(at.x(), at.y(), qMax(label->width(), 80), box->sizeHint().height());
    box->setProperty("Tag", secondRun ? QStringLiteral("2") : QStringLiteral("1"));
    box->show();
    box->raise();
    box->setFocus();
}

// ---- The board

void ChallengeFrame::drawBoard(const LadderLayout &layout, bool bonus)
{
    QWidget *canvas = ui_->boardCanvas;
    canvas->setFixedSize(Px(layout.frameWidth), Px(layout.frameHeight));
    const int last = bonus ? 63 : 67;
    for (int n = 1; n <= last; ++n) {
        const SlotPlace &p = layout.places[std::size_t(n)];
        auto *label = new QLabel(canvas);
        label->setObjectName(QStringLiteral("ChalEntry_%1").arg(n));
        label->setProperty("slot", n);
        label->setFont(ui_->ChalEntry_0->font());
        label->setAutoFillBackground(true);
        label->installEventFilter(this);
        auto *h = new QFrame(canvas);
        h->setObjectName(QStringLiteral("hLine_%1").arg(n));
        h->setFrameShape(QFrame::HLine);
        auto *v = new QFrame(canvas);
        v->setObjectName(QStringLiteral("vLine_%1").arg(n));
        v->setFrameShape(QFrame::VLine);
        labels_[std::size_t(n)] = label;
        hLines_[std::size_t(n)] = h;
        vLines_[std::size_t(n)] = v;
        if (n == 64) {
            // The partner of the winner's slot: a label that is never shown.
            label->setGeometry(0, 0, Px(2055), Px(160) + 2);
            label->hide();
            h->hide();
            v->hide();
            continue;
        }
        label->setGeometry(Px(p.labelLeft), Px(p.labelTop), Px(2055), Px(160) + 2);
        label->setVisible(p.labelShown);
        h->setGeometry(Px(p.x1), Px(p.y), Px(p.x2 - p.x1), 1);
        h->setVisible(p.hLineShown);
        v->setGeometry(Px(p.x2), Px(p.y), 1, qMax(1, Px(p.length)));
        v->setVisible(p.vLineShown);
    }
    // The connector lines over the slot labels, so that a label's filled
    // background never hides the line an empty slot shows as; the lines let
    // the mouse through to the label under them.
    for (int n = 1; n <= last; ++n) {
        for (QFrame *line : {hLines_[std::size_t(n)], vLines_[std::size_t(n)]}) {
            line->setAttribute(Qt::WA_TransparentForMouseEvents);
            line->raise();
        }
    }
    ui_->lbRunoff->setText(QStringLiteral("3rd Place Runoff"));
    ui_->lbRunoff->move(Px(layout.runoffCaptionLeft), Px(layout.runoffCaptionTop));
    ui_->lbRunoff->setVisible(!bonus && layout.runoffCaptionShown);
    ui_->lbDoduv->hide();
}

void ChallengeFrame::DrawChallengeBracket(int size, bool bonus)
{
    drawBoard(DrawChallengeLadder(size, 240, bonus ? 2 : 0), bonus);
}

void ChallengeFrame::removeBoard()
{
    for (int n = 1; n <= kBoardSlots; ++n) {
        delete labels_[std::size_t(n)];
        delete hLines_[std::size_t(n)];
        delete vLines_[std::size_t(n)];
        labels_[std::size_t(n)] = nullptr;
        hLines_[std::size_t(n)] = vLines_[std::size_t(n)] = nullptr;
    }
}

QLabel *ChallengeFrame::slotLabel(int slot) const
{
    return slot >= 1 && slot <= kBoardSlots ? labels_[std::size_t(slot)] : nullptr;
}

QFrame *ChallengeFrame::hLine(int slot) const
{
    return slot >= 1 && slot <= kBoardSlots ? hLines_[std::size_t(slot)] : nullptr;
}

QFrame *ChallengeFrame::vLine(int slot) const
{
    return slot >= 1 && slot <= kBoardSlots ? vLines_[std::size_t(slot)] : nullptr;
}

void ChallengeFrame::setSlotCaption(int slot, const QString &caption)
{
    if (QLabel *l = slotLabel(slot))
        l->setText(caption);
}

void ChallengeFrame::setSlotColor(int slot, qint64 stored)
{
    QLabel *l = slotLabel(slot);
    if (!l)
        return;
    QPalette p = l->palette();
    p.setColor(QPalette::Window, DeskColor(stored));
    l->setPalette(p);
    l->setProperty("deskColor", stored);
}

// ---- Heat shortcuts

void ChallengeFrame::buildShortcuts(int heats, bool mirb, const std::function<QString(bool club, int k)> &caption)
{
    for (auto &row : shortcuts_) {
        for (QPushButton *b : row)
            delete b;
        row.clear();
    }
    delete mirbColumn_;
    mirbColumn_ = nullptr;
    if (mirb) {
        // The MIRB edition's shortcuts name the first class of each heat and
        // stand in one column, 40 twips apart.
        mirbColumn_ = new QVBoxLayout;
        mirbColumn_->setObjectName(QStringLiteral("mirbShortcutColumn"));
        mirbColumn_->setSpacing(Px(40));
        ui_->superShortcutRow->insertLayout(1, mirbColumn_);
    }
    for (int club = 0; club < 2; ++club) {
        if (club && mirb)
            break;
        QPushButton *zero = club ? ui_->cmdClubChallengeShortcut_0 : ui_->cmdSuperChallengeShortcut_0;
        QBoxLayout *row = club ? ui_->clubShortcutRow : ui_->superShortcutRow;
        const QString base = club ? QStringLiteral("cmdClubChallengeShortcut_") : QStringLiteral("cmdSuperChallengeShortcut_");
        for (int k = 1; k <= heats; ++k) {
            auto *b = new QPushButton(caption(club != 0, k), zero->parentWidget());
            b->setObjectName(base + QString::number(k));
            if (club)
                b->setMinimumHeight(zero->sizeHint().height() + Px(100));
            // After element 0 and the buttons before this one.
            if (mirbColumn_)
                mirbColumn_->addWidget(b);
            else
                row->insertWidget(k, b);
            b->show();
            connect(b, &QPushButton::clicked, this, [this, club, k] { Q_EMIT shortcutClicked(club != 0, k); });
            shortcuts_[std::size_t(club)].push_back(b);
        }
    }
    layout()->activate();
}

QPushButton *ChallengeFrame::shortcut(bool club, int k) const
{
    const auto &row = shortcuts_[club ? 1 : 0];
    return k >= 1 && k <= int(row.size()) ? row[std::size_t(k - 1)] : nullptr;
}

// ---- Gestures

bool ChallengeFrame::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const int slot = watched->property("slot").toInt();
    if (slot >= 1) {
        if (type == QEvent::MouseButtonDblClick) {
            Q_EMIT slotDoubleClicked(slot);
            return true;
        }
        if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            Q_EMIT slotMenuRequested(slot);
            menu_->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        }
        return QFrame::eventFilter(watched, event);
    }
    if (watched == ui_->lbRound && type == QEvent::MouseButtonDblClick) {
        Q_EMIT roundDoubleClicked();
        return true;
    }
    const QString name = watched->objectName();
    const int side = name.endsWith(QLatin1String("_1")) ? 1 : 0;
    const QString base = name.section(u'_', 0, 0);
    if (base == QLatin1String("lbTime") || base == QLatin1String("lbRT")) {
        const int run = base == QLatin1String("lbRT") ? 2 : 1;
        if (type == QEvent::MouseButtonDblClick) {
            Q_EMIT timeLabelDoubleClicked(side, run);
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            Q_EMIT timeLabelClicked(side, run);
            return true;
        }
    } else if (base == QLatin1String("lbDialIn") && type == QEvent::MouseButtonRelease) {
        Q_EMIT dialInTitleClicked(side);
        return true;
    } else if (base == QLatin1String("cmdChalCone") && type == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
        auto *w = static_cast<QWidget *>(watched);
        if (w->rect().contains(mouse->position().toPoint()))
            Q_EMIT coneReleased(side, button);
        if (button != 1)
            return true; // the left button's release still ends the press
    } else if (base == QLatin1String("tbChalManual")) {
        auto *box = static_cast<QLineEdit *>(watched);
        if (type == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            for (const QChar c : key->text())
                if (c.isPrint() && keyAllowed_ && !keyAllowed_(box->text(), c))
                    return true;
        } else if (type == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                Q_EMIT manualBoxKey(side, key == Qt::Key_Escape ? 27 : 13);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vm

#include "moc_challengeframe.cpp"

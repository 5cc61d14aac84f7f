#include "ladderframe.h"

#include "widgets/chalentrydialogs.h"
#include "ladderprint.h"

#include "recording/carentry.h"

#include "ui_ladderframe.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace vm::twolane {

namespace {

// Twips to pixels at the screen's usual 96 dots an inch.
int TwipsToPx(int twips)
{
    return twips / 15;
}

} // namespace

LadderFrame::LadderFrame(KasDesk &desk, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::LadderFrame>()), desk_(desk),
      runDialog_([](QDialog &d) { return d.exec(); })
{
    ui_->setupUi(this);
    menu_ = new QMenu(QStringLiteral("Challenge"), this);
    menu_->setObjectName(QStringLiteral("mnuChalMenu"));
    change_ = menu_->addAction(QStringLiteral("Change..."));
    change_->setObjectName(QStringLiteral("mnuChalChange"));
    clear_ = menu_->addAction(QStringLiteral("Clear..."));
    clear_->setObjectName(QStringLiteral("mnuChalClear"));
    advance_ = menu_->addAction(QStringLiteral("Advance"));
    advance_->setObjectName(QStringLiteral("mnuChalAdvance"));

    ChallengeLadder &ladder = desk_.ladder();
    QPushButton *loads[] = {ui_->cmdLoadChallenge_1, ui_->cmdLoadChallenge_2, ui_->cmdLoadChallenge_3};
    for (int i = 0; i < 3; ++i)
        connect(loads[i], &QPushButton::clicked, this, [this, i] { desk_.ladder().cmdLoadChallenge(i + 1); });
    // A RaceBox desk loads its one ladder with "Challenge"; FarmTek lanes
    // run no ladder.
    const KasTimerType timer = desk_.settings().timerType;
    if (timer == KasTimerType::RaceBox) {
        ui_->cmdLoadChallenge_1->hide();
        ui_->cmdLoadChallenge_2->hide();
        ui_->cmdLoadChallenge_3->setText(QStringLiteral("Challenge"));
    } else if (timer == KasTimerType::FarmTek) {
        for (QPushButton *b : loads)
            b->hide();
    }
    connect(ui_->cmdChalSwapSides, &QPushButton::clicked, this, [&ladder] { ladder.cmdChalSwapSides(); });
    connect(ui_->cmdChalNextPair, &QPushButton::clicked, this, [&ladder] { ladder.cmdChalNextPair(); });
    connect(ui_->cmdClearChallenge, &QPushButton::clicked, this, [&ladder] { ladder.cmdClearChallenge(); });
    connect(ui_->cmdExitChallenge, &QPushButton::clicked, this, [&ladder] { ladder.cmdExitChallenge(); });
    // Print: the loaded ladder as a new workbook, opened with the desktop's
    // spreadsheet program.
    connect(ui_->cmdChalPrint, &QPushButton::clicked, this, [this] { cmdChalPrint(); });
    connect(ui_->ckChalSameCar, &QPushButton::clicked, this, [&ladder](bool on) { ladder.ckChalSameCarClick(on); });
    connect(ui_->cmdManEntry, &QPushButton::clicked, this, &LadderFrame::openManualEntry);
    connect(&desk_, &KasDesk::ladderChanged, this, &LadderFrame::draw);
    ui_->cmdChalRedo->hide();
    ui_->tmpChalEntry->hide();
    draw();
}

LadderFrame::~LadderFrame() = default;

QLabel *LadderFrame::slotLabel(int slot) const
{
    return slot >= 1 && slot <= kLadderSlots ? labels_[std::size_t(slot)] : nullptr;
}

void LadderFrame::dropSlots()
{
    for (int n = 1; n <= kLadderSlots; ++n) {
        delete labels_[std::size_t(n)];
        delete hLines_[std::size_t(n)];
        delete vLines_[std::size_t(n)];
        labels_[std::size_t(n)] = nullptr;
        hLines_[std::size_t(n)] = vLines_[std::size_t(n)] = nullptr;
    }
}

void LadderFrame::draw()
{
    const ChallengeLadder &ladder = desk_.ladder();
    const bool loaded = ladder.loaded();
    for (QPushButton *b : {ui_->cmdLoadChallenge_1, ui_->cmdLoadChallenge_2, ui_->cmdLoadChallenge_3})
        b->setEnabled(!loaded);
    for (QWidget *w : {static_cast<QWidget *>(ui_->cmdChalSwapSides), static_cast<QWidget *>(ui_->cmdChalNextPair),
                       static_cast<QWidget *>(ui_->cmdClearChallenge), static_cast<QWidget *>(ui_->FrameChallengeTree),
                       static_cast<QWidget *>(ui_->lbChalSameCar_0), static_cast<QWidget *>(ui_->lbChalSameCar_1)})
        w->setVisible(loaded);
    ui_->lbChalSameCar_0->setText(ladder.sameCarTotal(0));
    ui_->lbChalSameCar_1->setText(ladder.sameCarTotal(1));
    ui_->lbChalMsg->setText(ladder.message());
    ui_->tmpChalEntry->setText(ladder.savedWinner());
    {
        const QSignalBlocker quiet(ui_->ckChalSameCar);
        ui_->ckChalSameCar->setChecked(ladder.sameCar());
    }
    if (!loaded) {
        dropSlots();
        return;
    }
    const LadderLayout &layout = ladder.layout();
    QWidget *canvas = ui_->ladderCanvas;
    canvas->setFixedSize(TwipsToPx(layout.frameWidth), TwipsToPx(layout.frameHeight));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(6.75);
    for (int n = 1; n <= kLadderSlots; ++n) {
        const SlotPlace &p = layout.places[std::size_t(n)];
        QLabel *&label = labels_[std::size_t(n)];
        QFrame *&h = hLines_[std::size_t(n)], *&v = vLines_[std::size_t(n)];
        if (!label) {
            label = new QLabel(canvas);
            label->setObjectName(QStringLiteral("ChalEntry_%1").arg(n));
            label->setProperty("slot", n);
            label->setFont(font);
            label->installEventFilter(this);
            h = new QFrame(canvas);
            h->setObjectName(QStringLiteral("hLine_%1").arg(n));
            h->setFrameShape(QFrame::HLine);
            v = new QFrame(canvas);
            v->setObjectName(QStringLiteral("vLine_%1").arg(n));
            v->setFrameShape(QFrame::VLine);
        }
        const bool hidden = n == 64 || n == 68;
        label->setText(ladder.caption(n));
        // Never narrower than its caption, so no dial-in is cut.
        label->setGeometry(hidden ? 0 : TwipsToPx(p.labelLeft), hidden ? 0 : TwipsToPx(p.labelTop),
                           qMax(TwipsToPx(2055), label->sizeHint().width()), TwipsToPx(160) + 2);
        label->setVisible(!hidden && p.labelShown);
        h->setGeometry(TwipsToPx(p.x1), TwipsToPx(p.y), TwipsToPx(p.x2 - p.x1), 1);
        h->setVisible(!hidden && p.hLineShown);
        v->setGeometry(TwipsToPx(p.x2), TwipsToPx(p.y), 1, qMax(1, TwipsToPx(p.length)));
        v->setVisible(!hidden && p.vLineShown);
    }
    ui_->lbRunoff->move(TwipsToPx(layout.runoffCaptionLeft), TwipsToPx(layout.runoffCaptionTop));
    ui_->lbRunoff->setVisible(layout.runoffCaptionShown);
    ui_->lbDoduv->move(TwipsToPx(layout.marqueCaptionLeft), TwipsToPx(layout.marqueCaptionTop));
    ui_->lbDoduv->hide();
}

bool LadderFrame::eventFilter(QObject *watched, QEvent *event)
{
    const int slot = watched->property("slot").toInt();
    if (slot < 1)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick) {
        desk_.ladder().ChalEntryDblClick(slot);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            runSlotCommand(slot, menu_->exec(mouse->globalPosition().toPoint()));
            return true;
        }
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ShiftModifier) {
            openSlotEdit(slot);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LadderFrame::runSlotCommand(int slot, QAction *chosen)
{
    if (chosen == change_)
        openSlotEdit(slot);
    else if (chosen == clear_)
        desk_.ladder().mnuChalClear(slot);
    else if (chosen == advance_)
        desk_.ladder().mnuChalAdvance(slot);
}

void LadderFrame::openSlotEdit(int slot)
{
    ChallengeLadder &ladder = desk_.ladder();
    const SlotEdit start = ladder.mnuChalChange(slot);
    ChalEditHooks hooks;
    hooks.lookupCar = [&ladder](const QString &text, QString *name, QString *car) {
        ladder.lookUpCar(text, name, car);
    };
    hooks.dialInOf = [&ladder](const QString &text) {
        QString number, classDes;
        SplitCarNumberClass(text, &number, &classDes);
        return ladder.dialInOf(number, classDes);
    };
    DlgChalEdit dlg({start.carText, start.dialIn, start.name, start.carDesc, QString::number(slot)}, hooks, this);
    if (runDialog_(dlg) != QDialog::Accepted)
        return;
    const ChalEditValues v = dlg.values();
    ladder.applySlotEdit({dlg.slot(), v.carText, v.name, v.dialIn, v.carDesc});
}

void LadderFrame::openManualEntry()
{
    ChallengeLadder &ladder = desk_.ladder();
    std::array<ChalManualLane, 2> lanes;
    for (int n = 0; n < 2; ++n) {
        const ManualLane m = ladder.manualLane(n);
        // Name and car as shown under the lane's car input box, which
        // loading the pairing and Swap Sides filled.
        const CarInput &box = desk_.loop().input(n);
        const bool car = !m.car.isEmpty();
        lanes[std::size_t(n)] = {m.car, car ? box.name : QString(), car ? box.car : QString(), m.dialIn, m.time, m.rt,
                                 m.cones};
    }
    DlgChalManual dlg(lanes, this);
    if (runDialog_(dlg) != QDialog::Accepted)
        return;
    std::array<ManualLane, 2> typed;
    const std::array<ChalManualLane, 2> back = dlg.lanes();
    for (int n = 0; n < 2; ++n) {
        const ChalManualLane &l = back[std::size_t(n)];
        typed[std::size_t(n)] = {l.dialIn, l.time, l.rt, l.cones, l.car, l.name, l.carDesc};
    }
    ladder.applyManualEntry(typed, dlg.round());
}

QString LadderFrame::cmdChalPrint(const std::function<bool(const QUrl &)> &open)
{
    const ChallengeLadder &ladder = desk_.ladder();
    LadderSheetInput sheet;
    sheet.type = ladder.type();
    sheet.mode = ladder.mode();
    for (int slot = 1; slot <= 67; ++slot)
        sheet.captions[size_t(slot)] = ladder.caption(slot);
    return PrintLadderWorkbook(desk_, sheet, open);
}

} // namespace vm::twolane

#include "moc_ladderframe.cpp"

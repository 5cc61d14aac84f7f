// The main window's challenge mode: the challenge buttons, the heat spinner
// and shortcuts, the challenge frame over the finish list (board, panes,
// their controls, the slot menu and its edit dialog, Print) drawn from the
// desk's ChallengeDesk, and every gesture handed to it.
#include "mainform.h"

#include "challengeframe.h"
#include "ui_challengeframe.h"
#include "ui_mainform.h"

#include "challenge/challengedesk.h"
#include "deskcore/savedround.h"

#include "results/carindex.h"
#include "bracket/challengeprint.h"
#include "core/customerrules.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/stores/challenge/challengestore.h"
#include "recording/carentry.h"
#include "widgets/chalentrydialogs.h"
#include "widgets/desktopopener.h"

#include <QCheckBox>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QUrl>

#include <tuple>

namespace vm
{

namespace
{

// The window size of a challenge (13860 x 10368 twips) and of the desk
// (17148 x 11016 twips).
constexpr QSize kChallengeWindow(924, 691);
constexpr QSize kDeskWindow(1143, 734);

} // namespace

ChallengeDesk &Mainform::challenge()
{
    return controller_->challenge();
}

void Mainform::buildChallengeFrame()
{
    chalFrame_ = new ChallengeFrame(ui_->centralWidget);
    chalFrame_->hide();
    chalFrame_->setManualKeyFilter(&ChallengeDesk::tbChalManualKeyAllowed);
    Ui::ChallengeFrame &f = chalFrame_->ui();
    ChallengeDesk &chal = challenge();

    // The challenge buttons and the heat spinner of the bottom frame (shown by
    // the start-up layout for match-series events).
    QPushButton *buttons[] = { ui_->cmdChallenge_1, ui_->cmdChallenge_2, ui_->cmdChallenge_3, ui_->cmdChallenge_4,
        ui_->cmdChallenge_5, ui_->cmdChallenge_6, ui_->cmdChallenge_7, ui_->cmdChallenge_8, ui_->cmdChallenge_9 };
    for (int i = 1; i <= 9; ++i)
        connect(buttons[i - 1], &QPushButton::clicked, this, [this, i] { cmdChallenge_Click(i); });
    QSpinBox *heat = ui_->UpDownSuperChalHeat;
    heat->setRange(0, 100);
    heat->setValue(50);
    connect(heat, &QSpinBox::valueChanged, this, [this, heat](int v) {
        // Up and down clicks: the spinner stays in the middle, the heat is
        // the label's.
        challenge().UpDownSuperChalHeat(v > 50 ? 1 : -1);
        const QSignalBlocker quiet(heat);
        heat->setValue(50);
    });

    // The board.
    connect(chalFrame_, &ChallengeFrame::slotDoubleClicked, this, [this](int slot) {
        challenge().ChalEntry_DblClick(slot);
    });
    connect(chalFrame_, &ChallengeFrame::slotMenuRequested, this, [this](int slot) {
        challenge().setCurrentChalSlot(slot);
    });
    connect(chalFrame_, &ChallengeFrame::shortcutClicked, this, [this](bool club, int k) {
        if (club)
            challenge().cmdClubChallengeShortcut(k);
        else
            challenge().cmdSuperChallengeShortcut(k);
        showChallengeStart(true);
    });
    connect(f.mnuChalChange, &QAction::triggered, this, [this] { mnuChalChange_Click(challenge().CurrentChalSlot()); });
    connect(f.mnuChalClear, &QAction::triggered, this, [this] { challenge().mnuChalClear(challenge().CurrentChalSlot()); });
    connect(f.mnuChalAdvance, &QAction::triggered, this, [this] {
        challenge().mnuChalAdvance(challenge().CurrentChalSlot());
    });
    connect(f.mnuSaveRound, &QAction::triggered, this, [this] { controller_->savedRounds().mnuSaveRound_Click(); });
    connect(f.mnuRestoreRound, &QAction::triggered, this, [this] {
        controller_->savedRounds().mnuRestoreRound_Click();
    });
    connect(f.mnuResetRound, &QAction::triggered, this, [this] { controller_->savedRounds().mnuResetRound_Click(); });
    connect(f.cmdExitChallenge, &QPushButton::clicked, this, [this] { cmdExitChallenge_Click(); });
    connect(f.cmdChalPrint, &QPushButton::clicked, this, [this] { cmdChalPrint_Click(); });
    connect(f.cmdSwap, &QPushButton::clicked, this, [this] { challenge().cmdSwap(); });
    connect(f.cmdOneCarAtATime, &QPushButton::clicked, this, [this] { challenge().cmdOneCarAtATime(); });
    connect(f.cmdResetPanes, &QPushButton::clicked, this, [this] { challenge().cmdResetPanes(); });

    // The panes. The boxes' click handling runs only for the operator's
    // clicks: values set from the model never reach it.
    for (int side = 0; side < 2; ++side) {
        auto *dnf = qobject_cast<QCheckBox *>(chalFrame_->control(QStringLiteral("ckDNF"), side));
        auto *rl = qobject_cast<QCheckBox *>(chalFrame_->control(QStringLiteral("ckRL"), side));
        connect(dnf, &QCheckBox::clicked, this, [this, side](bool on) { challenge().ckDNF_Click(side, on); });
        connect(rl, &QCheckBox::clicked, this, [this, side](bool on) { challenge().ckRL_Click(side, on); });
    }
    connect(chalFrame_, &ChallengeFrame::coneReleased, this, [this](int side, int button) {
        challenge().cmdChalCone_MouseUp(side, button);
    });
    connect(chalFrame_, &ChallengeFrame::timeLabelClicked, this, [this](int side, int run) {
        if (run == 1)
            challenge().lbTime_Click(side);
        else
            challenge().lbRT_Click(side);
    });
    connect(chalFrame_, &ChallengeFrame::timeLabelDoubleClicked, this, [this](int side, int run) {
        const QString tag = run == 1 ? challenge().lbTime_DblClick(side) : challenge().lbRT_DblClick(side);
        if (!tag.isEmpty())
            chalFrame_->openManualBox(side, tag == QLatin1String("2"));
    });
    connect(chalFrame_, &ChallengeFrame::dialInTitleClicked, this, [this](int side) {
        challenge().lbDialIn_Click(side);
    });
    connect(chalFrame_, &ChallengeFrame::manualBoxKey, this, [this](int side, int key) {
        auto *box = qobject_cast<QLineEdit *>(chalFrame_->control(QStringLiteral("tbChalManual"), side));
        const QString tag = box->property("Tag").toString();
        const QString text = box->text();
        box->clear();
        box->hide();
        if (key == 13)
            challenge().tbChalManual_KeyUp(side, tag, text);
    });
    connect(chalFrame_, &ChallengeFrame::roundDoubleClicked, this, [f = &f] {
        for (QWidget *w : { static_cast<QWidget *>(f->tbTreeTime2), static_cast<QWidget *>(f->cmdtreeTime2),
                 static_cast<QWidget *>(f->tbJACTime2), static_cast<QWidget *>(f->cmdTime2) })
            w->show();
    });
    connect(f.cmdTime2, &QPushButton::clicked, this, [this, f = &f] {
        timing_->takeChallengeBoxTime(f->tbJACTime2->text());
        f->tbJACTime2->clear();
    });
    connect(f.cmdtreeTime2, &QPushButton::clicked, this, [this, f = &f] {
        timing_->feedTreeTestLine2(f->tbTreeTime2->text());
    });

    connect(&chal, &ChallengeDesk::boardChanged, this, &Mainform::showChallengeBoard);
    connect(&chal, &ChallengeDesk::panesChanged, this, &Mainform::showChallengePanes);
    connect(&chal, &ChallengeDesk::challengeChanged, this, [this] { showChallengeStart(false); });
}

ChallengeFrame *Mainform::challengeFrame() const
{
    return chalFrame_;
}

void Mainform::cmdChallenge_Click(int index)
{
    challenge().cmdChallenge(index);
    // Also "Final 4" and "Formula Jr", which load no challenge of their own.
    showChallengeStart(true);
}

void Mainform::showChallengeStart(bool started)
{
    ChallengeDesk &chal = challenge();
    Ui::ChallengeFrame &f = chalFrame_->ui();
    if (!chal.active() && !started)
        return;
    if (!chalFrame_->isVisible()) {
        // The frame over the window, the desk's buttons and key help away.
        ui_->frameHotKeyInfo->hide();
        if (isMaximized())
            showNormal();
        // A window already larger than the challenge size keeps its size:
        // the board needs the room.
        deskSize_ = size();
        resize(size().expandedTo(kChallengeWindow));
        chalFrame_->setGeometry(ui_->centralWidget->rect());
        chalFrame_->show();
        chalFrame_->raise();
        ui_->FrameFinishButtons->hide();
    }
    const bool mirb = customer::IsMirbEdition(edition_);
    const QStringList supers = chal.superShortcutCaptions(), clubs = chal.clubShortcutCaptions();
    chalFrame_->buildShortcuts(int(supers.size()), mirb, [&](bool club, int k) {
        const QStringList &c = club ? clubs : supers;
        return k >= 1 && k <= c.size() ? c.at(k - 1) : QString();
    });
    if (mirb) {
        for (int side = 0; side < 2; ++side)
            for (const char *name : { "lbDialIn", "lbBestRaw", "lbChalDialin", "lbBreakout", "lbZdxIndex" })
                chalFrame_->control(QString::fromLatin1(name), side)->hide();
        f.lbChalRound->hide();
        f.lbRound->hide();
    }
    chalFrame_->removeBoard();
    drawnBoard_ = {};
    showChallengeBoard();
    showChallengePanes();
}

void Mainform::cmdExitChallenge_Click()
{
    challenge().cmdExitChallenge();
    chalFrame_->hide();
    chalFrame_->removeBoard();
    drawnBoard_ = {};
    resize(deskSize_.isValid() ? deskSize_ : kDeskWindow);
    ui_->FrameFinishButtons->show();
    ui_->frameHotKeyInfo->show();
    applyStates();
}

void Mainform::showChallengeBoard()
{
    ChallengeDesk &chal = challenge();
    ui_->lbSuperChalHeat->setText(chal.lbSuperChalHeat());
    if (!chalFrame_)
        return;
    bool loaded = false;
    for (int n = 1; n <= kBoardSlots && !loaded; ++n)
        loaded = chal.slotExists(n);
    if (!loaded || !chalFrame_->isVisible()) {
        chalFrame_->removeBoard();
        drawnBoard_ = {};
        return;
    }
    // Drawn again when the loaded board is another one than the drawn.
    const DrawnBoard now { true, chal.bracketSize(), chal.ChallengeType() == 2 };
    bool same = now.active == drawnBoard_.active && now.size == drawnBoard_.size && now.bonus == drawnBoard_.bonus;
    for (int n = 1; same && n <= kBoardSlots; ++n)
        same = (chalFrame_->slotLabel(n) != nullptr) == chal.slotExists(n);
    if (!same) {
        chalFrame_->removeBoard();
        chalFrame_->DrawChallengeBracket(now.size, now.bonus);
        drawnBoard_ = now;
        fitChallengeWindow();
    }
    for (int n = 1; n <= kBoardSlots; ++n) {
        if (!chalFrame_->slotLabel(n))
            continue;
        chalFrame_->setSlotCaption(n, chal.slotCaption(n));
        chalFrame_->setSlotColor(n, chal.slotColor(n));
    }
    chalFrame_->ui().lbRunoff->setVisible(chal.runoffShown() && !now.bonus);
    chalFrame_->ui().tmpChalEntry->setText(chal.tmpChalEntry());
}

void Mainform::fitChallengeWindow()
{
    // The challenge window's size leaves the ladder and the frame's rows
    // their room: it grows by what the drawn ladder lacks to be seen without
    // scrolling and by what the rows lack to show every caption whole, as
    // far as the screen allows.
    if (!chalFrame_ || !chalFrame_->isVisible() || isMaximized())
        return;
    if (chalFrame_->layout())
        chalFrame_->layout()->activate();
    QScrollArea *board = chalFrame_->ui().boardScroll;
    const QSize canvas = board->widget() ? board->widget()->size() : QSize();
    const QSize view = board->maximumViewportSize();
    const int dw = qMax(qMax(0, canvas.width() - view.width()),
        chalFrame_->minimumSizeHint().width() - chalFrame_->width());
    const int dh = qMax(0, canvas.height() - view.height());
    if (dw <= 0 && dh <= 0)
        return;
    QSize want = size() + QSize(qMax(0, dw), dh);
    if (const QScreen *screen = this->screen())
        want = want.boundedTo(screen->availableGeometry().size().expandedTo(size()));
    resize(want);
}

void Mainform::showChallengePanes()
{
    ChallengeDesk &chal = challenge();
    if (!chalFrame_)
        return;
    ChallengeFrame &fr = *chalFrame_;
    for (int side = 0; side < 2; ++side) {
        const ChalPane &p = chal.pane(side);
        const std::pair<const char *, const QString *> texts[] = { { "lbCarNo", &p.lbCarNo },
            { "lbClass", &p.lbClass }, { "lbName", &p.lbName }, { "lbCar", &p.lbCar }, { "lbDialIn", &p.lbDialIn },
            { "lbChalDialin", &p.lbChalDialin }, { "lbTime", &p.lbTime }, { "lbRT", &p.lbRT },
            { "lbTimeToRun", &p.lbTimeToRun }, { "lbTimeStamp", &p.lbTimeStamp }, { "lbBestRaw", &p.lbBestRaw },
            { "lbBreakout", &p.lbBreakout }, { "lbZdxIndex", &p.lbZdxIndex },
            { "lbOzmChalInFrom", &p.lbOzmChalInFrom } };
        for (const auto &[name, text] : texts)
            fr.setText(QString::fromLatin1(name), side, *text);
        fr.control(QStringLiteral("lbBreakout"), side)->setVisible(p.lbBreakoutVisible && !customer::IsMirbEdition(edition_));
        fr.setBackColor(QStringLiteral("resultsFrame"), side, p.resultsFrame);
        fr.setBackColor(QStringLiteral("lbTime"), side, p.lbTimeBack);
        fr.setBackColor(QStringLiteral("lbRT"), side, p.lbRTBack);
        for (const auto &[name, on, shown] : { std::tuple { "ckDNF", p.ckDNF, p.ckDNFVisible },
                 std::tuple { "ckRL", p.ckRL, true } }) {
            auto *box = qobject_cast<QCheckBox *>(fr.control(QString::fromLatin1(name), side));
            const QSignalBlocker quiet(box);
            box->setChecked(on);
            if (QLatin1String(name) == QLatin1String("ckDNF"))
                box->setVisible(shown);
        }
        fr.control(QStringLiteral("cmdChalCone"), side)->setVisible(p.cmdChalConeVisible);
        fr.control(QStringLiteral("cmdChalCone"), side)->setProperty("Tag", p.cmdChalConeTag);
        auto *runs = qobject_cast<QListWidget *>(fr.control(QStringLiteral("lstOzmChalRuns"), side));
        runs->clear();
        runs->addItems(chal.lstOzmChalRuns(side));
        runs->setVisible(p.lstOzmChalRunsVisible);
    }
    Ui::ChallengeFrame &f = fr.ui();
    f.lbChalRound->setText(chal.lbChalRound());
    f.lbChalMsg->setText(chal.lbChalMsg());
    f.lbChalMsg->setVisible(chal.lbChalMsgVisible());
    f.lbTimeToRun_2->setText(chal.lbTimeToRun2());
    f.lbTimeToRun_3->setText(chal.lbTimeToRun3());
    // In a match series the second time-to-run label stands in the first's
    // place.
    const bool series = chal.settings().eventType == 5;
    f.lbTimeToRun_2->setVisible(!series);
    f.lbTimeToRun_3->setVisible(series);
    f.lbTimeStamp_2->setText(chal.lbTimeStamp2());
    f.cmdOneCarAtATime->setEnabled(chal.cmdOneCarAtATimeEnabled());
    f.tmpChalEntry->setText(chal.tmpChalEntry());
    // A message line that appears takes room from the board.
    fitChallengeWindow();
}

// ---- The slot edit dialog

void Mainform::mnuChalChange_Click(int slot)
{
    ChallengeDesk &chal = challenge();
    const ChallengeDesk::SlotEdit start = chal.mnuChalChange(slot);
    ChalEditHooks hooks;
    hooks.lookupCar = [this](const QString &text, QString *name, QString *car) {
        QString number, classDes;
        controller_->splitCarEntry(text, number, classDes);
        name->clear();
        car->clear();
        desk_->driverNameAndCar(number, classDes, name, car);
    };
    hooks.dialInOf = [this](const QString &text) -> std::optional<double> {
        // The dial-in the car holds in a bracket, any bracket.
        QString number, classDes;
        controller_->splitCarEntry(text, number, classDes);
        std::vector<db::ChallengeEntry> rows;
        if (!db::ChallengeStore(st_->conn).entriesOfCar(classDes, number, &rows) || rows.empty())
            return std::nullopt;
        return rows.front().dialIn;
    };
    DlgChalEdit dlg({ start.carInput, start.dialIn, start.name, start.carDesc, QString::number(start.slot) }, hooks,
        this);
    if (runDialog_(dlg) != QDialog::Accepted)
        return;
    const ChalEditValues v = dlg.values();
    // An empty car box only closes the dialog.
    if (v.carText.trimmed().isEmpty())
        return;
    chal.applySlotEdit({ dlg.slot(), v.carText, v.dialIn, v.name, v.carDesc });
}

// ---- Print

QString Mainform::cmdChalPrint_Click(const std::function<bool(const QUrl &)> &open)
{
    ChallengeDesk &chal = challenge();
    Ui::ChallengeFrame &f = chalFrame_->ui();
    pages::ChallengeSheetInput in;
    in.challengeType = chal.ChallengeType();
    in.challengeName = chal.ChallengeName();
    in.eventType = st_->event.eventType();
    in.eventName = st_->info.name;
    in.eventDate = st_->info.date;
    in.mirb = customer::IsMirbEdition(edition_);
    in.challengeMessage = chal.lbChalMsg();
    for (int slot = 1; slot <= 67; ++slot)
        in.captions[std::size_t(slot)] = chal.slotCaption(slot);
    in.options.printRawTimes = f.ckPrintRAWTimes->isChecked();
    in.options.printZdxRawTimes = f.ckPrintZdxRawTimes->isChecked();
    in.options.printGridPositions = f.ckPrintChalGridPos->isChecked();
    in.indexFactor = [this](const QString &car, const QString &cls) {
        return challenges::FindRealClassIndex(st_->conn, car, cls);
    };
    in.splitCarEntry = [this](const QString &entry, QString *car, QString *cls) {
        controller_->splitCarEntry(entry, *car, *cls);
    };
    const QString path
        = pages::ChallengeWorkbookFilePath(DataFolder::path(), chal.ChallengeName(), QDateTime::currentDateTime());
    QString error;
    if (!pages::WriteChallengeWorkbook(st_->conn, in, path, nullptr, &error)) {
        showMessage(QStringLiteral("Error creating the bracket workbook\n") + error, MessageIcon::Warning);
        return QString();
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (!(open ? open(url) : OpenWithDesktop(path)))
        showMessage(QStringLiteral("The bracket workbook was written to ") + path
                + QStringLiteral(" but could not be opened."),
            MessageIcon::Warning);
    return path;
}

} // namespace vm

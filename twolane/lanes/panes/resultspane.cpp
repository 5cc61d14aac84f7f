#include "resultspane.h"

#include "ui_resultspane.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>

namespace vm::twolane {

namespace {

void Paint(QWidget *w, QPalette::ColorRole role, qint32 value, const QPalette &base)
{
    QPalette p = w->palette();
    const std::optional<std::array<int, 3>> rgb = PaneColorRgb(value);
    p.setColor(role, rgb ? QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]) : base.color(role));
    w->setPalette(p);
}

} // namespace

ResultsPane::ResultsPane(int index, QWidget *parent)
    : QFrame(parent), ui_(std::make_unique<Ui::ResultsPane>()), index_(index)
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("resultsFrame_") + QString::number(index));
    ui_->lbTimeStamp->setVisible(false);
    ui_->lbTimeUndo->setVisible(false);
    ui_->lbCones->setVisible(false);
    // The time columns face the caption column between the lanes.
    const Qt::Alignment side = index % 2 == 0 ? Qt::AlignRight : Qt::AlignLeft;
    for (QLabel *l : {ui_->lbTime, ui_->lbRT, ui_->lb60, ui_->lbRL})
        l->setAlignment(side | Qt::AlignVCenter);
    for (QObject *o : {static_cast<QObject *>(ui_->cmdCone), static_cast<QObject *>(ui_->cmdOC), static_cast<QObject *>(ui_->lbTime),
                       static_cast<QObject *>(ui_->lbCar), static_cast<QObject *>(ui_->lbCarNo),
                       static_cast<QObject *>(ui_->lbClass), static_cast<QObject *>(ui_->lbName),
                       static_cast<QObject *>(ui_->tbCarOverride)})
        o->installEventFilter(this);
    ui_->tbCarOverride->setVisible(false);
    connect(ui_->ckDNF, &QCheckBox::clicked, this, [this](bool ticked) { Q_EMIT dnfClicked(index_, ticked); });
}

namespace {
int Px(int twips) { return twips / 15; }
int Twips(int px) { return px * 15; }
} // namespace

QLineEdit *ResultsPane::overrideBox() const { return ui_->tbCarOverride; }

void ResultsPane::showOverrideBox(int leftTwips, int topTwips, int widthTwips)
{
    QLineEdit *box = ui_->tbCarOverride;
    box->setGeometry(Px(leftTwips), Px(topTwips), qMax(Px(widthTwips), 40), box->sizeHint().height());
    box->raise();
    box->setVisible(true);
    box->setFocus();
}

QRect ResultsPane::timeTwips() const
{
    const QRect r = ui_->lbTime->geometry();
    return {Twips(r.x()), Twips(r.y()), Twips(r.width()), Twips(r.height())};
}

bool ResultsPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->tbCarOverride) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Escape) {
                const QString text = ui_->tbCarOverride->text();
                ui_->tbCarOverride->setVisible(false);
                Q_EMIT overrideKey(index_, text, key == Qt::Key_Escape);
                return true;
            }
        }
        return QFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease && (watched == ui_->cmdCone || watched == ui_->cmdOC)) {
        auto *button = static_cast<QPushButton *>(watched);
        const Qt::MouseButton b = static_cast<QMouseEvent *>(event)->button();
        const int code = b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 4;
        if (button->isEnabled() && button->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            if (watched == ui_->cmdCone)
                Q_EMIT coneReleased(index_, code);
            else
                Q_EMIT offCourseReleased(index_, code);
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui_->lbCar)
            Q_EMIT carLabelClicked(index_, false);
        else if (watched == ui_->lbCarNo)
            Q_EMIT carLabelClicked(index_, true);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == ui_->lbTime)
            Q_EMIT timeDoubleClicked(index_);
        else if (watched == ui_->lbCarNo)
            Q_EMIT carLabelDoubleClicked(index_, true);
        else if (watched == ui_->lbClass)
            Q_EMIT carLabelDoubleClicked(index_, false);
        else if (watched == ui_->lbName)
            Q_EMIT nameDoubleClicked(index_);
    }
    return QFrame::eventFilter(watched, event);
}

ResultsPane::~ResultsPane() = default;

void ResultsPane::setUnused(bool hideStoredMarks, bool hideTreeTimes)
{
    storedMarks_ = !hideStoredMarks;
    treeTimes_ = !hideTreeTimes;
    ui_->lbInDB->setVisible(storedMarks_);
    ui_->lbRT->setVisible(treeTimes_);
    ui_->lb60->setVisible(treeTimes_);
}

void ResultsPane::draw(const PaneRecord &p)
{
    const QString time = PaneClockCaption(p.time), rt = PaneFigureCaption(p.rt), sixtyFt = PaneFigureCaption(p.sixtyFt),
                  rl = PaneLightCaption(p.rl), timeUndo = PaneClockCaption(p.timeUndo);
    const std::pair<QLabel *, const QString *> texts[] = {
        {ui_->lbClass, &p.carClass}, {ui_->lbCarNo, &p.carNo},     {ui_->lbName, &p.name},
        {ui_->lbCar, &p.car},        {ui_->lbInfo, &p.info},       {ui_->lbTime, &time},
        {ui_->lbRT, &rt},            {ui_->lb60, &sixtyFt},        {ui_->lbRL, &rl},
        {ui_->lbDialIn, &p.dialIn},  {ui_->lbChalDialin, &p.chalDialIn}, {ui_->lbInDB, &p.inDb},
        {ui_->lbBreakout, &p.breakout}, {ui_->lbCones, &p.cones}, {ui_->lbTimeStamp, &p.timeStamp},
        {ui_->lbTimeUndo, &timeUndo}};
    for (const auto &[label, text] : texts)
        label->setText(*text);
    const QPalette base = QFrame().palette();
    Paint(this, QPalette::Window, p.backColor, base);
    for (const auto &[label, text] : texts)
        Paint(label, QPalette::WindowText, label == ui_->lbRL ? p.rlForeColor : p.foreColor, base);
    ui_->lbDialIn->setVisible(p.dialInShown);
    ui_->lbChalDialin->setVisible(p.dialInShown);
    ui_->lbBreakout->setVisible(p.breakoutShown);
    ui_->cmdCone->setVisible(p.coneShown);
    ui_->cmdCone->setEnabled(p.coneEnabled);
    ui_->cmdOC->setVisible(p.ocShown);
    ui_->ckDNF->setVisible(p.dnfShown && storedMarks_);
    ui_->ckDNF->setEnabled(p.dnfEnabled);
    // Ticked by the program: the DNF handler does not run for it.
    const QSignalBlocker quiet(ui_->ckDNF);
    ui_->ckDNF->setChecked(p.dnf);
}

} // namespace vm::twolane

#include "moc_resultspane.cpp"

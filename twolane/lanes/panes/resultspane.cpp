#include "resultspane.h"

#include "ui_resultspane.h"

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
    const std::pair<QLabel *, const QString *> texts[] = {
        {ui_->lbClass, &p.carClass}, {ui_->lbCarNo, &p.carNo},     {ui_->lbName, &p.name},
        {ui_->lbCar, &p.car},        {ui_->lbInfo, &p.info},       {ui_->lbTime, &p.time},
        {ui_->lbRT, &p.rt},          {ui_->lb60, &p.sixtyFt},      {ui_->lbRL, &p.rl},
        {ui_->lbDialIn, &p.dialIn},  {ui_->lbChalDialin, &p.chalDialIn}, {ui_->lbInDB, &p.inDb},
        {ui_->lbBreakout, &p.breakout}, {ui_->lbCones, &p.cones}, {ui_->lbTimeStamp, &p.timeStamp},
        {ui_->lbTimeUndo, &p.timeUndo}};
    for (const auto &[label, text] : texts)
        label->setText(*text);
    const QPalette base = QFrame().palette();
    Paint(this, QPalette::Window, p.backColor, base);
    for (const auto &[label, text] : texts)
        Paint(label, QPalette::WindowText, label == ui_->lbRL ? p.rlForeColor : p.foreColor, base);
    ui_->lbDialIn->setVisible(p.dialInShown);
    ui_->lbChalDialin->setVisible(p.dialInShown);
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

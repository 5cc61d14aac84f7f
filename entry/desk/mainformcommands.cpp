// The finish-list commands of the main window: the key maps of the window
// and of the list, the mouse on the list, the in-place editor, the buttons
// of the bottom frame and the command windows (options, runs remaining,
// scan test, time slips).
#include "mainform.h"

#include "dlgcarinput.h"
#include "listcommands.h"

#include "commands/deskoptions.h"
#include "commands/finishsync.h"
#include "commands/runsremaining.h"
#include "commands/timemoves.h"
#include "commands/timeslip.h"
#include "recording/finishtable.h"
#include "recording/heatchange.h"
#include "timerlink/deskports.h"

#include "core/messages.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace vm
{

namespace
{

namespace C = FinishColumn;

class MainformOptionsHooks : public DeskOptionsHooks
{
public:
    explicit MainformOptionsHooks(Mainform &w)
        : w_(w)
    {
    }
    void timerIntervalChanged(int ms) override { w_.timing().setTickInterval(ms); }
    void reopenPorts(const DeskSettings &settings) override { ReopenDeskPorts(w_.timing().ports(), settings); }
    bool saveProfile(const DeskSettings &settings) override
    {
        return w_.startup().profile && w_.startup().profile->save(settings);
    }

private:
    Mainform &w_;
};

} // namespace

// ---- keys

bool Mainform::finishListKey(QKeyEvent *key)
{
    if (DeskWindowHooks::challengeType() != 0)
        return true; // the challenge mode takes no list keys
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool keypad = mods & Qt::KeypadModifier;
    const bool ctrl = ExactlyCtrl(mods);
    const int k = key->key();
    const bool editHidden = tbEdit_->isHidden();
    const bool hasRows = model_.dataRowCount() > 0;
    const int row = selectedFinishRow();

    if (k == Qt::Key_Space) {
        if (editHidden)
            openCellEditor();
        return true;
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9 && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool testControls = !control(QStringLiteral("lstdebugEvent"))->isHidden()
            || !control(QStringLiteral("cmdTime"))->isHidden();
        if (!editHidden || testControls || (!keypad && st_->event.rules.readOnly))
            return false;
        promptCarEntry(QString(QChar(u'0' + (k - Qt::Key_0))), false);
        return true;
    }
    switch (k) {
    case Qt::Key_Delete:
        commands_->deleteTime(row, ctrl);
        hiliteFinishRow();
        focusFinishList();
        return true;
    case Qt::Key_PageUp:
        if (ExactlyAlt(mods) && editHidden) {
            shiftSelectedBlockUp();
            return true;
        }
        return false;
    case Qt::Key_Plus:
        updateFinishCar(QStringLiteral("+"));
        return true;
    case Qt::Key_Equal:
        if (keypad)
            return false;
        updateFinishCar(QStringLiteral("+"));
        return true;
    case Qt::Key_Minus:
        updateFinishCar(QStringLiteral("-"));
        return true;
    case Qt::Key_C:
        if (ctrl)
            updateFinishCar(QString());
        return true;
    case Qt::Key_Asterisk:
        if (!keypad)
            return false;
        updateFinishCar(QString());
        return true;
    case Qt::Key_Slash:
        if (!editHidden)
            return false;
        updateFinishCar(QStringLiteral("DNF"));
        return true;
    case Qt::Key_E:
        if (editHidden && hasRows)
            reportMove(int(moves_->eraseTimeCloseGap(row)), row);
        return true;
    case Qt::Key_I:
        if (editHidden)
            promptCarEntry(QString(), ctrl);
        return true;
    case Qt::Key_O:
        if (editHidden && hasRows && row >= 1 && !carInput_->isVisible()) {
            carEntryMode_ = CarEntryMode::MissedCar;
            missedRow_ = row;
            carInput_->start(QString(), QStringLiteral("Enter Car/Class in Grid"), true);
            carInput_->open();
        }
        return true;
    case Qt::Key_R:
        if (ctrl && editHidden) {
            commands_->restore(row);
            focusFinishList();
        }
        return true;
    case Qt::Key_Z:
        if (ctrl)
            stopRowClock(row);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!ExactlyAlt(mods))
            return false; // the list's own cursor keys
        moveTimeKey(k == Qt::Key_Up);
        return true;
    case Qt::Key_T:
    case Qt::Key_S:
        if (!ctrl)
            return false;
        commands_->toggleVoid(row, k == Qt::Key_T ? C::RT : C::SixtyFt);
        focusFinishList();
        return true;
    case Qt::Key_F1:
        return true;
    default:
        return false;
    }
}

bool Mainform::editBoxKey(QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Delete: {
        const int row = editRow_;
        closeCellEditor();
        commands_->deleteTime(row, ExactlyCtrl(key->modifiers()));
        return true;
    }
    case Qt::Key_Escape:
        closeCellEditor();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitCellEditor();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return false;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar typed = text.at(0);
    const QChar kept = FilterEditChar(editKind_, typed);
    if (kept.isNull())
        return true;
    if (kept != typed) {
        tbEdit_->insert(QString(kept));
        return true;
    }
    return false;
}

// ---- mouse on the list

bool Mainform::listMouse(QMouseEvent *mouse, QEvent::Type type)
{
    const QPoint pos = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress) {
        if (!tbEdit_->isHidden())
            closeCellEditor(); // a click on the list stores nothing
        dragOrigin_ = 0;
        const QModelIndex at = lstFinish_->indexAt(pos);
        if (mouse->button() == Qt::LeftButton && st_->settings.dragTimeRow && at.isValid()
            && at.column() == C::Time && !model_.row(at.row() + 1).waiting()) {
            dragOrigin_ = at.row() + 1;
            dragStart_ = pos;
        }
        return false;
    }
    const int column = lstFinish_->columnAt(pos.x());
    if (column >= 0)
        clickColumn_ = column;
    if (type == QEvent::MouseButtonDblClick) {
        const int row = lstFinish_->rowAt(pos.y());
        if (row >= 0)
            selectFinishRow(row + 1);
        openCellEditor();
        return true;
    }
    // Release.
    if (dragOrigin_ > 0 && mouse->button() == Qt::LeftButton) {
        const int origin = dragOrigin_;
        dragOrigin_ = 0;
        const int target = lstFinish_->rowAt(pos.y()) + 1;
        if (target > 0 && target != origin
            && (pos - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
            reportMove(int(moves_->dropTime(origin, target)), target);
            return true;
        }
    }
    if (mouse->button() == Qt::RightButton && ExactlyCtrl(mouse->modifiers())) {
        int c = column;
        if ((c < 0 || c > C::SixtyFt) && pos.x() > lstFinish_->columnViewportPosition(C::SixtyFt))
            c = C::SixtyFt;
        const int row = lstFinish_->rowAt(pos.y()) + 1;
        if (row > 0 && (c == C::RT || c == C::SixtyFt))
            commands_->toggleVoid(row, c);
    }
    return false;
}

// ---- in-place editor

void Mainform::openCellEditor()
{
    const EditKind kind = EditKindOfColumn(clickColumn_);
    const int row = selectedFinishRow();
    if (clickColumn_ < 1 || kind == EditKind::None || row < 1)
        return;
    if (kind == EditKind::Time) {
        // Not while a running clock lies over this row's time.
        for (QLabel *box : lbDisplay_)
            if (!box->isHidden() && box->property("row").toInt() == row)
                return;
    }
    QRect cell;
    switch (kind) {
    case EditKind::RunNum:
        cell = lstFinish_->visualRect(model_.index(row - 1, C::RunNum));
        break;
    case EditKind::Car:
        cell = lstFinish_->visualRect(model_.index(row - 1, C::Num))
                   .united(lstFinish_->visualRect(model_.index(row - 1, C::Class)));
        break;
    default:
        cell = lstFinish_->visualRect(model_.index(row - 1, C::Time));
        break;
    }
    editRow_ = row;
    editKind_ = kind;
    tbEdit_->setGeometry(cell);
    tbEdit_->setText(cellEdit_->openText(row, kind));
    tbEdit_->show();
    tbEdit_->raise();
    tbEdit_->selectAll();
    tbEdit_->setFocus();
}

void Mainform::closeCellEditor()
{
    tbEdit_->hide();
    tbEdit_->clear();
    clickColumn_ = 0;
    editKind_ = EditKind::None;
    focusFinishList();
}

void Mainform::commitCellEditor()
{
    const int row = editRow_;
    const EditKind kind = editKind_;
    const QString text = tbEdit_->text();
    closeCellEditor();
    cellEdit_->commit(row, kind, text);
    selectFinishRow(row);
}

// ---- time commands

void Mainform::reportMove(int result, int selectRow)
{
    const auto r = MoveResult(result);
    if (r == MoveResult::Failed)
        showMessage(moves_->lastError(), MessageIcon::Warning);
    for (const QString &notice : moves_->notices())
        showMessage(notice);
    if (r == MoveResult::Moved) {
        selectFinishRow(selectRow);
        hiliteFinishRow();
    }
    focusFinishList();
}

void Mainform::moveTimeKey(bool up)
{
    const int row = selectedFinishRow();
    const MoveDirection dir = up ? MoveDirection::Up : MoveDirection::Down;
    reportMove(int(moves_->moveTime(row, dir, true)), up ? row - 1 : row + 1);
}

void Mainform::shiftSelectedBlockUp()
{
    int r1 = selectedFinishRow();
    int r2 = r1;
    const QModelIndexList picked = lstFinish_->selectionModel()->selectedIndexes();
    if (!picked.isEmpty()) {
        r1 = r2 = picked.first().row() + 1;
        for (const QModelIndex &i : picked) {
            r1 = qMin(r1, i.row() + 1);
            r2 = qMax(r2, i.row() + 1);
        }
    }
    if (commands_->shiftBlockUp(r1, r2) != ListResult::Done)
        return;
    lstFinish_->setCurrentIndex(model_.index(r1 - 2, C::Num));
    lstFinish_->selectionModel()->select(QItemSelection(model_.index(r1 - 2, 0), model_.index(r2 - 2, C::Name)),
        QItemSelectionModel::ClearAndSelect);
}

void Mainform::stopRowClock(int row)
{
    if (row < 1)
        return;
    for (int i = 0; i < 4; ++i) {
        QLabel *box = lbDisplay_[i];
        if (box->property("row").toInt() != row)
            continue;
        timing_->pairing().board().starts[size_t(i)] = 0;
        box->hide();
        box->setProperty("row", 0);
        focusFinishList();
        return;
    }
}

// ---- buttons

void Mainform::buttonClicked(const QString &name, Qt::MouseButton which)
{
    const Qt::KeyboardModifiers mods = which == Qt::LeftButton ? clickMods_ : QApplication::keyboardModifiers();
    clickMods_ = Qt::NoModifier;
    const int row = selectedFinishRow();
    int selected = row;
    if (name == QLatin1String("cmdDNF")) {
        commands_->dnfButton(row, which, mods, &selected);
        selectFinishRow(selected);
        hiliteFinishRow();
    } else if (name == QLatin1String("cmdGate")) {
        if (st_->event.rules.gatesCounted() && which == Qt::LeftButton)
            updateFinishCar(QStringLiteral("ADDGATE"));
    } else if (name == QLatin1String("cmdMoveUp") || name == QLatin1String("cmdMoveDown")) {
        const MoveDirection dir = name == QLatin1String("cmdMoveUp") ? MoveDirection::Up : MoveDirection::Down;
        if (commands_->moveButton(row, dir, which, mods, &selected) == ListResult::Done) {
            selectFinishRow(selected);
            hiliteFinishRow();
            lstFinish_->scrollTo(model_.index(selected - 1, C::Num));
        }
        focusFinishList();
    } else if (which != Qt::LeftButton) {
        if (name == QLatin1String("cmdOptions") && ExactlyShift(mods) && which == Qt::RightButton) {
            if (!scanTest_)
                scanTest_ = new DlgBarCodeSimulate([this](const QString &scan) { addBarCodeScan(scan); }, this);
            scanTest_->show();
        } else if (name == QLatin1String("cmdPrintTimeSlip")) {
            slips_->printDriverLabels();
        }
    } else if (name == QLatin1String("cmdOptions")) {
        openOptions();
    } else if (name == QLatin1String("cmdRestore")) {
        commands_->restore(row);
        focusFinishList();
    } else if (name == QLatin1String("cmdDelete")) {
        if (commands_->removeRow(row) == ListResult::Done && model_.dataRowCount() > 0) {
            selectFinishRow(qMin(row, model_.dataRowCount()));
            hiliteFinishRow();
        }
        focusFinishList();
    } else if (name == QLatin1String("cmdCourseNumUp") || name == QLatin1String("cmdCourseNumDown")) {
        stepTestNumber(name == QLatin1String("cmdCourseNumUp"));
    } else if (name == QLatin1String("cmdMultiPenalty")) {
        penaltyMenu_->popup(QCursor::pos());
    } else if (name == QLatin1String("cmdNewHeat")) {
        newHeat(mods);
    } else if (name == QLatin1String("cmdPrintTimeSlip")) {
        slips_->printFinishRow(model_, row);
    }
}

void Mainform::openOptions()
{
    if (options_)
        return;
    if (!optionsHooks_)
        optionsHooks_ = std::make_unique<MainformOptionsHooks>(*this);
    options_ = new DlgDeskOptions(st_->settings, st_->conn, *optionsHooks_, this);
    connect(options_, &QDialog::finished, this, [this](int) {
        options_->deleteLater();
        options_ = nullptr;
        redoLayout();
    });
    options_->open();
}

int Mainform::testNumber() const
{
    return desk_->courseSelector();
}

void Mainform::stepTestNumber(bool up)
{
    const int n = NextTestNumber(testNumber(), up, CountCourseFinishTables(st_->conn));
    states_.caption(QStringLiteral("tbCourseNum"), QString::number(n));
    desk_->setCourseSelector(n);
    moves_->setCourseSelector(n);
    lstFinish_->hide();
    desk_->loadFinishList();
    redoLayout();
    refreshRunsRemaining();
    lstFinish_->show();
    focusFinishList();
}

void Mainform::showRunsRemainingWindow()
{
    if (!runsRemaining_)
        runsRemaining_ = new DlgShowRunsRemaining(st_->conn, st_->event, [this] { return testNumber(); }, this);
    runsRemaining_->show();
    runsRemaining_->raise();
    runsRemaining_->showRunsRemaining();
}

void Mainform::newHeat(Qt::KeyboardModifiers mods)
{
    if (st_->event.eventType() == 9) {
        showRunsRemainingWindow();
        return;
    }
    if (!ExactlyShift(mods))
        return;
    const HeatChangeOutcome out = StartNewHeat(st_->conn, st_->event, model_.dataRowCount(), &audit_);
    if (out.result != HeatChange::Done)
        return;
    model_.clear();
    states_.caption(QStringLiteral("lbHeatNum"), QString::number(out.newHeat));
    applyStates();
}

// ---- hooks of the tick and the recorder

void Mainform::syncFinishListFromOtherDesks()
{
    if (sync_->tick(desk_->finishTable()))
        scrollFinishListToEnd();
    else if (!sync_->lastError().isEmpty())
        appendDebugText(sync_->lastError());
}

void Mainform::printFinishRowTimeSlip(int row)
{
    slips_->printFinishRow(model_, row);
}

void Mainform::refreshRunsRemaining()
{
    if (st_->event.eventType() == 9 && runsRemaining_ && runsRemaining_->isVisible())
        runsRemaining_->showRunsRemaining();
}

} // namespace vm

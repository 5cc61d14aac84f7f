// The finish-list commands of the main window: the key maps of the window
// and of the list, the mouse on the list, the in-place editor, the buttons
// of the bottom frame and the command windows (options, runs remaining,
// scan test, time slips).
#include "mainform.h"

#include "dlgcarinput.h"
#include "deskcore/listcommands.h"

#include "commands/deskoptions.h"
#include "deskcore/finishsync.h"
#include "commands/runsremaining.h"
#include "deskcore/timemoves.h"
#include "deskcore/carclocks.h"
#include "commands/timeslip.h"
#include "recording/finishtable.h"
#include "recording/heatchange.h"
#include "recording/importlist.h"
#include "timerlink/deskports.h"
#include "ui_mainform.h"

#include "core/messages.h"
#include "core/numformat.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QHeaderView>
#include <QInputDialog>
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

void Mainform::buildListActions()
{
    // Each command of the finish list is an action on lstFinish whose
    // shortcuts are its keys. The keyboard reaches them through Qt's
    // shortcuts while the list has the focus; a key that arrives at the list
    // itself is matched against the same shortcuts (triggerActionOfKey).
    const auto ctrl = Qt::ControlModifier, alt = Qt::AltModifier, pad = Qt::KeypadModifier;
    auto add = [this](const char *name, const QString &caption, const QList<QKeySequence> &keys, auto work) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        lstFinish_->addAction(a);
        connect(a, &QAction::triggered, this, [this, work] {
            if (controller_->challengeType() == 0) // the challenge mode takes no list keys
                work();
        });
        listActions_ << a;
    };
    add("actEditCell", QStringLiteral("Edit Cell"), { QKeySequence(Qt::Key_Space) }, [this] {
        if (tbEdit_->isHidden())
            openCellEditor();
    });
    add("actRemoveTime", QStringLiteral("Remove Time"),
        { QKeySequence(Qt::Key_Delete), QKeySequence(pad | Qt::Key_Delete) }, [this] {
            commands_->deleteTime(selectedFinishRow(), false);
            hiliteFinishRow();
            focusFinishList();
        });
    add("actRemoveTimeUnasked", QStringLiteral("Remove Time Without Asking"),
        { QKeySequence(ctrl | Qt::Key_Delete), QKeySequence(ctrl | pad | Qt::Key_Delete) }, [this] {
            commands_->deleteTime(selectedFinishRow(), true);
            hiliteFinishRow();
            focusFinishList();
        });
    add("actShiftBlockUp", QStringLiteral("Shift Block Up"), { QKeySequence(alt | Qt::Key_PageUp) }, [this] {
        if (tbEdit_->isHidden())
            shiftSelectedBlockUp();
    });
    add("actCone", QStringLiteral("Add Cone"),
        { QKeySequence(Qt::Key_Plus), QKeySequence(pad | Qt::Key_Plus), QKeySequence(Qt::Key_Equal) },
        [this] { updateFinishCar(QStringLiteral("+")); });
    add("actConeBack", QStringLiteral("Take Cone Back"),
        { QKeySequence(Qt::Key_Minus), QKeySequence(pad | Qt::Key_Minus) },
        [this] { updateFinishCar(QStringLiteral("-")); });
    add("actClearPenalty", QStringLiteral("Clear Penalty"),
        { QKeySequence(ctrl | Qt::Key_C), QKeySequence(pad | Qt::Key_Asterisk) },
        [this] { updateFinishCar(QString()); });
    add("actDnf", QStringLiteral("DNF"), { QKeySequence(Qt::Key_Slash), QKeySequence(pad | Qt::Key_Slash) },
        [this] {
            if (tbEdit_->isHidden())
                updateFinishCar(QStringLiteral("DNF"));
        });
    add("actEraseTime", QStringLiteral("Erase Time and Close Gap"), { QKeySequence(Qt::Key_E) }, [this] {
        const int row = selectedFinishRow();
        if (tbEdit_->isHidden() && model_.dataRowCount() > 0)
            reportMove(int(moves_->eraseTimeCloseGap(row)), row);
    });
    add("actAddCar", QStringLiteral("Add Car"), { QKeySequence(Qt::Key_I) }, [this] {
        if (tbEdit_->isHidden())
            promptCarEntry(QString(), false);
    });
    add("actInsertCar", QStringLiteral("Insert Car"), { QKeySequence(ctrl | Qt::Key_I) }, [this] {
        if (tbEdit_->isHidden())
            promptCarEntry(QString(), true);
    });
    add("actMissedCar", QStringLiteral("Missed Car"), { QKeySequence(Qt::Key_O) }, [this] {
        const int row = selectedFinishRow();
        if (tbEdit_->isHidden() && model_.dataRowCount() > 0 && row >= 1 && !carInput_->isVisible()) {
            carEntryMode_ = CarEntryMode::MissedCar;
            missedRow_ = row;
            carInput_->start(QString(), QStringLiteral("Enter Car/Class in Grid"), true);
            carInput_->popUp();
        }
    });
    add("actRestoreTime", QStringLiteral("Restore Time"), { QKeySequence(ctrl | Qt::Key_R) }, [this] {
        if (tbEdit_->isHidden()) {
            commands_->restore(selectedFinishRow());
            focusFinishList();
        }
    });
    add("actStopClock", QStringLiteral("Stop Clock"), { QKeySequence(ctrl | Qt::Key_Z) },
        [this] { stopRowClock(selectedFinishRow()); });
    add("actTimeUp", QStringLiteral("Move Time Up"), { QKeySequence(alt | Qt::Key_Up) },
        [this] { moveTimeKey(true); });
    add("actTimeDown", QStringLiteral("Move Time Down"), { QKeySequence(alt | Qt::Key_Down) },
        [this] { moveTimeKey(false); });
    add("actVoidRT", QStringLiteral("Void RT"), { QKeySequence(ctrl | Qt::Key_T) }, [this] {
        commands_->toggleVoid(selectedFinishRow(), C::RT);
        focusFinishList();
    });
    add("actVoid60ft", QStringLiteral("Void 60ft"), { QKeySequence(ctrl | Qt::Key_S) }, [this] {
        commands_->toggleVoid(selectedFinishRow(), C::SixtyFt);
        focusFinishList();
    });

    // The in-place editor's commands, actions on tbEdit.
    auto addEdit = [this](const char *name, const QString &caption, const QList<QKeySequence> &keys, auto work) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        tbEdit_->addAction(a);
        connect(a, &QAction::triggered, this, work);
        editActions_ << a;
    };
    addEdit("actEditStore", QStringLiteral("Store Edit"),
        { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(pad | Qt::Key_Enter) },
        [this] { commitCellEditor(); });
    addEdit("actEditCancel", QStringLiteral("Cancel Edit"), { QKeySequence(Qt::Key_Escape) },
        [this] { closeCellEditor(); });
    auto removeTime = [this](bool unasked) {
        return [this, unasked] {
            const int row = editRow_;
            closeCellEditor();
            commands_->deleteTime(row, unasked);
        };
    };
    addEdit("actEditRemoveTime", QStringLiteral("Remove Time"),
        { QKeySequence(Qt::Key_Delete), QKeySequence(pad | Qt::Key_Delete) }, removeTime(false));
    addEdit("actEditRemoveTimeUnasked", QStringLiteral("Remove Time Without Asking"),
        { QKeySequence(ctrl | Qt::Key_Delete), QKeySequence(ctrl | pad | Qt::Key_Delete) }, removeTime(true));
}

// A key that reached the list or the edit box itself: the action among
// `actions` whose shortcut it is, triggered. Shift is not part of these keys
// (a shifted "+" is still the cone); a keypad key the actions do not name is
// taken as the same key off the keypad, except "=", which only the main
// keyboard's key adds a cone with.
bool Mainform::triggerActionOfKey(const QList<QAction *> &actions, QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods
        = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier);
    const auto k = Qt::Key(key->key());
    auto find = [&actions](const QKeySequence &typed) -> QAction * {
        for (QAction *a : actions)
            if (a->shortcuts().contains(typed))
                return a;
        return nullptr;
    };
    QAction *a = find(QKeySequence(QKeyCombination(mods, k)));
    if (!a && (mods & Qt::KeypadModifier) && k != Qt::Key_Equal)
        a = find(QKeySequence(QKeyCombination(mods & ~Qt::KeypadModifier, k)));
    if (!a)
        return false;
    a->trigger();
    return true;
}

bool Mainform::windowKey(QKeyEvent *key)
{
    // The keys the window takes before its controls: the digits of a car
    // number and the penalty keys; a button keeps Space, Enter and the rest.
    if (controller_->challengeType() != 0)
        return false;
    const int k = key->key();
    const bool digit = k >= Qt::Key_0 && k <= Qt::Key_9;
    const bool penalty = k == Qt::Key_Plus || k == Qt::Key_Equal || k == Qt::Key_Minus || k == Qt::Key_Asterisk
                         || k == Qt::Key_Slash || (k == Qt::Key_C && (key->modifiers() & Qt::ControlModifier));
    return (digit || penalty) && finishListKey(key);
}

bool Mainform::finishListKey(QKeyEvent *key)
{
    if (controller_->challengeType() != 0)
        return true; // the challenge mode takes no list keys
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool keypad = mods & Qt::KeypadModifier;
    const int k = key->key();

    // A digit starts a car entry (typing, not a command).
    if (k >= Qt::Key_0 && k <= Qt::Key_9 && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool testControls = !control(QStringLiteral("lstdebugEvent"))->isHidden()
            || !control(QStringLiteral("cmdTime"))->isHidden();
        if (!tbEdit_->isHidden() || testControls || (!keypad && st_->event.rules.readOnly))
            return false;
        promptCarEntry(QString(QChar(u'0' + (k - Qt::Key_0))), false);
        return true;
    }
    if (triggerActionOfKey(listActions_, key))
        return true;
    // The letters and signs of the commands never reach the list itself,
    // with other modifiers than their own either.
    switch (k) {
    case Qt::Key_Space:
    case Qt::Key_Delete:
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_C:
    case Qt::Key_E:
    case Qt::Key_I:
    case Qt::Key_O:
    case Qt::Key_R:
    case Qt::Key_Z:
    case Qt::Key_F1:
        return true;
    default:
        return false;
    }
}

bool Mainform::editBoxKey(QKeyEvent *key)
{
    if (triggerActionOfKey(editActions_, key))
        return true;
    // What is typed: only the characters the edited column takes.
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true; // with other modifiers than their commands' own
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
        clickClosedEditor_ = !tbEdit_->isHidden();
        if (clickClosedEditor_)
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
    // The click that closed the edit box leaves no remembered column.
    if (type == QEvent::MouseButtonRelease && clickClosedEditor_) {
        clickClosedEditor_ = false;
        clickColumn_ = 0;
    }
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
        // Not while a clock box stands for this row.
        if (FindClockSlotForRow(clockTags(), row) >= 0)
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
    const int slot = FindClockSlotForRow(clockTags(), row);
    if (slot < 0)
        return;
    timing_->pairing().board().starts[size_t(slot)] = 0;
    clearCarClock(slot);
    focusFinishList();
}

// ---- buttons

void Mainform::connectButtons()
{
    // Each button of the bottom frame: what a click does (with the shift
    // state of the click) and, for the buttons that have one, what the right
    // or middle button does.
    using Left = std::function<void(Qt::KeyboardModifiers)>;
    using Other = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers)>;
    auto bind = [this](QPushButton *b, Left left, Other other) {
        connect(b, &QPushButton::clicked, this, [this, left] {
            const Qt::KeyboardModifiers mods = clickMods_;
            clickMods_ = Qt::NoModifier;
            left(mods);
        });
        if (other)
            otherButton_.insert(b, std::move(other));
        b->installEventFilter(this);
    };
    auto dnf = [this](Qt::MouseButton which, Qt::KeyboardModifiers mods) {
        int selected = selectedFinishRow();
        commands_->dnfButton(selectedFinishRow(), which, mods, &selected);
        selectFinishRow(selected);
        hiliteFinishRow();
    };
    auto move = [this](MoveDirection dir) {
        return [this, dir](Qt::MouseButton which, Qt::KeyboardModifiers mods) {
            int selected = selectedFinishRow();
            if (commands_->moveButton(selectedFinishRow(), dir, which, mods, &selected) == ListResult::Done) {
                selectFinishRow(selected);
                hiliteFinishRow();
                lstFinish_->scrollTo(model_.index(selected - 1, C::Num));
            }
            focusFinishList();
        };
    };
    auto rerun = [this](const QString &word) {
        return [this, word](Qt::KeyboardModifiers) { updateFinishCar(word); };
    };
    auto storeAgain = [this](Qt::MouseButton, Qt::KeyboardModifiers) {
        // Store the run again as it stands, then clear the penalty.
        controller_->writeBackFinishRow(qMax(1, selectedFinishRow()));
        updateFinishCar(QString());
    };
    auto leftOf = [](const Other &both) { return [both](Qt::KeyboardModifiers m) { both(Qt::LeftButton, m); }; };

    bind(ui_->cmdDNF, leftOf(dnf), dnf);
    bind(ui_->cmdMoveUp, leftOf(move(MoveDirection::Up)), move(MoveDirection::Up));
    bind(ui_->cmdMoveDown, leftOf(move(MoveDirection::Down)), move(MoveDirection::Down));
    bind(
        ui_->cmdGate,
        [this](Qt::KeyboardModifiers) {
            if (st_->event.rules.gatesCounted())
                updateFinishCar(QStringLiteral("ADDGATE"));
        },
        [this](Qt::MouseButton, Qt::KeyboardModifiers) {
            if (st_->event.rules.gatesCounted())
                updateFinishCar(QStringLiteral("SUBGATE"));
        });
    bind(ui_->cmdCone, [this](Qt::KeyboardModifiers) { updateFinishCar(QStringLiteral("+")); },
        [this](Qt::MouseButton, Qt::KeyboardModifiers) { updateFinishCar(QStringLiteral("-")); });
    bind(ui_->cmdRRN, rerun(QStringLiteral("RRN")), storeAgain);
    bind(ui_->cmdRL, rerun(QStringLiteral("RL")), storeAgain);
    bind(ui_->cmdOptions, [this](Qt::KeyboardModifiers) { openOptions(); },
        [this](Qt::MouseButton which, Qt::KeyboardModifiers mods) {
            if (!ExactlyShift(mods) || which != Qt::RightButton)
                return;
            if (!scanTest_)
                scanTest_ = new DlgBarCodeSimulate([this](const QString &scan) { addBarCodeScan(scan); }, this);
            scanTest_->show();
        });
    bind(ui_->cmdPrintTimeSlip, [this](Qt::KeyboardModifiers) { slips_->printFinishRow(model_, selectedFinishRow()); },
        [this](Qt::MouseButton which, Qt::KeyboardModifiers) {
            if (which == Qt::RightButton)
                slips_->printDriverLabels();
        });
    bind(ui_->cmdRestore,
        [this](Qt::KeyboardModifiers) {
            commands_->restore(selectedFinishRow());
            focusFinishList();
        },
        {});
    bind(ui_->cmdDelete,
        [this](Qt::KeyboardModifiers) {
            const int row = selectedFinishRow();
            if (commands_->removeRow(row) == ListResult::Done && model_.dataRowCount() > 0) {
                selectFinishRow(qMin(row, model_.dataRowCount()));
                hiliteFinishRow();
            }
            focusFinishList();
        },
        {});
    bind(ui_->cmdCourseNumUp, [this](Qt::KeyboardModifiers) { stepTestNumber(true); }, {});
    bind(ui_->cmdCourseNumDown, [this](Qt::KeyboardModifiers) { stepTestNumber(false); }, {});
    bind(ui_->cmdMultiPenalty, [this](Qt::KeyboardModifiers) { penaltyMenu_->popup(QCursor::pos()); }, {});
    bind(ui_->cmdNewHeat, [this](Qt::KeyboardModifiers mods) { newHeat(mods); }, {});
    // Shift Time (kept hidden): the left button moves the selected time up,
    // any other button down, each with its penalty.
    bind(ui_->cmdShiftTimes, [this](Qt::KeyboardModifiers) { moveTimeKey(true); },
        [this](Qt::MouseButton, Qt::KeyboardModifiers) { moveTimeKey(false); });

    // Buttons without a second button or shift state.
    connect(ui_->cmdDSQ, &QPushButton::clicked, this, [this] { updateFinishCar(QStringLiteral("DSQ")); });
    connect(ui_->cmdClearPenalty, &QPushButton::clicked, this, [this] { updateFinishCar(QString()); });
    connect(ui_->cmdRAClear, &QPushButton::clicked, this, [this] { controller_->initClear(); });
    connect(ui_->cmdReset_0, &QPushButton::clicked, this, [this] { controller_->resetStart(); });
    connect(ui_->cmdReset_1, &QPushButton::clicked, this, [this] { controller_->resetFinish(); });
    connect(ui_->cmdTime, &QPushButton::clicked, this, [this] {
        timing_->takeTypedTime(tbJACTime_->text());
        tbJACTime_->clear();
    });
    // StartCar: the typed timer line into the timer buffer; with the right
    // button the timer lines of a log file into the replay list, from which
    // a double click takes one into the box.
    auto feedStartLine = [this] {
        timing_->feedTestStartLine(ui_->tbFakeStart->text());
        ui_->tbFakeStart->clear();
        focusFinishList();
    };
    bind(ui_->cmdFakeStart, [feedStartLine](Qt::KeyboardModifiers) { feedStartLine(); },
        [this, feedStartLine](Qt::MouseButton which, Qt::KeyboardModifiers) {
            if (which == Qt::RightButton)
                loadTimerLog();
            else
                feedStartLine();
        });
    connect(ui_->lbRALog, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        ui_->tbFakeStart->setText(item->text());
        delete ui_->lbRALog->takeItem(ui_->lbRALog->row(item));
    });
    ui_->lstdebugEvent->installEventFilter(this);
    connect(ui_->lstdebugEvent, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *item) { sendImportLine(ui_->lstdebugEvent->row(item), false); });
    connect(ui_->cmdTreeTime, &QPushButton::clicked, this,
        [this] { timing_->feedTreeTestLines(ui_->tbTreeTime->toPlainText().replace(u'\n', QStringLiteral("\r\n"))); });
    connect(ui_->cmdResetTree, &QPushButton::clicked, this, [this] { timing_->ports().resetTree(); });
    connect(ui_->cmdRAClear, &QPushButton::clicked, this, [this] { ui_->tbSerialInput->clear(); });
}

bool Mainform::importListKey(int key)
{
    switch (key) {
    case Qt::Key_F2:
        importRunLines();
        return true;
    case Qt::Key_F3:
        ui_->lstdebugEvent->clear();
        return true;
    case Qt::Key_F12:
        sendImportLine(0, true);
        ui_->lstdebugEvent->setFocus();
        return true;
    default:
        return false;
    }
}

void Mainform::importRunLines()
{
    auto ask = [this](const QString &prompt) {
        return promptText_ ? promptText_(prompt) : QInputDialog::getText(this, QString(), prompt);
    };
    const QString path = ask(QStringLiteral("Enter TMR file to pull data"));
    const QString heat = ask(QStringLiteral("Heat Number"));
    const QString run = ask(QStringLiteral("Run Number"));
    const QString day = ask(QStringLiteral("Day"));
    if (path.isEmpty())
        return;
    QStringList lines;
    QString error;
    if (!ReadImportLines(path, int(Val(heat)), int(Val(run.trimmed())), Val(day) == 1 ? 1 : 2, &lines, &error)) {
        showMessage(QStringLiteral("The runs of ") + path + QStringLiteral(" could not be read: ") + error,
            MessageIcon::Warning);
        return;
    }
    ui_->lstdebugEvent->addItems(lines);
}

void Mainform::sendImportLine(int index, bool withCar)
{
    QListWidget *list = ui_->lstdebugEvent;
    if (index < 0 || index >= list->count())
        return;
    const QString text = list->item(index)->text();
    delete list->takeItem(index);
    ImportLine line;
    if (!ParseImportLine(text, &line))
        return;
    // The car at the end of the list, then its time to the first row
    // without one, as the manual time box gives it.
    if (withCar)
        controller_->addCarToFinishListBox((line.car + u' ' + line.classDes).toUpper(),
            finishList().dataRowCount() + 1, QStringLiteral("INSERT"));
    timing_->takeTypedTime(line.time);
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

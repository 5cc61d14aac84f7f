// The time editor windows.
#include "timeeditors.h"

#include "runtext.h"
#include "ui_frmtime2.h"
#include "ui_frmtimemulti.h"
#include "widgets/windowhelpers.h"

#include <QAction>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace vm {

TimeEditorBase::TimeEditorBase(const TimeEditContext &context, TimeEditSession::Mode mode, QWidget *parent)
    : QDialog(parent), session_(context, mode)
{
}

TimeEditorBase::~TimeEditorBase() = default;

QLineEdit *TimeEditorBase::box(int course) const
{
    const int i = qBound(1, course, int(courses_.size())) - 1;
    return courses_[size_t(i)].box;
}

void TimeEditorBase::wire(const std::vector<Course> &courses, QLabel *driver, QPushButton *reverse,
                          QPushButton *forward, QPushButton *save, QPushButton *cancel, QPushButton *printEnt,
                          QPushButton *printResults)
{
    courses_ = courses;
    driver_ = driver;
    reverse_ = reverse;
    forward_ = forward;
    save_ = save;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    for (size_t i = 0; i < courses_.size(); ++i) {
        const int course = int(i) + 1;
        Course &c = courses_[i];
        c.grid->setModel(&session_.grid(course));
        c.grid->verticalHeader()->hide();
        c.grid->setColumnHidden(RunsGridModel::ColId, true);
        c.grid->setColumnHidden(RunsGridModel::ColOrder, true);
        connect(c.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, course](const QModelIndex &now) { rowChanged(course, now.row()); });
        connect(c.grid, &QTableView::doubleClicked, this, [this, course] { editRow(course); });
        c.grid->installEventFilter(this);
        c.grid->viewport()->installEventFilter(this);
        c.box->installEventFilter(this);
        connect(c.box, &QLineEdit::textEdited, this, [this] { typed_ = true; });
        auto *insert = new QAction(QStringLiteral("Insert run"), c.grid);
        insert->setObjectName(QStringLiteral("actInsert_%1").arg(course));
        insert->setShortcut(QKeySequence(Qt::Key_Insert));
        insert->setShortcutContext(Qt::WidgetShortcut);
        connect(insert, &QAction::triggered, this, [this, course] { insertRun(course); });
        c.grid->addAction(insert);
        auto *remove = new QAction(QStringLiteral("Delete run"), c.grid);
        remove->setObjectName(QStringLiteral("actDelete_%1").arg(course));
        remove->setShortcut(QKeySequence(Qt::Key_Delete));
        remove->setShortcutContext(Qt::WidgetShortcut);
        connect(remove, &QAction::triggered, this, [this, course] { deleteRun(course); });
        c.grid->addAction(remove);
        if (c.add)
            connect(c.add, &QPushButton::clicked, this, [this, course] { addRun(course); });
        // The frame's caption size changes with the focus; what the frame
        // holds keeps its own size.
        if (c.frame) {
            for (QWidget *w : c.frame->findChildren<QWidget *>()) {
                QFont f = w->font();
                f.setPointSizeF(f.pointSizeF());
                w->setFont(f);
            }
        }
    }
    auto *previous = new QAction(QStringLiteral("Previous entrant"), this);
    previous->setObjectName(QStringLiteral("actPrevious"));
    previous->setShortcut(QKeySequence(Qt::Key_F1));
    connect(previous, &QAction::triggered, this, [this] { move(-1); });
    addAction(previous);
    auto *next = new QAction(QStringLiteral("Next entrant"), this);
    next->setObjectName(QStringLiteral("actNext"));
    next->setShortcut(QKeySequence(Qt::Key_F2));
    connect(next, &QAction::triggered, this, [this] { move(1); });
    addAction(next);
    connect(reverse, &QPushButton::clicked, this, [this] { move(-1); });
    connect(forward, &QPushButton::clicked, this, [this] { move(1); });
    connect(save, &QPushButton::clicked, this, &TimeEditorBase::saveReturn);
    connect(cancel, &QPushButton::clicked, this, &TimeEditorBase::cancelReturn);
    connect(printEnt, &QPushButton::clicked, this, [this] { emit printEntrantsRequested(session_.classDes()); });
    connect(printResults, &QPushButton::clicked, this, [this] { emit printResultsRequested(session_.classDes()); });
    // P and N move to another entrant from every control of the window.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TimeEditorBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LoadEntrantRuns();
    CenterForm(this);
    session_.activated();
}

void TimeEditorBase::ShowEntrantCaption()
{
    setWindowTitle(session_.caption());
    driver_->setText(session_.driverLine());
}

void TimeEditorBase::LoadEntrantRuns()
{
    session_.reload();
    ShowEntrantCaption();
    mouseRow_ = -1;
    if (courses_.size() > 1)
        courses_[1].frame->setVisible(session_.showsSecondCourse());
    for (Course &c : courses_) {
        c.instructions->setText(GridInstructions());
        if (c.add)
            c.add->setEnabled(session_.addEnabled());
    }
    if (moved_)
        refreshMoves();
    box(session_.firstFocusCourse())->setFocus();
}

void TimeEditorBase::refreshMoves()
{
    reverse_->setEnabled(session_.hasPrevious());
    forward_->setEnabled(session_.hasNext());
}

void TimeEditorBase::rowChanged(int course, int row)
{
    Course &c = courses_[size_t(course - 1)];
    if (row < 0)
        return;
    QString text;
    const QString label = session_.selectRow(course, row, &text);
    if (!session_.rowShowsRun(course, row))
        return;
    c.runLabel->setText(label);
    c.box->setText(text);
    c.box->selectAll();
    typed_ = false;
    c.instructions->setText(GridInstructions());
}

void TimeEditorBase::editRow(int course)
{
    if (mouseRow_ < 0)
        return;
    session_.editRow(course);
    Course &c = courses_[size_t(course - 1)];
    c.box->setText(RunBoxText(session_.grid(course), session_.grid(course).currentRow()));
    c.box->selectAll();
    c.box->setFocus();
}

void TimeEditorBase::commitBox(int course)
{
    Course &c = courses_[size_t(course - 1)];
    session_.commitBox(course, c.box->text(), typed_);
    typed_ = false;
    c.instructions->setText(GridInstructions());
    c.grid->setFocus();
}

void TimeEditorBase::insertRun(int course)
{
    Course &c = courses_[size_t(course - 1)];
    session_.insertRun(course, c.box->text(), mouseRow_);
    const int row = session_.grid(course).currentRow();
    if (row >= 0)
        c.grid->selectRow(row);
}

void TimeEditorBase::deleteRun(int course)
{
    // The box is emptied when the run was removed (stored or not), not when
    // the question was answered No.
    const int before = session_.grid(course).runCount();
    session_.deleteRun(course);
    if (session_.grid(course).runCount() < before)
        courses_[size_t(course - 1)].box->clear();
}

void TimeEditorBase::HighlightCourseFrame(int course)
{
    if (courses_.size() < 2)
        return;
    for (size_t i = 0; i < courses_.size(); ++i) {
        QGroupBox *frame = courses_[i].frame;
        if (!frame)
            continue;
        QFont f = frame->font();
        f.setPointSizeF(int(i) + 1 == course ? 12.0 : 8.75);
        frame->setFont(f);
    }
}

void TimeEditorBase::addRun(int course)
{
    for (;;) {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, QStringLiteral("Enter Time"), session_.addPrompt(),
                                                     QLineEdit::Normal, QString(), &ok);
        if (!ok || answer.isEmpty())
            return;
        bool invalid = false;
        session_.addRun(course, answer, &invalid);
        if (!invalid)
            break;
    }
    box(course)->setFocus();
}

void TimeEditorBase::saveReturn()
{
    const QString text = lastBox_ > 0 ? box(lastBox_)->text() : QString();
    QStringList boxes;
    for (const Course &c : courses_)
        boxes << c.box->text();
    int badCourse = 0, badRow = -1;
    switch (session_.saveReturn(lastBox_, text, &badCourse, &badRow, boxes)) {
    case TimeEditSession::SaveOutcome::Closed:
        closing_ = true;
        accept();
        break;
    case TimeEditSession::SaveOutcome::ZeroTime:
        if (badCourse > 0 && badRow >= 0) {
            courses_[size_t(badCourse - 1)].grid->selectRow(badRow);
            courses_[size_t(badCourse - 1)].grid->setFocus();
        }
        break;
    case TimeEditSession::SaveOutcome::Failed:
        break;
    }
}

void TimeEditorBase::cancelReturn()
{
    if (!session_.cancelReturn()) {
        closing_ = true;
        QDialog::reject();
        return;
    }
    const auto answer = QMessageBox::question(this, QStringLiteral("Attention!"), QStringLiteral("Save time changes?"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        saveReturn();
    } else if (answer == QMessageBox::No) {
        closing_ = true;
        QDialog::reject();
    }
}

void TimeEditorBase::reject()
{
    // The window has no close box: Esc goes to the typing box, never closes.
    if (closing_)
        QDialog::reject();
}

void TimeEditorBase::move(int step)
{
    if ((step > 0 && !forward_->isEnabled()) || (step < 0 && !reverse_->isEnabled()))
        return;
    reverse_->setEnabled(false);
    forward_->setEnabled(false);
    const bool moved = step < 0 ? session_.movePrevious() : session_.moveNext();
    moved_ = true;
    LoadEntrantRuns();
    refreshMoves();
    if (moved)
        emit entrantMoved(session_.classDes(), session_.carNumber());
}

bool TimeEditorBase::moveKey(QKeyEvent *key)
{
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (key->key() != Qt::Key_P && key->key() != Qt::Key_N)
        return false;
    move(key->key() == Qt::Key_N ? 1 : -1);
    return true;
}

bool TimeEditorBase::boxKey(int course, QKeyEvent *key)
{
    Course &c = courses_[size_t(course - 1)];
    if (key->key() == Qt::Key_Escape) {
        typed_ = false;
        c.box->setText(RunBoxText(session_.grid(course), session_.grid(course).currentRow()));
        c.box->selectAll();
        return true;
    }
    const QString t = key->text();
    if (t.size() != 1)
        return false; // arrows, Home, End, Delete ... edit the box as usual
    const QChar ch = t.at(0);
    const bool whole = c.box->hasSelectedText() && c.box->selectedText() == c.box->text();
    const TypedKey k = FilterTypedKey(session_.rules(), ch, c.box->text(), whole);
    if (k.commit) {
        commitBox(course);
        return true;
    }
    if (k.replaced) {
        c.box->setText(k.text);
        typed_ = true;
        return true;
    }
    if (k.accepted) {
        typed_ = true;
        c.instructions->setText(TypingInstructions(session_.rules().family, false));
        return false;
    }
    return true;
}

bool TimeEditorBase::eventFilter(QObject *watched, QEvent *event)
{
    for (size_t i = 0; i < courses_.size(); ++i) {
        const int course = int(i) + 1;
        Course &c = courses_[i];
        if (watched == c.box) {
            if (event->type() == QEvent::KeyPress)
                return moveKey(static_cast<QKeyEvent *>(event)) || boxKey(course, static_cast<QKeyEvent *>(event));
            if (event->type() == QEvent::FocusIn) {
                // Nothing can be typed for a course without runs.
                if (session_.grid(course).runCount() == 0) {
                    save_->setFocus();
                    return false;
                }
                lastBox_ = course;
                HighlightCourseFrame(course);
                const bool statusKeys = c.box->text().isEmpty() || c.box->selectedText() == c.box->text();
                c.instructions->setText(TypingInstructions(session_.rules().family, statusKeys));
            }
        } else if (watched == c.grid->viewport() && event->type() == QEvent::MouseButtonPress) {
            const QModelIndex at = c.grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            mouseRow_ = at.isValid() ? at.row() : -1;
        } else if (watched == c.grid && event->type() == QEvent::FocusIn && session_.grid(course).runCount() == 0) {
            save_->setFocus();
        } else if (watched == c.grid && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                editRow(course);
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this
        && moveKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// ---- frmTime2 -----------------------------------------------------------------------

FrmTime2::FrmTime2(const TimeEditContext &context, const QString &classDes, const QString &carNumber, QWidget *parent)
    : TimeEditorBase(context, TimeEditSession::Mode::Courses, parent), ui_(new Ui::frmTime2)
{
    ui_->setupUi(this);
    session().load(classDes, carNumber);
    wire({{ui_->fraCourse_1, ui_->gridTimes_1, ui_->txtTime_1, ui_->lblRunNumber_1, ui_->lblTimeInstr_1, ui_->cmdAdd_1},
          {ui_->fraCourse_2, ui_->gridTimes_2, ui_->txtTime_2, ui_->lblRunNumber_2, ui_->lblTimeInstr_2, ui_->cmdAdd_2}},
         ui_->pnlDriver, ui_->cmdReverse, ui_->cmdForward, ui_->cmdSaveReturn, ui_->cmdCancelReturn,
         ui_->cmdPrintEnt, ui_->cmdPrintResults);
    // The heads of the run lists stand in bold.
    for (QTableView *grid : {ui_->gridTimes_1, ui_->gridTimes_2}) {
        QFont bold = grid->horizontalHeader()->font();
        bold.setBold(true);
        grid->horizontalHeader()->setFont(bold);
    }
}

FrmTime2::~FrmTime2() { delete ui_; }

// ---- FrmTimeMulti -------------------------------------------------------------------

FrmTimeMulti::FrmTimeMulti(const TimeEditContext &context, const QString &classDes, const QString &carNumber,
                           QWidget *parent)
    : TimeEditorBase(context, TimeEditSession::Mode::MultiTest, parent), ui_(new Ui::FrmTimeMulti)
{
    ui_->setupUi(this);
    session().load(classDes, carNumber);
    wire({{ui_->fraCourse, ui_->gridTimes, ui_->txtTime, ui_->lblRunNumber, ui_->lblTimeInstr, nullptr}},
         ui_->pnlDriver, ui_->cmdReverse, ui_->cmdForward, ui_->cmdSaveReturn, ui_->cmdCancelReturn,
         ui_->cmdPrintEnt, ui_->cmdPrintResults);
    penaltyMenu_ = new QMenu(QStringLiteral("Motorkhana Penalty"), this);
    penaltyMenu_->setObjectName(QStringLiteral("mnuMultiPenaltyPopup"));
    const std::pair<const char *, const char *> items[] = {
        {"NONE", ""},
        {"G - Not Fully Garaged", "G"},
        {"X - Finish Outside Garage", "X"},
        {"WD - Wrong Direction", "WD"},
        {"DNS - Did Not Start", "DNS"},
        {"DNF - Did Not Finish", "DNF"},
        {"FTH - Fail to Halt", "FTH"},
        {"COG - Completely Outside Garage", "COG"},
        {"REV - Reversing After Finish", "REV"},
    };
    int index = 0;
    for (const auto &[caption, tag] : items) {
        QAction *a = penaltyMenu_->addAction(QString::fromLatin1(caption));
        a->setObjectName(QStringLiteral("mnuMultiPenalty_%1").arg(index++));
        const QString code = QString::fromLatin1(tag);
        connect(a, &QAction::triggered, this, [this, code] {
            // The code reaches the list and the event with the next commit.
            ui_->txtTime->setText(TimeEditSession::ReplacePenaltyFromTxtTimeBox(ui_->txtTime->text(), code));
            markTyped();
            ui_->txtTime->setFocus();
        });
    }
    connect(ui_->cmdPenalty, &QPushButton::clicked, this, [this] {
        penaltyMenu_->popup(QCursor::pos());
        ui_->txtTime->setFocus();
    });
}

FrmTimeMulti::~FrmTimeMulti() { delete ui_; }

} // namespace vm

#include "moc_timeeditors.cpp"

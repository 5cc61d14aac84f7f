// The class template editor windows.
#include "templatewindow.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "ui_dlgmodifyclasstemplate.h"
#include "ui_dlgmodifyclasstemplateclass.h"
#include "ui_dlgremovecategory.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vm::config {

// ---- dlgModifyClassTemplateClass ------------------------------------------------------

DlgModifyClassTemplateClass::DlgModifyClassTemplateClass(bool runsColumn, QWidget *parent)
    : QDialog(parent), ui_(new Ui::dlgModifyClassTemplateClass), runsColumn_(runsColumn)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui_->cbScoringType->addItem(QStringLiteral("Normal"), 0);
    ui_->cbScoringType->addItem(QStringLiteral("Indexed"), 1);
    ui_->cbScoringType->addItem(QStringLiteral("IndexOnly"), 99);
    ui_->cbScoringType->setCurrentIndex(-1);
    connect(ui_->cbScoringType, &QComboBox::currentIndexChanged, this, &DlgModifyClassTemplateClass::scoringTypeChosen);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgModifyClassTemplateClass::okClicked);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] {
        tag_ = QStringLiteral("CANCEL");
        reject();
    });
    for (QLineEdit *box : {ui_->tbDesignation, ui_->tbName, ui_->tbIndex, ui_->tbMaxRunsToCount})
        box->installEventFilter(this);
    CenterForm(this);
}

DlgModifyClassTemplateClass::~DlgModifyClassTemplateClass() { delete ui_; }

void DlgModifyClassTemplateClass::scoringTypeChosen()
{
    const QString t = ui_->cbScoringType->currentText();
    bool index, adj, runs;
    if (t == QLatin1String("Normal"))
        index = true, adj = false, runs = runsColumn_;
    else if (t == QLatin1String("Indexed"))
        index = false, adj = true, runs = runsColumn_;
    else if (t == QLatin1String("IndexOnly"))
        index = true, adj = false, runs = false;
    else
        return;
    ui_->tbIndex->setVisible(index);
    ui_->lblIndex->setVisible(index);
    ui_->tbIndexAdj->setVisible(adj);
    ui_->lblIndexAdj->setVisible(adj);
    ui_->tbMaxRunsToCount->setVisible(runs);
    ui_->lblMaxRunsToCount->setVisible(runs);
}

TemplateClassValues DlgModifyClassTemplateClass::values() const
{
    return {ui_->tbDesignation->text(), ui_->tbName->text(), ui_->cbCategory->currentText(),
            ui_->cbScoringType->currentText(), ui_->tbIndex->text(), ui_->tbIndexAdj->text(),
            ui_->tbMaxRunsToCount->text()};
}

void DlgModifyClassTemplateClass::okClicked()
{
    TemplateClassValues v = values();
    QStringList others;
    for (int i = 0; i < ui_->lbCurClassList->count(); ++i)
        others << ui_->lbCurClassList->item(i)->text();
    bool focusDesignation = false;
    const QString refusal = CheckTemplateClass(v, others, &focusDesignation);
    ui_->tbName->setText(v.name);
    ui_->tbMaxRunsToCount->setText(v.runsCount);
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        if (focusDesignation)
            ui_->tbDesignation->setFocus();
        else if (refusal.startsWith(QLatin1String("Index")))
            ui_->tbIndex->setFocus();
        return;
    }
    tag_ = QStringLiteral("OK");
    accept();
}

void DlgModifyClassTemplateClass::HighliteText(QLineEdit *box)
{
    // After the focus change: a click that gave the focus would clear a
    // selection made at once.
    QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
}

bool DlgModifyClassTemplateClass::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            HighliteText(box);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    if (text.size() != 1 || (!text[0].isPrint() && text[0] != QChar(8)))
        return QDialog::eventFilter(watched, event); // navigation and editing keys
    const QChar c = text[0];
    if (watched == ui_->tbDesignation) {
        QChar typed;
        if (!DesignationKeyAccepted(ui_->tbDesignation->text(), c, &typed))
            return true;
        if (typed != c) {
            ui_->tbDesignation->insert(QString(typed));
            return true;
        }
    } else if (watched == ui_->tbName) {
        return !NameKeyAccepted(c);
    } else if (watched == ui_->tbIndex) {
        return !IndexKeyAccepted(c);
    } else if (watched == ui_->tbMaxRunsToCount) {
        QString whole;
        if (!RunsKeyAccepted(c, &whole)) {
            if (!whole.isEmpty())
                ui_->tbMaxRunsToCount->setText(whole);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- dlgRemoveCategory --------------------------------------------------------------------

DlgRemoveCategory::DlgRemoveCategory(QWidget *parent) : QDialog(parent), ui_(new Ui::dlgRemoveCategory)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f = ui_->lblFromClass->font();
    f.setBold(true);
    ui_->lblFromClass->setFont(f);
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] {
        tag_ = QStringLiteral("OK");
        accept();
    });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] {
        tag_ = QStringLiteral("CANCEL");
        reject();
    });
    CenterForm(this);
}

DlgRemoveCategory::~DlgRemoveCategory() { delete ui_; }

// ---- dlgModifyClassTemplate ------------------------------------------------------------------

DlgModifyClassTemplate::DlgModifyClassTemplate(ClassTemplateEditor &editor, QWidget *parent)
    : QDialog(parent), ui_(new Ui::dlgModifyClassTemplate), editor_(editor)
{
    ui_->setupUi(this);
    // The "Updating" panel stands over the middle of the grid while a save
    // runs, not in the layout.
    ui_->templateLayout->removeWidget(ui_->pbUpdateMsg);
    {
        QFont f = ui_->pbUpdateMsg->font();
        f.setPointSizeF(18);
        f.setBold(true);
        ui_->pbUpdateMsg->setFont(f);
        ui_->pbUpdateMsg->setAutoFillBackground(true);
        ui_->pbUpdateMsg->setBackgroundRole(QPalette::Window);
        ui_->pbUpdateMsg->hide();
    }
    editor_.setUpdatingNotice([this](bool on) { ShowUpdatingNotice(on); });
    input_ = [this](const QString &title, const QString &prompt, const QString &value) {
        return QInputDialog::getText(this, title, prompt, QLineEdit::Normal, value);
    };
    ui_->fgClass->setColumnCount(kTemplateColumns);
    ui_->fgClass->viewport()->installEventFilter(this);
    ui_->cbEventType->addItems(editor_.templateNames());
    editor_.open();
    ui_->cbEventType->setCurrentIndex(0);
    draw();
    connect(ui_->cbEventType, &QComboBox::activated, this, [this](int position) {
        if (!editor_.chooseTemplate(position))
            ui_->cbEventType->setCurrentIndex(editor_.currentPosition()); // the unsaved edits stay shown
        else if (editor_.lastLoadRead())
            ui_->lbCategories->setCurrentRow(-1); // a list read anew has no entry selected
        draw();
    });
    connect(ui_->fgClass, &QTableWidget::cellDoubleClicked, this, [this] { EditTemplateClass(0); });
    connect(ui_->cmdAdd, &QPushButton::clicked, this, [this] { EditTemplateClass(1); });
    connect(ui_->cmdRemove, &QPushButton::clicked, this, [this] {
        if (editor_.removeClass(ui_->fgClass->currentRow()))
            draw();
    });
    connect(ui_->cmdUp, &QPushButton::clicked, this, [this] {
        const int to = editor_.MoveTemplateClassRow(ui_->fgClass->currentRow(), true);
        draw();
        selectRow(to);
    });
    connect(ui_->cmdDown, &QPushButton::clicked, this, [this] {
        const int to = editor_.MoveTemplateClassRow(ui_->fgClass->currentRow(), false);
        draw();
        selectRow(to);
    });
    connect(ui_->cmdCatAdd, &QPushButton::clicked, this, [this] {
        const QString answer = input_(QStringLiteral("Add Category"), QStringLiteral("Enter New Category Name"), QString());
        const int selected = ui_->lbCategories->currentRow();
        const int at = editor_.addCategory(answer, selected);
        draw();
        ui_->lbCategories->setCurrentRow(at < 0 ? selected : (selected < 0 ? at : selected));
    });
    connect(ui_->cmdCatRemove, &QPushButton::clicked, this, [this] {
        const int selected = ui_->lbCategories->currentRow();
        if (selected < 0)
            return;
        const QString name = editor_.categories()[selected].name;
        if (selected == editor_.FindOtherCategory()) {
            showMessage(QStringLiteral("Cannot remove Other Category"));
            return;
        }
        if (askYesNo(QStringLiteral("Confirm Removal of ") + name + QStringLiteral(" Cateogry")) != Answer::Yes)
            return;
        const bool used = editor_.categoryUsed(selected);
        QString moveTo;
        int moveNumber = -1;
        if (used) {
            DlgRemoveCategory dlg(this);
            dlg.ui().lblFromClass->setText(name);
            for (int i = 0; i < editor_.categories().size(); ++i)
                if (i != selected) // the category being removed is no place to move to
                    dlg.ui().cbCategory->addItem(editor_.categories()[i].name, editor_.categories()[i].number);
            dlg.ui().cbCategory->setCurrentIndex(0);
            if (!modalRunner()(dlg) || dlg.tag() != QLatin1String("OK"))
                return;
            moveTo = dlg.ui().cbCategory->currentText();
            moveNumber = dlg.ui().cbCategory->currentData().toInt();
        }
        const bool removed = editor_.removeCategory(selected, moveTo, moveNumber, used);
        draw();
        if (removed)
            ui_->lbCategories->setCurrentRow(-1); // the removed entry was the selected one
    });
    connect(ui_->lbCategories, &QListWidget::itemDoubleClicked, this, [this] {
        const int selected = ui_->lbCategories->currentRow();
        if (selected < 0)
            return;
        if (selected == editor_.FindOtherCategory()) {
            showMessage(QStringLiteral("Cannot change this category name"));
            return;
        }
        const QString answer = input_(QStringLiteral("Modify Category Name"), QStringLiteral("Enter New Category Name"),
                                      editor_.categories()[selected].name);
        if (editor_.renameCategory(selected, answer))
            draw();
        ui_->lbCategories->setCurrentRow(selected);
    });
    connect(ui_->cmdCatUp, &QPushButton::clicked, this, [this] {
        const int to = editor_.MoveTemplateCategory(ui_->lbCategories->currentRow(), true);
        draw();
        ui_->lbCategories->setCurrentRow(to);
    });
    connect(ui_->cmdCatDown, &QPushButton::clicked, this, [this] {
        const int to = editor_.MoveTemplateCategory(ui_->lbCategories->currentRow(), false);
        draw();
        ui_->lbCategories->setCurrentRow(to);
    });
    connect(ui_->cmdOK, &QPushButton::clicked, this, &QDialog::close);
    CenterForm(this);
}

DlgModifyClassTemplate::~DlgModifyClassTemplate() { delete ui_; }

void DlgModifyClassTemplate::draw()
{
    const int currentClass = ui_->fgClass->currentRow();
    // The category list keeps its selection across a redraw.
    const int currentCategory = ui_->lbCategories->currentRow();
    ui_->lbCategories->clear();
    for (const TemplateCategoryEntry &c : editor_.categories())
        ui_->lbCategories->addItem(c.name);
    if (currentCategory >= 0 && currentCategory < ui_->lbCategories->count())
        ui_->lbCategories->setCurrentRow(currentCategory);
    QTableWidget *g = ui_->fgClass;
    g->clearContents();
    g->setHorizontalHeaderLabels(editor_.headers());
    g->setRowCount(editor_.rows().size());
    for (int r = 0; r < g->rowCount(); ++r) {
        for (int c = 0; c < kTemplateColumns; ++c) {
            auto *item = new QTableWidgetItem(editor_.rows()[r][c]);
            item->setTextAlignment(c == kName ? Qt::AlignLeft | Qt::AlignVCenter
                                   : c == kCatNum ? Qt::AlignRight | Qt::AlignVCenter
                                                  : Qt::AlignCenter);
            g->setItem(r, c, item);
        }
    }
    if (currentClass >= 0 && currentClass < g->rowCount())
        selectRow(currentClass);
    setColumnWidths();
}

void DlgModifyClassTemplate::selectRow(int row)
{
    if (row >= 0 && row < ui_->fgClass->rowCount()) {
        ui_->fgClass->setCurrentCell(row, kClass);
        ui_->fgClass->selectRow(row);
    }
}

void DlgModifyClassTemplate::setColumnWidths()
{
    const bool runs = editor_.runsColumn();
    const double shares[kTemplateColumns] = {0, 8, runs ? 30.72 : 37.72, 9.19, 12, runs ? 17.85 : 20.85, 0, 9.19, runs ? 10.5 : 0};
    const int width = ui_->fgClass->viewport()->width();
    for (int c = 0; c < kTemplateColumns; ++c) {
        ui_->fgClass->setColumnHidden(c, shares[c] == 0);
        if (shares[c] > 0)
            ui_->fgClass->setColumnWidth(c, static_cast<int>(RoundToInteger(width * shares[c] / 100)));
    }
}

bool DlgModifyClassTemplate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->fgClass->viewport() && event->type() == QEvent::Resize)
        setColumnWidths();
    return QDialog::eventFilter(watched, event);
}

void DlgModifyClassTemplate::ShowUpdatingNotice(bool on)
{
    QLabel *panel = ui_->pbUpdateMsg;
    if (on) {
        panel->resize(panel->sizeHint() + QSize(48, 24));
        const QRect grid = ui_->fgClass->geometry();
        panel->move(grid.center() - QPoint(panel->width() / 2, panel->height() / 2));
        panel->raise();
    }
    panel->setVisible(on);
    // The panel is drawn before the save goes on; what the user does
    // meanwhile waits for the save.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DlgModifyClassTemplate::EditTemplateClass(int mode)
{
    const int row = ui_->fgClass->currentRow();
    if (mode == 0 && row < 0)
        return;
    const TemplateRow cur = row >= 0 && row < editor_.rows().size() ? editor_.rows()[row] : TemplateRow{};
    DlgModifyClassTemplateClass dlg(editor_.runsColumn(), this);
    Ui::dlgModifyClassTemplateClass &d = dlg.ui();
    dlg.setWindowTitle(mode == 0 ? QStringLiteral("Modify Class") : QStringLiteral("Add Class"));
    for (const QString &o : editor_.otherDesignations(mode, row))
        d.lbCurClassList->addItem(o);
    for (const TemplateCategoryEntry &c : editor_.categories())
        d.cbCategory->addItem(c.name, c.number);
    if (mode == 1) {
        d.cbCategory->setCurrentIndex(d.cbCategory->count() > 0 ? 0 : -1);
    } else {
        // The first entry whose number is the numeric value of "Cat Num";
        // none selected when no number matches.
        d.cbCategory->setCurrentIndex(-1);
        for (int i = 0; i < d.cbCategory->count(); ++i) {
            if (d.cbCategory->itemData(i).toDouble() == Val(cur[kCatNum])) {
                d.cbCategory->setCurrentIndex(i);
                break;
            }
        }
    }
    d.cbScoringType->setCurrentIndex(mode == 1 ? 0 : d.cbScoringType->findText(cur[kScoring]));
    if (d.cbScoringType->currentIndex() < 0)
        d.cbScoringType->setCurrentIndex(0);
    dlg.scoringTypeChosen();
    if (mode == 0) {
        d.tbDesignation->setText(cur[kClass]);
        d.tbName->setText(cur[kName]);
    }
    const QString type = d.cbScoringType->currentText();
    auto fmt = [](const QString &t) {
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        return ok ? FormatNumber(v, QStringLiteral("0.000")) : t;
    };
    if (type == QLatin1String("Indexed")) {
        d.tbIndex->setText(QStringLiteral("1"));
        if (mode == 0)
            d.tbIndexAdj->setText(fmt(cur[kIndexAdj]));
    } else {
        d.tbIndexAdj->setText(QStringLiteral("1"));
        if (mode == 0)
            d.tbIndex->setText(fmt(cur[kIndex]));
    }
    if (type == QLatin1String("IndexOnly"))
        d.tbMaxRunsToCount->setText(QStringLiteral("All"));
    else if (editor_.runsColumn())
        d.tbMaxRunsToCount->setText(cur[kRunsCount]);
    if (!modalRunner()(dlg) || dlg.tag() != QLatin1String("OK"))
        return;
    const int written = editor_.applyClass(mode, row, dlg.values());
    draw();
    selectRow(written);
}

void DlgModifyClassTemplate::reject()
{
    if (editor_.close())
        QDialog::reject();
}

void DlgModifyClassTemplate::closeEvent(QCloseEvent *event)
{
    if (editor_.close())
        event->accept();
    else
        event->ignore();
}

} // namespace vm::config

#include "moc_templatewindow.cpp"

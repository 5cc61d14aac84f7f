// The event configuration window and its two small dialogs.
#include "eventconfigwindow.h"

#include "gridprintwindows.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "ui_dlgaddclass.h"
#include "ui_dlgcoursenames.h"
#include "ui_frmeventconfig.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace vm::config {

ModalRunner &modalRunner()
{
    static ModalRunner runner = [](QDialog &d) { return d.exec() == QDialog::Accepted; };
    return runner;
}

// ---- DlgAddClass --------------------------------------------------------------------

DlgAddClass::DlgAddClass(QWidget *parent) : QDialog(parent), ui_(new Ui::DlgAddClass)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui_->cbIndexed, &QComboBox::activated, this, &DlgAddClass::indexedChosen);
    connect(ui_->cbIndexed, &QComboBox::currentIndexChanged, this, &DlgAddClass::indexedChosen);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgAddClass::okClicked);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] {
        tag_ = QStringLiteral("CANCEL");
        reject();
    });
}

DlgAddClass::~DlgAddClass() { delete ui_; }

void DlgAddClass::indexedChosen()
{
    const bool yes = ui_->cbIndexed->currentText().toUpper() == QLatin1String("YES");
    ui_->lblIndex->setVisible(!yes);
    ui_->tbIndex->setVisible(!yes);
}

ClassDialogValues DlgAddClass::values() const
{
    ClassDialogValues v;
    if (ui_->cbCategory->currentIndex() >= 0)
        v.category = ui_->cbCategory->currentData().toInt();
    v.designation = ui_->tbDesignation->text();
    v.name = ui_->tbName->text();
    v.indexed = ui_->cbIndexed->currentText();
    v.index = ui_->tbIndex->text();
    v.runsCount = ui_->tbMaxRunsToCount->text();
    return v;
}

void DlgAddClass::okClicked()
{
    const QString refusal = CheckClassDialog(values());
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        ui_->tbIndex->setFocus();
        return;
    }
    tag_ = QStringLiteral("OK");
    accept();
}

// ---- DlgCourseNames -----------------------------------------------------------------

DlgCourseNames::DlgCourseNames(DbConnection &conn, QWidget *parent)
    : QDialog(parent), ui_(new Ui::DlgCourseNames), conn_(conn)
{
    ui_->setupUi(this);
    QTableWidget *g = ui_->grdCourseNames;
    g->setColumnCount(3);
    g->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Test #"), QStringLiteral("Name")});
    g->setColumnHidden(0, true);
    const std::vector<db::CourseNameRow> rows = ReadCourseNames(conn_);
    g->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < g->rowCount(); ++r) {
        const db::CourseNameRow &row = rows[static_cast<size_t>(r)];
        auto *id = new QTableWidgetItem(row.id.toString());
        auto *num = new QTableWidgetItem(row.number);
        id->setFlags(id->flags() & ~Qt::ItemIsEditable);
        num->setFlags(num->flags() & ~Qt::ItemIsEditable);
        g->setItem(r, 0, id);
        g->setItem(r, 1, num);
        g->setItem(r, 2, new QTableWidgetItem(row.name));
        for (int c = 0; c < 3; ++c)
            g->item(r, c)->setTextAlignment(Qt::AlignCenter);
    }
    // The edit box lies over the cell it edits.
    ui_->tbEdit->setParent(g->viewport());
    ui_->tbEdit->hide();
    ui_->tbEdit->installEventFilter(this);
    connect(g, &QTableWidget::cellClicked, this, [this, g](int row, int) {
        clickEndedEdit_ = editRow_ >= 0;
        if (editRow_ >= 0)
            closeEdit(false);
        if (g->rowCount() > 0 && row >= 0)
            g->selectRow(row);
    });
    connect(g, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // The click of a double click that ended an edit opens nothing.
        if (clickEndedEdit_) {
            clickEndedEdit_ = false;
            return;
        }
        if (column == 2 && editRow_ < 0)
            openEdit(row);
    });
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgCourseNames::okClicked);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] {
        tag_ = QStringLiteral("CANCEL");
        reject();
    });
    CenterForm(this);
}

DlgCourseNames::~DlgCourseNames() { delete ui_; }

void DlgCourseNames::openEdit(int row)
{
    QTableWidget *g = ui_->grdCourseNames;
    QTableWidgetItem *name = g->item(row, 2);
    if (!name)
        return;
    editRow_ = row;
    g->setCurrentCell(row, 2);
    g->scrollToItem(name);
    ui_->tbEdit->setGeometry(g->visualItemRect(name));
    ui_->tbEdit->setText(name->text());
    ui_->tbEdit->show();
    ui_->tbEdit->selectAll();
    ui_->tbEdit->setFocus();
}

void DlgCourseNames::closeEdit(bool keep)
{
    QTableWidget *g = ui_->grdCourseNames;
    if (keep && editRow_ >= 0 && g->item(editRow_, 2))
        g->item(editRow_, 2)->setText(ui_->tbEdit->text());
    editRow_ = -1;
    ui_->tbEdit->hide();
    ui_->tbEdit->clear();
    g->setFocus();
}

bool DlgCourseNames::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->tbEdit && event->type() == QEvent::KeyPress && editRow_ >= 0) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            closeEdit(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            closeEdit(false);
            return true;
        }
        if (key == Qt::Key_Tab) {
            const int row = editRow_;
            closeEdit(true);
            openEdit(row + 1 < ui_->grdCourseNames->rowCount() ? row + 1 : row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DlgCourseNames::okClicked()
{
    QTableWidget *g = ui_->grdCourseNames;
    if (editRow_ >= 0)
        closeEdit(true); // OK keeps the name being typed
    std::vector<db::CourseNameRow> rows;
    for (int r = 0; r < g->rowCount(); ++r)
        rows.push_back({g->item(r, 0)->text(), g->item(r, 1)->text(), g->item(r, 2) ? g->item(r, 2)->text() : QString()});
    const TxResult tx = StoreCourseNames(conn_, rows);
    if (!tx.committed()) {
        showMessage(QStringLiteral("Error saving the test names ") + tx.error);
        return;
    }
    tag_ = QStringLiteral("OK");
    accept();
}

// ---- FrmEventConfig -----------------------------------------------------------------

FrmEventConfig::FrmEventConfig(EventConfigController &controller, QWidget *parent)
    : QDialog(parent), ui_(new Ui::frmEventConfig), controller_(controller)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Saving with no event open asks where the new event file goes.
    controller_.setNewFileChooser([this] {
        QString path;
        return GetEventFileName(this, 2, path, QStringLiteral("TMR")) ? path : QString();
    });
    connect(ui_->cmdOK, &QPushButton::clicked, this, &FrmEventConfig::okClicked);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &FrmEventConfig::cancelClicked);
    connect(ui_->tabEventConfig, &QTabWidget::currentChanged, this, &FrmEventConfig::ShowConfigFrame);
    connect(ui_->fgCategories, &QTableWidget::cellDoubleClicked, this, &FrmEventConfig::editCategory);
    connect(ui_->tbEditCategory, &QLineEdit::returnPressed, this, [this] {
        const int row = ui_->fgCategories->currentRow();
        ui_->tbEditCategory->hide();
        const QString name = ui_->tbEditCategory->text();
        if (controller_.renameCategory(row, name) && ui_->fgCategories->item(row, 1))
            ui_->fgCategories->item(row, 1)->setText(name);
    });
    ui_->tbEditCategory->installEventFilter(this);
    // The right button released over "Event Format " with Alt alone shows
    // "Show DNF Times".
    ui_->Frame4->installEventFilter(this);
    connect(ui_->fgClasses, &QTableWidget::cellDoubleClicked, this, &FrmEventConfig::editClass);
    connect(ui_->cmdResetRunOrder, &QPushButton::clicked, this, [this] {
        if (controller_.resetHeats())
            drawHeatLists();
    });
    connect(ui_->cmdAutoRunOrder, &QPushButton::clicked, this, [this] {
        if (controller_.autoRunOrder(ui_->lbNumHeats->text()))
            drawHeatLists();
        else if (ValWhole(ui_->lbNumHeats->text()) <= 0)
            ui_->lbNumHeats->setFocus();
    });
    connect(ui_->cmdWorkHeatsFromRunHeats, &QPushButton::clicked, this, [this] {
        if (controller_.workFromRunOrder(ui_->lbNumHeats->text()))
            drawHeatLists();
    });
    connect(ui_->cmdCreateRunOrderFiles, &QPushButton::clicked, this, [this] {
        if (upload_)
            controller_.publishRunOrder(upload_);
        else
            controller_.publishRunOrder();
    });
    // The web site: chosen files, and the whole site from the webSite folder.
    connect(ui_->cmdUpLoad, &QPushButton::clicked, this, [this] {
        if (!controller_.storeFtpFields(readFtpFrame()))
            return;
        grids::DlgUpload dlg(uploadContext(), pickUploadFiles_ ? pickUploadFiles_ : grids::PickUploadFiles, this);
        modalRunner()(dlg);
    });
    connect(ui_->cmdUpdateQuorvex, &QPushButton::clicked, this, [this] {
        if (askYesNo(QStringLiteral("Replace the files of the results web site with the files of the webSite folder?"))
            != Answer::Yes)
            return;
        const QString runOrder = QDir(controller_.webFolder()).filePath(QStringLiteral("runOrder.html"));
        setCursor(Qt::WaitCursor);
        grids::UpdateResultsSite(DataFolder::filePath(QStringLiteral("webSite")),
                                 QFileInfo(runOrder).isFile() ? runOrder : QString(), uploadContext(),
                                 [this](const QString &status) {
                                     ui_->lblFTPStatus->setText(status);
                                     QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                 });
        unsetCursor();
    });
    connect(ui_->cmdMotorkhanaCourseNames, &QPushButton::clicked, this, [this] {
        if (!controller_.showTestNames())
            return;
        DlgCourseNames dlg(controller_.eventConnection(), this);
        modalRunner()(dlg);
        activate();
    });
    for (int s = 0; s < 2; ++s) {
        for (int h = 0; h <= kHeatLists; ++h) {
            QListWidget *list = heatList(Side(s), h);
            if (!list)
                continue;
            list->setDragDropMode(h == 0 ? QAbstractItemView::DragOnly : QAbstractItemView::DragDrop);
            list->setDefaultDropAction(Qt::CopyAction);
            list->viewport()->installEventFilter(this);
            list->installEventFilter(this);
            if (h == 0)
                connect(list, &QListWidget::itemDoubleClicked, this, [this, s, list](QListWidgetItem *item) {
                    if (controller_.heats().moveToTarget(Side(s), list->row(item)))
                        drawHeatLists();
                });
            if (QLabel *label = heatLabel(Side(s), h))
                label->installEventFilter(this);
        }
    }
    ShowConfigFrame(0);
    CenterForm(this);
}

FrmEventConfig::~FrmEventConfig() { delete ui_; }

QListWidget *FrmEventConfig::heatList(Side side, int heat) const
{
    if (heat == 0)
        return side == Side::Run ? ui_->classRunList : ui_->classWorkList;
    return findChild<QListWidget *>((side == Side::Run ? QStringLiteral("RunList_%1") : QStringLiteral("WorkList_%1")).arg(heat));
}

QLabel *FrmEventConfig::countLabel(Side side, int heat) const
{
    return findChild<QLabel *>((side == Side::Run ? QStringLiteral("RunCount_%1") : QStringLiteral("WorkCount_%1")).arg(heat));
}

QLabel *FrmEventConfig::heatLabel(Side side, int heat) const
{
    return findChild<QLabel *>(
        (side == Side::Run ? QStringLiteral("lblRunHeatLst_%1") : QStringLiteral("lblWorkHeatLst_%1")).arg(heat));
}

void FrmEventConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        activate();
    }
}

void FrmEventConfig::activate()
{
    tag_ = QStringLiteral("!");
    controller_.activate();
    InitEventTab();
    SetConfigCaption();

    // Categories: every column of the table, headed ID, Category Name, Position.
    const db::CategoryGrid &cats = controller_.categoryGrid();
    QTableWidget *fc = ui_->fgCategories;
    fc->clear();
    fc->setColumnCount(static_cast<int>(cats.columns.size()));
    QStringList heads = {QStringLiteral("ID"), QStringLiteral("Category Name"), QStringLiteral("Position")};
    while (heads.size() < cats.columns.size())
        heads << cats.columns.value(heads.size());
    fc->setHorizontalHeaderLabels(heads);
    fc->setRowCount(static_cast<int>(cats.rows.size()));
    for (int r = 0; r < fc->rowCount(); ++r)
        for (int c = 0; c < fc->columnCount(); ++c)
            fc->setItem(r, c, new QTableWidgetItem(cats.rows[static_cast<size_t>(r)].value(c)));
    if (fc->rowCount() > 0)
        fc->setCurrentCell(0, 0);

    FillClassesGrid();

    ui_->lstClasses->clear();
    for (const ClassGridRow &c : controller_.classRows())
        ui_->lstClasses->addItem(c.designation);
    const FtpSettingsForm &ftp = controller_.ftpSettings();
    ui_->tbWebSite->setText(ftp.site);
    ui_->tbUser->setText(ftp.user);
    ui_->tbPswd->setText(ftp.password);
    ui_->tbDir->setText(ftp.dir);
    ui_->tbFTPEntriesMins->setText(ftp.entriesMins);
    ui_->tbFTPEntryDir->setText(ftp.entryDir);
    drawHeatLists();
}

void FrmEventConfig::SetConfigCaption()
{
    setWindowTitle(controller_.caption());
}

void FrmEventConfig::InitEventTab()
{
    const EventRowInput &row = controller_.eventRow();
    // The multi-line boxes hold lines; the row keeps them joined by CR LF.
    auto lines = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    ui_->txtEventName->setPlainText(lines(row.eventName));
    ui_->txtEventDates->setText(row.eventDates);
    ui_->txtEventSponsors->setPlainText(lines(row.sponsors));
    ui_->tbCourseName1->setText(row.courseName1);
    ui_->tbCourseName2->setText(row.courseName2);
    ui_->tbNumCourses->setText(row.numCourses);
    ui_->tbNumRunDays->setText(row.numRunDays);
    ui_->tbNumRunsPerCourse->setText(row.numRunsPerCourse);
    ui_->tbSecsPerCone->setText(row.secsPerCone);
    ui_->tbSecsPerGate->setText(row.secsPerGate);
    ui_->ckShowMissedGates->setChecked(row.showMissedGates);
    ui_->ckShowDNFTimes->setChecked(row.showDnfTimes);
    // Outside the MIRB edition an event that does not show DNF times does
    // not offer the box either.
    if (!controller_.mirbEdition() && !row.showDnfTimes)
        ui_->ckShowDNFTimes->setVisible(false);
    if (!controller_.showsGateSettings()) {
        ui_->ckShowMissedGates->setChecked(false);
        ui_->ckShowMissedGates->setVisible(false);
        ui_->lbl_tbSecsPerGate->setVisible(false);
        ui_->tbSecsPerGate->setText(QStringLiteral("0"));
        ui_->tbSecsPerGate->setVisible(false);
    }
    ui_->ckUniqueNumbers->setChecked(row.uniqueNumbers);
    ui_->ckGenerateRandomZOVANo->setChecked(row.generateRandomMemberNo);
    ui_->ckLetterInCarNum->setChecked(row.lettersInCarNumbers);
    ui_->ckAutoDriverCheckin->setChecked(programEventSettings().autoCheckIn);
    if (controller_.forceShowDnfTimes())
        ui_->ckShowDNFTimes->setVisible(true);
    ui_->cmbEventType->clear();
    for (const EventTypeEntry &e : controller_.eventTypes())
        ui_->cmbEventType->addItem(e.name, int(e.code));
    ui_->cmbEventType->setCurrentIndex(controller_.selectedEventType());
    ui_->cmdMotorkhanaCourseNames->setVisible(controller_.showTestNames());
    ui_->frOzmShootout->setVisible(controller_.showShootout());
    for (int i = 1; i <= 3; ++i) {
        auto *cb = findChild<QComboBox *>(QStringLiteral("cbOzmFormat_%1").arg(i));
        auto *tb = findChild<QLineEdit *>(QStringLiteral("tbOzmNumPerHeat_%1").arg(i));
        cb->setCurrentIndex(cb->findText(row.ozmFormat[i - 1]));
        tb->setText(row.ozmNumPerHeat[i - 1]);
    }
}

void FrmEventConfig::FillClassesGrid()
{
    QTableWidget *fg = ui_->fgClasses;
    fg->clear();
    fg->setColumnCount(9);
    fg->setHorizontalHeaderLabels({QStringLiteral("Position"), QStringLiteral("Category"), QStringLiteral("Designation"),
                                   QStringLiteral("Name"), QStringLiteral("Indexed?"), QStringLiteral("Index"),
                                   controller_.runsColumn() ? QStringLiteral("RunsCount") : QString(),
                                   QStringLiteral("CategoryName"), QStringLiteral("ClassScoring")});
    fg->setColumnHidden(6, !controller_.runsColumn());
    fg->setColumnHidden(7, true);
    fg->setColumnHidden(8, true);
    fg->setRowCount(static_cast<int>(controller_.classRows().size()));
    for (int r = 0; r < fg->rowCount(); ++r)
        fillClassRow(r);
}

void FrmEventConfig::fillClassRow(int r)
{
    const ClassGridRow &c = controller_.classRows()[static_cast<size_t>(r)];
    const QStringList cells{c.position, c.category, c.designation, c.name, c.indexed, c.index, c.runsCount};
    for (int col = 0; col < cells.size(); ++col) {
        auto *item = new QTableWidgetItem(cells[col]);
        if (col != 3)
            item->setTextAlignment(Qt::AlignCenter);
        ui_->fgClasses->setItem(r, col, item);
    }
}

void FrmEventConfig::drawHeatLists()
{
    HeatLists &h = controller_.heats();
    for (int s = 0; s < 2; ++s) {
        for (int heat = 0; heat <= kHeatLists; ++heat) {
            if (QListWidget *list = heatList(Side(s), heat)) {
                list->clear();
                list->addItems(h.list(Side(s), heat));
            }
            if (QLabel *label = countLabel(Side(s), heat))
                label->setText(h.countLabel(Side(s), heat));
            if (QLabel *label = heatLabel(Side(s), heat)) {
                QFont f = label->font();
                f.setBold(heat > 0 && h.target(Side(s)) == heat);
                label->setFont(f);
            }
        }
    }
}

void FrmEventConfig::ShowConfigFrame(int index)
{
    if (ui_->tabEventConfig->currentIndex() != index)
        ui_->tabEventConfig->setCurrentIndex(index);
    const bool heats = index == 3;
    for (QWidget *w : {static_cast<QWidget *>(ui_->cmdAutoRunOrder), static_cast<QWidget *>(ui_->cmdWorkHeatsFromRunHeats),
                       static_cast<QWidget *>(ui_->cmdResetRunOrder), static_cast<QWidget *>(ui_->lblNumHeats),
                       static_cast<QWidget *>(ui_->lbNumHeats)})
        w->setVisible(heats);
    if (index == 0)
        ui_->txtEventName->setFocus();
    else if (index == 1)
        ui_->txtCategoryName->setFocus();
    else if (heats)
        ui_->lbNumHeats->setText(QString::number(controller_.heats().usedRunHeats()));
}

EventRowInput FrmEventConfig::readEventTab() const
{
    EventRowInput in;
    auto crlf = [](QString t) { return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); };
    in.eventName = crlf(ui_->txtEventName->toPlainText());
    in.eventDates = ui_->txtEventDates->text();
    in.sponsors = crlf(ui_->txtEventSponsors->toPlainText());
    in.courseName1 = ui_->tbCourseName1->text();
    in.courseName2 = ui_->tbCourseName2->text();
    in.numCourses = ui_->tbNumCourses->text();
    in.numRunDays = ui_->tbNumRunDays->text();
    in.numRunsPerCourse = ui_->tbNumRunsPerCourse->text();
    if (ui_->cmbEventType->currentIndex() >= 0) {
        in.eventTypeText = ui_->cmbEventType->currentText();
        in.eventTypeCode = ui_->cmbEventType->currentData().toInt();
    }
    in.uniqueNumbers = ui_->ckUniqueNumbers->isChecked();
    in.generateRandomMemberNo = ui_->ckGenerateRandomZOVANo->isChecked();
    in.lettersInCarNumbers = ui_->ckLetterInCarNum->isChecked();
    in.secsPerCone = ui_->tbSecsPerCone->text();
    in.secsPerGate = ui_->tbSecsPerGate->text();
    in.showDnfTimes = ui_->ckShowDNFTimes->isChecked();
    in.showMissedGates = ui_->ckShowMissedGates->isChecked();
    in.autoDriverCheckin = ui_->ckAutoDriverCheckin->isChecked();
    for (int i = 1; i <= 3; ++i) {
        in.ozmFormat[i - 1] = findChild<QComboBox *>(QStringLiteral("cbOzmFormat_%1").arg(i))->currentText();
        in.ozmNumPerHeat[i - 1] = findChild<QLineEdit *>(QStringLiteral("tbOzmNumPerHeat_%1").arg(i))->text();
    }
    return in;
}

grids::PublishContext FrmEventConfig::uploadContext() const
{
    grids::PublishContext ctx;
    ctx.profileText = controller_.profileText();
    ctx.webFolder = controller_.webFolder();
    ctx.queue = uploadQueue_ ? uploadQueue_ : &grids::WebSiteUploadQueue();
    return ctx;
}

FtpSettingsForm FrmEventConfig::readFtpFrame() const
{
    return {ui_->tbWebSite->text(), ui_->tbUser->text(), ui_->tbPswd->text(),
            ui_->tbDir->text(), ui_->tbFTPEntriesMins->text(), ui_->tbFTPEntryDir->text()};
}

void FrmEventConfig::okClicked()
{
    if (!controller_.ok(readEventTab(), readFtpFrame(), &timer_))
        return;
    tag_ = QStringLiteral("!");
    accept();
}

void FrmEventConfig::cancelClicked()
{
    tag_ = QStringLiteral("2");
    reject();
}

void FrmEventConfig::editCategory()
{
    QTableWidget *g = ui_->fgCategories;
    const int row = g->currentRow();
    if (row < 0)
        return;
    ui_->tbEditCategory->setText(g->item(row, 1) ? g->item(row, 1)->text() : QString());
    ui_->tbEditCategory->show();
    ui_->tbEditCategory->setFocus();
}

void FrmEventConfig::editClass()
{
    const int row = ui_->fgClasses->currentRow();
    if (row < 0 || row >= static_cast<int>(controller_.classRows().size()))
        return;
    const ClassGridRow c = controller_.classRows()[static_cast<size_t>(row)];
    DlgAddClass dlg(this);
    Ui::DlgAddClass &d = dlg.ui();
    for (const db::CategoryRow &cat : controller_.categoryList())
        d.cbCategory->addItem(cat.name, cat.id);
    d.cbIndexed->addItems({QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Index Only")});
    d.cbCategory->setCurrentIndex(c.category.isEmpty() ? -1 : d.cbCategory->findData(int(RoundToInteger(Val(c.category)))));
    d.tbDesignation->setText(c.designation);
    d.tbName->setText(c.name);
    const QString ind = c.indexed.toUpper();
    d.cbIndexed->setCurrentIndex(ind == QLatin1String("NO") ? 0 : ind == QLatin1String("YES") ? 1 : 2);
    d.tbIndex->setText(c.index);
    d.ckNotInChallenge->hide();
    d.ckNotInChallenge->setChecked(false);
    d.tbMaxRunsToCount->setText(c.runsCount);
    CenterForm(&dlg);
    if (!modalRunner()(dlg) || dlg.tag() != QLatin1String("OK"))
        return;
    if (controller_.editClass(row, dlg.values()))
        fillClassRow(row);
}

bool FrmEventConfig::listPosition(const QObject *list, Side *side, int *heat) const
{
    for (int s = 0; s < 2; ++s)
        for (int h = 0; h <= kHeatLists; ++h)
            if (heatList(Side(s), h) == list || (heatList(Side(s), h) && heatList(Side(s), h)->viewport() == list)) {
                *side = Side(s);
                *heat = h;
                return true;
            }
    return false;
}

bool FrmEventConfig::dropOn(QListWidget *target, QListWidget *source)
{
    Side side, fromSide;
    int heat = 0, fromHeat = 0;
    if (!source || !listPosition(target, &side, &heat) || !listPosition(source, &fromSide, &fromHeat)) {
        QApplication::beep();
        return false;
    }
    QStringList lines;
    for (int i = 0; i < source->count(); ++i)
        if (source->item(i)->isSelected())
            lines << source->item(i)->text();
    int missing = 0;
    if (!controller_.heats().drop(side, heat, fromSide, fromHeat, lines, &missing) || missing > 0)
        QApplication::beep();
    drawHeatLists();
    return true;
}

bool FrmEventConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->tbEditCategory && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        ui_->tbEditCategory->hide();
        return true;
    }
    if (watched == ui_->Frame4 && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton && mouse->modifiers() == Qt::AltModifier
            && ui_->Frame4->rect().contains(mouse->position().toPoint()))
            ui_->ckShowDNFTimes->setVisible(true);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int s = 0; s < 2; ++s)
            for (int h = 1; h <= kHeatLists; ++h)
                if (watched == heatLabel(Side(s), h)) {
                    controller_.heats().setTarget(Side(s), h);
                    drawHeatLists();
                    return true;
                }
    }
    Side side;
    int heat = 0;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto *e = static_cast<QDropEvent *>(event);
        if (listPosition(watched, &side, &heat) && heat > 0) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
    }
    if (event->type() == QEvent::Drop && listPosition(watched, &side, &heat)) {
        auto *e = static_cast<QDropEvent *>(event);
        if (heat > 0) {
            dropOn(heatList(side, heat), qobject_cast<QListWidget *>(e->source()));
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vm::config

#include "moc_eventconfigwindow.cpp"

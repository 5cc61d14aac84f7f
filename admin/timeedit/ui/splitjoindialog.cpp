// The split and join dialog.
#include "splitjoindialog.h"

#include "core/messages.h"
#include "splitjoin.h"
#include "ui_frmsplittmr.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>

namespace vm {

FrmSplitTMR::FrmSplitTMR(const QString &openEventName, const QString &eventName, const QStringList &classes,
                         QWidget *parent)
    : QDialog(parent), ui_(new Ui::frmSplitTMR), openEvent_(openEventName)
{
    ui_->setupUi(this);
    ui_->FromClassList->addItems(classes);
    ui_->tbNewEventName->setText(eventName);
    for (QListWidget *list : {ui_->FromClassList, ui_->NewClassList}) {
        list->setDragDropMode(QAbstractItemView::DragDrop);
        list->setDefaultDropAction(Qt::MoveAction);
    }
    connect(ui_->cmdLoadNewClasses, &QPushButton::clicked, this, &FrmSplitTMR::loadNewClasses);
    connect(ui_->OKButton, &QPushButton::clicked, this, &FrmSplitTMR::split);
    connect(ui_->cmdJoinFilePick, &QPushButton::clicked, this, &FrmSplitTMR::pickJoinFiles);
    connect(ui_->cmdJoin, &QPushButton::clicked, this, &FrmSplitTMR::join);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    CenterForm(this);
}

FrmSplitTMR::~FrmSplitTMR() { delete ui_; }

namespace {

QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

void FrmSplitTMR::loadNewClasses()
{
    QStringList from = texts(ui_->FromClassList), kept = texts(ui_->NewClassList);
    MoveClassesByName(ui_->tbClassList->text(), &from, &kept);
    ui_->FromClassList->clear();
    ui_->FromClassList->addItems(from);
    ui_->NewClassList->clear();
    ui_->NewClassList->addItems(kept);
    ui_->tbClassList->clear();
}

void FrmSplitTMR::split()
{
    if (ui_->tbNewTMRFile->text().isEmpty()) {
        QApplication::beep();
        return;
    }
    const QString file = CompleteSplitName(ui_->tbNewTMRFile->text());
    ui_->tbNewTMRFile->setText(file);
    SplitJoin sj(openEvent_);
    bool overwrite = false;
    if (sj.targetExists(file)) {
        if (askYesNo(file + QStringLiteral(" Exists, Overwrite?"), QString(), Answer::No) != Answer::Yes)
            return;
        overwrite = true;
    }
    QStringList dropped;
    for (const QString &c : texts(ui_->FromClassList))
        dropped << c.trimmed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString message;
    const bool ok = sj.split(file, ui_->tbNewEventName->text(), dropped, overwrite, &message);
    QApplication::restoreOverrideCursor();
    showMessage(message);
    if (ok)
        accept();
}

void FrmSplitTMR::pickJoinFiles()
{
    const QStringList files =
        QFileDialog::getOpenFileNames(this, QString(), QString(), QStringLiteral("Timer File (*.TMR)"));
    if (files.isEmpty())
        return;
    ui_->JoinFileList->clear();
    ui_->JoinFileList->addItems(files);
}

void FrmSplitTMR::join()
{
    if (ui_->tbNewTMRFileJoin->text().isEmpty() || ui_->JoinFileList->count() == 0)
        return;
    const QString file = CompleteJoinName(ui_->tbNewTMRFileJoin->text());
    ui_->tbNewTMRFileJoin->setText(file);
    SplitJoin sj(openEvent_);
    if (sj.targetExists(file)
        && askYesNo(QStringLiteral("File ") + file + QStringLiteral(" already exists, Overwrite?"), QString(), Answer::No)
               != Answer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString message;
    sj.join(file, texts(ui_->JoinFileList), &message);
    QApplication::restoreOverrideCursor();
    showMessage(message);
}

} // namespace vm

#include "moc_splitjoindialog.cpp"

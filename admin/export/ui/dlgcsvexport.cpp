#include "dlgcsvexport.h"

#include "ui_dlgcsvexport.h"

#include "core/messages.h"

namespace vm::csvexport {

DlgCSVExport::DlgCSVExport(CsvExportPicker &picker, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui_(std::make_unique<Ui::DlgCSVExport>()), picker_(picker)
{
    ui_->setupUi(this);
    ui_->lbCSVFileName->hide();
    // Each name stands at the same place as its file.
    for (const CsvExportChoice &c : picker_.choices()) {
        ui_->lbCSVExports->addItem(c.name);
        ui_->lbCSVFileName->addItem(c.file);
    }
    // The first layout stands selected, as it looks: OK takes it at once.
    if (ui_->lbCSVExports->count() > 0)
        ui_->lbCSVExports->setCurrentRow(0);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgCSVExport::ok);
    connect(ui_->lbCSVExports, &QListWidget::itemDoubleClicked, this, &DlgCSVExport::ok);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] {
        picker_.cancel();
        reject();
    });
    if (parent)
        move(parent->geometry().center() - rect().center());
}

DlgCSVExport::~DlgCSVExport() = default;

void DlgCSVExport::ok()
{
    QString message;
    const QListWidgetItem *current = ui_->lbCSVExports->currentItem();
    const int row = current && current->isSelected() ? ui_->lbCSVExports->row(current) : -1;
    if (!picker_.choose(row, &message)) {
        showMessage(message);
        return;
    }
    accept();
}

} // namespace vm::csvexport

#include "moc_dlgcsvexport.cpp"

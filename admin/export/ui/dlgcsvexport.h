#pragma once
// "CSV Export": the choice of a CSV export layout (export/csvexportpicker.h
// keeps the choices and the result; this class only shows them).

#include "export/csvexportpicker.h"

#include <QDialog>
#include <memory>

namespace Ui {
class DlgCSVExport;
}

namespace vm::csvexport {

class DlgCSVExport : public QDialog {
    Q_OBJECT
public:
    DlgCSVExport(CsvExportPicker &picker, QWidget *parent = nullptr);
    ~DlgCSVExport() override;
    Ui::DlgCSVExport &ui() { return *ui_; }

private:
    void ok();
    std::unique_ptr<Ui::DlgCSVExport> ui_;
    CsvExportPicker &picker_;
};

} // namespace vm::csvexport

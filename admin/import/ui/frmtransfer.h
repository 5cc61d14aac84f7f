#pragma once
// The "Import Data" window: the user chooses the kind of import (CSV file,
// fixed-width file, run times) and the file; the import runs into the open
// event, reporting through the window's log, list and progress bar. The
// imports themselves are admin/import's; this window only chooses one and
// hands it its ImportHost.

#include "import/importhost.h"

#include <QDialog>
#include <functional>

namespace Ui {
class FrmTransfer;
}

namespace vm {
class DbConnection;
}

namespace vm::import {

class FrmTransfer : public QDialog {
    Q_OBJECT
public:
    // controlFolder: where the CSVImport*.dll files lie (empty: beside the
    // programs). edition: the installation's edition word.
    FrmTransfer(DbConnection &event, const QString &edition, const QString &controlFolder = QString(),
                QWidget *parent = nullptr);
    ~FrmTransfer() override;
    Ui::FrmTransfer &ui() { return *ui_; }

    // False after "No Import Configuration Found": the window is not to be
    // shown.
    bool hasControlFiles() const { return hasControlFiles_; }

    // The file dialog (folder, filter) -> the chosen path, empty when
    // cancelled. Tests set their own.
    std::function<QString(const QString &, const QString &)> chooseFile;

    // RunImport: asks for the file and runs the chosen import.
    bool runImport();

signals:
    // An import stored its rows: the main window rebuilds its tree.
    void imported();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ImportHost host();
    void select();
    void copyLog();

    Ui::FrmTransfer *ui_;
    DbConnection &event_;
    QString edition_;
    QString controlFolder_;
    bool hasControlFiles_ = false;
    bool running_ = false;
};

} // namespace vm::import

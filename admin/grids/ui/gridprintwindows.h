#pragma once
// The grid print windows (frmTourGrid for every family but two-lane events,
// frmPrGrid for two-lane events) and the "Upload File" dialog DlgUpload. The
// work is in admin/grids (gridwindows.h, manualgrid.h, publishing.h); these
// classes show it.

#include "gridwindows.h"
#include "manualgrid.h"
#include "publishing.h"
#include "printframe.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;

namespace Ui {
class frmTourGrid;
class frmPrGrid;
class DlgUpload;
}

namespace vm {
class UploadQueue;
}

namespace vm::grids {

// What the grid windows take from VmAdmin besides the print frame's host.
struct GridWindowHost {
    DbConnection *event = nullptr;
    int family = 0;
    int style = 0;
    const ClassTable *classes = nullptr;
    std::function<QString()> profileText;
    UploadQueue *queue = nullptr;
    QString webFolder;
    std::function<double(const QString &memberId)> bestCourse2;
    // The shootout transfer list of the LCQ grid (member numbers, quoted),
    // for the number of qualifiers and the run heat.
    std::function<QString(int count, int heat)> shootoutTransferList;
    // File dialogs and the input box; tests answer them.
    std::function<QString(QWidget *, const QString &filter, bool save)> fileName;
    std::function<std::optional<QString>(QWidget *, const QString &prompt)> askText;
};

// frmTourGrid: the print frame with the class order of a run heat, the
// match-series options, the manual grid and the grid sheet upload.
class FrmTourGrid : public printing::FrmPrintFrame {
    Q_OBJECT
public:
    FrmTourGrid(printing::PrintSettings &settings, printing::PrintHost host, GridWindowHost grid,
                QWidget *parent = nullptr);
    ~FrmTourGrid() override;
    Ui::frmTourGrid &ui() { return *ui_; }
    ManualGrid &manualGrid() { return *manual_; }
    const ClassOrderLists &classOrder() const { return lists_; }

protected:
    void ownActivate() override;
    printing::HeatLabels heatLabels() const override;
    void preparePrint(reports::PrintRequest &request) override;
    void afterPrint() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRunHeat(const QString &caption);
    void showLists();
    void showManualRows();
    void upload();
    void toggleManualGrid();
    void add();
    void remove();
    void move(bool up);
    void save();
    void load();
    void clear();
    std::unique_ptr<Ui::frmTourGrid> ui_;
    GridWindowHost grid_;
    ClassOrderLists lists_;
    std::unique_ptr<ManualGrid> manual_;
};

// frmPrGrid: the print frame with the run heat and co-driver options of
// two-lane events and the grid sheet upload. Its heat stays between showings.
class FrmPrGrid : public printing::FrmPrintFrame {
    Q_OBJECT
public:
    FrmPrGrid(printing::PrintSettings &settings, printing::PrintHost host, GridWindowHost grid,
              QWidget *parent = nullptr);
    ~FrmPrGrid() override;
    Ui::frmPrGrid &ui() { return *ui_; }
    HeatGridOptions heatOptions();

protected:
    printing::HeatLabels heatLabels() const override;
    void preparePrint(reports::PrintRequest &request) override;
    void afterPrint() override {}
    void keyPressEvent(QKeyEvent *event) override;

private:
    void upload();
    std::unique_ptr<Ui::frmPrGrid> ui_;
    GridWindowHost grid_;
};

class DlgUpload : public QDialog {
    Q_OBJECT
public:
    DlgUpload(PublishContext context, std::function<QString(QWidget *)> pickFiles, QWidget *parent = nullptr);
    ~DlgUpload() override;
    Ui::DlgUpload &ui() { return *ui_; }
    const UploadFileList &list() const { return list_; }

private:
    void showList();
    std::unique_ptr<Ui::DlgUpload> ui_;
    PublishContext context_;
    std::function<QString(QWidget *)> pickFiles_;
    UploadFileList list_;
};

// The file dialog's answer as the picker gives it: one path, or the folder,
// then the names, separated by NUL characters.
QString PickUploadFiles(QWidget *parent);

// The program's upload queues of the two key sets, made on first use and
// owned by the application object.
UploadQueue &GridSheetsUploadQueue();
UploadQueue &WebSiteUploadQueue();

} // namespace vm::grids

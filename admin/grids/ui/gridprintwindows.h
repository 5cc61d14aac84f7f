#pragma once
// The grid print windows (frmTourGrid for every family but two-lane events,
// frmPrGrid for two-lane events) and the "Upload File" dialog DlgUpload. The
// work is in admin/grids (gridwindows.h, manualgrid.h, publishing.h); these
// classes show it.

#include "gridwindows.h"
#include "manualgrid.h"
#include "publishing.h"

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

// What the windows take from VmAdmin.
struct GridWindowHost {
    DbConnection *event = nullptr;
    int family = 0;
    int style = 0;
    QString eventTypeName;
    QString classScopeText; // ", All Classes", ", selected classes", " for <class>"
    const ClassTable *classes = nullptr;
    std::function<QString()> profileText;
    UploadQueue *queue = nullptr;
    QString webFolder;
    std::function<double(const QString &memberId)> bestCourse2;
    // Runs a report with the program's report environment (preview window,
    // printer); `run` prints into it.
    std::function<void(const std::function<void(reports::ReportEnvironment &)> &run)> print;
    // File dialogs and the input box; tests answer them.
    std::function<QString(QWidget *, const QString &filter, bool save)> fileName;
    std::function<std::optional<QString>(QWidget *, const QString &prompt)> askText;
};

// The frame's program-wide print settings, shared by the grid windows.
struct GridPrintSettings {
    int lastReportNumber = 0;
    int destination = 0;
    int windowSize = 0;
    int copies = 1;
};
GridPrintSettings &gridPrintSettings();

class FrmTourGrid : public QDialog {
    Q_OBJECT
public:
    explicit FrmTourGrid(GridWindowHost host, QWidget *parent = nullptr);
    ~FrmTourGrid() override;
    Ui::frmTourGrid &ui() { return *ui_; }
    ManualGrid &manualGrid() { return *manual_; }
    const ClassOrderLists &classOrder() const { return lists_; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRunHeat(const QString &caption);
    void showLists();
    void showManualRows();
    void print();
    void upload();
    void toggleManualGrid();
    void add();
    void remove();
    void move(bool up);
    void save();
    void load();
    void clear();
    std::unique_ptr<Ui::frmTourGrid> ui_;
    GridWindowHost host_;
    ClassOrderLists lists_;
    std::unique_ptr<ManualGrid> manual_;
};

class FrmPrGrid : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrGrid(GridWindowHost host, QWidget *parent = nullptr);
    ~FrmPrGrid() override;
    Ui::frmPrGrid &ui() { return *ui_; }
    HeatGridOptions heatOptions() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void print();
    void upload();
    std::unique_ptr<Ui::frmPrGrid> ui_;
    GridWindowHost host_;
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

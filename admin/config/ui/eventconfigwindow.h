#pragma once
// The event configuration window frmEventConfig, the class dialog
// DlgAddClass and the test names dialog DlgCourseNames. Each class only
// draws its controller's state and forwards its controls' events to it.

#include "eventconfig.h"
#include "publishing.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QLabel;

namespace Ui {
class frmEventConfig;
class DlgAddClass;
class DlgCourseNames;
}

namespace vm {
class UploadQueue;
}

namespace vm::config {

// How the windows run a modal dialog; tests replace it to fill and close
// the dialog themselves. True when the dialog was accepted.
using ModalRunner = std::function<bool(QDialog &)>;
ModalRunner &modalRunner();

class DlgAddClass : public QDialog {
    Q_OBJECT
public:
    explicit DlgAddClass(QWidget *parent = nullptr);
    ~DlgAddClass() override;
    Ui::DlgAddClass &ui() { return *ui_; }
    QString tag() const { return tag_; }
    ClassDialogValues values() const;

private:
    void indexedChosen();
    void okClicked();
    Ui::DlgAddClass *ui_;
    QString tag_;
};

class DlgCourseNames : public QDialog {
    Q_OBJECT
public:
    DlgCourseNames(DbConnection &conn, QWidget *parent = nullptr);
    ~DlgCourseNames() override;
    Ui::DlgCourseNames &ui() { return *ui_; }
    QString tag() const { return tag_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void okClicked();
    // The edit box over the "Name" cell of a row: opened by a double click
    // on that column, Enter keeps its text, Escape or a click on the grid
    // drops it, Tab keeps it and opens the next row's name.
    void openEdit(int row);
    void closeEdit(bool keep);
    Ui::DlgCourseNames *ui_;
    DbConnection &conn_;
    QString tag_;
    int editRow_ = -1;
    bool clickEndedEdit_ = false;
};

class FrmEventConfig : public QDialog {
    Q_OBJECT
public:
    FrmEventConfig(EventConfigController &controller, QWidget *parent = nullptr);
    ~FrmEventConfig() override;

    Ui::frmEventConfig &ui() { return *ui_; }
    QString tag() const { return tag_; }
    const InboxTimerSetting &inboxTimer() const { return timer_; }
    // The upload of "Upload Run/Work Order" (default: the results site).
    void setUploader(PageUploader upload) { upload_ = std::move(upload); }
    // The web site uploads' queue and file picker (tests set their own).
    void setWebSiteUpload(UploadQueue *queue, std::function<QString(QWidget *)> pick)
    {
        uploadQueue_ = queue;
        pickUploadFiles_ = std::move(pick);
    }

    // Activation: every control drawn anew from the event.
    void activate();
    // The parts of the activation: the event tab's boxes and event-type list,
    // the caption "Event Information (<event file>)" and the class grid.
    void InitEventTab();
    void SetConfigCaption();
    void FillClassesGrid();
    EventRowInput readEventTab() const;
    FtpSettingsForm readFtpFrame() const;
    void ShowConfigFrame(int index);
    void drawHeatLists();

    QListWidget *heatList(Side side, int heat) const;
    QLabel *countLabel(Side side, int heat) const;
    QLabel *heatLabel(Side side, int heat) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void okClicked();
    void cancelClicked();
    void editCategory();
    void editClass();
    void fillClassRow(int row);
    bool listPosition(const QObject *list, Side *side, int *heat) const;
    bool dropOn(QListWidget *target, QListWidget *source);

    Ui::frmEventConfig *ui_;
    EventConfigController &controller_;
    QString tag_;
    InboxTimerSetting timer_;
    PageUploader upload_;
    UploadQueue *uploadQueue_ = nullptr;
    std::function<QString(QWidget *)> pickUploadFiles_;
    grids::PublishContext uploadContext() const;
    QListWidget *dragSource_ = nullptr;
    bool shownOnce_ = false;
};

} // namespace vm::config

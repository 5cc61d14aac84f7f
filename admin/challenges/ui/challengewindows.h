#pragma once
// The challenge windows of VmAdmin. Each is opened with the open event's
// connection; the window forwards every action to its controller
// (admin/challenges) and draws it.

#include "challenges/quickregistration.h"

#include <QDialog>

#include <functional>

namespace Ui {
class dlgQuickReg;
}

namespace vm::challenges {

// "Quick Registration" (dlgQuickReg). OK copies the listed entrants and
// closes; `shown` is called for each copied entrant (the main window's
// tree).
class DlgQuickReg : public QDialog {
    Q_OBJECT
public:
    DlgQuickReg(DbConnection &target, std::function<void(const CopiedEntrant &)> shown, QWidget *parent = nullptr);
    ~DlgQuickReg() override;
    Ui::dlgQuickReg &ui() { return *ui_; }
    QuickRegistration &model() { return model_; }
    // The file pick's dialog; tests answer it.
    std::function<QString(QWidget *)> pickFile;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool typed(QKeyEvent *event);
    void draw();
    void selectCurrent();

    Ui::dlgQuickReg *ui_;
    QuickRegistration model_;
    std::function<void(const CopiedEntrant &)> shown_;
};

} // namespace vm::challenges

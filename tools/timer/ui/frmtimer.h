#pragma once
// VmTimer's window: the form (frmtimer.ui) over TimerSender. The car boxes
// are shown only for the two-car form; Send writes the drop file and the
// status label tells what was sent or why nothing was.

#include "timersender.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmTimer;
}

namespace vm::timerapp {

class FrmTimer : public QWidget {
    Q_OBJECT
public:
    explicit FrmTimer(tools::TimerSender sender, QWidget *parent = nullptr);
    ~FrmTimer() override;

private:
    void showFields();
    void send();

    std::unique_ptr<Ui::frmTimer> ui_;
    tools::TimerSender sender_;
};

} // namespace vm::timerapp

#pragma once
// VmKas's main window (XLConnect): the two lanes' result panes over the
// headless desk (engine/kasdesk.h), its shell buttons (Reset All, Options,
// Find Tree) and, in the test mode, the simulated input and the serial log.
// The window forwards the operator's actions to the desk and draws its
// models; it keeps no state of its own. Activating the window again changes
// no pane.

#include "engine/kasdesk.h"

#include <QMainWindow>

#include <array>
#include <memory>

namespace Ui
{
class XLConnect;
}

namespace vm::twolane {

class ResultsPane;

class XLConnect : public QMainWindow {
    Q_OBJECT
public:
    explicit XLConnect(KasDesk &desk, QWidget *parent = nullptr);
    ~XLConnect() override;

    // The test mode's controls: the simulated input, "Send to COM Port" and
    // the serial log.
    void setTestMode(bool on);
    // cmdOptions: the options dialog, modal.
    void showOptions();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void drawPane(int n);
    void drawShell();

    std::unique_ptr<Ui::XLConnect> ui_;
    KasDesk &desk_;
    std::array<ResultsPane *, kPaneCount> panes_{};
};

} // namespace vm::twolane

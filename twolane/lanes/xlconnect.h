#pragma once
// VmKas's main window (XLConnect): the two lanes' result panes over the
// headless desk (engine/kasdesk.h), the four car input boxes with Drop, the
// "Time" captions between the lanes, its shell buttons (Reset All, Options,
// Find Tree, Start Tree, Clear Tree, End Finish, Drop Names, Pause) and, in
// the test mode, the simulated input, the serial log and the on-screen tree.
// The window forwards the operator's actions to the desk and draws its
// models; it keeps no state of its own. Activating the window again changes
// no pane.

#include "engine/kasdesk.h"

#include <QMainWindow>
#include <QPixmap>

class QLineEdit;

#include <array>
#include <memory>

namespace Ui
{
class XLConnect;
}

namespace vm::twolane {

class LadderFrame;
class LaneSlipPrinter;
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
    // PrintTimeSlip after a finish (the printer of the slips).
    LaneSlipPrinter &slipPrinter() { return *slipPrinter_; }

    // HideInputTip: the tip list hidden and owned by no box.
    void HideInputTip();
    int inputTipOwner() const { return tipOwner_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // Form_Resize: the highlight back on box 0, the logo fitted again.
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawPane(int n);
    void drawShell();
    void drawInputs();
    void drawLamps();
    void highlight(int box);
    void wirePane(ResultsPane *pane);
    QLineEdit *carInput(int box) const;
    // The window in and out of a loaded ladder: the button row on top with
    // Drop Names beside the pairing buttons, a plain "Time" caption over the
    // top pair, the ladder under the top panes; leaving puts them back.
    void placeLadderControls(bool ladder);

    std::unique_ptr<Ui::XLConnect> ui_;
    KasDesk &desk_;
    std::array<ResultsPane *, kPaneCount> panes_{};
    QPixmap logo_;
    int tipOwner_ = -1;
    LadderFrame *ladder_ = nullptr; // the challenge ladder under the panes
    bool ladderPlaced_ = false;
    int dropNamesIndex_ = -1; // Drop Names' place in the button row
    LaneSlipPrinter *slipPrinter_ = nullptr;
};

} // namespace vm::twolane

#pragma once
// VmKas's main window (XLConnect): the two lanes' result panes over the
// headless desk (engine/kasdesk.h), the four car input boxes with Drop, the
// "Time" captions between the lanes, its shell buttons (Reset All, Options,
// Find Tree, Start Tree, Clear Tree, End Finish, Drop Names, Pause) and, in
// the test mode, the simulated input, the serial log, the on-screen tree and
// the run file's replay (datlist.h).
// The window forwards the operator's actions to the desk and draws its
// models; it keeps no state of its own. Activating the window again changes
// no pane.

#include "engine/kasdesk.h"

#include <QMainWindow>
#include <QPixmap>

class QKeyEvent;
class QLineEdit;

class QTableView;

#include <array>
#include <functional>
#include <memory>

namespace Ui
{
class XLConnect;
}

namespace vm::twolane {

class LadderFrame;
class LaneSlipPrinter;
class ResultsPane;

// The window's first look at every key pressed in it (installed on the
// application): `preview` sees the key once, before the control with the
// focus (or the window, when no control has it); true keeps the key from
// going further.
class WindowKeyPreview : public QObject {
public:
    WindowKeyPreview(QWidget *window, std::function<bool(const QKeyEvent &)> preview);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    std::function<bool(const QKeyEvent &)> preview_;
};

class XLConnect : public QMainWindow {
    Q_OBJECT
public:
    explicit XLConnect(KasDesk &desk, QWidget *parent = nullptr);
    ~XLConnect() override;

    // The test mode's controls: the simulated input, "Send to COM Port" and
    // the serial log.
    void setTestMode(bool on);
    // The hidden switch on the logo (a button released over it): with Shift,
    // Ctrl or Alt held, the left button switches the test mode on; any other
    // button shows "TEST MODE", colours Options blue and starts the drop-file
    // reader without switching the test mode on. Without a modifier: nothing.
    void picVelmarLogo_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // cmdOptions: the options dialog, modal.
    void showOptions();
    // PrintTimeSlip after a finish (the printer of the slips).
    LaneSlipPrinter &slipPrinter() { return *slipPrinter_; }

    // HideInputTip: the tip list hidden and owned by no box.
    void HideInputTip();
    // FillCarNumberTips: up to ten cars matching the text listed at (left,
    // top) with the given width (the place right under the typed box); the
    // list stays hidden when none matches.
    void FillCarNumberTips(const QString &text, int left, int top, int width);
    int inputTipOwner() const { return tipOwner_; }
    // The waiting-car list of a lane (gridList 0 left, 1 right).
    QTableView *gridList(int lane) const;
    // gridList DblClick: "Enter Car/Class" asked, the answer added to the
    // lane's list (a member number, a car, or "MANUAL" to hide the list).
    void addCarByHand(int lane);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Form_Resize: the highlight back on box 0, the logo fitted again.
    void resizeEvent(QResizeEvent *event) override;
    // The input boxes' and the tip list's keys; gridList KeyUp: Delete
    // removes the selected car; a double click below a list's rows asks for
    // a car as one on a row does.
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
    void setUpWaitingLists();
    // gridList KeyUp and a double click below a list's rows; true when taken.
    bool waitingListEvent(QObject *watched, QEvent *event);
    // The tip list: the box typed in shows its tips; a double click or Enter
    // takes one into the highlighted box (box 0 for a key when none is),
    // Esc goes back to the box, Up on the first tip too.
    void showTipsFor(int box);
    int tipTargetBox() const;
    void takeTip(int box);
    bool tipListEvent(QObject *watched, QEvent *event);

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

#pragma once
// VmAnnounce's main window: the commentary box (txtTicker), the cars on
// course (lstGrid) or the index view (frmOzmIndex), and the standings grid
// (displayGrid) under its caption (lbClassDisplay). It shows what the
// controller holds; every key is an action whose shortcut is the key.

#include <QWidget>
#include <memory>

class QAction;
class QTimer;

namespace Ui {
class MainForm;
}

namespace vm::announcer {
class AnnounceController;
}

namespace vm::announceapp {

class DlgClass;

// The standings grid's top row after one wheel turn (rows counted from 0,
// the head row not among them): a turn towards the user (delta 0 or less)
// moves down, away from the user moves up; by one row, or with Ctrl held by
// the whole part of gridHeight / headHeight - 3 rows; never past the last
// row nor above the first.
int WheelTopRow(int topRow, int rowCount, int delta, bool ctrl, int gridHeight, int headHeight);

class MainForm : public QWidget {
    Q_OBJECT
public:
    MainForm(announcer::AnnounceController &controller, const QString &caption, QWidget *parent = nullptr);
    ~MainForm() override;

    QTimer *refreshTimer() const { return timer1_; }
    // The class picker while open (it is opened window-modal).
    DlgClass *classPicker() const { return picker_; }
    void openClassPicker(const QString &letter);
    // A wheel turn over the window: scrolls the standings grid when it is
    // the active control (keyState holds the modifiers, x and y the pointer).
    void MouseWheel(Qt::KeyboardModifiers keyState, int delta, int x, int y);
    void openOptions();
    void confirmClearPendingUpdates();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addKey(const QString &name, const QKeySequence &keys, int key, const QString &text, bool keypad = false);
    void onKey(int key, const QString &text, bool keypad);
    void showLogo(int logoWidth, int logoHeight);
    void changeFonts(int step);
    void showTicker();
    void showCars();
    void showGrid();
    void showIndexView();
    void showOzmIndexList();
    void showHeld();
    void showStatus();
    void showWindowIcon();

    std::unique_ptr<Ui::MainForm> ui_;
    announcer::AnnounceController &controller_;
    QTimer *timer1_ = nullptr;
    DlgClass *picker_ = nullptr;
    int rowHeight_ = 17;
};

} // namespace vm::announceapp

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

class MainForm : public QWidget {
    Q_OBJECT
public:
    MainForm(announcer::AnnounceController &controller, const QString &caption, QWidget *parent = nullptr);
    ~MainForm() override;

    QTimer *refreshTimer() const { return timer1_; }
    // The class picker while open (it is opened window-modal).
    DlgClass *classPicker() const { return picker_; }
    void openClassPicker(const QString &letter);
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

    std::unique_ptr<Ui::MainForm> ui_;
    announcer::AnnounceController &controller_;
    QTimer *timer1_ = nullptr;
    DlgClass *picker_ = nullptr;
    int rowHeight_ = 17;
};

} // namespace vm::announceapp

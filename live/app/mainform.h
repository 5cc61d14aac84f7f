#pragma once
// VmLive's main window: the status box (tbLive) where every publishing step
// writes a time-stamped line, the Options button, "Day/Course 2", and the
// knockout index view (frmOzmIndex). The polling timer Timer1 drives the
// controller every 250 ms; every key is an action whose shortcut is the key.
// Closing the window stops the intake and ends this program only.

#include <QWidget>
#include <functional>
#include <memory>

class QTimer;

namespace Ui {
class MainForm;
}

namespace vm {
class ClassPicker;
}
namespace vm::live {
class LiveController;
}

namespace vm::liveapp {

class MainForm : public QWidget {
    Q_OBJECT
public:
    MainForm(live::LiveController &controller, const QString &caption, QWidget *parent = nullptr);
    ~MainForm() override;

    QTimer *pollTimer() const { return timer1_; }
    // Arms Timer1 (250 ms) and runs the intake's first step.
    void startIntake();
    // What the Options button opens (the program sets it).
    void setOptionsHandler(std::function<void(QWidget *)> handler) { optionsHandler_ = std::move(handler); }
    // The class picker for a letter typed on the window.
    void openClassPicker(const QString &letter);
    // The class picker while open (window-modal).
    ClassPicker *classPicker() const { return picker_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addKey(const QString &name, const QKeySequence &keys, int key, const QString &text);
    void onKey(int key, const QString &text);
    void showStatus();
    void showIndexView();

    std::unique_ptr<Ui::MainForm> ui_;
    live::LiveController &controller_;
    QTimer *timer1_ = nullptr;
    std::function<void(QWidget *)> optionsHandler_;
    ClassPicker *picker_ = nullptr;
};

} // namespace vm::liveapp

#pragma once
// The check-in desk window: the form dlgRegistrationCheckin over a
// CheckInDesk. The window draws the desk's grid model (the tick of a
// checked-in row in column 0), keeps the label options and the printer list
// in the desk's settings and forwards the operator's actions; the desk does
// the work.

#include "checkindesk.h"

#include <QDialog>
#include <functional>

class QLabel;

namespace Ui {
class dlgRegistrationCheckin;
}

namespace vm::checkin {

// What the window needs of the main window: the scanner port's label text
// ("COM3", "No Scanner"), choosing the port (the label to caption), and the
// label Close hands back.
struct DeskWindowHooks {
    std::function<QString()> portLabel;
    std::function<void(QLabel *)> choosePort;
    std::function<void(const QString &)> closedWithPortLabel;
    // The installed printers by name, and the program's current one
    // (defaults: the platform's list and default printer).
    std::function<QStringList()> printers;
    std::function<QString()> currentPrinter;
};

class DlgRegistrationCheckin : public QDialog {
    Q_OBJECT
public:
    DlgRegistrationCheckin(CheckInDesk &desk, DeskWindowHooks hooks, QWidget *parent = nullptr);
    ~DlgRegistrationCheckin() override;

    Ui::dlgRegistrationCheckin &ui() { return *ui_; }
    CheckInDesk &desk() { return desk_; }

Q_SIGNALS:
    // The window was closed (Close or the frame): the desk is unloaded.
    void deskClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillPrinters();
    void ShowGridRow(int row, bool scroll);
    void settingsToWindow();
    void cmdCloseClick();

    CheckInDesk &desk_;
    DeskWindowHooks hooks_;
    Ui::dlgRegistrationCheckin *ui_;
    bool closing_ = false;
};

} // namespace vm::checkin

#pragma once
// frmSplitTMR: split the open event by classes into a new file, or join
// several event files into one. Opened with the open event's name, its
// Event_Name and its classes (index-only classes left out by the opener).

#include <QDialog>
#include <QStringList>

namespace Ui {
class frmSplitTMR;
}

namespace vm {

class FrmSplitTMR : public QDialog {
    Q_OBJECT
public:
    FrmSplitTMR(const QString &openEventName, const QString &eventName, const QStringList &classes,
                QWidget *parent = nullptr);
    ~FrmSplitTMR() override;
    Ui::frmSplitTMR &ui() { return *ui_; }

    void loadNewClasses();
    void split();
    void join();
    void pickJoinFiles();

private:
    Ui::frmSplitTMR *ui_;
    QString openEvent_;
};

} // namespace vm

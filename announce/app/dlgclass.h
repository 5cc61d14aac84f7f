#pragma once
// The class picker "Enter Class to Display": the keys typed build a code in
// clEnter; Enter hands it to the controller, which shows the class (or an
// index view) or refuses it with a beep and an empty code.

#include <QDialog>
#include <memory>

namespace Ui {
class DlgClass;
}

namespace vm::announcer {
class AnnounceController;
}

namespace vm::announceapp {

class DlgClass : public QDialog {
    Q_OBJECT
public:
    DlgClass(announcer::AnnounceController &controller, QWidget *parent = nullptr);
    ~DlgClass() override;

    void setCode(const QString &code);
    QString code() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::DlgClass> ui_;
    announcer::AnnounceController &controller_;
};

} // namespace vm::announceapp

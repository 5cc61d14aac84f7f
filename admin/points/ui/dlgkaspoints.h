#pragma once
// "Season Points": the event files of a season, the eligibility rules, the
// season table in the grid and its exports. The form is dlgkaspoints.ui;
// this class connects it to its controller and does nothing else.

#include "pointswindowcontroller.h"

#include <QDialog>

#include <memory>

namespace Ui {
class DlgKasPoints;
}

namespace vm {
class SettingsProfile;
}

namespace vm::seasonpoints {

class DlgKasPoints : public QDialog {
    Q_OBJECT
public:
    DlgKasPoints(SettingsProfile &profile, const QString &programFolder, QWidget *parent = nullptr);
    ~DlgKasPoints() override;
    Ui::DlgKasPoints &ui() { return *ui_; }
    PointsWindowController &controller() { return *controller_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::DlgKasPoints> ui_;
    std::unique_ptr<PointsWindowController> controller_;
};

} // namespace vm::seasonpoints

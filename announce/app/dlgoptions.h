#pragma once
// The announcer's options: the web-upload values in memory (never written to
// the settings file) and "Update ALL Classes to Web". OK applies the
// controls; Cancel changes nothing, and opening the dialog changes nothing
// either (the switches it does not show keep their values).

#include <QDialog>
#include <memory>

namespace Ui {
class dlgOptions;
}

namespace vm::announcer {
class AnnounceController;
struct AnnounceSettings;
}

namespace vm::announceapp {

class AnnounceOptionsDialog : public QDialog {
    Q_OBJECT
public:
    AnnounceOptionsDialog(announcer::AnnounceController &controller, QWidget *parent = nullptr);
    ~AnnounceOptionsDialog() override;

    // Copies the controls into the settings in memory.
    void applyOptions();

private:
    void updateAll();

    std::unique_ptr<Ui::dlgOptions> ui_;
    announcer::AnnounceController &controller_;
};

} // namespace vm::announceapp

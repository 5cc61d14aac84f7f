#pragma once
// The options dialog (DlgOptions): shows the settings for editing; OK takes
// the controls back into the settings in memory (kasoptions.h) and the
// window then has the desk write them and open changed ports again; Cancel
// leaves them. "Left" and "Right" send the test text to a lane display with
// the settings in force; "Test Tree" runs the DDI tree test.

#include "engine/kasoptions.h"

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;

namespace Ui
{
class DlgOptions;
}

namespace vm::twolane {

class DlgOptions : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(int lane, const QString &text)> sendToDisplay;
        std::function<void()> testTree;
    };
    DlgOptions(KasSettings &settings, Hooks hooks, QWidget *parent = nullptr);
    ~DlgOptions() override;

    // What the controls hold now.
    OptionsForm form() const;

private:
    void showForm(const OptionsForm &form);
    void timerTypeChosen(int type);
    void ok();

    std::unique_ptr<Ui::DlgOptions> ui_;
    KasSettings &settings_;
    Hooks hooks_;
    QButtonGroup *timerType_, *chalCone_, *treeType_, *ddiPort_;
};

} // namespace vm::twolane

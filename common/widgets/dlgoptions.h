#pragma once
// dlgOptions: a fixed-size dialog offering two choices. The caller sets
// OptionsPrompt() to "caption|first choice|second choice" and OptionsChoice()
// to "", runs the dialog modally and reads OptionsChoice(): "OPTION1",
// "OPTION2", or "" after Cancel. Closing it with the title-bar box leaves the
// choice as the caller set it.

#include <QDialog>
#include <QString>

class QRadioButton;

namespace vm
{

// The program-wide prompt and answer of the dialog.
QString &OptionsPrompt();
QString &OptionsChoice();

class DlgOptions : public QDialog
{
    Q_OBJECT
public:
    explicit DlgOptions(QWidget *parent = nullptr);

private:
    void onOk();
    void onCancel();

    QRadioButton *option1_;
    QRadioButton *option2_;
};

} // namespace vm

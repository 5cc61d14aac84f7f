#pragma once
// The class picker "Enter Class to Display" (form DlgClass) of the announcer
// and the live program: the keys typed build a code in clEnter (letters
// upper-cased, digits and the program's extra characters; Backspace takes
// the last one off); Enter hands the code to the program, which shows what
// it names and closes the picker, or refuses it: a beep and an empty code,
// the picker stays. Escape, and F4 let go, close it.

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class DlgClass;
}

namespace vm {

class ClassPicker : public QDialog {
    Q_OBJECT
public:
    // enter returns true when the code was taken (the picker closes).
    ClassPicker(std::function<bool(const QString &)> enter, const QString &extraChars, QWidget *parent = nullptr);
    ~ClassPicker() override;

    void setCode(const QString &code);
    QString code() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::DlgClass> ui_;
    std::function<bool(const QString &)> enter_;
    QString extraChars_;
};

} // namespace vm

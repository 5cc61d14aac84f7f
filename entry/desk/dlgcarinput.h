#pragma once
// The pop-up car entry of the timing desk (DlgCarInput): opened by a digit
// typed on the finish list (that digit shows in its label clEnter and starts
// the entry; the rest is typed into the box) or by Ctrl+I with the prompt "Enter Car/Class in Grid". Enter
// accepts, Escape cancels. It opens without a nested event loop; the window
// reads the entry when it is accepted.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace vm
{

class DlgCarInput : public QDialog
{
    Q_OBJECT
public:
    explicit DlgCarInput(QWidget *parent = nullptr);

    // Starts a new entry: `firstKey` typed already (may be empty), `prompt`
    // the caption of clEnter when no key started it.
    void start(const QString &firstKey, const QString &prompt, bool insertAtCurrent);
    QString entry() const;
    bool insertAtCurrent() const { return insert_; }
    QLineEdit *entryBox() const { return box_; }

private:
    QLabel *clEnter_;
    QLineEdit *box_;
    QString prefix_; // the key that opened the entry, shown in clEnter
    bool insert_ = false;
};

} // namespace vm

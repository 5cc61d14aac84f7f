#pragma once
// The car entry pop-up of the timing desk (DlgCarInput, "Enter Car/Class").
// Its label clEnter is the entry: the form takes every key first, so typing
// goes into clEnter whichever control has the focus. lbInputTip lists the
// registered cars the entry may mean (CarNumToolTips).
//
// Opened by a digit typed on the finish list, Enter resolves the entry and
// adds the car itself (CarEntryPopup); the pop-up then closes with an empty
// entry. Opened as a prompt (no first key: the insert and missed-car
// commands), Enter only accepts the typed entry for the window to use. It
// never runs a nested event loop: the window opens it and reacts to
// finished().

#include "deskcore/carentrypopup.h"

#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace vm
{

class DlgCarInput : public QDialog
{
    Q_OBJECT
public:
    explicit DlgCarInput(QWidget *parent = nullptr);
    ~DlgCarInput() override;

    // The desk the entry is added to and the window's hooks; without them
    // Enter only accepts the entry.
    void attach(FinishListEditor &desk, const CarPopupHooks &hooks);

    // Starts a new entry: `firstKey` typed already (empty for a prompt),
    // `prompt` the caption of a prompt.
    void start(const QString &firstKey, const QString &prompt, bool insertAtCurrent);
    QString entry() const;
    bool insertAtCurrent() const { return insert_; }
    // The control that takes the typed keys (the form, as every key goes to
    // it first).
    QWidget *entryBox() const;
    QLabel *entryLabel() const { return clEnter_; }
    QListWidget *suggestionList() const { return lbInputTip_; }
    CarEntryPopup *logic() const { return logic_.get(); }
    // The outcome of the last Enter of a car entry.
    const CarCommit &lastCommit() const { return last_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool tipsOn() const;
    void setEntry(const QString &text);
    void refreshSuggestions(); // clEnter_Change
    void hideSuggestions();
    void commitEntry(); // Enter
    void takeSuggestion(QListWidgetItem *item);

    QLabel *clEnter_;
    QListWidget *lbInputTip_;
    std::unique_ptr<CarEntryPopup> logic_;
    FinishListEditor *desk_ = nullptr;
    CarCommit last_;
    bool carEntry_ = false; // opened by a digit: Enter adds the car
    bool insert_ = false;
};

} // namespace vm

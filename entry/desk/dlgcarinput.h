#pragma once
// The car entry pop-up of the timing desk (DlgCarInput, "Enter Car/Class").
// Its label clEnter is the entry: the form takes every key first, so typing
// goes into clEnter whichever control has the focus. lbInputTip lists the
// registered cars the entry may mean (CarNumToolTips).
//
// Opened by a digit typed on the finish list, Enter resolves the entry and
// adds the car itself (CarEntryPopup); the pop-up then closes with an empty
// entry. A car that is refused is named in lbResult (the pop-up stays open
// for the next try). Opened as a prompt (no first key: the insert and
// missed-car commands), Enter only accepts the typed entry for the window to
// use. It never runs a nested event loop: the window opens it with popUp()
// and reacts to finished().
//
// No typed key is lost: a barcode scanner types the next key a few
// milliseconds after the first, before the window system has moved the
// keyboard to the pop-up. So the pop-up is not modal in the window system's
// sense (a window blocked by a modal one drops its keys); while it is open it
// takes every key that reaches its parent window and keeps the mouse off
// that window, which makes it modal for the operator.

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
    // Shows the started pop-up over its parent window and gives it the keys.
    void popUp();
    QString entry() const;
    bool insertAtCurrent() const { return insert_; }
    // The control that takes the typed keys (the form, as every key goes to
    // it first).
    QWidget *entryBox() const;
    QLabel *entryLabel() const { return clEnter_; }
    QListWidget *suggestionList() const { return lbInputTip_; }
    // Why the last entry was refused (hidden when it was not).
    QLabel *resultLabel() const { return lbResult_; }
    CarEntryPopup *logic() const { return logic_.get(); }
    // The outcome of the last Enter of a car entry.
    const CarCommit &lastCommit() const { return last_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool tipsOn() const;
    void fitHeight();
    void showResult(const QString &text);
    // A widget of the parent window (not of the pop-up).
    bool ofParentWindow(QObject *watched) const;
    void setEntry(const QString &text);
    void refreshSuggestions(); // clEnter_Change
    void hideSuggestions();
    void commitEntry(); // Enter
    void takeSuggestion(QListWidgetItem *item);

    QLabel *clEnter_;
    QLabel *lbResult_;
    QListWidget *lbInputTip_;
    std::unique_ptr<CarEntryPopup> logic_;
    FinishListEditor *desk_ = nullptr;
    CarCommit last_;
    bool carEntry_ = false; // opened by a digit: Enter adds the car
    bool insert_ = false;
};

} // namespace vm

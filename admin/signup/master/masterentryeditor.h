#pragma once
// The master driver editor without its window: one master driver with one
// of the driver's cars, its four pages, the Next button's own counter, the
// changed flag, the checks before a save and the save through
// SaveMasterEntry. The window copies its controls into form() and back and
// puts the focus where focusField() names.
//
// Guarantees:
// - Nothing is written unless the checks pass; a failed save leaves the
//   form as the user typed it, and the two rows change together or not at
//   all (SaveMasterEntry is one unit of work).
// - Cancel with unsaved edits asks first; only a successful save or an
//   explicit No closes the window.

#include "core/messages.h"
#include "entrants/masterrecords.h"

#include <QString>
#include <QVector>
#include <functional>

namespace vm {
class DbConnection;
class ManufacturerLists;
} // namespace vm

namespace vm::entrymaster {

// One item of a maker box: its text and its item data (the maker's code,
// -1 for "Add...").
struct MakerItem {
    QString text;
    int code = -1;
};

// The items of a maker box: every name of the kind with its code, and
// "Add..." with -1, sorted by text without regard to case as the boxes sort.
QVector<MakerItem> MakerComboItems(const ManufacturerLists &lists, int kind);

// The car number box takes digits and "." (and Backspace); every other
// typed character is dropped.
bool CarNumberKeyAllowed(QChar c);

class MasterEntryEditor {
public:
    // A question with Yes, No and Cancel (text, title).
    using AskYesNoCancel = std::function<Answer(const QString &text, const QString &title)>;
    // The database a maker kind's list is stored in (nullptr: none open).
    using KindDatabase = std::function<DbConnection *(int kind)>;

    MasterEntryEditor(DbConnection &master, ManufacturerLists &makers, KindDatabase kindDatabase = {});

    // EditMasterRecord: fills the form from the driver and car. False (after
    // its message) when either row cannot be read. Page 0, Next counter 0.
    bool load(qint64 driverKey, qint64 carKey);
    MasterEntryForm &form() { return form_; }
    const MasterEntryForm &form() const { return form_; }

    // The window became active: the Next counter's page is shown, the focus
    // goes to the car number and the changed flag is cleared.
    void activate();
    void markChanged() { changed_ = true; }
    bool changed() const { return changed_; }

    // The page (0..3) and the focus to its first field.
    void ShowMasterEntryPage(int page);
    // A tab chosen by hand (0..3): its page; the Next counter stays.
    void chooseTab(int tab) { ShowMasterEntryPage(tab); }
    // Next: the counter moves on (after the last page back to the first).
    void next();
    int page() const { return page_; }
    int nextCounter() const { return nextCounter_; }
    // The object name of the control that gets the focus.
    const QString &focusField() const { return focus_; }

    // The first failed check shows its message, shows
    // the field's page and puts the focus on it.
    bool ValidateMasterEntry();
    // Validate, then save; a failed save shows "Cannot
    // save driver Info" (title "Error!") after the save's own message.
    bool CommitMasterEntry();
    // "&Save, Return": true when the window closes.
    bool saveAndReturn() { return CommitMasterEntry(); }
    // "Cancel, &Return": true when the window closes.
    bool cancel(const AskYesNoCancel &ask);

    // The items of the maker box of a kind, and the position in them of the
    // form's code for that kind (-1: none selected).
    QVector<MakerItem> makerItems(int kind) const { return MakerComboItems(makers_, kind); }
    int makerPosition(int kind) const;
    // A maker chosen in a box (its item data); marks the form changed.
    void chooseMaker(int kind, int code);
    // "Add..." chosen in a kind's box: a full list refuses before asking;
    // otherwise `askName` gives the name (empty: cancelled). On success the
    // new maker is chosen and its code returned; otherwise the box has no
    // maker chosen and -1 is returned.
    int addMaker(int kind, const std::function<QString(const QString &prompt)> &askName);

private:
    DbConnection &master_;
    ManufacturerLists &makers_;
    KindDatabase kindDatabase_;
    MasterEntryForm form_;
    bool changed_ = false;
    int page_ = 0;
    int nextCounter_ = 0;
    QString focus_ = QStringLiteral("txtNumber");
};

} // namespace vm::entrymaster

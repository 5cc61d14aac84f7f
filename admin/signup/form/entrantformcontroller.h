#pragma once
// The entrant form ("Driver Information") without its window: one Driver
// row with its car, payment, makers, membership and work assignment, in
// three modes (a new entrant, an existing one, a driver and car carried
// over from the master database).
//
// The window copies its controls into form() before every action and draws
// this state after it. The controller keeps what the form shows besides the
// field texts: caption, lists, visible controls, the page, the changed-flag,
// the car number's colour and the move buttons. It runs the checks and the
// save (one unit of work through EntrantRecords::SaveEntrant); the opener's
// class and driver tree follows each stored entrant through the hooks.
// Messages go through the message sink; questions and dialogs through the
// hooks, so tests answer them.

#include "entrydefaults.h"
#include "entrantvalidation.h"

#include "entrants/entrantform.h"
#include "entrants/entrants.h"
#include "entrants/manufacturers.h"
#include "core/messages.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

namespace vm {
class ClassDriverTree;
class DbConnection;
}

namespace vm::entrantform {

enum class EntrantFormMode { NewEntrant, ExistingEntrant, FromMaster };

// What the opener gives the form.
struct EntrantFormSetup {
    DbConnection *event = nullptr;  // the open event
    DbConnection *master = nullptr; // the master database (maker kinds 2 to 6); may be closed
    EntrantSettings settings;       // score method, auto check-in, the event's name
    bool readOnly = false;          // the event is locked
    int firstEntryPanel = 0;        // the entry defaults' first page
    bool moveOption = false;        // the Move to... frame (off by default)
    bool pushOption = false;        // the SaveRestAPI button (off by default)
    const ClassDriverTree *tree = nullptr; // the opener's tree, for Next # and Prev #
};

// An item of a maker list: the name and its code ("Add..." carries -1).
struct MakerItem {
    QString text;
    int code = -1;
};

struct EntrantFormHooks {
    // An entrant was stored: oldClass/oldNumber empty for a new one.
    std::function<void(const QString &oldClass, const QString &oldNumber, const db::DriverRecord &stored)> stored;
    // Save, Return changed the class: the whole tree again, the class chosen.
    std::function<void(const QString &classDes)> classChanged;
    // The current entrant moved to another tree entry (Next #, Prev #).
    std::function<void(const QString &classDes, const QString &number)> selected;
    // "Driver has changed. Save changes?": Yes, No or Cancel.
    std::function<Answer(const QString &text)> askSaveChanges;
    // The new maker's name ("" when cancelled).
    std::function<QString(const QString &prompt)> inputBox;
    // The entrant or results print dialog (kind 0 entrants, 1 results) for
    // the current entrant's class.
    std::function<void(int printKind)> printDialog;
    // The entry defaults window; answers the first page now chosen.
    std::function<int()> entryDefaults;
};

class EntrantFormController {
public:
    // Form_Load: lists (makers, payment, classes, work days), the work
    // controls and the move frame.
    explicit EntrantFormController(const EntrantFormSetup &setup);

    EntrantFormHooks &hooks() { return hooks_; }

    // Sets the mode and the selection. Existing: loads the entrant of
    // (class, car number); false when it cannot be read ("Unable to read
    // driver data to form" was shown) and the form must not be shown.
    // FromMaster: `fill` holds the master driver and car, the keys are kept
    // for the save.
    bool open(EntrantFormMode mode, const QString &currentClass, const QString &currentCarNumber,
              const EntrantForm *fill = nullptr, qint64 masterDriverKey = 0, qint64 masterCarKey = 0);
    // Form_Activate: the set-up, then the changed-flag cleared and the class
    // at opening taken.
    void activate();
    // SetUpEntrantForm.
    void setUp();

    // ---- State the window draws ----------------------------------------------------
    EntrantForm &form() { return form_; }
    const EntrantForm &form() const { return form_; }
    EntrantFormMode mode() const { return mode_; }
    // The form edits an existing Driver row (not a new entrant, not a
    // registration from the master database).
    bool EditingExistingEntry() const { return mode_ == EntrantFormMode::ExistingEntrant; }
    const QString &caption() const { return caption_; }
    const QStringList &classItems() const { return classItems_; }
    const QStringList &indexClassItems() const { return indexItems_; }
    int classIndex() const { return classIndex_; }
    int indexClassIndex() const { return indexIndex_; }
    bool indexClassVisible() const { return indexVisible_; }
    const std::array<QVector<MakerItem>, kMakerKinds> &makerItems() const { return makerItems_; }
    static QStringList payMethods();
    const QStringList &workDayItems() const { return workDayItems_; }
    const QStringList &positions() const { return positions_; }
    bool workControls() const { return workTable_; }
    bool medicalVisible() const { return medical_; }
    bool skipChallengeVisible() const { return skipChallenge_; }
    bool saveContinueVisible() const { return saveContinue_; }
    bool moveVisible() const { return moveVisible_; }
    bool pushVisible() const { return setup_.pushOption; }
    QString rookieCaption() const;
    int page() const { return page_; }
    const QString &focus() const { return focus_; }
    bool changed() const { return changed_; }
    NumberColour numberColour() const { return colour_; }
    const QString &numberTag() const { return numberTag_; }
    bool prevEnabled() const { return prevEnabled_; }
    bool nextEnabled() const { return nextEnabled_; }
    bool saveIsDefault() const { return saveIsDefault_; }
    int scoreMethod() const { return setup_.settings.scoreMethod; }
    const std::optional<LastSavedEntrant> &lastSaved() const { return lastSaved_; }
    const ManufacturerLists &makers() const { return makers_; }
    const EntrantContext &context() const { return ctx_; }

    // ---- The user's actions --------------------------------------------------------
    void showPage(int page); // ShowEntryPage
    void nextTab();          // Ne&xt ->
    void chooseClass(int index);
    void chooseIndexClass(int index);
    void markChanged() { changed_ = true; }
    // The key filter of txtNumber (a null QChar: dropped).
    QChar filterNumberKey(QChar typed) const;
    // The text of txtNumber changed: the first change only ends "NotInit".
    void numberChanged(const QString &text);
    // A maker list's item was chosen; "Add..." asks for a name and adds it
    // (the list then selects the new item, or nothing).
    void chooseMaker(int kind, int itemIndex);
    // Work Auto Assign; Blank (writes the file into `folder`, then "Done").
    void workAutoAssign();
    bool writeBlankList(const QString &folder);
    // Con&fig...: the entry defaults window, then a full activation.
    void config();

    enum class Leave { Stay, Close };
    // SaveDriverEntry: true when the caller may go on as after a save.
    bool saveDriverEntry();
    Leave saveReturn();
    void saveContinue();
    Leave cancel();
    Leave moveNext();
    Leave movePrevious();
    void print(int printKind);

    // Test seam, handed to the entrant store's unit of work.
    std::function<bool(const QString &step)> faultAt;

private:
    void fillClassLists();
    void FillManufacturerCombos();
    void initEntrantFields();
    void clearEntrantForm();
    void showIndexClassChoice();
    void collectSelections();
    Leave move(bool forward);
    int currentNode() const;
    bool siblingExists(int node, bool forward) const;
    int sibling(int node, bool forward) const;

    EntrantFormSetup setup_;
    EntrantFormHooks hooks_;
    EntrantRecords records_;
    ManufacturerLists makers_;
    EntrantForm form_;
    EntrantContext ctx_;
    EntrantFormMode mode_ = EntrantFormMode::NewEntrant;
    QString currentClass_, currentCar_;
    QString caption_;
    QStringList classItems_, indexItems_;
    QVector<int> classScoring_;
    int classIndex_ = -1, indexIndex_ = -1;
    bool indexVisible_ = false;
    std::array<QVector<MakerItem>, kMakerKinds> makerItems_;
    QStringList workDayItems_;
    QStringList positions_;
    bool workTable_ = false, medical_ = false, skipChallenge_ = false;
    bool saveContinue_ = true, moveVisible_ = false;
    int family_ = 0;
    int page_ = 0;
    QString focus_;
    bool changed_ = false;
    bool written_ = false; // the last save step stored the entrant
    QString classAtOpening_;
    NumberColour colour_ = NumberColour::White;
    QString numberTag_ = QStringLiteral("NotInit");
    bool prevEnabled_ = true, nextEnabled_ = true, saveIsDefault_ = true;
    std::optional<LastSavedEntrant> lastSaved_;
};

// The object name of each page's first field.
QString FirstFieldOfPage(int page);

} // namespace vm::entrantform

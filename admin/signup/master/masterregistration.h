#pragma once
// Registration from the master database without its window: the search by
// last name or member number, the result lines with their keys, and the
// three commands on a chosen line (register the driver and car into the
// open event, edit them, delete the car and the driver's last car's driver).
//
// Guarantees:
// - The closing line of a search is never taken for a result: a command
//   without a usable selection does nothing.
// - Registration needs an open event; editing and deleting work on the
//   master database alone.
// - After an edit or a deletion the list is searched again with the same
//   criterion and text, so it shows what is stored.

#include "entrantformhook.h"
#include "masterentryeditor.h"

#include "entrants/masterrecords.h"

#include <QString>
#include <QVector>
#include <functional>

namespace vm {
class ClassTable;
class DbConnection;
class ManufacturerLists;
} // namespace vm

namespace vm::entrymaster {

class MasterRegistrationDesk {
public:
    struct Hooks {
        // The open event's connection; nullptr while no event is open.
        std::function<DbConnection *()> event;
        // Shows the entrant window pre-filled and returns when it closed.
        OpenEntrantFormHook openEntrantForm;
        // Shows the filled master editor modally and returns when it closed.
        std::function<void(MasterEntryEditor &)> showEditor;
        // The database of a maker kind's list, for the editor's "Add...".
        MasterEntryEditor::KindDatabase kindDatabase;
    };

    MasterRegistrationDesk(DbConnection &master, const ClassTable &classes, ManufacturerLists &makers, Hooks hooks);

    // The criterion: by last name (true, the start) or by member number.
    void setByLastName(bool on) { byLastName_ = on; }
    bool byLastName() const { return byLastName_; }
    // The search text; "&Search" is enabled when it is not blank.
    void setText(const QString &text);
    const QString &text() const { return text_; }
    bool searchEnabled() const { return searchEnabled_; }

    // "&Search": the list filled again (no line selected).
    void search();
    const QVector<MasterResultLine> &results() const { return results_; }
    // A click on a line (-1: none): enables the result buttons.
    void clickLine(int row);
    int selectedLine() const { return selected_; }
    bool registerEnabled() const { return registerEnabled_; }
    bool editEnabled() const { return editEnabled_; }
    bool deleteEnabled() const { return deleteEnabled_; }
    // A line is selected and it is not the closing line.
    bool usableSelection() const;

    // The keys of the selected line; both 0 without a usable
    // selection or keys.
    void selectedKeys(qint64 *driverKey, qint64 *carKey) const;

    // The three commands; each does nothing without a usable selection.
    // True when its work was done.
    bool registerSelected();
    bool editSelected();
    bool deleteSelected();

private:
    // selectedKeys, saying so when a key cannot be read (register, edit).
    bool readSelectedKeys(qint64 *driverKey, qint64 *carKey) const;

    DbConnection &master_;
    const ClassTable &classes_;
    ManufacturerLists &makers_;
    Hooks hooks_;
    bool byLastName_ = true;
    QString text_;
    bool searchEnabled_ = false;
    QVector<MasterResultLine> results_;
    int selected_ = -1;
    bool registerEnabled_ = false, editEnabled_ = false, deleteEnabled_ = false;
};

} // namespace vm::entrymaster

#pragma once
// The check-in desk without its window: the grid of entrants (standard or
// installation layout), the find box, the keys and mouse actions, checking
// in and out, the single-row reload after an edit, and the label settings.
// The window draws the model and forwards the operator's actions; VmAdmin's
// scanner handler drives the same find and check-in, with or without a
// window.
//
// Guarantees:
// - A row is ticked, and its label printed, only after its check-in was
//   stored (CheckInEntrant); a refused or failed write leaves the row as it
//   was and is reported.
// - A scan (FindMode::Scan) selects only the row whose member number is
//   exactly the scanned text; a typed find looks for the text anywhere in
//   the member number or the last name. A scan that finds no row refills the
//   grid once and looks again, so an entrant added since the desk loaded is
//   found.
// - Rows are addressed by the class and car number they show; the grid's
//   column positions are fixed (GridColumn).

#include "checkin.h"
#include "checkingrid.h"
#include "checkinlayout.h"

#include "entrants/entrantform.h"
#include "entrants/manufacturers.h"
#include "db/stores/driver/drivercolumns.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::checkin {

// The label options of the desk (settings of section APP_SETTINGS).
struct LabelOptions {
    QString font = QStringLiteral("Free 3 of 9"); // BarCodeFont
    QString fontSize = QStringLiteral("24");      // BarCodeFontSize, as typed
    bool printNumber = true;                      // BarCodePrintMemberNumber
    bool printName = true;                        // BarCodePrintName
    bool oneLine = false;                         // BarCodeOneLine ("Compact")
};

struct DeskSettings {
    bool autoPrint = false; // AutoPrintBarCode
    QString printer;        // BarCodePrinter: empty for the program's current printer
    LabelOptions label;
};

// Reads the desk's settings; read(key) gives the trimmed value of the key in
// APP_SETTINGS, empty when missing.
DeskSettings ReadDeskSettings(const std::function<QString(const QString &)> &read);
// The keys and values Close saves, in order; none when the size is blank.
QVector<QPair<QString, QString>> DeskSettingsToSave(const LabelOptions &label);

// The grid's new top row (data rows from 0) after one wheel step: the step
// is the number of heading-row heights the grid holds, less 50, and at least
// 10 rows; rotation above 0 (away from the user) scrolls up, stopping at the
// first row, anything else down, stopping at the last.
int WheelTopRow(int top, int rows, double gridHeight, double headingHeight, int rotation);

// The grid's rows for a view: eleven columns, the headings of the layout,
// the check-in mark as CheckedInRole (the window draws the tick).
class CheckInGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int CheckedInRole = Qt::UserRole + 1;

    explicit CheckInGridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void reset(const QStringList &headings, const QVector<int> &aligns, const QVector<GridRow> &rows);
    void setRow(int row, const GridRow &r);
    const QVector<GridRow> &rows() const { return rows_; }
    const QStringList &headings() const { return headings_; }
    // 0 for the grid's general alignment, else 1 left, 4 centred, 7 right.
    int align(int column) const { return aligns_.value(column); }

private:
    QStringList headings_;
    QVector<int> aligns_;
    QVector<GridRow> rows_;
};

enum class FindMode { Typed, Scan };

struct DeskContext {
    DbConnection *event = nullptr;
    QString checkInColumn = col::Driver::Dr_CheckIn;
    int family = 0;             // the event-type family (1: two-lane events)
    bool readOnly = false;      // the event is locked: New Entry is hidden
    QString layoutFolder;       // where Checkin.dll is looked for
    std::function<QString(const QString &)> readSetting;                   // APP_SETTINGS, trimmed
    std::function<void(const QString &, const QString &)> saveSetting;     // APP_SETTINGS key, value
};

struct DeskHooks {
    // A message with an OK button (the index-class warning, failures).
    std::function<void(const QString &)> message;
    // Prints one label: first name, last name, member number as shown.
    std::function<void(const QString &, const QString &, const QString &)> printLabel;
    // Selects the entrant (car number, class) in the main window's tree and
    // opens it; returns when the form it opened has closed.
    std::function<void(const QString &, const QString &)> openEntrant;
    // Opens the entrant form for a new entrant; returns when it closed.
    std::function<void()> newEntrant;
    // An entrant was checked in (class, car number, first, last) after the
    // write was stored.
    std::function<void(const QString &, const QString &, const QString &, const QString &)> checkedIn;
};

class CheckInDesk : public QObject {
    Q_OBJECT
public:
    CheckInDesk(DeskContext context, DeskHooks hooks, QObject *parent = nullptr);
    ~CheckInDesk() override;

    // The desk's load: settings, the layout file, the first fill. False (and
    // lastError) when the grid could not be filled.
    bool load();
    bool loaded() const { return loaded_; }

    CheckInGridModel *model() { return &model_; }
    const CheckinLayout &layout() const { return layout_; }
    DeskSettings &settings() { return settings_; }
    const DeskContext &context() const { return ctx_; }
    const QString &lastError() const { return error_; }

    // Fills the grid: mode 1 the first fill, any other a refill that selects
    // the row number that was current again; sort: a layout column's field.
    bool FillCheckinGrid(int mode, const QString &sort = QString());

    // The current row: a data row from 0, or -1 (none, or the title row).
    int currentRow() const { return current_; }
    void setCurrentRow(int row);

    const QString &findText() const { return findText_; }
    void setFindText(const QString &text);
    void setFindFocus(bool focus) { findFocus_ = focus; }
    bool findFocus() const { return findFocus_; }

    // Looks for the find box's text; true when a
    // row (or the title row) was selected.
    bool dlgRegistrationFindClick(FindMode mode = FindMode::Typed);

    // Checks the row in or out; true when it was stored (the row is then
    // ticked or cleared and, at a check-in with Auto Print, its label printed).
    bool updateCheckIn(int row, CheckInValue value);
    bool isRowCheckedIn(int row) const;

    // Space outside the find box: the current row in or out.
    void space();
    // Space typed into the find box. Right after a find that selected a row
    // (and emptied the box) it checks that row in or out as Space on the
    // grid does, and returns true; otherwise the blank is typed (false).
    bool spaceInFindBox();
    // Ctrl+B and Print Barcode: the current row's label.
    void printCurrentLabel();
    // A mouse button released over the grid: the clicked column (-1: no
    // column), whether the button was the left one, and whether the pointer
    // was over a row (a right click there re-sorts an installation layout).
    void mouseUp(int column, bool leftButton, bool overRow);
    int clickedColumn() const { return clickedColumn_; }
    // A double-click on a row: the mark column checks in or out, any other
    // column opens the entrant and reloads the row afterwards.
    void doubleClick(int row);

    // Rebuilds one row from the database (the texts as the row showed them).
    bool ReloadCheckInRow(int row, const QString &number, const QString &classDes, const QString &first, const QString &last);
    // "Refresh": the current row again.
    void refreshCurrent();
    // "Refresh List".
    void refreshList();
    // "New Entry": the entrant form, then Refresh List.
    void newEntry();
    // "Close": saves the label options (none when the size is blank).
    void close();

    // The entrant form's "Save, Return" tells the desk what it stored.
    void setLastSavedEntrant(const LastSavedEntrant &e) { lastSaved_ = e; }

Q_SIGNALS:
    // The row to show as current (scroll: bring it into view).
    void currentRowChanged(int row, bool scroll);
    void findTextChanged(const QString &text);
    void focusFind();
    void focusGrid();

private:
    int searchRows(const QString &text, FindMode mode, bool *title) const;
    void tell(const QString &text);
    GridRow rowFromEntry(const db::CheckInGridEntry &e, const std::optional<db::WorkAssignment> &work, bool tuesday) const;

    DeskContext ctx_;
    DeskHooks hooks_;
    CheckInGridModel model_;
    CheckinLayout layout_;
    DeskSettings settings_;
    ManufacturerLists makers_;
    bool loaded_ = false;
    bool findFocus_ = false;
    int current_ = -1;
    int foundRow_ = -1; // the row the last find selected, until the box is typed into
    int clickedColumn_ = 0;
    QString findText_;
    QString error_;
    std::optional<LastSavedEntrant> lastSaved_;
};

} // namespace vm::checkin

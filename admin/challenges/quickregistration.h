#pragma once
// Quick registration of challenge entrants (the window "Quick Registration",
// dlgQuickReg) without its window: the source event picked by the official,
// the list of entrants filled by the two load buttons and by typed car
// entries, and OK, which copies each listed entrant the open event does not
// have yet, with its challenge group.
//
// The window forwards the file pick, the buttons and the typed keys here and
// shows `list()`, `entry()` and the enabled buttons.

#include "db/connection.h"
#include "db/stores/challenge/quickregstore.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vm::challenges {

// The challenge groups, in the order of the type list: 1 "CAM", 2
// "CASTOVAR", 3 "BONUS".
QStringList QuickRegGroupNames();
// GetChalNum: the group of a type name, -1 for any other text.
int QuickRegGroupOf(const QString &typeName);

struct QuickRegRow {
    QString numClass; // car number followed by class, "12AB"
    QString name;
    QString carDesc;
    QString challenge; // the group's type name
};

// fgCarList: "Num/Class", "Name", "Car Desc", "Challenge".
class QuickRegListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<QuickRegRow> &rows() const { return rows_; }
    void append(const QuickRegRow &row);
    void removeAt(int row);
    void clearTexts(); // the rows stay, empty

private:
    std::vector<QuickRegRow> rows_;
};

// An entrant OK copied, for the main window's tree.
struct CopiedEntrant {
    QString classDes;
    QString number;
    QString name;
};

class QuickRegistration {
public:
    // `target` is the open event's connection.
    explicit QuickRegistration(DbConnection &target);

    QuickRegListModel &list() { return list_; }
    int currentRow() const { return current_; }
    void setCurrentRow(int row) { current_ = row; }
    // The group chosen in cbChalType (1 to 3).
    void setChosenGroup(int group) { chosenGroup_ = group; }
    int chosenGroup() const { return chosenGroup_; }

    // cmdFilePick_Click with the chosen file: clears the list's texts, opens
    // the file (showing "Cannot open event <path>, Err=<reason>" when it
    // cannot) and enables OK, Remove and the load buttons in every case.
    void pickSource(const QString &path);
    const QString &sourcePath() const { return sourcePath_; }
    bool hasSource() const { return source_.isOpen(); }
    bool buttonsEnabled() const { return buttonsEnabled_; }

    // cmdLoadCAM_Click: the best three of CAMS, CAMC and CAMT by total.
    void loadTopCam();
    // cmdLoadTop3Heat_Click: the best three of each run heat by index time,
    // the CAM classes passed over.
    void loadTopHeat();

    // The typed car entry (tbCar): characters typed, Backspace/Delete,
    // Enter (adds the entrant found in the source, with the chosen group)
    // and Escape. Nothing happens without a source event.
    void typeText(const QString &text);
    void eraseLast();
    void enterEntry();
    void escapeEntry();
    const QString &entry() const { return entry_; }
    bool entryVisible() const { return entryVisible_; }

    // cmdRemove_Click.
    void removeCurrent();

    // cmdOK_Click: copies every listed entrant that the open event does not
    // have yet, once, each in a unit of work of its own (a refused copy
    // changes nothing and is reported); calls `shown` for each copied one.
    void copyListed(const std::function<void(const CopiedEntrant &)> &shown);

private:
    // The entrant of the source event with that car number and class.
    std::optional<db::RegEntrant> GetNameAndCar(const QString &number, const QString &classDes);
    // Appends a list row (also for an entrant the source lacks) and makes it
    // the current row.
    void AddDriverToRow(const QString &number, const QString &classDes, int group);

    DbConnection &target_;
    DbConnection source_;
    QString sourcePath_;
    QuickRegListModel list_;
    int current_ = -1;
    int chosenGroup_ = 1;
    bool buttonsEnabled_ = false;
    QString entry_;
    bool entryVisible_ = false;
};

} // namespace vm::challenges

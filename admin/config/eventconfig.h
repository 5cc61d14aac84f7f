#pragma once
// The event configuration window's logic: what it shows at each activation,
// the immediate category and class edits, the heat lists with their
// automatic order, the run-order pages, and OK's save of the Event row, the
// heats and the web-site settings. Messages go to the core's message sink;
// the window only draws this state and forwards its controls' events.

#include "db/stores/event/eventrow.h"
#include "db/eventsettings.h"
#include "db/stores/classes/categorystore.h"
#include "db/stores/classes/classstore.h"
#include "ftpsettings.h"
#include "heatlists.h"
#include "runorderpages.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

namespace vm {
class EventDatabase;
class SettingsProfile;
}

namespace vm::config {

// One row of the class grid fgClasses (columns 0 .. 6).
struct ClassGridRow {
    QString position, category, designation, name, indexed, index, runsCount;
};
ClassGridRow MakeClassGridRow(const db::ClassRow &row, bool runsColumn);

// What DlgAddClass returns on OK.
struct ClassDialogValues {
    std::optional<int> category; // chosen cbCategory number; none chosen: keep the stored one
    QString designation;
    QString name;
    QString indexed; // "No", "Yes", "Index Only"
    QString index;
    QString runsCount;
};
// The dialog's OK check: empty when accepted, else the message.
QString CheckClassDialog(const ClassDialogValues &values);

class EventConfigController {
public:
    EventConfigController(EventDatabase &event, SettingsProfile *profile, QString webFolder);

    // ---- Activation -------------------------------------------------------------
    void activate();
    QString caption() const;
    const EventRowInput &eventRow() const { return row_; }
    const QVector<EventTypeEntry> &eventTypes() const { return types_; }
    // The entry of eventTypes() to select; -1 for none.
    int selectedEventType() const { return selectedType_; }
    bool showTestNames() const { return family_ == 9; }
    bool showShootout() const { return showShootout_; }
    bool forceShowDnfTimes() const { return runsColumn_; }
    // The installation's edition is MIRB ("Edition" of APP_SETTINGS): the
    // "Show DNF Times" box keeps its visibility whatever the event holds.
    bool mirbEdition() const;
    // RallyCross and Motorkhana events show the missed-gates box and the
    // gate penalty; every other family hides them and shows no gate time.
    bool showsGateSettings() const { return family_ == 2 || family_ == 9; }
    bool runsColumn() const { return runsColumn_; }
    const db::CategoryGrid &categoryGrid() const { return categories_; }
    const std::vector<db::CategoryRow> &categoryList() const { return categoryList_; }
    const std::vector<ClassGridRow> &classRows() const { return classRows_; }
    HeatLists &heats() { return heats_; }
    const FtpSettingsForm &ftpSettings() const { return ftpLoaded_; }

    // ---- Immediate edits ------------------------------------------------------------
    // Renames the category of grid row `row` (from 0); true when stored.
    bool renameCategory(int row, const QString &name);
    // Stores the class edit of grid row `row`; the row shows the new values
    // when stored. Refusals and failures show their message.
    bool editClass(int row, const ClassDialogValues &values);

    // ---- Heats tab ------------------------------------------------------------------
    // "Reset", "Automate Run/Work  Order", "Update Work Order From Run Order".
    // Both orders refuse more heats than the window shows ("Number of heats
    // must be between 1 and 6") before anything is asked or changed.
    bool resetHeats();
    bool autoRunOrder(const QString &heatsText);
    bool workFromRunOrder(const QString &heatsText);
    // Start heat of the next automatic deal (tests fix it; default random).
    void setStartHeatChooser(std::function<int(int heats)> chooser) { chooseStart_ = std::move(chooser); }

    // ---- Upload Run/Work Order --------------------------------------------------------
    RunOrderResult publishRunOrder(const PageUploader &upload);
    // "Upload File" first writes the window's FTP fields back to the
    // profile; false (with the message shown) when they cannot be stored.
    bool storeFtpFields(const FtpSettingsForm &ftp);
    QString profileText() const;
    QString webFolder() const { return webFolder_; }
    RunOrderResult publishRunOrder(); // to the results site of the profile

    // ---- OK -------------------------------------------------------------------------
    // SaveEventConfig: -1 saved and reopened, -2 abandoned or failed.
    int SaveEventConfig(const EventRowInput &input);
    // The whole OK: checks, save, web-site settings, inbox timer. False keeps
    // the window open.
    bool ok(const EventRowInput &input, const FtpSettingsForm &ftp, InboxTimerSetting *timer = nullptr);
    // Asked for a new event file when none is open (empty: cancelled).
    void setNewFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }
    // The open event's connection, for the windows the configuration opens
    // over it (the test names).
    DbConnection &eventConnection();

private:
    std::vector<HeatClass> heatClasses();

    EventDatabase &event_;
    SettingsProfile *profile_;
    QString webFolder_;
    EventRowInput row_;
    QVector<EventTypeEntry> types_;
    int selectedType_ = -1;
    int family_ = 0;
    bool showShootout_ = false;
    bool runsColumn_ = false;
    db::CategoryGrid categories_;
    std::vector<db::CategoryRow> categoryList_;
    std::vector<ClassGridRow> classRows_;
    HeatLists heats_;
    FtpSettingsForm ftpLoaded_;
    std::function<int(int)> chooseStart_;
    std::function<QString()> chooseFile_;
};

// The test names window of a Motorkhana event: the names in their stored
// order, and the edited names written back in one unit of work.
std::vector<db::CourseNameRow> ReadCourseNames(DbConnection &conn);
TxResult StoreCourseNames(DbConnection &conn, const std::vector<db::CourseNameRow> &rows);

} // namespace vm::config

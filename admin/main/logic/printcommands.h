#pragma once
// The Print side of VmAdmin's main window: the Print menu, the print list
// fed by dragged tree keys with its Print button, and the report selection
// the reports will read (the classes of the print scope and the driver
// selection of "Specify..."). A report the Print menu gains belongs here.

#include "reportselection/selectionfilter.h"
#include "reports/reportengine.h"
#include "spreadsheets/reports.h"

#include "export/csvexport.h"
#include "export/csvexportpicker.h"

#include "db/stores/driver/driverfilter.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vm::printing {
class ResultsTables;
}

namespace vm::admin {

class AdminSession;

class PrintCommands {
public:
    explicit PrintCommands(AdminSession &session);

    // ---- Print list ------------------------------------------------------------------------
    // A tree key dropped on the print list: a class node adds its class once.
    // True when the list changed.
    bool dropOnPrintList(const QString &key);
    void removePrintListEntry(int row);
    void clearPrintList();
    const QStringList &printList() const { return printList_; }
    bool printOptionsEnabled() const { return printOptionsEnabled_; }
    bool printHintVisible() const { return printHintVisible_; }
    // The print list's Print button: the list's classes, entrants (kind 0)
    // or results (kind 1). Gives the print window's kind.
    int printFromList(bool entrants);
    // Opening the Print menu: every report covers the whole event, and
    // "&Challenge" is offered for two-lane events (any event in MIRB).
    void printMenuOpened();
    // Print > Challenge: the print kind becomes the challenge's, and the
    // window the event's type family opens: the challenge print window of
    // two-lane events, the shootout control panel of a match series, the
    // tour challenge window of the other events.
    enum class ChallengeWindow { ChallengePrint, ShootoutPanel, TourChallenge };
    ChallengeWindow printChallenge();
    // The tour challenge window's list file in the data folder.
    static QString tourChallengeListPath();

    // ---- CSV Results ----------------------------------------------------------------------------
    // The layouts the picker lists: the control files beside the programs.
    static std::vector<csvexport::CsvExportChoice> csvExportChoices();
    // The export of the layout the picker chose, over `selection` (the
    // report engine's request for report 117) or else the report selection;
    // the file beside the event file, named after the layout.
    csvexport::CsvExportOutcome exportCsvResults(const csvexport::CsvExportPicker &picker, const ScoringRules &rules,
                                                 const csvexport::CsvExportHooks &hooks,
                                                 const std::optional<db::DriverFilter> &selection = std::nullopt);

    // ---- Report selection ----------------------------------------------------------------
    // The classes and entrants a report of the current print scope covers:
    // the print list (scope 1), the selected entrant's class (scope 2) or
    // the whole event, narrowed by the driver selection (empty: everyone).
    db::DriverFilter reportFilter() const;
    QString classSelectionFormula() const;
    // The driver selection dialog's OK: the built condition and the free
    // box, parsed and bound (never run as typed). False with *error when
    // refused; the previous selection then stays.
    bool setDriverSelection(const reportselection::DriverFilterInput &input, const QString &sqlBox, QString *error = nullptr);
    void clearDriverSelection();
    const std::optional<reportselection::DriverSelection> &driverSelection() const { return driverSelection_; }

    // ---- Report runs -----------------------------------------------------------------------
    // The report engine's view of the open event: its connection, family,
    // style, file and check-in column, the scoring pass the reports run
    // first, the results tables, the challenge ladder, the shootout
    // qualifiers and the grid and audit orders. The window adds the preview
    // and printer and the services of its dialogs. No event: no connection
    // (every run prints nothing).
    reports::ReportEnvironment reportEnvironment() const;
    // ---- Paperwork ----------------------------------------------------------------------------
    // Runs a paperwork report on the open event: the data folder, the time
    // now and this build's version. Without an open event it fails saying so.
    using PaperworkReport = std::function<spreadsheets::ReportOutcome(const spreadsheets::ReportContext &)>;
    spreadsheets::ReportOutcome runPaperwork(const PaperworkReport &report) const;
    // Membership Number Report (kind 1) and Missing Registration Report
    // (kind 0), with the check-in column of the settings and the event's
    // tire makers.
    spreadsheets::ReportOutcome membershipNumberReport(int kind) const;

    // ---- What the session tells ------------------------------------------------------------
    // An event was opened: the print list starts empty.
    void eventOpened();
    // The event controls were set: the print options follow the event.
    void eventControlsSet(bool open) { printOptionsEnabled_ = open; }

private:
    AdminSession &s_;
    QStringList printList_;
    bool printOptionsEnabled_ = false;
    bool printHintVisible_ = false;
    std::optional<reportselection::DriverSelection> driverSelection_;
    std::shared_ptr<printing::ResultsTables> resultsTables_;
};

} // namespace vm::admin

#pragma once
// VmAdmin's print windows over its controller: the results, entrant,
// challenge and special print windows, opened by the Print menu, the
// main window's Print button, the entrant form and the time editors.
// Each window is made once and kept while hidden (Cancel keeps its
// choices) until the open event changes; the results window is made
// afresh after every print. The windows share the controller's print
// settings and print through the report engine over the open event.

#include "admincontroller.h"
#include "printdialogs.h"
#include "gridprintwindows.h"

#include "db/stores/driver/driverfilter.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace vm::admin {

class PrintWindows : public QObject {
    Q_OBJECT
public:
    PrintWindows(AdminController &controller, QWidget *parent);
    ~PrintWindows() override;

    // Shows the print window of the report kind (0 entrants, 1 results,
    // 3 challenge, 4 special) for the class scope: modal, or beside the
    // main window (the main window's entrant printing).
    void open(int kind, int classScope, bool modal);

    // The windows as they are now (nullptr when not made).
    printing::FrmPrRes *results() const { return results_; }
    printing::FrmPrEnt *entrants() const { return entrants_; }
    printing::FrmPrChal *challenge() const { return challenge_; }
    printing::FrmPrSpc *special() const { return special_; }

    // What the windows use of the main window.
    std::function<void(const std::optional<db::DriverFilter> &)> csvResults; // report 117
    std::function<void()> driverSelection;                                   // "Specify..."
    std::function<void()> clearStatus;                                       // the status label emptied
    printing::FrmPrRes::ResultsPdf resultsPdf;                               // PDFPrint
    // The report engine's output (the preview and the printer); tests
    // replace it. Unset: the program's preview window and printer.
    std::function<reports::ReportOutput *()> output;

    // What the grid windows (kind 2: frmPrGrid in two-lane events,
    // frmTourGrid otherwise) take of the open event.
    std::function<grids::GridWindowHost()> gridHost;

    // The event changed: the windows start afresh next time.
    void eventChanged();

private:
    printing::PrintHost host();
    printing::FrmPrintFrame *window(int kind);
    AdminController &c_;
    QWidget *parent_;
    QPointer<printing::FrmPrRes> results_;
    QPointer<printing::FrmPrEnt> entrants_;
    QPointer<printing::FrmPrChal> challenge_;
    QPointer<printing::FrmPrSpc> special_;
    QPointer<printing::FrmPrintFrame> grid_;
    DbConnection *madeFor_ = nullptr; // the event the windows were made for
    QString madeForFile_;
};

} // namespace vm::admin

#pragma once
// The frame every print window is built on: the report list, the
// destination with its panel (window size; copies and printer; output file
// type), Print, Cancel and the progress label (frmprintframe.ui). A print
// window adds its own options form into pnlOptions and overrides the steps
// it does differently; the frame collects the choices into the shared
// PrintSettings and hands the report engine one typed request through the
// host.

#include "printing/printframe.h"
#include "reports/reportengine.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class FrmPrintFrame;
}

namespace vm::printing {

// What a print window needs of VmAdmin (the main window gives it; tests
// stand in).
struct PrintHost {
    std::function<int()> family;             // the open event's type family
    std::function<QString()> eventTypeName;  // Event_TypeName of the open event
    // The report run of a request (PrintReport, or PrintEntrantReport for
    // the entrant reports) over the open event; `prepare` adds the window's
    // own services to the run's environment.
    std::function<reports::PrintOutcome(const reports::PrintRequest &,
                                        const std::function<void(reports::ReportEnvironment &)> &prepare)>
        print;
    // The save dialog of a Disk report: the chosen file, empty when cancelled.
    std::function<QString(QWidget *parent)> outputFile;
    // "Cancel Printing?": true on Yes.
    std::function<bool()> confirmCancel;
    // The printer dialog: the printer chosen, empty when cancelled.
    std::function<QString(QWidget *parent, const QString &current)> choosePrinter;
    // "Specify...": the driver selection window (it sets the settings'
    // driver criteria).
    std::function<void()> driverSelection;
};

class FrmPrintFrame : public QDialog {
    Q_OBJECT
public:
    FrmPrintFrame(PrintSettings &settings, PrintHost host, QWidget *parent = nullptr);
    ~FrmPrintFrame() override;

    Ui::FrmPrintFrame &frame() { return *ui_; }
    PrintSettings &settings() { return settings_; }
    bool printInProgress() const { return printInProgress_; }

    // Form_Activate: run each time the window is shown.
    void activate();
    // The buttons, as a click runs them.
    void printClicked();
    void cancelClicked();
    void printerClicked();

signals:
    // The window printed and must start afresh next time (results window).
    void unloaded();

protected:
    // The caption, report list and the like of Form_Activate, then the
    // window's own additions.
    virtual void ownActivate() {}
    // A report was chosen in the list.
    virtual void reportChosen() {}
    // The window's heat labels (All when it has none).
    virtual HeatLabels heatLabels() const { return {}; }
    // Right after the destination is taken, before the save dialog.
    virtual void takeOwnSettings() {}
    // Step 5: the window's options in the request.
    virtual void preparePrint(reports::PrintRequest &) {}
    // The window's services in the run's environment.
    virtual void prepareEnvironment(reports::ReportEnvironment &) {}
    // After the run: the frame hides the window; the results window also
    // unloads; the grid windows stay open.
    virtual void afterPrint();

    // Adds an options form below the report panel.
    void addOptions(QWidget *options);
    // Esc presses Cancel (all but the results window).
    void setEscapePressesCancel(bool on) { escapeCancels_ = on; }

    void showEvent(QShowEvent *event) override;
    void reject() override;

    PrintHost host_;

private:
    void showDestinationPanel(int index);
    std::unique_ptr<Ui::FrmPrintFrame> ui_;
    PrintSettings &settings_;
    bool printInProgress_ = false;
    bool escapeCancels_ = true;
};

} // namespace vm::printing

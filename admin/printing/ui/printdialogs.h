#pragma once
// The print windows built on the frame: results (frmPrRes), entrants
// (frmPrEnt), challenge reports of two-lane events (frmPrChal) and special
// reports (frmPrSpc). Each adds its options form to the frame and fills its
// options into the report engine's request.

#include "printframe.h"
#include "printing/printservices.h"

#include <QDate>
#include <memory>

namespace Ui {
class FrmPrResOptions;
class FrmPrEntOptions;
class FrmPrChalOptions;
}

namespace vm::printing {

// The results print window: heats, impound results, driver criteria, the
// two-lane display audit, the knockout round of match series and the
// results PDF; it carries the results tables of the report run.
class FrmPrRes : public FrmPrintFrame {
    Q_OBJECT
public:
    // The results PDF of PDFPrint, with the progress label's setter.
    using ResultsPdf = std::function<void(const std::function<void(const QString &)> &status)>;
    FrmPrRes(PrintSettings &settings, PrintHost host, ResultsPdf resultsPdf, QWidget *parent = nullptr,
             QDate today = QDate::currentDate());
    ~FrmPrRes() override;
    Ui::FrmPrResOptions &options() { return *opt_; }
    void heatPressed(Heat heat, bool up);

protected:
    void ownActivate() override;
    void reportChosen() override;
    HeatLabels heatLabels() const override;
    void preparePrint(reports::PrintRequest &request) override;
    void prepareEnvironment(reports::ReportEnvironment &env) override;
    void afterPrint() override;

private:
    std::unique_ptr<Ui::FrmPrResOptions> opt_;
    ResultsPdf resultsPdf_;
};

// The entrant print window: exclusive heats, report order, driver criteria.
class FrmPrEnt : public FrmPrintFrame {
    Q_OBJECT
public:
    FrmPrEnt(PrintSettings &settings, PrintHost host, QWidget *parent = nullptr);
    ~FrmPrEnt() override;
    Ui::FrmPrEntOptions &options() { return *opt_; }
    void heatPressed(Heat heat, bool up);

protected:
    void ownActivate() override;
    HeatLabels heatLabels() const override;
    void preparePrint(reports::PrintRequest &request) override;

private:
    std::unique_ptr<Ui::FrmPrEntOptions> opt_;
};

// The challenge print window of two-lane events: group, ladder size,
// limits, the class-position override and the tour-challenge options;
// the report run builds its ladder from them.
class FrmPrChal : public FrmPrintFrame {
    Q_OBJECT
public:
    // The ladder build of a report run (the profile's pairing lists added).
    using LadderBuild = std::function<bool(LadderOptions options)>;
    FrmPrChal(PrintSettings &settings, PrintHost host, LadderBuild ladder,
              std::function<DbConnection *()> event, QWidget *parent = nullptr);
    ~FrmPrChal() override;
    Ui::FrmPrChalOptions &options() { return *opt_; }
    ChallengeChoice choice() const;
    void resetSkipChallengeClicked();

protected:
    void takeOwnSettings() override;
    void preparePrint(reports::PrintRequest &request) override;
    void prepareEnvironment(reports::ReportEnvironment &env) override;

private:
    std::unique_ptr<Ui::FrmPrChalOptions> opt_;
    LadderBuild ladder_;
    std::function<DbConnection *()> event_;
};

// The special print window: the frame alone.
class FrmPrSpc : public FrmPrintFrame {
    Q_OBJECT
public:
    FrmPrSpc(PrintSettings &settings, PrintHost host, QWidget *parent = nullptr);
};

} // namespace vm::printing

#include "printwindows.h"

#include "eventconfigwindow.h"
#include "reports/ui/reportwindows.h"

#include "db/stores/event/eventrowstore.h"
#include "results/ladder.h"
#include "challenges/shootout.h"
#include "adminstartup.h"

#include <QInputDialog>
#include <QPrinter>
#include <QPrintDialog>
#include <QTextDocument>

namespace vm::admin {

PrintWindows::PrintWindows(AdminController &controller, QWidget *parent)
    : QObject(parent), c_(controller), parent_(parent)
{
}

PrintWindows::~PrintWindows()
{
    eventChanged();
}

void PrintWindows::eventChanged()
{
    for (QDialog *w : std::initializer_list<QDialog *>{results_, entrants_, challenge_, special_, grid_})
        if (w) {
            w->hide();
            w->deleteLater();
        }
    results_ = nullptr;
    entrants_ = nullptr;
    challenge_ = nullptr;
    special_ = nullptr;
    grid_ = nullptr;
}

printing::PrintHost PrintWindows::host()
{
    printing::PrintHost h;
    h.family = [this] { return c_.eventConnection() ? c_.eventFamily() : 0; };
    h.eventTypeName = [this] {
        db::DeskEventRow row;
        if (DbConnection *event = c_.eventConnection())
            db::EventRowStore(*event).deskRow(&row);
        return row.typeName;
    };
    h.print = [this](const reports::PrintRequest &asked,
                     const std::function<void(reports::ReportEnvironment &)> &prepare) {
        reports::ReportEnvironment env = c_.print().reportEnvironment();
        if (!env.event)
            return reports::PrintOutcome::Nothing;
        const QString printerName = c_.state().print.printerName;
        reports::WindowReportOutput programOutput(parent_);
        programOutput.runModal = [](reports::FrmReportPreview &preview) { config::modalRunner()(preview); };
        programOutput.printerName = printerName;
        env.output = output ? output() : &programOutput;
        env.csvExport = [this](const reports::PrintRequest &r) {
            if (csvResults)
                csvResults(reports::PrintSelection(r));
        };
        env.busy = [this](bool on) {
            if (on)
                parent_->setCursor(Qt::WaitCursor);
            else
                parent_->unsetCursor();
        };
        env.clearStatus = [this] {
            if (clearStatus)
                clearStatus();
        };
        // The match series' qualifier pass, with the knockout round the
        // results window handed over.
        DbConnection *event = env.event;
        const PairingTables pairings = c_.profile().pairingTables();
        challenges::ShootoutBoxes boxes;
        boxes.lcqRun = c_.state().print.knockoutRound;
        QWidget *parent = parent_;
        env.runShootoutQualifier = [event, pairings, boxes, parent](int compType) {
            challenges::ShootoutContext ctx{*event, boxes, pairings, {}, 0};
            ctx.ask = [parent](const QString &prompt) { return QInputDialog::getText(parent, AdminTitle(), prompt); };
            challenges::RunShootoutQualifier(ctx, compType);
        };
        reports::PrintRequest request = asked;
        request.filter = c_.print().reportFilter();
        prepare(env);
        return request.kind == reports::ReportKind::Entrants ? reports::PrintEntrantReport(request, env)
                                                              : reports::PrintReport(request, env);
    };
    h.outputFile = [](QWidget *parent) { return reports::GetReportOutputFile(parent); };
    h.confirmCancel = [] { return reports::ConfirmCancelPrinting(); };
    h.choosePrinter = [](QWidget *parent, const QString &current) {
        QPrinter printer;
        if (!current.isEmpty())
            printer.setPrinterName(current);
        QPrintDialog dialog(&printer, parent);
        // No print-to-file, selection or page range: the printer only.
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        return printer.printerName();
    };
    h.driverSelection = [this] {
        if (driverSelection)
            driverSelection();
    };
    return h;
}

printing::FrmPrintFrame *PrintWindows::window(int kind)
{
    printing::PrintSettings &settings = c_.state().print;
    switch (kind) {
    case 0:
        if (!entrants_)
            entrants_ = new printing::FrmPrEnt(settings, host(), parent_);
        return entrants_;
    case 1:
        if (!results_) {
            results_ = new printing::FrmPrRes(settings, host(), [this](const auto &status) {
                if (resultsPdf)
                    resultsPdf(status);
            }, parent_);
            // Printing unloads the window: the next one starts from its defaults.
            connect(results_, &printing::FrmPrintFrame::unloaded, this, [this] {
                if (results_)
                    results_->deleteLater();
                results_ = nullptr;
            });
        }
        return results_;
    case 3:
        if (!challenge_) {
            challenge_ = new printing::FrmPrChal(
                settings, host(),
                [this](LadderOptions options) {
                    DbConnection *event = c_.eventConnection();
                    if (!event)
                        return false;
                    options.pairings = c_.profile().pairingTables();
                    return BuildChallengeLadder(*event, options);
                },
                [this] { return c_.eventConnection(); }, parent_);
        }
        return challenge_;
    case 2:
        if (!grid_ && gridHost) {
            if (c_.eventFamily() == 1)
                grid_ = new grids::FrmPrGrid(settings, host(), gridHost(), parent_);
            else
                grid_ = new grids::FrmTourGrid(settings, host(), gridHost(), parent_);
        }
        return grid_;
    case 4:
        if (!special_)
            special_ = new printing::FrmPrSpc(settings, host(), parent_);
        return special_;
    default:
        return nullptr;
    }
}

void PrintWindows::open(int kind, int classScope, bool modal)
{
    if (!c_.eventConnection())
        return;
    if (c_.eventConnection() != madeFor_ || c_.state().eventFile != madeForFile_) {
        eventChanged();
        madeFor_ = c_.eventConnection();
        madeForFile_ = c_.state().eventFile;
    }
    printing::PrintSettings &settings = c_.state().print;
    settings.kind = kind;
    settings.classScope = classScope;
    settings.currentClassDes = c_.selectedClass();
    printing::FrmPrintFrame *w = window(kind);
    if (!w)
        return;
    if (modal) {
        w->setWindowModality(Qt::ApplicationModal);
        config::modalRunner()(*w);
    } else {
        w->setWindowModality(Qt::NonModal);
        w->show();
        w->raise();
        w->activateWindow();
    }
}

} // namespace vm::admin

#include "moc_printwindows.cpp"

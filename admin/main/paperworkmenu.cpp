// The Print menu's paperwork: each command asks what its report needs, runs
// the report and opens the file it wrote with the desktop's application.
#include "frmmain.h"
#include "widgets/desktopopener.h"

#include "ui_frmmain.h"

#include "spreadsheets/heatreports.h"
#include "spreadsheets/reports.h"

#include "core/messages.h"
#include "widgets/dlgoptions.h"
#include "eventconfigwindow.h"

#include <QAction>

namespace vm::admin {

using spreadsheets::ReportContext;
using spreadsheets::ReportOutcome;

QSet<QAction *> FrmMain::connectPaperwork()
{
    if (!openDocument_)
        openDocument_ = [](const QString &path) { return vm::OpenWithDesktop(path); };
    QSet<QAction *> connected;
    auto report = [&](const char *name, std::function<void()> run) {
        if (QAction *a = findChild<QAction *>(QLatin1String(name))) {
            connected.insert(a);
            command(name, std::move(run));
        }
    };
    auto simple = [this](PrintCommands::PaperworkReport r) { finishPaperwork(controller_.print().runPaperwork(r)); };
    // The lists of chosen run heats ask for them first; Cancel or an empty
    // answer means every heat.
    auto heats = [this](ReportOutcome (*create)(const ReportContext &, const QString &)) {
        const QString answer = inputBox_(QString::fromLatin1(spreadsheets::kHeatPrompt));
        finishPaperwork(controller_.print().runPaperwork([&](const ReportContext &ctx) { return create(ctx, answer); }));
    };
    report("mnuTrophyCount", [simple] { simple(&spreadsheets::CreateTrophyCountReport); });
    report("mnuMissingMembershipNumber", [this, simple] {
        simple(&spreadsheets::CreateMissingMembershipReport);
        ui_->status->clear();
    });
    report("mnuMembershipNumberReport", [this] { finishPaperwork(controller_.print().membershipNumberReport(1)); });
    report("mnuRegistrationMissing", [this] { finishPaperwork(controller_.print().membershipNumberReport(0)); });
    report("mnuKasClassesLessThanFive", [simple] { simple(&spreadsheets::CreateSmallClassesReport); });
    report("mnuPrintImpound", [simple] { simple(&spreadsheets::CreateImpoundSheets); });
    report("mnuPrintContingency", [simple] { simple(&spreadsheets::CreateContingencySheets); });
    report("mnuPrintPace", [simple] { simple(&spreadsheets::CreatePaceContingencyReport); });
    report("mnuClassList", [heats] { heats(&spreadsheets::CreateClassListReport); });
    report("mnuRegistrationListByClass", [heats] { heats(&spreadsheets::CreateRegistrationListByClass); });
    report("mnuRegistrationByLastName", [heats] { heats(&spreadsheets::CreateRegistrationListByLastName); });
    // The heat-sheet, results and audit workbooks, each after its questions.
    // An empty answer to a heat question means every heat; an empty answer
    // to any other question (or Cancel) runs nothing.
    auto ask = [this](const char *prompt) { return inputBox_(QString::fromLatin1(prompt)); };
    auto heatSheet = [this, ask](ReportOutcome (*create)(const ReportContext &, const QString &)) {
        const QString heat = ask(spreadsheets::kHeatPrompt);
        finishPaperwork(controller_.print().runPaperwork([&](const ReportContext &ctx) { return create(ctx, heat); }));
    };
    auto twoTimes = [this, ask](ReportOutcome (*create)(const ReportContext &, const QString &, const QString &)) {
        const QString from = ask(spreadsheets::kStartTimePrompt);
        if (from.trimmed().isEmpty())
            return;
        const QString to = ask(spreadsheets::kEndTimePrompt);
        if (to.trimmed().isEmpty())
            return;
        finishPaperwork(controller_.print().runPaperwork([&](const ReportContext &ctx) { return create(ctx, from, to); }));
    };
    auto lastRecords = [this, ask] {
        const QString count = ask(spreadsheets::kRecordCountPrompt);
        if (count.trimmed().isEmpty())
            return;
        finishPaperwork(controller_.print().runPaperwork(
            [&](const ReportContext &ctx) { return spreadsheets::CreateKastrelLogAudit(ctx, count); }));
    };
    report("mnuTourGridSheetsCarOrder", [heatSheet] { heatSheet(&spreadsheets::CreateTourGridSheetsCarOrder); });
    report("mnuTourGridSheetsResultsOrder", [heatSheet] { heatSheet(&spreadsheets::CreateTourGridSheetsResultsOrder); });
    report("mnuSingleKasGridSheetsCarOrder", [heatSheet] { heatSheet(&spreadsheets::CreateKastrelGridSheets); });
    report("mnuSingleKasIncidentSheets", [heatSheet] { heatSheet(&spreadsheets::CreateIncidentSheets); });
    report("mnuAudit", [simple] { simple(&spreadsheets::CreateAuditReport); });
    report("mnuSingleKasAuditCarOrder", [simple] { simple(&spreadsheets::CreateKastrelAuditSheets); });
    report("mnuDoubleCrossResults", [simple] { simple(&spreadsheets::CreateDoubleCrossResults); });
    report("mnuKasEndOfDay", [this, ask] {
        const QString heat = ask(spreadsheets::kHeatPrompt);
        const QString day = ask(spreadsheets::kDayPrompt);
        if (day.trimmed().isEmpty())
            return;
        finishPaperwork(controller_.print().runPaperwork(
            [&](const ReportContext &ctx) { return spreadsheets::CreateKastrelEndOfHeatReport(ctx, heat, day); }));
    });
    report("mnuSingleKasRunOrderCarOrder", [this] {
        finishPaperwork(controller_.print().runPaperwork(
            [](const ReportContext &ctx) { return spreadsheets::CreateKastrelRunOrder(ctx, QStringLiteral("DR_GRID_POSN")); }));
    });
    report("mnuSingleKasRunOrderResultsOrder", [this] {
        finishPaperwork(controller_.print().runPaperwork(
            [](const ReportContext &ctx) { return spreadsheets::CreateKastrelRunOrder(ctx, QStringLiteral("DR_FIN_POS")); }));
    });
    report("mnuKasLogAudit", lastRecords);
    report("mnuSingleKasLogAudit", lastRecords);
    report("mnuKasLogAuditFromLogFile", [twoTimes] { twoTimes(&spreadsheets::CreateKastrelStartFinishLog); });
    report("mnuSingleKasTimerLog", [twoTimes] { twoTimes(&spreadsheets::CreateTimerLogReport); });
    report("mnuKasLogFindCar", [this, ask] {
        const QString cars = ask(spreadsheets::kCarsPrompt);
        if (cars.trimmed().isEmpty())
            return;
        finishPaperwork(controller_.print().runPaperwork(
            [&](const ReportContext &ctx) { return spreadsheets::CreateKastrelCarClassLookup(ctx, cars); }));
    });
    // The three items without a report of their own do nothing.
    for (const char *inert : {"mnuKasIncidentSheets", "mnuSingleKasGridSheetsResultsOrder", "mnu3RunResults"})
        if (QAction *a = findChild<QAction *>(QLatin1String(inert)))
            connected.insert(a);
    report("mnuBarCodeLabels", [this] {
        OptionsPrompt() = QString::fromLatin1(spreadsheets::kLabelOrderPrompt);
        OptionsChoice().clear();
        DlgOptions order(this);
        config::modalRunner()(order);
        const QString choice = OptionsChoice();
        if (choice != QLatin1String("OPTION1") && choice != QLatin1String("OPTION2"))
            return; // cancelled: nothing runs
        const bool byLastName = choice == QLatin1String("OPTION1");
        const bool withClass = !byLastName
                               && askYesNo(QString::fromLatin1(spreadsheets::kIncludeClassQuestion)) == Answer::Yes;
        finishPaperwork(controller_.print().runPaperwork(
            [&](const ReportContext &ctx) { return spreadsheets::CreateBarcodeLabels(ctx, byLastName, withClass); }));
    });
    return connected;
}

void FrmMain::finishPaperwork(const ReportOutcome &outcome)
{
    if (outcome.written() && openDocument_ && !openDocument_(outcome.path))
        showMessage(QStringLiteral("The file was written but could not be opened: ") + outcome.path);
    if (!outcome.message.isEmpty())
        showMessage(outcome.message);
}

} // namespace vm::admin

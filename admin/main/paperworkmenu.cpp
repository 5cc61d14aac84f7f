// The Print menu's paperwork: each command asks what its report needs, runs
// the report and opens the file it wrote with the desktop's application.
#include "frmmain.h"

#include "ui_frmmain.h"

#include "spreadsheets/reports.h"

#include "core/messages.h"
#include "widgets/dlgoptions.h"
#include "eventconfigwindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

namespace vm::admin {

using spreadsheets::ReportContext;
using spreadsheets::ReportOutcome;

QSet<QAction *> FrmMain::connectPaperwork()
{
    if (!openDocument_)
        openDocument_ = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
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
    report("mnuClassList", [heats] { heats(&spreadsheets::CreateClassListReport); });
    report("mnuRegistrationListByClass", [heats] { heats(&spreadsheets::CreateRegistrationListByClass); });
    report("mnuRegistrationByLastName", [heats] { heats(&spreadsheets::CreateRegistrationListByLastName); });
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

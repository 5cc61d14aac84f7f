#include "printcommands.h"

#include "adminsession.h"

#include "challenges/shootout.h"
#include "printing/resultsfill.h"
#include "results/gridorder.h"
#include "results/ladder.h"

#include "core/customerrules.h"
#include "db/eventsettings.h"
#include "results/positions.h"
#include "results/scoringrules.h"
#include "core/datafolder.h"
#include "entrants/manufacturers.h"

namespace vm::admin {

PrintCommands::PrintCommands(AdminSession &session)
    : s_(session), resultsTables_(std::make_shared<printing::ResultsTables>())
{
}

void PrintCommands::clearDriverSelection()
{
    driverSelection_.reset();
    s_.state().print.driverCriteria.clear();
}

void PrintCommands::eventOpened()
{
    printList_.clear();
    printHintVisible_ = false;
}

std::vector<csvexport::CsvExportChoice> PrintCommands::csvExportChoices()
{
    return csvexport::ListCsvExports(DataFolder::shippedFolder());
}

csvexport::CsvExportOutcome PrintCommands::exportCsvResults(const csvexport::CsvExportPicker &picker,
                                                            const ScoringRules &rules,
                                                            const csvexport::CsvExportHooks &hooks,
                                                            const std::optional<db::DriverFilter> &selection)
{
    DbConnection *conn = s_.eventConnection();
    if (!conn || picker.csvExportName().isEmpty())
        return {};
    csvexport::CsvExportRequest request;
    request.programFolder = DataFolder::shippedFolder();
    request.controlFile = request.programFolder + QLatin1Char('/') + picker.csvExportFile();
    request.eventFilePath = s_.state().eventFile;
    request.outputFile = csvexport::CsvExportOutputPath(request.eventFilePath, picker.csvExportName());
    request.selection = selection ? *selection : reportFilter();
    request.rules = rules;
    return csvexport::ExportCsvResults(*conn, request, hooks);
}

int PrintCommands::printFromList(bool entrants)
{
    s_.state().print.classScope = 1;
    s_.state().print.kind = entrants ? 0 : 1;
    return s_.state().print.kind;
}

// ---- Print list --------------------------------------------------------------------------------------

bool PrintCommands::dropOnPrintList(const QString &key)
{
    const int index = s_.tree().find(key);
    if (index < 0)
        return false;
    const TreeNode &node = s_.tree().nodes().at(index);
    if (!reportselection::AddClassToPrintList(printList_, node.tag, node.text))
        return false;
    printOptionsEnabled_ = true;
    printHintVisible_ = true;
    return true;
}

void PrintCommands::removePrintListEntry(int row)
{
    if (row < 0 || row >= printList_.size())
        return;
    printList_.removeAt(row);
    if (printList_.isEmpty())
        printHintVisible_ = false;
}

void PrintCommands::clearPrintList()
{
    printList_.clear();
    printOptionsEnabled_ = false;
}

void PrintCommands::printMenuOpened()
{
    s_.state().print.classScope = 0;
    const bool twoLane = s_.eventConnection() && s_.eventFamily() == 1;
    s_.actions().enable(QStringLiteral("mnuPrintChallenge"), twoLane || customer::IsMirbEdition(s_.state().edition));
}

PrintCommands::ChallengeWindow PrintCommands::printChallenge()
{
    s_.state().print.kind = 3; // challenge
    switch (s_.eventFamily()) {
    case 1:
        return ChallengeWindow::ChallengePrint;
    case 5:
        return ChallengeWindow::ShootoutPanel;
    default:
        return ChallengeWindow::TourChallenge;
    }
}

QString PrintCommands::tourChallengeListPath()
{
    return DataFolder::editableFilePath(QStringLiteral("TourChallenge.lst"));
}

// ---- Report selection ------------------------------------------------------------------------------

db::DriverFilter PrintCommands::reportFilter() const
{
    return reportselection::ReportFilter(s_.state().print.classScope, printList_, s_.selectedClass(),
                                  driverSelection_ ? driverSelection_->filter : db::DriverFilter());
}

QString PrintCommands::classSelectionFormula() const
{
    return reportselection::BuildClassSelectionFormula(s_.state().print.classScope, printList_, s_.selectedClass());
}

bool PrintCommands::setDriverSelection(const reportselection::DriverFilterInput &input, const QString &sqlBox,
                                       QString *error)
{
    std::optional<reportselection::DriverSelection> selection = reportselection::AcceptDriverSelection(input, sqlBox, error);
    if (!selection)
        return false;
    driverSelection_ = std::move(selection);
    s_.state().print.driverCriteria = driverSelection_->formula;
    return true;
}

// ---- Report runs -------------------------------------------------------------------------------------

reports::ReportEnvironment PrintCommands::reportEnvironment() const
{
    reports::ReportEnvironment env;
    DbConnection *event = s_.eventConnection();
    env.event = event;
    if (!event)
        return env;
    env.family = s_.eventFamily();
    env.style = GetEventStyle(*event);
    env.eventFilePath = s_.state().eventFile;
    env.checkInColumn = s_.state().checkInColumn;
    env.computeFinishPositions = [event] {
        ScoringRules rules;
        ReadScoringRules(*event, &rules);
        return ComputeFinishPositions(*event, rules);
    };
    const int family = env.family;
    const PairingTables pairings = s_.profile().pairingTables();

    // The results tables, one set for the program's run, so the gap of an
    // indexed two-lane class goes on from the report before.
    env.fillResults = printing::ResultsFiller(*event, family, resultsTables_);

    // The challenge ladder of the request's group.
    env.buildChallengeLadder = [event, pairings](const reports::PrintRequest &request) {
        LadderOptions options;
        switch (request.challengeGroup) {
        case reports::ChallengeGroup::Open:
            options.group = ChallengeGroup::Open;
            break;
        case reports::ChallengeGroup::Ladies:
            options.group = ChallengeGroup::Ladies;
            break;
        case reports::ChallengeGroup::Cam:
            options.group = ChallengeGroup::Cam;
            break;
        case reports::ChallengeGroup::Bonus:
            options.group = ChallengeGroup::Bonus;
            break;
        }
        options.bracketSize = request.bracketSize;
        options.tourChallenge = request.tourChallenge;
        options.onlyInclude1st = request.onlyFirstPlaces;
        options.maxChalPosition = request.maxChallengePosition;
        options.pairings = pairings;
        return BuildChallengeLadder(*event, options);
    };

    // The match series' shootouts.
    env.shootoutMethod = [event](int compType) {
        QString method;
        int transfers = 0;
        challenges::ReadCompTypeData(*event, compType, method, transfers);
        return method;
    };
    env.runShootoutQualifier = [event, pairings](int compType) {
        challenges::ShootoutContext context{*event, {}, pairings, {}, 0};
        challenges::RunShootoutQualifier(context, compType);
    };
    env.shootoutTransferList = [event, pairings](int qualifiers) {
        challenges::ShootoutContext context{*event, {}, pairings, {}, 0};
        return challenges::GetShootoutTransferList(context, qualifiers, 0);
    };

    // The running order the audits list the cars in. (The grid windows make
    // a grid sheet's grid themselves before they print.)
    env.setAuditGridOrder = [event](const QString &heats, int mode, QString *error) {
        return SetAuditGridOrder(*event, heats, mode, error);
    };
    return env;
}

// ---- Paperwork -----------------------------------------------------------------------------------------

spreadsheets::ReportOutcome PrintCommands::runPaperwork(const PaperworkReport &report) const
{
    DbConnection *conn = s_.eventConnection();
    if (!conn) {
        spreadsheets::ReportOutcome none;
        none.kind = spreadsheets::ReportOutcome::Kind::Failed;
        none.message = QStringLiteral("No event is open.");
        return none;
    }
    spreadsheets::ReportContext ctx = spreadsheets::CurrentContext(*conn);
    ctx.master = s_.masterConnection();
    ctx.eventFile = s_.state().eventFile;
    return report(ctx);
}

spreadsheets::ReportOutcome PrintCommands::membershipNumberReport(int kind) const
{
    const QString column = s_.state().checkInColumn;
    return runPaperwork([kind, column](const spreadsheets::ReportContext &ctx) {
        ManufacturerLists makers;
        makers.LoadManufacturerLists(ctx.conn, nullptr);
        return spreadsheets::CreateMembershipNumberReport(ctx, kind, column, makers);
    });
}

} // namespace vm::admin

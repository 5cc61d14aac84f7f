#include "reportengine.h"

#include "computed.h"
#include "layout.h"
#include "scratch.h"

#include "entrants/manufacturers.h"

#include "core/messages.h"
#include "core/safefile.h"
#include "db/sqlexecutor.h"
#include "db/stores/event/auditstartstore.h"
#include "db/stores/readmodels/reportsourcestore.h"
#include "db/stores/reports/crrunsstore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextDocument>
#include <optional>

namespace vm::reports {

namespace {

// Error codes of "Cannot Execute report, error = ".
constexpr int kDatabaseError = 1;
constexpr int kLayoutError = 2;
constexpr int kOutputError = 3;

PrintOutcome failed(int code, const QString &text)
{
    showMessage(CannotExecuteText(code, text));
    return PrintOutcome::Failed;
}

void setFill(ReportPlan &plan, ResultsFill fill, int columns)
{
    plan.fill = fill;
    plan.fillColumns = columns;
}

int multilineColumns(int family)
{
    return family == 1 ? 6 : family == 5 ? 4 : 3;
}

QString challengeLayout(const PrintRequest &r, const ReportEnvironment &env)
{
    const bool single = !(env.family != 1 || env.style != 0); // "same rule": F not 1 or S not 0 takes the first
    const bool styleOne = env.style == 1;
    switch (r.number) {
    case 50:
        switch (r.challengeGroup) {
        case ChallengeGroup::Open:
            return single ? QStringLiteral("ChalSingle.rpt") : QStringLiteral("Chal.rpt");
        case ChallengeGroup::Ladies:
            return single ? QStringLiteral("ChalladSingle.rpt") : QStringLiteral("Challad.rpt");
        case ChallengeGroup::Cam:
            return QStringLiteral("ChalCAM.rpt");
        case ChallengeGroup::Bonus:
            return styleOne ? QStringLiteral("ChalBonus.rpt") : QStringLiteral("ChalBonusSingle.rpt");
        }
        break;
    case 51:
        switch (r.challengeGroup) {
        case ChallengeGroup::Open:
            return single ? QStringLiteral("chalpairSingle.rpt") : QStringLiteral("chalpair.rpt");
        case ChallengeGroup::Ladies:
            return single ? QStringLiteral("chalpairladSingle.rpt") : QStringLiteral("chalpairlad.rpt");
        case ChallengeGroup::Cam:
            return QString();
        case ChallengeGroup::Bonus:
            return single ? QStringLiteral("chalpairBonusSingle.rpt") : QStringLiteral("chalpairBonus.rpt");
        }
        break;
    case 52:
        switch (r.challengeGroup) {
        case ChallengeGroup::Open:
            return styleOne ? QStringLiteral("ChCard.rpt") : QStringLiteral("ChCardSingle.rpt");
        case ChallengeGroup::Ladies:
            return styleOne ? QStringLiteral("ChCardLad.rpt") : QStringLiteral("ChCardLadSingle.rpt");
        case ChallengeGroup::Cam:
            return QString();
        case ChallengeGroup::Bonus:
            return styleOne ? QStringLiteral("ChCardBonus.rpt") : QStringLiteral("ChCardBonusSingle.rpt");
        }
        break;
    default:
        break;
    }
    return QString();
}

void planFullResults(const PrintRequest &r, const ReportEnvironment &env, ReportPlan &plan)
{
    const int f = env.family;
    const int s = env.style;
    auto listed = [&] {
        return env.event ? GetReportListName(*env.event, 101, QStringLiteral("Results"), QStringLiteral("ResOneDay.rpt"))
                         : QStringLiteral("ResOneDay.rpt");
    };
    if (f == 1) {
        if (s != 0) {
            plan.layoutFile = QStringLiteral("ResKas.rpt");
            setFill(plan, ResultsFill::Rows, 6);
        } else {
            plan.layoutFile = QStringLiteral("ResKasSingle.rpt");
        }
    } else if (f == 0 && s == 0) {
        plan.layoutFile = listed();
        setFill(plan, ResultsFill::Rows, 3);
        plan.forceEventDataFiles = true;
    } else if (f == 9) {
        plan.layoutFile = QStringLiteral("ResMotorkhana.rpt");
        setFill(plan, ResultsFill::Rows, 2);
        plan.forceEventDataFiles = true;
    } else if (r.fromResultsWindow && r.resultsForImpound) {
        plan.layoutFile = QStringLiteral("Res3Impound.rpt");
        setFill(plan, ResultsFill::Rows, 3);
    } else if (f == 2) {
        plan.layoutFile = QStringLiteral("Res3Rally.rpt");
        setFill(plan, ResultsFill::Rows, 3);
    } else {
        plan.layoutFile = listed();
        setFill(plan, ResultsFill::Rows, 3);
        plan.forceEventDataFiles = r.fromResultsWindow;
    }
    plan.resultsMode = true;
}

} // namespace

QString CannotExecuteText(int code, const QString &text)
{
    return QStringLiteral("Cannot Execute report, error = ") + QString::number(code) + QLatin1Char(' ') + text;
}

QString GetReportListName(DbConnection &event, int number, const QString &type, const QString &defaultName)
{
    return db::CrRunsStore(event).reportListName(number, type).value_or(defaultName);
}

ReportPlan PlanReport(const PrintRequest &r, const ReportEnvironment &env)
{
    ReportPlan plan;
    const int f = env.family;
    const int s = env.style;
    switch (r.number) {
    case 1:
        if (f == 1)
            plan.layoutFile = s != 0 ? QStringLiteral("KasGrid.rpt") : QStringLiteral("KasSingleGrid.rpt");
        else
            plan.layoutFile = r.manualGrid ? QStringLiteral("GridManual.rpt") : QStringLiteral("Grid.rpt");
        break;
    case 17:
        plan.layoutFile = QStringLiteral("Grid.rpt");
        break;
    case 24:
        plan.layoutFile = QStringLiteral("clinfo.rpt");
        break;
    case 45:
        plan.layoutFile = QStringLiteral("clinfoRunOrder.rpt");
        break;
    case 46:
        plan.layoutFile = QStringLiteral("clinfoWorkOrder.rpt");
        break;
    // The special reports whose layouts an installation adds beside the
    // program; without one the run says which file is missing.
    case 21:
        plan.layoutFile = QStringLiteral("CashReceipts.rpt");
        break;
    case 23:
        plan.layoutFile = QStringLiteral("ConfCards5389.rpt");
        break;
    case 28:
        plan.layoutFile = QStringLiteral("ClassMakeStats.rpt");
        break;
    case 43:
        plan.layoutFile = QStringLiteral("WorkerConfCards5389.rpt");
        break;
    case 50:
    case 51:
    case 52:
        plan.layoutFile = challengeLayout(r, env);
        plan.resultsMode = true;
        break;
    case 100:
        plan.layoutFile = QStringLiteral("resaud.rpt");
        plan.resultsMode = true;
        plan.preparation = Preparation::AuditGridOrder;
        setFill(plan, ResultsFill::Multiline, multilineColumns(f));
        break;
    case 101:
        planFullResults(r, env, plan);
        break;
    case 102:
        plan.layoutFile = QStringLiteral("resinx.rpt");
        plan.resultsMode = true;
        break;
    case 108:
        plan.layoutFile = QStringLiteral("TrophyCount.rpt");
        plan.preparation = Preparation::TrophyCount;
        break;
    case 112:
        plan.resultsMode = true;
        if (f != 1 || s != 0) {
            plan.layoutFile = QStringLiteral("reskasrt60.rpt");
            setFill(plan, ResultsFill::Rows, 6);
        } else {
            plan.layoutFile = QStringLiteral("ResKasSingleRT60.rpt");
        }
        break;
    case 115:
        plan.layoutFile = QStringLiteral("resinxRookie.rpt");
        plan.resultsMode = true;
        plan.preparation = Preparation::BestIndexAll;
        break;
    case 116:
        plan.layoutFile = QStringLiteral("resGroupInx.rpt");
        plan.resultsMode = true;
        break;
    case 117:
        plan.preparation = Preparation::CsvExport;
        break;
    case 118:
        plan.resultsMode = true;
        if (f == 1) {
            if (s != 0) {
                plan.layoutFile = QStringLiteral("ResKasSepByClass.rpt");
                setFill(plan, ResultsFill::Rows, 6);
            } else {
                plan.layoutFile = QStringLiteral("ResKasSingle.rpt");
            }
        } else if ((f != 0 || s != 0) && r.fromResultsWindow && r.resultsForImpound) {
            plan.layoutFile = QStringLiteral("Res3Impound.rpt");
            setFill(plan, ResultsFill::Rows, 3);
        } else {
            plan.layoutFile = QStringLiteral("Res3SepByClass.rpt");
            setFill(plan, ResultsFill::Rows, 3);
        }
        break;
    case 119:
    case 120:
        plan.resultsMode = true;
        if (f == 5) {
            plan.layoutFile = r.number == 119 ? QStringLiteral("OzmRes3LCQ.rpt") : QStringLiteral("OzmRes3SS.rpt");
            setFill(plan, ResultsFill::Rows, 3);
        }
        break;
    case 121:
    case 122:
    case 124: {
        plan.resultsMode = true;
        plan.preparation = Preparation::ShootoutIndex;
        plan.compType = r.number == 121 ? 2 : r.number == 122 ? 1 : 3;
        const QString method = env.shootoutMethod ? env.shootoutMethod(plan.compType) : QString();
        plan.layoutFile = ShootoutIndexLayout(plan.compType, method);
        break;
    }
    case 125:
        if (f == 1) {
            plan.layoutFile = QStringLiteral("resKasDisAudit.rpt");
            plan.preparation = Preparation::DisplayAudit;
        }
        break;
    case 126:
        plan.layoutFile = f == 1 ? QStringLiteral("resinxLadiesKas.rpt") : QStringLiteral("resinxLadies.rpt");
        plan.resultsMode = true;
        plan.preparation = Preparation::BestIndexLadies;
        break;
    case 127:
        plan.layoutFile = QStringLiteral("resraw.rpt");
        plan.resultsMode = true;
        break;
    case 128:
        plan.layoutFile = QStringLiteral("resAudByTimeStamp.rpt");
        plan.resultsMode = true;
        plan.preparation = Preparation::AuditByTimeStamp;
        setFill(plan, ResultsFill::Multiline, multilineColumns(f));
        break;
    case 129:
        plan.layoutFile = QStringLiteral("resAudByStartTime.rpt");
        plan.resultsMode = true;
        plan.preparation = Preparation::StartTimeAudit;
        setFill(plan, ResultsFill::Multiline, multilineColumns(f));
        break;
    case 130:
        plan.resultsMode = true;
        if (f == 1) {
            plan.layoutFile = QStringLiteral("resKasCol.rpt");
            setFill(plan, ResultsFill::Column, 3);
        }
        break;
    case 132:
        plan.layoutFile = QStringLiteral("resAudByNumber.rpt");
        plan.resultsMode = true;
        setFill(plan, ResultsFill::Multiline, 3);
        break;
    default:
        break;
    }
    return plan;
}

PrintOutcome RunLayout(const QString &layoutName, const PrintRequest &request, ReportEnvironment &env)
{
    const QString path = LayoutPath(layoutName);
    if (!ReportFileExists(layoutName)) {
        showMessage(QStringLiteral("Missing Report ") + path);
        return PrintOutcome::MissingReport;
    }
    QString error;
    const std::optional<ReportLayout> layout = LoadLayout(layoutName, &error);
    if (!layout)
        return failed(kLayoutError, error);
    TableBuilder *builder = BuiltInTableBuilder(layout->source);
    if (!builder) {
        const auto it = env.builders.find(layout->source);
        builder = it == env.builders.end() ? nullptr : it->second.get();
    }
    if (!builder)
        return failed(kLayoutError, QStringLiteral("No table gives the rows of \"%1\" (%2).").arg(layout->source, path));
    ReportTable table;
    if (!builder->build(*env.event, *layout, request, &table, &error))
        return failed(kDatabaseError, error);
    if (!layout->keepField.isEmpty()) {
        const int field = table.fieldIndex(layout->keepField);
        QVector<QStringList> kept;
        for (QStringList &row : table.rows)
            if (field >= 0 && row.at(field).trimmed() == layout->keepValue)
                kept.append(std::move(row));
        table.rows = std::move(kept);
    }

    bool cancelled = false;
    switch (request.destination) {
    case Destination::Disk: {
        const QByteArray bytes = RenderDiskFile(*layout, table, request.diskType, env.cancelled, &cancelled, &error);
        if (cancelled)
            return PrintOutcome::Cancelled;
        if (!error.isEmpty())
            return failed(kOutputError, error);
        if (request.outputFile.isEmpty())
            return failed(kOutputError, QStringLiteral("No output file was chosen."));
        if (!WriteReportFile(request.outputFile, bytes, &error))
            return failed(kOutputError, error);
        break;
    }
    case Destination::Window:
    case Destination::Printer: {
        std::unique_ptr<QTextDocument> doc = RenderDocument(*layout, table, env.cancelled, &cancelled);
        if (!doc)
            return PrintOutcome::Cancelled;
        doc->setMetaInformation(QTextDocument::DocumentTitle, layout->title);
        if (!env.output)
            return failed(kOutputError, QStringLiteral("No preview window or printer is available."));
        if (request.destination == Destination::Window) {
            env.output->preview(*doc, request.windowTitle, request.halfScreen);
        } else if (!env.output->print(*doc, request.copies, &error)) {
            return failed(kOutputError, error);
        }
        break;
    }
    }
    QCoreApplication::processEvents();
    return PrintOutcome::Printed;
}

namespace {

// The display audit: the display log of the chosen day, its cars' lines
// into the audit table.
std::optional<PrintOutcome> prepareDisplayAudit(DbConnection &event, const PrintRequest &request,
                                                const ReportEnvironment &env, QString &error)
{
    const QDate today = (env.now.isValid() ? env.now : QDateTime::currentDateTime()).date();
    const QString path = DisplayAuditLogPath(DisplayAuditDate(request.displayAuditDate, today));
    if (!QFileInfo(path).isFile()) {
        showMessage(QStringLiteral("Cannot find the display file:") + path);
        return PrintOutcome::Nothing;
    }
    SafeFileError refusal = SafeFileError::None;
    QString why;
    const QByteArray log = ReadFileSafely(path, 64 * 1024 * 1024, &refusal, &why);
    if (refusal != SafeFileError::None)
        return failed(kDatabaseError, why);
    if (env.busy)
        env.busy(true);
    const bool filled =
        FillKasDisplayAudit(event, DisplayAuditExtract(QString::fromLocal8Bit(log), request.displayAuditCars), &error);
    if (env.busy)
        env.busy(false);
    if (!filled)
        return failed(kDatabaseError, error);
    return std::nullopt;
}

// The start-time audit: the starting time asked for, matched to the stamps
// of the runs and stored.
std::optional<PrintOutcome> prepareStartTimeAudit(DbConnection &event, const ReportEnvironment &env, QString &error)
{
    if (!env.askText)
        return PrintOutcome::Nothing;
    const std::optional<QString> answer = env.askText(QStringLiteral("Enter Starting Time"), QStringLiteral("Starting Time"));
    if (!answer)
        return PrintOutcome::Nothing;
    QStringList stamps;
    if (!db::ReportSourceStore(event).timeStamps(&stamps, &error))
        return failed(kDatabaseError, error);
    const QDate today = (env.now.isValid() ? env.now : QDateTime::currentDateTime()).date();
    const std::optional<QString> start = AuditStart(*answer, stamps, today);
    if (!start)
        return PrintOutcome::Nothing;
    QString workError;
    const TxResult tx = RunInTransaction(event, [&] { return db::AuditStartStore(event).setStart(*start, &workError); });
    if (!tx.committed())
        return failed(kDatabaseError, tx.describe(workError));
    return std::nullopt;
}

// The preparation the plan names; an outcome when it ends the run.
std::optional<PrintOutcome> prepare(const ReportPlan &plan, const PrintRequest &request, ReportEnvironment &env,
                                    QString &error)
{
    DbConnection &event = *env.event;
    switch (plan.preparation) {
    case Preparation::None:
        break;
    case Preparation::AuditGridOrder:
    case Preparation::AuditByTimeStamp:
        if (env.setAuditGridOrder
            && !env.setAuditGridOrder(plan.preparation == Preparation::AuditByTimeStamp ? QStringLiteral("ByTimeStamp")
                                                                                        : QString(),
                                      0, &error))
            return failed(kDatabaseError, error);
        break;
    case Preparation::TrophyCount:
        if (!FillTrophyCount(event, &error))
            return failed(kDatabaseError, error);
        break;
    case Preparation::BestIndexAll:
    case Preparation::BestIndexLadies:
        if (!WriteBestIndexTime(event, plan.preparation == Preparation::BestIndexLadies, env.family, nullptr, &error))
            return failed(kDatabaseError, error);
        break;
    case Preparation::CsvExport:
        if (env.csvExport)
            env.csvExport(request);
        return PrintOutcome::Nothing; // the export ends the run
    case Preparation::DisplayAudit:
        return prepareDisplayAudit(event, request, env, error);
    case Preparation::StartTimeAudit:
        return prepareStartTimeAudit(event, env, error);
    case Preparation::ShootoutIndex:
        if (env.runShootoutQualifier)
            env.runShootoutQualifier(plan.compType);
        break;
    }
    return std::nullopt;
}

// The results tables of the layout.
std::optional<PrintOutcome> fillResultsTables(const ReportPlan &plan, const PrintRequest &request,
                                              const ReportEnvironment &env, QString &error)
{
    if (plan.fill == ResultsFill::None)
        return std::nullopt;
    if (!env.fillResults)
        return failed(kLayoutError, QStringLiteral("The results tables of ") + plan.layoutFile
                                        + QStringLiteral(" are filled by the results print window."));
    if (!env.fillResults(plan.fill, plan.fillColumns, plan.layoutFile, request, &error))
        return failed(kDatabaseError, error);
    return std::nullopt;
}

// Finishing positions, the ladder and the Ladies override of a results report.
std::optional<PrintOutcome> settleResults(ReportPlan &plan, const PrintRequest &request, const ReportEnvironment &env,
                                          QString &error)
{
    if (!plan.resultsMode)
        return std::nullopt;
    const bool challenge = request.number >= 50 && request.number <= 52;
    if (!request.filter.terms.isEmpty() || plan.layoutFile == QLatin1String("Resln.rpt") || challenge) {
        if (env.computeFinishPositions)
            env.computeFinishPositions();
        if (challenge && env.buildChallengeLadder && !env.buildChallengeLadder(request))
            return PrintOutcome::Nothing;
        if (challenge && request.classPositionOverride && request.challengeGroup == ChallengeGroup::Ladies) {
            plan.layoutFile = QStringLiteral("ChalladOverRide.rpt");
            QStringList swaps;
            if (!ApplyLadiesPositionOverride(*env.event, &swaps, &error))
                return failed(kDatabaseError, error);
            for (const QString &swap : swaps)
                showMessage(swap);
        }
    }
    return std::nullopt;
}

} // namespace

PrintOutcome PrintReport(const PrintRequest &request, ReportEnvironment &env)
{
    if (!env.event)
        return PrintOutcome::Nothing;
    ReportPlan plan = PlanReport(request, env);
    QString error;

    if (const std::optional<PrintOutcome> ended = prepare(plan, request, env, error))
        return *ended;

    if (plan.layoutFile.isEmpty())
        return PrintOutcome::Nothing;

    if (const std::optional<PrintOutcome> ended = fillResultsTables(plan, request, env, error))
        return *ended;
    if (const std::optional<PrintOutcome> ended = settleResults(plan, request, env, error))
        return *ended;

    // The regional results layout, when shipped.
    if (plan.layoutFile == QLatin1String("Res3.rpt") && ReportFileExists(QStringLiteral("Res3Reg.rpt")))
        plan.layoutFile = QStringLiteral("Res3Reg.rpt");

    return RunLayout(plan.layoutFile, BuildHeatSelection(request), env);
}

PrintRequest BuildHeatSelection(const PrintRequest &request)
{
    if (request.number != 50)
        return request;
    // The challenge qualifier list selects by its group alone.
    PrintRequest qualifiers = request;
    qualifiers.filter = db::DriverFilter();
    qualifiers.runHeat = 0;
    qualifiers.workHeat = 0;
    qualifiers.qualifiers = request.challengeGroup == ChallengeGroup::Open     ? PrintRequest::Qualifiers::ClassPosition
                            : request.challengeGroup == ChallengeGroup::Ladies ? PrintRequest::Qualifiers::LadiesClasses
                                                                               : PrintRequest::Qualifiers::None;
    return qualifiers;
}

QString EntrantReportBaseName(int number)
{
    switch (number) {
    case 3:
        return QStringLiteral("webkasdr");
    case 4:
        return QStringLiteral("dr");
    case 40:
        return QStringLiteral("drpy");
    case 44:
        return QStringLiteral("drinf");
    case 47:
        return QStringLiteral("drinfCN");
    case 53:
    case 55:
        return QStringLiteral("MemNum");
    case 54:
        return QStringLiteral("MissMemNum");
    default:
        return QString();
    }
}

PrintOutcome PrintEntrantReport(const PrintRequest &request, ReportEnvironment &env)
{
    if (!env.event)
        return PrintOutcome::Nothing;
    const QString base = EntrantReportBaseName(request.number);
    if (base.isEmpty())
        return PrintOutcome::Nothing;
    DbConnection &event = *env.event;
    QString error;
    switch (request.number) {
    case 40:
        if (env.computeFinishPositions && !env.computeFinishPositions()) {
            showMessage(QStringLiteral("Cannot Compute pay amounts"));
            return PrintOutcome::Nothing;
        }
        break;
    case 53:
    case 55: {
        if (env.busy)
            env.busy(true);
        ManufacturerLists makers;
        makers.LoadManufacturerLists(&event, nullptr);
        const bool filled =
            FillMembershipNumberReport(event, request.number == 53, env.checkInColumn,
                                       [&makers](int code) { return makers.GetManufacturerName(0, code); }, &error);
        if (env.busy)
            env.busy(false);
        if (!filled)
            return failed(kDatabaseError, error);
        break;
    }
    case 54: {
        bool none = false;
        if (env.busy)
            env.busy(true);
        const bool filled = FillMissingMemberNumbers(event, &none, &error);
        if (env.busy)
            env.busy(false);
        if (!filled)
            return failed(kDatabaseError, error);
        if (none) {
            // Nothing to list: the message says so and nothing prints.
            showMessage(QStringLiteral("All competitors have valid a ZOVA membership number"));
            return PrintOutcome::Nothing;
        }
        if (env.clearStatus)
            env.clearStatus();
        break;
    }
    default:
        break;
    }
    const QString file = base + (request.classOrder ? QStringLiteral("cl") : QStringLiteral("ln")) + QStringLiteral(".dll");
    PrintRequest entrants = request;
    entrants.windowTitle = QStringLiteral("Velmar Timing System");
    return RunLayout(file, entrants, env);
}

} // namespace vm::reports

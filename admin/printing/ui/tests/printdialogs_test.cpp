// The print windows offscreen: each window's report list per event family,
// the heat up-downs, the destination panels, the settings every window
// shares, the results window's own frames and tables, the challenge
// window's limits and ladder, printing through the report engine.
#include "printdialogs.h"
#include "ui_frmprchal.h"
#include "ui_frmprent.h"
#include "ui_frmprintframe.h"
#include "ui_frmprres.h"

#include "reportfixture.h"
#include "guitexts.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "core/profile.h"
#include "results/positions.h"
#include "results/scoringrules.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace vm::test {
namespace {

using namespace vm::printing;
using reports::PrintOutcome;
using reports::PrintRequest;
using reports::ReportEnvironment;

// A host whose report run is recorded (and, when `run` is set, handed on).
struct HostRecorder {
    int family = 0;
    QString typeName;
    QVector<PrintRequest> requests;
    QString outputFile = QStringLiteral("out.txt");
    int outputQuestions = 0;
    bool cancelAnswer = true;
    int cancelQuestions = 0;
    std::function<void(ReportEnvironment &)> setup; // the run's event, before the window adds its services
    std::function<PrintOutcome(const PrintRequest &, ReportEnvironment &)> run;
    int driverSelections = 0;
    QString criteriaToSet;
    PrintSettings *settings = nullptr;

    PrintHost host()
    {
        PrintHost h;
        h.family = [this] { return family; };
        h.eventTypeName = [this] { return typeName; };
        h.print = [this](const PrintRequest &r, const std::function<void(ReportEnvironment &)> &prepare) {
            requests << r;
            ReportEnvironment env;
            if (setup)
                setup(env);
            prepare(env);
            return run ? run(r, env) : PrintOutcome::Printed;
        };
        h.outputFile = [this](QWidget *) {
            ++outputQuestions;
            return outputFile;
        };
        h.confirmCancel = [this] {
            ++cancelQuestions;
            return cancelAnswer;
        };
        h.driverSelection = [this] {
            ++driverSelections;
            if (settings)
                settings->driverCriteria = criteriaToSet;
        };
        return h;
    }
};

QStringList reportNames(FrmPrintFrame &w)
{
    QStringList out;
    for (int i = 0; i < w.frame().cmbReport->count(); ++i)
        out << w.frame().cmbReport->itemText(i);
    return out;
}

QList<int> reportNumbers(FrmPrintFrame &w)
{
    QList<int> out;
    for (int i = 0; i < w.frame().cmbReport->count(); ++i)
        out << w.frame().cmbReport->itemData(i).toInt();
    return out;
}

void choose(FrmPrintFrame &w, const QString &report)
{
    const int i = w.frame().cmbReport->findText(report);
    ASSERT_GE(i, 0) << report.toStdString();
    w.frame().cmbReport->setCurrentIndex(i);
}

void press(QWidget &w, const char *button)
{
    auto *b = w.findChild<QAbstractButton *>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

class PrintWindows : public TempDataFolder {
protected:
    PrintSettings settings_;
    HostRecorder rec_;
    void SetUp() override
    {
        TempDataFolder::SetUp();
        rec_.settings = &settings_;
    }
};

TEST_F(PrintWindows, ResultsListFollowsTheFamilyAndItsFrames)
{
    const struct {
        int family;
        const char *typeName;
        const char *first;
        bool displayAudit, knockout;
    } cases[] = {
        {0, "Autocross", "Full Results", false, false},
        {1, "Kastrel", "Full Results", true, false},
        {5, "Match", "ShootOut Results", false, true},
        {5, "Castovar Challenge", "Castovar Challenge Class Results", false, false},
        {9, "Motorkhana", "Full Results", false, false},
    };
    settings_.kind = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typeName);
        rec_.family = c.family;
        rec_.typeName = QString::fromLatin1(c.typeName);
        FrmPrRes w(settings_, rec_.host(), {}, nullptr, QDate(2026, 5, 7));
        w.show();
        const QStringList names = reportNames(w);
        EXPECT_EQ(names.value(0), QString::fromLatin1(c.first));
        EXPECT_TRUE(names.contains(QStringLiteral("CSV Results")));
        EXPECT_EQ(names.contains(QStringLiteral("Kas Display Audit")), c.displayAudit);
        EXPECT_EQ(names.contains(QStringLiteral("Column Results")), c.family == 1);
        EXPECT_EQ(w.options().frameBrenmark->isVisible(), c.knockout);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Print Results, All Classes"));
        // The Kastrel display audit: shown with its defaults for its report only.
        EXPECT_FALSE(w.options().frKasDisplayAudit->isVisible());
        if (c.displayAudit) {
            choose(w, QStringLiteral("Kas Display Audit"));
            EXPECT_TRUE(w.options().frKasDisplayAudit->isVisible());
            EXPECT_EQ(w.options().tbKasDisplayAuditDate->text(), QStringLiteral("05-07-2026"));
            EXPECT_EQ(w.options().tbKasDisplayAuditCars->text(), QStringLiteral("30"));
            choose(w, QStringLiteral("Full Results"));
            EXPECT_FALSE(w.options().frKasDisplayAudit->isVisible());
        }
        // Specify... and PDFPrint are offered.
        EXPECT_TRUE(w.options().cmdSelect->isEnabled());
        EXPECT_TRUE(w.options().cmdPDFPrint->isVisible());
        w.hide();
    }
}

TEST_F(PrintWindows, EntrantChallengeAndSpecialLists)
{
    settings_.kind = 0;
    settings_.classScope = 2;
    settings_.currentClassDes = QStringLiteral("A");
    rec_.family = 1;
    {
        FrmPrEnt w(settings_, rec_.host());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Print entrants of A"));
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Print Entrants for A"));
        EXPECT_EQ(reportNames(w).mid(0, 2), QStringList({QStringLiteral("Class List"), QStringLiteral("Kas Web Class List")}));
        rec_.family = 0;
        w.hide();
        w.show();
        EXPECT_FALSE(reportNames(w).contains(QStringLiteral("Kas Web Class List")));
        EXPECT_EQ(w.options().cmbOrder->currentText(), QStringLiteral("Class/Car"));
    }
    settings_.kind = 3;
    settings_.classScope = 0;
    rec_.family = 1;
    {
        FrmPrChal w(settings_, rec_.host(), {}, {});
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Print Challenge Info, All Classes"));
        EXPECT_EQ(reportNumbers(w), QList<int>({50, 51, 52}));
        EXPECT_EQ(reportNames(w),
                  QStringList({QStringLiteral("Qualifiers"), QStringLiteral("Pairings"), QStringLiteral("Challenge Cards")}));
        // Two-lane events have no tour challenge.
        EXPECT_FALSE(w.options().frTourChallenge->isVisible());
        EXPECT_TRUE(w.options().optGroup_0->isChecked());
        EXPECT_TRUE(w.options().optCount_0->isChecked());
    }
    settings_.kind = 4;
    {
        FrmPrSpc w(settings_, rec_.host());
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Print Special, All Classes"));
        EXPECT_EQ(reportNumbers(w).mid(0, 3), QList<int>({24, 45, 46}));
        // No heat labels: never filtered by heat.
        press(w, "cmdPrint");
        ASSERT_EQ(rec_.requests.size(), 1);
        EXPECT_EQ(rec_.requests[0].runHeat, 0);
        EXPECT_EQ(rec_.requests[0].workHeat, 0);
        EXPECT_EQ(rec_.requests[0].number, 24);
        EXPECT_EQ(rec_.requests[0].kind, reports::ReportKind::Special);
        EXPECT_FALSE(w.isVisible());
    }
}

// "CSV Results" with the Disk destination asks for no file: the export
// writes its own beside the event; another results report still asks.
TEST_F(PrintWindows, CsvResultsToDiskAsksForNoFile)
{
    settings_.kind = 1;
    FrmPrRes res(settings_, rec_.host(), {});
    res.show();
    auto *list = res.frame().cmbReport;
    list->setCurrentIndex(list->findText(QStringLiteral("CSV Results")));
    ASSERT_GE(list->currentIndex(), 0);
    res.frame().cmbDest->setCurrentIndex(res.frame().cmbDest->findText(QStringLiteral("Disk")));
    press(res, "cmdPrint");
    ASSERT_EQ(rec_.requests.size(), 1);
    EXPECT_EQ(rec_.requests[0].number, reports::kCsvResultsReport);
    EXPECT_EQ(rec_.outputQuestions, 0);
    EXPECT_TRUE(rec_.requests[0].outputFile.isEmpty());
    res.show();
    list->setCurrentIndex(list->findText(QStringLiteral("Full Results")));
    ASSERT_GE(list->currentIndex(), 0);
    press(res, "cmdPrint");
    EXPECT_EQ(rec_.outputQuestions, 1);
}

TEST_F(PrintWindows, HeatUpDownsOfTheResultsAndEntrantWindows)
{
    settings_.kind = 1;
    FrmPrRes res(settings_, rec_.host(), {});
    res.show();
    for (int i = 0; i < 11; ++i)
        press(res, "updnRunHeat_Up");
    EXPECT_EQ(res.options().lblRunHeat->text(), QStringLiteral("Run heat: 10"));
    press(res, "updnRunHeat_Down");
    press(res, "UpDownWorkHeat_Up");
    press(res, "UpDownWorkHeat_Up");
    EXPECT_EQ(res.options().lblRunHeat->text(), QStringLiteral("Run heat: 9"));
    EXPECT_EQ(res.options().lblWorkHeat->text(), QStringLiteral("Work heat: 2"));
    press(res, "cmdPrint");
    ASSERT_EQ(rec_.requests.size(), 1);
    EXPECT_EQ(rec_.requests[0].runHeat, 9);
    EXPECT_EQ(rec_.requests[0].workHeat, 2);
    EXPECT_TRUE(rec_.requests[0].fromResultsWindow);

    settings_.kind = 0;
    FrmPrEnt ent(settings_, rec_.host());
    ent.show();
    press(ent, "updnWorkHeat_Up");
    press(ent, "updnWorkHeat_Up");
    press(ent, "updnWorkHeat_Up");
    press(ent, "updnRunHeat_Up");
    press(ent, "updnRunHeat_Up");
    EXPECT_EQ(ent.options().lblRunHeat->text(), QStringLiteral("Run heat: 2"));
    EXPECT_EQ(ent.options().lblWorkHeat->text(), QStringLiteral("Work heat: All"));
    press(ent, "updnWorkHeat_Up");
    EXPECT_EQ(ent.options().lblRunHeat->text(), QStringLiteral("Run heat: All"));
    EXPECT_EQ(ent.options().lblWorkHeat->text(), QStringLiteral("Work heat: 1"));
    ent.options().cmbOrder->setCurrentIndex(1); // "Last Name"
    press(ent, "cmdPrint");
    ASSERT_EQ(rec_.requests.size(), 2);
    EXPECT_EQ(rec_.requests[1].workHeat, 1);
    EXPECT_EQ(rec_.requests[1].runHeat, 0);
    EXPECT_FALSE(rec_.requests[1].classOrder);
    EXPECT_EQ(rec_.requests[1].kind, reports::ReportKind::Entrants);
}

TEST_F(PrintWindows, DestinationPanelsAndTheSettingsEveryWindowShares)
{
    settings_.kind = 4;
    auto spc = std::make_unique<FrmPrSpc>(settings_, rec_.host());
    spc->show();
    Ui::FrmPrintFrame &f = spc->frame();
    EXPECT_EQ(f.cmbDest->currentText(), QStringLiteral("Window"));
    EXPECT_TRUE(f.pnlDest_0->isVisible());
    EXPECT_EQ(f.cmbDestType->currentText(), QStringLiteral("Text"));
    f.cmbDest->setCurrentIndex(2);
    EXPECT_TRUE(f.pnlDest_2->isVisible());
    EXPECT_FALSE(f.pnlDest_0->isVisible());
    const QPoint windowPanelAt = f.pnlDest_0->geometry().topLeft();
    EXPECT_EQ(f.pnlDest_2->geometry().topLeft(), windowPanelAt);
    f.cmbDest->setCurrentIndex(0);
    EXPECT_TRUE(f.pnlDest_0->isVisible());
    EXPECT_FALSE(f.pnlDest_2->isVisible());

    // Printing to the printer from one window: every window made afterwards
    // opens with "Printer" and its copies panel.
    f.cmbDest->setCurrentIndex(1);
    f.txtCopies->setText(QStringLiteral("2"));
    choose(*spc, QStringLiteral("Run Heat Summary"));
    press(*spc, "cmdPrint");
    ASSERT_EQ(rec_.requests.size(), 1);
    EXPECT_EQ(rec_.requests[0].destination, reports::Destination::Printer);
    EXPECT_EQ(rec_.requests[0].copies, 2);
    EXPECT_EQ(settings_.lastReportNumber, 45);
    settings_.kind = 1;
    FrmPrRes res(settings_, rec_.host(), {});
    res.show();
    EXPECT_EQ(res.frame().cmbDest->currentText(), QStringLiteral("Printer"));
    EXPECT_TRUE(res.frame().pnlDest_1->isVisible());
    // The report printed last is not a results report: the first is chosen.
    EXPECT_EQ(res.frame().cmbReport->currentIndex(), 0);
    // The special window shown again chooses the report printed last.
    settings_.kind = 4;
    spc->frame().cmbReport->setCurrentIndex(0);
    spc->show();
    EXPECT_EQ(spc->frame().cmbReport->currentText(), QStringLiteral("Run Heat Summary"));

    // Cancel with no run hides the window and keeps its choices.
    spc->frame().cmbDest->setCurrentIndex(2);
    press(*spc, "cmdCancel");
    EXPECT_FALSE(spc->isVisible());
    spc->show();
    EXPECT_EQ(spc->frame().cmbDest->currentText(), QStringLiteral("Disk"));
    // Disk: the save dialog cancelled prints nothing.
    rec_.outputFile.clear();
    press(*spc, "cmdPrint");
    EXPECT_EQ(rec_.requests.size(), 1);
    EXPECT_EQ(settings_.destination, 2);
    rec_.outputFile = QStringLiteral("/tmp/list.csv");
    spc->frame().cmbDestType->setCurrentIndex(2);
    press(*spc, "cmdPrint");
    ASSERT_EQ(rec_.requests.size(), 2);
    EXPECT_EQ(rec_.requests[1].outputFile, QStringLiteral("/tmp/list.csv"));
    EXPECT_EQ(rec_.requests[1].diskType, reports::DiskType::Csv);

    // No report chosen: "Select Report" and nothing else.
    spc->show();
    spc->frame().cmbReport->setCurrentIndex(-1);
    press(*spc, "cmdPrint");
    EXPECT_EQ(messages_.messages.value(messages_.messages.size() - 1), QStringLiteral("Select Report"));
    EXPECT_EQ(rec_.requests.size(), 2);
}

// Each print window, for a one-car, a two-lane and a challenge event (with
// the results window's match-series frame and the challenge window's tour
// options), opens at a size where every caption reads whole on a screen of
// 1280 x 1024, with each destination's panel.
TEST_F(PrintWindows, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    settings_.currentClassDes = QStringLiteral("STR");
    settings_.classScope = 2;
    auto check = [](FrmPrintFrame &w, const char *what) {
        SCOPED_TRACE(what);
        w.show();
        for (int dest = 0; dest < w.frame().cmbDest->count(); ++dest) {
            SCOPED_TRACE(w.frame().cmbDest->itemText(dest).toStdString());
            w.frame().cmbDest->setCurrentIndex(dest);
            QCoreApplication::processEvents();
            EXPECT_EQ(CutCaptions(w).join(QLatin1Char('\n')).toStdString(), "");
        }
        w.frame().cmbDest->setCurrentIndex(0);
        w.hide();
    };
    for (int family : {0, 1, 5}) {
        SCOPED_TRACE(family);
        rec_.family = family;
        settings_.kind = 1;
        FrmPrRes res(settings_, rec_.host(), {});
        check(res, "results");
        if (family == 1) {
            res.show();
            choose(res, QStringLiteral("Kas Display Audit"));
            QCoreApplication::processEvents();
            EXPECT_TRUE(res.options().frKasDisplayAudit->isVisible());
            EXPECT_EQ(CutCaptions(res).join(QLatin1Char('\n')).toStdString(), "");
            res.hide();
        }
        settings_.kind = 0;
        FrmPrEnt ent(settings_, rec_.host());
        check(ent, "entrants");
        settings_.kind = 3;
        FrmPrChal chal(settings_, rec_.host(), {}, {});
        check(chal, "challenge");
        settings_.kind = 4;
        FrmPrSpc spc(settings_, rec_.host());
        check(spc, "special");
    }
}

TEST_F(PrintWindows, CancelDuringARunAsksAndOnlyRecordsTheAnswer)
{
    settings_.kind = 4;
    FrmPrSpc w(settings_, rec_.host());
    w.show();
    rec_.run = [&](const PrintRequest &, ReportEnvironment &env) {
        EXPECT_TRUE(w.printInProgress());
        press(w, "cmdCancel");
        EXPECT_TRUE(w.isVisible()); // only answered, not hidden
        EXPECT_TRUE(env.cancelled && env.cancelled());
        return PrintOutcome::Cancelled;
    };
    press(w, "cmdPrint");
    EXPECT_EQ(rec_.cancelQuestions, 1);
    EXPECT_TRUE(settings_.cancelRequested);
    EXPECT_FALSE(w.isVisible());
    w.show(); // cleared by every showing
    EXPECT_FALSE(settings_.cancelRequested);
}

TEST_F(PrintWindows, ResultsWindowUnloadsAfterPrintingAndShowsTheDriverCriteria)
{
    settings_.kind = 1;
    int unloads = 0;
    auto w = std::make_unique<FrmPrRes>(settings_, rec_.host(), FrmPrRes::ResultsPdf{});
    QObject::connect(w.get(), &FrmPrintFrame::unloaded, [&] { ++unloads; });
    w->show();
    rec_.criteriaToSet = QStringLiteral("{Driver.DR_Rookie} = 1");
    press(*w, "cmdSelect");
    EXPECT_EQ(rec_.driverSelections, 1);
    EXPECT_EQ(w->options().lblDrCriteria->text(), QStringLiteral("{Driver.DR_Rookie} = 1"));
    w->options().ckResultsForImpound->setChecked(true);
    // Cancel only hides (Esc does nothing here).
    press(*w, "cmdCancel");
    EXPECT_FALSE(w->isVisible());
    w->show();
    EXPECT_TRUE(w->options().ckResultsForImpound->isChecked());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &esc);
    EXPECT_TRUE(w->isVisible());
    press(*w, "cmdPrint");
    ASSERT_EQ(rec_.requests.size(), 1);
    EXPECT_TRUE(rec_.requests[0].resultsForImpound);
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(w->isVisible());
    // The next window starts from the defaults.
    w = std::make_unique<FrmPrRes>(settings_, rec_.host(), FrmPrRes::ResultsPdf{});
    w->show();
    EXPECT_FALSE(w->options().ckResultsForImpound->isChecked());
    EXPECT_EQ(w->options().lblRunHeat->text(), QStringLiteral("Run heat: All"));
    EXPECT_EQ(w->options().lblWorkHeat->text(), QStringLiteral("Work heat: All"));
    EXPECT_EQ(w->options().lblDrCriteria->text(), QStringLiteral("{Driver.DR_Rookie} = 1"));

    // PDFPrint runs the results PDF with the window's progress label, which
    // is cleared once the file is made.
    QString said;
    FrmPrRes *shown = nullptr;
    FrmPrRes pdf(settings_, rec_.host(), [&](const std::function<void(const QString &)> &status) {
        status(QStringLiteral("Computing SM"));
        said = shown->options().status->text();
    });
    shown = &pdf;
    pdf.show();
    press(pdf, "cmdPDFPrint");
    EXPECT_EQ(said, QStringLiteral("Computing SM"));
    EXPECT_EQ(pdf.options().status->text(), QString());
}

TEST_F(PrintWindows, KnockoutRoundOfAMatchSeriesIsKeptForTheShootoutPanel)
{
    settings_.kind = 1;
    rec_.family = 5;
    FrmPrRes w(settings_, rec_.host(), {});
    w.show();
    w.options().tbBrenmarkKnockoutRound->setText(QStringLiteral("3"));
    press(w, "cmdPrint");
    EXPECT_EQ(settings_.knockoutRound, QStringLiteral("3"));
}

TEST_F(PrintWindows, ChallengeLimitsAreTakenEvenWhenTheSaveDialogIsCancelled)
{
    settings_.kind = 3;
    rec_.family = 1;
    FrmPrChal w(settings_, rec_.host(), {}, {});
    EXPECT_EQ(w.options().tbMaxChalPosition->text(), QStringLiteral("99"));
    EXPECT_EQ(w.options().tbMinChalCarsPerClass->text(), QStringLiteral("5"));
    w.show();
    // A two-lane event has no tour challenge, but its minimum class size
    // stays in sight and can be changed.
    EXPECT_FALSE(w.options().frTourChallenge->isVisible());
    EXPECT_TRUE(w.options().tbMinChalCarsPerClass->isVisible());
    w.options().tbMaxChalPosition->setText(QStringLiteral("6"));
    w.frame().cmbDest->setCurrentIndex(2);
    rec_.outputFile.clear();
    press(w, "cmdPrint");
    EXPECT_TRUE(rec_.requests.isEmpty());
    EXPECT_EQ(settings_.maxChallengePosition, 6);
    // Letters keep the previous limit; later showings keep what was typed.
    w.options().tbMaxChalPosition->setText(QStringLiteral("six"));
    w.frame().cmbDest->setCurrentIndex(0);
    press(w, "cmdPrint");
    EXPECT_EQ(settings_.maxChallengePosition, 6);
    ASSERT_EQ(rec_.requests.size(), 1);
    EXPECT_EQ(rec_.requests[0].maxChallengePosition, 6);
    w.show();
    EXPECT_EQ(w.options().tbMaxChalPosition->text(), QStringLiteral("six"));
}

// ---- With an event -------------------------------------------------------------------------------

class PrintWindowsDb : public ReportTest {
protected:
    PrintSettings settings_;
    HostRecorder rec_;
    RecordingOutput output_;
    // The report run of the program over the test's event.
    void runThroughEngine(int family, int style = 0)
    {
        rec_.family = family;
        rec_.setup = [this, family, style](ReportEnvironment &env) {
            env.event = &db();
            env.family = family;
            env.style = style;
            env.output = &output_;
            env.computeFinishPositions = [this] {
                ScoringRules rules;
                ReadScoringRules(db(), &rules);
                return ComputeFinishPositions(db(), rules);
            };
        };
        rec_.run = [](const PrintRequest &r, ReportEnvironment &env) {
            return r.kind == reports::ReportKind::Entrants ? reports::PrintEntrantReport(r, env)
                                                            : reports::PrintReport(r, env);
        };
    }
};

TEST_P(PrintWindowsDb, EntrantWindowPrintsTheClassListInTheChosenOrder)
{
    cls(QStringLiteral("A"), 1);
    car(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("Zed"), QStringLiteral("Ash"), QStringLiteral("M2"));
    car(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("Young"), QStringLiteral("M1"));
    runThroughEngine(0);
    settings_.kind = 0;
    FrmPrEnt w(settings_, rec_.host());
    w.show();
    choose(w, QStringLiteral("Class List"));
    press(w, "cmdPrint");
    ASSERT_EQ(output_.previews.size(), 1);
    const QString byCar = output_.previews[0];
    EXPECT_LT(byCar.indexOf(QStringLiteral("Young")), byCar.indexOf(QStringLiteral("Ash"))) << byCar.toStdString();
    w.show();
    w.options().cmbOrder->setCurrentIndex(1);
    press(w, "cmdPrint");
    ASSERT_EQ(output_.previews.size(), 2);
    const QString byName = output_.previews[1];
    EXPECT_LT(byName.indexOf(QStringLiteral("Ash")), byName.indexOf(QStringLiteral("Young"))) << byName.toStdString();
}

// The results window carries the results tables: the run cells of a DNF
// with the event's DNF times shown and not.
TEST_P(PrintWindowsDb, ResultsWindowFillsTheResultsTablesWithBothDnfForms)
{
    cls(QStringLiteral("A"), 1);
    car(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("Ash"), QStringLiteral("M1"), 45.6);
    run("INSERT INTO CombTimes (CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_ORDER, CT_Time, CT_Stat,"
        " CT_Cone, CT_CorrectedTime, CT_RunNumber) VALUES ('M1', 'A', '1', 1, 1, 45.6, 2, 0, '45.600+DNF', 1)");
    run("INSERT INTO CombTimes (CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_ORDER, CT_Time, CT_Stat,"
        " CT_Cone, CT_CorrectedTime, CT_RunNumber) VALUES ('M1', 'A', '1', 1, 2, 44.1, 1, 0, '44.100', 2)");
    run("UPDATE Event SET Event_Chair = 'Club', Event_Course1 = 'Main'");
    settings_.kind = 1;
    runThroughEngine(0);
    ReportEnvironment taken;
    rec_.run = [&](const PrintRequest &, ReportEnvironment &env) {
        taken = env;
        return PrintOutcome::Printed;
    };
    // Shown, the DNF's time is marked struck through (the soft-hyphen mark).
    const struct { int show; QString cell; } cases[] = {
        {0, QStringLiteral("~|DNF|44.100")},
        {1, QStringLiteral("~|45") + QChar(0xAD) + QStringLiteral("600|44.100")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        run("UPDATE Event SET Event_ShowDNFTimes = ?", {c.show});
        FrmPrRes w(settings_, rec_.host(), {});
        w.show();
        press(w, "cmdPrint");
        // The window's own tables, on the event the report runs on.
        ASSERT_TRUE(bool(taken.fillResults));
        PrintRequest r;
        r.number = 101;
        QString error;
        ASSERT_TRUE(taken.fillResults(reports::ResultsFill::Rows, 3, QStringLiteral("ResOneDay.rpt"), r, &error))
            << error.toStdString();
        const QStringList rows = scratch();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0], c.cell);
        // The audit table through the same window: one line a run.
        ASSERT_TRUE(taken.fillResults(reports::ResultsFill::Multiline, 3, QStringLiteral("resaud.rpt"), r, &error))
            << error.toStdString();
        ASSERT_EQ(scratch().size(), 1);
        EXPECT_TRUE(scratch()[0].contains(QStringLiteral("44.100\r\n"))) << scratch()[0].toStdString();
    }
}

// The challenge window builds the ladder of its group and size and prints
// the qualifiers, the pairings and the cards from it; Reset Skip Challenge
// Flag puts everyone back.
TEST_P(PrintWindowsDb, ChallengeWindowBuildsTheLadderAndPrintsItsReports)
{
    run("DELETE FROM Challenge");
    run("INSERT INTO Classes (Class_Designation, Class_Not_Runnning_Challenge, Class_Scoring, Class_Index,"
        " Class_Best_Combined) VALUES ('A', 0, 0, 1.0, 60)");
    const struct { const char *car, *last; double margin; int pos; int skip; } cars[] = {
        {"1", "Ash", 3.0, 1, 0}, {"2", "Birch", 2.0, 2, 0}, {"3", "Cedar", 1.0, 3, 0}, {"4", "Dogwood", 0.5, 4, 0},
        {"5", "Elm", 0.2, 5, 1},
    };
    for (const auto &c : cars)
        run("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, Dr_Win_Margin, Dr_Fin_Pos,"
            " DR_Total, Dr_DSQ, Dr_Skip_Challenge, DR_BestCourse1, DR_ClassInxDes) VALUES ('A', ?, ?, 'N', ?, ?, ?, 60,"
            " 0, ?, 30, ' ')",
            {QString::fromLatin1(c.car), QStringLiteral("M") + QString::fromLatin1(c.car), QString::fromLatin1(c.last),
             c.margin, c.pos, c.skip});
    rec_.family = 1;
    rec_.setup = [this](ReportEnvironment &env) {
        env.event = &db();
        env.family = 1;
        env.style = 0;
        env.output = &output_;
    };
    rec_.run = [](const PrintRequest &r, ReportEnvironment &env) { return reports::PrintReport(r, env); };
    settings_.kind = 3;
    settings_.minChallengeClassSize = 1;
    int ladders = 0;
    LadderOptions built;
    QStringList progress;
    FrmPrChal w(settings_, rec_.host(),
                [&](LadderOptions o) {
                    ++ladders;
                    built = o;
                    const auto shown = o.progress;
                    o.progress = [&progress, shown](const QString &name) {
                        if (shown)
                            shown(name);
                        progress << name;
                    };
                    o.pairings = LoadPairingTables(QStringLiteral("[PAIRINGS]\r\ncat4=1,4,2,3\r\n"));
                    return BuildChallengeLadder(db(), o);
                },
                [this] { return &db(); });
    w.show();
    w.options().optCount_3->setChecked(true); // 4 cars
    press(w, "cmdPrint");
    ASSERT_EQ(ladders, 1);
    EXPECT_EQ(built.bracketSize, 4);
    EXPECT_EQ(built.group, vm::ChallengeGroup::Open);
    EXPECT_EQ(built.minChalCarsPerClass, 1);
    // The window's label shows each qualifier's last name as it is seeded.
    EXPECT_EQ(progress, QStringList({"Ash", "Birch", "Cedar", "Dogwood"}));
    EXPECT_EQ(w.frame().lblPrInfo->text(), QStringLiteral("Dogwood"));
    EXPECT_EQ(column("SELECT ChalCarNo FROM Challenge WHERE ChalType = 'SUPER' ORDER BY ChalPosition"),
              QStringList({"1", "4", "2", "3"}));
    ASSERT_EQ(output_.previews.size(), 1);
    const QString qualifiers = output_.previews[0];
    EXPECT_TRUE(qualifiers.contains(QStringLiteral("Challenge Qualifiers"))) << qualifiers.toStdString();
    for (const char *name : {"Ash", "Birch", "Cedar", "Dogwood"})
        EXPECT_TRUE(qualifiers.contains(QLatin1String(name))) << name;

    // A dial-in of half a class best such as 32.387: printed to the thousandth
    // as the ladder shows it.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Challenge SET ChalDialIn = 16.1935 WHERE ChalCarNo = '1'")).ok());
    // Pairings and cards: the ladder kept ("announced and printed").
    for (const char *report : {"Pairings", "Challenge Cards"}) {
        SCOPED_TRACE(report);
        messages_.answers = {Answer::Yes};
        w.show();
        choose(w, QString::fromLatin1(report));
        press(w, "cmdPrint");
    }
    ASSERT_EQ(output_.previews.size(), 3);
    EXPECT_TRUE(output_.previews[1].contains(QStringLiteral("Challenge Pairings")));
    EXPECT_TRUE(output_.previews[2].contains(QStringLiteral("Challenge Cards")));
    EXPECT_FALSE(output_.previews[1].contains(QStringLiteral("Elm"))); // skips the challenge
    EXPECT_TRUE(output_.previews[1].contains(QStringLiteral("16.194"))) << output_.previews[1].toStdString();
    EXPECT_FALSE(output_.previews[1].contains(QStringLiteral("16.1935")));
    for (const char *name : {"Ash", "Birch", "Cedar", "Dogwood"}) {
        EXPECT_TRUE(output_.previews[1].contains(QLatin1String(name))) << name;
        EXPECT_TRUE(output_.previews[2].contains(QLatin1String(name))) << name;
    }
    EXPECT_EQ(settings_.lastReportNumber, 52);

    press(w, "cmdResetSkipChallengeFlag");
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("All Driver RESET to be included in the Challenge"));
    EXPECT_EQ(column("SELECT COUNT(*) FROM Driver WHERE Dr_Skip_Challenge <> 0"), QStringList{"0"});
}

// A reset the database refuses is reported as such, never as done.
TEST_P(PrintWindowsDb, ResetSkipChallengeFlagThatFailsSaysSo)
{
    settings_.kind = 3;
    rec_.family = 1;
    FrmPrChal w(settings_, rec_.host(), {}, [this] { return &db(); });
    run("DROP TABLE Driver");
    press(w, "cmdResetSkipChallengeFlag");
    ASSERT_FALSE(messages_.messages.isEmpty());
    EXPECT_TRUE(messages_.messages.last().startsWith(QStringLiteral("Cannot reset the Skip Challenge Flag: ")))
        << messages_.messages.last().toStdString();
    EXPECT_FALSE(messages_.messages.contains(QStringLiteral("All Driver RESET to be included in the Challenge")));
}

VM_INSTANTIATE_ENGINES(PrintWindowsDb);

} // namespace
} // namespace vm::test

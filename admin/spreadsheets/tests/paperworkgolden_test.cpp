// Golden files of the Print menu's paperwork workbooks, each compared whole
// as its cell dump, from one small event on both engines: two classes and a
// ladies twin over two grid heats, a car without a member number, two cars
// sharing one, a car not through check-in, tire makers, clean and penalised
// runs, totals and finishing places, and master sign-ups; and the barcode
// label document of the same entrants, as its content.xml.
#include "papertestsupport.h"
#include "spreadsheets/gridorderexport.h"
#include "spreadsheets/heatreports.h"
#include "spreadsheets/reports.h"

#include "entrants/tests/mastertestutil.h"

#include "db/stores/master/masterstore.h"
#include "golden.h"

#include <functional>
#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

class PaperworkGolden : public test::PaperworkTest {
protected:
    void SetUp() override
    {
        test::PaperworkTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM GridHeat")).ok());
        QString error;
        master_ = vm::test::makeMaster(event(), folder(), &error);
        ASSERT_TRUE(master_.isOpen()) << error.toStdString();
        ASSERT_TRUE(ExecuteSql(master_, QStringLiteral("DELETE FROM \"Master Driver\"")).ok());

        addCategory(1, QStringLiteral("Street"));
        addCategory(2, QStringLiteral("Prepared"));
        addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
        addClass(1, QStringLiteral("SSL"), QStringLiteral("Super Street Ladies"), 1, 1);
        addClass(2, QStringLiteral("XP"), QStringLiteral("X Prepared"), 2, 2);
        addTire(0, QStringLiteral("BFGoodrich"));
        addTire(1, QStringLiteral("Hoosier"));
        addTire(2, QStringLiteral("Toyo"));

        struct Person {
            const char *cls, *number, *first, *last, *member, *checkIn;
            int tire;
        };
        const Person people[] = {
            {"SS", "5", "Ann", "Baker", "100", "Y", 1},  {"SS", "7", "Cyd", "Dorn", "200", "Y", 2},
            {"SS", "105", "Eli", "Fox", "200", "Y", 1},  {"SSL", "55", "Gwen", "Hart", "300", nullptr, 2},
            {"XP", "30", "Ivo", "Jung", nullptr, "Y", 0}, {"XP", "31", "Kim", "Lutz", "400", "Y", 1},
        };
        for (const Person &p : people) {
            test::Entrant e;
            e.classDes = QLatin1String(p.cls);
            e.number = QLatin1String(p.number);
            e.name = QLatin1String(p.first);
            e.lastName = QLatin1String(p.last);
            if (p.member)
                e.member = QLatin1String(p.member);
            if (p.checkIn)
                e.checkIn = QLatin1String(p.checkIn);
            if (p.tire)
                e.tire = p.tire;
            e.address = QStringLiteral("%1 Main St").arg(QLatin1String(p.number));
            e.zip = QStringLiteral("12345");
            addEntrant(e);
        }
        addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
        addGrid(QStringLiteral("1"), QStringLiteral("SSL"), 2);
        addGrid(QStringLiteral("2"), QStringLiteral("XP"), 1);

        // Saturday: three runs each (Ann 50.000, 49.500+1, 52.250; Cyd a DNF
        // in his second; Eli, Gwen, Ivo, Kim clean); Sunday: Ann and Kim.
        const struct {
            const char *cls, *number;
            int course, run;
            double time;
            int cones, status;
        } runs[] = {
            {"SS", "5", 1, 1, 50.0, 0, 1},    {"SS", "5", 1, 2, 49.5, 1, 1},    {"SS", "5", 1, 3, 52.25, 0, 1},
            {"SS", "7", 1, 1, 51.0, 0, 1},    {"SS", "7", 1, 2, 48.0, 0, 2},    {"SS", "7", 1, 3, 50.75, 2, 1},
            {"SS", "105", 1, 1, 53.125, 0, 1}, {"SS", "105", 1, 2, 52.5, 0, 1}, {"SS", "105", 1, 3, 52.0, 0, 1},
            {"SSL", "55", 1, 1, 55.5, 0, 1},  {"SSL", "55", 1, 2, 54.0, 0, 1},  {"SSL", "55", 1, 3, 54.25, 0, 1},
            {"XP", "30", 1, 1, 45.0, 0, 1},   {"XP", "30", 1, 2, 44.5, 0, 1},   {"XP", "30", 1, 3, 44.0, 0, 1},
            {"XP", "31", 1, 1, 46.0, 0, 1},   {"XP", "31", 1, 2, 45.75, 0, 1},  {"XP", "31", 1, 3, 45.5, 0, 1},
            {"SS", "5", 2, 1, 60.0, 0, 1},    {"SS", "5", 2, 2, 59.0, 0, 1},    {"SS", "5", 2, 3, 61.5, 0, 1},
            {"XP", "31", 2, 1, 58.0, 0, 1},   {"XP", "31", 2, 2, 57.25, 1, 1},  {"XP", "31", 2, 3, 57.0, 0, 1},
        };
        for (const auto &r : runs)
            addRun(QLatin1String(r.cls), QLatin1String(r.number), r.course, r.run, r.time, r.cones, r.status);
        // Totals and places apart from the car order, grid places apart from both.
        setTotal(QStringLiteral("105"), 49.0, 1, 1);
        setTotal(QStringLiteral("5"), 50.0, 2, 3);
        setTotal(QStringLiteral("7"), 51.0, 3, 2);
        setTotal(QStringLiteral("55"), 54.0, 1, 4);
        setTotal(QStringLiteral("31"), 44.0, 1, 6);
        setTotal(QStringLiteral("30"), 45.5, 2, 5);

        addMaster(QStringLiteral("100"), QStringLiteral("KP"));
        addMaster(QStringLiteral("200"), QStringLiteral("P"));
        addMaster(QStringLiteral("300"), std::nullopt);
        addMaster(QStringLiteral("400"), QStringLiteral("K"));
    }
    void TearDown() override
    {
        master_.close();
        test::PaperworkTest::TearDown();
    }
    void addGrid(const QString &heat, const QString &classDes, double runOrder)
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder) VALUES (?, ?, ?)"),
                               {heat, classDes, runOrder})
                        .ok());
    }
    void setTotal(const QString &number, double total, int position, int grid)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Total = ?, DR_Fin_Pos = ?, DR_GRID_POSN = ?"
                                                    " WHERE DR_Number = ?"),
                               {total, position, grid, number})
                        .ok());
    }
    void setFamily(int family)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = ?"), {family}).ok());
    }
    void addMaster(const QString &member, const std::optional<QString> &signUp)
    {
        db::MasterDriverRecord d;
        d.lastName = QStringLiteral("M");
        d.name = QStringLiteral("M");
        d.memberId = member;
        ASSERT_TRUE(db::MasterStore(master_).insertDriver(d));
        ASSERT_TRUE(ExecuteSql(master_, QStringLiteral("UPDATE \"Master Driver\" SET DR_SignContingency = ? WHERE \"Key\" = ?"),
                               {signUp ? QVariant(*signUp) : QVariant(), d.key})
                        .ok());
    }
    ReportContext contextWithMaster()
    {
        ReportContext ctx = context();
        ctx.master = &master_;
        return ctx;
    }

    struct Case {
        const char *golden; // under tests/golden/paperwork, without ".xlsx.json"
        std::function<ReportOutcome()> make;
    };
    void expectGolden(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.golden);
            const ReportOutcome out = c.make();
            ASSERT_TRUE(out.written()) << out.message.toStdString();
            vm::test::ExpectGoldenWorkbook(QStringLiteral("paperwork/%1.xlsx.json").arg(QLatin1String(c.golden)), out.path);
        }
    }

    DbConnection master_;
};

TEST_P(PaperworkGolden, TrophyAndMembershipWorkbooks)
{
    ManufacturerLists makers;
    makers.LoadManufacturerLists(&db(), nullptr);
    expectGolden({
        {"trophy-count", [&] { return CreateTrophyCountReport(context()); }},
        {"missing-membership", [&] { return CreateMissingMembershipReport(context()); }},
        {"missing-registration", [&] { return CreateMembershipNumberReport(context(), 0, QString(), makers); }},
        {"membership-number", [&] { return CreateMembershipNumberReport(context(), 1, QString(), makers); }},
    });
}

TEST_P(PaperworkGolden, ClassAndRegistrationListWorkbooks)
{
    expectGolden({
        {"class-list", [&] { return CreateClassListReport(context(), QStringLiteral("ALL")); }},
        {"registration-by-class", [&] { return CreateRegistrationListByClass(context(), QStringLiteral("ALL")); }},
        {"registration-by-last-name", [&] { return CreateRegistrationListByLastName(context(), QStringLiteral("ALL")); }},
        {"small-classes", [&] { return CreateSmallClassesReport(context()); }},
    });
}

TEST_P(PaperworkGolden, ImpoundAndContingencyWorkbooksOfTheClubFamily)
{
    expectGolden({
        {"impound-club", [&] { return CreateImpoundSheets(context()); }},
        {"contingency-club", [&] { return CreateContingencySheets(contextWithMaster()); }},
        {"pace-contingency", [&] { return CreatePaceContingencyReport(contextWithMaster()); }},
        {"contingency-list", [&] { return CreateContingencyList(contextWithMaster()); }},
    });
}

TEST_P(PaperworkGolden, ImpoundAndContingencyWorkbooksOfTheTwoLaneFamily)
{
    setFamily(1);
    expectGolden({
        {"impound-twolane", [&] { return CreateImpoundSheets(context()); }},
        {"contingency-twolane", [&] { return CreateContingencySheets(contextWithMaster()); }},
    });
}

TEST_P(PaperworkGolden, GridSheetAndAuditWorkbooks)
{
    expectGolden({
        {"grid-sheets-car-order", [&] { return CreateTourGridSheetsCarOrder(context(), QStringLiteral("1")); }},
        {"grid-sheets-results-order", [&] { return CreateTourGridSheetsResultsOrder(context(), QString()); }},
        {"kastrel-grid-sheets", [&] { return CreateKastrelGridSheets(context(), QStringLiteral("ALL")); }},
        {"audit-results", [&] { return CreateAuditReport(context()); }},
        {"kastrel-audit-sheets", [&] { return CreateKastrelAuditSheets(context()); }},
    });
}

TEST_P(PaperworkGolden, IncidentDoubleCrossEndOfHeatAndRunOrderWorkbooks)
{
    expectGolden({
        {"incident-sheets", [&] { return CreateIncidentSheets(context(), QStringLiteral("1")); }},
        {"doublecross-results", [&] { return CreateDoubleCrossResults(context()); }},
        {"kastrel-end-of-heat", [&] { return CreateKastrelEndOfHeatReport(context(), QString(), QStringLiteral("2")); }},
        {"kastrel-run-order-car", [&] { return CreateKastrelRunOrder(context(), QStringLiteral("DR_GRID_POSN")); }},
        {"kastrel-run-order-results", [&] { return CreateKastrelRunOrder(context(), QStringLiteral("DR_FIN_POS")); }},
    });
}

TEST_P(PaperworkGolden, RunOrderExportExcel)
{
    reports::GridRunOrderOptions carOrder;
    carOrder.heat = QStringLiteral("1");
    reports::GridRunOrderOptions resultsOrder = carOrder;
    resultsOrder.resultsOrder = true;
    expectGolden({
        {"grid-order-heat1", [&] { return ExportGridOrderToExcel(context(), 0, carOrder, {}); }},
        {"grid-order-heat1-results", [&] { return ExportGridOrderToExcel(context(), 0, resultsOrder, {}); }},
    });
}

TEST_P(PaperworkGolden, BarcodeLabelDocuments)
{
    const struct {
        const char *golden;
        bool byLastName, includeClass;
    } cases[] = {
        {"labels-by-last-name", true, false},
        {"labels-by-car-number-with-class", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        const ReportOutcome out = CreateBarcodeLabels(context(), c.byLastName, c.includeClass);
        ASSERT_TRUE(out.written()) << out.message.toStdString();
        vm::test::ExpectGoldenOdtContent(QStringLiteral("paperwork/%1.content.xml").arg(QLatin1String(c.golden)), out.path);
    }
}

VM_INSTANTIATE_ENGINES(PaperworkGolden);

} // namespace
} // namespace vm::spreadsheets

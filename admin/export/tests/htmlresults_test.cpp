// The Output Results pages: the full, raw-time and index pages over an
// event database on both engines (standard, two-lane and RallyCross
// events, one and two days, a class filter, a hostile name), opened in
// headless Chromium; and the writers' rules over rows made by hand.

#include "export/htmlresults.h"

#include "core/pagewriter.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "golden.h"
#include "pagetestsupport.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace vm::resultspages {
namespace {

const QString kTemplate = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%TITLE% - %EVENTNAME%</title></head>"
                                         "<body><h2>%CLUB%</h2><p>%EVENTDATE% Registered: %TOTALREG% With times: %WITHTIMES%</p>"
                                         "<Table border=\"1\">");
const QString kHostile = QStringLiteral("<script>alert(1)</script> & \"Bo\"");

class HtmlResultsDb : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void event(int type, int style)
    {
        exec("UPDATE Event SET Event_Type = ?, Event_Style = ?, Event_Name = ?, Event_Date = '06/01/2026'",
             {type, style, QStringLiteral("Spring <Sprint>")});
    }
    void klass(const QString &des, const QString &name, int order, const QString &category, int scoring = 0,
               double index = 1.0, const QVariant &adjustment = QVariant())
    {
        exec("INSERT INTO Classes (Class_Designation, Class_Name, Class_CategoryName, Class_Scoring, Class_Index,"
             " Class_Index_Adjustment, Cl_Array_Position) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {des, name, category, scoring, index, adjustment, order});
    }
    void driver(const QString &cls, const QString &car, const QString &member, const QString &first, const QString &last,
                const QVariant &total, const QVariant &inx = QVariant(), const QVariant &pos = QVariant(),
                const QVariant &best1 = QVariant())
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_Car_Year, DR_Car_Make,"
             " DR_Car_Model, DR_Total, DR_ClassInxDes, DR_CurrPos, DR_BestCourse1) VALUES (?, ?, ?, ?, ?, '2020', 'Mazda',"
             " 'MX-5', ?, ?, ?, ?)",
             {cls, car, member, first, last, total, inx, pos, best1});
    }
    void run(const QString &cls, const QString &car, const QString &member, int course, int order, double time,
             int cones = 0, int stat = 1, const QString &stamp = QStringLiteral("06/01/2026 10:00:00"))
    {
        const QString corrected = stat == 1 ? QString::number(time + 2 * cones) : QStringLiteral("9999.997");
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time,"
             " CT_Stat, CT_Cone, CT_CorrectedTime, CT_ORDER, CT_TimeStamp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {cls, car, member, course, order, time, stat, cones, corrected, order, stamp});
    }
    // Two classes of a street category, an index class, a hostile name.
    void seed()
    {
        exec("DELETE FROM Classes");
        klass("STS", "Street Touring Sport", 0, "Street Touring");
        klass("STR", "Street Touring Roadster", 1, "Street Touring", 1, 0.9, 0.9);
        klass("PAX", "Index", 2, "Other", 0, 0.85);
        driver("STS", "1", "M1", "Ann", "Lee", 50.0, QVariant(), 1);
        driver("STS", "2", "M2", kHostile, "Ray", 52.5, QVariant(), 2);
        driver("STR", "3", "M3", "Cy", "Dee", 55.0, QStringLiteral("PAX"), 1);
        driver("STR", "4", "M4", "Di", "Fox", QVariant(), QVariant(), QVariant());
        run("STS", "1", "M1", 1, 1, 50.0);
        run("STS", "1", "M1", 1, 2, 49.5, 1);
        run("STS", "2", "M2", 1, 3, 52.5);
        run("STR", "3", "M3", 1, 4, 55.0);
        run("STR", "3", "M3", 1, 5, 54.0, 0, 2);
    }
    PageSettings settings()
    {
        PageSettings s;
        QString error;
        EXPECT_TRUE(ReadScoringRules(db(), &s.rules, &error)) << error.toStdString();
        s.clubName = QStringLiteral("Club & Co");
        s.topCategories = QStringList{"Street", "Street Touring", "Street Prepared", "Prepared", "Modified"};
        return s;
    }
    PageData read()
    {
        PageData d;
        QString error;
        EXPECT_TRUE(ReadResultsPageData(db(), &d, &error)) << error.toStdString();
        return d;
    }
    PageOutcome page(int type, const ClassFilter &filter = {})
    {
        data_ = read();
        return BuildHtmlResults(kTemplate, data_, settings(), type, filter);
    }
    // The page saved and opened in headless Chromium: its text.
    QString shown(const QString &page)
    {
        const QString path = dataPath(QStringLiteral("page.html"));
        EXPECT_TRUE(SaveResultsPage(path, page).isEmpty());
        QString error;
        const pages::test::Rendered r = pages::test::RenderInChromium(path, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return r.text.simplified();
    }
    PageData data_;
};

TEST_P(HtmlResultsDb, FullResultsOfAStandardEventByClassWithTopTimesAndEscapedNames)
{
    event(0, 0);
    seed();
    const PageOutcome o = page(FullResults);
    ASSERT_TRUE(o.messages.isEmpty()) << o.messages.join('|').toStdString();
    EXPECT_FALSE(o.page.contains(QLatin1String("<script>")));
    EXPECT_TRUE(o.page.contains(QStringLiteral("STS - Street Touring Sport - Entries:2 Trophies:1")));
    // The best run bold, a cone suffix, the struck-out DNF word as DNF.
    EXPECT_TRUE(o.page.contains(QStringLiteral("<b>50.000</b></TD>")));
    EXPECT_TRUE(o.page.contains(QStringLiteral("51.500(1)")));
    EXPECT_TRUE(o.page.contains(QStringLiteral(">DNF</TD>")));
    const QString text = shown(o.page);
    EXPECT_TRUE(text.contains(QStringLiteral("Final Results - Spring <Sprint>")) || text.contains(QStringLiteral("Club & Co")));
    EXPECT_TRUE(text.contains(QStringLiteral("Registered: 4 With times: 3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1T STS 1 Ann Lee 2020 Mazda MX-5 50.000 51.500(1) 50.000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(kHostile + QStringLiteral(" Ray"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(2.500)"))) << text.toStdString();
    // STR is indexed: the index class in the class column, the ZDX time as total.
    EXPECT_TRUE(text.contains(QStringLiteral("1T PAX 3 Cy Dee"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Top Times Of Day Time Class # Driver Raw time 50 STS 1 Ann Lee")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Street Touring 50 STS 1 Ann Lee"))) << text.toStdString();
    // The index row: 55 x 0.85 x 0.9 = 42.075 beats Ann's 50.
    EXPECT_TRUE(text.contains(QStringLiteral("Index 42.075 STR 3 Cy Dee"))) << text.toStdString();
}

TEST_P(HtmlResultsDb, RawAndIndexPagesRankTheWholeEventAndAClassFilterListsOnlyItsClasses)
{
    event(0, 0);
    seed();
    ClassFilter only;
    only.items = ClassListOfBox(QStringLiteral("STS, STR"));
    const PageOutcome raw = page(RawResults, only);
    ASSERT_TRUE(raw.messages.isEmpty());
    QString text = shown(raw.page);
    EXPECT_TRUE(text.contains(QStringLiteral("Final Raw Time Results")) || raw.page.contains(QStringLiteral("Final Raw Time Results")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 1 STS 1 Ann Lee 2020 Mazda MX-5 50.000 0.000 0.000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2 2 STS 2 ") + kHostile + QStringLiteral(" Ray 2020 Mazda MX-5 52.500 2.500 2.500")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Cy Dee"))); // " STR" with its blank is no class
    EXPECT_FALSE(raw.page.contains(QLatin1String("<script>")));

    ClassFilter exclude;
    exclude.items = QStringList{"STS"};
    exclude.exclude = true;
    const PageOutcome index = page(IndexResults, exclude);
    text = shown(index.page);
    EXPECT_TRUE(text.contains(QStringLiteral("1 1 STR / PAX 3 Cy Dee 2020 Mazda MX-5 55.000 0.765 42.075 0.000 0.000")))
        << text.toStdString();
    // Di has no time: listed with No Time, the raw sentinel and the factor shown.
    EXPECT_TRUE(text.contains(QStringLiteral("2 STR 4 Di Fox 2020 Mazda MX-5 9999.000 0.900 No Time - -"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ann Lee")));
}

// The "Pos." column of the ranked pages comes from where the announcer keeps
// the class positions: DrStatus when the event has it (as a new event does),
// the entrant's own DR_CurrPos where DrStatus holds none for it.
TEST_P(HtmlResultsDb, TheRankedPagesTakeTheClassPositionFromWhereTheEventKeepsIt)
{
    event(0, 0);
    seed();
    exec("UPDATE Driver SET DR_CurrPos = NULL WHERE DR_ZOVA_No IN ('M1', 'M2')");
    exec("DELETE FROM DrStatus");
    // Ann second and Ray first as the announcer stored them; Cy's DrStatus row has none.
    exec("INSERT INTO DrStatus (DrStatus_MemberID, DrStatus_ClassDes, DrStatus_Dr_Number, DrStatus_CurrPos)"
         " VALUES ('M1', 'STS', '1', 2), ('M2', 'STS', '2', 1), ('M3', 'STR', '3', NULL)");
    for (const int type : {int(RawResults), int(IndexResults)}) {
        SCOPED_TRACE(type);
        const QString text = shown(page(type).page);
        // Row number, then the stored class position.
        EXPECT_TRUE(text.contains(QStringLiteral(" 2 STS 1 Ann Lee "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(" 1 STS 2 ") + kHostile)) << text.toStdString();
        // Cy keeps his own DR_CurrPos of 1.
        EXPECT_TRUE(text.contains(QStringLiteral(" 1 STR")) && text.contains(QStringLiteral("3 Cy Dee"))) << text.toStdString();
    }
}

TEST_P(HtmlResultsDb, TwoDaysAddBothCoursesOnceARunOfALaterDateExists)
{
    event(0, 1);
    seed();
    run("STS", "1", "M1", 2, 6, 48.0, 0, 1, QStringLiteral("06/02/2026 09:00:00"));
    const PageOutcome raw = page(RawResults);
    const QString text = shown(raw.page);
    EXPECT_TRUE(text.contains(QStringLiteral("1 1 STS 1 Ann Lee 2020 Mazda MX-5 98.000 0.000 0.000"))) << text.toStdString();
    // M2 has no course-2 run: no time from row 2 on.
    EXPECT_TRUE(text.contains(QStringLiteral("STS 2 ") + kHostile + QStringLiteral(" Ray 2020 Mazda MX-5 No Time - -")))
        << text.toStdString();

    // The same runs on one date: course 1 alone.
    exec("UPDATE CombTimes SET CT_TimeStamp = '06/01/2026 11:00:00'");
    const QString oneDay = shown(page(RawResults).page);
    EXPECT_TRUE(oneDay.contains(QStringLiteral("1 1 STS 1 Ann Lee 2020 Mazda MX-5 50.000 0.000 0.000"))) << oneDay.toStdString();
}

TEST_P(HtmlResultsDb, TwoLaneAndRallyCrossEventsListEveryEntrantWhateverTheFilter)
{
    // Two-lane: left plus right lane, the filter not applied, gates as "cones,gates".
    event(1, 0);
    exec("UPDATE Event SET Event_ShowMissedGates = 1");
    seed();
    run("STS", "1", "M1", 2, 6, 40.0, 103);
    exec("UPDATE CombTimes SET CT_CorrectedTime = '56' WHERE CT_CourseNum = 2");
    ClassFilter only;
    only.items = QStringList{"STR"};
    PageOutcome o = page(FullResults, only);
    ASSERT_TRUE(o.messages.isEmpty());
    EXPECT_TRUE(o.page.contains(QStringLiteral("<b>56.000</b>(3,1)"))) << o.page.toStdString();
    QString text = shown(o.page);
    EXPECT_TRUE(text.contains(QStringLiteral("Ann Lee"))) << text.toStdString();
    o = page(RawResults, only);
    text = shown(o.page);
    EXPECT_TRUE(text.contains(QStringLiteral("1 1 STS 1 Ann Lee 2020 Mazda MX-5 106.000 0.000 0.000"))) << text.toStdString();

    // RallyCross: the stored course-1 best, gates counted, "c" and "g" suffix.
    exec("DELETE FROM CombTimes");
    exec("DELETE FROM Driver");
    event(2, 0);
    driver("STS", "7", "M7", "Eve", "Gray", 61.0, QVariant(), 1, 61.0);
    driver("ZZZ", "8", "M8", "Fay", "Hill", 70.0, QVariant(), 1, 70.0); // no Classes row: still listed
    run("STS", "7", "M7", 1, 1, 45.0, 103);
    o = page(FullResults);
    EXPECT_TRUE(o.page.contains(QStringLiteral("61.000(3c1g)"))) << o.page.toStdString();
    o = page(IndexResults);
    text = shown(o.page);
    EXPECT_TRUE(text.contains(QStringLiteral("1 1 STS 7 Eve Gray"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ZZZ 8 Fay Hill"))) << text.toStdString();
}

TEST_P(HtmlResultsDb, NoEntrantAndNoTemplateAreReportedForEveryPageType)
{
    event(0, 0);
    for (int type : {FullResults, IndexResults, RawResults}) {
        const PageOutcome empty = page(type);
        EXPECT_TRUE(empty.page.isEmpty());
        EXPECT_EQ(empty.messages, QStringList{"Error generating Results"});
    }
    seed();
    // No template: the raw and index pages are empty; the full results page
    // is the top-times block alone, offered for saving.
    for (int type : {IndexResults, RawResults}) {
        const PageOutcome o = BuildHtmlResults(QString(), read(), settings(), type, {});
        EXPECT_TRUE(o.page.isEmpty()) << type;
        EXPECT_EQ(o.messages, (QStringList{"Missing HTML Results Module", "Error generating Results"})) << type;
    }
    data_ = read();
    const PageOutcome full = BuildHtmlResults(QString(), data_, settings(), FullResults, {});
    EXPECT_EQ(full.messages, QStringList{"Missing HTML Results Module"});
    EXPECT_TRUE(full.page.startsWith(QStringLiteral("<br><br><table width=\"80%\""))) << full.page.toStdString();
    EXPECT_TRUE(full.page.contains(QStringLiteral(">Top Times Of Day</th>"))) << full.page.toStdString();
    EXPECT_FALSE(full.page.contains(QStringLiteral("Entries:"))) << full.page.toStdString();
    // A filter that leaves nobody.
    ClassFilter none;
    none.items = QStringList{"NOPE"};
    EXPECT_EQ(page(RawResults, none).messages, QStringList{"Error generating Results"});
}

// Golden: the three pages of the Output Results dialog over one standard
// event (two classes, one indexed with an index class, an entrant without a
// time, a DNF, a cone, a hostile name), and the full results of a two-lane
// and of a RallyCross event.
TEST_P(HtmlResultsDb, GoldenFullRawAndIndexPages)
{
    event(0, 0);
    seed();
    const struct {
        int type;
        const char *golden;
    } pages[] = {{FullResults, "export/html-full-results.html"},
                 {RawResults, "export/html-raw-results.html"},
                 {IndexResults, "export/html-index-results.html"}};
    for (const auto &p : pages) {
        SCOPED_TRACE(p.golden);
        const PageOutcome o = page(p.type);
        ASSERT_TRUE(o.messages.isEmpty()) << o.messages.join('|').toStdString();
        test::ExpectGolden(QLatin1String(p.golden), o.page);
    }

    event(1, 0);
    exec("UPDATE Event SET Event_ShowMissedGates = 1");
    run("STS", "1", "M1", 2, 6, 40.0, 103);
    exec("UPDATE CombTimes SET CT_CorrectedTime = '56' WHERE CT_CourseNum = 2");
    PageOutcome o = page(FullResults);
    ASSERT_TRUE(o.messages.isEmpty()) << o.messages.join('|').toStdString();
    test::ExpectGolden(QStringLiteral("export/html-full-results-twolane.html"), o.page);

    event(2, 0);
    exec("UPDATE Driver SET DR_BestCourse1 = DR_Total");
    o = page(FullResults);
    ASSERT_TRUE(o.messages.isEmpty()) << o.messages.join('|').toStdString();
    test::ExpectGolden(QStringLiteral("export/html-full-results-rallycross.html"), o.page);
}

VM_INSTANTIATE_ENGINES(HtmlResultsDb);

// ---- The writers' rules over rows made by hand --------------------------------------------

PageRun runOf(const QString &member, int course, double time, int cones, int stat, const QString &corrected)
{
    PageRun r;
    r.memberId = member;
    r.course = course;
    r.time = QString::number(time);
    r.cone = QString::number(cones);
    r.stat = QString::number(stat);
    r.correctedTime = corrected;
    return r;
}

TEST(HtmlResultsCells, RunCellsShowStatusTimesPenaltiesAndTheBestInBold)
{
    struct Case {
        int family;
        bool gates, dnfTimes;
        double time;
        int cones, stat;
        QString corrected; // the stored corrected time of the run
        QString cell;
    } cases[] = {
        {0, false, false, 44.123, 2, 1, "48.123", "<b>48.123</b>(2)"},
        {0, false, false, 44.123, 2, 1, "47.000", "48.123(2)"}, // stored differently: not the best
        {0, true, false, 40.0, 103, 1, "56", "<b>56.000</b>(3c1g)"},
        {0, true, false, 40.0, 150, 1, "150", "<b>150.000</b>(50c1g)"}, // whole hundreds are gates
        {0, true, false, 40.0, 250, 1, "160", "<b>160.000</b>(50c2g)"},
        {1, true, false, 40.0, 103, 1, "56", "<b>56.000</b>(3,1)"},
        {0, false, false, 5.1, 0, 1, "5.1", "<b>05.100</b>"},
        {0, false, false, 50.0, 0, 2, "DNF", "DNF"},
        {0, false, true, 50.0, 1, 2, "DNF", "<s>52.000</s>(1)"},
        {0, false, false, 50.0, 0, 4, "9999.997", "RRN"},
        {1, false, false, 50.0, 0, 4, "9999.997", "RL"},
        {0, false, false, 50.0, 0, 5, "", "&nbsp;"},
        {0, false, false, 999.0, 0, 1, "999", "&nbsp;"},
        {0, false, false, 999.0, 2, 1, "999", "      (2)"},
        {0, false, false, 50.0, 0, 8, "9999.998", "DNS"},
    };
    for (const Case &c : cases) {
        PageSettings s;
        s.rules.family = c.family;
        s.rules.showMissedGates = c.gates;
        s.rules.showDnfTimes = c.dnfTimes;
        const PageRun r = runOf("M", 1, c.time, c.cones, c.stat, c.corrected);
        const std::vector<const PageRun *> runs{&r};
        EXPECT_EQ(FormatRunCell(r, runs, s), c.cell) << c.time << " " << c.cones << " " << c.stat;
    }
}

// The best run is bold however a rerun before it is stored (the car 45.100,
// RRN, 43.611, 43.800 of a one-day event).
TEST(HtmlResultsCells, ARerunDoesNotShiftTheBestMark)
{
    for (const char *rerun : {"RRN", "0", "", "9999.997"}) {
        SCOPED_TRACE(rerun);
        PageSettings s;
        const PageRun a = runOf("M", 1, 45.1, 0, 1, "45.1");
        const PageRun rrn = runOf("M", 1, 0, 0, 4, QLatin1String(rerun));
        const PageRun b = runOf("M", 1, 43.611, 0, 1, "43.611");
        const PageRun c = runOf("M", 1, 43.8, 0, 1, "43.8");
        const std::vector<const PageRun *> runs{&a, &rrn, &b, &c};
        EXPECT_DOUBLE_EQ(GetBestCorrectedTime(runs, 1), 43.611);
        const QStringList cells{FormatRunCell(a, runs, s), FormatRunCell(rrn, runs, s), FormatRunCell(b, runs, s),
                                FormatRunCell(c, runs, s)};
        EXPECT_EQ(cells.join(QLatin1Char('|')), QStringLiteral("45.100|RRN|<b>43.611</b>|43.800"));
    }
}

TEST(HtmlResultsRows, TheFirstRowOfTheRankedPagesGetsTheNoTimeTestToo)
{
    PageData data;
    PageDriver a, b;
    a.classDes = b.classDes = QStringLiteral("A");
    a.name = QStringLiteral("Ann");
    b.name = QStringLiteral("Bo");
    data.drivers = {a, b};
    data.index();
    std::vector<ResultRow> rows(2);
    rows[0].driver = &data.drivers[0];
    rows[1].driver = &data.drivers[1];
    rows[0].bestCombTime = rows[1].bestCombTime = 9999;
    rows[0].actualClassTime = rows[1].actualClassTime = 9999;
    const PageSettings s;
    for (const QString &page : {WriteRawHtmlResults(QStringLiteral(""), data, s, rows), WriteIndexHtmlResults(QStringLiteral(""), data, s, rows)}) {
        EXPECT_FALSE(page.contains(QStringLiteral("9999.000</td><td valign"))) << page.toStdString();
        EXPECT_EQ(page.count(QStringLiteral("No Time")), 2) << page.toStdString();
    }
    // Nobody with a time: the index top time names nobody.
    const QString top = WriteTopTimesOfDay(data, s, rows);
    EXPECT_TRUE(top.contains(QStringLiteral("<b>Index</b></td><td align=\"right\"> 9999</td><td align=\"right\"></td>")))
        << top.toStdString();
}

// The "Pos." cell is the position stored for the row's own member number:
// two entries of one class under one car number each keep their own.
TEST(HtmlResultsRows, TheClassPositionIsTheOneOfTheRowsMemberNumber)
{
    PageData data;
    PageDriver a, b;
    a.classDes = b.classDes = QStringLiteral("A");
    a.number = b.number = QStringLiteral("7");
    a.memberId = QStringLiteral("M1");
    b.memberId = QStringLiteral("M2");
    a.currPos = QStringLiteral("1");
    b.currPos = QStringLiteral("2");
    data.drivers = {a, b};
    data.index();
    std::vector<ResultRow> rows(2);
    rows[0].driver = &data.drivers[0];
    rows[1].driver = &data.drivers[1];
    rows[0].bestCombTime = rows[0].actualClassTime = 50;
    rows[1].bestCombTime = rows[1].actualClassTime = 51;
    rows[0].realZdxIdx = rows[1].realZdxIdx = 1;
    const PageSettings s;
    const QString raw = WriteRawHtmlResults(QStringLiteral(""), data, s, rows);
    EXPECT_TRUE(raw.contains(QStringLiteral("<TD align=\"center\">2</TD>\r\n<td  align=\"center\">2</td>"))) << raw.toStdString();
    const QString index = WriteIndexHtmlResults(QStringLiteral(""), data, s, rows);
    EXPECT_TRUE(index.contains(QStringLiteral("<TD align=\"center\">2</TD>\r\n<td align=\"center\">2</td>"))) << index.toStdString();
}

// The trophy table: none for an empty class, then 1, 2 and 3 by threes,
// from 10 entrants on 4 and one more for each four.
TEST(HtmlResults, TrophyCountsByClassSize)
{
    struct Case {
        int entries, trophies;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{5, 2}, Case{9, 3}, Case{10, 4}, Case{13, 4},
                         Case{14, 5}, Case{17, 5}, Case{30, 9}})
        EXPECT_EQ(GetTrophyCount(c.entries), c.trophies) << c.entries;
}

TEST(HtmlResultsSave, AReadOnlyFileIsRefusedAndKeptAndAFailedSaveIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.html"));
    EXPECT_TRUE(SaveResultsPage(path, QStringLiteral("old")).isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const QString message = SaveResultsPage(path, QStringLiteral("new"));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save "))) << message.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_FALSE(SaveResultsPage(dir.filePath(QStringLiteral("no/such/folder/x.html")), QStringLiteral("x")).isEmpty());
}

TEST(HtmlResultsBox, TheClassBoxSplitsAtCommasKeepingBlanks)
{
    EXPECT_EQ(ClassListOfBox(QStringLiteral("STS,STR")), (QStringList{"STS", "STR"}));
    EXPECT_EQ(ClassListOfBox(QStringLiteral("STS, STR")), (QStringList{"STS", " STR"}));
    EXPECT_EQ(ClassListOfBox(QStringLiteral("STS,")), (QStringList{"STS", ""}));
    EXPECT_TRUE(ClassListOfBox(QStringLiteral("   ")).isEmpty());
}

} // namespace
} // namespace vm::resultspages

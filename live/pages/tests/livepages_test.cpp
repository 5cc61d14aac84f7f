// The live class pages from rows in memory: run cells, the fixed-width and
// W3.CSS page forms of a fixture event opened in headless Chromium (key
// texts per form), a hostile driver name shown as text in each form, and the
// choice and file names of the class file.
#include "classpublish.h"
#include "fixtures.h"
#include "golden.h"
#include "indexpages.h"
#include "livepage.h"
#include "pagetestsupport.h"
#include "templatepage.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace vm;
using namespace vm::live;
using vm::pages::test::kHostile;

LiveRun run(int course, int order, const QString &time, const QString &stat, const QString &cone,
            const QString &member = QStringLiteral("M1"))
{
    LiveRun r;
    r.course = course;
    r.order = order;
    r.runNumber = order;
    r.time = time;
    r.stat = stat;
    r.cone = cone;
    r.memberId = member;
    return r;
}

LiveSettings settings(int layout)
{
    LiveSettings s;
    s.layout = layout;
    s.runsPerCourse = 3;
    s.eventName = QStringLiteral("Harbour Sprint & Co");
    s.eventDate = QStringLiteral("06/01/2024");
    s.now = QDateTime(QDate(2024, 6, 1), QTime(14, 5, 9));
    return s;
}

LiveClassRow driver(const QString &member, const QString &number, const QString &name, double total,
                    std::vector<LiveRun> runs)
{
    LiveClassRow d;
    d.memberNo = member;
    d.classDes = QStringLiteral("SS");
    d.number = number;
    d.name = name;
    d.lastName = QStringLiteral("Driver");
    d.carYear = QStringLiteral("2019");
    d.carMake = QStringLiteral("Mazda");
    d.carModel = QStringLiteral("MX-5");
    d.bestCombTime = total;
    d.actualClassTime = total;
    for (LiveRun &r : runs)
        r.memberId = member;
    d.runs = std::move(runs);
    return d;
}

// Three drivers: a clean leader, the hostile name 0.412 s behind, one
// without runs.
LiveClassData fixture()
{
    LiveClassData data;
    data.classDes = QStringLiteral("SS");
    data.driverCount = 3;
    data.highestCourse = 2;
    data.maxRunsOfAnyMember = 2;
    data.rows.push_back(driver(QStringLiteral("M1"), QStringLiteral("7"), QStringLiteral("Bea"), 90.0,
                               {run(1, 1, "45.000", "1", "0"), run(1, 2, "44.500", "1", "1"), run(2, 3, "45.500", "1", "0")}));
    data.rows.push_back(driver(QStringLiteral("M2"), QStringLiteral("12"), kHostile, 90.412,
                               {run(1, 1, "45.206", "1", "0"), run(2, 2, "45.206", "1", "0"), run(2, 3, "50.000", "2", "1")}));
    data.rows.push_back(driver(QStringLiteral("M3"), QStringLiteral("33"), QStringLiteral("Cy"), 9999, {}));
    return data;
}

// The fixture's drivers ranked event-wide on the ZDX index page (SS's index
// 0.9) or the raw-time page, of day 1 on two courses.
std::vector<db::LiveStandingRow> standingRows(const LiveClassData &data, bool zdx)
{
    std::vector<db::LiveStandingRow> rows;
    for (const LiveClassRow &d : data.rows) {
        db::LiveStandingRow r;
        r.number = d.number;
        r.classDes = d.classDes;
        r.name = d.name;
        r.lastName = d.lastName;
        r.carYear = d.carYear;
        r.carMake = d.carMake;
        r.carModel = d.carModel;
        r.bestDay1 = d.bestCombTime;
        r.realZdxIdx = 0.9;
        r.rankTime = zdx ? d.bestCombTime * 0.9 : d.bestCombTime;
        rows.push_back(r);
    }
    return rows;
}

StandingsPage standingsPage(const LiveSettings &s, const LiveClassData &data, bool zdx)
{
    const std::vector<db::LiveStandingRow> rows = standingRows(data, zdx);
    RawPageFacts facts;
    facts.numCourses = 2;
    return zdx ? BuildZdxIndexPage(s, rows, "DAY1", "", "8", 2) : BuildRawTimePage(s, rows, "DAY1", "", "", facts);
}

TEST(LiveRunCell, ReadsTheSameOnEveryPage)
{
    struct Case {
        int layout;
        bool gates, dnfTimes;
        LiveRun cell;
        std::vector<LiveRun> others;
        bool noTime;
        QString expected;
    };
    const LiveRun clean = run(1, 1, "44.12", "1", "2");
    const LiveRun better = run(1, 2, "40", "1", "0");
    const LiveRun gate = run(1, 1, "50", "1", "203");
    const LiveRun dnf = run(1, 1, "51.2", "2", "1");
    LiveRun pen = run(1, 1, "60", "1", "0");
    pen.penalty = QStringLiteral("WD");
    pen.correctedTime = QStringLiteral("61.3");
    const Case cases[] = {
        {4, false, false, clean, {better}, false, "48.120(2)"},
        {4, false, false, clean, {}, false, "<b>48.120</b>(2)"},
        {4, false, false, run(1, 1, "9.5", "1", "0"), {run(1, 2, "5", "1", "0")}, false, "09.500"},
        {4, true, false, gate, {better}, false, "76.000(3c2g)"},
        {1, true, false, gate, {better}, false, "76.000(3,2)"},
        {4, false, false, gate, {better}, false, "456.000(203)"},
        {4, false, true, dnf, {better}, false, "<s>53.200</s>(1)"},
        {4, false, false, dnf, {better}, false, "DNF(1)"},
        {2, false, false, clean, {}, false, "48.120(2)"},
        {4, false, false, run(1, 1, "10", "4", "0"), {}, false, "RRN"},
        {1, false, false, run(1, 1, "10", "4", "0"), {}, false, "RL"},
        {4, false, false, run(1, 1, "999", "1", "0"), {}, false, "&nbsp;"},
        {4, false, false, run(1, 1, "999", "1", "0"), {}, true, "No Time"},
        {4, false, false, run(1, 1, "999", "1", "2"), {}, false, "      (2)"},
        {4, false, false, run(1, 1, "40", "5", "0"), {}, true, "No Time"},
        {9, false, false, pen, {better}, false, "61.300+WD"},
    };
    for (const Case &c : cases) {
        LiveSettings s = settings(c.layout);
        s.showMissedGates = c.gates;
        s.showDnfTimes = c.dnfTimes;
        std::vector<LiveRun> member = c.others;
        member.push_back(c.cell);
        EXPECT_EQ(FormatRunCellHtml(s, c.cell, member, c.noTime), c.expected) << c.expected.toStdString();
    }
    // A penalty text is data: it is escaped.
    pen.penalty = QStringLiteral("<i>");
    EXPECT_EQ(FormatRunCellHtml(settings(9), pen, {better, pen}, false), "61.300+&lt;i&gt;");
}

TEST(LiveFixedWidthPage, CellsCentringTrophiesAndGaps)
{
    LiveSettings s = settings(4);
    s.runsPerCourse = 4;
    const LiveRun clean = run(1, 1, "45.123", "1", "2");
    EXPECT_EQ(FormatFixedWidthRunCell(s, clean, {clean, run(1, 2, "40", "1", "0")}), "49.123(2) ");
    s.showMissedGates = true;
    EXPECT_EQ(FormatFixedWidthRunCell(s, run(1, 1, "45.123", "1", "102"), {run(1, 2, "40", "1", "0")}), "59.123(2c1g)");
    s.showMissedGates = false;

    s.eventName = QStringLiteral("Spring Cup!"); // 11 characters: 44 blanks
    QString head = BuildFixedWidthPageHead(s, QStringLiteral("SS"), 3);
    EXPECT_TRUE(head.contains(QString(44, ' ') + "Spring Cup!\r\n"));
    EXPECT_FALSE(head.contains("refresh"));
    s.eventName = QStringLiteral("Spring Cup 24!"); // 14: 42 blanks
    EXPECT_TRUE(BuildFixedWidthPageHead(s, "SS", 3).contains("\r\n" + QString(42, ' ') + "Spring Cup 24!\r\n"));

    LiveClassData data = fixture();
    data.driverCount = 10; // four trophies
    for (int i = 0; i < 3; ++i)
        data.rows.push_back(driver(QStringLiteral("X%1").arg(i), QString::number(50 + i), "X", 100 + i, {}));
    const QString body = BuildFixedWidthClassBody(s, data);
    EXPECT_TRUE(body.contains("\r\nT  4  "));
    EXPECT_TRUE(body.contains("\r\n   5  "));
    EXPECT_TRUE(body.contains("(0.412)"));
    EXPECT_TRUE(body.contains("No Time"));
    // Two course-1 runs of four: two fillers of 11 blanks before the total.
    EXPECT_TRUE(body.contains(QString(22, ' ') + "90.000"));
    // The car number in 3 characters, a longer one whole.
    EXPECT_TRUE(body.contains("\r\nT  1    7 Bea Driver"));
    data.rows[0].number = QStringLiteral("1000");
    data.rows[1].number = QStringLiteral("12345");
    const QString wide = BuildFixedWidthClassBody(s, data);
    EXPECT_TRUE(wide.contains("\r\nT  1  1000 Bea Driver")) << wide.toStdString();
    EXPECT_TRUE(wide.contains("\r\nT  2  12345 ")) << wide.toStdString();
}

TEST(LiveW3Rows, OneDayLeftRightAndMultiCourseRows)
{
    LiveClassData data = fixture();
    data.driverCount = 5; // two trophies
    const QString oneDay = BuildW3OneDayRows(settings(0), data);
    EXPECT_EQ(oneDay.count("<TD>T</TD>"), 2);
    EXPECT_TRUE(oneDay.contains("<TD>(0.412)</TD>"));
    EXPECT_TRUE(oneDay.contains("<TD>No Time</TD>"));
    EXPECT_TRUE(oneDay.contains("<TR Class='VelmarLightGray'"));
    EXPECT_TRUE(oneDay.endsWith("</Table>\r\n"));
    EXPECT_EQ(oneDay.count("<TR"), oneDay.count("</TR>"));

    // Runs per row: 4 per row, a driver with exactly 4 runs.
    LiveSettings rpr = settings(4);
    rpr.runPerRow = 4;
    LiveClassData four;
    four.classDes = "SS";
    four.driverCount = 1;
    four.rows.push_back(driver("M1", "7", "Bea", 40,
                               {run(1, 1, "41", "1", "0"), run(1, 2, "42", "1", "0"), run(1, 3, "40", "1", "0"),
                                run(1, 4, "43", "1", "0")}));
    const QString rows = BuildW3OneDayRows(rpr, four);
    EXPECT_TRUE(rows.contains("<TD><b>40.000</b></TD>\r\n</TR>"));
    EXPECT_EQ(rows.count("<TR"), rows.count("</TR>"));
    EXPECT_EQ(rows.count("<TR"), 3);

    LiveSettings lr = settings(1);
    LiveClassData left = fixture();
    left.rows[0].runs = {run(1, 1, "41", "1", "0"), run(1, 2, "42", "1", "0"), run(1, 3, "43", "1", "0"),
                         run(1, 4, "44", "1", "0"), run(2, 5, "45", "1", "0"), run(2, 6, "46", "1", "0")};
    const QString lrRows = BuildW3LeftRightRows(lr, left);
    EXPECT_EQ(lrRows.count("class='course1'"), 4 + 1);
    EXPECT_EQ(lrRows.count("class=\"w3-white\""), 2 + 1 + 1); // Bea: header + two run rows; Cy: header
    EXPECT_TRUE(lrRows.contains("<TD>(0.412)</TD>"));

    LiveSettings mc = settings(9);
    LiveClassData multi = fixture();
    multi.highestCourse = 4;
    multi.courseNames.insert(1, "Slalom <1>");
    const QString mcRows = BuildMultiCourseRows(mc, multi);
    EXPECT_TRUE(mcRows.contains("<TD>Slalom &lt;1&gt;</TD>"));
    EXPECT_TRUE(mcRows.contains("<TD>(0.412)</TD>"));
    EXPECT_EQ(mcRows.count("<TR"), 3 + 4 + 4 + 1);
    // Courses 3 and 4 of both drivers with runs end in a blank and the short
    // "<TD>&nbsp</TD>" (no semicolon), then a blank.
    EXPECT_EQ(mcRows.count("<TD>&nbsp</TD>\r\n<TD>&nbsp;</TD>\r\n</TR>"), 2 * 2);
}

// The course-2 row of a driver with runs but no valid sum shows the short
// "<TD>&nbsp</TD>" and he is no reference for the gap of the next driver.
TEST(LiveClassRows, MultiCourseGapSkipsADriverWithoutAValidSum)
{
    LiveSettings mc = settings(9);
    LiveClassData data;
    data.classDes = QStringLiteral("SS");
    data.driverCount = 3;
    data.highestCourse = 2;
    data.maxRunsOfAnyMember = 2;
    data.rows.push_back(driver(QStringLiteral("M1"), QStringLiteral("7"), QStringLiteral("Bea"), 90.412,
                               {run(1, 1, "45.206", "1", "0"), run(2, 2, "45.206", "1", "0")}));
    data.rows.push_back(driver(QStringLiteral("M2"), QStringLiteral("8"), QStringLiteral("Al"), 9999,
                               {run(1, 1, "46.000", "1", "0"), run(2, 2, "DNF", "3", "0")}));
    data.rows.push_back(driver(QStringLiteral("M3"), QStringLiteral("9"), QStringLiteral("Cy"), 91.0,
                               {run(1, 1, "45.500", "1", "0"), run(2, 2, "45.500", "1", "0")}));
    const QString rows = BuildMultiCourseRows(mc, data);
    const QStringList courseRows = rows.split(QStringLiteral("</TR>"));
    // header, course 1, course 2 per driver, then the closing "</Table>".
    ASSERT_EQ(courseRows.size(), 3 * 3 + 1);
    struct Case {
        int row;
        const char *tail; // the total or gap cell, then a blank
    };
    const Case cases[] = {
        {1, "<TD>90.412</TD>\r\n<TD>&nbsp;</TD>\r\n"},
        {2, "<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n"},
        {4, "<TD>No Time</TD>\r\n<TD>&nbsp;</TD>\r\n"},
        {5, "<TD>&nbsp;</TD>\r\n<TD>&nbsp</TD>\r\n<TD>&nbsp;</TD>\r\n"},
        {7, "<TD>91.000</TD>\r\n<TD>&nbsp;</TD>\r\n"},
        {8, "<TD>&nbsp;</TD>\r\n<TD>(0.588)</TD>\r\n<TD>&nbsp;</TD>\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(courseRows[c.row].endsWith(QString::fromLatin1(c.tail))) << c.row << qPrintable(courseRows[c.row]);
}

// Each form of the fixture's class page, and the event-wide standings pages
// of its drivers, as Chromium shows them.
TEST(LiveClassPages, EachFormRendersItsTextsAndTheHostileNameAsText)
{
    struct Form {
        const char *name;
        int layout;
        QString format;
        bool w3;
        QString file;
        QStringList texts;
        int standings = 0; // 1: the ZDX index page, 2: the raw-time page of the fixture's drivers
    };
    const Form forms[] = {
        {"fixed-width", 4, "TEXT", false, "SS.html",
         {"Harbour Sprint & Co", "UNOFFICIAL RESULTS (INFORMATIONAL ONLY)", "Class standings for SS [3 Cars] (02:05:09 PM)",
          "90.000", "No Time"}},
        {"w3 one-day", 0, "TABLE", true, "SS.php",
         {"Harbour Sprint & Co", "Class standings for SS [3 Cars] (02:05:09 PM)", "Pos", "Tires", "90.000", "(0.412)",
          "No Time"}},
        {"w3 left/right", 1, "TEXT2", true, "SS.php", {"LEFT", "RIGHT", "TOTAL", "90.000", "(0.412)"}},
        {"w3 multi-course", 9, "W3", true, "SS.php", {"Times", "90.000", "(0.412)", "No Time"}},
        {"zdx index", 4, "TEXT", true, "ZdxIndexDay1.html",
         {"Harbour Sprint & Co", "Zdx Index Day 1", "Index Class", "ZDX Time", "81.000", "No Time"}, 1},
        {"raw time", 4, "TEXT", true, "RawDay1.html",
         {"Harbour Sprint & Co", "Raw Times Day 1", "Raw Corrected Time", "90.000", "90.412", "No Time"}, 2},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        LiveSettings s = settings(f.layout);
        s.classResultsFormat = f.format;
        s.w3css = f.w3;
        s.rt60 = true;
        s.refreshInterval = 45;
        s.cssLocal = true;
        LiveClassData data = fixture();
        if (f.layout == 1)
            data.rows[0].runs = {run(1, 1, "45", "1", "0", "M1"), run(2, 2, "45", "1", "0", "M1")};
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QStringList status;
        QString error;
        if (f.standings == 0) {
            ASSERT_TRUE(PublishClassPage(s, data, dir.path(), nullptr, [&](const QString &l) { status << l; }, &error))
                << error.toStdString();
            EXPECT_EQ(status.value(0), "Starting Format of SS");
        } else {
            const StandingsPage built = standingsPage(s, data, f.standings == 1);
            ASSERT_EQ(built.fileName, f.file);
            QFile out(dir.filePath(built.fileName));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(built.text.toUtf8());
        }
        const QString path = dir.filePath(f.file);
        ASSERT_TRUE(QFile::exists(path));
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray bytes = page.readAll();
        EXPECT_EQ(bytes.count("http-equiv"), 1 + (f.w3 ? 1 : 0)); // one refresh meta (+ the content type)
        // Chromium opens the page as HTML whatever its extension.
        const QString html = dir.filePath("view.html");
        QFile::copy(path, html);
        QString cerr;
        const pages::test::Rendered r = pages::test::RenderInChromium(html, &cerr);
        ASSERT_FALSE(r.dom.isEmpty()) << cerr.toStdString();
        const QString text = r.text.simplified();
        for (const QString &t : f.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString();
        // The fixed-width columns cut a name to 16 characters.
        const QString shown = f.w3 ? QStringLiteral("<script>alert(1)</script>Al \"Ace\" O'Neil & Co Second")
                                   : QStringLiteral("<script>alert(1)");
        EXPECT_TRUE(text.contains(shown)) << text.toStdString();
        EXPECT_FALSE(r.dom.contains("<script")) << "the name became markup";
    }
}

// Golden files: each form of the fixture's class file and the event-wide
// standings pages of its drivers, whole as written.
TEST(GoldenLivePages, ClassFilesAndStandingsPages)
{
    struct Form {
        const char *golden;
        int layout;
        const char *format;
        bool w3;
        int runPerRow = 0;
    };
    const Form forms[] = {
        {"live/class-fixed-width.html", 4, "TEXT", false},
        {"live/class-table.php", 4, "TABLE", false},
        {"live/class-w3-one-day.php", 0, "W3", true},
        {"live/class-w3-left-right.php", 1, "W3", true},
        {"live/class-w3-multi-course.php", 9, "W3", true},
        {"live/class-feed.json", 4, "W3", true, -99},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.golden);
        LiveSettings s = settings(f.layout);
        s.classResultsFormat = QString::fromLatin1(f.format);
        s.w3css = f.w3;
        s.runPerRow = f.runPerRow;
        s.rt60 = true;
        s.refreshInterval = 45;
        LiveClassData data = fixture();
        if (f.layout == 1)
            data.rows[0].runs = {run(1, 1, "45", "1", "0", "M1"), run(2, 2, "45", "1", "0", "M1")};
        const ClassPage page = BuildClassPage(s, data);
        ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        vm::test::ExpectGolden(QString::fromLatin1(f.golden), page.text);
    }
    LiveSettings s = settings(4);
    s.w3css = true;
    vm::test::ExpectGolden(QStringLiteral("live/zdx-index-day1.html"), standingsPage(s, fixture(), true).text);
    vm::test::ExpectGolden(QStringLiteral("live/raw-times-day1.html"), standingsPage(s, fixture(), false).text);
}

// The editions' class pages of the fixture, whole as written: the W3 page
// of the Norvale chair (layout 1, the sponsor column) and of the Tarnwick
// edition (layout 0), and the table page of the Norvale chair.
TEST(GoldenLivePages, EditionsClassPages)
{
    const struct {
        const char *golden;
        int layout;
        const char *format, *chair, *edition;
        bool w3;
    } forms[] = {
        {"live/class-w3-norvale-left-right.php", 1, "W3", "Norvale", "", true},
        {"live/class-w3-tarnwick-one-day.php", 0, "W3", "", "Tarnwick", true},
        {"live/class-table-norvale.php", 4, "TABLE", "Norvale", "", false},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.golden);
        LiveSettings s = settings(f.layout);
        s.classResultsFormat = QString::fromLatin1(f.format);
        s.eventChair = QString::fromLatin1(f.chair);
        s.editionName = QString::fromLatin1(f.edition);
        s.w3css = f.w3;
        s.rt60 = true;
        s.refreshInterval = 45;
        LiveClassData data = fixture();
        if (f.layout == 1)
            data.rows[0].runs = {run(1, 1, "45", "1", "0", "M1"), run(2, 2, "45", "1", "0", "M1")};
        const ClassPage page = BuildClassPage(s, data);
        ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        vm::test::ExpectGolden(QString::fromLatin1(f.golden), page.text);
    }
}

// The event-wide ZDX feed of the fixture's drivers (day 1, SS's index 0.9)
// and the class results through the shipped template, each whole as
// written. (The feed's "-date" file holds the date in the system's own short
// form, which differs from one machine to another: no golden file.)
TEST(GoldenLivePages, ZdxFeedAndTemplateResultsPage)
{
    LiveSettings s = settings(4);
    s.w3css = true;
    const StandingsPage feed = BuildZdxIndexFeed(s, standingRows(fixture(), true), "DAY1", "");
    ASSERT_FALSE(feed.fileName.isEmpty());
    vm::test::ExpectGolden(QStringLiteral("live/zdx-feed-day1.json"), feed.text);

    const QString templ =
        LoadResultsTemplate(QDir(vm::test::baseFilesFolder()).filePath(QLatin1String(kResultsTemplateFile)));
    ASSERT_FALSE(templ.isEmpty());
    LiveSettings t = settings(4);
    t.classResultsFormat = QStringLiteral("TABLE");
    t.clubName = QStringLiteral("Harbour Club");
    // Five entrants of SS registered (two trophies), two with times.
    LiveClassData data = fixture();
    data.classCounts = {{QStringLiteral("SS"), 5}};
    data.classNames = {{QStringLiteral("SS"), QStringLiteral("Super Street")}};
    data.totalRegistered = 5;
    data.withTimes = 2;
    const QString page = BuildTemplateResultsPage(t, data, templ);
    EXPECT_TRUE(page.contains(QStringLiteral("SS - Super Street - Entries:5 Trophies:2</TH>"))) << page.toStdString();
    vm::test::ExpectGolden(QStringLiteral("live/template-results.php"), page);
}

// A car with more runs than the runs per course: each run in a column of
// its own and every entry's total in one column, on the fixed-width and the
// W3 one-day pages; its best run bold though a rerun stands before it.
TEST(GoldenLivePages, AFourthRunGetsAColumnOfItsOwn)
{
    LiveClassData data = fixture();
    LiveClassRow &four = data.rows[0];
    four.runs = {run(1, 1, "45.100", "1", "0"), run(1, 2, "0", "4", "0"), run(1, 3, "43.611", "1", "0"),
                 run(1, 4, "43.800", "1", "0"), run(2, 5, "45.500", "1", "0")};
    four.actualClassTime = four.bestCombTime = 43.611 + 45.5;
    data.maxRunsOfAnyMember = 5;
    auto plain = [](QString line) { return line.remove(QRegularExpression(QStringLiteral("<[^>]*>"))); };
    {
        SCOPED_TRACE("fixed-width");
        LiveSettings s = settings(4);
        s.classResultsFormat = QStringLiteral("TEXT");
        s.refreshInterval = 45;
        const ClassPage page = BuildClassPage(s, data);
        ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        EXPECT_TRUE(page.text.contains(QStringLiteral("<b>43.611</b>"))) << page.text.toStdString();
        // The course-1 line follows each entry line; its last word is the total.
        const QStringList lines = page.text.split(QStringLiteral("\r\n"));
        QList<qsizetype> totals;
        for (qsizetype i = 0; i + 2 < lines.size(); ++i)
            if (lines.at(i).startsWith(QString(93, QLatin1Char('-')))) {
                const QString course1 = plain(lines.at(i + 2));
                const qsizetype at = course1.contains(QStringLiteral("No Time")) ? course1.indexOf(QStringLiteral("No Time"))
                                                                               : course1.lastIndexOf(QLatin1Char(' ')) + 1;
                totals << at;
            }
        ASSERT_EQ(totals.size(), 3);
        EXPECT_EQ(totals.at(0), totals.at(1)) << page.text.toStdString();
        EXPECT_EQ(totals.at(0), totals.at(2)) << page.text.toStdString();
        EXPECT_TRUE(page.text.contains(QStringLiteral("89.111"))) << page.text.toStdString();
        vm::test::ExpectGolden(QStringLiteral("live/class-fixed-width-four-runs.html"), page.text);
    }
    {
        SCOPED_TRACE("w3 one-day");
        LiveSettings s = settings(0);
        s.classResultsFormat = QStringLiteral("W3");
        s.w3css = true;
        s.refreshInterval = 45;
        const ClassPage page = BuildClassPage(s, data);
        ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        EXPECT_TRUE(page.text.contains(QStringLiteral("<b>43.611</b>"))) << page.text.toStdString();
        // Each entry's course-1 row (the row after its header row) has as many cells.
        const QStringList rows = page.text.split(QStringLiteral("</TR>"));
        QList<qsizetype> cells;
        for (qsizetype i = 0; i + 1 < rows.size(); ++i)
            if (rows.at(i).contains(QStringLiteral("<TD colspan=2>")) && !rows.at(i).contains(QStringLiteral("<b>Name</b>")))
                cells << rows.at(i + 1).count(QStringLiteral("<TD"));
        ASSERT_EQ(cells.size(), 3) << page.text.toStdString();
        EXPECT_EQ(cells.at(0), cells.at(1));
        EXPECT_EQ(cells.at(0), cells.at(2));
        vm::test::ExpectGolden(QStringLiteral("live/class-w3-one-day-four-runs.php"), page.text);
    }
}

TEST(LiveClassPages, FileNamesAndFormatChoice)
{
    EXPECT_EQ(ClassPageBaseName(" S/P:1 "), "S[P]1");
    EXPECT_EQ(ClassPageBaseName("FULL"), "FullResults");
    EXPECT_EQ(ClassPageBaseName(".."), "");
    EXPECT_EQ(GetFileNameOfPath("C:\\x\\web\\A.php"), "A.php");
    EXPECT_EQ(GetFileNameOfPath("A.php"), "A.php");
    EXPECT_EQ(GetFileNameOfPath("C:\\x\\"), "");

    LiveSettings s = settings(4);
    s.classResultsFormat = "HTML";
    LiveClassData data = fixture();
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(PublishClassPage(s, data, dir.path(), nullptr, {}, &error));
    EXPECT_EQ(error, "Invalid Class Results format in VmLive.ini (HTML)");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    QStringList status;
    data.rows.clear();
    s.classResultsFormat = "TEXT";
    EXPECT_TRUE(PublishClassPage(s, data, dir.path(), nullptr, [&](const QString &l) { status << l; }));
    EXPECT_EQ(status.value(1), "Skipping uploading SS (Class Empty)");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace

namespace {

// The results table's heading row, cell by cell as the page has always had
// it (closing font tags without opening ones, the blank cells of layouts 1
// and 4 without), and the standings line left open before the header
// table closes.
TEST(LiveW3Head, HeadingRowCellsAsListed)
{
    struct Case {
        int layout;
        const char *chair, *edition;
        int runPerRow;
        const char *rest; // the cells after Name
    };
    const QString t = QStringLiteral("<TD><b>T</b></font></TD>\r\n");
    const QString noT = QStringLiteral("<TD>&nbsp;</font></TD>\r\n");
    const Case cases[] = {
        {0, "", "", 0, "<TD colspan=2><b>Car</b></font></TD>\r\n<TD><b>Tires</b></font></TD>\r\n"},
        {5, "", "", 0, "<TD colspan=2><b>Car</b></font></TD>\r\n<TD><b>Tires</b></font></TD>\r\n"},
        {2, "", "", 0, "<TD colspan=2><b>Car</b></font></TD>\r\n<TD><b>TOTAL</b></font></TD>\r\n"},
        {9, "", "", 0,
         "<TD colspan=2><b>Car</b></font></TD>\r\n<TD colspan=2><b>Times</b></font></TD>\r\n"
         "<TD><b>&nbsp;</b></font></TD>\r\n"},
        {4, "", "", 3, "<TD colspan=2><b>Car</b></font></TD>\r\n<TD><b>Time</b></font></TD>\r\n"},
        {4, "", "", 5,
         "<TD colspan=2><b>Car</b></font></TD>\r\n<TD><b>&nbsp;</b></TD>\r\n<TD><b>&nbsp;</b></TD>\r\n"
         "<TD><b>Time</b></font></TD>\r\n"},
        {1, "", "", 0,
         "<TD><b>&nbsp;</b></TD>\r\n<TD colspan=2><b>Car</b></TD>\r\n<TD><b>&nbsp;</b></TD>\r\n"
         "<TD><b>&nbsp;</b></TD>\r\n"},
        {1, "Norvale", "", 0, "<TD colspan=2><b>Sponsor</b></font></TD>\r\n<TD><b>&nbsp;</b></font></TD>\r\n"},
        {0, "", "Tarnwick", 0, "<TD colspan=2><b>Car</b></font></TD>\r\n<TD><b>Tires</b></font></TD>\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << ' ' << c.chair << ' ' << c.edition << ' ' << c.runPerRow);
        LiveSettings s = settings(c.layout);
        s.eventChair = QString::fromLatin1(c.chair);
        s.editionName = QString::fromLatin1(c.edition);
        s.runPerRow = c.runPerRow;
        const QString head = BuildW3ClassHead(s, fixture());
        const bool blankTrophy = s.eventChair == "Norvale" || c.layout == 9 || s.editionName == "Tarnwick";
        const QString row = QStringLiteral("<TR class='w3-gray' ALIGN='center' VALIGN='middle'>\r\n") + (blankTrophy ? noT : t)
                            + "<TD><b>Pos</b></font></TD>\r\n<TD><b>Car #</b></font></TD>\r\n"
                              "<TD colspan=2><b>Name</b></font></TD>\r\n"
                            + QString::fromLatin1(c.rest) + "</TR>\r\n";
        EXPECT_TRUE(head.contains(row)) << head.toStdString();
        EXPECT_TRUE(head.contains(" Cars] (02:05:09 PM)</b>\r\n</Table>\r\n&nbsp;<br><br>\r\n")
                    || head.contains(" Entrants] (02:05:09 PM)</b>\r\n</Table>\r\n&nbsp;<br><br>\r\n"))
            << head.toStdString();
    }
}

TEST(LiveW3Head, RefreshColoursSheetsStatusAndHeadings)
{
    struct Case {
        int layout;
        QString colour1, colour2, css, chair;
        bool statusColumn;
        QString status, banner;
        int runPerRow;
        QStringList present, absent;
    };
    const Case cases[] = {
        {1, "", "", "", "", false, "", "", 0,
         {"{color:#673ab7!important}", "{color:#2196F3!important}", "**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****", "LEFT"},
         {}},
        {1, "F44336", "", "", "", false, "", "", 0, {"{color:#F44336!important}", "{color:#!important}"}, {"673ab7"}},
        {4, "", "", "a.css\r\nb'x.css", "", true, "Final", "", 6,
         {"<link rel='stylesheet' href='a.css'>\r\n<link rel='stylesheet' href='b&#39;x.css'>\r\n</head>",
          "<div class='FINAL'> FINAL RESULTS</div>", "<TD><b>&nbsp;</b></TD>\r\n<TD><b>&nbsp;</b></TD>\r\n<TD><b>&nbsp;</b></TD>\r\n<TD><b>Time</b></font></TD>"},
         {"w3.css", ".course1"}},
        {0, "", "", "", "Norvale", true, "", "<UNOFFICIAL>", 0,
         {"<div class='&lt;UNOFFICIAL&gt;'> &lt;UNOFFICIAL&gt; RESULTS</div>", "Sponsor", "Entrants] ("}, {"<TD><b>T</b></font></TD>"}},
    };
    for (const Case &c : cases) {
        LiveSettings s = settings(c.layout);
        s.courseColor1 = c.colour1;
        s.courseColor2 = c.colour2;
        s.cssString = c.css;
        s.eventChair = c.chair;
        s.bannerText = c.banner;
        s.runPerRow = c.runPerRow;
        s.refreshInterval = 45;
        LiveClassData data = fixture();
        data.hasStatusColumn = c.statusColumn;
        data.classStatus = c.status;
        if (c.chair == "Norvale")
            data.title = QStringLiteral("Super Street");
        const QString head = BuildW3ClassHead(s, data);
        EXPECT_EQ(head.count("http-equiv='refresh' content='45'"), 1);
        for (const QString &t : c.present)
            EXPECT_TRUE(head.contains(t)) << t.toStdString() << "\n" << head.toStdString();
        for (const QString &t : c.absent)
            EXPECT_FALSE(head.contains(t)) << t.toStdString();
    }
    LiveSettings none = settings(4);
    EXPECT_FALSE(BuildW3ClassHead(none, fixture()).contains("refresh"));
    none.logoPosition = QStringLiteral("Bottom"); // not "BOTTOM": the banner stays on top
    EXPECT_TRUE(BuildW3ClassHead(none, fixture()).contains("VelmarLogo.jpg"));
    none.logoPosition = QStringLiteral("NONE");
    EXPECT_FALSE(BuildW3ClassHead(none, fixture()).contains("VelmarLogo.jpg"));
}

} // namespace

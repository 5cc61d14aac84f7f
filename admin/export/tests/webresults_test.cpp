// The series web results over an event database on both engines: the page,
// text, table and clipboard forms of a tour and a two-lane event, the boxes
// the page needs, the pages opened in headless Chromium and the workbook
// read back through openpyxl.

#include "export/webresults.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "golden.h"
#include "pagetestsupport.h"
#include "workbookreader.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vm::resultspages {
namespace {

const QString kHostileName = QStringLiteral("<img src=x onerror=alert(1)> & Co");

const QString kWebTextsOfTest = QStringLiteral("[WEBRESULTS]\r\nClubAuthor=Test Club\r\nTourSeriesTitle=Tour Series\r\n"
                                      "TwoLaneSeriesTitle=Lane Series\r\nStylesheet=styles.css\r\nCategory0=Stock\r\n"
                                      "Category1=Street Touring\r\n");

class WebResultsDb : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void seed(int courses)
    {
        exec("DELETE FROM Classes");
        exec("INSERT INTO Classes (Class_Designation, Class_Name, Class_Category, Class_Scoring, Class_Index,"
             " Cl_Array_Position) VALUES ('SS', 'Super Street', 0, 0, 1, 0), ('STU', 'Street Touring U', 1, 1, 0.9, 0),"
             " ('PAX', 'Index', 1, 0, 0.8, 1), ('EMP', 'Empty', 1, 0, 1, 2)");
        auto driver = [&](const QString &cls, const QString &car, const QString &member, const QString &first, double total,
                          double best1, double best2, const QVariant &inx = QVariant()) {
            exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_Car_Year, DR_Car_Make,"
                 " DR_Car_Model, DR_Car_Color, DR_Total, DR_BestCourse1, DR_BestCourse2, DR_ClassInxDes, DR_City, DR_St,"
                 " DR_Sponsor, Dr_Other_Dr_Nbr) VALUES (?, ?, ?, ?, 'Lee', '2020', 'Mazda', 'MX-5', 'Red', ?, ?, ?, ?, 'Town',"
                 " 'ST', 'Sponsor', ?)",
                 {cls, car, member, first, total, best1, best2, inx, car == QLatin1String("1") ? QStringLiteral("11") : QString()});
        };
        driver("SS", "1", "M1", "Ann", courses == 2 ? 98.0 : 50.0, 50.0, 48.0);
        driver("SS", "1234", "M2", kHostileName, courses == 2 ? 101.5 : 52.5, 52.5, 49.0);
        driver("STU", "5", "M5", "Cy", 60.0, 60.0, 0, QStringLiteral("NOPE")); // an index class the event lacks
        int order = 0;
        auto run = [&](const QString &cls, const QString &member, int course, double time, const QString &corrected) {
            exec("INSERT INTO CombTimes (CT_ClassDes, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat, CT_Cone,"
                 " CT_CorrectedTime, CT_ORDER) VALUES (?, ?, ?, 1, ?, 1, 0, ?, ?)",
                 {cls, member, course, time, corrected, ++order});
        };
        run("SS", "M1", 1, 51.0, "51");
        run("SS", "M1", 1, 50.0, "50");
        run("SS", "M2", 1, 52.5, "52.5");
        run("STU", "M5", 1, 60.0, "60");
        if (courses == 2) {
            run("SS", "M1", 2, 48.0, "48");
            run("SS", "M2", 2, 49.0, "49");
        }
        exec("UPDATE Event SET Event_NumCourses = ?", {courses});
    }
    PageData read()
    {
        PageData d;
        QString error;
        EXPECT_TRUE(ReadResultsPageData(db(), &d, &error)) << error.toStdString();
        return d;
    }
    WebOptions filled(bool twoLane)
    {
        WebOptions o;
        o.twoLaneSeries = twoLane;
        o.runsPerDay = twoLane ? QStringLiteral("6") : QStringLiteral("3");
        o.roundTour = QStringLiteral("3 <b>");
        o.eventTitle = QStringLiteral("Spring & Fall");
        o.eventDate = QStringLiteral("06/01/2026");
        o.eventCity = QStringLiteral("Velmar");
        o.eventLocation = QStringLiteral("Airfield");
        o.eventFile = folder() + QStringLiteral("/spring.tmr");
        o.today = QDate(2026, 6, 2);
        return o;
    }
    QString chromiumText(const WebRun &run)
    {
        const QString path = run.outputPath + QStringLiteral(".html");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WebOutputBytes(run));
        f.close();
        QString error;
        const pages::test::Rendered r = pages::test::RenderInChromium(path, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return r.text;
    }
};

TEST_P(WebResultsDb, TheBoxesThePageNeedsAreAskedForInOrder)
{
    seed(1);
    WebOptions o = filled(false);
    struct Case {
        QString WebOptions::*box;
        const char *message;
    } cases[] = {
        {&WebOptions::roundTour, "Please specify Event Round # or Tour Name"},
        {&WebOptions::eventCity, "Please specify Event City"},
        {&WebOptions::eventLocation, "Please specify Event Location"},
    };
    for (const Case &c : cases) {
        WebOptions missing = o;
        missing.*(c.box) = QString();
        for (int form : {PageForm, TableForm, ClipboardForm}) {
            const WebRun run = WebGenerateResults(read(), 1, form, missing, ReadWebTexts(kWebTextsOfTest));
            EXPECT_EQ(run.checkMessage, QString::fromLatin1(c.message));
            EXPECT_TRUE(run.text.isEmpty());
        }
        // The text form needs none of them.
        EXPECT_TRUE(WebGenerateResults(read(), 1, TextForm, missing, ReadWebTexts(kWebTextsOfTest)).checkMessage.isEmpty());
    }
    o.runsPerDay = QStringLiteral("three");
    EXPECT_FALSE(WebGenerateResults(read(), 1, PageForm, o, ReadWebTexts(kWebTextsOfTest)).checkMessage.isEmpty());
}

TEST_P(WebResultsDb, ATourPageListsCategoriesClassesAndEntrantLinesEscaped)
{
    seed(2);
    const WebRun run = WebGenerateResults(read(), 2, PageForm, filled(false), ReadWebTexts(kWebTextsOfTest));
    ASSERT_TRUE(run.checkMessage.isEmpty());
    EXPECT_EQ(run.outputPath, folder() + QStringLiteral("/spring.HTM"));
    EXPECT_FALSE(run.text.contains(QLatin1String("<img src=x")));
    EXPECT_TRUE(run.text.contains(QStringLiteral("<title>Spring &amp; Fall - 2026 Tour Series - RESULTS</title>")));
    EXPECT_TRUE(run.text.contains(QStringLiteral("<b>Super Street   Drivers: 2       Trophies: 1</b>")));
    // Line 1 of Ann: trophy, position, car, name, car text, no tire maker, her runs (best bold), total.
    EXPECT_TRUE(run.text.contains(QStringLiteral("T 1    1 Ann Lee              2020 Mazda MX-5 Red      "
                                                 "None       51        <b>50       </b>  98.000 \r\n")))
        << run.text.toStdString();
    // Line 2: the co-driver, the town and sponsor, then course 2 and no gap for the first entrant.
    EXPECT_TRUE(run.text.contains(QStringLiteral("    [11] Town,ST              Sponsor                             <b>48       </b> \r\n")))
        << run.text.toStdString();
    // The second entrant: car number cut to three, the gap to the one above.
    EXPECT_TRUE(run.text.contains(QStringLiteral(" 2  234 ")));
    EXPECT_TRUE(run.text.contains(QStringLiteral("(3.500)\r\n")));
    // An index class the event lacks: the entrant still listed, unindexed.
    EXPECT_TRUE(run.text.contains(QStringLiteral("T 1    5 Cy Lee"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("</b>  60.000 \r\n")));
    EXPECT_TRUE(run.text.contains(QStringLiteral("<b><font size=\"4\">Street Touring Category</font></b>")));
    const QString text = chromiumText(run);
    EXPECT_TRUE(text.contains(QStringLiteral("Super Street Drivers: 2 Trophies: 1")) || text.simplified().contains(QStringLiteral("Super Street Drivers: 2 Trophies: 1")))
        << text.toStdString();
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Round")) == false);
    // The page form cuts names to their column: the hostile text shows as text.
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=x onerror=a 2020"))) << text.toStdString();
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("3 <b> Velmar 06/01/2026 Airfield"))) << text.toStdString();
}

TEST_P(WebResultsDb, ATwoLanePageTheTextTableAndClipboardFormsEachKeepTheirOwnFile)
{
    seed(1);
    const PageData data = read();
    const WebTexts texts = ReadWebTexts(kWebTextsOfTest);
    WebOptions o = filled(true);
    const WebRun page = WebGenerateResults(data, 1, PageForm, o, texts);
    EXPECT_TRUE(page.text.contains(QStringLiteral("Round 3 &lt;b&gt; &#8226; Velmar<br>06/01/2026")));
    EXPECT_TRUE(page.text.contains(QStringLiteral("Lane Series - RESULTS")));
    const QString pageText = chromiumText(page).simplified();
    EXPECT_TRUE(pageText.contains(QStringLiteral("Round 3 <b> • Velmar 06/01/2026"))) << pageText.toStdString();

    const WebRun text = WebGenerateResults(data, 1, TextForm, o, texts);
    EXPECT_EQ(text.outputPath, folder() + QStringLiteral("/spring.TXT"));
    EXPECT_FALSE(text.text.contains(QStringLiteral("<html>")));
    EXPECT_TRUE(text.text.contains(QStringLiteral("T SS    1    1 Ann Lee 2020 Mazda MX-5 Red  None       51       50       \r\n")))
        << text.text.toStdString();

    // Without ".TMR" in the event's name each form still has a file of its own.
    o.eventFile = folder() + QStringLiteral("/spring");
    EXPECT_EQ(WebGenerateResults(data, 1, ClipboardForm, o, texts).outputPath, folder() + QStringLiteral("/spring.TMP"));
    EXPECT_EQ(WebGenerateResults(data, 1, TextForm, o, texts).outputPath, folder() + QStringLiteral("/spring.TXT"));
    const WebRun clip = WebGenerateResults(data, 1, ClipboardForm, o, texts);
    EXPECT_TRUE(clip.text.startsWith(QStringLiteral("<autoformat=\"off\">\r\n")));
    EXPECT_TRUE(clip.text.endsWith(QStringLiteral("</pre></td></tr></tbody></table>\r\n")));
    EXPECT_FALSE(clip.text.contains(QStringLiteral("</html>")));

    const WebRun table = WebGenerateResults(data, 1, TableForm, o, texts);
    EXPECT_TRUE(table.text.contains(QStringLiteral("<td div align=\"left\" colspan=\"5\"><font size=\"3\"><b>Super Street</b>")));
    const QString tableText = chromiumText(table).simplified();
    EXPECT_TRUE(tableText.contains(QStringLiteral("T 1 1 Ann Lee 2020 Mazda MX-5 Red None 50.000 51 50"))) << tableText.toStdString();
    EXPECT_TRUE(tableText.contains(kHostileName)) << tableText.toStdString();
}

TEST_P(WebResultsDb, AWorkbookRunWritesTheTablePageAndOneHeadingPerClassWithRuns)
{
    seed(1);
    WebOptions o = filled(false);
    o.outputExcel = true;
    const WebRun run = WebGenerateResults(read(), 1, PageForm, o, ReadWebTexts(kWebTextsOfTest));
    EXPECT_EQ(run.form, TableForm);
    const QString path = WebWorkbookPath(o.eventFile);
    EXPECT_EQ(path, folder() + QStringLiteral("/spring.xlsx"));
    QString error;
    ASSERT_TRUE(run.book.save(path, &error)) << error.toStdString();
    const test::ReadBook book = test::ReadWorkbook(path);
    ASSERT_TRUE(book.ok()) << book.error.toStdString();
    EXPECT_EQ(book.text(1, "A2"), QStringLiteral("Super Street       Drivers: 2     Trophies:1"));
    EXPECT_EQ(book.text(1, "A4"), QStringLiteral("Street Touring U       Drivers: 1     Trophies:1"));
    EXPECT_EQ(book.maxRow(1), 4); // the empty class has no heading
    EXPECT_NEAR(book.width(1, "A"), 2.5, 0.1);
    EXPECT_EQ(WebFinishMessage(run, o, path), QStringLiteral("Spring & Fall Excel Results generated.  Filename: ") + path);
}

// The files are in the suite's single-byte code page, as the page (which
// declares none) is read: é is one byte, a letter the code page lacks is a
// character reference in the page and "?" in the text form.
TEST_P(WebResultsDb, NamesOutsideAsciiReadBackAsTyped)
{
    seed(1);
    exec("UPDATE Driver SET DR_Name = ? WHERE DR_ZOVA_No = 'M1'", {QString::fromUtf8("José Łuk")});
    const WebRun page = WebGenerateResults(read(), 1, PageForm, filled(false), ReadWebTexts(kWebTextsOfTest));
    const QByteArray bytes = WebOutputBytes(page);
    EXPECT_TRUE(bytes.contains("Jos\xE9 &#321;uk Lee")) << bytes.toStdString();
    EXPECT_TRUE(chromiumText(page).contains(QString::fromUtf8("José Łuk Lee")));
    const WebRun text = WebGenerateResults(read(), 1, TextForm, filled(false), ReadWebTexts(kWebTextsOfTest));
    EXPECT_TRUE(WebOutputBytes(text).contains("Jos\xE9 ?uk Lee"));
}

// Golden: every file the series web results write, over the two-course tour
// event (the page, the text, the table and the clipboard forms, and the
// page with the reaction times) and the one-course two-lane event (the
// page), and the workbook of a workbook run (its cell dump).
TEST_P(WebResultsDb, GoldenEveryFormAndTheWorkbook)
{
    seed(2);
    const WebTexts texts = ReadWebTexts(kWebTextsOfTest);
    WebOptions o = filled(false);
    // The file names of the runs are beside the event file, in the test's own folder.
    const struct {
        int form;
        bool rt60;
        const char *golden;
    } tours[] = {{PageForm, false, "export/web-tour.HTM"},
                 {PageForm, true, "export/web-tour_RT60.HTM"},
                 {TextForm, false, "export/web-tour.TXT"},
                 {TableForm, false, "export/web-tour-table.HTM"},
                 {ClipboardForm, false, "export/web-tour.TMP"}};
    for (const auto &t : tours) {
        SCOPED_TRACE(t.golden);
        o.rt60 = t.rt60;
        const WebRun run = WebGenerateResults(read(), 2, t.form, o, texts);
        ASSERT_TRUE(run.checkMessage.isEmpty()) << run.checkMessage.toStdString();
        test::ExpectGolden(QLatin1String(t.golden), WebOutputBytes(run));
    }

    exec("DELETE FROM CombTimes");
    exec("DELETE FROM Driver");
    seed(1);
    const WebRun lanes = WebGenerateResults(read(), 1, PageForm, filled(true), texts);
    ASSERT_TRUE(lanes.checkMessage.isEmpty()) << lanes.checkMessage.toStdString();
    test::ExpectGolden(QStringLiteral("export/web-twolane.HTM"), WebOutputBytes(lanes));

    WebOptions book = filled(false);
    book.outputExcel = true;
    const WebRun run = WebGenerateResults(read(), 1, PageForm, book, texts);
    const QString path = WebWorkbookPath(book.eventFile);
    QString error;
    ASSERT_TRUE(run.book.save(path, &error)) << error.toStdString();
    test::ExpectGoldenWorkbook(QStringLiteral("export/web-tour.xlsx.json"), path);
}

VM_INSTANTIATE_ENGINES(WebResultsDb);

TEST(WebResultsColumns, JustifyAndNumberHelpers)
{
    EXPECT_EQ(rJustify(QStringLiteral("1234"), 3), QStringLiteral("234"));
    EXPECT_EQ(rJustify(QStringLiteral("7"), 3), QStringLiteral("  7"));
    EXPECT_EQ(lJustify(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(lJustify(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(FormatNum(0.5, 7), QStringLiteral("   .500"));
    EXPECT_EQ(FormatNum(0, 7), QStringLiteral("   .000"));
    EXPECT_EQ(FormatNum(12345.5, 7), QStringLiteral("12345.500"));
}

} // namespace
} // namespace vm::resultspages

// The time slip of a car: lanes paired by index, its file name in the one
// safe form, the page in headless Chromium with a hostile name as text, and
// the written page compared whole with its golden file.
#include "golden.h"
#include "livepage.h"
#include "pagetestsupport.h"
#include "timeslip.h"
#include "liveticker.h"
#include "core/safefile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using namespace vm;
using namespace vm::live;

TimeslipRun slip(int course, int order, const QString &corrected)
{
    TimeslipRun r;
    r.course = course;
    r.order = order;
    r.timeStamp = QStringLiteral("06/01/2024  10:00:%1").arg(order, 2, 10, QLatin1Char('0'));
    r.correctedTime = corrected;
    r.rt = 0.5 + order / 1000.0;
    r.sixtyFt = 1.9;
    return r;
}

TEST(LiveTimeslip, LanesArePairedByIndex)
{
    struct Case {
        std::vector<TimeslipRun> runs;
        int rows;
        int blankRight;
    };
    const Case cases[] = {
        {{slip(1, 1, "10.1"), slip(1, 2, "10.2"), slip(1, 3, "10.3"), slip(2, 4, "11.1")}, 3, 2},
        {{slip(1, 1, "10.1"), slip(2, 2, "11.1"), slip(1, 3, "10.2"), slip(2, 4, "11.2")}, 2, 0},
        {{}, 0, 0},
    };
    for (const Case &c : cases) {
        const QString rows = BuildTimeslipRows(c.runs);
        EXPECT_EQ(rows.count(" <TR>"), c.rows);
        EXPECT_EQ(rows.count("colspan=5 class='w3-velmar-color-right'"), c.blankRight);
    }
    const QString three = BuildTimeslipRows(cases[0].runs);
    EXPECT_TRUE(three.contains("<TD class='w3-velmar-color-left'>3</TD>"));
    EXPECT_TRUE(three.contains("06/01/2024 10:00:01"));
    EXPECT_FALSE(three.contains("2024  10"));

    EXPECT_EQ(TimeslipFileName("12", "SS"), "12SS.html");
    EXPECT_EQ(TimeslipFileName("..", "/x"), "");
    EXPECT_EQ(TimeslipFileName("1", "A/B"), "");
}

TEST(LiveTimeslip, PageShowsTheRunsAndTheNameAsText)
{
    LiveSettings s;
    s.layout = 1;
    s.cssLocal = true;
    s.eventName = QStringLiteral("Drag & Drop");
    const QString hostile = QStringLiteral("<script>alert(1)</script>Al \"Ace\" O'Neil & Co\nSecond");
    QTemporaryDir dir;
    const QString folder = dir.filePath("timeslip");
    ASSERT_TRUE(WriteTimeslipPage(s, "12", "SS", hostile, {slip(1, 1, "10.100"), slip(2, 2, "11.200")}, folder, nullptr));
    const QString path = folder + "/12SS.html";
    ASSERT_TRUE(QFile::exists(path));
    QString err;
    const pages::test::Rendered r = pages::test::RenderInChromium(path, &err);
    ASSERT_FALSE(r.dom.isEmpty()) << err.toStdString();
    const QString text = r.text.simplified();
    for (const char *t : {"Drag & Drop", "UNOFFICIAL RESULTS", "LEFT", "RIGHT", "TimeStamp", "60Ft", "10.100", "11.200", "0.501",
                          "1.900"})
        EXPECT_TRUE(text.contains(t)) << t;
    EXPECT_TRUE(text.contains("12 SS <script>alert(1)</script>Al \"Ace\" O'Neil & Co Second")) << text.toStdString();
    EXPECT_FALSE(r.dom.contains("<script"));
    EXPECT_EQ(r.title, "Velmar Timing System Live Timing");
}

// The page's own lines: the spacer rows, the heading of car, class and name,
// the open row before the runs, and the end at "</body>".
TEST(LiveTimeslip, PageLinesAsPublished)
{
    LiveSettings s;
    s.layout = 1;
    s.cssLocal = true;
    s.eventName = QStringLiteral("Drags");
    s.eventDate = QStringLiteral("06/01/2024");
    const QString page = BuildTimeslipPage(s, "12", "SS", "Ann Lee", {slip(1, 1, "10.100")});
    const QString spacer = QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>\r\n");
    EXPECT_TRUE(page.contains("<TR><TD><b>06/01/2024</b></TD></TR>\r\n" + spacer
                              + "<TR><TD><div class='UNOFFICIAL'> UNOFFICIAL RESULTS </div></TD></TR>\r\n" + spacer))
        << page.toStdString();
    EXPECT_EQ(page.count(spacer), 3);
    EXPECT_TRUE(page.contains(spacer + "</Table>\r\n"));
    EXPECT_TRUE(page.contains("\r\n  <Th colspan=10><FONT FACE='Arial' SIZE=+1><B>12 SS Ann Lee</B></Th>\r\n</TR>\r\n\r\n"
                              "<TR ALIGN='center' VALIGN='middle'>\r\n"));
    EXPECT_TRUE(page.contains("<B>60Ft</B></FONT></Th>\r\n</TR>\r\n<TR VALIGN='bottom'>\r\n <TR>\r\n"))
        << page.toStdString();
    EXPECT_TRUE(page.endsWith(" </TR>\r\n</body>\r\n")) << page.toStdString();
    EXPECT_FALSE(page.contains("</html>"));
}

// The written page of car 12 SS: two left runs and one right run, so the
// second row's right lane is blank; compared whole.
TEST(GoldenLiveTimeslip, PageOfTwoLeftRunsAndOneRight)
{
    LiveSettings s;
    s.layout = 1;
    s.cssLocal = true;
    s.eventName = QStringLiteral("Friday Drags");
    s.eventDate = QStringLiteral("06/01/2024");
    QTemporaryDir dir;
    const QString folder = dir.filePath("timeslip");
    ASSERT_TRUE(WriteTimeslipPage(s, "12", "SS", "Ann Lee", {slip(1, 1, "10.100"), slip(2, 2, "11.200"), slip(1, 3, "10.050")},
                                  folder, nullptr));
    QFile page(folder + "/12SS.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    vm::test::ExpectGolden(QStringLiteral("live/timeslip-12SS.html"), page.readAll());
}

// Under umask 000 the web and timeslip folders and the pages in them are
// written by this account only.
TEST(LiveTimeslip, FoldersAndPagesKeepTheirModesUnderUmaskZero)
{
    QTemporaryDir dir;
    const QString web = dir.filePath("data/web");
    const QString folder = dir.filePath("data/timeslip");
    const mode_t saved = ::umask(0);
    const bool slipWritten = WriteTimeslipPage(LiveSettings{}, "12", "SS", "Bea", {slip(1, 1, "10.100")}, folder, nullptr);
    const RunNotice run{.classDes = "SS", .number = "12", .course = 1, .run = 1, .raw = NoticeTimeOf(45.5), .status = 1,
                        .timeStamp = "10:00"};
    const bool tickerWritten = MakeFolder(web, 0755)
        && WriteRunTickerPage(LiveSettings{}, run, "Bea", std::nullopt, web, nullptr);
    ::umask(saved);
    ASSERT_TRUE(slipWritten);
    ASSERT_TRUE(tickerWritten);
    auto mode = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    EXPECT_EQ(mode(dir.filePath("data")), 0755u);
    EXPECT_EQ(mode(folder), 0755u);
    EXPECT_EQ(mode(folder + "/12SS.html"), 0644u);
    EXPECT_EQ(mode(web + "/" + kRunTickerTableFile), 0644u);
}

} // namespace

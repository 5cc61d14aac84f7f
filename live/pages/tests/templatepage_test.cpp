// The template results page from the enciphered template the build ships:
// placeholders filled and escaped, one header per class, rows per driver,
// opened in headless Chromium with a hostile name shown as text.
#include "classpublish.h"
#include "fixtures.h"
#include "pagetestsupport.h"
#include "templatepage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace vm;
using namespace vm::live;
using vm::pages::test::kHostile;

LiveClassRow driver(const QString &cls, const QString &number, const QString &name, int runs, double total)
{
    LiveClassRow d;
    d.classDes = cls;
    d.memberNo = QStringLiteral("M") + number;
    d.number = number;
    d.name = name;
    d.lastName = QStringLiteral("L");
    for (int i = 1; i <= runs; ++i) {
        LiveRun r;
        r.order = i;
        r.time = QString::number(40 + i);
        r.stat = QStringLiteral("1");
        r.cone = QStringLiteral("0");
        r.memberId = d.memberNo;
        d.runs.push_back(r);
    }
    d.actualClassTime = total;
    return d;
}

LiveClassData fullEvent()
{
    LiveClassData data;
    data.classDes = QStringLiteral("FULL");
    data.maxRunsOfAnyMember = 4;
    data.classCounts = {{"X7", 7}, {"Y", 2}};
    data.classNames = {{"X7", "Example Seven"}};
    data.classScoring = {{"Y", 1}};
    data.totalRegistered = 9;
    data.withTimes = 8;
    data.rows = {driver("X7", "1", "Bea", 2, 90), driver("X7", "2", kHostile, 4, 91.25), driver("X7", "3", "Cy", 0, 9999.997),
                 driver("Y", "4", "Dee", 1, 50)};
    data.rows.back().classInxDes = QStringLiteral("Y2");
    return data;
}

TEST(LiveTemplatePage, HeadersRowsAndFillers)
{
    LiveSettings s;
    const LiveClassData data = fullEvent();
    const QString page = BuildTemplateResultsPage(s, data, QStringLiteral("<Table>%EVENTNAME%|%EVENTNAME%|%TITLE%|%TOTALREG%/%WITHTIMES%"));
    EXPECT_TRUE(page.startsWith("<Table>||%TITLE%|9/8"));
    EXPECT_TRUE(page.contains("X7 - Example Seven - Entries:7 Trophies:3</TH>"));
    EXPECT_TRUE(page.contains("Y -  - Entries:2 Trophies:1</TH>"));
    EXPECT_EQ(page.count("<TH nowrap=\"\"></TH>"), 2 * 3);
    EXPECT_EQ(page.count("<TR class=\"whiterow\"><TD align=\"center\">1</TD>"), 2); // places restart per class
    EXPECT_TRUE(page.contains("<TD align=\"right\">Y2</TD>"));
    EXPECT_TRUE(page.contains("(1.250)"));
    EXPECT_TRUE(page.contains("<b>No Time</b></TD><TD valign=\"top\" nowrap=\"\"><b> - </b>"));
    EXPECT_FALSE(page.contains("&nbsp<"));
    EXPECT_TRUE(BuildTemplateResultsPage(s, data, QString()).isEmpty());
}

TEST(LiveTemplatePage, FromTheEncipheredTemplateInChromium)
{
    const QString path = QDir(vm::test::baseFilesFolder()).filePath(QLatin1String(kResultsTemplateFile));
    const QString templ = LoadResultsTemplate(path);
    ASSERT_FALSE(templ.isEmpty()) << path.toStdString();
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("%EVENTNAME%")); // shipped enciphered
    LiveSettings s;
    s.classResultsFormat = QStringLiteral("TABLE");
    s.clubName = QStringLiteral("Harbour <Club>");
    s.eventName = QStringLiteral("Sprint & Co");
    s.eventDate = QStringLiteral("06/01/2024");
    s.resultsTemplate = templ;
    QTemporaryDir dir;
    ASSERT_TRUE(PublishClassPage(s, fullEvent(), dir.path(), nullptr, {}, nullptr, QStringLiteral("ZURORU")));
    const QString html = dir.filePath("view.html");
    ASSERT_TRUE(QFile::copy(dir.filePath("FullResults.php"), html));
    QString err;
    const pages::test::Rendered r = pages::test::RenderInChromium(html, &err);
    ASSERT_FALSE(r.dom.isEmpty()) << err.toStdString();
    const QString text = r.text.simplified();
    for (const char *t : {"Harbour <Club>", "Sprint & Co - 06/01/2024", "Registered: 9", "X7 - Example Seven - Entries:7 Trophies:3",
                          "Total", "Diff", "90.000", "(1.250)", "No Time"})
        EXPECT_TRUE(text.contains(t)) << t << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("<script>alert(1)</script>Al \"Ace\" O'Neil & Co Second L"));
    EXPECT_FALSE(r.dom.contains("<script"));
    EXPECT_EQ(r.title, "Sprint & Co Results");
}

} // namespace

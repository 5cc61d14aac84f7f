// The event-wide standings pages from ranked rows: which pages a publish
// rebuilds, the emphasis and time cells, the editions' file names, titles
// and columns, the Tarnwick bold and red rules, the statistics' limits, the
// JSON feed, the pages as Chromium shows them with a hostile name, and the
// editions' pages compared whole with golden files.
#include "golden.h"
#include "indexpages.h"
#include "pagetestsupport.h"
#include "publishresults.h"

#include <gtest/gtest.h>

#include <limits>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace vm;
using namespace vm::live;
using vm::pages::test::kHostile;

db::LiveStandingRow entrant(const QString &number, const QString &cls, const QString &name, double time,
                            const QString &member = QString())
{
    db::LiveStandingRow r;
    r.number = number;
    r.classDes = cls;
    r.classInxDes = QStringLiteral(" ");
    r.name = name;
    r.lastName = QStringLiteral("Driver");
    r.memberNo = member.isEmpty() ? QStringLiteral("M") + number : member;
    r.carYear = QStringLiteral("2019");
    r.carMake = QStringLiteral("Mazda");
    r.carModel = QStringLiteral("MX-5");
    r.sponsor = QStringLiteral("Tyres & Co");
    r.bestDay1 = time;
    r.rankTime = time;
    return r;
}

LiveSettings indexSettings(int layout)
{
    LiveSettings s;
    s.layout = layout;
    s.eventName = QStringLiteral("Harbour Sprint & Co");
    s.eventDate = QStringLiteral("06/01/2024");
    s.refreshInterval = 45;
    s.cssLocal = true;
    s.now = QDateTime(QDate(2024, 6, 1), QTime(14, 5, 9));
    return s;
}

TEST(LiveIndexPages, WhichPagesAPublishRebuilds)
{
    using K = IndexPageRequest::Kind;
    struct Case {
        const char *name;
        int layout;
        QString eventName;
        bool dayTwo, courseTwoRuns;
        int maxHeat;
        std::vector<IndexPageRequest> pages;
    };
    const Case cases[] = {
        {"left and right", 1, "", false, false, 4, {{K::Zdx, "OVERALL", "", ""}}},
        {"one course", 4, "", true, true, 4, {{K::Zdx, "DAY1", "", ""}, {K::Raw, "DAY1", "", ""}}},
        {"Motorkhana", 9, "", false, false, 4, {{K::Zdx, "DAY1", "", ""}, {K::Raw, "DAY1", "", ""}}},
        {"RallyCross", 2, "", false, false, 4, {{K::Raw, "DAY1", "", ""}}},
        {"match series", 5, "", true, true, 4, {}},
        {"two courses, day one", 0, "", false, true, 4, {{K::Zdx, "DAY1", "", ""}, {K::Raw, "DAY1", "", ""}}},
        {"day two ticked, no course-2 run yet", 0, "", true, false, 4, {{K::Zdx, "DAY1", "", ""}, {K::Raw, "DAY1", "", ""}}},
        {"day two", 0, "", true, true, 4,
         {{K::Zdx, "DAY2", "", ""}, {K::Zdx, "OVERALL", "", ""}, {K::Raw, "DAY2", "", ""}, {K::Raw, "OVERALL", "", ""}}},
        {"a match, day one", 0, "Spring Match", false, false, 2,
         {{K::Zdx, "DAY1", "1", "8"}, {K::Zdx, "DAY1", "2", "8"}, {K::Zdx, "DAY1", "", ""}}},
        {"a match, day two", 0, "SPRING MATCH", true, false, 1,
         {{K::Zdx, "DAY2", "1", "8"}, {K::Zdx, "OVERALL", "1", "8"}, {K::Zdx, "DAY2", "", ""}, {K::Zdx, "OVERALL", "", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LiveSettings s = indexSettings(c.layout);
        s.eventName = c.eventName;
        s.dayOneOnly = !c.dayTwo;
        EXPECT_EQ(PlanIndexPages(s, c.maxHeat, c.courseTwoRuns), c.pages);
    }
}

TEST(LiveIndexPages, EmphasisAndTimeCells)
{
    struct Tags {
        int position;
        QString emphasis, open, close;
    };
    const Tags tags[] = {
        {1, "8", "<td><b>", "</b></td>"},   {8, "8", "<td><b>", "</b></td>"},  {9, "8", "<td><i>", "</i></td>"},
        {16, "8", "<td><i>", "</i></td>"},  {17, "8", "<td>", "</td>"},        {1, "", "<td>", "</td>"},
        {100, "", "<td>", "</td>"},         {1, "0", "<td>", "</td>"},
    };
    for (const Tags &t : tags) {
        const auto got = EmphasisTags(t.position, t.emphasis);
        EXPECT_EQ(got.first, t.open) << t.position << " " << t.emphasis.toStdString();
        EXPECT_EQ(got.second, t.close);
    }
    const std::pair<double, QString> times[] = {
        {0, " 0.000"}, {45.5, "45.500"}, {5000, "5000.000"}, {5000.001, "No Time"}, {-0.001, "No Time"},
        {9999 * 0.9, "No Time"}, {std::numeric_limits<double>::infinity(), "No Time"},
    };
    for (const auto &[t, text] : times)
        EXPECT_EQ(StandingTimeText(t), text) << t;
}

TEST(LiveIndexPages, EditionsNameTheFilesTitlesAndColumns)
{
    struct Case {
        const char *name;
        QString chair, edition, day, heat;
        int courses;
        bool sponsor;
        QString file;
        QStringList present, absent;
    };
    const Case cases[] = {
        {"standard day 1", "", "", "DAY1", "", 2, false, "ZdxIndexDay1.html",
         {"<Th colspan=7><b>Zdx Index Day 1</Th>", "<B>Index Class</B>", "<B>Car</B>", "<B>ZDX Time</B>", "width:65%"},
         {"Sponsor"}},
        {"standard day 2 with a sponsor", "", "", "DAY2", "", 2, true, "ZdxIndexDay2.html",
         {"<Th colspan=8><b>ZDX Index Day 2</Th>", "<B>Sponsor</B>", "Tyres &amp; Co"}, {}},
        {"overall of heat 3", "", "", "OVERALL", "3", 2, false, "ZdxIndexOverall-3.html",
         {"<Th colspan=7><b>Zdx Index Overall, Heat 3</Th>"}, {}},
        {"session 2 of heat 1", "", "", "DAY2", "1", 2, false, "ZdxIndexSession2-1.html",
         {"Zdx Index Session 2, Heat 1"}, {}},
        {"one course", "", "", "OVERALL", "", 1, true, "ZdxIndexDay1.html", {"<Th colspan=7><b>Zdx Index</Th>"}, {}},
        {"Farholt", "Farholt", "", "DAY2", "", 2, false, "ZdxIndexDay1.html",
         {"<Th colspan=5><b>Overall Time</Th>", "<B>Time</B>"}, {"Index Class", "<B>Car</B>", "Mazda"}},
        {"QXB", "QXB", "", "DAY1", "", 2, true, "ZdxIndexDay1.html",
         {"<Th colspan=7><b>Overall Time</Th>", "width:85%", "<B>Team/Sponsor</B>", "<B>Car</B>"}, {"Index Class"}},
        {"MIRB", "", "MIRB", "OVERALL", "", 2, false, "ZdxIndexDay1.html", {"<Th colspan=7><b>Overall Standings</Th>"},
         {"Index Class"}},
    };
    const std::vector<db::LiveStandingRow> rows{entrant("7", "SS", "Ann", 44.0), entrant("12", "SS", "Bob", 45.0)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LiveSettings s = indexSettings(4);
        s.eventChair = c.chair;
        s.editionName = c.edition;
        s.showSponsor = c.sponsor;
        const StandingsPage page = BuildZdxIndexPage(s, rows, c.day, c.heat, QString(), c.courses);
        EXPECT_EQ(page.fileName, c.file);
        for (const QString &t : c.present)
            EXPECT_TRUE(page.text.contains(t)) << t.toStdString();
        for (const QString &t : c.absent)
            EXPECT_FALSE(page.text.contains(t)) << t.toStdString();
    }
    LiveSettings s = indexSettings(4);
    EXPECT_TRUE(BuildZdxIndexPage(s, {}, "DAY1", "", "", 2).fileName.isEmpty()); // nobody: no file
    s.noHeader = true;
    const QString bare = BuildZdxIndexPage(s, rows, "DAY1", "", "", 2).text;
    EXPECT_TRUE(bare.startsWith("<Table align='center' style='width:65%' id='tbl01'"));
    EXPECT_FALSE(bare.contains("</body>"));

    struct Raw {
        const char *name;
        int layout;
        QString edition, day, heat, course1;
        int courses;
        QString file;
        QStringList present;
    };
    const Raw raws[] = {
        {"day 1 under the course's name", 4, "", "DAY1", "", "North <loop>", 2, "RawDay1.html",
         {"<Th colspan=7><b>Raw Times North &lt;loop&gt;</Th>", "<B>Raw Corrected Time</B>", "<B>Index Class</B>"}},
        {"day 1 without a name", 4, "", "DAY1", "", " ", 2, "RawDay1.html", {"Raw Times Day 1"}},
        {"overall", 0, "", "OVERALL", "", "", 2, "RawOverall.html", {"Raw Times Overall"}},
        {"session 1 of heat 2", 0, "", "DAY1", "2", "", 2, "RawSession1-2.html", {"Raw Session 1, Heat 2"}},
        {"one course", 4, "", "DAY2", "", "", 1, "RawDay1.html", {"<Th colspan=7><b>Raw Index</Th>"}},
        {"Motorkhana", 9, "Tarnwick", "DAY2", "4", "", 2, "Overall.html",
         {"<Th colspan=7><b>Overall Results</Th>", "<B>Overall Time</B>", "UNOFFICIAL RESULTS (INFORMATIONAL ONLY)"}},
        {"Tarnwick", 4, "Tarnwick", "DAY2", "", "", 2, "RawDay1.html", {"Raw Times Day 2", "<B>Time</B>"}},
    };
    for (const Raw &c : raws) {
        SCOPED_TRACE(c.name);
        LiveSettings rs = indexSettings(c.layout);
        rs.editionName = c.edition;
        RawPageFacts facts;
        facts.numCourses = c.courses;
        facts.course1 = c.course1;
        const StandingsPage page = BuildRawTimePage(rs, rows, c.day, c.heat, QString(), facts);
        EXPECT_EQ(page.fileName, c.file);
        for (const QString &t : c.present)
            EXPECT_TRUE(page.text.contains(t)) << t.toStdString();
    }
}

// The editions' forms of the event-wide pages, whole as written, for two
// SS entrants (Ann 44.000 ahead of Bob 45.000): the ZDX index page of the
// Farholt chair (day 2), the QXB chair (day 1, with the sponsor column) and
// the MIRB edition (overall); the raw-time page of the Tarnwick edition
// (day 2) and its multi-course "Overall.html" (layout 9, heat 4).
TEST(GoldenLiveIndexPages, EachEditionsZdxAndRawPages)
{
    const std::vector<db::LiveStandingRow> rows{entrant("7", "SS", "Ann", 44.0), entrant("12", "SS", "Bob", 45.0)};
    const struct {
        const char *golden, *chair, *edition, *day;
        bool sponsor;
    } zdx[] = {
        {"live/zdx-index-farholt-day2.html", "Farholt", "", "DAY2", false},
        {"live/zdx-index-qxb-day1.html", "QXB", "", "DAY1", true},
        {"live/zdx-index-mirb-overall.html", "", "MIRB", "OVERALL", false},
    };
    for (const auto &c : zdx) {
        SCOPED_TRACE(c.golden);
        LiveSettings s = indexSettings(4);
        s.eventChair = QString::fromLatin1(c.chair);
        s.editionName = QString::fromLatin1(c.edition);
        s.showSponsor = c.sponsor;
        vm::test::ExpectGolden(QLatin1String(c.golden), BuildZdxIndexPage(s, rows, QLatin1String(c.day), "", QString(), 2).text);
    }
    const struct {
        const char *golden;
        int layout;
        const char *heat;
    } raw[] = {
        {"live/raw-times-tarnwick-day2.html", 4, ""},
        {"live/overall-tarnwick-layout9-heat4.html", 9, "4"},
    };
    for (const auto &c : raw) {
        SCOPED_TRACE(c.golden);
        LiveSettings s = indexSettings(c.layout);
        s.editionName = QStringLiteral("Tarnwick");
        RawPageFacts facts;
        facts.numCourses = 2;
        vm::test::ExpectGolden(QLatin1String(c.golden),
                               BuildRawTimePage(s, rows, "DAY2", QLatin1String(c.heat), QString(), facts).text);
    }
}

// The header table and the table's head lines as the index pages have
// always had them: spacer rows that leave the bold tag open, the status row
// of the ZDX page likewise (the raw page's closes it), the heading cell
// without a closing bold tag, the runs below an open bottom-aligned row, and
// the page ending at </body>.
TEST(LiveIndexPages, HeaderAndHeadLinesAsPublished)
{
    const std::vector<db::LiveStandingRow> rows{entrant("7", "SS", "Ann", 44.0)};
    const QString spacer = QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>\r\n");
    const QString date = QStringLiteral("<TR><TD><b>06/01/2024</b></TD></TR>\r\n");
    const LiveSettings s = indexSettings(4);
    const QString zdx = BuildZdxIndexPage(s, rows, "DAY1", "", QString(), 2).text;
    EXPECT_TRUE(zdx.contains(date + spacer + "<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</TD></TR>\r\n"
                             + spacer + "<TR><TD><img "))
        << zdx.toStdString();
    EXPECT_TRUE(zdx.contains("</TR>\r\n" + spacer + "</Table>\r\n"));
    EXPECT_TRUE(zdx.contains("  <Th colspan=7><b>Zdx Index Day 1</Th>\r\n\r\n</TR>\r\n\r\n"));
    EXPECT_TRUE(zdx.contains("<B>ZDX Time</B></FONT></Th>\r\n\r\n</TR>\r\n\r\n<TR VALIGN='bottom'>\r\n\r\n<TR VALIGN='middle'>"))
        << zdx.toStdString();
    EXPECT_TRUE(zdx.endsWith("</Table>\r\n\r\n</body>\r\n\r\n")) << zdx.toStdString();
    EXPECT_FALSE(zdx.contains("</html>"));

    RawPageFacts facts;
    facts.numCourses = 2;
    const QString raw = BuildRawTimePage(s, rows, "OVERALL", "", QString(), facts).text;
    EXPECT_TRUE(raw.contains(date + spacer + "<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</b></TD></TR>\r\n"
                             + spacer + "<TR><TD><img "))
        << raw.toStdString();
    EXPECT_TRUE(raw.contains("  <Th colspan=7><b>Raw Times Overall</Th>\r\n\r\n</TR>\r\n\r\n"));
    EXPECT_TRUE(raw.contains("<B>Raw Corrected Time</B></FONT></Th>\r\n\r\n</TR>\r\n\r\n<TR VALIGN='bottom'>\r\n\r\n"));
    EXPECT_TRUE(raw.endsWith("</Table>\r\n\r\n</body>\r\n\r\n")) << raw.toStdString();
    LiveSettings bottom = indexSettings(9);
    bottom.logoPosition = QStringLiteral("BOTTOM");
    const QString low = BuildRawTimePage(bottom, rows, "DAY1", "", QString(), facts).text;
    EXPECT_TRUE(low.contains("<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</b></TD></TR>\r\n" + spacer
                             + "</Table>\r\n"))
        << low.toStdString();
    EXPECT_TRUE(low.contains("</Table>\r\n\r\n<Table align='center' style='width:65%' id='tblHeader' class='w3-table "
                             "w3-centered'>\r\n"
                             + spacer + "<TR><TD><img "))
        << low.toStdString();
    EXPECT_TRUE(low.endsWith("</TR>\r\n" + spacer + "</Table>\r\n</body>\r\n\r\n")) << low.toStdString();
}

TEST(LiveIndexPages, TarnwickBoldWhileTheClassHasPlacesAndRedForFastChampions)
{
    // Class A (size 3) has five drivers; class CH's drivers are at 2, 9 and
    // 11; "ch" in small letters is not "CH"; class Z is not in the tally.
    const QStringList classes{"A", "CH", "A", "A", "Z", "A", "ch", "A", "CH", "Z", "CH"};
    std::vector<db::LiveStandingRow> rows;
    for (int i = 0; i < classes.size(); ++i)
        rows.push_back(entrant(QString::number(i + 1), classes[i], QStringLiteral("N%1").arg(i + 1), 40 + i));
    RawPageFacts facts;
    facts.numCourses = 2;
    facts.tally = {{"A", 3, 0}, {"CH", 0, 0}};
    facts.beatsTopTen = [](const QString &) { return true; };
    LiveSettings s = indexSettings(4);
    s.editionName = QStringLiteral("Tarnwick");
    const QString page = BuildRawTimePage(s, rows, "DAY1", "", "8", facts).text;
    // The tag of each row, in order.
    QStringList opened;
    for (const QString &row : page.split("<TR VALIGN='middle'>").mid(1)) {
        const QString cell = row.section("\r\n", 1, 1); // the position's cell
        opened << cell.left(cell.indexOf(QRegularExpression(">\\d+<")) + 1);
    }
    const QString bold = "<td><b>", plain = "<td>", red = "<td style='color:#ff0000'><b>";
    const QStringList expected{bold, red, bold, bold, plain, plain, plain, plain, red, plain, plain};
    EXPECT_EQ(opened, expected);

    // Without the red test, a CH driver is plain; the emphasis count plays no part.
    facts.beatsTopTen = nullptr;
    const QString noRed = BuildRawTimePage(s, rows, "DAY1", "", "8", facts).text;
    EXPECT_FALSE(noRed.contains("ff0000"));
    EXPECT_FALSE(noRed.contains("<i>"));
}

TEST(LiveIndexPages, StatisticsNeverLetAMissingAverageWin)
{
    struct Case {
        int runs;
        double member, topTen;
        bool beats;
    };
    const Case cases[] = {
        {3, 47.0, 49.0, true},   {3, 47.001, 49.0, false}, {2, 40.0, 49.0, false}, {10, 47.0, 48.9, false},
        {3, 0, 49.0, false},     // no clean course-1 run
        {3, -1, 49.0, false},    // the member's average failed
        {3, 47.0, 0, false},     // an event without clean course-1 runs
        {3, 47.0, -1, false},    // the top-ten average failed
        {3, -1, 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BeatsAverage(c.runs, c.member, c.topTen), c.beats) << c.runs << " " << c.member << " " << c.topTen;
    EXPECT_EQ(TopTenAverage({}), 0);
    EXPECT_DOUBLE_EQ(TopTenAverage({3, 1, 2}), 2);
    std::vector<double> eleven{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12};
    EXPECT_DOUBLE_EQ(TopTenAverage(eleven), 65.0 / 11); // the eleventh equals the tenth
}

TEST(LiveIndexPages, StatusBoxStartsAfreshPast65000Characters)
{
    const QDateTime now(QDate(2024, 6, 1), QTime(14, 5, 9));
    const QString stamp = QLocale::system().toString(now, QLocale::ShortFormat);
    EXPECT_EQ(AppendStatusLine("", "Done", now), stamp + " Done\r\n");
    const QString full(65000, 'x');
    EXPECT_EQ(AppendStatusLine(full, "Done", now), full + stamp + " Done\r\n");
    EXPECT_EQ(AppendStatusLine(full + 'x', "Done", now), stamp + " Done\r\n");
}

TEST(LiveIndexPages, FeedIsValidJsonWithEveryValueEscaped)
{
    LiveSettings s = indexSettings(4);
    std::vector<db::LiveStandingRow> rows{entrant("7", "SS", kHostile, 44.0), entrant("12", "SS", "Bob", 9999 * 0.9)};
    rows[0].realZdxIdx = 0.9;
    rows[0].bestDay1 = 44.0 / 0.9;
    rows[1].factorKnown = false;
    struct Case {
        QString day, heat, ext, file, dateFile;
    };
    const Case cases[] = {
        {"DAY1", "", "", "ZdxDay1.json", "ZdxDay1-date.json"},
        {"OVERALL", "", "txt", "ZdxOverall.txt", "ZdxOverall-date.txt"},
        {"DAY2", "3", "", "ZdxIndexSession2-3.json", "ZdxIndexSession2-3-date.json"},
    };
    for (const Case &c : cases) {
        s.jsonExt = c.ext;
        const StandingsPage feed = BuildZdxIndexFeed(s, rows, c.day, c.heat);
        EXPECT_EQ(feed.fileName, c.file);
        EXPECT_EQ(feed.dateFileName, c.dateFile);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(feed.text.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << feed.text.toStdString();
        const QJsonArray a = doc.array();
        ASSERT_EQ(a.size(), 2);
        EXPECT_EQ(a[0].toObject().value("drivername").toString(), kHostile + " Driver");
        EXPECT_EQ(a[0].toObject().value("position").toString(), "1");
        EXPECT_EQ(a[1].toObject().value("indextime").toString(), "No Time");
        EXPECT_EQ(a[1].toObject().value("totaltime").toString(), "No Time");
        EXPECT_EQ(a[1].toObject().value("index").toString(), "No Index");
    }
    s.jsonExt.clear();
    const QJsonObject first = QJsonDocument::fromJson(BuildZdxIndexFeed(s, rows, "DAY1", "").text.toUtf8()).array()[0].toObject();
    EXPECT_EQ(first.value("index").toString(), "0.900");
    EXPECT_EQ(first.value("indextime").toString(), "44.000");
    EXPECT_EQ(first.value("totaltime").toString(), "48.889");
}

// Noise in every text the event supplies leaves the markup as it is with
// plain texts: the same tags, the same rows; the noise shows only as text.
TEST(LiveIndexPages, NoiseInEventTextsNeverBecomesMarkup)
{
    const QString alphabet = QStringLiteral("<>&\"'/=\r\n;#x!-[]{}\\ ");
    quint32 seed = 12345;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto noise = [&]() {
        QString t;
        const int n = int(next() % 24);
        for (int i = 0; i < n; ++i)
            t += alphabet[int(next() % alphabet.size())];
        return t;
    };
    auto tags = [](const QString &page) {
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        QStringList out;
        for (auto it = tag.globalMatch(page); it.hasNext();)
            out << it.next().captured();
        return out;
    };
    auto pagesFor = [](const LiveSettings &s, const std::vector<db::LiveStandingRow> &rows) {
        RawPageFacts facts;
        facts.numCourses = 2;
        facts.course1 = s.eventDate; // a course name from the event too
        return QStringList{BuildZdxIndexPage(s, rows, "DAY1", "", "8", 2).text,
                           BuildRawTimePage(s, rows, "DAY1", "", "", facts).text};
    };
    LiveSettings plain = indexSettings(4);
    plain.showSponsor = true;
    plain.eventName = QStringLiteral("Event");
    plain.eventDate = QStringLiteral("Date");
    std::vector<db::LiveStandingRow> plainRows{entrant("7", "SS", "Ann", 44.0), entrant("12", "SS", "Bob", 45.0)};
    for (db::LiveStandingRow &r : plainRows) {
        r.sponsor = QStringLiteral("Sponsor");
        r.classInxDes = QStringLiteral("IX");
    }
    const QStringList expected = pagesFor(plain, plainRows);
    for (int round = 0; round < 200; ++round) {
        LiveSettings s = plain;
        s.eventName = noise();
        s.eventDate = noise();
        std::vector<db::LiveStandingRow> rows = plainRows;
        for (db::LiveStandingRow &r : rows) {
            r.name = noise();
            r.lastName = noise();
            r.number = noise();
            r.classDes = noise();
            r.classInxDes = QStringLiteral("I") + noise();
            r.carMake = noise();
            r.sponsor = QStringLiteral("S") + noise();
        }
        const QStringList got = pagesFor(s, rows);
        for (int i = 0; i < got.size(); ++i)
            ASSERT_EQ(tags(got[i]), tags(expected[i])) << "round " << round << "\n" << got[i].toStdString();
    }
}

// Each standings page as Chromium shows it: its texts, the hostile name as
// text, exactly one refresh meta.
TEST(LiveIndexPages, PagesRenderTheirTextsAndTheHostileNameAsText)
{
    const std::vector<db::LiveStandingRow> rows{entrant("7", "SS", kHostile, 44.0), entrant("12", "S&S", "Bob", 45.5),
                                                entrant("3", "SS", "Cy", 8999.1)};
    struct Form {
        const char *name;
        bool zdx;
        QString day, emphasis;
        QStringList texts;
    };
    const Form forms[] = {
        {"zdx index", true, "DAY1", "8",
         {"Harbour Sprint & Co", "UNOFFICIAL RESULTS (INFORMATIONAL ONLY)", "Zdx Index Day 1", "ZDX Time", "44.000",
          "45.500", "No Time", "S&S", "2019 Mazda MX-5"}},
        {"raw time", false, "OVERALL", "",
         {"Harbour Sprint & Co", "Raw Times Overall", "Raw Corrected Time", "44.000", "No Time"}},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        const LiveSettings s = indexSettings(4);
        RawPageFacts facts;
        facts.numCourses = 2;
        const StandingsPage page = f.zdx ? BuildZdxIndexPage(s, rows, f.day, "", f.emphasis, 2)
                                         : BuildRawTimePage(s, rows, f.day, "", f.emphasis, facts);
        EXPECT_EQ(page.text.count("http-equiv='refresh'"), 1);
        EXPECT_EQ(page.text.count("http-equiv"), 2); // the refresh and the content type
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("view.html");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(page.text.toUtf8());
        file.close();
        QString cerr;
        const pages::test::Rendered r = pages::test::RenderInChromium(path, &cerr);
        ASSERT_FALSE(r.dom.isEmpty()) << cerr.toStdString();
        const QString text = r.text.simplified();
        for (const QString &t : f.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains("<script>alert(1)</script>Al \"Ace\" O'Neil & Co Second Driver")) << text.toStdString();
        EXPECT_FALSE(r.dom.contains("<script")) << "the name became markup";
    }
}

} // namespace

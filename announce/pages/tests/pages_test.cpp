// The announcer's pages from rows in memory: run cells, the ticker lists, the
// qualifier list, the index page, and the four pages a fixture event makes,
// opened in headless Chromium with a driver and an event whose names hold
// <script>, quotes and an ampersand: each is shown as text, none runs.
#include "classpage.h"
#include "fixtures.h"
#include "golden.h"
#include "indexpage.h"
#include "pagetestsupport.h"
#include "qualifierpage.h"
#include "bracket/bracket.h"
#include "tickerpages.h"

#include "core/pagewriter.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

namespace {

using namespace vm;
using namespace vm::pages;

PageContext eventContext(int family = 0, int runs = 3)
{
    PageContext ctx;
    ctx.event.family = family;
    ctx.event.runsPerCourse = runs;
    ctx.event.name = QStringLiteral("Spring Sprint");
    ctx.event.date = QStringLiteral("06/01/2024");
    ctx.now = QDateTime(QDate(2024, 6, 1), QTime(13, 5, 9));
    return ctx;
}

db::StandingRun run(int course, double time, int stat, int cone, const QString &corrected)
{
    db::StandingRun r;
    r.course = course;
    r.time = time;
    r.stat = stat;
    r.cone = cone;
    r.correctedText = corrected;
    return r;
}

TEST(ClassPageRunCell, ShowsTimesPenaltiesAndTheBestRun)
{
    struct Case {
        int family;
        bool showGates, showDnf;
        db::StandingRun cell;
        std::vector<db::StandingRun> memberRuns;
        QString expected;
    };
    const auto r1 = run(1, 45.123, 1, 2, QStringLiteral("49.123"));
    const auto better = run(1, 44, 1, 0, QStringLiteral("44.000"));
    const auto gate = run(1, 50, 1, 102, QStringLiteral("64.000"));
    const auto dnf = run(1, 51.2, 2, 1, QStringLiteral("DNF"));
    const Case cases[] = {
        {0, false, false, r1, {r1, better}, QStringLiteral("49.123(2)")},
        {0, false, false, r1, {r1}, QStringLiteral("<b>49.123</b>(2)")},
        {2, false, false, gate, {gate, better}, QStringLiteral("64.000(2c1g)")},
        {1, true, false, gate, {gate, better}, QStringLiteral("64.000(2,1)")},
        {0, false, true, dnf, {dnf, better}, QStringLiteral("<s>53.200</s>(1)")},
        {0, false, false, dnf, {dnf, better}, QStringLiteral("DNF(1)")},
        {0, false, false, run(1, 999, 1, 0, QString()), {}, QStringLiteral("&nbsp;")},
    };
    for (const Case &c : cases) {
        PageContext ctx = eventContext(c.family);
        ctx.event.showMissedGates = c.showGates;
        ctx.event.showDnfTimes = c.showDnf;
        EXPECT_EQ(FormatPageRunCell(ctx, c.cell, c.memberRuns), c.expected) << c.expected.toStdString();
    }
}

// A car with four runs on a course of a three-run event: the class page
// heads four run columns and every row holds as many cells as the head, so
// the fourth run stands under "Run 4", not under the total.
TEST(ClassPage, AFourthRunHasItsOwnColumn)
{
    const PageContext ctx = eventContext(0, 3);
    struct Case {
        int runs;
        int columns;
    };
    for (const Case c : {Case{2, 3}, Case{3, 3}, Case{4, 4}, Case{5, 5}}) {
        SCOPED_TRACE(c.runs);
        db::StandingDriverRow d;
        d.id = 1;
        d.classDes = QStringLiteral("STS");
        d.number = QStringLiteral("12");
        d.totalEmpty = false;
        d.total = 41.0;
        for (int r = 0; r < c.runs; ++r)
            d.runs.push_back(run(1, 41.0 + r, 1, 0, QString::number(41.0 + r, 'f', 3)));
        const std::vector<db::StandingDriverRow> drivers{d};
        const auto order = ClassPageOrder(drivers, {});
        EXPECT_EQ(ClassPageRunColumns(ctx, order), c.columns);
        const QString head = BuildClassTableHead(ctx, QStringLiteral("STS"), 1, ClassPageRunColumns(ctx, order));
        for (int r = 1; r <= c.columns; ++r)
            EXPECT_TRUE(head.contains(QStringLiteral("Run %1<").arg(r))) << r;
        EXPECT_FALSE(head.contains(QStringLiteral("Run %1<").arg(c.columns + 1)));
        const QString rows = BuildClassTableRows(ctx, order, {});
        const QString headRow = head.mid(head.lastIndexOf(QStringLiteral("<TR")));
        const QStringList lines = rows.split(QStringLiteral("\r\n"));
        // Cells of the first row: from its <TR> to its </TR>.
        const qsizetype start = lines.indexOf(QRegularExpression(QStringLiteral("<TR BGCOLOR.*")));
        const qsizetype end = lines.indexOf(QStringLiteral("</TR>"), start);
        ASSERT_GE(start, 0);
        ASSERT_GT(end, start);
        EXPECT_EQ(end - start - 1, headRow.count(QStringLiteral("<TD"))) << rows.toStdString() << head.toStdString();
    }
}

TEST(TickerPages, TheTableKeepsSixRowsNewestFirstAndTheTextTickerItsNewestLines)
{
    QString table;
    QString ticker;
    for (int i = 1; i <= 8; ++i) {
        table = BuildRunTickerTablePage(table, QStringLiteral("<TR><TD>row %1</TD></TR>").arg(i), 0);
        ticker = BuildRunTickerPage(ticker, QStringLiteral("line %1").arg(i));
        if (i == 1) {
            EXPECT_EQ(table.count(QStringLiteral("<TR><TD>row")), 1);
        }
    }
    const QStringList lines = table.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], TickerTableHead(0));
    EXPECT_EQ(lines.mid(1, 6), (QStringList{QStringLiteral("<TR><TD>row 8</TD></TR>"), QStringLiteral("<TR><TD>row 7</TD></TR>"),
                                          QStringLiteral("<TR><TD>row 6</TD></TR>"), QStringLiteral("<TR><TD>row 5</TD></TR>"),
                                          QStringLiteral("<TR><TD>row 4</TD></TR>"), QStringLiteral("<TR><TD>row 3</TD></TR>")}));
    EXPECT_EQ(lines[7], QString());
    EXPECT_EQ(lines[8], QStringLiteral("</Table>"));
    EXPECT_EQ(ticker, QStringLiteral("<pre>\r\nline 3\r\nline 4\r\nline 5\r\nline 6\r\nline 7\r\nline 8\r\n\r\n</pre>\r\n"));
}

// The heads of the two table forms: the two-lane table heads its time stamp
// and its time both TIME; the table of the other families names the stamp
// TIMESTAMP.
TEST(TickerPages, TableHeadsOfEachFamily)
{
    struct Case {
        int family;
        QStringList titles;
    };
    for (const Case &c : {Case{0, {"TIMESTAMP", "CAR/CLASS", "NAME", "RUN #", "TIME"}},
                          Case{5, {"TIMESTAMP", "CAR/CLASS", "NAME", "RUN #", "TIME"}},
                          Case{1, {"TIME", "CAR/CLASS", "NAME", "RUN #", "TIME", "RT/60FT"}}}) {
        SCOPED_TRACE(c.family);
        const QString head = TickerTableHead(c.family);
        EXPECT_EQ(pages::test::TickerHeadTitles(head), c.titles) << head.toStdString();
    }
}

TEST(TickerPages, TimeCellsAndStatusWords)
{
    struct Case {
        int family;
        QString time, stat, cone;
        int course;
        QString expected; // the run and time cells
    };
    const QString c = QStringLiteral("<TD ALIGN=\"center\"><FONT FACE=\"Arial\">"), e = QStringLiteral("</FONT></TD>");
    const Case cases[] = {
        {0, QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0"), 1, c + "3" + e + c + "DNF" + e},
        {0, QStringLiteral("47.5"), QStringLiteral("2"), QStringLiteral("0"), 1, c + "3" + e + c + "47.500 - DNF" + e},
        {0, QStringLiteral("45.123"), QStringLiteral("1"), QStringLiteral("3"), 1, c + "3" + e + c + "45.123 +3" + e},
        {0, QStringLiteral("45.1"), QStringLiteral("1"), QStringLiteral("0"), 1, c + "3" + e + c + "45.100" + e},
        {0, QStringLiteral("45"), QStringLiteral("4"), QStringLiteral("0"), 1, c + "3" + e + c + "45.000 - RRN" + e},
        {1, QStringLiteral("45"), QStringLiteral("4"), QStringLiteral("0"), 2, c + "3 RIGHT" + e + c + "45.000 - RL" + e},
    };
    for (const Case &k : cases) {
        RunNotice rec;
        rec.classDes = QStringLiteral("STS");
        rec.number = QStringLiteral("12");
        rec.run = 3;
        rec.course = k.course;
        rec.raw = RunTime::fromText(k.time);
        rec.status = k.stat.toInt();
        rec.cones = k.cone.toInt();
        const QString row = FormatTickerRow(eventContext(k.family), rec, {}, std::nullopt);
        EXPECT_TRUE(row.contains(k.expected)) << row.toStdString();
    }
}

TEST(QualifierPage, MarginsAndCentring)
{
    EXPECT_EQ(MarginText(0.25), QStringLiteral("-0.250"));
    EXPECT_EQ(MarginText(1.5), QStringLiteral("-1.500"));
    EXPECT_EQ(MarginText(-0.25), QStringLiteral(" 0.250"));
    EXPECT_EQ(MarginText(-9999), QStringLiteral("No Time"));
    EXPECT_EQ(MarginText(std::nullopt), QString());
    EXPECT_EQ(CentredLine(QString(13, QLatin1Char('x')), 57), QString(22, QLatin1Char(' ')) + QString(13, QLatin1Char('x')));
    EXPECT_EQ(CentredLine(QString(13, QLatin1Char('x')), 98), QString(42, QLatin1Char(' ')) + QString(13, QLatin1Char('x')));
    EXPECT_EQ(CentredLine(QString(10, QLatin1Char('d')), 57), QString(24, QLatin1Char(' ')) + QString(10, QLatin1Char('d')));
    EXPECT_EQ(CentredLine(QString(60, QLatin1Char('n')), 57), QString(60, QLatin1Char('n')));
}

namespace {

// Three qualifiers of a match series: two in heat 2, one in heat 1, the last
// behind a time.
std::vector<standings::IndexResult> indexRows()
{
    auto result = [](const QString &heat, const QString &car, double zdx, double index) {
        standings::IndexResult r;
        r.runHeat = heat;
        r.number = car;
        r.classDes = QStringLiteral("SS");
        r.firstName = QStringLiteral("Ann");
        r.lastName = QStringLiteral("Lee");
        r.bestCorrectedTime = zdx / index;
        r.zdxTime = zdx;
        r.realIndex = index;
        return r;
    };
    return {result("2", "1", 40, 0.8), result("1", "2", 41, 0.5), result("2", "3", 999, 0.9)};
}

} // namespace

TEST(IndexPage, PlacesInEachHeatAndTheTimesNeeded)
{
    const std::vector<standings::IndexResult> rows = indexRows();
    const IndexResultsPage made = BuildIndexResultsHtml(eventContext(5), rows, true, 0, 2);
    const QStringList lines = made.text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("  1.   1 SS    Ann Lee        ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("2     1"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("1     1"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("2     2"))) << lines[3].toStdString();
    EXPECT_TRUE(made.page.contains(QStringLiteral("<Th colspan=10><b>Index Results - Heat2</Th>")));
    // Row 2: 40 / 0.5 to move up and to first; row 3 behind a time: 41 / 0.9.
    EXPECT_TRUE(made.page.contains(QStringLiteral("<td><i>80.000</i></td>\r\n<td><i>80.000</i></td>")));
    EXPECT_TRUE(made.page.contains(QStringLiteral("<td><i>45.556</i></td>")));
    EXPECT_EQ(OzmIndexPageName(QStringLiteral("LCQ"), 3, 2), QStringLiteral("OzmLCQ3IndexRound2.html"));
    EXPECT_EQ(OzmIndexPageName(QStringLiteral("SS"), 2, 0), QStringLiteral("OzmSS2Index.html"));
    EXPECT_FALSE(made.page.contains(QStringLiteral("refresh")));
    PageContext refreshing = eventContext(5);
    refreshing.refreshInterval = 45;
    EXPECT_TRUE(BuildIndexResultsHtml(refreshing, rows, true, 0, 2).page.contains(QStringLiteral("<body><meta http-equiv=\"refresh\" content=\"45\">")));
}

// Golden files: the match-series index page, its fixed-width list and the
// ladies index page, whole as written.
TEST(GoldenIndexPage, PageListAndLadiesPage)
{
    PageContext ctx = eventContext(5);
    ctx.refreshInterval = 45;
    const IndexResultsPage made = BuildIndexResultsHtml(ctx, indexRows(), true, 0, 2);
    vm::test::ExpectGolden(QStringLiteral("announce/OzmSS2Index.html"), made.page);
    vm::test::ExpectGolden(QStringLiteral("announce/OzmSS2Index.txt"), made.text);
    vm::test::ExpectGolden(QStringLiteral("announce/OzmLadiesIndex.html"), BuildLadiesIndexPage(ctx, made.text));
}

TEST(PageFileName, OnlyPlainNamesBecomeFiles)
{
    struct Case {
        QString designation;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral(" STS "), QStringLiteral("STS.html")}, {QStringLiteral("SS-L"), QStringLiteral("SS-L.html")},
        {QStringLiteral("A B"), QStringLiteral("A B.html")},   {QStringLiteral("../x"), QString()},
        {QStringLiteral("a/b"), QString()},                    {QStringLiteral("a\\b"), QString()},
        {QStringLiteral("C:"), QString()},                     {QStringLiteral(".."), QString()},
        {QStringLiteral("x\ty"), QString()},                   {QStringLiteral("a*"), QString()},
        {QStringLiteral("<s>"), QString()},                    {QStringLiteral(""), QString()},
        {QStringLiteral("   "), QString()},                    {QStringLiteral("a|b"), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageFileName(c.designation, QStringLiteral(".html")), c.expected) << c.designation.toStdString();
}

// The fixture event's pages, rendered.
class RenderedPagesTest : public vm::test::TempDataFolder {};

TEST_F(RenderedPagesTest, HostileNamesAreShownAsTextOnEveryPage)
{
    const QString first = QStringLiteral("<script>document.title=\"pwned\"</script>");
    const QString last = QStringLiteral("O'Neil & \"Sons\"");
    const QString whole = first + QLatin1Char(' ') + last;
    PageContext ctx = eventContext(1, 3);
    ctx.event.name = QStringLiteral("<img src=x onerror=\"document.title='pwned'\"> Cup & \"Finals\"");

    db::StandingDriverRow d;
    d.id = 1;
    d.classDes = QStringLiteral("STS");
    d.number = QStringLiteral("12");
    d.name = first;
    d.lastName = last;
    d.carYear = QStringLiteral("1999");
    d.carMake = QStringLiteral("Mazda & Co");
    d.totalEmpty = false;
    d.total = 45.123;
    d.runs = {run(1, 45.123, 1, 0, QStringLiteral("45.123"))};
    const std::vector<db::StandingDriverRow> drivers{d};
    const auto order = ClassPageOrder(drivers, {});

    db::EntrantRow entrant;
    entrant.classDes = QStringLiteral("STS");
    entrant.number = QStringLiteral("12");
    entrant.name = first;
    entrant.lastName = last;
    RunNotice rec;
    rec.classDes = QStringLiteral("STS");
    rec.number = QStringLiteral("12");
    rec.run = 1;
    rec.raw = NoticeTimeOf(45.123);
    rec.status = 1;
    rec.timeStamp = QStringLiteral("06/01/2024 13:05:09");

    db::QualifierRow q;
    q.classDes = QStringLiteral("STS");
    q.number = QStringLiteral("12");
    q.name = first;
    q.lastName = last;
    q.winMargin = 0.5;

    standings::IndexResult ir;
    ir.number = QStringLiteral("12");
    ir.classDes = QStringLiteral("STS");
    ir.firstName = first;
    ir.lastName = last;
    ir.bestCorrectedTime = 45.123;
    ir.realIndex = 0.9;
    ir.zdxTime = 40.611;

    const struct {
        QString file;
        QString html;
    } pages[] = {
        {QStringLiteral("STS.html"), BuildClassTableHead(ctx, QStringLiteral("STS"), 1) + BuildClassTableRows(ctx, order, {})},
        {QStringLiteral("OzmSS1Index.html"), BuildIndexResultsHtml(ctx, {ir}, true, 1, 4).page},
        {QStringLiteral("RunTickerTable.html"),
         BuildRunTickerTablePage(QString(), FormatTickerRow(ctx, rec, {entrant}, TickerReaction{0.5, 2.1}), 1)},
        {QStringLiteral("SuperChalQual.html"), BuildQualifierPage(ctx, false, {q})},
    };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.file.toStdString());
        const QString path = dataPath(page.file);
        ASSERT_TRUE(WritePageFile(path, page.html.toUtf8()));
        QString error;
        const pages::test::Rendered shown = pages::test::RenderInChromium(path, &error);
        ASSERT_FALSE(shown.dom.isEmpty()) << error.toStdString();
        // The qualifier list cuts names to 20 characters, the cut still holding "<script>".
        const QString expected = page.file == QLatin1String("SuperChalQual.html") ? whole.left(20) : whole;
        EXPECT_TRUE(shown.text.contains(expected)) << shown.text.toStdString();
        EXPECT_FALSE(shown.dom.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << shown.dom.toStdString();
        EXPECT_FALSE(shown.dom.contains(QStringLiteral("<img src=\"x\""), Qt::CaseInsensitive));
        EXPECT_NE(shown.title, QStringLiteral("pwned"));
        if (page.file != QLatin1String("RunTickerTable.html")) {
            EXPECT_TRUE(shown.text.contains(QStringLiteral("Cup & \"Finals\""))) << shown.text.toStdString();
        }
    }
}

// The index page is written as UTF-8 and declares it: an accented name
// reads in the browser as it was typed.
TEST_F(RenderedPagesTest, TheIndexPageShowsAccentedNamesAsTyped)
{
    PageContext ctx = eventContext(5, 4);
    ctx.event.name = QStringLiteral("Coupe de l'Été");
    standings::IndexResult ir;
    ir.number = QStringLiteral("12");
    ir.classDes = QStringLiteral("STS");
    ir.firstName = QStringLiteral("Zoë");
    ir.lastName = QStringLiteral("Müller-Ståhl");
    ir.bestCorrectedTime = 45.123;
    ir.realIndex = 0.9;
    ir.zdxTime = 40.611;
    const QString html = BuildIndexResultsHtml(ctx, {ir}, true, 1, 4).page;
    EXPECT_TRUE(html.contains(QStringLiteral("charset=utf-8")));
    const QString path = dataPath(QStringLiteral("OzmSS1Index.html"));
    ASSERT_TRUE(WritePageFile(path, html.toUtf8()));
    QString error;
    const pages::test::Rendered shown = pages::test::RenderInChromium(path, &error);
    ASSERT_FALSE(shown.dom.isEmpty()) << error.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Zoë Müller-Ståhl"))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Coupe de l'Été"))) << shown.text.toStdString();
}

} // namespace

namespace {

// Outside input: a bracket template is a shipped file anyone may edit. Noise
// around the slot tokens stays as it is, every token is filled or removed.
TEST(BracketTemplateProperty, NoiseAroundTokensKeepsOnlyTheTokensEffect)
{
    QRandomGenerator rng(20241217);
    const QString alphabet = QStringLiteral("abcXYZ019 <>&\"'/=\r\n");
    for (int round = 0; round < 300; ++round) {
        QString templ, expected;
        std::vector<std::pair<int, QString>> entries;
        QSet<int> filled;
        for (int k = 1; k <= 99; ++k)
            if (rng.bounded(2)) {
                entries.emplace_back(k, QStringLiteral("E%1&amp;").arg(k));
                filled.insert(k);
            }
        const int pieces = int(rng.bounded(12));
        for (int p = 0; p < pieces; ++p) {
            QString noise;
            for (int i = int(rng.bounded(6)); i > 0; --i)
                noise += alphabet.at(int(rng.bounded(alphabet.size())));
            templ += noise;
            expected += noise;
            const int token = 1 + int(rng.bounded(99));
            templ += QStringLiteral("%%1%").arg(token);
            if (filled.contains(token))
                expected += QStringLiteral("E%1&amp;").arg(token);
        }
        EXPECT_EQ(FillBracketTemplate(templ, QStringLiteral("T"), entries), expected) << templ.toStdString();
    }
}

// Outside input: class designations and car numbers come from registrations.
TEST(PageFileNameProperty, ANameIsEitherRefusedOrPlain)
{
    QRandomGenerator rng(1217);
    const QString alphabet = QStringLiteral("aZ09 -_.\\/:*?\"<>|\t\x01\u00e9");
    for (int round = 0; round < 2000; ++round) {
        QString s;
        for (int i = int(rng.bounded(8)); i > 0; --i)
            s += alphabet.at(int(rng.bounded(alphabet.size())));
        const QString name = PageFileName(s, QStringLiteral(".html"));
        if (name.isEmpty())
            continue;
        EXPECT_EQ(name, s.trimmed() + QStringLiteral(".html"));
        for (const QChar c : name)
            EXPECT_FALSE(c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
                         || QStringLiteral("*?\"<>|").contains(c))
                << name.toStdString();
        EXPECT_FALSE(s.contains(QLatin1String("..")));
    }
}

} // namespace

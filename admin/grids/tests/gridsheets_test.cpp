// The grid sheet pages of both kinds built from the event, read in headless
// Chromium with a hostile name, and the stored grid left as it was.
#include "core/messages.h"
#include "csvcells.h"
#include "io/csvreader.h"
#include "db/classtable.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "golden.h"
#include "gridsheets.h"
#include "net/ftppassword.h"
#include "net/uploadqueue.h"
#include "publishing.h"
#include "restartableftp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::grids;

namespace {

const QString kHostile = QStringLiteral("<script>document.title='owned'</script><b>Bo</b> & \"Q\" 'x'");

class GridSheetDb : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        exec("DELETE FROM Classes");
        exec("DELETE FROM GridHeat");
        exec("UPDATE Event SET Event_Name = ?, Event_Date = ?", {QStringLiteral("Spring <Sprint>"), QStringLiteral("05/04/2026")});
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void klass(const QString &cls, const QString &name, int position, int runHeat)
    {
        exec("INSERT INTO Classes (Class_Designation, Class_Name, Cl_Array_Position, Class_Category, Class_Run_Heat)"
             " VALUES (?, ?, ?, 0, ?)",
             {cls, name, position, runHeat});
    }
    void heatRow(const QString &heat, const QString &cls, int order, const QString &drNums = QStringLiteral("ALL"))
    {
        exec("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder, GH_DrNums) VALUES (?, ?, ?, ?)",
             {heat, cls, order, drNums});
    }
    void driver(const QString &cls, const QString &car, const QVariant &co = QVariant(),
                const QString &name = QStringLiteral("Ann"), int stored = 0, const QVariant &best1 = QVariant(),
                const QVariant &best2 = QVariant())
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName, DR_Car_Year,"
             " DR_Car_Make, DR_Car_Model, DR_Car_Color, Dr_Other_Dr_Nbr, DR_Grid_Posn, DR_BestCourse1, DR_BestCourse2)"
             " VALUES (?, ?, ?, ?, ?, 'Lee', '1999', 'Mazda', 'MX5', 'Red', ?, ?, ?, ?)",
             {cls, car, car.toInt(), cls + car, name, co, stored, best1, best2});
    }
    std::string storedGrid()
    {
        const SqlResult r = ExecuteSql(db(), "SELECT DR_Number, DR_Grid_Posn FROM Driver ORDER BY DR_ID");
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << r.value(i, 0).toString() + "=" + QString::number(r.value(i, 1).toInt());
        return out.join(' ').toStdString();
    }
    db::GridSheetSource source()
    {
        db::GridSheetSource s;
        QString error;
        EXPECT_TRUE(db::ReadGridSheetSource(db(), &s, &error)) << error.toStdString();
        return s;
    }
    // A single-course heat 3: STS then GS, and a class of another heat.
    void singleCourseEvent(const QString &firstName = QStringLiteral("Ann"))
    {
        klass("STS", "Street Touring S", 0, 3);
        klass("GS", "Grand Street", 1, 3);
        klass("XP", "X Prepared", 2, 4);
        heatRow("3", "STS", 1);
        heatRow("3", "GS", 2);
        heatRow("4", "XP", 1);
        driver("STS", "1", "101", firstName, 9);
        driver("STS", "101", "1", "Bob", 8);
        driver("STS", "5", QVariant(), "Cy", 7);
        driver("STS", "150", QVariant(), "Di", 6); // 100 or more, no partner
        driver("GS", "7", "99", "Ed", 5);          // a partner that is not entered
        driver("XP", "3", QVariant(), "Flo", 4);
    }
};

std::string lineText(const SingleGridSheet &s)
{
    QStringList out;
    for (const GridSheetLine &l : s.lines) {
        QString t = (l.opensClass ? "[" + l.className + "] " : QString()) + QString::number(l.gridNumber) + ":" + l.number;
        if (l.hasCoDriver)
            t += "+" + l.coNumber + (l.coFound ? "(" + l.coName + ")" : QStringLiteral("(?)"));
        out << t;
    }
    return out.join(' ').toStdString();
}

TEST_P(GridSheetDb, SingleCoursePageListsTheHeatsRunOrderWithCoDrivers)
{
    singleCourseEvent();
    const SingleGridSheet sheet = SingleGridSheetLines(source(), 3);
    EXPECT_FALSE(sheet.noRunOrder);
    // 101 stands as 1's co-driver; 150, of 100 or more, has no line of its own.
    EXPECT_EQ(lineText(sheet), "[Street Touring S] 1:1+101(Bob Lee) 2:5 [Grand Street] 3:7+99(?)");
    // Heat 4 holds only its own class; a heat without run order holds nothing.
    EXPECT_EQ(lineText(SingleGridSheetLines(source(), 4)), "[X Prepared] 1:3");
    const SingleGridSheet none = SingleGridSheetLines(source(), 6);
    EXPECT_TRUE(none.noRunOrder);
    EXPECT_TRUE(none.lines.empty());
}

TEST_P(GridSheetDb, PublishingWritesThePageAndPutsTheHeatsRunOrderIntoTheGrid)
{
    singleCourseEvent();
    PublishContext ctx;
    ctx.webFolder = dataPath(QStringLiteral("web"));
    QDir().mkpath(ctx.webFolder);
    ctx.profileText = QStringLiteral("[APP_SETTINGS]\r\nFTPUser=x\r\n");
    EXPECT_EQ(PublishGridSheets(db(), QStringLiteral("Run heat: 3"), ctx), GridPublishOutcome::WrittenOnly);
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Grid Sheets NOT uploaded to website, ftp information missing")});
    EXPECT_TRUE(QFile::exists(ctx.webFolder + QStringLiteral("/GridSheets3.html")));
    // The manual grid (9 8 7 6 5 4) is replaced by heat 3's run order: STS
    // by car number (1 5 101 150), then GS; XP runs in heat 4 and is off.
    EXPECT_EQ(storedGrid(), "1=1 101=3 5=2 150=4 7=5 3=0");
    // A heat without run order says so once and takes every car off the grid.
    messages_.messages.clear();
    EXPECT_EQ(PublishGridSheets(db(), QStringLiteral("Run heat: 6"), ctx), GridPublishOutcome::WrittenOnly);
    EXPECT_EQ(messages_.messages,
              (QStringList{QStringLiteral("Grid Run Order must be setup to get correct order for Audit Report"),
                           QStringLiteral("Grid Sheets NOT uploaded to website, ftp information missing")}));
    EXPECT_EQ(storedGrid(), "1=0 101=0 5=0 150=0 7=0 3=0");
}

TEST_P(GridSheetDb, TwoLanePairsStandSideBySideAndEveryRowIsClosed)
{
    klass("A", "Alpha", 0, 1);
    klass("B", "Bravo", 1, 1);
    heatRow("1", "A", 1);
    heatRow("1", "B", 2);
    driver("A", "1", QVariant(), "Smith, Jr.", 0, 45.123, 10000.0);
    driver("A", "2", QVariant(), "Ann", 0, 9999.997, 46.5);
    driver("A", "3", QVariant(), "Cy", 0, 47.0, 48.0);
    driver("B", "4", QVariant(), "Di", 0, 44.0, 44.5);
    driver("B", "5", QVariant(), "Ed", 0, QVariant(), 43.0);
    ClassTable classes;
    ASSERT_TRUE(LoadClassTable(db(), classes).ok);
    const std::vector<KasGridLine> lines = KasGridLines(source(), 1, HeatGridOptions{}, classes, 1);
    QStringList got;
    for (const KasGridLine &l : lines)
        got << QString::number(l.position) + ":" + l.number;
    EXPECT_EQ(got.join(' ').toStdString(), "1:1 2:2 3:3 5:4 6:5");
    EXPECT_EQ(storedGrid(), "1=0 2=0 3=0 4=0 5=0");

    const QString page = BuildKasGridSheetsPage(lines, "1", "Ev", "Date", "w3.css");
    EXPECT_EQ(page.count(QStringLiteral("<TR")), page.count(QStringLiteral("</TR>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<TD>Smith, Jr. Lee</TD>")));
    EXPECT_EQ(page.count(QStringLiteral("<TD>No Time</TD>")), 3);
    EXPECT_FALSE(page.contains(QStringLiteral("9999")));
    EXPECT_FALSE(page.contains(QStringLiteral("10000")));

    const QString csv = QString::fromLatin1(KasGridCsvText(lines, 1, "Ev", "Date", QDate(2026, 5, 4)));
    const QStringList csvLines = csv.split(QStringLiteral("\r\n"));
    ASSERT_EQ(csvLines.size(), 7); // five lines, the extra CR LF, the empty rest
    EXPECT_EQ(csvLines[0], QStringLiteral("Grid Sheets,Group: 1,,Ev,Date,,Best Times,Best Times,Posn,Nbr,Name,Left,Right,"
                                          "Posn,Nbr,Name,Left,Right,Alpha,1,1,\"Smith, Jr. Lee\",45.123,No Time,"
                                          "Group:1,05/04/2026,Velmar Timing System,1"));
    EXPECT_TRUE(csvLines[1].endsWith(QStringLiteral(",2,2,Ann Lee,No Time,46.5,Group:1,05/04/2026,Velmar Timing System,1")));
    EXPECT_EQ(csvLines[5], QString());
}

// Golden files of both kinds of grid sheet: the single-course page of heat 3
// (co-drivers, a partner not entered, a car of 100 or more alone that has
// no line), and the
// two-lane page and CSV of heat 1 (lanes side by side, "No Time" for a lane
// without a valid best).
TEST_P(GridSheetDb, GoldenSingleCourseAndTwoLaneSheets)
{
    singleCourseEvent();
    const SingleGridSheet single = SingleGridSheetLines(source(), 3);
    test::ExpectGolden(QStringLiteral("grids/GridSheets3.html"),
                       GridSheetPageBytes(BuildGridSheetsPage(single, GridSheetHeatText(QStringLiteral("Run heat: 3")),
                                                              QStringLiteral("Spring <Sprint>"),
                                                              QStringLiteral("05/04/2026"), QStringLiteral("w3.css"))));
    exec("DELETE FROM Driver");
    exec("DELETE FROM Classes");
    exec("DELETE FROM GridHeat");
    klass("A", "Alpha", 0, 1);
    klass("B", "Bravo", 1, 1);
    heatRow("1", "A", 1);
    heatRow("1", "B", 2);
    driver("A", "1", QVariant(), "Smith, Jr.", 0, 45.123, 10000.0);
    driver("A", "2", QVariant(), "Ann", 0, 9999.997, 46.5);
    driver("A", "3", QVariant(), "Cy", 0, 47.0, 48.0);
    driver("B", "4", QVariant(), "Di", 0, 44.0, 44.5);
    driver("B", "5", QVariant(), "Ed", 0, QVariant(), 43.0);
    ClassTable classes;
    ASSERT_TRUE(LoadClassTable(db(), classes).ok);
    const std::vector<KasGridLine> lines = KasGridLines(source(), 1, HeatGridOptions{}, classes, 1);
    test::ExpectGolden(QStringLiteral("grids/GridSheets1-twolane.html"),
                       GridSheetPageBytes(BuildKasGridSheetsPage(lines, QStringLiteral("1"), QStringLiteral("Spring"),
                                                                 QStringLiteral("05/04/2026"), QStringLiteral("w3.css"))));
    test::ExpectGolden(QStringLiteral("grids/GridSheets1-twolane.csv"),
                       KasGridCsvText(lines, 1, QStringLiteral("Spring"), QStringLiteral("05/04/2026"), QDate(2026, 5, 4)));
}

// Upload in a fresh data folder (no web folder yet, no site set): the page
// is written all the same, and only the missing site is reported.
TEST_P(GridSheetDb, UploadInAFreshDataFolderWritesThePage)
{
    singleCourseEvent();
    klass("A", "Alpha", 3, 1);
    heatRow("1", "A", 0, "-100");
    heatRow("1", "A", 1, "100+");
    driver("A", "21", QVariant(), "Bo");
    driver("A", "22", QVariant(), "Cy");
    struct Case { const char *what; bool twoLane; const char *caption; QStringList files; };
    const Case cases[] = {
        {"one course", false, "Run heat: 3", {"GridSheets3.html"}},
        {"two lanes", true, "Run heat: 1", {"GridSheets1.html", "GridSheets1.csv"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir data;
        PublishContext ctx;
        ctx.webFolder = data.path() + QStringLiteral("/web");
        ASSERT_FALSE(QFileInfo::exists(ctx.webFolder));
        messages_.messages.clear();
        const GridPublishOutcome got = c.twoLane ? PublishKasGridSheets(db(), QLatin1String(c.caption), HeatGridOptions{}, ctx)
                                                 : PublishGridSheets(db(), QLatin1String(c.caption), ctx);
        EXPECT_EQ(got, GridPublishOutcome::WrittenOnly);
        EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Grid Sheets NOT uploaded to website, ftp information missing")});
        for (const QString &f : c.files)
            EXPECT_TRUE(QFileInfo(ctx.webFolder + QLatin1Char('/') + f).isFile()) << f.toStdString();
        if (!c.twoLane)
            continue;
        // Heat 1 is sent in halves: cars 21 and 22 come once, as the first
        // pair (grid numbers 1 and 2), under one class heading.
        QFile f(ctx.webFolder + QStringLiteral("/GridSheets1.html"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString page = QString::fromLatin1(f.readAll());
        EXPECT_EQ(page.count(QStringLiteral("<B>Alpha</B>")), 1);
        const qsizetype one = page.indexOf(QStringLiteral("<B>1</B></TD>\r\n<TD>21</TD>"));
        const qsizetype two = page.indexOf(QStringLiteral("<B>2</B></TD>\r\n<TD>22</TD>"));
        EXPECT_GE(one, 0);
        EXPECT_GT(two, one);
        EXPECT_EQ(page.count(QStringLiteral("<TD>21</TD>")), 1);
        EXPECT_EQ(page.count(QStringLiteral("<TD>22</TD>")), 1);
        // The upload stored heat 1's staging grid: only its two cars are on it.
        EXPECT_EQ(storedGrid(), "1=0 101=0 5=0 150=0 7=0 3=0 21=1 22=2");
    }
}

// The two-lane upload of a heat that holds no car says why.
TEST_P(GridSheetDb, TwoLaneUploadSaysWhyNothingWasPlaced)
{
    klass("A", "Alpha", 0, 1);
    klass("B", "Bravo", 1, 2);
    heatRow("2", "B", 0);
    driver("A", "21");
    struct Case { const char *caption; QString message; };
    const Case cases[] = {
        {"Run heat: 1", QStringLiteral("Error uploading grid sheets: heat 1 has no run order; set it under Grid Run Order"
                                       " or on the Heats tab")},
        {"Run heat: 2", QStringLiteral("Error uploading grid sheets: no car of heat 2 has a grid position")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        QTemporaryDir data;
        PublishContext ctx;
        ctx.webFolder = data.path() + QStringLiteral("/web");
        messages_.messages.clear();
        EXPECT_EQ(PublishKasGridSheets(db(), QLatin1String(c.caption), HeatGridOptions{}, ctx),
                  GridPublishOutcome::NothingPlaced);
        EXPECT_EQ(messages_.messages, QStringList{c.message});
    }
}

// The two-lane grid's CSV file with the class names a public registration
// can bring: read back by the CSV reader, each class name is one whole cell
// and no cell is one a spreadsheet takes as a formula.
// The run-heat label without its words (any letter case), blanks trimmed,
// names the page.
TEST(GridSheetNames, HeatTextAndFileNameFromTheRunHeatLabel)
{
    const struct {
        const char *caption, *heat, *page;
    } cases[] = {
        {"Run heat: 3", "3", "GridSheets3.html"},
        {"Run heat: 10", "10", "GridSheets10.html"},
        {"RUN HEAT:  2b ", "2b", "GridSheets2b.html"},
        {"run Heat:7", "7", "GridSheets7.html"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GridSheetHeatText(QLatin1String(c.caption)), QLatin1String(c.heat)) << c.caption;
        EXPECT_EQ(GridSheetsPageName(GridSheetHeatText(QLatin1String(c.caption))), QLatin1String(c.page)) << c.caption;
    }
}

TEST(KasGridCsv, HostileClassNamesStayWholeCellsAndNeverFormulas)
{
    std::vector<KasGridLine> lines;
    const QStringList names = test::hostileClassNames();
    for (int i = 0; i < names.size(); ++i) {
        KasGridLine l;
        l.position = i + 1;
        l.classDes = QStringLiteral("C") + QString::number(i);
        l.className = names[i];
        l.number = QString::number(i + 1);
        l.name = names[(i + 1) % names.size()];
        l.opensClass = true;
        lines.push_back(l);
    }
    const CsvReadResult read =
        ReadCsvRecords(QString::fromLatin1(KasGridCsvText(lines, 1, QStringLiteral("=Ev"), QStringLiteral("@Date"),
                                                           QDate(2026, 5, 4))));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    QStringList classCells;
    for (const QStringList &record : read.records) {
        for (const QString &cell : record)
            EXPECT_FALSE(test::isFormulaCell(cell)) << cell.toStdString();
        if (record.size() > 18)
            classCells << record[18];
    }
    QStringList expected;
    for (const QString &n : names)
        expected << (test::isFormulaCell(n) ? QLatin1Char('\'') + n : n);
    EXPECT_EQ(classCells, expected);
}

// The DOM headless Chromium makes of a page file; empty when it could not run.
QString RenderedDom(const QString &path, QString *error)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        *error = QStringLiteral("chromium is not installed (Debian package chromium, see scripts/install-deps.sh)");
        return {};
    }
    QTemporaryDir profile;
    QProcess p;
    p.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                       QStringLiteral("--dump-dom"), QUrl::fromLocalFile(path).toString()});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        p.kill();
        *error = QStringLiteral("chromium failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_P(GridSheetDb, BothPagesShowAHostileNameAsTextInChromium)
{
    singleCourseEvent(kHostile);
    klass("K", kHostile, 3, 5);
    heatRow("5", "K", 1);
    driver("K", "11", QVariant(), kHostile, 0, 45.0, 10000.0);
    driver("K", "12", QVariant(), "Bo", 0, 46.0, 47.0);
    driver("K", "13", QVariant(), "Cy", 0, 46.0, 47.0);
    exec("UPDATE Event SET Event_Name = ?", {kHostile});
    PublishContext ctx;
    ctx.webFolder = dataPath(QStringLiteral("web"));
    QDir().mkpath(ctx.webFolder);
    ctx.profileText = QStringLiteral("[APP_SETTINGS]\r\nGridSheetsStyleSheet='><script>x()</script>\r\n");
    ASSERT_EQ(PublishGridSheets(db(), QStringLiteral("Run heat: 3"), ctx), GridPublishOutcome::WrittenOnly);
    ASSERT_EQ(PublishKasGridSheets(db(), QStringLiteral("Run heat: 5"), HeatGridOptions{}, ctx, QDate(2026, 5, 4)),
              GridPublishOutcome::WrittenOnly);
    struct Case {
        const char *file;
        int rows; // table rows of the grid table, heading included
    };
    // Heat 3: the heading, two class headings, cars 1 and 5 with the co-driver
    // line of 1, car 7 with its co-driver line (150 has no line): 8 rows.
    for (const Case &c : {Case{"GridSheets3.html", 8}, Case{"GridSheets5.html", 4}}) {
        SCOPED_TRACE(c.file);
        QString error;
        const QString dom = RenderedDom(ctx.webFolder + u'/' + QLatin1String(c.file), &error);
        ASSERT_FALSE(dom.isEmpty()) << error.toStdString();
        EXPECT_FALSE(dom.contains(QStringLiteral("<script"))) << dom.toStdString();
        EXPECT_FALSE(dom.contains(QStringLiteral("owned")) && dom.contains(QStringLiteral("<title>owned")));
        EXPECT_FALSE(dom.contains(QStringLiteral("<b>Bo</b>")));
        EXPECT_TRUE(dom.contains(QStringLiteral("&lt;script&gt;document.title='owned'&lt;/script&gt;&lt;b&gt;Bo&lt;/b&gt; &amp; \"Q\" 'x'")))
            << dom.toStdString();
        // The grid table holds the rows it was given: nothing a name held closed or opened one.
        static const QRegularExpression grid(QStringLiteral("<table[^>]*id=\"tbl01\"[^>]*>(.*)</table>"),
                                             QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = grid.match(dom);
        ASSERT_TRUE(m.hasMatch()) << dom.toStdString();
        EXPECT_EQ(m.captured(1).count(QStringLiteral("<tr")), c.rows) << m.captured(1).toStdString();
    }
}

TEST_P(GridSheetDb, UploadSendsThePageWrittenIntoTheSitesFolder)
{
    singleCourseEvent();
    test::RestartableFtpServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    ASSERT_TRUE(StoreFtpPassword(QStringLiteral("VmAdmin"), QLatin1String(test::RestartableFtpServer::kPassword)));
    UploadQueue queue;
    queue.setTimeouts(3, 3);
    PublishContext ctx;
    ctx.queue = &queue;
    ctx.webFolder = dataPath(QStringLiteral("web"));
    QDir().mkpath(ctx.webFolder);
    struct Case {
        const char *dir;
        const char *remote;
    };
    for (const Case &c : {Case{"results", "results/GridSheets3.html"}, Case{"", "GridSheets3.html"}}) {
        SCOPED_TRACE(c.dir);
        messages_.messages.clear();
        ctx.profileText = QStringLiteral("[APP_SETTINGS]\r\nFTPSite=") + server.server()
                          + QStringLiteral("\r\nFTPUser=site\r\nFTPDir=") + QLatin1String(c.dir) + QStringLiteral("\r\n");
        EXPECT_EQ(PublishGridSheets(db(), QStringLiteral("Run heat: 3"), ctx), GridPublishOutcome::Uploaded);
        EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Grid Sheets for Heat 3 uploaded to website")});
        QFile local(ctx.webFolder + QStringLiteral("/GridSheets3.html")), remote(server.served(QLatin1String(c.remote)));
        ASSERT_TRUE(local.open(QIODevice::ReadOnly) && remote.open(QIODevice::ReadOnly));
        EXPECT_EQ(local.readAll(), remote.readAll());
    }
}

VM_INSTANTIATE_ENGINES(GridSheetDb);

} // namespace

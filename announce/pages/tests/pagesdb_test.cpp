// Pages from a real event on both engines: the class CSV for a control line
// with each macro, the qualifier lists, the live class page with its
// companions written into the web folder (and nothing queued with uploads
// off), and the match-series bracket page from its template.
#include "classcsv.h"
#include "fixtures.h"
#include "golden.h"
#include "publisher.h"
#include "qualifierpage.h"
#include "pagetestsupport.h"
#include "plants.h"

#include "core/datafile.h"
#include "core/pagewriter.h"
#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "db/stores/readmodels/pagestore.h"
#include "db/stores/readmodels/standingsstore.h"
#include "net/uploadqueue.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

namespace {

using namespace vm;
using namespace vm::pages;

class PagesDb : public vm::test::EventTest
{
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void driver(const QString &cls, const QString &car, const QString &member, const QString &first, const QString &last,
                const QVariant &total, const QVariant &margin = QVariant(), int skip = 0, const QString &indexClass = " ")
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName, DR_Total,"
             " Dr_Win_Margin, Dr_Skip_Challenge, DR_ClassInxDes, DR_Car_Year, DR_Car_Make, DR_Car_Model, Dr_Fin_Pos,"
             " DR_Rookie, DR_Chal_Pos, DR_Points, DR_Manuf_1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1999', 'Mazda', 'Miata', 1,"
             " 1, 7, 20, 3)",
             {cls, car, car.toInt(), member, first, last, total, margin, skip, indexClass});
    }
    // The run of car 12 in STS just announced, as the publisher is given it.
    void announceRun(PagePublisher &publisher)
    {
        publisher.record.classDes = QStringLiteral("STS");
        publisher.record.number = QStringLiteral("12");
        publisher.record.run = 1;
        publisher.record.raw = NoticeTimeOf(45.123);
        publisher.record.status = 1;
        publisher.record.timeStamp = QStringLiteral("06/01/2024 10:00:00");
        ASSERT_TRUE(db::ReadEntrantRows(db(), &publisher.entrants));
    }
    void run(const QString &cls, const QString &car, const QString &member, int order, double time, int stat, int cone,
             const QString &corrected)
    {
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat,"
             " CT_Cone, CT_CorrectedTime, CT_ORDER, CT_TimeStamp) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, '06/01/2024 10:00:00')",
             {cls, car, member, order, time, stat, cone, corrected, order});
    }
};

TEST_P(PagesDb, ClassCsvForAControlLineWithEachMacro)
{
    exec("INSERT INTO Classes (Class_Designation, Class_Index) VALUES ('QPX', 0.85)");
    driver("STS", "12", "M12", "John", "Smith", 45.123, QVariant(), 0, "QPX");
    driver("STS", "7", "M7", "Ann", "Lee", 9999.997);
    run("STS", "12", "M12", 1, 45.1, 1, 1, "47.100");
    run("STS", "12", "M12", 2, 50.2, 2, 0, "DNF");
    PageContext ctx;
    ctx.event.family = 0;
    const QHash<int, QString> tires{{3, QStringLiteral("  Hoosier ")}};
    struct Case {
        QString control;
        QString expected; // both drivers, car 7 first (DR_Number_Int order)
    };
    const Case cases[] = {
        {"DR_Number,DR_LName,%TOTAL%", "\"7\",\"Lee\",\"DNF\"\r\n\"12\",\"Smith\",\"45.123\"\r\n"},
        {"DR_Number,%EXPANDRUNS3%",
         "\"7\",\"0\",\"0\",\"\",\"0\",\"0\",\"\",\"0\",\"0\",\"\"\r\n"
         "\"12\",\"45.1\",\"1\",\"\",\"50.2\",\"0\",\"DNF\",\"0\",\"0\",\"\"\r\n"},
        {"DR_Number,%expandrunsALL%", "\"7\"\r\n\"12\",\"45.1\",\"1\",\"\",\"50.2\",\"0\",\"DNF\"\r\n"},
        {"DR_Number,%EXPANDRUNS12%", "\"7\",\"0\",\"0\",\"\",\"0\",\"0\",\"\"\r\n\"12\",\"45.1\",\"1\",\"\",\"50.2\",\"0\",\"DNF\"\r\n"},
        {"%CAT(DR_Name|DR_LName)%", "\"Ann Lee \"\r\n\"John Smith \"\r\n"},
        {"%CAT(DR_LName|DR_Number|DR_Name)%,DR_Number", "\"Lee 7 Ann \",\"7\"\r\n\"Smith 12 John \",\"12\"\r\n"},
        {"DR_Number,%RUNS%", "\"7\"\r\n\"12\",\"47.100\",\"DNF\"\r\n"},
        {"%CLASSINDEX%,%ZDXCLASS%", "\"\",\"STS\"\r\n\"0.85\",\"QPX\"\r\n"},
        {"%ROOKIE%,%OVERALLZDXTIME%,%CLASSPOINTS%", "\"N\",\"1\",\"1\"\r\n\"N\",\"7\",\"20\"\r\n"},
        // %BLANK%: two double quotes with a blank after them, outside the
        // quotes; as the last token the line ends in that blank.
        {"%TIRES%,%Y%,%BLANK%", "\"Hoosier\",\"Y\",\"\" \r\n\"Hoosier\",\"Y\",\"\" \r\n"},
        {"%total%", "\"DNF\"\r\n\"45.123\"\r\n"},
        {"DR_Number, %TOTAL%", ""},
        {"DR_Number,%NOPE%", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        QString error;
        const ClassCsv csv = BuildClassCsv(db(), ctx, QStringLiteral("STS"), c.control, tires, &error);
        EXPECT_EQ(csv.text, c.expected) << c.control.toStdString() << " " << error.toStdString();
    }
    EXPECT_EQ(BuildClassCsv(db(), ctx, QStringLiteral("STS"), QStringLiteral("%NOPE%"), tires).message,
              QStringLiteral("Unknown CSV output format %NOPE%"));
    // A column name from the file never reaches a statement as written.
    QStringList unknown;
    std::vector<QHash<QString, QString>> rows;
    ASSERT_TRUE(db::ReadClassDriverColumns(db(), QStringLiteral("STS"), {QStringLiteral("DR_Number FROM Driver; DROP TABLE Driver --")},
                                           &rows, &unknown));
    EXPECT_EQ(unknown.size(), 1);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(UploadClassCsv(db(), ctx, folder() + QStringLiteral("/none"), QStringLiteral("STS"), tires).message,
              QStringLiteral("Upload Control file Missing"));
}

// Names as a registration may hold them: every value stays one cell of its
// line, and nothing reaches the results site as a formula.
TEST_P(PagesDb, ClassCsvValuesAreOneCellEachAndNeverFormulas)
{
    struct Case {
        QString first;
        QString line; // the driver's line for DR_Number,DR_Name,%TOTAL%
    };
    const Case cases[] = {
        {"Bob\",\"=1+1", "\"12\",\"Bob\"\",\"\"=1+1\",\"45.123\"\r\n"},
        {"=HYPERLINK(\"http://x\")", "\"12\",\"'=HYPERLINK(\"\"http://x\"\")\",\"45.123\"\r\n"},
        {"+1", "\"12\",\"+1\",\"45.123\"\r\n"},
        {"-1+1", "\"12\",\"'-1+1\",\"45.123\"\r\n"},
        {"@SUM(A1)", "\"12\",\"'@SUM(A1)\",\"45.123\"\r\n"},
        {"Smith, Jr", "\"12\",\"Smith, Jr\",\"45.123\"\r\n"},
        {"Ann", "\"12\",\"Ann\",\"45.123\"\r\n"},
    };
    PageContext ctx;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        exec("DELETE FROM Driver");
        driver("STS", "12", "M12", c.first, "Lee", 45.123);
        QString error;
        const ClassCsv csv = BuildClassCsv(db(), ctx, QStringLiteral("STS"), QStringLiteral("DR_Number,DR_Name,%TOTAL%"), {}, &error);
        EXPECT_EQ(csv.text.toStdString(), c.line.toStdString()) << error.toStdString();
    }
}

TEST_P(PagesDb, ClassCsvFileFromTheControlFile)
{
    driver("STS", "12", "M12", "John", "Smith", 45.123);
    PageContext ctx;
    QStringList status;
    PagePublisher publisher(folder(), nullptr, [&status](const QString &line) { status << line; });
    const QString csv = QDir(publisher.webFolder()).filePath(QStringLiteral("STS.CSV"));
    // Without the control file: a status line (no message box), and a file
    // without data lines (its closing CR LF alone).
    ASSERT_TRUE(publisher.WriteClassCsvFile(db(), ctx, QStringLiteral("STS")));
    EXPECT_EQ(status, QStringList{QStringLiteral("Class CSV of STS: Upload Control file Missing")});
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(csv));
    EXPECT_EQ(PagePublisher::LoadTextFile(csv), QStringLiteral("\r\n"));
    QFile ctl(QDir(folder()).filePath(QStringLiteral("CSVUpload.ctl")));
    ASSERT_TRUE(ctl.open(QIODevice::WriteOnly));
    ctl.write("DR_Number,DR_LName,%TOTAL%\r\nignored,line\r\n");
    ctl.close();
    ASSERT_TRUE(publisher.WriteClassCsvFile(db(), ctx, QStringLiteral("STS")));
    // The text and its closing CR LF.
    EXPECT_EQ(PagePublisher::LoadTextFile(csv), QStringLiteral("\"12\",\"Smith\",\"45.123\"\r\n\r\n"));
    ASSERT_TRUE(publisher.WriteClassCsvFile(db(), ctx, QStringLiteral("../STS")));
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("STS.CSV"))));
}

// The announcer's files of shared folders: the ticker written last time is
// read back as every shared file is (a pipe, a link to /dev/zero or to a
// victim, a huge file at its name is never read: the publish returns at
// once and the ticker starts anew), and the CSV control file is taken from
// the program folder only, never from the data folder.
TEST_P(PagesDb, TickerReadBackAndControlFileAreTakenSafely)
{
    using namespace vm::test;
    driver("STS", "12", "M12", "Ann", "Lee", 45.123);
    run("STS", "12", "M12", 1, 45.123, 1, 0, "45.123");
    PageContext ctx;
    ctx.event.family = 1;
    ctx.event.runsPerCourse = 3;
    int round = 0;
    for (const ReadBackPlant &pc : readBackPlants()) {
        SCOPED_TRACE(pc.what);
        const QString base = folder() + QStringLiteral("/p") + QString::number(++round);
        PagePublisher publisher(base, nullptr);
        announceRun(publisher);
        QDir().mkpath(publisher.webFolder());
        const QString table = QDir(publisher.webFolder()).filePath(QStringLiteral("RunTickerTable.html"));
        const QString victim = makeVictim(base + QStringLiteral("/victim"));
        ASSERT_TRUE(pc.plantAt(table, victim));
        const FileState victimBefore = stateOf(victim);
        bool written = false;
        QString error;
        // On the test's own thread (a connection serves the thread that
        // opened it): a read that waited on the pipe would hang the test.
        QElapsedTimer took;
        took.start();
        written = publisher.WriteClassResultsPage(db(), ctx, QStringLiteral("STS"), &error);
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_TRUE(written) << error.toStdString();
        EXPECT_EQ(stateOf(victim), victimBefore);
        const QString page = PagePublisher::LoadTextFile(table);
        EXPECT_EQ(page.count(QStringLiteral("10:00:00")), 1) << page.toStdString();
    }

    QTemporaryDir programs;
    DataFolder::setShippedOverride(programs.path());
    QStringList status;
    PagePublisher publisher(folder(), nullptr, [&status](const QString &line) { status << line; });
    const QString csv = QDir(publisher.webFolder()).filePath(QStringLiteral("STS.CSV"));
    auto control = [](const QString &path) {
        QFile ctl(path);
        ASSERT_TRUE(ctl.open(QIODevice::WriteOnly));
        ctl.write("DR_Number,DR_LName\r\n");
    };
    control(QDir(folder()).filePath(QStringLiteral("CSVUpload.ctl")));
    messages_.messages.clear();
    ASSERT_TRUE(publisher.WriteClassCsvFile(db(), ctx, QStringLiteral("STS")));
    EXPECT_TRUE(status.contains(QStringLiteral("Class CSV of STS: Upload Control file Missing"))) << "a data-folder copy is not used";
    EXPECT_FALSE(PagePublisher::LoadTextFile(csv).contains(QStringLiteral("Lee")));
    control(QDir(programs.path()).filePath(QStringLiteral("CSVUpload.ctl")));
    ASSERT_TRUE(publisher.WriteClassCsvFile(db(), ctx, QStringLiteral("STS")));
    EXPECT_TRUE(PagePublisher::LoadTextFile(csv).contains(QStringLiteral("Lee")));
    DataFolder::setShippedOverride(folder());
}

TEST_P(PagesDb, QualifierListsByMarginWithoutJuniorsOrSkippedDrivers)
{
    driver("STS", "1", "A", "Al", "One", 40, 0.25);
    driver("STS", "2", "B", "Bo", "Two", 41, 1.5);
    driver("LSTS", "3", "C", "Cy", "Three", 42, -0.25);
    driver("JA", "4", "D", "Di", "Four", 43, 3.0);
    driver("STS", "5", "E", "Ed", "Five", 44, 9.0, 1);
    driver("lsts", "6", "F", "Fe", "Six", 45, -9999);
    std::vector<db::QualifierRow> super, ladies;
    ASSERT_TRUE(db::ReadChallengeQualifiers(db(), false, &super));
    ASSERT_TRUE(db::ReadChallengeQualifiers(db(), true, &ladies));
    ASSERT_EQ(super.size(), 3u); // the lower-case "lsts" is not a ladies class
    EXPECT_EQ(super[0].number, QStringLiteral("2"));
    EXPECT_EQ(super[1].number, QStringLiteral("1"));
    EXPECT_EQ(super[2].number, QStringLiteral("6"));
    ASSERT_EQ(ladies.size(), 1u);
    PageContext ctx;
    ctx.event.family = 1;
    ctx.event.name = QStringLiteral("Drag Day");
    const QString page = BuildQualifierPage(ctx, false, super);
    EXPECT_TRUE(page.contains(QStringLiteral("1\tSTS\t2\t1\tBo Two              \t-1.500\t1999 Mazda Miata\t\r\n"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("3\tlsts\t6\t1\tFe Six              \tNo Time\t")));
    EXPECT_TRUE(page.contains(QStringLiteral("\r\nSuper Challenge Qualifiers\r\n")));
}

TEST_P(PagesDb, LiveClassPageWritesEveryCompanionAndQueuesNothingWithUploadsOff)
{
    driver("STS", "12", "M12", "<script>x()</script>", "O'Neil & Co", 45.123);
    run("STS", "12", "M12", 1, 45.123, 1, 0, "45.123");
    exec("UPDATE CombTimes SET CT_RT = 0.5, CT_60FT = 2.1");
    UploadQueue queue; // uploads off: nothing may be queued
    QStringList lines;
    PagePublisher publisher(folder(), &queue, [&](const QString &l) { lines << l; });
    announceRun(publisher);
    PageContext ctx;
    ctx.event.family = 1;
    ctx.event.runsPerCourse = 3;
    QString error;
    ASSERT_TRUE(publisher.WriteClassResultsPage(db(), ctx, QStringLiteral(" STS "), &error)) << error.toStdString();
    const QString web = publisher.webFolder();
    for (const char *name : {"STS.html", "currentRunning.html", "RunTickerTable.html", "SuperChalQual.html"})
        EXPECT_TRUE(QFile::exists(QDir(web).filePath(QLatin1String(name)))) << name;
    const QString page = PagePublisher::LoadTextFile(QDir(web).filePath(QStringLiteral("STS.html")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;x()&lt;/script&gt; O&#39;Neil &amp; Co")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(PagePublisher::LoadTextFile(QDir(web).filePath(QStringLiteral("RunTickerTable.html"))).contains(QStringLiteral("0.500/2.100")));
    // The pages of the fixture event as a browser shows them.
    for (const char *name : {"STS.html", "RunTickerTable.html"}) {
        QString renderError;
        const auto shown = pages::test::RenderInChromium(QDir(web).filePath(QLatin1String(name)), &renderError);
        ASSERT_FALSE(shown.dom.isEmpty()) << renderError.toStdString();
        EXPECT_TRUE(shown.text.contains(QStringLiteral("<script>x()</script> O'Neil & Co"))) << name << shown.text.toStdString();
        EXPECT_FALSE(shown.dom.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << name;
    }
    EXPECT_EQ(queue.pendingCount(), 0);
    EXPECT_EQ(lines.first(), QStringLiteral("Starting Format of  STS "));
    EXPECT_EQ(lines.last(), QStringLiteral("Done"));
    EXPECT_FALSE(lines.join(QLatin1Char('|')).contains(QStringLiteral("Uploading...")));

    // A class that cannot be a file name publishes nothing at all.
    QDir(web).removeRecursively();
    ASSERT_TRUE(publisher.WriteClassResultsPage(db(), ctx, QStringLiteral("../STS"), &error));
    EXPECT_FALSE(QDir(web).exists());
}

// Golden files: the class results page, the run ticker and the current-run
// page one announced run writes, and the class CSV of a control line with
// the macros, whole as written (the same on both engines).
TEST_P(PagesDb, GoldenClassPageTickerAndCsv)
{
    exec("INSERT INTO Classes (Class_Designation, Class_Index) VALUES ('QPX', 0.85)");
    driver("STS", "12", "M12", "John", "O'Neil & Co", 45.123, QVariant(), 0, "QPX");
    driver("STS", "7", "M7", "Ann", "Lee", 9999.997);
    run("STS", "12", "M12", 1, 45.1, 1, 1, "47.100");
    run("STS", "12", "M12", 2, 45.123, 1, 0, "45.123");
    run("STS", "7", "M7", 3, 50.2, 2, 0, "DNF");
    PagePublisher publisher(folder(), nullptr, [](const QString &) {});
    announceRun(publisher);
    PageContext ctx;
    ctx.event.family = 0;
    ctx.event.runsPerCourse = 3;
    ctx.event.name = QStringLiteral("Harbour Sprint");
    ctx.event.date = QStringLiteral("06/01/2024");
    ctx.now = QDateTime(QDate(2024, 6, 1), QTime(14, 5, 9));
    QString error;
    ASSERT_TRUE(publisher.WriteClassResultsPage(db(), ctx, QStringLiteral("STS"), &error)) << error.toStdString();
    for (const char *name : {"STS.html", "RunTickerTable.html", "currentRunning.html"}) {
        QFile page(QDir(publisher.webFolder()).filePath(QLatin1String(name)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << name;
        vm::test::ExpectGolden(QStringLiteral("announce/") + QLatin1String(name), page.readAll());
    }
    const QHash<int, QString> tires{{3, QStringLiteral("  Hoosier ")}};
    const ClassCsv csv = BuildClassCsv(db(), ctx, QStringLiteral("STS"),
                                       QStringLiteral("DR_Number,DR_Name,DR_LName,%TOTAL%,%RUNS%,%EXPANDRUNS3%,"
                                                      "%CLASSINDEX%,%ZDXCLASS%,%TIRES%,%CAT(DR_Name|DR_LName)%"),
                                       tires, &error);
    ASSERT_TRUE(csv.message.isEmpty()) << csv.message.toStdString() << " " << error.toStdString();
    vm::test::ExpectGolden(QStringLiteral("announce/STS.CSV"), csv.text);
}

// Golden files of a two-lane event's standings step after a new run of car
// 12 on the left lane: the class page of the display's text (its best and
// struck runs as markup), the plain run ticker, the two-lane ticker table
// with the run's RT and 60 ft, and the super challenge qualifiers by winning margin (Bo's
// 1.5 before Al's 0.25, Fe's unknown margin last, no junior and no driver
// who skips the challenge), whole as written.
TEST_P(PagesDb, GoldenStandingsStepOfATwoLaneEvent)
{
    driver("STS", "12", "M12", "Al", "One", 40, 0.25);
    driver("STS", "2", "B", "Bo", "Two", 41, 1.5);
    driver("JA", "4", "D", "Di", "Four", 43, 3.0);
    driver("STS", "5", "E", "Ed", "Five", 44, 9.0, 1);
    driver("lsts", "6", "F", "Fe", "Six", 45, -9999);
    run("STS", "12", "M12", 1, 45.123, 1, 0, "45.123");
    exec("UPDATE CombTimes SET CT_RT = 0.512, CT_60FT = 2.104");
    PagePublisher publisher(folder(), nullptr, [](const QString &) {});
    announceRun(publisher);
    publisher.record.course = 1; // the left lane
    PageContext ctx;
    ctx.event.family = 1;
    ctx.event.runsPerCourse = 3;
    ctx.event.name = QStringLiteral("Friday Drags");
    ctx.event.date = QStringLiteral("06/01/2024");
    ctx.now = QDateTime(QDate(2024, 6, 1), QTime(14, 5, 9));
    PublishSettings settings;
    settings.ftpOn = true;
    settings.ftpSite = QStringLiteral("127.0.0.1:1"); // the qualifiers go with an upload (no queue: none is sent)
    PagePublisher::StandingsStep step;
    step.classDes = QStringLiteral("STS");
    step.reason = 2;
    step.count = 3;
    step.standingsText = QStringLiteral("\r\n 1  12 Al One     ") + BoldRunMark(QStringLiteral("45.123"))
        + QStringLiteral("  ") + StruckRunMark(QStringLiteral("47.000")) + QStringLiteral("\r\n");
    QString error;
    ASSERT_TRUE(publisher.PublishStandingsPages(db(), ctx, settings, step, &error)) << error.toStdString();
    const struct {
        const char *file, *golden;
    } pages[] = {
        {"STS.html", "announce/STS-standings.html"},
        {"RunTicker.html", "announce/RunTicker.html"},
        {"RunTickerTable.html", "announce/RunTickerTable-twolane.html"},
        {"SuperChalQual.html", "announce/SuperChalQual.html"},
    };
    for (const auto &page : pages) {
        QFile f(QDir(publisher.webFolder()).filePath(QLatin1String(page.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page.file;
        vm::test::ExpectGolden(QLatin1String(page.golden), f.readAll());
    }
}

// Golden files of the bracket pages filled from the shipped templates, whole
// as written: a two-lane super challenge of three cars (bracket32.hdd), the
// Tarnwick shootout with a bye (VelmarShootout.dll, enciphered) and the
// match-series heat-3 page (bracket8.hdd).
TEST_P(PagesDb, GoldenBracketPagesFromTheShippedTemplates)
{
    for (const char *name : {"bracket32.hdd", "VelmarShootout.dll", "bracket8.hdd"}) {
        const QString shipped = qEnvironmentVariable("VELMAR_DATA_SOURCE") + u'/' + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(shipped, QDir(folder()).filePath(QLatin1String(name)))) << shipped.toStdString();
    }
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn) VALUES"
         " ('SUPER', 1, '5', 'SS', 'Ann Lee', 9), ('SUPER', 2, '7', 'SS', 'Bo <b>Two</b>', 9.5),"
         " ('SUPER', 3, '12', 'STS', 'Cy Three', 10),"
         " ('SUPER1', 1, '5', 'SS', 'BYE', 0), ('SUPER1', 2, '7', 'SS', 'Bo <b>Two</b>', 9),"
         " ('SUPER3', 2, '7', 'SS', 'Bo & Co', 9), ('SUPER3', 5, ' 12 ', 'AS', 'Ann <i>Lee</i>', 8.25)");
    PagePublisher publisher(folder(), nullptr);
    PageContext ctx;
    ctx.event.family = 1;
    PublishSettings settings;
    settings.liveChal = true;
    QFile twoLane(publisher.PublishChallengeBracket(db(), ctx, settings, QStringLiteral("SUPER"), 3, QString()));
    ASSERT_TRUE(twoLane.open(QIODevice::ReadOnly));
    vm::test::ExpectGolden(QStringLiteral("announce/SuperChallenge-bracket32.html"), twoLane.readAll());
    settings.tarnwick = true;
    QFile shootout(publisher.PublishChallengeBracket(db(), ctx, settings, QStringLiteral("SUPER1"), 3, QString()));
    ASSERT_TRUE(shootout.open(QIODevice::ReadOnly));
    vm::test::ExpectGolden(QStringLiteral("announce/Shootout-tarnwick.html"), shootout.readAll());
    settings.tarnwick = false;
    ctx.event.family = 5;
    const QString file = publisher.GenerateChallengeBracket(db(), ctx, settings, QStringLiteral("SUPER3"), 5);
    ASSERT_EQ(file, QStringLiteral("TopDog3.html"));
    QFile heat3(QDir(folder()).filePath(file));
    ASSERT_TRUE(heat3.open(QIODevice::ReadOnly));
    vm::test::ExpectGolden(QStringLiteral("announce/TopDog3-bracket8.html"), heat3.readAll());
}

TEST_P(PagesDb, MatchSeriesBracketPageFromItsTemplate)
{
    {
        QFile t(QDir(folder()).filePath(QStringLiteral("bracket8.hdd")));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("<h1>%title%</h1><p>%1%</p><p>%2%</p><p>%5%</p><p>%33%</p><p>%63%</p>");
    }
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn) VALUES"
         " ('SUPER3', 5, ' 12 ', 'AS', 'Ann <i>Lee</i>', 8.25), ('super3', 1, '99', 'X', 'Other type', 1),"
         " ('SUPER3', 2, '7', 'SS', 'Bo & Co', 9)");
    PageContext ctx;
    ctx.event.family = 5;
    PublishSettings settings;
    settings.liveChal = true;
    PagePublisher publisher(folder(), nullptr);
    QString error;
    const QString file = publisher.GenerateChallengeBracket(db(), ctx, settings, QStringLiteral("SUPER3"), 5, &error);
    ASSERT_EQ(file, QStringLiteral("TopDog3.html")) << error.toStdString();
    EXPECT_EQ(PagePublisher::LoadTextFile(QDir(folder()).filePath(file)),
              QStringLiteral("<h1>Top Dog Challenge Heat 3</h1><p></p><p>7SS Bo &amp; Co</p><p>12AS Ann &lt;i&gt;Lee&lt;/i&gt;</p><p></p><p></p>"));
    settings.liveChal = false;
    EXPECT_TRUE(publisher.GenerateChallengeBracket(db(), ctx, settings, QStringLiteral("SUPER3"), 5).isEmpty());
}

// A two-course display of a class without entrants writes no work page and
// says so; a class that cannot be a file name writes none either.
TEST_P(PagesDb, TwoCoursePageOfAnEmptyClassIsSkipped)
{
    QStringList said;
    PagePublisher publisher(folder(), nullptr, [&](const QString &line) { said << line; });
    EXPECT_TRUE(publisher.WriteTwoCoursePage(QStringLiteral(" STS "), 0, QString()));
    EXPECT_EQ(said, QStringList{QStringLiteral("Skipping uploading STS (Class Empty)")});
    EXPECT_FALSE(QFileInfo::exists(QDir(publisher.webFolder()).filePath(QStringLiteral("STS.html"))));
    said.clear();
    EXPECT_TRUE(publisher.WriteTwoCoursePage(QStringLiteral("A/B"), 2, QStringLiteral("x\r\n")));
    EXPECT_TRUE(QDir(publisher.webFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(publisher.WriteTwoCoursePage(QStringLiteral("STS"), 1, QStringLiteral("a|b\r\nc|d\r\n")));
    EXPECT_EQ(said, QStringList{QStringLiteral("Creating Tmp Class File")});
    EXPECT_EQ(PagePublisher::LoadTextFile(QDir(publisher.webFolder()).filePath(QStringLiteral("STS.html"))),
              QStringLiteral("a|b\r\nc|d\r\n\r\n"));
}

// The progress of a bracket page: a line for the cars box and the caption,
// the sending and done lines only when uploads are set up.
TEST_P(PagesDb, BracketPageTellsItsProgress)
{
    using Steps = std::vector<std::pair<QString, QString>>;
    const Steps generating{{QStringLiteral("     ... Generating Spreadsheet for BONUS ..."),
                            QStringLiteral("Generating Spreadsheet for BONUS")}};
    const Steps sent{{QStringLiteral("     ... Sending to WebSite ..."), QStringLiteral("Sending LuckyDog.html to website...")},
                     {QStringLiteral("     ... Done ..."), QStringLiteral("Done...")}};
    struct Case {
        bool ftpOn;
        const char *site;
        bool sends;
    };
    for (const Case c : {Case{false, "", false}, Case{true, "", false}, Case{false, "results.example", false},
                         Case{true, "results.example", true}}) {
        SCOPED_TRACE(c.site);
        PageContext ctx;
        ctx.event.family = 5;
        PublishSettings settings;
        settings.liveChal = true;
        settings.ftpOn = c.ftpOn;
        settings.ftpSite = QLatin1String(c.site);
        PagePublisher publisher(folder(), nullptr);
        Steps steps;
        const QString file = publisher.GenerateChallengeBracket(
            db(), ctx, settings, QStringLiteral("BONUS"), 5, nullptr,
            [&](const QString &line, const QString &caption) { steps.emplace_back(line, caption); });
        EXPECT_EQ(file, QStringLiteral("LuckyDog.html"));
        Steps expected = generating;
        if (c.sends)
            expected.insert(expected.end(), sent.begin(), sent.end());
        EXPECT_EQ(steps, expected);
    }
}

TEST_P(PagesDb, TwoBracketsInARowShareNoEntry)
{
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn) VALUES"
         " ('SUPER', 49, '1', 'SS', 'Leader', 8), ('SUPER', 52, '3', 'SS', 'First Bracket', 8),"
         " ('BONUS', 49, '2', 'SS', 'Second Bracket', 8)");
    PageContext ctx;
    ctx.event.family = 0;
    PublishSettings settings;
    settings.liveChal = true;
    PagePublisher publisher(folder(), nullptr);
    ASSERT_EQ(publisher.PublishChallengeBracket(db(), ctx, settings, QStringLiteral("SUPER"), 3, QString()),
              QDir(folder()).filePath(QStringLiteral("SuperChallenge.html")));
    ASSERT_EQ(publisher.PublishChallengeBracket(db(), ctx, settings, QStringLiteral("BONUS"), 2, QString()),
              QDir(folder()).filePath(QStringLiteral("BonusChallenge.html")));
    const QString bonus = PagePublisher::LoadTextFile(QDir(folder()).filePath(QStringLiteral("BonusChallenge.html")));
    EXPECT_TRUE(bonus.contains(QStringLiteral("Second Bracket")));
    EXPECT_FALSE(bonus.contains(QStringLiteral("First Bracket")));
}

// The two-lane bracket page without its template: a message naming the
// template, and no page (never an empty one); with it, the page.
TEST_P(PagesDb, TwoLaneBracketPageNeedsItsTemplate)
{
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn) VALUES"
         " ('SUPER', 1, '5', 'SS', 'Ann', 9), ('SUPER', 2, '7', 'SS', 'Bo <b>', 9)");
    PageContext ctx;
    ctx.event.family = 1;
    PublishSettings settings;
    settings.liveChal = true;
    PagePublisher publisher(folder(), nullptr);
    const QString page = QDir(publisher.webFolder()).filePath(QStringLiteral("SuperChallenge.html"));
    QString error;
    EXPECT_TRUE(publisher.PublishChallengeBracket(db(), ctx, settings, QStringLiteral("SUPER"), 3, QString(), &error)
                    .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(page));
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("Bracket template ")));
    EXPECT_TRUE(messages_.messages[0].contains(QStringLiteral("bracket32.hdd")));
    EXPECT_TRUE(messages_.messages[0].endsWith(QStringLiteral("the SUPER bracket page was not written")));
    EXPECT_EQ(error, messages_.messages[0]);

    QFile shipped(QDir(folder()).filePath(QStringLiteral("bracket32.hdd")));
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("<h1>%title%</h1>%1%|%2%|%3%");
    shipped.close();
    EXPECT_EQ(publisher.PublishChallengeBracket(db(), ctx, settings, QStringLiteral("SUPER"), 3, QString()), page);
    EXPECT_EQ(PagePublisher::LoadTextFile(page), QStringLiteral("<h1>Super Challenge</h1>5 SS Ann|7 SS Bo &lt;b&gt;|"));
}

TEST_P(PagesDb, TarnwickShootoutPageFromTheEncipheredTemplate)
{
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn) VALUES"
         " ('SUPER1', 1, '5', 'SS', 'BYE', 0), ('SUPER1', 2, '7', 'SS', 'Bo <b>', 9)");
    PageContext ctx;
    ctx.event.family = 1;
    PublishSettings settings;
    settings.liveChal = true;
    settings.tarnwick = true;
    PagePublisher publisher(folder(), nullptr);
    // No template: the message, and an empty page all the same.
    const QString page = publisher.PublishChallengeBracket(db(), ctx, settings, QStringLiteral("SUPER1"), 3, QString());
    ASSERT_EQ(page, QDir(publisher.webFolder()).filePath(QStringLiteral("Shootout.html")));
    EXPECT_EQ(PagePublisher::LoadTextFile(page), QString());
    EXPECT_TRUE(messages_.messages.contains(QStringLiteral("Velmar Shootout Plugin missing")));

    QFile shipped(QDir(folder()).filePath(QStringLiteral("VelmarShootout.dll")));
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write(MakeShippedDataFile("<h1>%title%</h1>%1%|%2%|%3%"));
    shipped.close();
    publisher.PublishChallengeBracket(db(), ctx, settings, QStringLiteral("SUPER1"), 3, QString());
    EXPECT_EQ(PagePublisher::LoadTextFile(page), QStringLiteral("<h1>Tarnwick Shootout</h1>BYE|7 SS Bo &lt;b&gt;|"));
}

TEST_P(PagesDb, MatchSeriesIndexPagesOfEachKindHeatAndRound)
{
    exec("UPDATE Event SET Event_Type = 5, Event_NumRunsPerCourse = 4");
    exec("INSERT INTO Classes (Class_Designation, Class_Scoring, Class_Index, Class_Run_Heat) VALUES"
         " ('SSX', 0, 0.9, 1), ('LAX', 0, 0.8, 2)");
    driver("SSX", "1", "M1", "<b>Al</b>", "O'Hara & Co", QVariant());
    driver("LAX", "2", "M2", "Lu", "Lee", QVariant());
    run("SSX", "1", "M1", 1, 50.0, 1, 0, "50.000");
    run("LAX", "2", "M2", 1, 60.0, 1, 0, "60.000");
    PageContext ctx;
    ctx.event.family = 5;
    ctx.event.runsPerCourse = 4;
    struct Case {
        const char *label;
        QString kind;
        int heat, round;
        bool uploads;
        QStringList written, queued;
    };
    const Case cases[] = {
        {"shootout", "SS", 2, 0, true, {"OzmLadiesIndex.html", "OzmSS2Index.html"}, {"OzmSS2Index.html", "OzmLadiesIndex.html"}},
        {"knockout", "LCQ", 3, 2, true, {"OzmLCQ3IndexRound2.html"}, {"OzmLCQ3IndexRound2.html"}},
        {"uploads off", "SS", 0, 0, false, {"OzmSS0Index.html"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir program;
        UploadQueue queue;
        UploadSite site;
        site.enabled = c.uploads;
        site.site = QStringLiteral("127.0.0.1:1");
        queue.setSite(site);
        queue.setProbeInterval(60000);
        QStringList queued;
        PagePublisher publisher(program.path(), &queue, [&](const QString &l) {
            if (l.startsWith(QLatin1String("Uploading...")))
                queued << QFileInfo(l.mid(12, l.indexOf(QLatin1String(" ( ")) - 12)).fileName();
        });
        PublishSettings settings;
        settings.ftpOn = c.uploads;
        settings.ftpSite = site.site;
        QString error;
        const QString lines = publisher.WriteIndexPages(db(), ctx, settings, c.kind, c.heat, c.round, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(QDir(publisher.webFolder()).entryList(QDir::Files, QDir::Name), c.written);
        EXPECT_EQ(queued, c.queued);
        if (c.kind == QLatin1String("SS")) {
            EXPECT_TRUE(lines.contains(QStringLiteral("<b>Al</b> O'Ha"))) << lines.toStdString(); // the window's text
            const QString page = PagePublisher::LoadTextFile(QDir(publisher.webFolder()).filePath(c.written.last()));
            EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;Al&lt;/b&gt; O&#39;Hara &amp; Co"))) << page.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("<b>Al")));
        }
    }
}

VM_INSTANTIATE_ENGINES(PagesDb);

} // namespace

namespace {

using namespace vm;
using namespace vm::pages;

// The closing page step of the full display: which pages are written and
// which are queued, by reason, uploads switch, family and knockout mode.
class StandingsStepDb : public vm::test::EventTest {};

TEST_P(StandingsStepDb, WritesAndQueuesThePagesOfEachCase)
{
    struct Case {
        const char *label;
        int family;
        bool knockout;
        int reason;
        bool ftpOn;
        QString text;
        bool uploadEmpty;
        QStringList written;
        QStringList queued;
    };
    const QString text = QStringLiteral("\r\n 1  12 Ann Lee  45.123\r\n");
    const Case cases[] = {
        {"new run", 0, false, 2, true, text, false,
         {"STS.html", "currentRunning.html", "RunTicker.html", "RunTickerTable.html"},
         {"STS.CSV", "STS.html", "currentRunning.html", "RunTickerTable.html"}},
        {"refresh", 0, false, 0, true, text, false, {"STS.html"}, {"STS.CSV", "STS.html"}},
        {"uploads off", 0, false, 2, false, text, false, {}, {}},
        {"empty class", 0, false, 2, true, QString(), false, {"currentRunning.html", "RunTicker.html", "RunTickerTable.html"}, {}},
        {"empty class uploaded", 0, false, 0, true, QString(), true, {"STS.html"}, {"STS.CSV", "STS.html"}},
        {"match series", 5, false, 2, true, text, false,
         {"STS.html", "currentRunning.html", "RunTicker.html", "RunTickerTable.html"},
         {"STS.html", "currentRunning.html", "RunTickerTable.html"}},
        {"knockout refresh", 5, true, 0, false, QString(), false, {"RunTicker.html", "RunTickerTable.html"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir program;
        QDir(program.path()).mkpath(QStringLiteral("web"));
        {
            QFile csv(QDir(program.path()).filePath(QStringLiteral("web/STS.CSV")));
            ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
            csv.write("\"12\"\r\n");
        }
        UploadQueue queue;
        UploadSite site;
        site.enabled = c.ftpOn;
        site.site = QStringLiteral("127.0.0.1:1"); // nobody answers: what is queued stays queued
        queue.setSite(site);
        queue.setProbeInterval(60000);
        QStringList queued;
        PagePublisher publisher(program.path(), &queue, [&](const QString &l) {
            if (l.startsWith(QLatin1String("Uploading...")))
                queued << QFileInfo(l.mid(12, l.indexOf(QLatin1String(" ( ")) - 12)).fileName();
        });
        publisher.record.classDes = QStringLiteral("STS");
        publisher.record.number = QStringLiteral("12");
        publisher.record.run = 1;
        publisher.record.raw = NoticeTimeOf(45.123);
        PageContext ctx;
        ctx.event.family = c.family;
        PublishSettings settings;
        settings.ftpOn = c.ftpOn;
        settings.ftpSite = site.site;
        settings.csvUpload = true;
        settings.uploadEmptyClasses = c.uploadEmpty;
        PagePublisher::StandingsStep step;
        step.classDes = QStringLiteral("STS");
        step.reason = c.reason;
        step.standingsText = c.text;
        step.knockout = c.knockout;
        QString error;
        ASSERT_TRUE(publisher.PublishStandingsPages(db(), ctx, settings, step, &error)) << error.toStdString();
        QStringList written = QDir(publisher.webFolder()).entryList(QDir::Files, QDir::Name);
        written.removeAll(QStringLiteral("STS.CSV"));
        QStringList expectedWritten = c.written;
        expectedWritten.sort();
        EXPECT_EQ(written, expectedWritten);
        EXPECT_EQ(queued, c.queued);
        if (written.contains(QStringLiteral("STS.html"))) {
            const QString page = PagePublisher::LoadTextFile(QDir(publisher.webFolder()).filePath(QStringLiteral("STS.html")));
            EXPECT_TRUE(page.contains(QStringLiteral("<pre>\r\n 1  12 Ann Lee  45.123\r\n\r\n</pre>")) || c.text.isEmpty())
                << page.toStdString();
        }
    }
}

// The class page of the full display keeps the standings text's best-run and
// struck-run marks as markup while every name stays text.
TEST_P(StandingsStepDb, RunMarksStayMarkupAndNamesStayText)
{
    QTemporaryDir program;
    UploadQueue queue;
    PagePublisher publisher(program.path(), &queue, [](const QString &) {});
    PageContext ctx;
    PublishSettings settings;
    settings.ftpOn = true;
    settings.ftpSite = QStringLiteral("127.0.0.1:1");
    PagePublisher::StandingsStep step;
    step.classDes = QStringLiteral("STS");
    step.reason = 1;
    step.standingsText = QStringLiteral(" 1  12 <script>x(\"1\")</script> O'Hara & Co <b>Al</b>\r\n    ")
        + BoldRunMark(QStringLiteral("45.123")) + QStringLiteral("(1) ") + StruckRunMark(QStringLiteral("47.000"))
        + QStringLiteral("      44.000\r\n");
    QString error;
    ASSERT_TRUE(publisher.PublishStandingsPages(db(), ctx, settings, step, &error)) << error.toStdString();
    const QString page = PagePublisher::LoadTextFile(QDir(publisher.webFolder()).filePath(QStringLiteral("STS.html")));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>45.123</b>(1) <s>47.000</s>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;x(&quot;1&quot;)&lt;/script&gt; O&#39;Hara &amp; Co &lt;b&gt;Al&lt;/b&gt;")))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>Al")));
}

// The standings class page names the logo beside it: the shipped picture
// is copied into the web folder with the first page, so a page opened from
// the disk shows no broken image; a picture already there stays as it is.
TEST_P(StandingsStepDb, TheClassPageGetsTheShippedLogoBesideIt)
{
    QTemporaryDir programs;
    ASSERT_TRUE(programs.isValid());
    ASSERT_TRUE(vm::test::writeTestFile(QDir(programs.path()).filePath(QStringLiteral("VelmarLogo.jpg")), "shipped logo"));
    vm::DataFolder::setShippedOverride(programs.path());
    PagePublisher publisher(folder(), nullptr, {});
    PageContext ctx;
    PublishSettings settings;
    settings.ftpOn = true;
    PagePublisher::StandingsStep step;
    step.classDes = QStringLiteral("STS");
    step.standingsText = QStringLiteral("\r\n 1  12 Ann Lee  45.123\r\n");
    const QString logo = QDir(publisher.webFolder()).filePath(QStringLiteral("VelmarLogo.jpg"));
    QString error;
    ASSERT_TRUE(publisher.PublishStandingsPages(db(), ctx, settings, step, &error)) << error.toStdString();
    EXPECT_TRUE(PagePublisher::LoadTextFile(QDir(publisher.webFolder()).filePath(QStringLiteral("STS.html")))
                    .contains(QStringLiteral("src=\"VelmarLogo.jpg\"")));
    EXPECT_EQ(vm::test::readTestFile(logo), QByteArray("shipped logo"));
    ASSERT_TRUE(vm::test::writeTestFile(logo, "the club's own"));
    ASSERT_TRUE(publisher.PublishStandingsPages(db(), ctx, settings, step, &error)) << error.toStdString();
    EXPECT_EQ(vm::test::readTestFile(logo), QByteArray("the club's own"));
    vm::DataFolder::setShippedOverride(folder());
}

VM_INSTANTIATE_ENGINES(StandingsStepDb);

} // namespace

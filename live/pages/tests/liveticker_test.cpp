// The JSON class feed and the run ticker: each parsed by a JSON parser and
// growing over runs from an empty site; the ticker table keeps the newest
// six rows; a hostile name stays text (HTML) or a string (JSON).
#include "classpublish.h"
#include "golden.h"
#include "liveticker.h"
#include "pagetestsupport.h"
#include "plants.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace vm;
using namespace vm::live;

const QString kHostileWithBackslash = QStringLiteral("<script>alert(1)</script>Al \"Ace\" O'Neil & Co\nSecond\\");

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QJsonArray parsed(const QString &text)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(doc.isArray());
    return doc.array();
}

LiveRun run(int course, int order, const QString &time, const QString &member)
{
    LiveRun r;
    r.course = course;
    r.order = order;
    r.runNumber = order;
    r.time = time;
    r.stat = QStringLiteral("1");
    r.cone = QStringLiteral("0");
    r.memberId = member;
    return r;
}

LiveClassRow driver(const QString &member, const QString &name, std::vector<LiveRun> runs, double total)
{
    LiveClassRow d;
    d.memberNo = member;
    d.number = member.mid(1);
    d.name = name;
    d.lastName = QStringLiteral("L");
    d.carYear = QStringLiteral("2019");
    d.carMake = QStringLiteral("Mazda");
    d.carModel = QStringLiteral("MX-5");
    d.runs = std::move(runs);
    d.actualClassTime = total;
    d.bestCombTime = total;
    return d;
}

TEST(LiveClassFeed, GrowsOverThreeRunsAsValidJson)
{
    LiveSettings s;
    s.layout = 0;
    s.w3css = true;
    s.runPerRow = -99;
    s.classResultsFormat = QStringLiteral("TABLE");
    LiveClassData data;
    data.classDes = QStringLiteral("SS");
    data.driverCount = 7; // three trophies
    std::vector<LiveRun> a, b;
    const QString times[] = {QStringLiteral("45.5"), QStringLiteral("44.9"), QStringLiteral("46.0")};
    QTemporaryDir dir;
    for (int n = 0; n < 3; ++n) {
        a.push_back(run(1 + n % 2, n + 1, times[n], "M1"));
        b.push_back(run(2, n + 4, times[(n + 1) % 3], "M2"));
        const double ta = 90 + n, tb = 9999;
        data.rows = {driver("M1", "Bea", a, ta), driver("M2", kHostileWithBackslash, b, n == 0 ? tb : 91.5 + n)};
        ASSERT_TRUE(PublishClassPage(s, data, dir.path(), nullptr, {}));
        const QJsonArray feed = parsed(readAll(dir.filePath("SS.json")));
        ASSERT_EQ(feed.size(), 2);
        const QJsonObject first = feed.at(0).toObject(), second = feed.at(1).toObject();
        EXPECT_EQ(first.value("position").toString(), "1");
        EXPECT_TRUE(first.value("trophy").toBool());
        EXPECT_FALSE(first.contains("deltainterval"));
        EXPECT_EQ(second.value("drivername").toString(), kHostileWithBackslash.trimmed() + " L");
        // Runs: course-1 by their run number, course-2 by their place.
        int runsSeen = first.value("atimes").toArray().size() + first.value("btimes").toArray().size();
        EXPECT_EQ(runsSeen, n + 1);
        const QJsonArray bt = second.value("btimes").toArray();
        ASSERT_EQ(bt.size(), n + 1);
        EXPECT_EQ(bt.at(0).toObject().value("runnumber").toInt(), 1);
        int bests = 0;
        for (const auto &e : bt) {
            EXPECT_FALSE(e.toObject().value("result").toString().contains("<b>"));
            bests += e.toObject().value("best").toBool() ? 1 : 0;
        }
        EXPECT_EQ(bests, 1);
        // No gap for a driver without a valid time, then the gap to the first.
        EXPECT_EQ(second.contains("deltainterval"), n > 0);
        if (n > 0) {
            EXPECT_EQ(second.value("deltainterval").toString(), QStringLiteral("(1.500)"));
        }
        EXPECT_FALSE(readAll(dir.filePath("SS-date.json")).isEmpty());
    }
    s.jsonExt = QStringLiteral("txt");
    ASSERT_TRUE(PublishClassPage(s, data, dir.path(), nullptr, {}));
    EXPECT_TRUE(QFile::exists(dir.filePath("SS.txt")));
    EXPECT_TRUE(QFile::exists(dir.filePath("SS-date.txt")));
}

RunNotice tickerRun(int n)
{
    RunNotice r;
    r.status = n % 3 == 0 ? 2 : 1;
    r.timeStamp = QStringLiteral("06/01/2024 10:00:%1").arg(n, 2, 10, QLatin1Char('0'));
    r.classDes = QStringLiteral("A/B");
    r.number = QString::number(10 + n);
    r.run = n;
    r.course = 1;
    r.raw = NoticeTimeOf(45 + n / 10.0);
    r.cones = n % 2;
    return r;
}

TEST(LiveRunTicker, JsonFeedStartsOnAnEmptySiteAndGrowsWithoutStrayCommas)
{
    LiveSettings s;
    s.runPerRow = -99;
    QTemporaryDir dir;
    for (int n = 1; n <= 8; ++n) {
        ASSERT_TRUE(WriteRunTickerPage(s, tickerRun(n), n == 2 ? kHostileWithBackslash : QStringLiteral("Bea"), std::nullopt, dir.path(), nullptr));
        const QString text = readAll(dir.filePath("RunTicker.json"));
        EXPECT_FALSE(text.contains(",]"));
        const QJsonArray feed = parsed(text);
        ASSERT_EQ(feed.size(), std::min(n, kTickerLength));
        // Newest first, every record in its layout.
        for (int i = 0; i < feed.size(); ++i) {
            const QJsonObject o = feed.at(i).toObject();
            EXPECT_EQ(o.value("id").toString(), "99");
            EXPECT_EQ(o.value("runnumber").toInt(), n - i);
            EXPECT_EQ(o.value("carnumber").toString(), QStringLiteral("%1 A/B").arg(10 + n - i));
        }
        if (n >= 2 && n - 2 < kTickerLength) {
            EXPECT_EQ(feed.at(n - 2).toObject().value("driver").toString(), kHostileWithBackslash);
        }
        EXPECT_TRUE(QFile::exists(dir.filePath("RunTicker-date.json")));
    }
    // A damaged feed starts afresh.
    QFile f(dir.filePath("RunTicker.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[{\"id\":\"99\",");
    f.close();
    ASSERT_TRUE(WriteRunTickerPage(s, tickerRun(9), "Bea", std::nullopt, dir.path(), nullptr));
    EXPECT_EQ(parsed(readAll(dir.filePath("RunTicker.json"))).size(), 1);
    // An empty car number writes nothing.
    QTemporaryDir empty;
    RunNotice none = tickerRun(1);
    none.number.clear();
    ASSERT_TRUE(WriteRunTickerPage(s, none, "Bea", std::nullopt, empty.path(), nullptr));
    EXPECT_TRUE(QDir(empty.path()).entryList(QDir::Files).isEmpty());
}

TEST(LiveRunTicker, TableKeepsTheNewestSixRowsAndShowsTheNameAsText)
{
    for (const bool border : {false, true}) {
        SCOPED_TRACE(border ? "w3 table" : "plain table");
        LiveSettings s;
        s.layout = 1;
        s.runTickerBorder = border;
        QTemporaryDir dir;
        // A page left by a reset of the site: head, an empty line, "</Table>".
        QFile reset(dir.filePath(kRunTickerTableFile));
        ASSERT_TRUE(reset.open(QIODevice::WriteOnly));
        reset.write("<Table>\r\n\r\n</Table>");
        reset.close();
        for (int n = 1; n <= 7; ++n) {
            ASSERT_TRUE(WriteRunTickerPage(s, tickerRun(n), n == 7 ? kHostileWithBackslash : QStringLiteral("Bea"),
                                           TickerReaction{0.512, 1.987}, dir.path(), nullptr));
            const QString page = readAll(dir.filePath(kRunTickerTableFile));
            EXPECT_EQ(page.count("<TR") - (border ? 2 : 0), std::min(n, kTickerLength)) << page.toStdString();
            EXPECT_EQ(page.count("</Table>"), 1);
        }
        const QString page = readAll(dir.filePath(kRunTickerTableFile));
        EXPECT_TRUE(page.contains("A[B.html"));
        EXPECT_TRUE(page.contains("0.512/1.987"));
        EXPECT_FALSE(page.contains("10:00:01")); // run 1 fell off
        const QString html = dir.filePath("view.html");
        QFile::copy(dir.filePath(kRunTickerTableFile), html);
        QString err;
        const pages::test::Rendered r = pages::test::RenderInChromium(html, &err);
        ASSERT_FALSE(r.dom.isEmpty()) << err.toStdString();
        const QString text = r.text.simplified();
        for (const char *t : {"RUN #", "CAR/CLASS", "RT/60FT", "17 A/B", "7 LEFT", "10:00:02"})
            EXPECT_TRUE(text.contains(t)) << t;
        EXPECT_TRUE(text.contains("<script>alert(1)</script>Al \"Ace\" O'Neil & Co Second\\")) << text.toStdString();
        EXPECT_FALSE(r.dom.contains("<script"));
    }
}

// Golden files: the ticker in each form after three runs on an empty site.
TEST(GoldenLiveRunTicker, EachFormAfterThreeRuns)
{
    struct Form {
        const char *golden;
        int layout;
        bool border;
        int runPerRow;
        const char *file;
    };
    const Form forms[] = {
        {"live/runticker-plain.php", 1, false, 0, kRunTickerTableFile},
        {"live/runticker-w3.php", 1, true, 0, kRunTickerTableFile},
        {"live/runticker-one-lane.php", 0, false, 0, kRunTickerTableFile},
        {"live/runticker.json", 0, false, -99, "RunTicker.json"},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.golden);
        LiveSettings s;
        s.layout = f.layout;
        s.runTickerBorder = f.border;
        s.runPerRow = f.runPerRow;
        QTemporaryDir dir;
        for (int n = 1; n <= 3; ++n)
            ASSERT_TRUE(WriteRunTickerPage(s, tickerRun(n), n == 2 ? kHostileWithBackslash : QStringLiteral("Bea"),
                                           TickerReaction{0.512, 1.987}, dir.path(), nullptr));
        QFile written(dir.filePath(QString::fromLatin1(f.file)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        vm::test::ExpectGolden(QString::fromLatin1(f.golden), written.readAll());
    }
}

// The W3 ticker of the Farholt chair (the class's last letter dropped: "SSA"
// shows as "SS") after two runs, and the current-heat page; each whole.
TEST(GoldenLiveRunTicker, FarholtTickerAndCurrentHeatPage)
{
    LiveSettings s;
    s.layout = 0;
    s.runTickerBorder = true;
    s.eventChair = QStringLiteral("Farholt");
    s.liveCurrentHeat = true;
    QTemporaryDir dir;
    for (int n = 1; n <= 2; ++n) {
        RunNotice r = tickerRun(n);
        r.classDes = QStringLiteral("SSA");
        ASSERT_TRUE(WriteRunTickerPage(s, r, QStringLiteral("Bea"), std::nullopt, dir.path(), nullptr));
    }
    const QString ticker = readAll(dir.filePath(kRunTickerTableFile));
    EXPECT_TRUE(ticker.contains(QStringLiteral("12 SS"))) << ticker.toStdString();
    EXPECT_FALSE(ticker.contains(QStringLiteral("SSA")));
    vm::test::ExpectGolden(QStringLiteral("live/runticker-w3-farholt.php"), ticker);
    ASSERT_TRUE(WriteCurrentHeatPage(s, QStringLiteral("2"), dir.path(), nullptr));
    vm::test::ExpectGolden(QStringLiteral("live/currentHeat.php"), readAll(dir.filePath(kCurrentHeatFile)));
}

// The heads of both table forms: the first column (the time stamp) and the
// fifth (the time) are both headed TIME, as the site's pages take them.
TEST(LiveRunTicker, TableHeadsOfBothForms)
{
    for (const int layout : {0, 1}) {
        for (const bool border : {false, true}) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << (border ? " w3" : " plain"));
            LiveSettings s;
            s.layout = layout;
            s.runTickerBorder = border;
            QTemporaryDir dir;
            ASSERT_TRUE(WriteRunTickerPage(s, tickerRun(1), QStringLiteral("Bea"), TickerReaction{0.5, 2.0}, dir.path(), nullptr));
            const QString head = readAll(dir.filePath(kRunTickerTableFile)).section(QStringLiteral("\r\n"), 0, 0);
            const QStringList titles = pages::test::TickerHeadTitles(head);
            QStringList expected{"TIME", "CAR/CLASS", "NAME", "RUN #", "TIME"};
            if (layout == 1)
                expected << "RT/60FT";
            EXPECT_EQ(titles, expected) << head.toStdString();
            // The W3 form's title row ends in "</tr>" with its cell and font
            // left open, its span the columns of the layout.
            if (border) {
                EXPECT_TRUE(head.contains(QStringLiteral("<TD colspan=%1><FONT FACE=\"Arial\" SIZE=+1><B>Run Ticker</B></tr>"
                                                         "<TR class=\"w3-gray\"")
                                              .arg(layout == 1 ? 6 : 5)))
                    << head.toStdString();
            }
        }
    }
}

TEST(LiveRunTicker, RowTimeTexts)
{
    struct Case {
        int layout;
        bool w3, dnfTimes;
        int status;
        double time;
        int cones;
        const char *expected;
    };
    const Case cases[] = {
        {0, false, false, 2, 47.5, 0, "47.500 - DNF"}, {0, true, false, 2, 47.5, 0, "47.500 - DNF"},
        {0, false, true, 2, 47.5, 0, "<TD>DNF</TD>"},  {0, true, true, 2, 47.5, 0, "47.500 - DNF"},
        {0, true, false, 2, 9000, 0, ">DNF<"},         {2, true, false, 8, 47.5, 0, ">DNS<"},
        {2, true, false, 1, 47.5, 203, "47.500 +3c2g"}, {0, false, false, 1, 9.5, 2, "09.500 +2"},
    };
    for (const Case &c : cases) {
        LiveSettings s;
        s.layout = c.layout;
        s.showDnfTimes = c.dnfTimes;
        RunNotice r = tickerRun(1);
        r.status = c.status;
        r.raw = NoticeTimeOf(c.time);
        r.cones = c.cones;
        const QString row = c.w3 ? BuildTickerRowW3(s, r, "Bea", std::nullopt) : BuildTickerRow(s, r, "Bea", std::nullopt);
        EXPECT_TRUE(row.contains(c.expected)) << c.expected << " in " << row.toStdString();
    }
    LiveSettings farholt;
    farholt.eventChair = QStringLiteral("Farholt");
    RunNotice r = tickerRun(1);
    r.number = "12";
    r.classDes = "STRX";
    EXPECT_TRUE(BuildTickerRowW3(farholt, r, "Bea", std::nullopt).contains("<A HREF=\"STR.html\">12 STR</A>"));
    r.classDes = "ST2";
    EXPECT_TRUE(BuildTickerRowW3(farholt, r, "Bea", std::nullopt).contains("<A HREF=\"ST2.html\">12 ST2</A>"));
}

TEST(LiveCurrentHeat, WrittenOnlyWithTheOption)
{
    LiveSettings s;
    QTemporaryDir dir;
    ASSERT_TRUE(WriteCurrentHeatPage(s, "3", dir.path(), nullptr));
    EXPECT_FALSE(QFile::exists(dir.filePath(kCurrentHeatFile)));
    s.liveCurrentHeat = true;
    ASSERT_TRUE(WriteCurrentHeatPage(s, " 3 ", dir.path(), nullptr));
    EXPECT_EQ(readAll(dir.filePath(kCurrentHeatFile)), "- Current Heat 3\r\n");
    ASSERT_TRUE(WriteCurrentHeatPage(s, QString(), dir.path(), nullptr));
    EXPECT_EQ(readAll(dir.filePath(kCurrentHeatFile)), "- Current Heat \r\n");
    ASSERT_TRUE(WriteCurrentHeatPage(s, "<b>", dir.path(), nullptr));
    EXPECT_EQ(readAll(dir.filePath(kCurrentHeatFile)), "- Current Heat &lt;b&gt;\r\n");
}

// The ticker written last time is read back to carry its rows over. Whatever
// another account leaves at its name (a pipe, a link to /dev/zero or to a
// victim, a huge file, another user's file) is never read: the call returns
// at once, the ticker starts anew with the run, and a victim is untouched.
TEST(LiveRunTicker, ThePageReadBackIsOpenedAsEverySharedFile)
{
    using namespace vm::test;
    struct Form {
        const char *name;
        int runPerRow;
        QString file;
    };
    const Form forms[] = {{"JSON feed", -99, QStringLiteral("RunTicker.json")},
                          {"table page", 0, QString::fromLatin1(kRunTickerTableFile)}};
    QList<ReadBackPlant> plants = readBackPlants();
    plants.append({"file of another user", [](const QString &p, const QString &v) { return plant(Plant::ForeignFile, p, v); }});
    for (const Form &form : forms) {
        for (const ReadBackPlant &pc : plants) {
            SCOPED_TRACE(std::string(form.name) + " / " + pc.what);
            QTemporaryDir web, victims;
            const QString victim = makeVictim(victims.path());
            const QString page = web.filePath(form.file);
            if (!pc.plantAt(page, victim))
                continue; // a foreign file needs root
            const FileState victimBefore = stateOf(victim);
            LiveSettings s;
            s.runPerRow = form.runPerRow;
            bool written = false;
            runBounded([&] { written = WriteRunTickerPage(s, tickerRun(1), QStringLiteral("Bea"), std::nullopt, web.path(), nullptr); },
                       5000, std::string(form.name) + " / " + pc.what);
            EXPECT_TRUE(written);
            EXPECT_EQ(stateOf(victim), victimBefore);
            const QString text = readAll(page);
            if (form.runPerRow == -99)
                EXPECT_EQ(parsed(text).size(), 1);
            else
                EXPECT_EQ(text.count(QStringLiteral("<TR")), 1) << text.toStdString(); // the run alone
        }
    }
}

} // namespace

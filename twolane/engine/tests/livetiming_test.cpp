// The live-timing pages: a car's stored runs paired by lane, the page's
// file name kept inside its folder, and the page in headless Chromium with
// a hostile name shown as text.
#include "laneevent.h"
#include "golden.h"
#include "pagetestsupport.h"

#include "engine/livetiming.h"

#include "core/datafolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vm::twolane {
namespace {

class LiveTimingTest : public LaneEventTest {
protected:
    void addRun(const char *carNo, int course, int order, const char *stamp, const QVariant &time, const QVariant &rt,
                const QVariant &sixty)
    {
        exec(QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_ORDER, CT_RunNumber,"
                            " CT_TimeStamp, CT_CorrectedTime, CT_RT, CT_60FT) VALUES ('STR', ?, ?, ?, ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(carNo), course, order, order, QString::fromLatin1(stamp), time, rt, sixty});
    }
    PaneRecord pane(const char *carNo, const char *cls, const QString &name)
    {
        PaneRecord p;
        p.carNo = QString::fromLatin1(carNo);
        p.carClass = QString::fromLatin1(cls);
        p.name = name;
        return p;
    }
    // The rows as cells: one line per row, its cells' texts joined by "|",
    // a blank lane as "-".
    static QStringList rowCells(const QString &rows)
    {
        QStringList out;
        for (const QString &row : rows.split(QStringLiteral(" </TR>\r\n"), Qt::SkipEmptyParts)) {
            QStringList cells;
            static const QRegularExpression cell(QStringLiteral("<TD( colspan=5)? class='w3-velmar-color-(\\w+)'>([^<]*)</TD>"));
            for (auto m = cell.globalMatch(row); m.hasNext();) {
                const auto c = m.next();
                cells << (c.captured(1).isEmpty() ? c.captured(2).left(1) + QStringLiteral(":") + c.captured(3)
                                                  : QStringLiteral("-") + c.captured(2));
            }
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_P(LiveTimingTest, RunsPairedByLane)
{
    addRun("12", 1, 1, "05/02/2026  10:00:01", QStringLiteral("12.345"), 0.5, 1.9);
    addRun("12", 2, 1, "05/02/2026  10:05:00", QStringLiteral("12.400+1"), QVariant(), 2.0);
    addRun("12", 1, 3, "05/02/2026  10:20:00", QStringLiteral("DNF"), 0.45, QVariant());
    addRun("12", 1, 2, "05/02/2026  10:10:00", QStringLiteral("12.111"), 0.512, 1.888);
    addRun("7", 2, 1, "05/02/2026  10:00:01", QStringLiteral("13.000"), 0.6, 2.1);
    addRun("7", 2, 2, "05/02/2026  10:05:00", QStringLiteral("13.100"), 0.6, 2.1);
    addRun("7", 2, 3, "05/02/2026  10:10:00", QStringLiteral("13.200"), 0.6, 2.1);
    addRun("7", 1, 1, "05/02/2026  10:15:00", QStringLiteral("13.300"), 0.6, 2.1);

    QString rows, error;
    // Three left runs, one right: rows 2 and 3 with the right lane blank.
    ASSERT_TRUE(BuildLiveTimingRows(db(), pane("12", "STR", QStringLiteral("Ann Lee")), &rows, &error))
        << error.toStdString();
    EXPECT_EQ(rowCells(rows),
              (QStringList{QStringLiteral("l:05/02/2026 10:00:01|l:1|l:12.345|l:0.500|l:1.900|r:05/02/2026 10:05:00|"
                                          "r:1|r:12.400+1|r:|r:2.000"),
                           QStringLiteral("l:05/02/2026 10:10:00|l:2|l:12.111|l:0.512|l:1.888|-right"),
                           QStringLiteral("l:05/02/2026 10:20:00|l:3|l:DNF|l:0.450|l:|-right")}));
    // One left run, three right: the blank left lane has the right lane's
    // colour; a car number shown right-aligned finds the runs all the same.
    ASSERT_TRUE(BuildLiveTimingRows(db(), pane("  7", "STR", QString()), &rows, &error));
    const QStringList seven = rowCells(rows);
    ASSERT_EQ(seven.size(), 3);
    EXPECT_TRUE(seven[0].startsWith(QStringLiteral("l:05/02/2026 10:15:00|l:1|l:13.300"))) << seven[0].toStdString();
    EXPECT_EQ(seven[1], QStringLiteral("-right|r:05/02/2026 10:05:00|r:2|r:13.100|r:0.600|r:2.100"));
    EXPECT_TRUE(seven[2].startsWith(QStringLiteral("-right|r:05/02/2026 10:10:00|r:3")));
    // No runs: no rows.
    ASSERT_TRUE(BuildLiveTimingRows(db(), pane("30", "STR", QString()), &rows, &error));
    EXPECT_TRUE(rows.isEmpty());
}

TEST_P(LiveTimingTest, PagesOfTwoPanes)
{
    addRun("12", 1, 1, "05/02/2026  10:00:01", QStringLiteral("12.345"), 0.5, 1.9);
    PaneModel panes;
    panes.setPane(0, pane("12", "STR", QStringLiteral("<script>alert(1)</script>Al \"Ace\" O'Neil & Co")));
    panes.setPane(1, pane("7", "A/..\\B:", QStringLiteral("Bea")));
    panes.setPane(2, pane("  ", " ", QStringLiteral("Nobody")));
    const QString folder = dataPath(QStringLiteral("timeslip"));
    QString error;
    ASSERT_TRUE(PrintTimeSlipToFile(db(), panes, 0, 1, folder, QStringLiteral("Drag & Drop Night"),
                                    QStringLiteral("05/02/2026"), &error))
        << error.toStdString();
    // A class with a slash, dots and a colon still lands in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("12STR.html"), QStringLiteral("7A_.._B_.html")}));
    // A pane without a car writes no page; the other pane's is written.
    ASSERT_TRUE(PrintTimeSlipToFile(db(), panes, 2, 0, folder, QStringLiteral("E"), QStringLiteral("D"), &error));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    // Written again, the page is replaced whole.
    ASSERT_TRUE(PrintTimeSlipToFile(db(), panes, 0, 0, folder, QStringLiteral("Drag & Drop Night"),
                                    QStringLiteral("05/02/2026"), &error));
    const QString path = folder + QStringLiteral("/12STR.html");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("<body>"), 1);
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN'"));
    EXPECT_TRUE(bytes.contains("\r\n<TR VALIGN='bottom'>\r\n <TR>\r\n"));
    EXPECT_TRUE(bytes.endsWith(" </TR>\r\n\r\n</body>\r\n"));

    QString why;
    const pages::test::Rendered r = pages::test::RenderInChromium(path, &why);
    ASSERT_FALSE(r.dom.isEmpty()) << why.toStdString();
    const QString text = r.text.simplified();
    for (const char *t : {"Drag & Drop Night", "05/02/2026", "**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****",
                          "LEFT", "RIGHT", "TimeStamp", "Run #", "60Ft", "05/02/2026 10:00:01", "12.345", "0.500",
                          "1.900"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(t))) << t << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12 STR <script>alert(1)</script>Al \"Ace\" O'Neil & Co")))
        << text.toStdString();
    EXPECT_FALSE(r.dom.contains(QStringLiteral("<script")));
    EXPECT_EQ(r.title, QStringLiteral("Velmar Timing System Live Timing"));
}

// The live-timing pages name the logo beside them: the shipped picture is
// copied into their folder with the first page, so a page opened from the
// disk shows no broken image; a picture already there stays as it is.
TEST_P(LiveTimingTest, PagesGetTheShippedLogoBesideThem)
{
    QTemporaryDir programs;
    ASSERT_TRUE(programs.isValid());
    ASSERT_TRUE(vm::test::writeTestFile(QDir(programs.path()).filePath(QStringLiteral("VelmarLogo.jpg")), "shipped logo"));
    DataFolder::setShippedOverride(programs.path());
    PaneModel panes;
    panes.setPane(0, pane("12", "STR", QStringLiteral("Al")));
    const QString folder = dataPath(QStringLiteral("timeslip"));
    const QString logo = QDir(folder).filePath(QStringLiteral("VelmarLogo.jpg"));
    QString error;
    EXPECT_TRUE(PrintTimeSlipToFile(db(), panes, 0, 0, folder, QStringLiteral("E"), QStringLiteral("D"), &error))
        << error.toStdString();
    EXPECT_TRUE(vm::test::readTestFile(QDir(folder).filePath(QStringLiteral("12STR.html"))).contains("src='VelmarLogo.jpg'"));
    EXPECT_EQ(vm::test::readTestFile(logo), QByteArray("shipped logo"));
    ASSERT_TRUE(vm::test::writeTestFile(logo, "the club's own"));
    EXPECT_TRUE(PrintTimeSlipToFile(db(), panes, 0, 0, folder, QStringLiteral("E"), QStringLiteral("D"), &error));
    EXPECT_EQ(vm::test::readTestFile(logo), QByteArray("the club's own"));
    DataFolder::setShippedOverride(this->folder());
}

// The whole page of a car with runs on both lanes, one of them penalised,
// one a DNF, and a lane with fewer runs, compared with its golden file on
// each engine.
TEST_P(LiveTimingTest, GoldenPageOfACarOnBothLanes)
{
    addRun("12", 1, 1, "05/02/2026  10:00:01", QStringLiteral("12.345"), 0.5, 1.9);
    addRun("12", 2, 1, "05/02/2026  10:05:00", QStringLiteral("12.400+1"), QVariant(), 2.0);
    addRun("12", 1, 2, "05/02/2026  10:10:00", QStringLiteral("12.111"), 0.512, 1.888);
    addRun("12", 1, 3, "05/02/2026  10:20:00", QStringLiteral("DNF"), 0.45, QVariant());
    PaneModel panes;
    panes.setPane(0, pane("12", "STR", QStringLiteral("Ann O'Lee & Co")));
    const QString folder = dataPath(QStringLiteral("timeslip"));
    QString error;
    ASSERT_TRUE(PrintTimeSlipToFile(db(), panes, 0, 0, folder, QStringLiteral("Drag Night"),
                                    QStringLiteral("05/02/2026"), &error))
        << error.toStdString();
    vm::test::ExpectGolden(QStringLiteral("twolane/livetiming-12STR.html"),
                           vm::test::readTestFile(QDir(folder).filePath(QStringLiteral("12STR.html"))));
}

TEST(LiveTimingPage, SingleByteTextWithReferencesForTheRest)
{
    EXPECT_EQ(LiveTimingPageBytes(QString::fromUtf8("Jos\xC3\xA9 \xE2\x82\xAC \xE2\x9C\x93 \xF0\x9F\x8F\x81")),
              QByteArray("Jos\xE9 \x80 &#10003; &#127937;"));
    EXPECT_EQ(LiveTimingFileName(QStringLiteral(" "), QString()), QString());
    EXPECT_EQ(LiveTimingFileName(QStringLiteral("12"), QStringLiteral("SS")), QStringLiteral("12SS.html"));
}

VM_INSTANTIATE_ENGINES(LiveTimingTest);

} // namespace
} // namespace vm::twolane

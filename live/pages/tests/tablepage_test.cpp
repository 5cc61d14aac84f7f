// The PHP table class page: the run grid per number of runs, the deny block
// checked by php -l and run by php (a listed address gets nothing, another
// the page), a class designation built to break out of PHP kept as data, and
// the page php prints opened in headless Chromium.
#include "classpublish.h"
#include "pagetestsupport.h"
#include "tablepage.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace vm;
using namespace vm::live;
using vm::pages::test::kHostile;

LiveRun run(int order)
{
    LiveRun r;
    r.course = 1;
    r.order = order;
    r.runNumber = order;
    r.time = QString::number(40 + order);
    r.stat = QStringLiteral("1");
    r.cone = QStringLiteral("0");
    r.memberId = QStringLiteral("M1");
    return r;
}

LiveClassRow driver(const QString &name, int runs, double total)
{
    LiveClassRow d;
    d.memberNo = QStringLiteral("M1");
    d.number = QStringLiteral("7");
    d.name = name;
    d.lastName = QStringLiteral("L");
    for (int i = 1; i <= runs; ++i)
        d.runs.push_back(run(i));
    d.actualClassTime = total;
    return d;
}

struct PhpRun {
    int exitCode = -1;
    QString out;
};

PhpRun php(const QStringList &args, const QString &remoteAddr = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!remoteAddr.isEmpty())
        env.insert(QStringLiteral("REMOTE_ADDR"), remoteAddr);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("php"), args);
    PhpRun r;
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

TEST(LivePhpTable, RunGridRowsPerNumberOfRuns)
{
    struct Case {
        int runs;
        int rows;         // grid rows of the driver
        bool result, gap; // a result cell, a gap cell
    };
    const Case cases[] = {{3, 2, true, false}, {6, 3, true, true}, {2, 3, true, true}, {1, 2, true, false}, {0, 1, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runs);
        LiveSettings s;
        s.layout = 4;
        LiveClassData data;
        data.classDes = QStringLiteral("SS");
        data.driverCount = 4;
        data.rows = {driver("A", 6, 90), driver("B", c.runs, 91.5)}; // A reaches its gap cell
        const QString table = BuildBorderedClassTable(s, data);
        const int second = table.indexOf(">B L<");
        ASSERT_GT(second, 0);
        const QString grid = table.mid(second);
        EXPECT_EQ(grid.count("<TR"), c.rows);
        EXPECT_EQ(grid.contains("91.500"), c.result);
        EXPECT_EQ(grid.contains("(1.500)"), c.gap);
        EXPECT_EQ(table.count("<Table"), table.count("</Table>"));
        EXPECT_EQ(table.count("<TR"), table.count("</TR>"));
        EXPECT_TRUE(table.contains("width:16.6666666666667%"));
    }
    LiveSettings five;
    five.runPerRow = 5;
    LiveClassData one;
    one.classDes = QStringLiteral("SS");
    one.rows = {driver("A", 1, 40)};
    EXPECT_TRUE(BuildBorderedClassTable(five, one).contains("width:12.5%"));
    EXPECT_FALSE(BuildBorderedClassTable(five, one).contains("border-bottom")); // one driver: no bottom border
}

// The page head without a deny block: the refresh line (none at 0), the
// style sheet link run into the document's opening, the header table whose
// rows leave the bold tag open and that ends in "<Table>", the heading.
TEST(LivePhpTable, HeadLinesAsPublished)
{
    struct Case {
        int refresh;
        const char *start;
    } cases[] = {
        {45, "<meta http-equiv=\"refresh\" content=\"45\">\r\n<link href=\"Velmar.css\" type=\"text/css\" rel=\"stylesheet\" />"},
        {0, "<link href=\"Velmar.css\" type=\"text/css\" rel=\"stylesheet\" />"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refresh);
        LiveSettings s;
        s.classResultsFormat = QStringLiteral("TABLE");
        s.cssLocal = true;
        s.refreshInterval = c.refresh;
        s.eventName = QStringLiteral("Spring");
        s.eventDate = QStringLiteral("06/01/2024");
        s.now = QDateTime(QDate(2024, 6, 1), QTime(14, 5, 9));
        LiveClassData data;
        data.classDes = QStringLiteral("SS");
        data.driverCount = 3;
        const QString head = BuildTablePageHead(s, data, QString());
        const QString expected = QString::fromLatin1(c.start)
            + "<html><FONT FACE=\"Arial\"SIZE=+1>\r\n"
              "<Table class=\"velmarheader\"><TR><TD><b>Spring</b></A></TD></TR>\r\n"
              "<TR><TD><b>06/01/2024</TD></TR>\r\n"
              "<TR><TD><b>&nbsp;</TD></TR>\r\n"
              "<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</TD></TR>\r\n"
              "<TR><TD><b>&nbsp;</TD></TR>\r\n"
              "<TR><TD><b>&nbsp;</TD></TR>\r\n"
              "<Table>\r\n"
              "<b>Class standings for SS [3 Cars] (02:05:09 PM)</b>\r\n"
              "&nbsp;<br><br>\r\n";
        EXPECT_EQ(head, expected);
    }
    LiveClassData one;
    one.classDes = QStringLiteral("SS");
    one.rows = {driver("A", 1, 40)};
    EXPECT_TRUE(BuildBorderedClassTable(LiveSettings(), one).startsWith("<Table td style=\"border-top: 1px solid #333333;"));
}

TEST(LivePhpTable, DenyBlockKeepsTheClassAsDataAndRuns)
{
    const QString phpPath = QStandardPaths::findExecutable(QStringLiteral("php"));
    ASSERT_FALSE(phpPath.isEmpty()) << "php is not installed (Debian package php-cli, see scripts/install-deps.sh)";
    // Designations built to leave the string or the PHP block.
    for (const QString &classDes : {QStringLiteral("SS"), QStringLiteral("x');system('echo PWNED');('"),
                                    QStringLiteral("x\\');echo 'PWNED"), QStringLiteral("?><?php echo 'PWNED'; ?>")}) {
        SCOPED_TRACE(classDes.toStdString());
        LiveSettings s;
        s.classResultsFormat = QStringLiteral("TABLE");
        s.eventName = QStringLiteral("Harbour Sprint & Co");
        s.refreshInterval = 45;
        s.denyList = QStringLiteral("10.0.0.5\r\n\r\n 10.0.0.6\r\n'); echo 'PWNED\r\n");
        LiveClassData data;
        data.classDes = classDes;
        data.driverCount = 2;
        data.rows = {driver(kHostile, 6, 90), driver("B", 2, 91.5)};
        const QString page = BuildTablePageHead(s, data, s.denyList) + BuildBorderedClassTable(s, data) + "</FONT></body></html>\r\n";
        EXPECT_TRUE(page.contains("array('1.1.1.1', '10.0.0.5', ' 10.0.0.6', '\\'); echo \\'PWNED');"));
        QTemporaryDir dir;
        const QString path = dir.filePath("page.php");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page.toUtf8());
        f.close();
        const PhpRun lint = php({QStringLiteral("-l"), path});
        EXPECT_EQ(lint.exitCode, 0) << lint.out.toStdString();
        const PhpRun denied = php({path}, QStringLiteral("10.0.0.5"));
        EXPECT_EQ(denied.exitCode, 0);
        EXPECT_TRUE(denied.out.isEmpty()) << denied.out.toStdString();
        const PhpRun shown = php({path}, QStringLiteral("192.0.2.1"));
        EXPECT_EQ(shown.exitCode, 0);
        // The PHP block prints nothing: the output is the page after it.
        const int end = page.indexOf("?>\r\n");
        ASSERT_GT(end, 0);
        EXPECT_EQ(shown.out, page.mid(end + 4));
        // What php printed, as Chromium shows it.
        const QString html = dir.filePath("view.html");
        QFile v(html);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write(shown.out.toUtf8());
        v.close();
        QString err;
        const pages::test::Rendered r = pages::test::RenderInChromium(html, &err);
        ASSERT_FALSE(r.dom.isEmpty()) << err.toStdString();
        const QString text = r.text.simplified();
        for (const QString &t : {QStringLiteral("Harbour Sprint & Co"), QStringLiteral("UNOFFICIAL RESULTS (INFORMATIONAL ONLY)"),
                                 QStringLiteral("Class standings for ") + classDes + QStringLiteral(" [2 Cars]"),
                                 QStringLiteral("90.000"), QStringLiteral("(1.500)")})
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains("<script>alert(1)</script>Al \"Ace\" O'Neil & Co Second L"));
        EXPECT_FALSE(r.dom.contains("<script"));
    }
}

} // namespace

// The season table's CSV file read back by Python's csv module, and its
// page as headless Chromium builds it.

#include "points/pointsexport.h"

#include "csvcells.h"
#include "fixtures.h"
#include "golden.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace vm::seasonpoints {
namespace {

class PointsExport : public test::TempDataFolder {
protected:
    // Class A: Ann and a name that tries to be markup; class B: Di. Two
    // events; Di's second event is a fraction when `fraction`.
    void build(bool fraction)
    {
        table.reset(2);
        auto entry = [](const char *cls, const char *name, const char *member, const char *points) {
            SeasonEntry e;
            e.classDes = QString::fromLatin1(cls);
            e.name = QString::fromUtf8(name);
            e.memberId = QString::fromLatin1(member);
            e.carMake = QStringLiteral("Mazda");
            e.pointsText = QString::fromLatin1(points);
            e.classPosition = cls[0] == 'A' ? 0 : 1;
            return e;
        };
        table.AddSeasonRow(entry("A", "Ann Lee", "M1", "15"), 0);
        table.AddSeasonRow(entry("A", "Bo \"Ace\" <b>O'Neil</b>, Jr", "M2", "12"), 0);
        table.AddSeasonRow(entry("B", "Di Müller", "M3", "15"), 0);
        table.MergeClassPoints(entry("A", "Ann Lee", "M1", "12"), 1, true);
        table.MergeClassPoints(entry("A", "Bo \"Ace\" <b>O'Neil</b>, Jr", "M2", "15"), 1, true);
        table.MergeClassPoints(entry("B", "Di Müller", "M3", fraction ? "7.5" : "7"), 1, true);
        whole = table.computeTotals(0);
        table.sort(SeasonMode::Class);
        table.eventHeadings() = QStringList{QStringLiteral("05/01/2026"), QStringLiteral("06/01/2026")};
        classes = {{QStringLiteral("A"), QStringLiteral("Street <A>")}, {QStringLiteral("B"), QStringLiteral("Bravo")}};
    }
    PointsExportView view(bool group, bool classPoints = true)
    {
        PointsExportView v;
        v.table = &table;
        v.pointsAreWhole = whole;
        v.groupClasses = group;
        v.classPoints = classPoints;
        v.classTable = &classes;
        v.listedEvents = 2;
        return v;
    }
    // The writer of each kind of export file.
    static bool writeKind(PointsExportKind kind, const PointsExportView &v, const QString &path, QString *message)
    {
        return kind == PointsExportKind::Csv ? WritePointsCsv(v, path, message) : WritePointsHtml(v, path, message);
    }
    QString write(PointsExportKind kind, const PointsExportView &v, const char *name)
    {
        const QString path = dataPath(QString::fromLatin1(name));
        QString message;
        EXPECT_TRUE(writeKind(kind, v, path, &message)) << message.toStdString();
        EXPECT_EQ(message, QStringLiteral("Exported to ") + path);
        return path;
    }
    static QJsonArray python(const QString &script, const QString &arg, const QByteArray &input = {})
    {
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, arg});
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    static std::string text(const QJsonArray &rows)
    {
        QStringList out;
        for (const QJsonValue &r : rows) {
            QStringList cells;
            for (const QJsonValue &c : r.toArray())
                cells << c.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }
    static QJsonArray csvRows(const QString &path)
    {
        return python(QStringLiteral("import csv, json, sys\n"
                                     "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                     "    print(json.dumps([r for r in csv.reader(f)]))\n"),
                      path);
    }
    // The page's table rows as Chromium lays them out: each row's cell texts.
    static QJsonArray pageRows(const QString &path)
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        EXPECT_FALSE(chromium.isEmpty()) << "chromium is not installed";
        QTemporaryDir profile;
        QProcess p;
        p.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                           QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                           QStringLiteral("--dump-dom"), QUrl::fromLocalFile(path).toString()});
        EXPECT_TRUE(p.waitForFinished(60000));
        const QByteArray dom = p.readAllStandardOutput();
        EXPECT_FALSE(dom.isEmpty()) << p.readAllStandardError().toStdString();
        return python(QStringLiteral("import html.parser, json, sys\n"
                                     "class P(html.parser.HTMLParser):\n"
                                     "    def __init__(s):\n"
                                     "        super().__init__(); s.rows=[]; s.cell=None; s.table=None; s.imgs=[]; s.links=[]\n"
                                     "    def handle_starttag(s, t, a):\n"
                                     "        a=dict(a)\n"
                                     "        if t=='table': s.table=a.get('id')\n"
                                     "        if t=='tr' and s.table=='tbl01': s.rows.append([])\n"
                                     "        if t in ('td','th') and s.table=='tbl01': s.cell=''\n"
                                     "        if t=='img': s.imgs.append(a.get('src'))\n"
                                     "        if t=='a': s.links.append(a.get('href'))\n"
                                     "    def handle_endtag(s, t):\n"
                                     "        if t in ('td','th') and s.cell is not None: s.rows[-1].append(s.cell.strip()); s.cell=None\n"
                                     "    def handle_data(s, d):\n"
                                     "        if s.cell is not None: s.cell+=d\n"
                                     "p=P(); p.feed(sys.stdin.read())\n"
                                     "print(json.dumps([[x] for x in p.imgs+p.links]+p.rows))\n"),
                      QString(), dom);
    }

    SeasonTable table;
    bool whole = true;
    std::vector<std::pair<QString, QString>> classes;
};

TEST_F(PointsExport, CsvGroupedWithFractionsReadsBackCellForCell)
{
    build(true);
    const QString path = write(PointsExportKind::Csv, view(true), "points.csv");
    EXPECT_EQ(text(csvRows(path)),
              "Class|Class Idx|Name|Member #|Year|Make|Model|05/01/2026|06/01/2026|Total Points\n"
              "|||||||||\n"
              "\n"
              "Class: A\n"
              "A||Ann Lee|M1||Mazda||15.000|12.000|27.000\n"
              "A||Bo \"Ace\" <b>O'Neil</b>, Jr|M2||Mazda||12.000|15.000|27.000\n"
              "\n"
              "Class: B\n"
              "B||Di Müller|M3||Mazda||15.000|07.500|22.500\n");
}

TEST_F(PointsExport, CsvUngroupedWholePointsAsTheGridShowsThem)
{
    build(false);
    const QString path = write(PointsExportKind::Csv, view(false), "points.csv");
    EXPECT_EQ(text(csvRows(path)),
              "Class|Class Idx|Name|Member #|Year|Make|Model|05/01/2026|06/01/2026|Total Points\n"
              "|||||||||\n"
              "A||Ann Lee|M1||Mazda||15.000|12|27.000\n"
              "A||Bo \"Ace\" <b>O'Neil</b>, Jr|M2||Mazda||12.000|15|27.000\n"
              "B||Di Müller|M3||Mazda||15.000|7|22.000\n");
}

TEST_F(PointsExport, PageShowsEscapedNamesPositionsByClassAndOurBanner)
{
    build(true);
    const QString path = write(PointsExportKind::Html, view(true), "points.html");
    EXPECT_EQ(text(pageRows(path)),
              "VelmarLogo.jpg\n"
              "https://www.velmartiming.com/\n"
              "Season Class Points\n"
              "Pos|Class|Class Idx|Name|Member #|Year|Make|Model|05/01/2026|06/01/2026|Total Points\n"
              "Street <A>\n"
              "1|A||Ann Lee|M1||Mazda||15.000|12.000|27.000\n"
              "2|A||Bo \"Ace\" <b>O'Neil</b>, Jr|M2||Mazda||12.000|15.000|27.000\n"
              "Bravo\n"
              "1|B||Di Müller|M3||Mazda||15.000|07.500|22.500");
}

TEST_F(PointsExport, ZdxPageIsOneListWithWholeNumbers)
{
    build(false);
    const QString path = write(PointsExportKind::Html, view(false, false), "points.html");
    EXPECT_EQ(text(pageRows(path)),
              "VelmarLogo.jpg\n"
              "https://www.velmartiming.com/\n"
              "Season ZDX Points\n"
              "Pos|Class|Class Idx|Name|Member #|Year|Make|Model|05/01/2026|06/01/2026|Total Points\n"
              "1|A||Ann Lee|M1||Mazda||15|12|27\n"
              "2|A||Bo \"Ace\" <b>O'Neil</b>, Jr|M2||Mazda||12|15|27\n"
              "3|B||Di Müller|M3||Mazda||15|7|22");
}

// Class names a public registration can bring (formulas, commas and quotes
// that try to open cells of their own), grouped and not: read back by
// Python's csv module, every class heading is one whole cell "Class: " and
// the name, and no cell is one a spreadsheet takes as a formula.
TEST_F(PointsExport, HostileClassNamesStayWholeCellsAndNeverFormulas)
{
    const QStringList names = test::hostileClassNames();
    table.reset(1);
    for (int i = 0; i < names.size(); ++i) {
        SeasonEntry e;
        e.classDes = names[i];
        e.name = QStringLiteral("Driver ") + QString::number(i);
        e.memberId = QStringLiteral("M") + QString::number(i);
        e.pointsText = QStringLiteral("10");
        e.classPosition = i;
        table.AddSeasonRow(e, 0);
    }
    whole = table.computeTotals(0);
    table.sort(SeasonMode::Class);
    table.eventHeadings() = QStringList{QStringLiteral("05/01/2026")};
    classes.clear();
    for (const bool group : {true, false}) {
        SCOPED_TRACE(group ? "grouped" : "not grouped");
        PointsExportView v = view(group);
        v.listedEvents = 1;
        const QJsonArray rows = csvRows(write(PointsExportKind::Csv, v, "points.csv"));
        QStringList headings, firstCells;
        for (const QJsonValue &r : rows) {
            const QJsonArray cells = r.toArray();
            for (const QJsonValue &c : cells)
                EXPECT_FALSE(test::isFormulaCell(c.toString())) << c.toString().toStdString() << "\n" << text(rows);
            if (!cells.isEmpty() && cells[0].toString().startsWith(QStringLiteral("Class: "))) {
                EXPECT_EQ(cells.size(), 1) << text(rows);
                headings << cells[0].toString();
            }
            if (cells.size() > 2 && cells[2].toString().startsWith(QStringLiteral("Driver ")))
                firstCells << cells[0].toString();
        }
        QStringList expected, expectedFirst;
        for (const QString &n : names) {
            expected << QStringLiteral("Class: ") + n;
            expectedFirst << (test::isFormulaCell(n) ? QLatin1Char('\'') + n : n);
        }
        headings.sort();
        expected.sort();
        firstCells.sort();
        expectedFirst.sort();
        EXPECT_EQ(headings, group ? expected : QStringList()) << text(rows);
        EXPECT_EQ(firstCells, expectedFirst) << text(rows);
    }
}

TEST_F(PointsExport, AFileThatCannotBeWrittenIsReported)
{
    build(false);
    QFile blocker(dataPath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const PointsExportKind kind : {PointsExportKind::Csv, PointsExportKind::Html}) {
        const QString path = blocker.fileName() + QStringLiteral("/points.out");
        QString message;
        EXPECT_FALSE(writeKind(kind, view(false), path, &message));
        EXPECT_EQ(message, QStringLiteral("Error creating export file ") + path);
    }
}

// Golden files of the points table exported as CSV and as a page: class
// points grouped by class with a fraction, and ZDX points in one list.
TEST_F(PointsExport, GoldenCsvAndPageOfClassAndZdxPoints)
{
    build(true);
    const struct {
        const char *golden;
        bool group, classPoints;
    } cases[] = {
        {"class-points-grouped", true, true},
        {"zdx-points", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        const PointsExportView v = view(c.group, c.classPoints);
        QString message;
        const QString csv = dataPath(QStringLiteral("points.csv")), page = dataPath(QStringLiteral("points.html"));
        ASSERT_TRUE(WritePointsCsv(v, csv, &message)) << message.toStdString();
        ASSERT_TRUE(WritePointsHtml(v, page, &message)) << message.toStdString();
        for (const auto &[path, ext] : {std::pair{csv, "csv"}, std::pair{page, "html"}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            vm::test::ExpectGolden(QStringLiteral("points/%1.%2").arg(QLatin1String(c.golden), QLatin1String(ext)), f.readAll());
        }
    }
}

} // namespace
} // namespace vm::seasonpoints

// The results PDF by category on both engines, read back with pdftotext:
// categories with and without classes, classes between their rules with
// the entrants in finishing order, trophy marks by class size, the times in
// a row after the name, page breaks inside a class with the page numbers,
// and a failed write leaving the file that was there; every run in a column
// of its own whatever the number of runs and the texts' widths (the drawn
// words' positions kept as a golden file).

#include "reportfixture.h"

#include "golden.h"
#include "reports/resultspdf.h"

#include <QXmlStreamReader>

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace vm::test {
namespace {

using namespace vm::reports;

class ResultsPdfTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (HasFatalFailure())
            return;
        run("DELETE FROM EventCategories");
        run("DELETE FROM CombTimes");
        run("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (1, 'Street', 0)");
        run("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (2, 'Empty', 1)");
        run("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (3, 'Race', 2)");
        cls("SM", 2, 1, 2, 0, 1.0, 1);
        cls("STR", 1, 1, 2, 0, 1.0, 1);
        cls("NONE", 3, 1, 2, 0, 1.0, 3);
    }
    void placed(const QString &cls, const QString &number, const QString &first, const QString &last, int pos)
    {
        car(cls, number, first, last, QString(cls + number));
        run("UPDATE Driver SET DR_Fin_Pos = ? WHERE DR_ClassDes = ? AND DR_Number = ?", {pos, cls, number});
    }
    void time(const QString &cls, const QString &number, int order, const QString &corrected)
    {
        run("INSERT INTO CombTimes (CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_ORDER, CT_CorrectedTime)"
            " VALUES (?, ?, ?, 1, ?, ?)",
            {QString(cls + number), cls, number, order, corrected});
    }
    QString pdfText(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    struct Word {
        int page;
        double x0, x1, y0;
        QString text;
    };
    // The drawn words with their boxes, in points from the page's top left.
    std::vector<Word> pdfWords(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        QXmlStreamReader xml(p.readAllStandardOutput());
        std::vector<Word> out;
        int page = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("page")) {
                ++page;
            } else if (xml.name() == QLatin1String("word")) {
                const auto a = xml.attributes();
                Word w{page, a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("xMax")).toDouble(),
                       a.value(QLatin1String("yMin")).toDouble(), {}};
                w.text = xml.readElementText();
                out.push_back(w);
            }
        }
        return out;
    }
    // The text's lines, blanks between words shrunk to one.
    static QStringList lines(const QString &text)
    {
        QStringList out;
        for (QString l : text.split(QLatin1Char('\n'))) {
            l = l.simplified();
            if (!l.isEmpty())
                out << l;
        }
        return out;
    }
};

TEST_P(ResultsPdfTest, CategoriesClassesPlacesAndTimes)
{
    // SM: four entrants, two trophies; stored out of place order.
    placed("SM", "12", "Ann", "Ash", 3);
    placed("SM", "7", "Bo", "Bell", 1);
    placed("SM", "30", "Cy", "Cole", 4);
    placed("SM", "9", "Di", "Dunn", 2);
    // STR: three entrants, one trophy.
    placed("STR", "1", "Ed", "Eck", 2);
    placed("STR", "2", "Flo", "Fay", 1);
    placed("STR", "3", "Gus", "Gil", 3);
    time("SM", "7", 2, "45.120");
    time("SM", "7", 1, "44.980");
    time("SM", "7", 3, "DNF");
    time("sm", "9", 1, "46.500"); // the class compared as the engines do

    QStringList status;
    QString path, error;
    ASSERT_TRUE(PrintResultsPdf(db(), [&](const QString &s) { status << s; }, &path, &error)) << error.toStdString();
    EXPECT_EQ(path, ResultsPdfPath());
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Results.pdf")));
    EXPECT_EQ(status.join(QLatin1Char('|')).toStdString(), "Computing STR|Computing SM|Computing NONE");
    const QStringList l = lines(pdfText(path));
    const QStringList expected{"Street Category", "STR class", "T 1 2 Flo Fay", "2 1 Ed Eck", "3 3 Gus Gil",
                               "SM class",        "T 1 7 Bo Bell 44.980 45.120 DNF", "T 2 9 Di Dunn 46.500",
                               "3 12 Ann Ash",    "4 30 Cy Cole", "Empty Category", "Race Category", "NONE class",
                               "Page 1"};
    EXPECT_EQ(l.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

TEST_P(ResultsPdfTest, PageBreaksInsideAClassAndNumbersEveryPage)
{
    for (int i = 1; i <= 90; ++i)
        placed("SM", QString::number(i), QStringLiteral("First%1").arg(i), QStringLiteral("Last"), i);
    QString path, error;
    ASSERT_TRUE(PrintResultsPdf(db(), {}, &path, &error)) << error.toStdString();
    const QString text = pdfText(path);
    SCOPED_TRACE(text.toStdString());
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    // The class goes on over the break, every entrant once, every page numbered.
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("First1 Last")));
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("First90 Last")));
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("First\\d+ Last"))), 90);
    for (int i = 0; i < pages.size(); ++i)
        if (!pages.at(i).trimmed().isEmpty()) {
            EXPECT_TRUE(pages.at(i).contains(QStringLiteral("Page %1").arg(i + 1))) << i;
        }
}

TEST_P(ResultsPdfTest, FailedReadLeavesTheFileThatWasThere)
{
    const QString path = dataPath(QStringLiteral("Results.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier results");
    old.close();
    run("DROP TABLE EventCategories");
    QString error;
    EXPECT_FALSE(WriteResultsPdf(db(), path, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier results"));
}

TEST_P(ResultsPdfTest, GoldenEveryRunInAColumnOfItsOwn)
{
    // Wide and narrow times, penalties and status words, four to eleven
    // runs (more than one line holds), and a long name.
    struct Case {
        const char *number;
        const char *first;
        const char *last;
        QStringList runs;
    };
    const std::vector<Case> cases{
        {"1", "Ann", "Ash", {"47.880(1)", "46.100", "45.900", "48.250(2,1)"}},
        {"2", "Bo", "Bell", {"DNF", "47.880(1)", "RRN", "44.010", "45.000", "46.000", "47.000", "48.000"}},
        {"3", "Cy", "Cole", {"1.5", "100.345(10,2)", "DNS", "49.999", "50.000", "51.000", "52.000", "53.000", "54.000",
                            "55.000", "56.000"}},
        {"4", "Maximilian-Alexander", "Featherstonehaugh-Worthington", {"43.611", "43.800"}},
    };
    int pos = 1;
    for (const Case &c : cases) {
        placed("SM", QLatin1String(c.number), QLatin1String(c.first), QLatin1String(c.last), pos++);
        for (int i = 0; i < c.runs.size(); ++i)
            time("SM", QLatin1String(c.number), i + 1, c.runs.at(i));
    }
    QString path, error;
    ASSERT_TRUE(PrintResultsPdf(db(), {}, &path, &error)) << error.toStdString();
    const std::vector<Word> words = pdfWords(path);
    ASSERT_FALSE(words.empty());
    // A run's words: every word of a case's run texts, in order, after its name.
    auto isRun = [](const QString &w) {
        static const QRegularExpression re(QStringLiteral("^(\\d+(\\.\\d+)?(\\(\\d+(,\\d+)?\\))?|DNF|DNS|RRN)$"));
        return re.match(w).hasMatch();
    };
    // The runs of each entrant as drawn: the run words at or below its
    // name's line and above the next entrant's, line by line, left to right.
    std::vector<double> nameY(cases.size(), -1);
    for (const Word &w : words)
        for (size_t i = 0; i < cases.size(); ++i)
            if (w.text == QLatin1String(cases[i].last))
                nameY[i] = w.y0;
    std::vector<std::vector<const Word *>> drawn(cases.size());
    for (const Word &w : words) {
        if (!isRun(w.text) || w.x0 < 200)
            continue;
        int owner = -1;
        for (size_t i = 0; i < cases.size(); ++i)
            if (nameY[i] >= 0 && nameY[i] <= w.y0 + 0.5 && (owner < 0 || nameY[i] > nameY[owner]))
                owner = int(i);
        if (owner >= 0)
            drawn[owner].push_back(&w);
    }
    for (auto &runs : drawn)
        std::sort(runs.begin(), runs.end(), [](const Word *a, const Word *b) {
            return std::abs(a->y0 - b->y0) > 0.5 ? a->y0 < b->y0 : a->x0 < b->x0;
        });
    std::map<int, std::pair<double, double>> column; // column index: left edge, widest right edge
    for (size_t i = 0; i < cases.size(); ++i) {
        QStringList seen;
        for (const Word *w : drawn[i])
            seen << w->text;
        ASSERT_EQ(int(drawn[i].size()), int(cases[i].runs.size()))
            << cases[i].number << ": " << seen.join(QLatin1Char(' ')).toStdString();
        for (size_t r = 0; r < drawn[i].size(); ++r)
            EXPECT_EQ(drawn[i][r]->text, cases[i].runs.at(int(r))) << cases[i].number << " run " << r + 1;
    }
    // Runs that stand on one line of an entrant go left to right; the first
    // run of each line starts at one left edge, and run k of every line of
    // every entrant at the same left edge as every other run k.
    const double first = drawn[0][0]->x0;
    int perLine = 0;
    for (size_t r = 0; r < drawn[2].size(); ++r)
        if (std::abs(drawn[2][r]->y0 - drawn[2][0]->y0) < 1)
            ++perLine;
    ASSERT_GE(perLine, 2);
    ASSERT_LT(perLine, 11) << "eleven runs did not go on under the first ones";
    for (size_t i = 0; i < cases.size(); ++i)
        for (size_t r = 0; r < drawn[i].size(); ++r) {
            const Word &w = *drawn[i][r];
            const int k = int(r) % perLine;
            auto it = column.find(k);
            if (it == column.end())
                column[k] = {w.x0, w.x1};
            else {
                EXPECT_NEAR(w.x0, it->second.first, 0.6) << cases[i].number << " run " << r + 1 << " " << w.text.toStdString();
                it->second.second = std::max(it->second.second, w.x1);
            }
            if (k == 0) {
                EXPECT_NEAR(w.x0, first, 0.6) << cases[i].number << " run " << r + 1;
            }
            if (k > 0) {
                EXPECT_NEAR(w.y0, drawn[i][r - 1]->y0, 0.6) << cases[i].number << " run " << r + 1;
            }
        }
    // No run reaches into the next column, nor past the page's right margin.
    for (auto it = column.begin(); it != column.end(); ++it) {
        const auto next = std::next(it);
        if (next != column.end()) {
            EXPECT_LT(it->second.second, next->second.first) << "column " << it->first + 1;
        }
        EXPECT_LE(it->second.second, 612 - 18 + 0.5) << "column " << it->first + 1;
    }
    // The long name ends before the first run.
    for (const Word &w : words)
        if (w.text == QLatin1String("Featherstonehaugh-Worthington")) {
            EXPECT_LT(w.x1, first);
        }
    // The drawn words and where they stand, to the point.
    QString golden;
    for (const Word &w : words)
        golden += QStringLiteral("%1 %2 %3 %4\n").arg(w.page).arg(qRound(w.x0)).arg(qRound(w.y0)).arg(w.text);
    ExpectGolden(QStringLiteral("reports/Results-columns.txt"), golden);
    // What the pages draw (the document's own drawer, not the line pages of
    // the other reports): every glyph, rule and box where it stands.
    ExpectGoldenPdfDrawing(QStringLiteral("reports/Results-columns.pdf.draw"), path);
}

VM_INSTANTIATE_ENGINES(ResultsPdfTest);

} // namespace
} // namespace vm::test

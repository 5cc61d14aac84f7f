// The results PDF by category on both engines, read back with pdftotext:
// categories with and without classes, classes between their rules with
// the entrants in finishing order, trophy marks by class size, the times in
// a row after the name, page breaks inside a class with the page numbers,
// and a failed write leaving the file that was there.

#include "reportfixture.h"

#include "reports/resultspdf.h"

#include <QProcess>
#include <QRegularExpression>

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

VM_INSTANTIATE_ENGINES(ResultsPdfTest);

} // namespace
} // namespace vm::test

// The barcode label document on both engines: opened as zip/XML, its
// barcodes decoded by zbarimg.
#include "papertestsupport.h"
#include "plants.h"
#include "spreadsheets/reports.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

class LabelsTest : public test::PaperworkTest {
protected:
    void SetUp() override
    {
        test::PaperworkTest::SetUp();
        addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
        const struct {
            const char *number, *first, *last;
            std::optional<QString> member;
        } people[] = {
            {"10", "Zoe", "Adams", QStringLiteral("A_100")},
            {"2", "Al", "Baker", QStringLiteral(" 2002 ")},
            {"7", "Amy", "Adams", std::nullopt},
            {"30", "Cy", "Cole", QStringLiteral("3003")},
        };
        for (const auto &p : people) {
            test::Entrant e;
            e.classDes = QStringLiteral("SS");
            e.number = QLatin1String(p.number);
            e.name = QLatin1String(p.first);
            e.lastName = QLatin1String(p.last);
            e.member = p.member;
            addEntrant(e);
        }
    }
    test::LabelDocument labels(bool byLastName, bool includeClass)
    {
        const ReportOutcome out = CreateBarcodeLabels(context(), byLastName, includeClass);
        EXPECT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString();
        EXPECT_TRUE(out.path.endsWith(QStringLiteral(".odt")));
        test::LabelDocument doc = test::ReadLabels(out.path);
        EXPECT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
        return doc;
    }
    // The label cells in order: row by row, columns 1, 3 and 5.
    static std::vector<test::LabelCell> cells(const test::LabelDocument &doc)
    {
        std::vector<test::LabelCell> out;
        for (const auto &row : doc.rows)
            for (size_t col = 0; col < row.size(); col += 2)
                out.push_back(row[col]);
        return out;
    }
    static QStringList captions(const test::LabelCell &c)
    {
        // The last two paragraphs: caption line and name.
        return c.texts.mid(std::max<qsizetype>(0, c.texts.size() - 2));
    }
};

TEST_P(LabelsTest, ByLastName)
{
    const test::LabelDocument doc = labels(true, false);
    ASSERT_EQ(doc.rows.size(), 10u);
    ASSERT_EQ(doc.rows[0].size(), 5u);
    const auto c = cells(doc);
    EXPECT_EQ(captions(c[0]), QStringList({QString(), QStringLiteral("Amy Adams")}));
    EXPECT_TRUE(c[0].barcodes.isEmpty()); // no member number, no bars
    EXPECT_EQ(captions(c[1]), QStringList({QStringLiteral("A-100"), QStringLiteral("Zoe Adams")}));
    EXPECT_EQ(c[1].barcodes, QStringList({QStringLiteral("A-100"), QStringLiteral("A-100")}));
    EXPECT_EQ(captions(c[2]), QStringList({QStringLiteral("2002"), QStringLiteral("Al Baker")}));
    EXPECT_EQ(c[2].barcodes, QStringList({QStringLiteral("2002"), QStringLiteral("2002")}));
    EXPECT_EQ(captions(c[3]), QStringList({QStringLiteral("3003"), QStringLiteral("Cy Cole")}));
    EXPECT_TRUE(doc.rows[0][1].barcodes.isEmpty()); // the spacer
    EXPECT_TRUE(captions(c[4]).join(QString()).isEmpty());
}

TEST_P(LabelsTest, ByCarNumberWithAndWithoutClass)
{
    for (const bool withClass : {true, false}) {
        const test::LabelDocument doc = labels(false, withClass);
        const auto c = cells(doc);
        ASSERT_GE(c.size(), 4u);
        // Car numbers in text order: 10, 2, 30, 7.
        const QStringList numbers = {QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("7")};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(captions(c[size_t(i)]).value(0), withClass ? numbers[i] + QStringLiteral(" SS") : numbers[i]) << i;
        EXPECT_EQ(captions(c[0]).value(1), QStringLiteral("Zoe Adams"));
        EXPECT_EQ(c[0].barcodes, QStringList({QStringLiteral("A-100"), QStringLiteral("A-100")}));
    }
}

TEST_P(LabelsTest, PastAPage)
{
    for (int n : {30, 31}) {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Driver")).ok());
        addEntrants(QStringLiteral("SS"), n, 100);
        const test::LabelDocument doc = labels(false, false);
        // Thirty labels fill ten rows; the thirtieth brings ten more.
        EXPECT_EQ(doc.rows.size(), 20u) << n;
        const auto c = cells(doc);
        EXPECT_EQ(captions(c[29]).value(0), QStringLiteral("129"));
        if (n == 31) {
            EXPECT_EQ(captions(doc.rows[10][0]).value(0), QStringLiteral("130"));
            EXPECT_EQ(doc.rows[10][0].barcodes, QStringList({QStringLiteral("MSS130"), QStringLiteral("MSS130")}));
        } else {
            EXPECT_TRUE(captions(doc.rows[10][0]).join(QString()).isEmpty());
        }
    }
}

// The label document and a workbook in an event folder other accounts may
// write to: a link, a dangling link, a folder or another user's file at the
// name is refused with a message naming the file, whatever it points to left
// alone, under umask 022 and 000; a new file is 0644 whatever the umask.
TEST_P(LabelsTest, PlantedNamesOfTheDocumentAndWorkbooksAreRefused)
{
    auto written = [](const ReportOutcome &out, QString *message) {
        *message = out.message;
        return out.kind == ReportOutcome::Kind::Written;
    };
    const QString folder = context().folder;
    QTemporaryDir victims;
    vm::test::checkOutputPlants(
        {{QStringLiteral("Barcode Labels.odt"), QDir(folder).filePath(QStringLiteral("Barcode Labels.odt")),
          [&](QString *m) { return written(CreateBarcodeLabels(context(), true, false), m); }},
         {QStringLiteral("a workbook (Missing Membership Numbers.xlsx)"),
          QDir(folder).filePath(QStringLiteral("Missing Membership Numbers.xlsx")),
          [&](QString *m) { return written(CreateMissingMembershipReport(context()), m); }}},
        victims.path());
}

VM_INSTANTIATE_ENGINES(LabelsTest);

} // namespace
} // namespace vm::spreadsheets

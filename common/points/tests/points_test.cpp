// The points rules: the formula evaluator, the points control file and the
// table's minimum and words.

#include "core/datafile.h"
#include "core/numformat.h"
#include "points/formula.h"
#include "points/pointstable.h"
#include "fixtures.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>

namespace vm::points {
namespace {

struct FormulaCase {
    const char *formula;
    double value;
};

TEST(PointsFormula, EvaluatesTheArithmeticOfThePointsFiles)
{
    const FormulaCase cases[] = {
        {"15", 15},
        {" 12 ", 12},
        {".500", 0.5},
        {"45.123", 45.123},
        {"1.5E2", 150},
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"10-4-3", 3},
        {"100/4/5", 5},
        {"2^3^2", 64},      // groups from the left
        {"-2^2", -4},       // ^ binds before the sign
        {"2^-1", 0.5},
        {"--3", 3},
        {"7\\2", 3},        // whole division
        {"-7\\2", -3},
        {"7 Mod 3", 1},
        {"7 mod 3 + 1", 2},
        {"2.5\\1", 2},      // sides rounded halves to even first
        {"100*45.5/50.05", 100 * 45.5 / 50.05},
        {"100 * 45.5 / 45.5", 100},
        {"45.5*0", 0},
        {"Abs(-3)", 3},
        {"INT(-2.5)", -3},
        {"Fix(-2.5)", -2},
        {"Round(2.5)", 2},
        {"Round(3.5)", 4},
        {"Round(1.2345, 3)", 1.234},
        {"Round(1.2355, 3)", 1.236},
        {"Sqr(16)", 4},
        {"Sgn(-0.1)", -1},
        {"CInt(2.5)", 2},
        {"CLng(3.5)", 4},
        {"CDbl(.25)", 0.25},
        {"Max(1, 2, 3) - Min(4, 5)", -1},
        {"Exp(0)+Log(1)", 1},
    };
    for (const auto &c : cases) {
        const FormulaResult r = EvaluateFormula(QString::fromLatin1(c.formula));
        EXPECT_TRUE(r.ok()) << c.formula << ": " << r.description.toStdString();
        EXPECT_NEAR(r.value, c.value, 1e-9) << c.formula;
    }
}

struct ErrorCase {
    const char *formula;
    FormulaError error;
    const char *named; // the description, upper-cased, holds this
};

TEST(PointsFormula, NamesDivideAndOverflowAndRefusesAnythingElse)
{
    const ErrorCase cases[] = {
        {"1/0", FormulaError::Divide, "DIVIDE"},
        {"45.5/(3-3)", FormulaError::Divide, "DIVIDE"},
        {"7\\0.2", FormulaError::Divide, "DIVIDE"},
        {"7 Mod 0", FormulaError::Divide, "DIVIDE"},
        {"0^-1", FormulaError::Divide, "DIVIDE"},
        {"1E308*10", FormulaError::Overflow, "OVERFLOW"},
        {"10^400", FormulaError::Overflow, "OVERFLOW"},
        {"CInt(40000)", FormulaError::Overflow, "OVERFLOW"},
        {"Exp(1000)", FormulaError::Overflow, "OVERFLOW"},
        {"Sqr(-1)", FormulaError::Domain, "INVALID"},
        {"1+", FormulaError::Syntax, "SYNTAX"},
        {"(1+2", FormulaError::Syntax, "SYNTAX"},
        {"1 2", FormulaError::Syntax, "SYNTAX"},
        {"dr_total*2", FormulaError::Syntax, "SYNTAX"}, // a word left unreplaced
        {"%1/45.5", FormulaError::Syntax, "SYNTAX"},
        {"CreateObject(1)", FormulaError::Syntax, "SYNTAX"},
        {"Abs(1,2)", FormulaError::Syntax, "SYNTAX"},
        {"\"15\"", FormulaError::Syntax, "SYNTAX"},
        {".", FormulaError::Syntax, "SYNTAX"},
        {"1e", FormulaError::Syntax, "SYNTAX"},
        {"1=1", FormulaError::Syntax, "SYNTAX"},
    };
    for (const auto &c : cases) {
        const FormulaResult r = EvaluateFormula(QString::fromLatin1(c.formula));
        EXPECT_EQ(r.error, c.error) << c.formula;
        EXPECT_TRUE(r.description.toUpper().contains(QLatin1String(c.named)))
            << c.formula << ": " << r.description.toStdString();
        EXPECT_EQ(r.value, 0) << c.formula;
    }
}

TEST(PointsFormula, AnEmptyFormulaCountsAsNoPoints)
{
    for (const char *f : {"", "   "}) {
        const FormulaResult r = EvaluateFormula(QString::fromLatin1(f));
        EXPECT_TRUE(r.ok());
        EXPECT_TRUE(r.empty);
        EXPECT_EQ(r.value, 0);
    }
}

TEST(PointsFormula, DeepNestingIsASyntaxErrorNotACrash)
{
    EXPECT_EQ(EvaluateFormula(QString(100000, QLatin1Char('('))).error, FormulaError::Syntax);
    EXPECT_EQ(EvaluateFormula(QString(100000, QLatin1Char('-')) + QLatin1Char('1')).error, FormulaError::Syntax);
    EXPECT_TRUE(EvaluateFormula(QString(50, QLatin1Char('(')) + QLatin1Char('1') + QString(50, QLatin1Char(')'))).ok());
}

// Noise around a valid formula: every result is a value or a described
// error, and a finite value is never produced from a formula that has none.
TEST(PointsFormula, NoiseAroundAFormulaGivesAValueOrAnError)
{
    const QString base = QStringLiteral("100*(45.5/50.25)+Round(2.5)-7\\2 Mod 3^2");
    const QString alphabet = QStringLiteral("0123456789.+-*/\\^() ,eEMmodx%\"=");
    QRandomGenerator rng(4711);
    for (int i = 0; i < 5000; ++i) {
        QString f = base;
        const int edits = 1 + int(rng.bounded(4));
        for (int e = 0; e < edits; ++e) {
            const int at = int(rng.bounded(f.size() + 1));
            const QChar c = alphabet[int(rng.bounded(alphabet.size()))];
            switch (rng.bounded(3)) {
            case 0: f.insert(at, c); break;
            case 1: if (at < f.size()) f.remove(at, 1); break;
            default: if (at < f.size()) f[at] = c; break;
            }
        }
        const FormulaResult r = EvaluateFormula(f);
        if (r.ok())
            EXPECT_TRUE(std::isfinite(r.value)) << f.toStdString();
        else
            EXPECT_FALSE(r.description.isEmpty()) << f.toStdString();
    }
}

class PointsFileTest : public vm::test::TempDataFolder {
protected:
    QString write(const QString &name, const QByteArray &plain)
    {
        const QString path = dataPath(name);
        vm::test::writeShippedFile(path, plain);
        return path;
    }
};

TEST_F(PointsFileTest, FillsPlacesMinimumAndFormulas)
{
    const QString path = write(QStringLiteral("Points.dll"),
                               "1=20\n2=DR_TOTAL*0\n\n  \n3=100*%1/DR_TOTAL=ignored\nMinPoints=5.50x\n2.5=8\n4= 7 \n");
    PointsTable table = EmptyPointsTable(kClassPointsSlots);
    table[50] = QStringLiteral("kept");
    const PointsFileResult r = ReadPointsControlFile(path, table);
    ASSERT_EQ(r.status, PointsFileStatus::Read) << r.error.toStdString();
    EXPECT_EQ(table[0], QStringLiteral("5.5"));
    EXPECT_EQ(table[1], QStringLiteral("20"));
    EXPECT_EQ(table[2], QStringLiteral("8")); // 2.5 rounds to the even 2; the later line wins
    EXPECT_EQ(table[3], QStringLiteral("100*%1/DR_TOTAL"));
    EXPECT_EQ(table[4], QStringLiteral(" 7 "));
    EXPECT_EQ(table[50], QStringLiteral("kept"));
    EXPECT_EQ(MinimumPoints(table), 5.5);
    EXPECT_EQ(WithMinimum(table, 0), 5.5);
    EXPECT_EQ(WithMinimum(table, 6), 6);
}

TEST_F(PointsFileTest, WithoutAMinimumLineThereIsNoMinimum)
{
    const QString path = write(QStringLiteral("ZdxPoints.dll"), "1=300\n300=1\n");
    PointsTable table = EmptyPointsTable(kZdxPointsSlots);
    ASSERT_EQ(ReadPointsControlFile(path, table).status, PointsFileStatus::Read);
    EXPECT_EQ(table[0], QStringLiteral("-9999"));
    EXPECT_EQ(table[300], QStringLiteral("1"));
    EXPECT_EQ(WithMinimum(table, -40), -40);
}

TEST_F(PointsFileTest, AMissingFileLeavesTheTable)
{
    PointsTable table = DefaultClassPointsTable();
    const PointsTable before = table;
    EXPECT_EQ(ReadPointsControlFile(dataPath(QStringLiteral("Points.dll")), table).status, PointsFileStatus::Missing);
    EXPECT_EQ(table, before);
}

TEST_F(PointsFileTest, ALineWithoutEqualsOrAPlaceOutsideTheTableFails)
{
    struct Case {
        QByteArray text;
        int keptSlot; // set before the fault
    } cases[] = {{"1=15\n2 15\n3=10\n", 1}, {"1=15\n101=3\n", 1}, {"1=15\n-1=3\n", 1}};
    for (const auto &c : cases) {
        const QString path = write(QStringLiteral("Points.dll"), c.text);
        PointsTable table = EmptyPointsTable(kClassPointsSlots);
        const PointsFileResult r = ReadPointsControlFile(path, table);
        EXPECT_EQ(r.status, PointsFileStatus::Error) << c.text.toStdString();
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(table[size_t(c.keptSlot)], QStringLiteral("15"));
        EXPECT_TRUE(table[3].isEmpty());
    }
}

TEST(PointsTable, TheBuiltInClassTable)
{
    const PointsTable t = DefaultClassPointsTable();
    ASSERT_EQ(t.size(), size_t(kClassPointsSlots));
    const int expected[] = {15, 12, 10, 8, 7, 6, 5, 4, 3, 2};
    for (int place = 1; place <= 10; ++place)
        EXPECT_EQ(t[size_t(place)], QString::number(expected[place - 1]));
    for (int place = 11; place <= 25; ++place)
        EXPECT_EQ(t[size_t(place)], QStringLiteral("1"));
    EXPECT_TRUE(t[26].isEmpty());
    EXPECT_EQ(MinimumPoints(t), kNoMinimum);
    EXPECT_EQ(WithMinimum(t, -3), -3);
}

TEST(PointsTable, OnlyTheCapitalisedWordIsReplaced)
{
    EXPECT_TRUE(UsesFormulaWord(QStringLiteral("dr_total*2"), QStringLiteral("DR_TOTAL")));
    EXPECT_EQ(ReplaceFormulaWord(QStringLiteral("dr_total*2+DR_TOTAL"), QStringLiteral("DR_TOTAL"), QStringLiteral("45.5")),
              QStringLiteral("dr_total*2+45.5"));
    EXPECT_EQ(ReplaceFormulaWord(QStringLiteral("100*%1/DR_TOTAL"), QStringLiteral("%1"), QStringLiteral("45.5")),
              QStringLiteral("100*45.5/DR_TOTAL"));
}

} // namespace
} // namespace vm::points

// Text and value helpers: one table of cases per function.
#include "core/textutil.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace vm;

namespace
{

std::string joinFields(const QStringList &l)
{
    // Fields shown as [a][b][] so empty fields are visible.
    std::string out;
    for (const QString &s : l)
        out += "[" + s.toStdString() + "]";
    return out;
}

// ------------------------------------------------------------ TrophiesForEntries

struct TrophyCase {
    qint16 entries;
    qint16 trophies;
};

const TrophyCase kTrophyCases[] = {
    { 0, 0 },
    { 1, 1 },
    { 3, 1 },
    { 4, 2 },
    { 6, 2 },
    { 7, 3 },
    { 9, 3 },
    { 10, 4 },
    { 13, 4 },
    { 14, 5 },
    { 17, 5 },
    { 18, 6 },
    { 30, 9 },
    { -1, 0 },
    { 32767, 8193 },
};

class TrophiesTable : public ::testing::TestWithParam<TrophyCase>
{
};

TEST_P(TrophiesTable, FollowsTheClassSizeRule)
{
    EXPECT_EQ(TrophiesForEntries(GetParam().entries), GetParam().trophies)
        << GetParam().entries << " entries";
}

INSTANTIATE_TEST_SUITE_P(Cases, TrophiesTable, ::testing::ValuesIn(kTrophyCases));

// ------------------------------------------------------------ PaymentMethodName

struct PaymentCase {
    int code;
    const char *name;
};

const PaymentCase kPaymentCases[]
    = { { 0, "Check" }, { 1, "MC/Visa" }, { 2, "Cash" }, { 3, "Other" }, { -1, "Other" }, { 99, "Other" } };

class PaymentTable : public ::testing::TestWithParam<PaymentCase>
{
};

TEST_P(PaymentTable, NamesTheMethod)
{
    EXPECT_EQ(PaymentMethodName(GetParam().code).toStdString(), std::string(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Cases, PaymentTable, ::testing::ValuesIn(kPaymentCases));

// ------------------------------------------------------------ RightAlignText / LeftAlignText

struct AlignCase {
    const char *text;
    int width;
    const char *right;
    const char *left;
};

const AlignCase kAlignCases[] = {
    { "12345", 3, "345", "123" },
    { "12345", 5, "12345", "12345" },
    { "12", 5, "   12", "12   " },
    { "", 3, "   ", "   " },
    { "abc", 0, "", "" },
    { "abc", -2, "", "" },
};

class AlignTable : public ::testing::TestWithParam<AlignCase>
{
};

TEST_P(AlignTable, PadsOrCuts)
{
    const AlignCase &c = GetParam();
    EXPECT_EQ(RightAlignText(QString::fromUtf8(c.text), c.width).toStdString(), std::string(c.right));
    EXPECT_EQ(LeftAlignText(QString::fromUtf8(c.text), c.width).toStdString(), std::string(c.left));
}

INSTANTIATE_TEST_SUITE_P(Cases, AlignTable, ::testing::ValuesIn(kAlignCases));

// ------------------------------------------------------------ IsDigitChar / IsLetterChar

struct CharCase {
    const char *text;
    bool digit;
    bool letter;
};

const CharCase kCharCases[] = {
    { "", false, false },
    { "0", true, false },
    { "9x", true, false },
    { "a", false, true },
    { "Z9", false, true },
    { "z", false, true },
    { " 1", false, false },
    { "-", false, false },
    { "\xc3\xa9", false, false }, // e with an accent is not a letter here
    { "\xc3\x89", false, false }, // nor its capital
    { "_", false, false },
    { "[", false, false },
    { "@", false, false },
};

class CharTable : public ::testing::TestWithParam<CharCase>
{
};

TEST_P(CharTable, TestsTheFirstCharacter)
{
    const CharCase &c = GetParam();
    EXPECT_EQ(IsDigitChar(QString::fromUtf8(c.text)), c.digit) << "IsDigitChar(\"" << c.text << "\")";
    EXPECT_EQ(IsLetterChar(QString::fromUtf8(c.text)), c.letter) << "IsLetterChar(\"" << c.text << "\")";
}

INSTANTIATE_TEST_SUITE_P(Cases, CharTable, ::testing::ValuesIn(kCharCases));

// ------------------------------------------------------------ CutAtNull

TEST(CutAtNull, Table)
{
    struct {
        QString text;
        QString expected;
    } cases[] = {
        { QString(), QString() },
        { QStringLiteral("abc"), QStringLiteral("abc") },
        { QString::fromUtf16(u"ab\0cd", 5), QStringLiteral("ab") },
        { QString::fromUtf16(u"\0cd", 3), QString() },
        { QString::fromUtf16(u"abc\0", 4), QStringLiteral("abc") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CutAtNull(c.text), c.expected) << c.text.size();
}

// ------------------------------------------------------------ SplitNonEmpty

struct SplitCase {
    const char *text;
    const char *delimiter;
    const char *fields;
};

const SplitCase kSplitCases[] = {
    { ",a,,b,", ",", "[a][b]" },
    { "a", ",", "[a]" },
    { "", ",", "[]" },
    { ",", ",", "" },
    { ",,,", ",", "" },
    { "a, ,b", ",", "[a][ ][b]" },
    { "a||b||", "||", "[a][b]" },
    { "a,b", "", "[a,b]" },
};

class SplitNonEmptyTable : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitNonEmptyTable, KeepsTheNonEmptyPieces)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(joinFields(SplitNonEmpty(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiter))),
        std::string(c.fields))
        << "\"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitNonEmptyTable, ::testing::ValuesIn(kSplitCases));

// ------------------------------------------------------------ SplitQuotedLine

struct QuotedCase {
    const char *line;
    const char *delimiter;
    char quote;
    const char *fields;
};

const QuotedCase kQuotedCases[] = {
    // The documented cases.
    { "12,'Smith, John',X", ",", '\'', "[12][Smith, John][X]" },
    { "12,'Smith',X", ",", '\'', "[12]['Smith'][X]" },
    { "12,'Smith, John,X", ",", '\'', "[12]['Smith][ John][X]" },
    { "a,,b", ",", '\'', "[a][][b]" },
    { "'a,,b',c", ",", '\'', "[a,,b][c]" },
    // Double quotes, as the registration import uses.
    { "\"Doe, Jane\",\"ES\",42", ",", '"', "[Doe, Jane][\"ES\"][42]" },
    { "\"a,b,c\",d", ",", '"', "[a,b,c][d]" },
    { "1,\"x, y\"", ",", '"', "[1][x, y]" },
    // The closing piece is the first non-empty one ending with the quote.
    { "'a,,',b", ",", '\'', "[a,,][b]" },
    // A piece with a quote inside does not open a field.
    { "'a'b,c'", ",", '\'', "['a'b][c']" },
    // A lone quote both begins and ends with the quote: a field as it stands.
    { "',x", ",", '\'', "['][x]" },
    { "a\tb\t'c\td'", "\t", '\'', "[a][b][c\td]" },
    { "", ",", '"', "" },
    { ",", ",", '"', "[][]" },
};

class SplitQuotedLineTable : public ::testing::TestWithParam<QuotedCase>
{
};

TEST_P(SplitQuotedLineTable, GivesTheFields)
{
    const QuotedCase &c = GetParam();
    EXPECT_EQ(joinFields(SplitQuotedLine(
                  QString::fromUtf8(c.line), QString::fromUtf8(c.delimiter), QLatin1Char(c.quote))),
        std::string(c.fields))
        << "line \"" << c.line << "\"";
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitQuotedLineTable, ::testing::ValuesIn(kQuotedCases));

TEST(SplitQuotedLine, UnclosedQuoteKeepsEveryPiece)
{
    const QString line = QStringLiteral("1,'open,2,3");
    EXPECT_EQ(SplitQuotedLine(line, QStringLiteral(","), QLatin1Char('\'')).size(),
        line.split(QLatin1Char(',')).size());
}

// ------------------------------------------------------------ JoinQuotedLines

struct JoinCase {
    const char *text;
    const char *expected;
};

const JoinCase kJoinCases[] = {
    // First and third lines end with a quote, the second not.
    { "\"a\",\"b\"\r\n\"c\",\"long\r\ntext\"\r\n", "\"a\",\"b\"\r\n\"c\",\"longtext\"" },
    { "\"a\"\r\n\r\n\"b\"", "\"a\"\r\n\"b\"" },
    { "\"x\r\ny\r\nz\"", "\"xyz\"" },
    { "\"a\"\r\nopen", "\"a\"\r\nopen" },
    { "", "" },
    { "\r\n\r\n", "" },
    // A lone LF ends a line too (files written on Linux).
    { "\"a\"\n\"b\n c\"\n", "\"a\"\r\n\"b c\"" },
};

class JoinQuotedLinesTable : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(JoinQuotedLinesTable, RejoinsBrokenRecords)
{
    const JoinCase &c = GetParam();
    EXPECT_EQ(JoinQuotedLines(QString::fromUtf8(c.text)).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinQuotedLinesTable, ::testing::ValuesIn(kJoinCases));

// ------------------------------------------------------------ TimeOfDayBetween

struct BetweenCase {
    const char *t;
    const char *a;
    const char *b;
    bool expected;
};

const BetweenCase kBetweenCases[] = {
    { "12:00:00", "08:00:00", "17:00:00", true },
    { "08:00:00", "08:00:00", "17:00:00", false },
    { "17:00:00", "08:00:00", "17:00:00", false },
    { "07:59:59", "08:00:00", "17:00:00", false },
    { "08:00:01", "08:00:00", "17:00:00", true },
    { "23:00:00", "22:00:00", "02:00:00", false }, // wraps past midnight: never true
    { "01:00:00", "22:00:00", "02:00:00", false },
    { "12:00:00", "12:00:00", "12:00:00", false },
};

class TimeOfDayBetweenTable : public ::testing::TestWithParam<BetweenCase>
{
};

TEST_P(TimeOfDayBetweenTable, ComparesTimesOfDay)
{
    const BetweenCase &c = GetParam();
    const QTime t = QTime::fromString(QString::fromUtf8(c.t), QStringLiteral("hh:mm:ss"));
    const QTime a = QTime::fromString(QString::fromUtf8(c.a), QStringLiteral("hh:mm:ss"));
    const QTime b = QTime::fromString(QString::fromUtf8(c.b), QStringLiteral("hh:mm:ss"));
    EXPECT_EQ(TimeOfDayBetween(t, a, b), c.expected) << c.t << " in " << c.a << ".." << c.b;
    // Dates are ignored.
    EXPECT_EQ(TimeOfDayBetween(QDateTime(QDate(2030, 1, 1), t), QDateTime(QDate(2001, 5, 5), a),
                  QDateTime(QDate(1999, 9, 9), b)),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeOfDayBetweenTable, ::testing::ValuesIn(kBetweenCases));

} // namespace

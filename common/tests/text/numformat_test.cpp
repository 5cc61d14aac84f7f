// Table tests of the formatting module: one table of cases per function.
#include "core/numformat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

using namespace vm;

namespace
{

// ------------------------------------------------------------ FormatNumber

struct FormatCase {
    double value;
    const char *mask;
    const char *expected;
};

const FormatCase kFormatCases[] = {
    // The masks the suite uses.
    { 0.5, "###.000", ".500" },
    { 0.5, "##0.000", "0.500" },
    { 0.5, "#00.000", "00.500" },
    { 0.5, "00.000", "00.500" },
    { 0.5, "###0.000", "0.500" },
    { 0.5, "0.000", "0.500" },
    { 0.5, ".000", ".500" },
    { 12.5, ".000", "12.500" },
    { 45.12, "#00.000", "45.120" },
    { 5.1, "#00.000", "05.100" },
    { 123.4567, "#00.000", "123.457" },
    { 45.1204, "###0.000", "45.120" },
    { 1045.12, "###0.000", "1045.120" },
    { 9999.997, "#00.000", "9999.997" },
    { 10000, "###0.000", "10000.000" },
    { 0, "###.000", ".000" },
    { 0, "##0.000", "0.000" },
    { 0, "0.000", "0.000" },
    { 0, "###", "" },
    { 0, "#", "" },
    { 0, "##", "" },
    { 0, "##0", "0" },
    { 0, "0", "0" },
    { 7, "0", "7" },
    { 7, "00", "07" },
    { 123, "00", "123" },
    { 42, "000000", "000042" },
    { 3, "###", "3" },
    { 51909.37, "#0.00", "51909.37" },
    { 0.37, "#0.00", "0.37" },
    { 3.14159, "0.00", "3.14" },
    // Halves away from zero, on the decimal text.
    { 12.3445, "0.000", "12.345" },
    { 12.3445, "#00.000", "12.345" },
    { 0.0005, "0.000", "0.001" },
    { 0.0005, "###.000", ".001" },
    { 0.0004999, "0.000", "0.000" },
    { 59.9995, "00.000", "60.000" },
    { 59.9995, "0.000", "60.000" },
    { 99.9995, "#00.000", "100.000" },
    { 2.675, "0.00", "2.68" },
    { 2.145, "#.00", "2.15" },
    { 1.005, "0.00", "1.01" },
    { 2.5, "0", "3" },
    { 1.5, "0", "2" },
    { -2.5, "0", "-3" },
    { -45.1205, "#00.000", "-45.121" },
    { 0.1 + 0.2, "0.000", "0.300" },
    { 9.9999999, "#0.000000", "10.000000" },
    { 123456789012.345, "0.000", "123456789012.345" },
    { 1e-20, "0.000", "0.000" },
    // Signs.
    { -1.57, "0.00", "-1.57" },
    { -1.57, "#.##", "-1.57" },
    { -0.1, ".#", "-.1" },
    { -0.5, "###.000", "-.500" },
    { -0.0001, "0.000", "0.000" }, // no "-0.000"
    { -0.4, "0", "0" },
    // '#' decimals are dropped when zero; '0' decimals stay.
    { 0.0049, "#.##", "." },
    { 8.0995, "#.##", "8.1" },
    { 0.0995, "#.###", ".1" },
    { 0.17, "#.00", ".17" },
    { 1.7, "#.00", "1.70" },
    { 17, "#.00", "17.00" },
    { 1, "#.#", "1." },
    { 17, "#0000.00", "0017.00" },
    { 1.23456789, "0#.0#0#0#0#0", "01.234567890" },
    { 1.2, "0#.0#0#0#0#0", "01.200000000" },
    { 9.87654321, "#0.#0#0#0#0#", "9.87654321" },
    { 9.8, "#0.#0#0#0#0#", "9.80000000" },
    { 0.00000008, "#0.#0#0#0#0#0", "0.0000000800" },
    { 0.00010705, "#0.##########", "0.00010705" },
    // Placeholders mixed: zeros from the first '0' on are kept.
    { 1, "#00000000", "00000001" },
    { 1, "000###", "000001" },
    { 1, "#00##00#0", "00000001" },
    { 100, "0##", "100" },
    { 17, "#000", "017" },
    // Thousands separators and scaling.
    { 1234567, "#,##0", "1,234,567" },
    { 1234.5, "#,##0.00", "1,234.50" },
    { 1, "#,##0.00", "1.00" },
    { 0, "#,##0", "0" },
    { 999, "#,##0", "999" },
    { 1000, "#,##0", "1,000" },
    { -1234567.891, "#,##0.00", "-1,234,567.89" },
    { 100000, "#,###,###,###", "100,000" },
    { 1, "0,000,000,000", "0,000,000,001" },
    { 123456789, "#,#.#", "123,456,789." },
    { 1234567, "0,", "1235" },
    { 1900000, "0,,.0", "1.9" },
    // Percent and scientific.
    { 0.256, "0%", "26%" },
    { 0.5, "0.0%", "50.0%" },
    { 1234, "0.00E+00", "1.23E+03" },
    { 0.001, "0.00E+00", "1.00E-03" },
    { 1.73245, "0.0000E+000", "1.7325E+000" },
    { 47.11, ".0000E+0", ".4711E+2" },
    { 1000, "0.00E-00", "1.00E03" },
    { 0, "0.00E+00", "0.00E+00" },
    // Literals, escapes, quotes.
    { 17, "#3", "173" },
    { 17, "#3.33", "173.33" },
    { 1.7, "#.33", "2.33" },
    { 0.17, "#.33", ".33" },
    { 1, "00\\c\\o\\p\\y", "01copy" },
    { 19, "\\####\\#", "#19#" },
    { 10, "$#", "$10" },
    { -10, "$#", "-$10" },
    { 12.5, "0.0 \"s\"", "12.5 s" },
    { 1, "##abcdefghijklmnopqrstuvwxyz", "1abcdefghijklmnopqrstuvwxyz" },
    // Sections.
    { 1, "#;-#", "1" },
    { -1, "#;-#", "-1" },
    { -5, "0;(0)", "(5)" },
    { 5, "0;(0)", "5" },
    { 0, "0.0;-0.0;\"zero\"", "zero" },
    { 1, "\"pos\";\"neg\"", "pos" },
    { -1, "\"pos\";\"neg\"", "neg" },
    { -3, "0;;\"zero\"", "-3" },
    // Text masks applied to the number's text.
    { 7, "@@", " 7" },
    { 12, "@@", "12" },
    { 123, "@@@", "123" },
    { 5, "@@@", "  5" },
    // No mask: the number text.
    { 1.5, "", "1.5" },
    { 0.25, "", "0.25" },
    { 45, "", "45" },
};

class FormatNumberTable : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatNumberTable, GivesTheVisualBasicText)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.mask)).toStdString(), std::string(c.expected))
        << "FormatNumber(" << c.value << ", \"" << c.mask << "\")";
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatNumberTable, ::testing::ValuesIn(kFormatCases));

// The plain masks ("#" and "0" digits, a point, "0" decimals) take a shortcut:
// halves, negatives, carries and values at its limits give the same text as
// every other mask.
const FormatCase kPlainMaskCases[] = {
    { -12.3445, "0.000", "-12.345" },
    { -0.0005, "0.000", "-0.001" },
    { -0.0004, "0.000", "0.000" },
    { -0.0001, "#00.000", "00.000" },
    { -45.12, "#00.000", "-45.120" },
    { 59.9995, "#00.000", "60.000" },
    { 99.9995, "#00.000", "100.000" },
    { 9.9995, "##0.000", "10.000" },
    { 0.9995, "###.000", "1.000" },
    { 0.0004, "###.000", ".000" },
    { -0.5, "###.000", "-.500" },
    { 2.675, "0.00", "2.68" },
    { 1.005, "0.00", "1.01" },
    { -2.5, "0", "-3" },
    { 2.5, "0", "3" },
    { -0.4, "0", "0" },
    { 0.4, "###", "" },
    { 0.5, "###", "1" },
    { 1234.5, "##0", "1235" },
    { 40.0005, "00000.000", "00040.001" },
    { 99999.997, "00000.000", "99999.997" },
    { 123456.5, "000", "123457" },
    { 999999999.4, "0", "999999999" },
    { 999999999.5, "0", "1000000000" },
    { 123456789.0078125, "0.000", "123456789.008" },
    { 1.23456789012345e-5, "0.0000", "0.0000" },
    { 0.00005, "0.0000", "0.0001" },
    { 12.34565, "0.0000", "12.3457" },
    { 7, "#.", "7." },
    { 0, "#.", "." },
    { 5, ".", "." },
    { 1e15, "0.000", "1000000000000000.000" },
    { 1234567890.5, "0", "1234567891" },
    { 0.5, "0.00000", "0.50000" },
};

INSTANTIATE_TEST_SUITE_P(PlainMasks, FormatNumberTable, ::testing::ValuesIn(kPlainMaskCases));

TEST(FormatNumberPlainMasks, EqualTheGeneralFormatterOverManyValues)
{
    const char *const masks[] = { "#00.000", "##0.000", "0.000", "###.000", "#0.000", "00.000", "###0.000",
                                  "00000.000", ".000", "000", "##0", "0", "###", "#", "0.0", "0.00", "#.0000",
                                  "0.0000", "#." };
    std::vector<double> values;
    // Every thousandth up to 200 s and its halves, both signs.
    for (int i = 0; i <= 200000; i += 307) {
        const double v = i / 1000.0;
        values.push_back(v);
        values.push_back(v + 0.0005);
        values.push_back(v + 0.00005);
        values.push_back(-(v + 0.0005));
        values.push_back(-v);
    }
    // Halves at each number of decimals, and sums that miss them by one ulp.
    for (int i = 0; i < 20000; i += 31) {
        for (double scale : { 1.0, 10.0, 100.0, 1000.0, 10000.0 }) {
            const double half = (i + 0.5) / scale;
            values.push_back(half);
            values.push_back(-half);
            values.push_back(std::nextafter(half, 0.0));
            values.push_back(std::nextafter(half, 1e300));
        }
    }
    // Times as the scoring computes them (time + cones x penalty), and spread
    // magnitudes up to the shortcut's limit and beyond it.
    for (int i = 0; i < 800; ++i) {
        values.push_back(40.0 + (i * 7919 % 20000) / 1000.0 + (i % 3) * 2.0);
        values.push_back(0.8 + (i % 7) * 0.03 * (40.0 + i / 1000.0));
    }
    unsigned seed = 2024;
    for (int i = 0; i < 1500; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double mantissa = double(seed % 1000000007u) / 1000000007.0;
        const int exponent = int(seed >> 27) - 12; // 1e-12 .. 1e19
        const double v = mantissa * std::pow(10.0, exponent);
        values.push_back(i % 2 ? v : -v);
    }
    for (double v : { 999999999.0, 999999999.5, 999999999.9995, 1e9, 1e9 + 0.5, 123456789.0078125, 0.0, -0.0,
                      5e-324, 1e-5, 4.9999999999999996e-4 })
        values.push_back(v);

    int mismatches = 0;
    for (const char *m : masks) {
        const QString mask = QString::fromLatin1(m);
        for (double v : values) {
            const QString fast = FormatNumber(v, mask);
            const QString general = detail::FormatNumberGeneral(v, mask);
            if (fast != general && ++mismatches <= 20)
                ADD_FAILURE() << "FormatNumber(" << std::setprecision(17) << v << ", \"" << m << "\") = \""
                              << fast.toStdString() << "\", general formatter \"" << general.toStdString() << "\"";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// ------------------------------------------------------------ FormatText

struct TextCase {
    const char *text;
    const char *mask;
    const char *expected;
};

const TextCase kTextCases[] = {
    { "7", "@@", " 7" },
    { "12", "@@", "12" },
    { "123", "@@", "123" },
    { "5", "@@@", "  5" },
    { "", "@@", "  " },
    { "", "&&", "" },
    { "testing", "", "testing" },
    { "testing", "@", "testing" },
    { "testing", "&", "testing" },
    { "testing", "@@@@@@@@", " testing" },
    { "testing", "&&&&&&&&", "testing" },
    { "testing", "!&&&&&&&", "testing" },
    { "testing", "&&&&&&&!", "testing" },
    { "testing", ">&&", "TESTING" },
    { "TESTING", "<&&", "testing" },
    { "testing", "<&>&", "testing" },
    { "testing", "\\x@\\x@", "xtxesting" },
    { "testing", "\\x&\\x&", "xtxesting" },
    { "testing", "@\\x", "txesting" },
    { "testing", "@\\x@@@@@@@", " xtesting" },
    { "ab", "!@@@@", "ab  " },
    { "AbC", "<@@@@", " abc" },
    { "abc", ">", "ABC" },
    { "", "@;\"empty\"", "empty" },
    { "x", "@;\"empty\"", "x" },
    { "42", "(@@@)", "( 42)" },
};

class FormatTextTable : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(FormatTextTable, GivesTheVisualBasicText)
{
    const TextCase &c = GetParam();
    EXPECT_EQ(FormatText(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)).toStdString(),
        std::string(c.expected))
        << "FormatText(\"" << c.text << "\", \"" << c.mask << "\")";
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatTextTable, ::testing::ValuesIn(kTextCases));

// ------------------------------------------------------------ NumberText

struct NumberTextCase {
    double value;
    bool leadingZero;
    const char *expected;
};

const NumberTextCase kNumberTextCases[] = {
    { 45.12, true, "45.12" },
    { 45.120, true, "45.12" },
    { 45.0, true, "45" },
    { 45.1, true, "45.1" },
    { 0.25, true, "0.25" },
    { 0.25, false, ".25" },
    { -0.25, true, "-0.25" },
    { -0.25, false, "-.25" },
    { 0.85, true, "0.85" },
    { 0, true, "0" },
    { 0, false, "0" },
    { -7, true, "-7" },
    { 9999.997, true, "9999.997" },
    { 10000, true, "10000" },
    { 0.1 + 0.2, true, "0.3" },
    { 1.0 / 3.0, true, "0.333333333333333" },
    { 2.0 / 3.0, true, "0.666666666666667" },
    { 123456.789, true, "123456.789" },
    { 1e14, true, "100000000000000" },
    { 1e15, true, "1E+15" },
    { 1.5e20, true, "1.5E+20" },
    { 0.0001, true, "0.0001" },
    { 0.0001, false, ".0001" },
    { 0.00001, true, "1E-05" },
    { 1.5e-5, true, "1.5E-05" },
    { -2.5e-7, true, "-2.5E-07" },
    { 1e100, true, "1E+100" },
};

class NumberTextTable : public ::testing::TestWithParam<NumberTextCase>
{
};

TEST_P(NumberTextTable, WritesFifteenSignificantDigits)
{
    const NumberTextCase &c = GetParam();
    EXPECT_EQ(NumberText(c.value, c.leadingZero).toStdString(), std::string(c.expected))
        << "NumberText(" << c.value << ", " << c.leadingZero << ")";
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberTextTable, ::testing::ValuesIn(kNumberTextCases));

// ------------------------------------------------------------ RoundHalfEven

struct RoundCase {
    double value;
    int digits;
    double expected;
};

const RoundCase kHalfEvenCases[] = {
    { 12.3445, 3, 12.344 }, { 12.3455, 3, 12.346 }, { 12.34451, 3, 12.345 }, { 0.0005, 3, 0.0 },
    { 0.0015, 3, 0.002 }, { 0.0025, 3, 0.002 }, { 59.9995, 3, 60.0 }, { 59.9985, 3, 59.998 }, { 2.5, 0, 2.0 },
    { 3.5, 0, 4.0 }, { 0.5, 0, 0.0 }, { 1.5, 0, 2.0 }, { -2.5, 0, -2.0 }, { -3.5, 0, -4.0 },
    { 2.675, 2, 2.68 }, { 2.665, 2, 2.66 }, { 125, -1, 120 }, { 135, -1, 140 }, { 1.00049, 3, 1.0 },
    { 0.1 + 0.2, 1, 0.3 }, { 45.12, 3, 45.12 }, { 45.1204999, 3, 45.12 }, { 1.0000000000000002, 3, 1.0 },
    { 9999.9975, 3, 9999.998 }, { 0, 3, 0 }, { -0.0004, 3, 0 },
    { 2251799813685249.5, 0, 2251799813685250.0 }, // beyond 15 digits: the binary value
};

class RoundHalfEvenTable : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundHalfEvenTable, RoundsHalvesToEvenOnTheDecimalText)
{
    const RoundCase &c = GetParam();
    const double r = RoundHalfEven(c.value, c.digits);
    EXPECT_EQ(r, c.expected) << "RoundHalfEven(" << c.value << ", " << c.digits << ")";
    EXPECT_FALSE(std::signbit(r) && r == 0.0) << "no negative zero";
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfEvenTable, ::testing::ValuesIn(kHalfEvenCases));

const RoundCase kHalfAwayCases[] = {
    { 12.3445, 3, 12.345 },
    { 0.0005, 3, 0.001 },
    { 59.9995, 3, 60.0 },
    { 2.5, 0, 3.0 },
    { -2.5, 0, -3.0 },
    { 0.4999, 0, 0.0 },
    { 2.675, 2, 2.68 },
    { 2.665, 2, 2.67 },
    { 125, -1, 130 },
    { 45.12, 3, 45.12 },
};

class RoundHalfAwayTable : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundHalfAwayTable, RoundsHalvesAwayFromZeroOnTheDecimalText)
{
    const RoundCase &c = GetParam();
    EXPECT_EQ(RoundHalfAwayFromZero(c.value, c.digits), c.expected)
        << "RoundHalfAwayFromZero(" << c.value << ", " << c.digits << ")";
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfAwayTable, ::testing::ValuesIn(kHalfAwayCases));

// A decimal text of at most 15 significant digits is the value's own
// 15-digit text once read, so rounding its digits by hand is what both
// roundings must give: exact halves (the last digit 5) and everything else,
// at every number of digits kept.
TEST(RoundHalfEvenAndAway, EqualRoundingTheDecimalDigitsOverRandomTexts)
{
    std::mt19937_64 rng(20261217);
    auto below = [&](int n) { return int(rng() % unsigned(n)); };
    for (int i = 0; i < 100000; ++i) {
        const int whole = below(8);            // digits before the point
        const int fraction = 1 + below(7);     // after it
        QByteArray digits;
        for (int k = 0; k < whole + fraction; ++k)
            digits.append(char('0' + below(10)));
        const int keep = below(fraction);      // decimals kept
        const bool half = below(3) == 0;       // an exact half at the cut
        if (half) {
            digits[whole + keep] = '5';
            for (int k = whole + keep + 1; k < digits.size(); ++k)
                digits[k] = '0';
        }
        const bool negative = below(2) == 0;
        const QByteArray text = (negative ? "-" : "") + digits.left(whole) + '.' + digits.mid(whole);
        const double value = text.toDouble();

        for (const bool even : {true, false}) {
            QByteArray kept = digits.left(whole + keep);
            const char next = digits.at(whole + keep);
            bool restZero = true;
            for (int k = whole + keep + 1; k < digits.size(); ++k)
                restZero = restZero && digits.at(k) == '0';
            bool up = next > '5' || (next == '5' && !restZero);
            if (next == '5' && restZero)
                up = !even || (!kept.isEmpty() && (kept.back() - '0') % 2 == 1);
            if (up) {
                int k = kept.size() - 1;
                while (k >= 0 && kept.at(k) == '9')
                    kept[k--] = '0';
                if (k < 0)
                    kept.prepend('1');
                else
                    kept[k] = char(kept.at(k) + 1);
            }
            const QByteArray rounded = (negative ? "-0" : "0") + kept.left(kept.size() - keep) + '.'
                                       + kept.right(keep) + '0';
            const double expected = rounded.toDouble() + 0.0;
            const double got = even ? RoundHalfEven(value, keep) : RoundHalfAwayFromZero(value, keep);
            ASSERT_EQ(got, expected) << text.constData() << " to " << keep << (even ? " half even" : " half away");
            ASSERT_FALSE(std::signbit(got) && got == 0.0) << text.constData();
        }
    }
}

struct IntegerCase {
    double value;
    qint64 expected;
};

const IntegerCase kIntegerCases[] = {
    { 2.5, 2 },
    { 3.5, 4 },
    { -2.5, -2 },
    { 0.5, 0 },
    { 1.5, 2 },
    { 2.4999, 2 },
    { 2.5001, 3 },
    { -0.5, 0 },
    { 150.0 / 100.0, 2 }, // 150 in the cone field in gate mode: 2 gates
    { 250.0 / 100.0, 2 },
    { 1e300, std::numeric_limits<qint64>::max() },
    { -1e300, std::numeric_limits<qint64>::min() },
};

class RoundToIntegerTable : public ::testing::TestWithParam<IntegerCase>
{
};

TEST_P(RoundToIntegerTable, RoundsHalvesToEven)
{
    const IntegerCase &c = GetParam();
    EXPECT_EQ(RoundToInteger(c.value), c.expected) << "RoundToInteger(" << c.value << ")";
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundToIntegerTable, ::testing::ValuesIn(kIntegerCases));

TEST(RoundToInteger, NanIsZero)
{
    EXPECT_EQ(RoundToInteger(std::nan("")), 0);
}

TEST(FormatAndRound, TheTwoRoundingsDifferOnlyAtExactHalves)
{
    // FormatNumber shows what RoundHalfAwayFromZero computes, never what
    // RoundHalfEven computes at a half.
    EXPECT_EQ(FormatNumber(12.3445, "0.000"), NumberText(RoundHalfAwayFromZero(12.3445, 3)));
    EXPECT_EQ(FormatNumber(RoundHalfEven(12.3445, 3), "0.000"), QStringLiteral("12.344"));
    EXPECT_EQ(FormatNumber(RoundHalfEven(12.3446, 3), "0.000"), QStringLiteral("12.345"));
}

// ------------------------------------------------------------ FormatDateTime

struct DateCase {
    int y, mo, d, h, mi, s;
    const char *mask;
    const char *expected;
};

const DateCase kDateCases[] = {
    { 2021, 2, 3, 14, 5, 9, "mm/dd/yyyy hh:mm:ss", "02/03/2021 14:05:09" },
    { 2021, 2, 3, 14, 5, 9, "mm/dd/yy hh:mm:ss", "02/03/21 14:05:09" },
    { 2021, 2, 3, 14, 5, 9, "MM/DD/YYYY hh:mm:ss", "02/03/2021 14:05:09" },
    { 2021, 2, 3, 14, 5, 9, "MM/dd/yy hh:mm:ss", "02/03/21 14:05:09" },
    { 2021, 2, 3, 14, 5, 9, "hh:mm:ss", "14:05:09" },
    { 2021, 2, 3, 14, 5, 9, "HH:MM:SS", "14:05:09" },
    { 2021, 2, 3, 14, 5, 9, "mm/dd/yyyy", "02/03/2021" },
    { 2021, 2, 3, 14, 5, 9, "MM/dd/yyyy", "02/03/2021" },
    { 2021, 2, 3, 14, 5, 9, "MM-DD-YYYY", "02-03-2021" },
    { 2021, 2, 3, 14, 5, 9, "YYYY", "2021" },
    { 2021, 2, 3, 14, 5, 9, "mm/dd hh:mm", "02/03 14:05" },
    { 2021, 2, 3, 14, 5, 9, "mm/dd/yyyy hh:nn:ss", "02/03/2021 14:05:09" },
    { 2021, 2, 3, 14, 5, 9, "mm/dd/yyyy hh:nn", "02/03/2021 14:05" },
    { 2021, 2, 3, 14, 5, 9, "hh:mm:ss ampm", "02:05:09 PM" },
    { 2021, 2, 3, 9, 5, 9, "hh:mm:ss ampm", "09:05:09 AM" },
    { 2021, 2, 3, 14, 5, 9, "HH:MM:SS AMPM", "02:05:09 PM" },
    { 2021, 2, 3, 14, 5, 9, "mm/dd/yy hh:mm ampm", "02/03/21 02:05 PM" },
    { 2021, 2, 3, 0, 0, 0, "hh:mm ampm", "12:00 AM" },
    { 2021, 2, 3, 12, 0, 0, "hh AM/PM", "12 PM" },
    { 2021, 2, 3, 14, 5, 9, "h:nn AM/PM", "2:05 PM" },
    { 2021, 2, 3, 14, 5, 9, "h:nn am/pm", "2:05 pm" },
    { 2021, 2, 3, 14, 5, 9, "h:nn A/P", "2:05 P" },
    { 2021, 2, 3, 8, 5, 9, "h:nn a/p", "8:05 a" },
    { 2021, 2, 3, 14, 5, 9, "dddd mmmm d, yyyy", "Wednesday February 3, 2021" },
    { 2021, 2, 3, 14, 5, 9, "ddd mmm d", "Wed Feb 3" },
    { 2021, 2, 3, 14, 5, 9, "d/m/yy h:n:s", "3/2/21 14:5:9" },
    { 2021, 2, 3, 14, 5, 9, "h:m", "14:5" },
    { 2021, 2, 3, 14, 5, 9, "ddddd", "2/3/2021" },
    { 2021, 2, 3, 14, 5, 9, "dddddd", "Wednesday, February 3, 2021" },
    { 2021, 2, 3, 14, 5, 9, "ttttt", "2:05:09 PM" },
    { 2021, 2, 3, 14, 5, 9, "c", "2/3/2021 2:05:09 PM" },
    { 2021, 2, 3, 14, 5, 9, "q", "1" },
    { 2021, 2, 3, 14, 5, 9, "y", "34" },
    { 2021, 2, 3, 14, 5, 9, "yyy", "2134" },
    { 2021, 2, 3, 14, 5, 9, "w", "4" },
    { 2021, 2, 3, 14, 5, 9, "ww", "6" },
    { 2021, 2, 3, 14, 5, 9, "\"at\" hh", "at 14" },
    { 2021, 2, 3, 14, 5, 9, "\\h\\h hh", "hh 14" },
    // m and mm are minutes only right after an hour (literals between do not count).
    { 2021, 2, 3, 14, 5, 9, "mm :mm:ss", "02 :02:09" },
    { 2021, 2, 3, 14, 5, 9, "hh :mm:mm", "14 :05:02" },
    { 2021, 2, 3, 14, 5, 9, "hh:dd :mm:mm", "14:03 :02:02" },
    { 2021, 2, 3, 14, 5, 9, "dd:hh :mm:mm", "03:14 :05:02" },
    { 2021, 2, 3, 14, 5, 9, "dd mm yyyy mm", "03 02 2021 02" },
    // The two-lane run stamp.
    { 2025, 6, 14, 13, 5, 9, "mm/dd/yyyy  HH:MM:SS", "06/14/2025  13:05:09" },
    { 2009, 12, 31, 23, 59, 59, "mm/dd/yy hh:mm:ss", "12/31/09 23:59:59" },
};

class FormatDateTimeTable : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(FormatDateTimeTable, GivesTheVisualBasicText)
{
    const DateCase &c = GetParam();
    const QDateTime m(QDate(c.y, c.mo, c.d), QTime(c.h, c.mi, c.s));
    EXPECT_EQ(FormatDateTime(m, QString::fromUtf8(c.mask)).toStdString(), std::string(c.expected))
        << "mask \"" << c.mask << "\"";
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatDateTimeTable, ::testing::ValuesIn(kDateCases));

// The masks in turn, twice round and then backwards: a text never takes
// the parts of the mask formatted before it.
TEST(FormatDateTime, MasksInTurnEachGiveTheirOwnText)
{
    const int n = int(std::size(kDateCases));
    for (int k = 0; k < 3 * n; ++k) {
        const DateCase &c = kDateCases[k < 2 * n ? k % n : 3 * n - 1 - k];
        const QDateTime m(QDate(c.y, c.mo, c.d), QTime(c.h, c.mi, c.s));
        EXPECT_EQ(FormatDateTime(m, QString::fromUtf8(c.mask)).toStdString(), std::string(c.expected))
            << "mask \"" << c.mask << "\" at turn " << k;
    }
}

TEST(FormatDateTime, NullMomentGivesEmptyText)
{
    EXPECT_EQ(FormatDateTime(QDateTime(), QStringLiteral("mm/dd/yyyy")), QString());
}

// ------------------------------------------------------------ Val

struct ValCase {
    const char *text;
    double expected;
};

const ValCase kValCases[] = {
    { "", 0 },
    { "0", 0 },
    { "12", 12 },
    { "12abc", 12 },
    { "  -3.5x", -3.5 },
    { ".5", 0.5 },
    { "-.5", -0.5 },
    { "+.5", 0.5 },
    { "1.", 1 },
    { "1e3", 1000 },
    { "1E-2x", 0.01 },
    { "2.5D-1", 0.25 },
    { "1e", 1 },
    { "1e+", 1 },
    { "1.5e 2", 150 },
    { "1e999", 0 },
    { "&H10", 16 },
    { "&h1f", 31 },
    { "&H1G", 1 },
    { "&H", 0 },
    { "&H7FFF", 32767 },
    { "&H8000", -32768 },
    { "&HFFFF", -1 },
    { "&HFFFFF", 1048575 },
    { "&H7FFFFFFF", 2147483647 },
    { "&H80000000", -2147483648.0 },
    { "&HFFFFFFFF", -1 },
    { "&O17", 15 },
    { "&17", 15 },
    { "&18", 1 },
    { "&X", 0 },
    { "1 2 3", 123 },
    { " 1615 198th Street N.E.", 1615198 },
    { "\t 4 5 . 6", 45.6 },
    { "\n7", 7 },
    { "- 3", -3 },
    { "45.120(2)", 45.12 },
    { "45.120+DNF", 45.12 },
    { "9999.997", 9999.997 },
    { "1.2.3", 1.2 },
    { "+3+1", 3 },
    { "3-", 3 },
    { "--5", 0 },
    { "-", 0 },
    { ".", 0 },
    { "abc", 0 },
    { "DNF", 0 },
    { "$5", 0 },
    { "0x1A", 0 },
    { "1,000", 1 },
    { "12\r\n", 12 },
    { "00042", 42 },
    { "0.001", 0.001 },
    { "123456789012345678", 123456789012345678.0 },
};

class ValTable : public ::testing::TestWithParam<ValCase>
{
};

TEST_P(ValTable, ReadsTheLeadingNumber)
{
    const ValCase &c = GetParam();
    const double v = Val(QString::fromUtf8(c.text));
    EXPECT_EQ(v, c.expected) << "Val(\"" << c.text << "\")";
    EXPECT_FALSE(std::signbit(v) && v == 0.0) << "no negative zero";
}

INSTANTIATE_TEST_SUITE_P(Cases, ValTable, ::testing::ValuesIn(kValCases));

TEST(Val, ShortDecimalsReadAsTheCorrectlyRoundedDouble)
{
    // Texts of up to 15 digits are read without the general conversion: the
    // value must be the one the general conversion gives.
    std::vector<std::string> texts;
    unsigned seed = 77;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int digits = 1 + int(seed >> 16) % 15;
        const int point = int(seed >> 8) % (digits + 1);
        std::string t = (seed & 1) ? "-" : "";
        unsigned d = seed;
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                t += '.';
            d = d * 1664525u + 1013904223u;
            t += char('0' + (d >> 24) % 10);
        }
        texts.push_back(t);
    }
    for (int i = 0; i < 20000; i += 7) {
        texts.push_back(FormatNumber(40.0 + i / 1000.0 + 0.0005, "#00.000").toStdString());
        texts.push_back(NumberText(i / 1000.0 * 1.07).toStdString());
    }
    for (const char *t : { "0", "-0", "-0.000", "000123.4500", "9.", ".5", "-.5", "999999999999999", "0.000000000000001",
                           "123456789012345", "12345678901234.5", "45.12", "0.1", "0.3", "2.675", "1.005" })
        texts.push_back(t);
    for (const std::string &t : texts) {
        const double expected = QByteArray::fromStdString(t).toDouble() + 0.0;
        const double got = Val(QString::fromStdString(t));
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "Val(\"" << t << "\") = " << std::setprecision(17) << got
                                                            << ", expected " << expected;
    }
}

TEST(Val, ReadsBytesAsLatin1)
{
    EXPECT_EQ(Val(QByteArray("  45.120 ")), 45.12);
    EXPECT_EQ(Val(QByteArray("\xe9"
                             "12")),
        0.0);
}

struct ValWholeCase {
    const char *text;
    qint64 expected;
};

const ValWholeCase kValWholeCases[] = {
    { "2.5", 2 },
    { "3.5", 4 },
    { "7 cones", 7 },
    { "", 0 },
    { "-0.5", 0 },
    { "-1.5", -2 },
    { "+3", 3 },
    { "abc", 0 },
};

class ValWholeTable : public ::testing::TestWithParam<ValWholeCase>
{
};

TEST_P(ValWholeTable, RoundsTheLeadingNumberHalvesToEven)
{
    const ValWholeCase &c = GetParam();
    EXPECT_EQ(ValWhole(QString::fromUtf8(c.text)), c.expected) << "ValWhole(\"" << c.text << "\")";
}

INSTANTIATE_TEST_SUITE_P(Cases, ValWholeTable, ::testing::ValuesIn(kValWholeCases));

// --------------------------------------------------- FormatTimeText(Zero)

struct TimeColumnCase {
    double value;
    int width;
    bool zeroBeforePoint; // FormatTimeTextZero
    const char *expected;
};

const TimeColumnCase kTimeColumnCases[] = {
    { 0.5, 8, false, "    .500" },
    { 45.1234, 8, false, "  45.123" },
    { 12345.6, 4, false, "12345.600" },
    { 45.0, 7, false, " 45.000" },
    { 9999.997, 7, false, "9999.997" },
    { 0.0, 7, false, "   .000" },
    { 7.5, 8, true, "   7.500" },
    { 123.4567, 6, true, "123.457" },
    { 0.0, 7, true, "  0.000" },
    { 12.3445, 7, true, " 12.345" },
};

class TimeColumnTable : public ::testing::TestWithParam<TimeColumnCase>
{
};

TEST_P(TimeColumnTable, RightAlignsAndNeverCuts)
{
    const TimeColumnCase &c = GetParam();
    const QString got = c.zeroBeforePoint ? FormatTimeTextZero(c.value, c.width) : FormatTimeText(c.value, c.width);
    EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.value << " in " << c.width;
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeColumnTable, ::testing::ValuesIn(kTimeColumnCases));

} // namespace

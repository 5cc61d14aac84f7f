// The export's lookups: challenge places, points classes, tire makers.

#include "export/resultshelpers.h"

#include <gtest/gtest.h>

namespace vm::csvexport {
namespace {

TEST(ResultsHelpers, ChallengePositionFromTheHighestSlot)
{
    struct Case {
        std::vector<int> positions;
        const char *place;
    } cases[] = {
        {{1, 33, 49, 57, 61, 63}, "1"}, {{62}, "2"}, {{61}, "2"}, {{67, 65}, "3"}, {{65}, "4"}, {{66}, "4"},
        {{49}, "5"}, {{56}, "5"}, {{33}, "9"}, {{48}, "9"}, {{59}, "17"}, {{57}, "17"}, {{1, 32}, "17"},
        {{64}, "17"}, {{68}, "17"}, {{0}, "17"}, {{}, ""},
    };
    for (const Case &c : cases) {
        std::vector<db::CsvChallengeSlot> bracket;
        for (int p : c.positions)
            bracket.push_back({QStringLiteral("SUPER"), QStringLiteral("12"), QStringLiteral("a"), p});
        bracket.push_back({QStringLiteral("SUPER"), QStringLiteral("13"), QStringLiteral("A"), 63}); // another car
        EXPECT_EQ(GetChallengePosition(bracket, QStringLiteral("12"), QStringLiteral("A")), QLatin1String(c.place))
            << c.positions.size();
    }
}

TEST(ResultsHelpers, PointsClassOfAClass)
{
    QHash<QString, db::CsvPointsClass> rows;
    rows.insert(QStringLiteral("LS"), {QStringLiteral("SP"), QStringLiteral("SL")});
    rows.insert(QStringLiteral("STX"), {QStringLiteral("ST"), QString()});
    const PointsClassMap map(rows);
    EXPECT_EQ(map.GetPointsClass(QStringLiteral("LS"), false), QStringLiteral("SP"));
    EXPECT_EQ(map.GetPointsClass(QStringLiteral("ls"), true), QStringLiteral("SL"));
    EXPECT_EQ(map.GetPointsClass(QStringLiteral("STX"), true), QString());
    EXPECT_EQ(map.GetPointsClass(QStringLiteral("GS"), true), QStringLiteral("GS"));
}

TEST(ResultsHelpers, TireMakerNameByWidth)
{
    const std::vector<std::pair<QString, QString>> makers{
        {QStringLiteral("05"), QStringLiteral(" Alpha ")}, {QStringLiteral("7"), QStringLiteral("Bravo")},
        {QStringLiteral("07"), QStringLiteral("Charlie")}};
    struct Case {
        int code, width;
        const char *name;
    } cases[] = {
        {5, 10, "Alpha     "}, {5, 3, "Alp"}, {5, -1, "Alpha"}, {7, -1, "Charlie"},
        {9, 0, "          "}, {9, 10, "          "}, {9, 20, "          "}, {9, -1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetTireMakerName(makers, c.code, c.width), QLatin1String(c.name)) << c.code << " " << c.width;
}

} // namespace
} // namespace vm::csvexport

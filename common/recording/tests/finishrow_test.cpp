// A finish-list row holds typed values; its cells show the texts the desk
// has always shown, and a cell's text read back gives the same value, so a
// row put into the list, edited in a cell and shown again is unchanged.
#include "recording/finishlist.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::FinishColumn;

namespace {

TEST(FinishRow, EveryCellTextTheDeskWritesReadsBackUnchanged)
{
    const struct {
        int column;
        const char *text;
    } cases[] = {
        {Course, ""},          {Course, "0"},        {Course, "2"},
        {RunNum, ""},          {RunNum, "0"},        {RunNum, "14"},
        {TimeStamp, ""},       {TimeStamp, " "},     {TimeStamp, "07/04/2026 13:05:09"},
        {Num, "12"},           {Num, "?"},           {Class, "STR"},
        {Time, ""},            {Time, "45.123"},     {Time, "05.100"},
        {Time, "99.999"},      {Time, "999.000"},    {Time, "123.456"},
        {Penalty, ""},         {Penalty, "+2"},      {Penalty, "+0c +3g"},
        {Penalty, "DNF"},      {Penalty, "1.234"},   {Penalty, "RL"},
        {Car, "Mazda Miata"},  {Name, "Ann Example"},
        {RT, ""},              {RT, "---"},          {RT, "0.512"},
        {RT, "111.111"},       {SixtyFt, "1.834"},   {SixtyFt, "---"},
        {Ms, ""},              {Ms, "45123"},        {Order, "7"},
    };
    for (const auto &c : cases) {
        FinishRow row;
        row.setCellText(c.column, QString::fromLatin1(c.text));
        EXPECT_EQ(row.cellText(c.column), QString::fromLatin1(c.text)) << "column " << c.column << " \"" << c.text << '"';
        // Only that column changed.
        for (int other = 0; other < Count; ++other)
            if (other != c.column) {
                EXPECT_EQ(row.cellText(other), FinishRow().cellText(other)) << "column " << other;
            }
    }
}

TEST(FinishRow, CellTextsGiveTypedValues)
{
    FinishRow row;
    row.setCellText(Time, QStringLiteral(" 45.1 "));
    EXPECT_EQ(row.time, RunTime::fromMs(45100));
    EXPECT_EQ(row.cellText(Time), QStringLiteral("45.100"));
    EXPECT_FALSE(row.waiting());
    row.setCellText(Time, QStringLiteral("  "));
    EXPECT_TRUE(row.waiting()) << "a blank time cell waits";

    row.setCellText(RunNum, QStringLiteral(" "));
    EXPECT_FALSE(row.runNumber.has_value()) << "a blank run number is none, not 0";
    row.setCellText(RunNum, QStringLiteral("0"));
    EXPECT_EQ(row.runNumber, std::optional<int>(0));

    row.setCellText(RT, QStringLiteral("---"));
    EXPECT_TRUE(row.rt.voided);
    EXPECT_FALSE(row.rt.isEmpty());
    row.setCellText(RT, QStringLiteral("0.5"));
    EXPECT_EQ(row.rt, TreeTime::of(RunTime::fromMs(500)));
    EXPECT_EQ(row.cellText(RT), QStringLiteral("0.500"));
}

TEST(FinishListModel, ShowsTheRowsTextsUnderTheColumnHeadings)
{
    FinishListModel list;
    FinishRow row;
    row.number = QStringLiteral("12");
    row.classDes = QStringLiteral("STR");
    row.time = RunTime::fromMs(45123);
    row.runNumber = 3;
    row.rt = TreeTime::voidMark();
    row.order = 4;
    ASSERT_EQ(list.appendRow(row), 1);
    EXPECT_EQ(list.columnCount(), Count);
    const struct {
        int column;
        const char *heading, *text;
    } cases[] = {
        {Course, "Course", ""},   {RunNum, "Run#", "3"}, {Num, "Num", "12"},   {Class, "Class", "STR"},
        {Time, "Time", "45.123"}, {RT, "RT", "---"},     {SixtyFt, "60FT", ""}, {Order, "", "4"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(list.headerData(c.column, Qt::Horizontal).toString(), QString::fromLatin1(c.heading));
        EXPECT_EQ(list.data(list.index(0, c.column)).toString(), QString::fromLatin1(c.text)) << c.heading;
        EXPECT_EQ(list.cell(1, c.column), QString::fromLatin1(c.text)) << c.heading;
    }
    // A cell edit changes the typed value the recorder reads.
    list.setCell(1, Time, QStringLiteral("46.5"));
    EXPECT_EQ(list.row(1).time, RunTime::fromMs(46500));
    list.changeRow(1, [](FinishRow &r) { r.time = RunTime(); });
    EXPECT_EQ(list.nextWaitingRow(), 1);
}

} // namespace

// The file the Dump button of "Create Event  From On Line Source" writes
// (MSRfg.txt), compared whole: the grid's column names, then each driver,
// every cell followed by a TAB and each row by two CR LF, in the Windows
// code page.
#include "import/msrevent.h"

#include "golden.h"

#include <gtest/gtest.h>

namespace {

TEST(DriverGridGolden, ColumnNamesThenEveryDriver)
{
    const QVector<QStringList> rows = {
        {QStringLiteral("DR_Name"), QStringLiteral("DR_LName"), QStringLiteral("DR_ZOVA_No"), QStringLiteral("DR_Number"),
         QStringLiteral("DR_ClassDes")},
        {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("M1"), QStringLiteral("12"), QStringLiteral("S1")},
        // An accented name (one byte in the code page) and an empty cell.
        {QString::fromUtf8("Zoë"), QStringLiteral("Ray"), QString(), QStringLiteral("7"), QStringLiteral("STR")},
    };
    vm::test::ExpectGolden(QStringLiteral("admin/MSRfg.txt"), vm::import::DriverGridText(rows));
}

} // namespace

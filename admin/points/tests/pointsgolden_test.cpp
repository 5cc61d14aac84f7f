// Golden files of the season points outputs: the Kastrel class points
// workbook over two events on both engines (cell dump). The points table's
// CSV file and page have theirs beside the export's other tests.
#include "points/kastrelbook.h"

#include "golden.h"
#include "seasonevents.h"

#include <gtest/gtest.h>

namespace vm::seasonpoints {
namespace {

class KastrelBookGolden : public seasontest::SeasonEvents {};

TEST_P(KastrelBookGolden, TwoEventsWithClassesAndTheClassGroup)
{
    const std::vector<std::tuple<const char *, double, int>> classes{{"A", 1.0, 0}, {"B", 1.0, 0}, {"L1", 1.0, 0}};
    // Spring: Ann beats Bob in A, Cy has no total; Di alone in B; Eve in the
    // class group under index class A. Summer: Fay new in A and fastest, Bob
    // missing, Eve under index class B (a row of her own).
    const int spring = event(QStringLiteral("2026 Spring Round"), QStringLiteral("05/01/2026"), classes,
                             {{"A", "1", "M1", "Ann", "Lee", 50, ""},
                              {"A", "2", "M2", "Bob", "Ray", 51, ""},
                              {"A", "5", "M5", "Cy", "Orr", std::nullopt, ""},
                              {"B", "7", "M7", "Di", "Fox", 60, ""},
                              {"L1", "3", "M3", "Eve", "Ash", 52, "A"}});
    const int summer = event(QStringLiteral("Summer"), QStringLiteral("06/14/2026"), classes,
                             {{"A", "1", "M1", "Ann", "Lee", 52, ""},
                              {"A", "4", "M4", "Fay", "Hu", 49, ""},
                              {"B", "7", "M7", "Di", "Fox", 61, ""},
                              {"L1", "3", "M3", "Eve", "Ash", 53, "B"}});
    KastrelBookRequest r;
    r.eventFiles = {events_[size_t(spring)]->name(), events_[size_t(summer)]->name()};
    r.programFolder = folder();
    r.outputPath = dataPath(QStringLiteral("kastrel.xlsx"));
    r.today = QDate(2026, 6, 20);
    QStringList shown;
    ASSERT_TRUE(ComputeKastrelClassPoints(r, SeasonHooks{[&](const QString &m) { shown << m; }, {}}).written);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Done")});
    vm::test::ExpectGoldenWorkbook(QStringLiteral("points/kastrel-class-points.xlsx.json"), r.outputPath);
}

VM_INSTANTIATE_ENGINES(KastrelBookGolden);

} // namespace
} // namespace vm::seasonpoints

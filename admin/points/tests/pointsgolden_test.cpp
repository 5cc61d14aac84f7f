// Golden files of the season points outputs: the Kastrel class points
// workbook over two events on both engines (cell dump), and the points table
// exported as CSV and as a page, class points grouped by class with a
// fraction and ZDX points in one list.
#include "points/kastrelbook.h"
#include "points/pointsexport.h"

#include "golden.h"
#include "seasonevents.h"

#include <QFile>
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

class PointsExportGolden : public vm::test::TempDataFolder {
protected:
    // Class A: Ann, and a name that tries to be markup; class B: Di, whose
    // second event gives a fraction.
    void build()
    {
        table.reset(2);
        auto entry = [](const char *cls, const char *name, const char *member, const char *points) {
            SeasonEntry e;
            e.classDes = QString::fromLatin1(cls);
            e.name = QString::fromUtf8(name);
            e.memberId = QString::fromLatin1(member);
            e.carMake = QStringLiteral("Mazda");
            e.pointsText = QString::fromLatin1(points);
            e.classPosition = cls[0] == 'A' ? 0 : 1;
            return e;
        };
        table.AddSeasonRow(entry("A", "Ann Lee", "M1", "15"), 0);
        table.AddSeasonRow(entry("A", "Bo \"Ace\" <b>O'Neil</b>, Jr", "M2", "12"), 0);
        table.AddSeasonRow(entry("B", "Di Müller", "M3", "15"), 0);
        table.MergeClassPoints(entry("A", "Ann Lee", "M1", "12"), 1, true);
        table.MergeClassPoints(entry("A", "Bo \"Ace\" <b>O'Neil</b>, Jr", "M2", "15"), 1, true);
        table.MergeClassPoints(entry("B", "Di Müller", "M3", "7.5"), 1, true);
        whole = table.computeTotals(0);
        table.sort(SeasonMode::Class);
        table.eventHeadings() = QStringList{QStringLiteral("05/01/2026"), QStringLiteral("06/01/2026")};
        classes = {{QStringLiteral("A"), QStringLiteral("Street <A>")}, {QStringLiteral("B"), QStringLiteral("Bravo")}};
    }
    PointsExportView view(bool group, bool classPoints)
    {
        PointsExportView v;
        v.table = &table;
        v.pointsAreWhole = whole;
        v.groupClasses = group;
        v.classPoints = classPoints;
        v.classTable = &classes;
        v.listedEvents = 2;
        return v;
    }
    SeasonTable table;
    bool whole = true;
    std::vector<std::pair<QString, QString>> classes;
};

TEST_F(PointsExportGolden, CsvAndPageOfClassAndZdxPoints)
{
    build();
    const struct {
        const char *golden;
        bool group, classPoints;
    } cases[] = {
        {"class-points-grouped", true, true},
        {"zdx-points", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        const PointsExportView v = view(c.group, c.classPoints);
        QString message;
        const QString csv = dataPath(QStringLiteral("points.csv")), page = dataPath(QStringLiteral("points.html"));
        ASSERT_TRUE(WritePointsCsv(v, csv, &message)) << message.toStdString();
        ASSERT_TRUE(WritePointsHtml(v, page, &message)) << message.toStdString();
        for (const auto &[path, ext] : {std::pair{csv, "csv"}, std::pair{page, "html"}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            vm::test::ExpectGolden(QStringLiteral("points/%1.%2").arg(QLatin1String(c.golden), QLatin1String(ext)), f.readAll());
        }
    }
}

} // namespace
} // namespace vm::seasonpoints

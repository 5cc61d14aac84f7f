// The one course rule of every reader of CT_CourseNum, on both engines: a run
// stored with course 0 or none is a course-1 run for the index candidates,
// the CSV export and HTML pages' read, the results tables' read, the run
// counts, the best raw time and the announcer's course test alike; a
// course-2 run stays on course 2.
#include "db/classtable.h"
#include "db/sqlexecutor.h"
#include "db/stores/announce/announcerstore.h"
#include "db/stores/readmodels/csvexportstore.h"
#include "db/stores/readmodels/resultstablestore.h"
#include "db/stores/readmodels/standingsstore.h"
#include "db/stores/runs/runstore.h"
#include "fixtures.h"

#include <QSet>

using namespace vm;

namespace {

class CourseRuleTest : public test::EventTest {};

// One car per stored course value, each with one clean run of its own time.
struct StoredCourse {
    const char *car;
    QVariant stored; // CT_CourseNum as written
    int effective;   // the course every reader must see
    double time;
};
const StoredCourse kCourses[] = {
    {"1", QVariant(), 1, 41.5},  // no course
    {"2", QVariant(0), 1, 42.5}, // course 0
    {"3", QVariant(1), 1, 43.5},
    {"4", QVariant(2), 2, 44.5},
};

TEST(CourseRule, EffectiveCourseOfAStoredValue)
{
    const struct {
        QVariant stored;
        int expected;
    } cases[] = {{QVariant(), 1}, {QVariant(0), 1}, {QVariant(-1), 1}, {QVariant(1), 1}, {QVariant(2), 2},
                 {QVariant(15), 15}, {QVariant(QString()), 1}, {QVariant(QStringLiteral(" ")), 1},
                 {QVariant(QStringLiteral("2")), 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(db::EffectiveCourse(c.stored), c.expected);
    }
}

TEST_P(CourseRuleTest, EveryReaderReadsCourseZeroOrNoneAsCourseOne)
{
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM Driver").ok());
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM CombTimes").ok());
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM Classes WHERE Class_Designation = ?", {"CR"}).ok());
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Classes (Class_Designation, Class_Run_Heat, Class_Scoring, Class_Index)"
                                 " VALUES (?, ?, ?, ?)",
                           {"CR", 1, 0, 1.0})
                    .ok());
    int order = 0;
    for (const StoredCourse &c : kCourses) {
        const QString member = QStringLiteral("M") + QLatin1String(c.car);
        ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                     " VALUES (?, ?, ?, ?, ?)",
                               {"CR", c.car, member, "A", c.car})
                        .ok());
        ++order;
        ASSERT_TRUE(ExecuteSql(db(),
                               "INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                               " CT_RunNumber, CT_Time, CT_Stat, CT_Cone, CT_CorrectedTime, CT_ORDER)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {"CR", c.car, member, c.stored, 1, c.time, 1, 0, QString::number(c.time), order})
                        .ok());
    }

    // The statement form of the rule.
    const SqlResult sql = ExecuteSql(
        db(), QStringLiteral("SELECT CT_DR_Number, %1 FROM CombTimes ORDER BY CT_ORDER").arg(db::EffectiveCourseSql()));
    ASSERT_TRUE(sql.ok()) << sql.error.toStdString();
    ASSERT_EQ(sql.size(), std::size(kCourses));
    for (size_t i = 0; i < sql.size(); ++i)
        EXPECT_EQ(sql.value(i, 1).toInt(), kCourses[i].effective) << kCourses[i].car;

    // Index candidates of course 1 (the knockout lists and the index pages).
    std::vector<db::IndexCandidateRow> candidates;
    QString error;
    ASSERT_TRUE(db::ReadIndexCandidates(db(), db::IndexQuery{}, &candidates, &error)) << error.toStdString();
    QSet<QString> listed;
    for (const auto &c : candidates)
        listed.insert(c.number);
    for (const StoredCourse &c : kCourses)
        EXPECT_EQ(listed.contains(QLatin1String(c.car)), c.effective == 1) << c.car;

    // The CSV export's and HTML results' read.
    db::CsvExportData csv;
    ASSERT_TRUE(db::ReadCsvExportData(db(), &csv, &error)) << error.toStdString();
    ASSERT_EQ(csv.runs.size(), std::size(kCourses));
    for (size_t i = 0; i < csv.runs.size(); ++i)
        EXPECT_EQ(csv.runs[i].courseNum, QString::number(kCourses[i].effective)) << kCourses[i].car;

    // The results tables' read (Full Results and the results prints).
    db::ResultsTableSource tables;
    ASSERT_TRUE(db::ResultsTableStore(db()).read(&tables, &error)) << error.toStdString();
    ASSERT_EQ(tables.runs.size(), std::size(kCourses));
    for (size_t i = 0; i < tables.runs.size(); ++i)
        EXPECT_EQ(tables.runs[i].course, kCourses[i].effective) << kCourses[i].car;

    // Run counts per course, the best raw time of a course, the announcer's
    // "runs on this course" test.
    db::RunStore runs(db());
    for (const StoredCourse &c : kCourses) {
        SCOPED_TRACE(c.car);
        const QString member = QStringLiteral("M") + QLatin1String(c.car);
        for (int course : {1, 2}) {
            db::RunStore::CountedRuns counted;
            ASSERT_TRUE(runs.countedRuns(QLatin1String(c.car), "CR", course, &counted, &error));
            EXPECT_EQ(counted.count, course == c.effective ? 1 : 0) << course;
            EXPECT_EQ(BestCleanRawTime(db(), member, course), course == c.effective ? c.time : 10000.0) << course;
        }
    }
    bool any = false;
    ASSERT_TRUE(db::AnnouncerStore(db()).hasRunsOnCourse(1, "ANY", 1, &any, &error));
    EXPECT_TRUE(any);
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM CombTimes WHERE CT_DR_Number IN (?, ?)", {"3", "4"}).ok());
    // Only the runs stored without a course are left: still on course 1.
    ASSERT_TRUE(db::AnnouncerStore(db()).hasRunsOnCourse(1, "CR", 1, &any, &error));
    EXPECT_TRUE(any);
    ASSERT_TRUE(db::AnnouncerStore(db()).hasRunsOnCourse(1, "CR", 2, &any, &error));
    EXPECT_FALSE(any);
}

} // namespace

VM_INSTANTIATE_ENGINES(CourseRuleTest);

// The results tables: positions written to Driver and the crRuns rows
// compared with golden tables, on both engines.
#include "printing/resultstables.h"

#include "db/sqlexecutor.h"
#include "core/numformat.h"
#include "db/storesupport.h"
#include "fixtures.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace vm::test {
namespace {

using printing::FormatElapsedTime;
using printing::ResultsTableContext;
using printing::ResultsTables;
using reports::PrintRequest;
using db::TextOf;

struct RunRow {
    QString member, cls, number;
    int course = 1, order = 1;
    QVariant time = 45.0;
    QVariant stat = 1;
    QVariant cone = 0;
    QString corrected = QStringLiteral("45.000");
    QString penalty = QString();
    int runNumber = 0;
    QVariant rt = QVariant(), sixty = QVariant();
};

class ResultsTablesTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *table : {"Classes", "Driver", "CombTimes", "crRuns", "CourseNames"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        exec("UPDATE Event SET Event_Chair = ?, Event_Course1 = ?, Event_ShowDNFTimes = 0",
             {QStringLiteral("Club"), QStringLiteral("Main")});
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void cls(const QString &designation, int scoring = 0, double index = 1.0, int runHeat = 1)
    {
        exec("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Scoring, Class_Index,"
             " Class_Run_Heat, Class_Work_Heat) VALUES (1, ?, ?, ?, ?, ?, 2)",
             {designation, designation, scoring, index, runHeat});
    }
    void car(const QString &cls, const QString &number, const QString &member, const QVariant &best1 = 20.0,
             const QVariant &best2 = 20.0, const QVariant &total = 40.0, const QString &indexClass = QStringLiteral(" "))
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_BestCourse1, DR_BestCourse2, DR_Total,"
             " DR_ClassInxDes, DR_Name, DR_LName) VALUES (?, ?, ?, ?, ?, ?, ?, 'Ann', 'Lee')",
             {cls, number, member, best1, best2, total, indexClass});
    }
    void addRun(const RunRow &r)
    {
        exec("INSERT INTO CombTimes (CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_ORDER, CT_Time, CT_Stat,"
             " CT_Cone, CT_CorrectedTime, CT_Penalty, CT_RunNumber, CT_RT, CT_60FT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
             " ?, ?, ?)",
             {r.member, r.cls, r.number, r.course, r.order, r.time, r.stat, r.cone, r.corrected, r.penalty,
              r.runNumber, r.rt, r.sixty});
    }
    // Runs of one entrant on one course, corrected times as given, in order.
    void runs(const QString &member, const QString &cls, const QString &number, int course, const QStringList &times)
    {
        int order = 1;
        for (const QString &t : times) {
            RunRow r{member, cls, number, course, order, Val(t), 1, 0, t};
            r.runNumber = order++;
            addRun(r);
        }
    }
    // crRuns as "member,number,class|col01|col02|..." up to the last column
    // with a value (a null column reads "~").
    QStringList scratch()
    {
        QString select = QStringLiteral("SELECT CR_MemberID, CR_Dr_Number, CR_ClassDes");
        for (int i = 1; i <= 50; ++i)
            select += QStringLiteral(", col%1").arg(i, 2, 10, QLatin1Char('0'));
        const SqlResult r = ExecuteSql(db(), select + QStringLiteral(" FROM crRuns ORDER BY CR_ID"));
        QStringList out;
        for (const QSqlRecord &rec : r.rows) {
            QStringList cols{TextOf(rec.value(0)) + QLatin1Char(',') + TextOf(rec.value(1)) + QLatin1Char(',')
                             + TextOf(rec.value(2))};
            for (int i = 3; i < rec.count(); ++i)
                cols << (rec.value(i).isNull() ? QStringLiteral("~") : rec.value(i).toString());
            while (cols.size() > 1 && cols.last() == QLatin1String("~"))
                cols.removeLast();
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList column(const QString &sql)
    {
        QStringList out;
        for (const QSqlRecord &rec : ExecuteSql(db(), sql).rows)
            out << TextOf(rec.value(0));
        return out;
    }
    bool rows(int family, int columns, const QString &file = QStringLiteral("ResOneDay.rpt"),
              const PrintRequest &request = {}, QString *error = nullptr)
    {
        QString e;
        const bool ok = tables_.fillRows(db(), ResultsTableContext{family, file}, columns, request, &e);
        if (error)
            *error = e;
        else
            EXPECT_TRUE(ok) << e.toStdString();
        return ok;
    }
    ResultsTables tables_;
};

// Golden: three-run blocks of the ordinary results, positions by index time
// with equal times placed by car number, empty totals stored as 10000.
TEST_P(ResultsTablesTest, GoldenThreeColumnBlocksAndPositions)
{
    cls("A");
    cls("B", 0, 0.5);
    car("A", "12", "M12", 20.0, 21.0);
    car("A", "3", "M3", 20.5, 20.5);      // equal time, lower car number: placed first
    car("A", "7", "M7", 19.0, 19.0, QVariant());
    car("B", "5", "M5", 30.0, 30.0);
    runs("M12", "A", "12", 1, {"41.000"});
    runs("M12", "A", "12", 2, {"42.000", "43.000"});
    runs("M3", "A", "3", 1, {"40.1", "40.2", "40.3", "40.4"});
    runs("M3", "A", "3", 2, {"39.9"});
    runs("M5", "B", "5", 1, {"60.000", "61.000", "62.000"});
    runs("M5", "B", "5", 2, {"59.000"});
    ASSERT_TRUE(rows(0, 3));
    EXPECT_EQ(column("SELECT DR_Fin_Pos FROM Driver ORDER BY DR_ID"), (QStringList{"3", "2", "1", "1"}));
    EXPECT_EQ(column("SELECT DR_Total FROM Driver WHERE DR_Number = '7'"), QStringList{"10000"});
    EXPECT_EQ(scratch(), (QStringList{
                             "M7,7,A",
                             "M3,3,A|~|40.1|40.2|40.3|40.4|~|~|39.9",
                             "M12,12,A|~|41.000|~|~|42.000|43.000",
                             "M5,5,B|~|60.000|61.000|62.000|59.000",
                         }));
}

// Golden: two-lane six-column layout: the right lane at col08 whatever the
// left holds, "RL" kept, the indexed class's index class and gap, and an
// index factor of 0 that gives no gap instead of dividing.
TEST_P(ResultsTablesTest, GoldenTwoLaneSixColumnsIndexAndRedLight)
{
    cls("K", 1, 1.0);
    cls("I1", 0, 0.9);
    cls("I0", 0, 0.0);
    cls("S");
    car("K", "1", "K1", 20.0, 20.0, 40.0, "I1");
    car("K", "2", "K2", 21.0, 21.0, 42.0, "I1");
    car("K", "4", "K4", QVariant(), QVariant(), 40.0, "I0"); // no best times: placed last
    car("S", "9", "S9");
    runs("K1", "K", "1", 1, {"20.000"});
    runs("K1", "K", "1", 2, {"20.000"});
    runs("K2", "K", "2", 2, {"21.000", "RL"});
    runs("S9", "S", "9", 1, {"1", "2", "3", "4", "5", "6"});
    runs("S9", "S", "9", 2, {"RL"});
    ASSERT_TRUE(rows(1, 6, QStringLiteral("ResKas.rpt")));
    EXPECT_EQ(column("SELECT DR_Fin_Pos FROM Driver ORDER BY DR_ID"), (QStringList{"1", "2", "3", "1"}));
    EXPECT_EQ(scratch(), (QStringList{
                             "K1,1,K|~|20.000|~|~|~|~|~|20.000|~|~|~|~|~|I1",
                             "K2,2,K|~|~|~|~|~|~|~|21.000|RL|~|~|~|~|I1|(2.000)",
                             "K4,4,K|~|~|~|~|~|~|~|~|~|~|~|~|~|I0",
                             "S9,9,S|~|1|2|3|4|5|6|RL",
                         }));
}

// Golden: Motorkhana: runs by run number with their cones or penalty, a
// course of three runs that leaves the next course's cells alone, the
// course names, and a member with two car numbers ranked once on the sum of
// its course bests.
TEST_P(ResultsTablesTest, GoldenMotorkhanaCoursesPenaltiesAndOneRankPerMember)
{
    cls("M");
    car("M", "1", "P1");
    car("M", "2", "P2");
    car("M", "3", "P3"); // no run: total 9999, last
    exec("INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (1, 'Loop'), (2, 'Box'), (3, 'Unused')");
    addRun({"P1", "M", "1", 1, 3, 31.0, 1, 2, "31.5", "", 1});
    addRun({"P1", "M", "1", 1, 2, 30.0, 1, 0, "30.25", "+WD", 2});
    addRun({"P1", "M", "1", 1, 1, 29.0, 1, 0, "29", "FLAG", 3});
    addRun({"P1", "M", "1", 2, 1, 40.0, 4, 0, "40", "", 1});
    addRun({"P2", "M", "2", 1, 1, 25.0, 1, 0, "25", "", 1});
    addRun({"P2", "M", "22", 2, 1, 26.0, 1, 0, "26", "", 1}); // same member, second car number
    ASSERT_TRUE(rows(9, 2, QStringLiteral("ResMotorkhana.rpt")));
    EXPECT_EQ(column("SELECT DR_Fin_Pos FROM Driver ORDER BY DR_ID"), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(column("SELECT DR_Total FROM Driver ORDER BY DR_ID"), (QStringList{"69", "51", "9999"}));
    const QString names = QStringLiteral("|Loop|Box");
    const QString gap = QStringLiteral("|~").repeated(35 - 7);
    EXPECT_EQ(scratch(), (QStringList{
                             "P2,22,M|~|25.000|~|~|26.000|~|~" + gap + names,
                             "P1,1,M|~|31.500+2|30.250+WD|29.000+FLAG|RRN|~|~" + gap + names,
                             "P3,3,M",
                         }));
}

// The run cells by status and event: RallyCross's DNS of 999.99, DNF with
// and without its time shown, the audit form with cones and gates, the
// flat-track differences and the endurance elapsed time.
TEST_P(ResultsTablesTest, RunCellsByStatusAndEvent)
{
    struct Case {
        const char *name;
        int family;
        const char *file;
        const char *chair, *course1;
        bool showDnf;
        std::vector<RunRow> runs;
        QStringList cells; // col02 onwards
    };
    const QString norvale = QStringLiteral("Norvale");
    const std::vector<Case> cases = {
        {"rallycross 999.99 is DNS", 2, "Res3Rally.rpt", "Club", "Main", false,
         {{"R", "A", "1", 1, 1, 999.99, 1, 0, "999.99"}, {"R", "A", "1", 1, 2, 50.0, 1, 0, "50.5"}},
         {"DNS", "50.5"}},
        {"DNF hidden", 0, "ResOneDay.rpt", "Club", "Main", false,
         {{"R", "A", "1", 1, 1, 45.6, 2, 0, "45.600 DNF"}, {"R", "A", "1", 1, 2, 0.0, 2, 0, "DNF"}},
         {"DNF", "DNF"}},
        {"DNF shown", 0, "ResOneDay.rpt", "Club", "Main", true,
         {{"R", "A", "1", 1, 1, 45.6, 2, 0, "45.600+DNF"}, {"R", "A", "1", 1, 2, 44.5, 2, 0, "DNF"},
          {"R", "A", "1", 1, 3, 0.0, 2, 0, "DNF"}},
         {QStringLiteral("45") + QChar(0xAD) + QStringLiteral("600"), QStringLiteral("44") + QChar(0xAD) + QStringLiteral("5"),
          "DNF"}},
        {"audit cones and gates", 0, "resaud.rpt", "Club", "Main", false,
         {{"R", "A", "1", 1, 1, 45.6, 1, 203, "50.6"}, {"R", "A", "1", 1, 2, 45.6, 3, 0, "DSQ"}},
         {"45.600+203\r\n", "DSQ\r\n"}},
        {"flat track differences", 6, "ResOneDay.rpt", "Norvale", "Main", false,
         {{"R", "A", "1", 1, 1, 60.0, 1, 0, "60", "", 1}, {"R", "A", "1", 1, 2, 119.0, 1, 0, "121.5", "", 2}},
         {"60.000", "61.500"}},
        {"endurance elapsed time", 0, "ResOneDay.rpt", "Norvale", "endurance", false,
         {{"R", "A", "1", 1, 1, 3723.456, 1, 0, "3723.456"}, {"R", "A", "1", 1, 2, 37230.5, 1, 0, "37230.5"}},
         {"1:02:03.456", "10:20:30.500"}},
        {"null time, status and cones", 0, "resaud.rpt", "Club", "Main", false,
         {{"R", "A", "1", 1, 1, QVariant(), QVariant(), QVariant(), "", ""}, {"R", "A", "1", 1, 2, 41.0, 1, QVariant(), "41"}},
         {"\r\n", "41.000\r\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM Classes");
        exec("DELETE FROM Driver");
        exec("DELETE FROM CombTimes");
        exec("UPDATE Event SET Event_Chair = ?, Event_Course1 = ?, Event_ShowDNFTimes = ?",
             {QString::fromLatin1(c.chair), QString::fromLatin1(c.course1), c.showDnf ? 1 : 0});
        cls("A");
        car("A", "1", "R");
        for (const RunRow &r : c.runs)
            addRun(r);
        ASSERT_TRUE(rows(c.family, 3, QString::fromLatin1(c.file)));
        EXPECT_EQ(scratch(), QStringList{"R,1,A|~|" + c.cells.join(QLatin1Char('|'))});
    }
    Q_UNUSED(norvale);
}

// A selection that matches nobody still writes the positions and leaves
// crRuns as it was; a selection of one class fills only its entrants.
TEST_P(ResultsTablesTest, SelectionByBoundClassAndHeat)
{
    cls("A", 0, 1.0, 1);
    cls("B' OR 1=1", 0, 1.0, 2);
    car("A", "1", "A1", 30.0, 30.0);
    car("A", "2", "A2", 20.0, 20.0);
    car("B' OR 1=1", "3", "B3");
    runs("A1", "A", "1", 1, {"30"});
    runs("A2", "A", "2", 1, {"20"});
    runs("B3", "B' OR 1=1", "3", 1, {"33"});
    PrintRequest onlyB;
    onlyB.filter.classes << QStringLiteral("B' OR 1=1");
    ASSERT_TRUE(rows(0, 3, QStringLiteral("ResOneDay.rpt"), onlyB));
    EXPECT_EQ(scratch(), QStringList{"B3,3,B' OR 1=1|~|33"});
    EXPECT_EQ(column("SELECT DR_Fin_Pos FROM Driver ORDER BY DR_ID"), (QStringList{"2", "1", "1"}));

    exec("UPDATE Driver SET DR_Fin_Pos = 0");
    PrintRequest heat3;
    heat3.runHeat = 3;
    ASSERT_TRUE(rows(0, 3, QStringLiteral("ResOneDay.rpt"), heat3));
    EXPECT_EQ(scratch(), QStringList{"B3,3,B' OR 1=1|~|33"});
    EXPECT_EQ(column("SELECT DR_Fin_Pos FROM Driver ORDER BY DR_ID"), (QStringList{"2", "1", "1"}));

    PrintRequest heat2;
    heat2.runHeat = 2;
    ASSERT_TRUE(rows(0, 3, QStringLiteral("ResOneDay.rpt"), heat2));
    EXPECT_EQ(scratch(), QStringList{"B3,3,B' OR 1=1|~|33"});
}

// Golden: the audit table: runs a line, lines padded, courses one under the
// other; the audit form of each status and the corrected time elsewhere.
TEST_P(ResultsTablesTest, GoldenMultilineAuditLines)
{
    cls("A");
    car("A", "1", "R");
    for (int i = 1; i <= 7; ++i)
        addRun({"R", "A", "1", 1, i, 40.0 + i, 1, i == 2 ? 203 : 0, QString::number(40 + i) + ".5"});
    addRun({"R", "A", "1", 2, 1, 45.6, 2, 0, "45.600+DNF"});
    addRun({"R", "A", "1", 2, 2, 45.0, 4, 0, "RL"});
    QString e;
    ASSERT_TRUE(tables_.fillMultiline(db(), {0, QStringLiteral("resaud.rpt")}, 3, {}, &e)) << e.toStdString();
    EXPECT_EQ(scratch(), QStringList{"R,1,A|~|41.000\r\n44.000\r\n47.000\r\nDNF\r\n"
                                     "|42.000+3+2\r\n45.000\r\n\r\nRL\r\n"
                                     "|43.000\r\n46.000\r\n\r\n\r\n"});
    exec("UPDATE Event SET Event_ShowDNFTimes = 1");
    ASSERT_TRUE(tables_.fillMultiline(db(), {1, QStringLiteral("resAudByNumber.rpt")}, 6, {}, &e)) << e.toStdString();
    EXPECT_EQ(scratch(), QStringList{"R,1,A|~|41.5\r\n47.5\r\n45.600+DNF\r\n|42.5\r\n\r\nRL\r\n|43.5\r\n\r\n\r\n"
                                     "|44.5\r\n\r\n\r\n|45.5\r\n\r\n\r\n|46.5\r\n\r\n\r\n"});
    ASSERT_TRUE(tables_.fillMultiline(db(), {1, QStringLiteral("resaud.rpt")}, 3, {}, &e)) << e.toStdString();
    EXPECT_TRUE(scratch().value(0).contains(QStringLiteral("45.600+DNF\r\n")));
}

// Golden: the two-lane column table: lanes at col02 and col26, a struck DNF
// time, "RL" kept, and a left lane too long for its columns refused.
TEST_P(ResultsTablesTest, GoldenTwoLaneColumns)
{
    cls("K");
    car("K", "1", "L1", 20.0, 20.0);
    car("K", "2", "L2", 21.0, 21.0, QVariant());
    runs("L1", "K", "1", 1, {"20.1", "20.2", "RL"});
    runs("L1", "K", "1", 2, {"45.123 DNF", "DNF"});
    runs("L2", "K", "2", 2, {"21.5"});
    exec("UPDATE Event SET Event_ShowDNFTimes = 1");
    QString e;
    ASSERT_TRUE(tables_.fillColumns(db(), {1, QStringLiteral("resKasCol.rpt")}, {}, &e)) << e.toStdString();
    const QString empty = QStringLiteral("|~").repeated(25 - 4);
    EXPECT_EQ(scratch(), (QStringList{"L1,1,K|~|20.1|20.2|RL" + empty + "|<font size=2><s>45.123</s>|DNF",
                                      "L2,2,K|~" + QStringLiteral("|~").repeated(24) + "|21.5"}));
    EXPECT_EQ(column("SELECT DR_Total FROM Driver ORDER BY DR_ID"), (QStringList{"40", "10000"}));

    QStringList long25;
    for (int i = 1; i <= 25; ++i)
        long25 << QString::number(30 + i);
    runs("L2", "K", "2", 1, long25);
    const QStringList before = scratch();
    EXPECT_FALSE(tables_.fillColumns(db(), {1, QStringLiteral("resKasCol.rpt")}, {}, &e));
    EXPECT_TRUE(e.contains(QStringLiteral("car 2"))) << e.toStdString();
    EXPECT_EQ(scratch(), before);
}

TEST(ElapsedTime, FormsShowEveryHourDigitAndTheValuesThousandths)
{
    const struct {
        const char *form, *seconds, *expected;
    } cases[] = {
        {"H:MM:SS.mmm", "3723.456", "1:02:03.456"},
        {"h:mm:ss.MMM", "37230.5", "10:20:30.500"},
        {"H:MM:SS.MMM", "59.9996", "0:01:00.000"},
        {"H:MM:SS", "3723.456", "1:02:03"},
        {"H:MM.SS", "125", "0:02.05"},
        {"MM:SS", "125", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatElapsedTime(QString::fromLatin1(c.form), QString::fromLatin1(c.seconds)),
                  QString::fromLatin1(c.expected))
            << c.form << " " << c.seconds;
}

VM_INSTANTIATE_ENGINES(ResultsTablesTest);

} // namespace
} // namespace vm::test

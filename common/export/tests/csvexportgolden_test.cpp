// Golden files of the CSV results export on both engines: the shipped
// standard layout, and a layout with class points and overall ZDX places
// and points over two classes of different index, a coned run and a DNF.
#include "export/csvexport.h"

#include "core/datafile.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "golden.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vm::csvexport {
namespace {

class CsvExportGolden : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void SetUp() override
    {
        test::EventTest::SetUp();
        if (HasFatalFailure())
            return;
        exec("UPDATE Event SET Event_Name = 'Spring Sprint', Event_Date = '5/4/2026'");
        const struct {
            const char *cls;
            double index;
        } classes[] = {{"A", 1.0}, {"B", 0.9}};
        int order = 1;
        for (const auto &c : classes)
            exec("INSERT INTO Classes (Class_Designation, Class_Scoring, Class_Index, Cl_Array_Position) VALUES (?, 0, ?, ?)",
                 {c.cls, c.index, order++});
        // Runs: time, cones, status (1 clean, 2 DNF); two runs each.
        const struct {
            const char *cls, *car, *member, *first, *last;
            double t1;
            int c1, s1;
            double t2;
            int c2, s2;
        } people[] = {
            {"A", "1", "M1", "Ann", "Lee", 50.0, 0, 1, 49.5, 2, 1},
            {"A", "2", "M2", "Bo", "Ray", 51.0, 1, 1, 52.0, 0, 2},
            {"A", "3", "M3", "Cy", "Orr", 56.0, 0, 1, 55.25, 0, 1},
            {"B", "4", "M4", "Di", "Fox", 60.0, 0, 1, 58.0, 0, 1},
            {"B", "5", "M5", "Ed", "Hu", 65.0, 0, 2, 59.0, 1, 1},
        };
        for (const auto &p : people) {
            exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_Car_Year, DR_Car_Make,"
                 " DR_Car_Model) VALUES (?, ?, ?, ?, ?, '2001', 'Mazda', 'Miata')",
                 {p.cls, p.car, p.member, p.first, p.last});
            run(p.cls, p.car, p.member, 1, p.t1, p.c1, p.s1);
            run(p.cls, p.car, p.member, 2, p.t2, p.c2, p.s2);
        }
    }
    void run(const QString &cls, const QString &car, const QString &member, int number, double time, int cones, int status)
    {
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time,"
             " CT_Stat, CT_Cone, CT_CorrectedTime, CT_ORDER) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
             {cls, car, member, number, time, status, cones, QString::number(time + 2 * cones), number});
    }
    QString control(const QByteArray &plain, const QString &name)
    {
        const QString path = dataPath(name);
        test::writeShippedFile(path, plain);
        return path;
    }
    void expectGolden(const QString &controlFile, const QString &golden)
    {
        const QString out = dataPath(QStringLiteral("results.csv"));
        QFile::remove(out);
        CsvExportRequest request;
        request.controlFile = controlFile;
        request.outputFile = out;
        request.eventFilePath = folder() + QStringLiteral("/event.TMR");
        request.programFolder = folder();
        QString error;
        ASSERT_TRUE(ReadScoringRules(db(), &request.rules, &error)) << error.toStdString();
        CsvExportHooks hooks;
        hooks.message = [](const QString &) {};
        hooks.askYesNo = [](const QString &) { return true; };
        const CsvExportOutcome o = ExportCsvResults(db(), request, hooks);
        ASSERT_EQ(o.end, CsvExportOutcome::Written) << o.error.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        vm::test::ExpectGolden(golden, f.readAll());
    }
};

TEST_P(CsvExportGolden, TheShippedStandardLayout)
{
    const QString shipped = qEnvironmentVariable("VELMAR_DATA_SOURCE") + QStringLiteral("/CSVOutput.dll");
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
    expectGolden(shipped, QStringLiteral("export/standard.csv"));
}

TEST_P(CsvExportGolden, ClassAndZdxPoints)
{
    control("1=100\n2=90\n3=80\nMinPoints=50\n", QStringLiteral("ZdxPoints.dll"));
    expectGolden(control("Car,Class,Name,Total,Class Place,Class points,Zdx place,Zdx time,Zdx points\n"
                         "DR_Number,DR_ClassDes,%CAT(DR_Name|DR_LName)%,%TOTAL%,DR_Fin_Pos,%CLASSPOINTS%,%ZDXPLACE%,"
                         "%OVERALLZDXTIME%,%OVERALLZDXPOINTS%\n",
                         QStringLiteral("CSVOutput-Points.dll")),
                 QStringLiteral("export/class-and-zdx-points.csv"));
}

// The run expansion (every run, the cones, two runs of course 1 expanded)
// and the challenge-qualifier mode over the Super challenge's ladder (Ann
// in two slots, listed once; Cy skipping the challenge).
TEST_P(CsvExportGolden, RunExpansionAndChallengeQualifiers)
{
    expectGolden(control("Car,Name,Runs,Cones,Course 1\n"
                         "DR_Number,%CAT(DR_Name|DR_LName)%,%RUNS%,%TOTALCONES%,%EXPANDRUNS2%\n",
                         QStringLiteral("CSVOutput-Runs.dll")),
                 QStringLiteral("export/runs.csv"));

    // Di wins her class by 4 s, Ann hers by 3 s: Di heads the ladder.
    exec("UPDATE CombTimes SET CT_Time = 60, CT_CorrectedTime = '62' WHERE CT_MemberID = 'M5' AND CT_RunNumber = 2");
    exec("UPDATE Driver SET Dr_Skip_Challenge = 0");
    exec("UPDATE Driver SET Dr_Skip_Challenge = 1 WHERE DR_Number = '3'");
    const struct {
        const char *type, *car, *cls;
        int slot;
    } ladder[] = {{"SUPER", "1", "A", 1}, {"SUPER", "1", "A", 33}, {"SUPER", "4", "B", 2}, {"SUPER", "3", "A", 3},
                 {"LADIES", "2", "A", 1}};
    for (const auto &c : ladder)
        exec("INSERT INTO Challenge (ChalType, ChalCarNo, ChalClass, ChalPosition) VALUES (?, ?, ?, ?)",
             {c.type, c.car, c.cls, c.slot});
    expectGolden(control("Skipped,Qualifier,Car,Class,Name,Margin,Finish,Event\n"
                         "DR_Number,%CHALQUALPOS%,DR_Number,DR_ClassDes,DR_Name,%WINMARGIN%,%CHALFINISHPOS%,%EVENTNAME%,"
                         "%CHALLENGEQUAL%\n",
                         QStringLiteral("CSVOutput-Qualifiers.dll")),
                 QStringLiteral("export/challenge-qualifiers.csv"));
}

VM_INSTANTIATE_ENGINES(CsvExportGolden);

} // namespace
} // namespace vm::csvexport

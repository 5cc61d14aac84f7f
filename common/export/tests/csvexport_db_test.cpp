// The whole export over an event database, on both engines: the scoring
// refresh, the control file, the points stored, the file written and read
// back by another CSV reader.

#include "export/csvexport.h"

#include "core/datafile.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "results/winmargin.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace vm::csvexport {
namespace {

class CsvExportDb : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    QVariant value(const QString &sql, const QVariantList &binds = {}) { return ExecuteSql(db(), sql, binds).scalar(); }

    void driver(const QString &cls, const QString &car, const QString &member, const QString &first, const QString &last,
                const QVariant &indexClass = QVariant())
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_ClassInxDes, DR_Chal_Pos,"
             " DR_Grid_Posn, Dr_Kas_Exp) VALUES (?, ?, ?, ?, ?, ?, 4, 9, '12/31/2026')",
             {cls, car, member, first, last, indexClass});
    }
    void klass(const QString &cls, int order, double index = 1.0)
    {
        exec("INSERT INTO Classes (Class_Designation, Class_Scoring, Class_Index, Cl_Array_Position) VALUES (?, 0, ?, ?)",
             {cls, index, order});
    }
    void run(const QString &cls, const QString &car, const QString &member, int runNumber, double time, int cones = 0,
             int status = 1)
    {
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time,"
             " CT_Stat, CT_Cone, CT_CorrectedTime, CT_ORDER) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
             {cls, car, member, runNumber, time, status, cones, QString::number(time + 2 * cones), runNumber});
    }
    void seed()
    {
        klass("A", 1);
        klass("B", 2);
        driver("A", "1", "M1", "Ann", "Lee");
        driver("A", "2", "M2", "Bo \"Ace\"", "O'Neil, Jr");
        driver("A", "3", "M3", "=1+1", "@SUM(A1)");
        driver("B", "4", "", "Di", "-Cmd");
        run("A", "1", "M1", 1, 50.0);
        run("A", "2", "M2", 1, 51.0, 1);
        run("A", "3", "M3", 1, 56.0);
        run("B", "4", "", 1, 60.0);
    }
    QString control(const QByteArray &plain, const QString &name = QStringLiteral("CSVOutput-Test.dll"))
    {
        const QString path = dataPath(name);
        test::writeShippedFile(path, plain);
        return path;
    }
    CsvExportOutcome exportWith(const QString &controlFile, const QString &output, bool overwrite = true,
                                const db::DriverFilter &selection = {})
    {
        CsvExportRequest request;
        request.selection = selection;
        request.controlFile = controlFile;
        request.outputFile = output;
        request.eventFilePath = folder() + QStringLiteral("/event.TMR");
        request.programFolder = folder();
        QString error;
        EXPECT_TRUE(ReadScoringRules(db(), &request.rules, &error)) << error.toStdString();
        CsvExportHooks hooks;
        hooks.message = [this](const QString &text) { shown << text; };
        hooks.askYesNo = [this, overwrite](const QString &text) {
            shown << text;
            return overwrite;
        };
        return ExportCsvResults(db(), request, hooks);
    }
    // The file as Python's csv module reads it.
    QJsonArray readBack(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import csv, json, sys\n"
                                "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                "    print(json.dumps([r for r in csv.reader(f)]))\n"),
                 path});
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    QStringList shown;
};

TEST_P(CsvExportDb, NamesWithQuotesCommasAndFormulasReadBackIntactAndInert)
{
    seed();
    const QString out = dataPath(QStringLiteral("out.csv"));
    const CsvExportOutcome o = exportWith(control("Car,First,Last,Total\nDR_Number,DR_Name,DR_LName,%TOTAL%\n"), out);
    ASSERT_EQ(o.end, CsvExportOutcome::Written) << o.error.toStdString();
    EXPECT_EQ(shown.last(), QStringLiteral("Results file generated to ") + out);
    const QJsonArray rows = readBack(out);
    ASSERT_EQ(rows.size(), 6) << QJsonDocument(rows).toJson().toStdString(); // header, 4 rows, the empty line
    auto row = [&](int i) {
        QStringList cells;
        for (const QJsonValue &v : rows[i].toArray())
            cells << v.toString();
        return cells;
    };
    EXPECT_EQ(row(0), (QStringList{"Car", "First", "Last", "Total"}));
    EXPECT_EQ(row(1), (QStringList{"1", "Ann", "Lee", "50"}));
    EXPECT_EQ(row(2), (QStringList{"2", "Bo \"Ace\"", "O'Neil, Jr", "53"}));
    EXPECT_EQ(row(3), (QStringList{"3", "'=1+1", "'@SUM(A1)", "56"}));
    EXPECT_EQ(row(4), (QStringList{"4", "Di", "'-Cmd", "60"}));
    EXPECT_TRUE(row(5).isEmpty());
}

TEST_P(CsvExportDb, PointsAreStoredAsClassPointsOnlyAndZdxValuesStayInTheFile)
{
    seed();
    // A second entrant without a member number: each gets only its own row's points.
    driver("B", "5", "", "Ed", "Fox");
    run("B", "5", "", 1, 65.0);
    control("1=100\n2=DR_TOTAL*0\nMinPoints=5\n", QStringLiteral("ZdxPoints.dll"));
    const QString out = dataPath(QStringLiteral("points.csv"));
    const CsvExportOutcome o = exportWith(
        control("Car,Class points,Zdx place,Zdx points\nDR_Number,%CLASSPOINTS%,%ZDXPLACE%,%OVERALLZDXPOINTS%\n"), out);
    ASSERT_EQ(o.end, CsvExportOutcome::Written) << o.error.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), std::string("Car,Class points,Zdx place,Zdx points\r\n"
                                      "\"1\",\"15\",\"1\",\"100\"\r\n"
                                      "\"2\",\"12\",\"2\",\"5\"\r\n"
                                      "\"3\",\"10\",\"3\",\"5\"\r\n"
                                      "\"4\",\"15\",\"4\",\"5\"\r\n"
                                      "\"5\",\"12\",\"5\",\"5\"\r\n\r\n"));
    // Class points are stored; the challenge, grid and membership columns keep theirs.
    EXPECT_EQ(value("SELECT DR_Points FROM Driver WHERE DR_Number = '2'").toDouble(), 12);
    EXPECT_EQ(value("SELECT DR_Points FROM Driver WHERE DR_Number = '4'").toDouble(), 15);
    EXPECT_EQ(value("SELECT DR_Points FROM Driver WHERE DR_Number = '5'").toDouble(), 12);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Driver WHERE DR_Chal_Pos IN (100, 5)").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Driver WHERE DR_Grid_Posn = 9").toInt(), 5);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Driver WHERE Dr_Kas_Exp = '12/31/2026'").toInt(), 5);
}

TEST_P(CsvExportDb, AFormatErrorWritesNoFile)
{
    seed();
    const QString out = dataPath(QStringLiteral("bad.csv"));
    const CsvExportOutcome o = exportWith(control("Car,Total\nDR_Number, %TOTAL%\n"), out);
    EXPECT_EQ(o.end, CsvExportOutcome::NotWritten);
    EXPECT_EQ(shown, QStringList{kFormatErrorMessage});
    EXPECT_FALSE(QFile::exists(out));
    // A column the rows do not have: the caller's report, and no file.
    const CsvExportOutcome column = exportWith(control("Car\nDR_Nope\n"), out);
    EXPECT_EQ(column.end, CsvExportOutcome::Failed);
    EXPECT_FALSE(column.error.isEmpty());
    EXPECT_FALSE(QFile::exists(out));
}

TEST_P(CsvExportDb, MissingControlFileAndDeclinedOverwrite)
{
    seed();
    const QString out = dataPath(QStringLiteral("kept.csv"));
    EXPECT_EQ(exportWith(dataPath(QStringLiteral("CSVOutput-None.dll")), out).end, CsvExportOutcome::NotWritten);
    EXPECT_EQ(shown, QStringList{kControlFileMissingMessage});
    shown.clear();
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_EQ(exportWith(control("Car\nDR_Number\n"), out, false).end, CsvExportOutcome::NotWritten);
    EXPECT_EQ(shown, QStringList{out + QStringLiteral(" already exists.  Overwrite?")});
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

TEST_P(CsvExportDb, ADirectiveSelectionIsBoundAndReplacesTheCallers)
{
    seed();
    const QString out = dataPath(QStringLiteral("sel.csv"));
    const CsvExportOutcome o = exportWith(control("#SELECT=DR_LName = 'O''Neil, Jr' OR DR_Number = '4'\nCar\nDR_Number\n"), out);
    ASSERT_EQ(o.end, CsvExportOutcome::Written) << o.error.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Car\r\n\"2\"\r\n\"4\"\r\n\r\n"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM Driver").toInt(), 4);
}

// The print window's heats and a layout's selection over the class row:
// A runs in heat 1 and works in 2, B the other way round.
TEST_P(CsvExportDb, HeatsAndClassConditionsChooseTheRows)
{
    seed();
    exec("UPDATE Classes SET Class_Name = 'Open A', Class_Run_Heat = 1, Class_Work_Heat = 2 WHERE Class_Designation = 'A'");
    exec("UPDATE Classes SET Class_Name = 'Street B', Class_Run_Heat = 2, Class_Work_Heat = 1 WHERE Class_Designation = 'B'");
    const char *const cars = "Car\nDR_Number\n";
    struct Case {
        int eventType;
        const char *control;
        int runHeat, workHeat;
        QStringList classes; // the print list
        const char *file;
    } cases[] = {
        {0, cars, 0, 0, {}, "Car\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\r\n"},
        {0, cars, 1, 0, {}, "Car\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n\r\n"},
        {0, cars, 2, 0, {}, "Car\r\n\"4\"\r\n\r\n"},
        {0, cars, 0, 2, {}, "Car\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n\r\n"},
        {0, cars, 2, 1, {}, "Car\r\n\"4\"\r\n\r\n"},
        {0, cars, 1, 1, {}, "Car\r\n\r\n"},
        {0, cars, 3, 0, {}, "Car\r\n\r\n"},
        {0, cars, 1, 0, {"B"}, "Car\r\n\r\n"},
        {0, cars, 2, 0, {"B"}, "Car\r\n\"4\"\r\n\r\n"},
        // The ZDX places are taken among the heat's entrants only.
        {0, "Car,Place\nDR_Number,%ZDXPLACE%\n", 2, 0, {}, "Car,Place\r\n\"4\",\"1\"\r\n\r\n"},
        {0, "Car,Place\nDR_Number,%ZDXPLACE%\n", 0, 0, {}, "Car,Place\r\n\"1\",\"1\"\r\n\"2\",\"2\"\r\n\"3\",\"3\"\r\n\"4\",\"4\"\r\n\r\n"},
        // A directive line replaces the print selection, heats and all.
        {0, "#SEPARATOR=;\nCar\nDR_Number\n", 2, 0, {}, "Car\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\r\n"},
        {0, "#SELECT=Classes.Class_Run_Heat = 2\nCar\nDR_Number\n", 1, 0, {}, "Car\r\n\"4\"\r\n\r\n"},
        {0, "#SELECT=[Classes].[Class_Work_Heat] = 2 AND DR_Number <> '2'\nCar\nDR_Number\n", 0, 0, {},
         "Car\r\n\"1\"\r\n\"3\"\r\n\r\n"},
        {0, "#SELECT=Class_Name LIKE 'Street*' OR DR_Number = '1'\nCar\nDR_Number\n", 0, 0, {},
         "Car\r\n\"1\"\r\n\"4\"\r\n\r\n"},
        {0, "#SELECT=Cl_Array_Position > 1 AND Classes.Class_Index >= 1\nCar,Class\nDR_Number,Class_Name\n", 0, 0, {},
         "Car,Class\r\n\"4\",\"Street B\"\r\n\r\n"},
        // Two-lane rows carry no class columns; the class row still selects.
        {1, cars, 2, 0, {}, "Car\r\n\"4\"\r\n\r\n"},
        {1, cars, 0, 1, {}, "Car\r\n\"4\"\r\n\r\n"},
        {1, "#SELECT=Classes.Class_Run_Heat = 2\nCar\nDR_Number\n", 0, 0, {}, "Car\r\n\"4\"\r\n\r\n"},
    };
    const QString out = dataPath(QStringLiteral("heats.csv"));
    for (const Case &c : cases) {
        exec("UPDATE Event SET Event_Type = ?", {c.eventType});
        QFile::remove(out);
        db::DriverFilter selection;
        selection.classes = c.classes;
        selection.runHeat = c.runHeat;
        selection.workHeat = c.workHeat;
        const CsvExportOutcome o = exportWith(control(c.control), out, true, selection);
        ASSERT_EQ(o.end, CsvExportOutcome::Written) << c.control << ": " << o.error.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toStdString(), std::string(c.file))
            << c.control << " run heat " << c.runHeat << " work heat " << c.workHeat;
    }
}

// A layout's selection value is bound: quotes and SQL words in it are text
// the class row must hold, never part of the statement.
TEST_P(CsvExportDb, AHostileSelectionValueStaysAValue)
{
    seed();
    exec("UPDATE Classes SET Class_Name = ? WHERE Class_Designation = 'B'", {QStringLiteral("x') OR ('1'='1")});
    const int classRows = value("SELECT COUNT(*) FROM Classes").toInt();
    struct Case {
        const char *control;
        QStringList cars;
    } cases[] = {
        {"#SELECT=Classes.Class_Name = 'x'') OR (''1''=''1'\nCar\nDR_Number\n", {"4"}},
        {"#SELECT=Class_Name = 'Open'' OR 1=1 --'\nCar\nDR_Number\n", {}},
        {"#SELECT=Class_Name = \"x\"\"; DELETE FROM Classes; --\"\nCar\nDR_Number\n", {}},
    };
    const QString out = dataPath(QStringLiteral("hostile.csv"));
    for (const Case &c : cases) {
        QFile::remove(out);
        const CsvExportOutcome o = exportWith(control(c.control), out);
        ASSERT_EQ(o.end, CsvExportOutcome::Written) << c.control << ": " << o.error.toStdString();
        const QJsonArray rows = readBack(out);
        QStringList cars;
        for (int i = 1; i < rows.size(); ++i)
            if (!rows[i].toArray().isEmpty())
                cars << rows[i].toArray().first().toString();
        EXPECT_EQ(cars, c.cars) << c.control;
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM Classes").toInt(), classRows);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Driver").toInt(), 4);
}

// A selection naming a column neither Driver nor Classes has stops the
// export before anything is read or written, with the column named.
TEST_P(CsvExportDb, ASelectionOverAnUnknownColumnWritesNoFile)
{
    seed();
    const QString out = dataPath(QStringLiteral("unknown.csv"));
    struct Case {
        const char *control;
        const char *why;
    } cases[] = {
        {"#SELECT=Classes.Class_Nope = 1\nCar\nDR_Number\n", "Classes has no column Class_Nope"},
        {"#SELECT=CombTimes.CT_Time < 50\nCar\nDR_Number\n", "CombTimes is not Driver or Classes"},
        {"#SELECT=Classes.DR_Number = '1'\nCar\nDR_Number\n", "Classes has no column DR_Number"},
        {"#SELECT=DR_Number = '1' OR Nope = 2\nCar\nDR_Number\n", "Driver and Classes have no column Nope"},
    };
    for (const Case &c : cases) {
        const CsvExportOutcome o = exportWith(control(c.control), out);
        EXPECT_EQ(o.end, CsvExportOutcome::Failed) << c.control;
        EXPECT_TRUE(o.error.endsWith(QString::fromUtf8(c.why))) << c.control << ": " << o.error.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.control;
    }
}

TEST_P(CsvExportDb, WinMarginsOfEveryClass)
{
    klass("A", 1);
    for (const auto &[car, total] : {std::pair{"1", 50.0}, {"2", 51.25}, {"3", 53.0}})
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Total) VALUES ('A', ?, ?, ?)", {car, car, total});
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Total, Dr_Win_Margin) VALUES ('B', '9', '9', 40, 7)");
    struct Case {
        QString mode;
        double m1, m2, m3;
    } cases[] = {{QString(), -1.25, 1.25, 1.75}, {QStringLiteral("CUMLATIVE"), -1.25, 1.25, 3.0}, {QStringLiteral("cumlative"), -1.25, 1.25, 1.75}};
    for (const Case &c : cases) {
        QString error;
        ASSERT_TRUE(ComputeCumulativeWinMargin(db(), c.mode, &error)) << error.toStdString();
        EXPECT_DOUBLE_EQ(value("SELECT Dr_Win_Margin FROM Driver WHERE DR_Number = '1'").toDouble(), c.m1);
        EXPECT_DOUBLE_EQ(value("SELECT Dr_Win_Margin FROM Driver WHERE DR_Number = '2'").toDouble(), c.m2);
        EXPECT_DOUBLE_EQ(value("SELECT Dr_Win_Margin FROM Driver WHERE DR_Number = '3'").toDouble(), c.m3);
        EXPECT_DOUBLE_EQ(value("SELECT Dr_Win_Margin FROM Driver WHERE DR_Number = '9'").toDouble(), 0);
    }
}

// The margins are one unit of work: a pass that cannot finish leaves every
// margin as it was, not half the event reset.
TEST_P(CsvExportDb, WinMarginsThatCannotBeStoredLeaveEveryMargin)
{
    klass("A", 1);
    for (const auto &[car, total] : {std::pair{"1", 50.0}, {"2", 51.0}})
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Total, Dr_Win_Margin) VALUES ('A', ?, ?, ?, 5)",
             {car, car, total});
    // Every margin update after the reset fails.
    if (engine() == DbEngine::Sqlite)
        exec("CREATE TRIGGER refuse BEFORE UPDATE OF Dr_Win_Margin ON Driver WHEN NEW.Dr_Win_Margin <> 0"
             " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    else
        exec("ALTER TABLE Driver ADD CONSTRAINT refuse CHECK (Dr_Win_Margin = 0 OR Dr_Win_Margin = 5)");
    QString error;
    EXPECT_FALSE(ComputeCumulativeWinMargin(db(), QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM Driver WHERE Dr_Win_Margin = 5").toInt(), 2);
}

// Control files to files on both event-type families: directives, the
// placeholder families, %CAT(, the run forms and the qualifier mode over
// what each engine reads.
TEST_P(CsvExportDb, ControlFilesToFilesOnBothFamilies)
{
    seed();
    run("A", "1", "M1", 2, 49.5, 2);
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass) VALUES ('SUPER', 1, '1', 'A')");
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass) VALUES ('SUPER', 33, '1', 'A')");
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass) VALUES ('SUPER', 2, '2', 'A')");
    struct Case {
        int eventType;
        const char *control;
        const char *file;
    } cases[] = {
        // Margins as the scoring refresh stored them.
        {0, "#SEPARATOR=TAB\nCar,Total,Margin\nDR_Number,%TOTAL%,%WINMARGIN%\n",
         "Car\tTotal\tMargin\r\n\"1\"\t\"50\"\t\"3.000\"\r\n\"2\"\t\"53\"\t\"-3.000\"\r\n\"3\"\t\"56\"\t\"-6.000\"\r\n"
         "\"4\"\t\"60\"\t\"0.000\"\r\n\r\n"},
        // Two-lane: the two-lane totals (the best of each lane added: 50 +
        // 53.5, 53 + 52, 56 + 55, 60 + 61), by points class and position,
        // the margin's sign turned.
        {1, "Car,Total\nDR_Number,%TOTAL%,%WINMARGIN%\n",
         "Car,Total\r\n\"1\",\"103.5\",\"-1.5\"\r\n\"2\",\"105\",\"1.5\"\r\n\"3\",\"111\",\"7.5\"\r\n\"4\",\"121\",\"0\"\r\n\r\n"},
        {0, "#SELECT=DR_ClassDes = 'A' AND DR_Number <> '2'\nName,Runs\n%CAT(DR_LName|$COMMA$|DR_Name)%,%EXPANDRUNS+CONE%,%TOTALCONES%\n",
         "Name,Runs\r\n\"Lee ,Ann \",\"50\",\"49.5+2\",\"2\"\r\n\"'@SUM(A1) ,=1+1 \",\"56\",\"0\"\r\n\r\n"},
        {1, "Car,Runs\nDR_Number,%EXPANDRUNS2%\n",
         "Car,Runs\r\n\"1\",\"50\",\"0\",\"\",\"49.5\",\"2\",\"\"\r\n\"2\",\"51\",\"1\",\"\",\"52\",\"0\",\"\"\r\n"
         "\"3\",\"56\",\"0\",\"\",\"55\",\"0\",\"\"\r\n\"4\",\"60\",\"0\",\"\",\"61\",\"0\",\"\"\r\n\r\n"},
        // Qualifiers by margin, largest first (two-lane margins are stored
        // with the other sign); the first field, the mode's own, writes no
        // cell, so the cells start under the header's second title.
        {0, "Q,Car,Place,Finish,Margin\n%CHALLENGEQUAL%,DR_Number,%CHALQUALPOS%,%CHALFINISHPOS%,%WINMARGIN%\n",
         "Q,Car,Place,Finish,Margin\r\n\"1\",\"1\",\"9\",\"3.000\"\r\n\"2\",\"2\",\"17\",\"-3.000\"\r\n\r\n"},
        {1, "Q,Car,Place,Finish,Margin\n%CHALLENGEQUAL%,DR_Number,%CHALQUALPOS%,%CHALFINISHPOS%,%WINMARGIN%,DR_Win_Margin\n",
         "Q,Car,Place,Finish,Margin\r\n\"1\",\"1\",\"9\",\"-1.5\",\"1.5\"\r\n\"2\",\"2\",\"17\",\"1.5\",\"-1.5\"\r\n\r\n"},
    };
    const QString out = dataPath(QStringLiteral("family.csv"));
    for (const Case &c : cases) {
        exec("UPDATE Event SET Event_Type = ?", {c.eventType});
        // In the two-lane event every car runs both lanes: car 1's second
        // run is its right-lane run, the others get one each.
        exec("DELETE FROM CombTimes WHERE CT_CourseNum = 2 AND CT_DR_Number <> '1'");
        exec("UPDATE CombTimes SET CT_CourseNum = ? WHERE CT_DR_Number = '1' AND CT_RunNumber = 2",
             {c.eventType == 1 ? 2 : 1});
        if (c.eventType == 1) {
            const struct {
                const char *cls, *car, *member;
                double time;
            } right[] = {{"A", "2", "M2", 52.0}, {"A", "3", "M3", 55.0}, {"B", "4", "", 61.0}};
            for (const auto &r : right)
                exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time,"
                     " CT_Stat, CT_Cone, CT_CorrectedTime, CT_ORDER) VALUES (?, ?, ?, 2, 2, ?, 1, 0, ?, 10)",
                     {r.cls, r.car, r.member, r.time, QString::number(r.time)});
        }
        QFile::remove(out);
        const CsvExportOutcome o = exportWith(control(c.control), out);
        ASSERT_EQ(o.end, CsvExportOutcome::Written) << c.control << ": " << o.error.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toStdString(), std::string(c.file)) << c.control;
    }
}

// The standard layout the build enciphers from its plain text and ships
// beside the programs.
TEST_P(CsvExportDb, TheShippedStandardLayoutExports)
{
    seed();
    const QString shipped = qEnvironmentVariable("VELMAR_DATA_SOURCE") + QStringLiteral("/CSVOutput.dll");
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
    const QString out = dataPath(QStringLiteral("standard.csv"));
    const CsvExportOutcome o = exportWith(shipped, out);
    ASSERT_EQ(o.end, CsvExportOutcome::Written) << o.error.toStdString();
    const QJsonArray rows = readBack(out);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].toArray().first().toString(), QStringLiteral("Car"));
    EXPECT_EQ(rows[1].toArray().at(6).toString(), QStringLiteral("50"));
    EXPECT_EQ(rows[1].toArray().at(8).toString(), QStringLiteral("1"));
}

TEST(CsvExportPath, TheDefaultPathChangesTheExtensionOnly)
{
    EXPECT_EQ(DefaultCsvPath(QStringLiteral("/home/tmr/TMRs/Event.TMR")), QStringLiteral("/home/tmr/TMRs/Event.csv"));
    EXPECT_EQ(DefaultCsvPath(QStringLiteral("/e/STMRace.tmr")), QStringLiteral("/e/STMRace.csv"));
    EXPECT_EQ(DefaultCsvPath(QStringLiteral("/e/noext")), QStringLiteral("/e/noext.csv"));
}

VM_INSTANTIATE_ENGINES(CsvExportDb);

} // namespace
} // namespace vm::csvexport

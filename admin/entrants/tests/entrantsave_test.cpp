// Entrant saves, loads, removal and free numbers, on both engines.
#include "core/auditlog.h"
#include "db/eventlog.h"
#include "entranttestutil.h"
#include "entrants/entrants.h"
#include "entrants/freenumbers.h"
#include "fixtures.h"
#include "golden.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlRecord>

using namespace vm;
using vm::test::addEntrant;
using vm::test::addRun;
using vm::test::newForm;
using vm::test::printTable;
using vm::test::rows;

namespace {

class EntrantSave : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Tour"); }
    void SetUp() override
    {
        test::EventTest::SetUp();
        setAuditLogClock([] { return QDateTime(QDate(2026, 6, 1), QTime(9, 30, 0)); });
    }
    void TearDown() override
    {
        setAuditLogClock({});
        test::EventTest::TearDown();
    }
    EntrantSettings settings(int scoreMethod = 0, bool autoCheckIn = false)
    {
        EntrantSettings s;
        s.scoreMethod = scoreMethod;
        s.autoCheckIn = autoCheckIn;
        s.eventName = event().name();
        return s;
    }
    QStringList logLines()
    {
        QFile f(EventLogPath(event().name(), kEntrantLog));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QStringList driverRows()
    {
        return rows(db(), "SELECT DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName, Dr_Work_Str,"
                          " DR_BestCourse1 FROM Driver ORDER BY DR_ClassDes, DR_Number");
    }
    QStringList runRows()
    {
        return rows(db(), "SELECT CT_ClassDes, CT_DR_Number, CT_MemberID, CT_RunNumber, CT_Time, CT_C1_Best FROM CombTimes"
                          " ORDER BY CT_ClassDes, CT_DR_Number, CT_RunNumber");
    }
    QStringList workRows()
    {
        return rows(db(), "SELECT Work_MemberID, Work_Position, Work_Heats, Work_Days, Work_Assigned FROM WorkDriver"
                          " ORDER BY Work_MemberID");
    }
};

// The table of saves: new, edit, class change, car number change with runs.
TEST_P(EntrantSave, TableOfSavesWithRunsWorkRowsAndAuditLines)
{
    ExecuteSql(db(), "INSERT INTO WorkClass (WorkClass_ClassDes, WorkClass_RunDays) VALUES ('T1', 'TEWW')");
    ExecuteSql(db(), "UPDATE Classes SET Class_Work_Heat = 2 WHERE Class_Designation = 'T1'");
    EntrantRecords records(db(), settings());
    EntrantContext ctx;
    ctx.selectedClass = "T1";
    EntrantForm form = newForm("T1", "12", "M100", "Jan");
    form.position = "Timing";
    form.positionList = {"Course", "TIMING"};

    struct Step {
        const char *what;
        std::function<void()> change;
        QStringList drivers, runs, work;
        int runsMoved;
        const char *caption;
    };
    std::vector<Step> steps = {
        {"new entrant T1 #12",
         [] {},
         {"T1 | 12 | 12 | M100 | Jan | Roe | - | -"},
         {},
         {"M100 | Timing | 2 | TEWW | YES"},
         0,
         "Updated Enter new T1 Driver"},
        {"edit: name, heats and days",
         [&] {
             addRun(db(), "T1", "12", "M100", 1, 50.5);
             addRun(db(), "T1", "12", "M100", 2, 49.25);
             form.name = "Janet";
             form.heats = "3";
             form.workDaysText = "ALL";
             form.position = "Grid";
         },
         {"T1 | 12 | 12 | M100 | Janet | Roe | Grid | -"},
         {"T1 | 12 | M100 | 1 | 50.5 | -", "T1 | 12 | M100 | 2 | 49.25 | -"},
         {"M100 | Grid | 3 | ALL | YES"},
         0,
         "Updated Info for T1 #12, Jan Roe"},
        {"class change T1 -> T2",
         [&] { form.classDes = "T2"; },
         {"T2 | 12 | 12 | M100 | Janet | Roe | Grid | 49.25"},
         {"T2 | 12 | M100 | 1 | 50.5 | 49.25", "T2 | 12 | M100 | 2 | 49.25 | 49.25"},
         {"M100 | Grid | 3 | ALL | YES"},
         2,
         "Updated Info for T1 #12, Janet Roe"},
        {"car number change 12 -> 112",
         [&] { form.number = "112"; },
         {"T2 | 112 | 112 | M100 | Janet | Roe | Grid | 49.25"},
         {"T2 | 112 | M100 | 1 | 50.5 | 49.25", "T2 | 112 | M100 | 2 | 49.25 | 49.25"},
         {"M100 | Grid | 3 | ALL | YES"},
         2,
         "Updated Info for T2 #12, Janet Roe"},
    };
    int logCount = 0;
    for (Step &s : steps) {
        s.change();
        const SaveResult r = records.SaveEntrant(form, ctx);
        ASSERT_EQ(r.outcome, SaveOutcome::Saved) << s.what << ": " << r.message.toStdString();
        std::cout << "[" << (engine() == DbEngine::Sqlite ? "SQLite" : "MariaDB") << "] " << s.what << "\n";
        printTable("Driver (class | number | number_int | member | name | last | work | best1)", driverRows());
        printTable("CombTimes (class | number | member | run | time | c1 best)", runRows());
        printTable("WorkDriver (member | position | heats | days | assigned)", workRows());
        const QStringList log = logLines();
        printTable(".DLG lines added", log.mid(logCount));
        EXPECT_EQ(driverRows(), s.drivers) << s.what;
        EXPECT_EQ(runRows(), s.runs) << s.what;
        EXPECT_EQ(workRows(), s.work) << s.what;
        EXPECT_EQ(r.runsMoved, s.runsMoved) << s.what;
        ASSERT_GT(log.size(), logCount + 2) << s.what;
        EXPECT_TRUE(log[logCount + 1].endsWith(QLatin1String(s.caption))) << log[logCount + 1].toStdString();
        EXPECT_TRUE(log[logCount].startsWith("06/01/26 09:30:00 - UPDATE DRIVER INFO  - ---")) << log[logCount].toStdString();
        logCount = int(log.size());
        // The window goes on editing the stored entrant.
        ctx.editMode = true;
        ctx.selectedClass = r.stored.classDes;
        ctx.selectedCarNumber = r.stored.number;
    }
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join("; ").toStdString();
}

// The entrant log beside the event as two saves leave it, whole: each save
// one block under one stamp of the log's clock, "UPDATE DRIVER INFO" and
// the caption the window showed, then the stored fields.
TEST_P(EntrantSave, GoldenEntrantLogOfANewEntrantAndAnEdit)
{
    EntrantRecords records(db(), settings());
    EntrantContext ctx;
    ctx.selectedClass = "T1";
    EntrantForm form = newForm("T1", "12", "M100", "Jan");
    ASSERT_EQ(records.SaveEntrant(form, ctx).outcome, SaveOutcome::Saved);
    ctx.editMode = true;
    ctx.selectedCarNumber = "12";
    form.name = "Janet";
    ASSERT_EQ(records.SaveEntrant(form, ctx).outcome, SaveOutcome::Saved);
    QFile f(EventLogPath(event().name(), kEntrantLog));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    test::ExpectGolden(QStringLiteral("admin/entrant-log.DLG"), f.readAll());
}

// A member entered in two classes keeps each entry's runs when one entry
// is renumbered: runs follow class and car number, not the member.
TEST_P(EntrantSave, MemberEnteredTwiceKeepsBothEntriesRuns)
{
    addEntrant(db(), "T1", "5", "M7", "Ann");
    addEntrant(db(), "T2", "5", "M7", "Ann");
    addRun(db(), "T1", "5", "M7", 1, 40.0);
    addRun(db(), "T2", "5", "M7", 1, 41.0);
    addRun(db(), "T2", "5", "M7", 2, 42.0);
    EntrantRecords records(db(), settings());
    EntrantForm form;
    EntrantContext ctx;
    QString cls = "T1";
    ASSERT_TRUE(records.LoadEntrantForm(cls, "5", &form, &ctx));
    form.number = "55";
    const SaveResult r = records.SaveEntrant(form, ctx);
    ASSERT_EQ(r.outcome, SaveOutcome::Saved) << r.message.toStdString();
    EXPECT_EQ(r.runsMoved, 1);
    EXPECT_EQ(rows(db(), "SELECT CT_ClassDes, CT_DR_Number, CT_RunNumber FROM CombTimes ORDER BY CT_ClassDes, CT_RunNumber"),
              QStringList({"T1 | 55 | 1", "T2 | 5 | 1", "T2 | 5 | 2"}));
}

// Another PC changed or removed the entrant after it was loaded: the save
// reports it and writes nothing. A run timed meanwhile (scoring columns)
// is no conflict.
TEST_P(EntrantSave, ChangedOrRemovedElsewhereIsReportedNotOverwritten)
{
    addEntrant(db(), "T1", "7", "M1", "Bo");
    DbConnection other = event().open();
    EntrantRecords records(db(), settings());

    struct Case {
        const char *what;
        const char *otherSql;
        SaveOutcome expected;
        const char *nameAfter;
    } cases[] = {
        {"scores written meanwhile", "UPDATE Driver SET DR_Total = 55.5, DR_BestCourse1 = 55.5", SaveOutcome::Saved, "Mine"},
        {"name changed meanwhile", "UPDATE Driver SET DR_Name = 'Theirs'", SaveOutcome::Changed, "Theirs"},
        {"removed meanwhile", "DELETE FROM Driver", SaveOutcome::Removed, nullptr},
    };
    for (const Case &c : cases) {
        EntrantForm form;
        EntrantContext ctx;
        QString cls = "T1";
        ASSERT_TRUE(records.LoadEntrantForm(cls, "7", &form, &ctx)) << c.what;
        ASSERT_TRUE(ExecuteSql(other, c.otherSql).ok()) << c.what;
        form.name = "Mine";
        messages_.messages.clear();
        const SaveResult r = records.SaveEntrant(form, ctx);
        EXPECT_EQ(r.outcome, c.expected) << c.what;
        const QStringList names = rows(db(), "SELECT DR_Name FROM Driver");
        if (c.nameAfter) {
            EXPECT_EQ(names, QStringList({c.nameAfter})) << c.what;
        } else {
            EXPECT_TRUE(names.isEmpty()) << c.what;
        }
        EXPECT_EQ(messages_.messages.size(), c.expected == SaveOutcome::Saved ? 0 : 1) << c.what;
        if (c.expected == SaveOutcome::Saved) {
            EXPECT_EQ(rows(db(), "SELECT DR_Total FROM Driver"), QStringList({"55.5"}));
        }
    }
}

// A save that fails after its runs moved leaves the row, the runs, the
// work row and the audit log as they were.
TEST_P(EntrantSave, FailedSaveLeavesEverythingAsItWas)
{
    addEntrant(db(), "T1", "12", "M1", "Al");
    addEntrant(db(), "T1", "14", "M2", "Bo");
    addRun(db(), "T1", "12", "M1", 1, 40.0);
    auto state = [&] {
        return driverRows() + runRows() + workRows();
    };
    const QStringList before = state();
    EntrantRecords records(db(), settings());
    EntrantForm form;
    EntrantContext ctx;
    QString cls = "T1";
    ASSERT_TRUE(records.LoadEntrantForm(cls, "12", &form, &ctx));
    form.number = "112";
    form.name = "Changed";
    records.faultAt = [](const QString &step) { return step == "after run move"; };
    SaveResult r = records.SaveEntrant(form, ctx);
    EXPECT_EQ(r.outcome, SaveOutcome::Failed);
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith("Error editing driver record ")) << messages_.messages[0].toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(logLines().isEmpty());

    // Taking the number of another entrant of the class is refused the same way.
    records.faultAt = {};
    messages_.messages.clear();
    form.number = "14";
    r = records.SaveEntrant(form, ctx);
    EXPECT_EQ(r.outcome, SaveOutcome::Duplicate);
    EXPECT_EQ(messages_.messages,
              QStringList({"Car number already in use for this class. Please specify a different car number"}));
    EXPECT_EQ(state(), before);
}

// An audit log that cannot be written: the entrant is stored and the save
// says that its audit entry is missing.
TEST_P(EntrantSave, UnwritableLogIsReportedAfterTheRowIsStored)
{
    ASSERT_TRUE(QDir().mkpath(EventLogPath(event().name(), kEntrantLog))); // a folder where the log should be
    EntrantRecords records(db(), settings());
    EntrantContext ctx;
    const SaveResult r = records.SaveEntrant(newForm("T1", "3", "M3", "Gil"), ctx);
    EXPECT_EQ(r.outcome, SaveOutcome::SavedWithoutLog);
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith("Error writing driver record ")) << messages_.messages[0].toStdString();
    EXPECT_EQ(rows(db(), "SELECT DR_Number, DR_Name FROM Driver"), QStringList({"3 | Gil"}));
}

// A second entrant with a taken class and car number is refused and the
// work row the save would have written is not left behind.
TEST_P(EntrantSave, DuplicateIsRefusedAndLeavesNothing)
{
    addEntrant(db(), "T1", "9", "M1", "Cy");
    EntrantRecords records(db(), settings());
    EntrantContext ctx;
    const SaveResult r = records.SaveEntrant(newForm("T1", "9", "M2", "Di"), ctx);
    EXPECT_EQ(r.outcome, SaveOutcome::Duplicate);
    EXPECT_EQ(messages_.messages, QStringList({"Duplicate Car/Class Entry.  Please change car number"}));
    EXPECT_EQ(rows(db(), "SELECT COUNT(*) FROM Driver"), QStringList({"1"}));
    EXPECT_EQ(rows(db(), "SELECT COUNT(*) FROM WorkDriver"), QStringList({"0"}));
}

// What each form value becomes in the row.
TEST_P(EntrantSave, FormValuesAsStored)
{
    struct Case {
        const char *what;
        int scoreMethod;
        bool autoCheckIn;
        std::function<void(EntrantForm &)> fill;
        const char *sql;
        const char *expected;
    } cases[] = {
        {"maker at list position 0 keeps its code", 0, false,
         [](EntrantForm &f) {
             f.makers[0] = {0, 3, "Acme"};
             f.makers[1] = {2, -1, "Add..."};
         },
         "SELECT DR_Manuf_1, Dr_Manuf_2, Dr_Manuf_3 FROM Driver", "3 | -1 | -1"},
        {"letters allowed: number kept, no numeric value", 4, false, [](EntrantForm &f) { f.number = "12A"; },
         "SELECT DR_Number, DR_Number_Int FROM Driver", "12A | -"},
        {"digits: number as typed, numeric value", 0, false, [](EntrantForm &f) { f.number = "012"; },
         "SELECT DR_Number, DR_Number_Int FROM Driver", "012 | 12"},
        {"auto check-in", 0, true, [](EntrantForm &) {}, "SELECT Dr_CheckIn, Dr_Pay_Print FROM Driver", "R | 0"},
        {"indexed class keeps the index class, others a blank", 0, false,
         [](EntrantForm &f) {
             f.classScoring = 1;
             f.indexClass = " T2 ";
         },
         "SELECT DR_ClassInxDes FROM Driver", "T2"},
        {"check boxes as yes/no", 0, false,
         [](EntrantForm &f) {
             f.dsq = 1;
             f.rookie = 1;
             f.payMethod = 2;
             f.points = "12abc";
         },
         "SELECT Dr_DSQ, DR_Rookie, Dr_Pay_Meth, DR_Points FROM Driver", "-1 | -1 | 2 | 12"},
        {"random member number with prefix E", 2, false, [](EntrantForm &f) { f.memberId = ""; },
         "SELECT LENGTH(DR_ZOVA_No), SUBSTR(DR_ZOVA_No, 1, 1) FROM Driver", "7 | E"},
    };
    for (const Case &c : cases) {
        ExecuteSql(db(), "DELETE FROM Driver");
        EntrantRecords records(db(), settings(c.scoreMethod, c.autoCheckIn));
        EntrantForm f = newForm("T1", "1", "M1", "Ed");
        c.fill(f);
        EntrantContext ctx;
        const SaveResult r = records.SaveEntrant(f, ctx);
        ASSERT_EQ(r.outcome, SaveOutcome::Saved) << c.what << ": " << r.message.toStdString();
        EXPECT_EQ(rows(db(), c.sql), QStringList({c.expected})) << c.what;
    }
}

// An edit keeps what the window leaves blank: tire diameter, ID number,
// check-in, club and clinic values of other programs.
TEST_P(EntrantSave, EditKeepsWhatTheWindowDoesNotSet)
{
    addEntrant(db(), "T1", "4", "M4", "Flo");
    ExecuteSql(db(), "UPDATE Driver SET Dr_Tire_Dia = 24.5, Dr_Prize_Amount = 'ID9', Dr_CheckIn = 'R', DR_Club = 3,"
                     " Dr_Clinic = 2");
    EntrantRecords records(db(), settings(0, true));
    EntrantForm form;
    EntrantContext ctx;
    QString cls = "T1";
    ASSERT_TRUE(records.LoadEntrantForm(cls, "4", &form, &ctx));
    EXPECT_EQ(form.tireDiameter, "25");
    form.tireDiameter = "0";
    form.idNumber = "  ";
    ASSERT_EQ(records.SaveEntrant(form, ctx).outcome, SaveOutcome::Saved);
    EXPECT_EQ(rows(db(), "SELECT Dr_Tire_Dia, Dr_Prize_Amount, Dr_CheckIn, DR_Club, Dr_Clinic FROM Driver"),
              QStringList({"24.5 | ID9 | R | 3 | 2"}));
}

// What a save hands back as the stored row is what a read of the row gives,
// stamp and all, whatever the engine made of the values: so the next save
// from the same window is not taken for a change made elsewhere.
TEST_P(EntrantSave, StoredRowIsWhatAReadGives)
{
    addEntrant(db(), "T1", "5", "M5", "Gus");
    struct Case {
        const char *what;
        std::function<void(EntrantForm &)> change;
    } cases[] = {
        {"plain edit", [](EntrantForm &f) { f.comments = "quick"; }},
        {"car number with a fraction", [](EntrantForm &f) { f.number = "1.5"; }},
        {"trailing blanks and empty texts", [](EntrantForm &f) {
             f.name = "Gus  ";
             f.city = "";
             f.carColor = " red ";
         }},
        {"numbers with fractions", [](EntrantForm &f) {
             f.tireDiameter = "24.25";
             f.payAmount = "12.345";
             f.points = "-3.5";
         }},
        {"a text that is not valid UTF-16", [](EntrantForm &f) { f.sponsor = QString(QChar(0xD800)) + "x"; }},
        {"member number in other letters", [](EntrantForm &f) { f.memberId = "m5"; }},
        {"medical box and makers", [](EntrantForm &f) {
             f.medical = 1;
             f.makers[1] = {0, 7, "Acme"};
         }},
    };
    EntrantRecords records(db(), settings());
    EntrantForm form;
    EntrantContext ctx;
    QString cls = "T1";
    ASSERT_TRUE(records.LoadEntrantForm(cls, "5", &form, &ctx));
    auto fields = [](const db::DriverRecord &r) {
        QStringList out;
        for (const auto &[name, value] : db::DriverFields(r))
            out << name + "=" + (value.isNull() ? QStringLiteral("<null>") : value.toString());
        return out.join('\n').toStdString();
    };
    for (const Case &c : cases) {
        c.change(form);
        const SaveResult r = records.SaveEntrant(form, ctx);
        ASSERT_EQ(r.outcome, SaveOutcome::Saved) << c.what << ": " << r.message.toStdString();
        const std::optional<db::DriverRecord> read = db::DriverStore(db()).read(r.stored.id);
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(fields(r.stored), fields(*read)) << c.what;
        EXPECT_EQ(read->number, form.number) << c.what;
        EXPECT_EQ(read->memberId, form.memberId) << c.what;
        EXPECT_EQ(r.stored.stamp.toHex().toStdString(), read->stamp.toHex().toStdString()) << c.what;
        EXPECT_EQ(ctx.loaded.stamp.toHex().toStdString(), read->stamp.toHex().toStdString()) << c.what;
        // The window saves again without loading: not a change made elsewhere.
        form.comments += "+";
        const SaveResult again = records.SaveEntrant(form, ctx);
        EXPECT_EQ(again.outcome, SaveOutcome::Saved) << c.what << ": " << again.message.toStdString();
        ctx.selectedCarNumber = again.stored.number;
    }
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join("; ").toStdString();
}

// Loading an entrant leaves nothing of the entrant loaded before.
TEST_P(EntrantSave, LoadingClearsWhatTheLastEntrantLeft)
{
    addEntrant(db(), "T1", "1", "MA", "Al");
    addEntrant(db(), "T1", "2", "MB", "Bea");
    ExecuteSql(db(), "UPDATE Driver SET DR_Manuf_1 = 4, Dr_Comments = 'fast', Dr_Pay_Meth = 1, Dr_Medical = '1'"
                     " WHERE DR_Number = '1'");
    ExecuteSql(db(), "INSERT INTO WorkDriver (Work_MemberID, Work_Position, Work_Heats, Work_Days) VALUES ('MA', 'Grid', '1', 'HEFW')");
    EntrantRecords records(db(), settings());
    EntrantForm form;
    EntrantContext ctx;
    QString cls = "T1";
    ASSERT_TRUE(records.LoadEntrantForm(cls, "1", &form, &ctx));
    EXPECT_EQ(form.makers[0].code, 4);
    EXPECT_EQ(form.workDaysText, "Thu East/Fri West");
    EXPECT_EQ(form.payMethod, 1);
    EXPECT_EQ(form.medical, 1);
    ASSERT_TRUE(records.LoadEntrantForm(cls, "2", &form, &ctx));
    EXPECT_EQ(form.name, "Bea");
    EXPECT_EQ(form.makers[0].code, -1);
    EXPECT_EQ(form.comments, "");
    EXPECT_EQ(form.payMethod, -1);
    EXPECT_EQ(form.medical, 0);
    EXPECT_EQ(form.position, "");
    EXPECT_EQ(form.workDaysText, "");
    EXPECT_EQ(ctx.loaded.name, "Bea");

    QString unclassed = "Unclassed Drivers";
    EXPECT_FALSE(records.LoadEntrantForm(unclassed, "2", &form, &ctx));
    EXPECT_EQ(unclassed, "UD");
    EXPECT_EQ(messages_.messages, QStringList({"Unable to read driver data to form"}));
    EXPECT_EQ(form.name, "Bea");
}

// The texts the load shows for stored numbers: the tire diameter rounded to a
// whole number and empty up to 0.5, the points with a blank in the sign's
// place and empty for 0, the amount in plain digits, the medical flag checked
// for a text that reads as 1, the car and co-driver numbers trimmed.
TEST_P(EntrantSave, LoadShowsStoredNumbersAsTheWindowWants)
{
    struct Row {
        const char *tireDia, *points, *payAmt, *medical;
        QString diaText, pointsText, amountText;
        int medicalBox;
    } const cases[] = {
        {"15.6", "12", "12.5", "1", "16", " 12", "12.5", 1},
        {"0.3", "0", "40", "1.0", "", "", "40", 1},
        {"0", "-3", "0", "2", "", "-3", "0", 0},
        {"-2", "NULL", "NULL", "''", "", "", "", 0},
        {"NULL", "2.5", "7", "NULL", "", " 2.5", "7", 0},
    };
    addEntrant(db(), "T1", "7", "M7", "Al");
    ExecuteSql(db(), "UPDATE Driver SET DR_Number = ' 7 ', Dr_Other_Dr_Nbr = ' 107 ' WHERE DR_Number = '7'");
    EntrantRecords records(db(), settings());
    for (const Row &c : cases) {
        SCOPED_TRACE(std::string(c.tireDia) + " " + c.points + " " + c.payAmt + " " + c.medical);
        ExecuteSql(db(), QStringLiteral("UPDATE Driver SET Dr_Tire_Dia = %1, DR_Points = %2, Dr_Pay_Amt = %3,"
                                        " Dr_Medical = %4")
                             .arg(QLatin1String(c.tireDia), QLatin1String(c.points), QLatin1String(c.payAmt),
                                  QLatin1String(c.medical)));
        EntrantForm form;
        EntrantContext ctx;
        QString cls = "T1";
        ASSERT_TRUE(records.LoadEntrantForm(cls, " 7 ", &form, &ctx));
        EXPECT_EQ(form.number, "7");
        EXPECT_EQ(form.otherDriverNumber, "107");
        EXPECT_EQ(form.tireDiameter, c.diaText);
        EXPECT_EQ(form.points, c.pointsText);
        EXPECT_EQ(form.payAmount, c.amountText);
        EXPECT_EQ(form.medical, c.medicalBox);
    }
    // The search takes the number as stored: without its leading blank there
    // is no such entrant.
    EntrantForm form;
    QString cls = "T1";
    EXPECT_FALSE(records.LoadEntrantForm(cls, "7", &form, nullptr));
    EXPECT_EQ(messages_.messages, QStringList({"Unable to read driver data to form"}));
}

// Removing an entrant takes its runs in that class and number only; a
// failure mid-way removes nothing and says so.
TEST_P(EntrantSave, DeleteTakesTheEntrysRunsOrNothing)
{
    addEntrant(db(), "T1", "12", "M1", "Al");
    addEntrant(db(), "T1", "112", "M2", "Bo");
    addRun(db(), "T1", "12", "M1", 1, 40);
    addRun(db(), "T1", "112", "M2", 1, 41);
    addRun(db(), "T2", "12", "M1", 1, 42);
    EntrantRecords records(db(), settings());

    records.faultAt = [](const QString &step) { return step == "after driver row"; };
    DeleteResult d = records.DeleteEntrant("T1", "12");
    EXPECT_FALSE(d.ok);
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith("Cannot delete driver T1 #12, error = "));
    EXPECT_EQ(rows(db(), "SELECT COUNT(*) FROM Driver"), QStringList({"2"}));
    EXPECT_EQ(rows(db(), "SELECT COUNT(*) FROM CombTimes"), QStringList({"3"}));

    records.faultAt = {};
    d = records.DeleteEntrant("T1", "12");
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.driverRows, 1);
    EXPECT_EQ(d.runs, 1);
    EXPECT_EQ(rows(db(), "SELECT CT_ClassDes, CT_DR_Number FROM CombTimes ORDER BY CT_ClassDes"),
              QStringList({"T1 | 112", "T2 | 12"}));
    // The row already gone: the runs still go.
    addRun(db(), "T1", "12", "M1", 2, 43);
    d = records.DeleteEntrant("T1", "12");
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.driverRows, 0);
    EXPECT_EQ(d.runs, 1);
}

TEST_P(EntrantSave, FreeNumbersEndWhenNoneIsLeft)
{
    SqlTransaction tx(db());
    for (int n = 1; n <= 998; ++n)
        ExecuteSql(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES (?, ?, ?)",
                   {n % 2 ? "T1" : "T2", QString::number(n), QString::number(100000 + n)});
    ExecuteSql(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('T3', '0999')");
    tx.commit();
    EXPECT_EQ(GenerateCarNumber(db()), 999);
    ExecuteSql(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('T3', '999')");
    EXPECT_EQ(GenerateCarNumber(db()), std::nullopt);
    EXPECT_EQ(messages_.messages, QStringList({"Every car number from 1 to 999 is in use in this event."}));

    const QString m = GenerateMemberNumber(db(), "E");
    EXPECT_EQ(m.size(), 7);
    EXPECT_TRUE(m.startsWith('E'));
    EXPECT_EQ(GenerateMemberNumber(db(), "  ").size(), 6);
    EXPECT_EQ(GenerateMemberNumber(db(), "X ").left(2), "X ");
}

TEST(EntrantTexts, WorkDaysAndCaptions)
{
    EXPECT_EQ(GetWorkDaysText("HEFW"), "Thu East/Fri West");
    EXPECT_EQ(GetWorkDaysText("hefw"), "");
    EXPECT_EQ(GetWorkDaysCode("Tue West/Wed East"), "TWWE");
    EXPECT_EQ(GetWorkDaysCode("tue west/wed east"), "");
    EntrantContext ctx;
    ctx.selectedClass = "ES";
    EXPECT_EQ(SetEntryCaption(ctx), "Enter new ES Driver");
    ctx.editMode = true;
    ctx.selectedCarNumber = "12";
    ctx.loaded.name = "Jan ";
    ctx.loaded.lastName = " Doe";
    EXPECT_EQ(SetEntryCaption(ctx), "Info for ES #12, Jan Doe");
    EXPECT_FALSE(CheckEntrantRuns("ES", ""));
    EXPECT_TRUE(CheckEntrantRuns("ES", "1"));
}

VM_INSTANTIATE_ENGINES(EntrantSave);

} // namespace

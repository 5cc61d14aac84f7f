// The check-in desk without its window: cell rules and re-sort (tables of
// cases), the grid fill (every entrant once, with and without work
// assignment rows), checking in and out (stored before it is told, refused
// on a read-only event) and two desks checking in the same entrants at once.
#include "checkin.h"
#include "checkingrid.h"
#include "checkinlayout.h"
#include "fixtures.h"

#include "core/datafile.h"
#include "db/sqlexecutor.h"
#include "entrants/tests/entranttestutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QSqlRecord>
#include <atomic>
#include <thread>

using namespace vm;
using namespace vm::checkin;

namespace {

TEST(CheckInCells, WorkTextsAndMemberNumbers)
{
    struct Case {
        const char *work, *heat;
        int family;
        const char *text;
    } cases[] = {
        {"Timing", "3", 1, "Timing/B"},   {"Timing", "9", 1, "Timing/"},  {"Timing", "", 1, "Timing/"},
        {"Timing", "1", 1, "Timing/A"},   {"Timing", "8", 1, "Timing/D"}, {"Timing", "3", 0, "Timing/3"},
        {" Grid/2 ", "3", 0, "Grid/2"},   {"", "3", 0, ""},               {"Timing", "x", 1, "Timing/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorkDayHeatText(QString::fromUtf8(c.work), QString::fromUtf8(c.heat), c.family),
                  QString::fromUtf8(c.text))
            << c.work << " " << c.heat;

    struct Days {
        const char *days;
        bool tuesday;
        const char *text;
    } days[] = {{"HEFW", true, "Corner/ThEFW/2"}, {"HF", false, "Corner/ThF/2"}, {"TEWW", true, "Corner/TuEWW/2"},
                {"TEWW", false, "Corner/TEWW/2"}, {"ALL", true, "Corner/ALL/2"}};
    for (const Days &d : days) {
        db::WorkAssignment w;
        w.position = QStringLiteral(" Corner ");
        w.days = QString::fromUtf8(d.days);
        w.heats = QStringLiteral("2 ");
        EXPECT_EQ(WorkAssignmentText(w, d.tuesday), QString::fromUtf8(d.text)) << d.days;
    }

    EXPECT_EQ(MemberShown(QStringLiteral(" 12345_1 ")), QStringLiteral("12345-1"));
    for (const char *v : {"r", "C", "", " R", "R "})
        EXPECT_FALSE(IsCheckedInValue(QString::fromUtf8(v))) << v;
    EXPECT_TRUE(IsCheckedInValue(QStringLiteral("R")));
}

TEST(CheckInCells, ReplaceOrderBy)
{
    struct Case {
        const char *statement, *sort;
        bool numeric;
        const char *result;
    } cases[] = {
        {"SELECT * FROM Driver ORDER BY DR_LName, DR_Name", "DR_Number", false, "SELECT * FROM Driver ORDER BY (DR_Number + 0)"},
        {"SELECT * FROM Driver ORDER BY DR_LName, DR_Name", "DR_Name+DR_LName", false,
         "SELECT * FROM Driver ORDER BY DR_Name,DR_LName"},
        {"SELECT * FROM Driver ORDER BY DR_LName, DR_Name", "dr_name", false, "SELECT * FROM Driver ORDER BY DR_LNAME, DR_NAME"},
        {"SELECT * FROM Driver", "DR_Number", false, "SELECT * FROM Driver"},
        {"SELECT * FROM Driver order by DR_LName", "DR_Car_Year", false, "SELECT * FROM Driver ORDER BY DR_Car_Year"},
        {"SELECT * FROM Driver ORDER BY DR_LName", "DR_Points", true, "SELECT * FROM Driver ORDER BY (DR_Points + 0)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceOrderBy(QString::fromUtf8(c.statement), QString::fromUtf8(c.sort), c.numeric),
                  QString::fromUtf8(c.result))
            << c.statement << " / " << c.sort;
}

// A sort is only ever column names: any other text leaves the statement as
// it was, so nothing from a layout's field is run as SQL.
TEST(CheckInCells, ReplaceOrderByTakesOnlyColumnNames)
{
    const QString statement = QStringLiteral("SELECT * FROM Driver ORDER BY DR_LName");
    for (const char *sort : {"DR_Number; DELETE FROM Driver", "DR_Number) UNION SELECT * FROM Event --", "DR_Name, 1",
                             "DR_Car_Year DESC", "+DR_Number", "DR_Number+", "'x'"})
        EXPECT_EQ(ReplaceOrderBy(statement, QString::fromUtf8(sort)), statement) << sort;
    EXPECT_EQ(ReplaceOrderBy(statement, QStringLiteral(" DR_Car_Make + DR_Car_Model ")),
              QStringLiteral("SELECT * FROM Driver ORDER BY  DR_Car_Make , DR_Car_Model "));
}

TEST(CheckInLayoutFile, ParsesLinesAndFields)
{
    const CheckinLayout l = ParseCheckinLayout(QStringLiteral(
        "SELECT * FROM Driver ORDER BY DR_LName \r\nchecked, R ,center\r\n   \r\nDR_Name+DR_LName,Who,Left,x,y\r\nTIRES, Tires, RIGHT\r\n"));
    EXPECT_TRUE(l.present);
    EXPECT_EQ(l.statement, QStringLiteral("SELECT * FROM Driver ORDER BY DR_LName "));
    ASSERT_EQ(l.columns.size(), 3);
    EXPECT_EQ(l.columns[0].title, QStringLiteral(" R "));
    EXPECT_EQ(l.columns[1].field, QStringLiteral("DR_Name+DR_LName"));
    EXPECT_EQ(l.columns[1].align, QStringLiteral("Left"));
    EXPECT_EQ(l.columns[2].align, QStringLiteral(" RIGHT"));
    struct Case {
        const char *align;
        int code;
    } aligns[] = {{"CENTER", 4}, {"center", 4}, {"Right", 7}, {"LEFT", 1}, {" RIGHT", 0}, {"", 0}, {"middle", 0}};
    for (const Case &c : aligns)
        EXPECT_EQ(AlignCode(QString::fromUtf8(c.align)), c.code) << c.align;
    // Lines ending in LF alone make one single line.
    EXPECT_TRUE(ParseCheckinLayout(QStringLiteral("SELECT 1\nCHECKEDIN,R,CENTER\n")).columns.isEmpty());

    // No file: the standard layout.
    QTemporaryDir dir;
    EXPECT_FALSE(LoadCheckinLayout(dir.path()).present);
    // The layout the build enciphers and ships: the standard columns.
    const CheckinLayout shipped = LoadCheckinLayout(qEnvironmentVariable("VELMAR_DATA_SOURCE"));
    ASSERT_TRUE(shipped.present);
    ASSERT_EQ(shipped.columns.size(), kGridColumns);
    QStringList titles;
    for (const CheckinColumn &c : shipped.columns)
        titles << c.title;
    EXPECT_EQ(titles, StandardHeadings());
}

class CheckInDb : public vm::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        struct Row {
            const char *cls, *num, *member, *first, *last;
        } rows[] = {{"S1", "1", "12345", "Ann", "Smith"},   {"S2", "2", "12345_1", "Bob", "Jones"},
                    {"P1", "3", "777-12", "Cy", "Lee"},     {"PAX", "4", "888", "Di", "Index"},
                    {"S1", "5", "A123456", "Ed", "Adams"},  {"NOCLASS", "6", "999", "Flo", "Nowhere"}};
        for (const Row &r : rows)
            vm::test::addEntrant(db(), QString::fromUtf8(r.cls), QString::fromUtf8(r.num), QString::fromUtf8(r.member),
                                 QString::fromUtf8(r.first), QString::fromUtf8(r.last));
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_ClassInxDes = ' '")).ok());
    }
    QStringList stored(const QString &column = QStringLiteral("Dr_CheckIn"))
    {
        QStringList out;
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT DR_Number, ") + column
                                                 + QStringLiteral(" FROM Driver ORDER BY DR_Number"));
        for (const QSqlRecord &row : r.rows)
            out << row.value(0).toString() + u'=' + (row.value(1).isNull() ? QStringLiteral("null") : row.value(1).toString());
        return out;
    }
    QStringList announced(DbConnection &c)
    {
        QStringList out;
        const SqlResult r = ExecuteSql(c, QStringLiteral("SELECT AN_ClassDes, AN_MemberID FROM Announce ORDER BY AN_ID"));
        for (const QSqlRecord &row : r.rows)
            out << row.value(0).toString() + u'/' + row.value(1).toString();
        return out;
    }
    QStringList gridNames(const QVector<GridRow> &rows)
    {
        QStringList out;
        for (const GridRow &g : rows)
            out << g.cells[ColLast] + u'|' + g.cells[ColWork] + u'|' + g.cells[ColMember] + (g.checkedIn ? "|R" : "");
        return out;
    }
};

TEST_P(CheckInDb, GridListsEveryEntrantOnceWithOrWithoutWorkRows)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Work_Str = 'Timing', Dr_CheckIn = 'r' WHERE DR_Number = '1'")).ok());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET Dr_CheckIn = 'R', DR_Car_Make = 'Mazda', DR_Car_Model = 'MX5'"
                                                " WHERE DR_Number = '2'")).ok());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Classes SET Class_Work_Heat = 3 WHERE Class_Designation = 'S1'")).ok());
    QVector<GridRow> rows;
    QString error;
    ASSERT_TRUE(FillStandardGrid(db(), QStringLiteral("Dr_CheckIn"), 0, nullptr, &rows, &error)) << error.toStdString();
    // By last name; the entrant whose class has no Classes row is not listed.
    EXPECT_EQ(gridNames(rows), QStringList({"Adams||A123456", "Index||888", "Jones||12345-1|R", "Lee||777-12",
                                            "Smith|Timing/3|12345"}));
    EXPECT_EQ(rows[2].cells[ColMake], QStringLiteral("Mazda MX5"));

    // With a WorkDriver table: a member without a row and one with two rows
    // are each shown once.
    ASSERT_TRUE(vm::test::createTable(db(), QStringLiteral("WorkDriver")));
    for (const auto &w : {std::pair{"12345_1", "Grid"}, std::pair{"12345_1", "Course"}, std::pair{"888", "Corner"}})
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO WorkDriver (Work_MemberID, Work_Position, Work_Days, Work_Heats)"
                                                    " VALUES (?, ?, 'HEFW', '2')"),
                               {QString::fromUtf8(w.first), QString::fromUtf8(w.second)})
                        .ok());
    ASSERT_TRUE(FillStandardGrid(db(), QStringLiteral("Dr_CheckIn"), 0, nullptr, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].cells[ColWork], QStringLiteral("Corner/ThEFW/2"));
    EXPECT_TRUE(rows[2].cells[ColWork] == QStringLiteral("Grid/ThEFW/2") || rows[2].cells[ColWork] == QStringLiteral("Course/ThEFW/2"))
        << rows[2].cells[ColWork].toStdString();
    EXPECT_EQ(rows[4].cells[ColWork], QStringLiteral("Timing/3")) << "no work row: the entrant's own work text";

    EXPECT_FALSE(FillStandardGrid(db(), QStringLiteral("DR_Total"), 0, nullptr, &rows, &error));
}

TEST_P(CheckInDb, CheckInAndOutStoreThenAnnounce)
{
    QStringList warnings;
    auto warn = [&](const QString &m) { warnings << m; };
    struct Step {
        const char *cls, *num, *member;
        CheckInValue value;
        CheckInResult result;
        const char *stored; // the row's check-in column afterwards
    } steps[] = {
        {"S1", "1", "12345", CheckInValue::In, CheckInResult::Done, "R"},
        {"S1", "1", "12345", CheckInValue::In, CheckInResult::Done, "R"},  // again: another Announce row
        {"S1", "1", "12345", CheckInValue::Out, CheckInResult::Done, ""},  // the empty text, not null
        {"PAX", "4", "888", CheckInValue::In, CheckInResult::Done, "R"},   // warned, checked in
        {"S1", "99", "x", CheckInValue::In, CheckInResult::NotFound, nullptr},
    };
    for (const Step &s : steps) {
        QString error;
        EXPECT_EQ(CheckInEntrant(db(), QStringLiteral("Dr_CheckIn"), QString::fromUtf8(s.cls), QString::fromUtf8(s.num),
                                 QString::fromUtf8(s.member), s.value, warn, &error),
                  s.result)
            << s.cls << s.num << error.toStdString();
        if (s.stored) {
            EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT Dr_CheckIn FROM Driver WHERE DR_Number = ?"), {QString::fromUtf8(s.num)})
                          .scalar(QStringLiteral("null")),
                      QVariant(QString::fromUtf8(s.stored)))
                << s.num;
        }
    }
    EXPECT_EQ(announced(db()), QStringList({"S1/12345", "S1/12345", "S1/12345", "PAX/888"}));
    EXPECT_EQ(warnings, QStringList({"Di Index does not have an index class assigned, please update"}));

    // A check-in column that is no text column of Driver writes nothing.
    QString error;
    EXPECT_EQ(CheckInEntrant(db(), QStringLiteral("Dr_CheckIn = 'R', DR_Total"), QStringLiteral("S2"), QStringLiteral("2"),
                             QStringLiteral("12345-1"), CheckInValue::In, {}, &error),
              CheckInResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(announced(db()).size(), 4);
}

TEST_P(CheckInDb, AReadOnlyEventRefusesAndReportsFailure)
{
    DbConnection ro = event().open(true);
    ASSERT_TRUE(ro.isOpen());
    QString error;
    EXPECT_EQ(CheckInEntrant(ro, QStringLiteral("Dr_CheckIn"), QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("12345"),
                             CheckInValue::In, {}, &error),
              CheckInResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(stored().first(), QStringLiteral("1=null"));
    EXPECT_TRUE(announced(db()).isEmpty());
}

// Two desks on two connections check in the same entrants at the same
// time: every entrant ends checked in and every confirmed check-in has its
// one Announce row — nothing lost, nothing doubled.
TEST_P(CheckInDb, TwoDesksCheckingInTheSameEntrantsLoseNothing)
{
    const int entrants = 30;
    for (int i = 0; i < entrants; ++i)
        vm::test::addEntrant(db(), QStringLiteral("P1"), QString::number(100 + i), QStringLiteral("M%1").arg(i),
                             QStringLiteral("Race"));
    std::atomic<int> confirmed{0};
    std::atomic<int> failed{0};
    auto desk = [&](int seed) {
        DbConnection c = event().open();
        for (int k = 0; k < entrants; ++k) {
            const int i = seed == 0 ? k : entrants - 1 - k;
            QString error;
            const CheckInResult r = CheckInEntrant(c, QStringLiteral("Dr_CheckIn"), QStringLiteral("P1"), QString::number(100 + i),
                                                   QStringLiteral("M%1").arg(i), CheckInValue::In, {}, &error);
            (r == CheckInResult::Done ? confirmed : failed)++;
        }
    };
    std::thread a(desk, 0), b(desk, 1);
    a.join();
    b.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(confirmed.load(), 2 * entrants);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'P1' AND Dr_CheckIn = 'R'")).scalar().toInt(),
              entrants);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'P1'")).scalar().toInt(), entrants + 1);
    EXPECT_EQ(announced(db()).size(), confirmed.load());
}

// A custom layout enciphered into Checkin.dll: its own statement and
// columns in an event without WorkDriver, the standard statement in one
// with it; keywords in lower case act as in upper case.
TEST_P(CheckInDb, GridInACustomLayout)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET Dr_CheckIn = 'R', DR_Car_Make = 'Mazda', DR_Car_Model = 'MX5'"
                                                " WHERE DR_Number = '2'")).ok());
    const QByteArray plain = "SELECT DR_Number, DR_ClassDes, DR_Name, DR_LName, DR_Car_Make, DR_Car_Model, Dr_CheckIn, DR_ZOVA_No,"
                             " DR_Work_Str, Class_Work_Heat, DR_Manuf_1 FROM Driver, Classes WHERE Class_Designation = DR_ClassDes"
                             " ORDER BY DR_LName, DR_Name\r\n"
                             "checkedin,In,center\r\nDR_Number,#,RIGHT\r\nDR_ClassDes,Cls,\r\nDR_Car_Make+DR_Car_Model,Car,\r\n"
                             "zovano,Member,LEFT\r\nWORK,Work,\r\n";
    ASSERT_TRUE(WriteWholeFileBytes(MakeShippedDataFile(plain), QDir(folder()).filePath(QStringLiteral("Checkin.dll"))));
    CheckinLayout layout = LoadCheckinLayout(folder());
    ASSERT_TRUE(layout.present);
    ASSERT_EQ(layout.columns.size(), 6);
    QVector<GridRow> rows;
    QString error;
    ASSERT_TRUE(FillLayoutGrid(db(), layout, QStringLiteral("Dr_CheckIn"), 0, nullptr, &rows, &error)) << error.toStdString();
    QStringList shown;
    for (const GridRow &g : rows)
        shown << QStringList({g.cells[1], g.cells[2], g.cells[3], g.cells[4], g.cells[5], g.cells[6]}).join(u'|')
                     + (g.checkedIn ? "|R" : "");
    EXPECT_EQ(shown, QStringList({"5|S1|  |A123456||", "4|PAX|  |888||", "2|S2|Mazda MX5 |12345-1|||R", "3|P1|  |777-12||",
                                  "1|S1|  |12345||"}));
    // Re-sorted by car number.
    layout.statement = ReplaceOrderBy(layout.statement, QStringLiteral("DR_Number"));
    ASSERT_TRUE(FillLayoutGrid(db(), layout, QStringLiteral("Dr_CheckIn"), 0, nullptr, &rows, &error)) << error.toStdString();
    QStringList numbers;
    for (const GridRow &g : rows)
        numbers << g.cells[1];
    EXPECT_EQ(numbers, QStringList({"1", "2", "3", "4", "5"}));
    // Only a single SELECT is run from a layout file.
    CheckinLayout bad = layout;
    bad.statement = QStringLiteral("DELETE FROM Driver");
    EXPECT_FALSE(FillLayoutGrid(db(), bad, QStringLiteral("Dr_CheckIn"), 0, nullptr, &rows, &error));
    bad.statement = QStringLiteral("SELECT * FROM Driver; DELETE FROM Driver");
    EXPECT_FALSE(FillLayoutGrid(db(), bad, QStringLiteral("Dr_CheckIn"), 0, nullptr, &rows, &error));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar().toInt(), 6);

    // With a WorkDriver table the standard statement serves the layout.
    ASSERT_TRUE(vm::test::createTable(db(), QStringLiteral("WorkDriver")));
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO WorkDriver (Work_MemberID, Work_Position, Work_Days, Work_Heats)"
                                                " VALUES ('12345_1', 'Grid', 'TEWW', '2')")).ok());
    ASSERT_TRUE(FillLayoutGrid(db(), layout, QStringLiteral("Dr_CheckIn"), 0, nullptr, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[2].cells[5], QStringLiteral("Grid/TEWW/2")) << "a custom layout replaces only a leading H";
    EXPECT_TRUE(rows[2].checkedIn);
}

VM_INSTANTIATE_ENGINES(CheckInDb);

} // namespace

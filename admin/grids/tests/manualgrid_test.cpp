// The manual grid's commands, as positions before and after, and its grid
// files, on both engines.
#include "core/messages.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "manualgrid.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::grids;

namespace {

class ManualGridDb : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void driver(const QString &cls, const QString &car, int position, const QString &name = QStringLiteral("Ann"),
                const QVariant &total = QVariant())
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName, DR_Car_Year,"
             " DR_Car_Make, DR_Car_Color, DR_Total, DR_Grid_Posn) VALUES (?, ?, ?, ?, ?, 'Lee', '1999', 'Mazda', 'Red', ?, ?)",
             {cls, car, car.toInt(), cls + car, name, total, position});
    }
    // "car/class=position" of every entrant on the grid, by position, then car.
    std::string stored()
    {
        const SqlResult r = ExecuteSql(db(), "SELECT DR_Number, DR_ClassDes, DR_Grid_Posn FROM Driver"
                                             " WHERE DR_Grid_Posn > 0 ORDER BY DR_Grid_Posn, DR_Number_Int");
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << r.value(i, 0).toString() + "/" + r.value(i, 1).toString() + "=" + QString::number(r.value(i, 2).toInt());
        return out.join(' ').toStdString();
    }
    static std::string listed(const ManualGrid &g)
    {
        QStringList out;
        for (const ManualGridRow &r : g.rows())
            out << r.number + "/" + r.classDes + "=" + r.position;
        return out.join(' ').toStdString();
    }
    ManualGrid grid(int family = 0, int style = 0)
    {
        return ManualGrid(db(), ManualGridContext{family, style, [](const QString &) { return 9999.997; }});
    }
};

// Each command on a grid of four cars (positions with a gap at 3 where it
// matters), shown as what Driver and the list hold afterwards.
TEST_P(ManualGridDb, CommandsMoveTheStoredPositionsAsTheListShows)
{
    struct Case {
        const char *what;
        std::function<void(ManualGrid &)> command;
        const char *storedAfter;
        const char *listedAfter;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ManualGrid &) {}, "1/STS=1 2/STS=2 3/STS=4 4/STS=5", "1/STS=1 2/STS=2 3/STS=4 4/STS=5"},
        {"delete the car at 2", [](ManualGrid &g) { EXPECT_TRUE(g.remove(1)); },
         "1/STS=1 3/STS=3 4/STS=4", "1/STS=1 3/STS=3 4/STS=4"},
        // Up and Down swap the two cars' positions (4 and 2 here), never row numbers.
        {"up on the third row", [](ManualGrid &g) { EXPECT_EQ(g.moveUp(2), 1); },
         "1/STS=1 3/STS=2 2/STS=4 4/STS=5", "1/STS=1 3/STS=2 2/STS=4 4/STS=5"},
        {"down on the second row", [](ManualGrid &g) { EXPECT_EQ(g.moveDown(1), 2); },
         "1/STS=1 3/STS=2 2/STS=4 4/STS=5", "1/STS=1 3/STS=2 2/STS=4 4/STS=5"},
        {"up on the first row", [](ManualGrid &g) { EXPECT_EQ(g.moveUp(0), 0); },
         "1/STS=1 2/STS=2 3/STS=4 4/STS=5", "1/STS=1 2/STS=2 3/STS=4 4/STS=5"},
        {"down on the last row", [](ManualGrid &g) { EXPECT_EQ(g.moveDown(3), 3); },
         "1/STS=1 2/STS=2 3/STS=4 4/STS=5", "1/STS=1 2/STS=2 3/STS=4 4/STS=5"},
        {"invert", [](ManualGrid &g) { EXPECT_TRUE(g.invert()); },
         "4/STS=1 3/STS=2 2/STS=4 1/STS=5", "4/STS=1 3/STS=2 2/STS=4 1/STS=5"},
        {"clear", [](ManualGrid &g) { EXPECT_TRUE(g.clear()); }, "", ""},
        {"add a car off the grid", [](ManualGrid &g) { EXPECT_EQ(g.add("9 sts"), ManualGrid::AddOutcome::Added); },
         "1/STS=1 2/STS=2 3/STS=4 4/STS=5 9/STS=6", "1/STS=1 2/STS=2 3/STS=4 4/STS=5 9/STS=6"},
        {"add sharing the last position", [](ManualGrid &g) { EXPECT_EQ(g.add("+STS 9"), ManualGrid::AddOutcome::Added); },
         "1/STS=1 2/STS=2 3/STS=4 4/STS=5 9/STS=5", "1/STS=1 2/STS=2 3/STS=4 4/STS=5 9/STS=5"},
        {"add a car that is not entered", [](ManualGrid &g) { EXPECT_EQ(g.add("77STS"), ManualGrid::AddOutcome::NotFound); },
         "1/STS=1 2/STS=2 3/STS=4 4/STS=5", "1/STS=1 2/STS=2 3/STS=4 4/STS=5"},
        {"add an empty answer", [](ManualGrid &g) { EXPECT_EQ(g.add(""), ManualGrid::AddOutcome::NotFound); },
         "1/STS=1 2/STS=2 3/STS=4 4/STS=5", "1/STS=1 2/STS=2 3/STS=4 4/STS=5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Driver");
        driver("STS", "1", 1);
        driver("STS", "2", 2);
        driver("STS", "3", 4);
        driver("STS", "4", 5);
        driver("STS", "9", 0);
        ManualGrid g = grid();
        ASSERT_TRUE(g.fill());
        c.command(g);
        EXPECT_EQ(stored(), c.storedAfter);
        EXPECT_EQ(listed(g), c.listedAfter);
    }
}

TEST_P(ManualGridDb, AddingToAnEmptyGridStartsAtOneAlsoWithAPlus)
{
    for (const char *car : {"7", "12", "15"})
        driver("STS", car, 0);
    ManualGrid g = grid();
    ASSERT_TRUE(g.fill());
    EXPECT_EQ(g.add("+12STS"), ManualGrid::AddOutcome::Added);
    EXPECT_EQ(g.add("7STS"), ManualGrid::AddOutcome::Added);
    EXPECT_EQ(g.add("+ 15 sts"), ManualGrid::AddOutcome::Added);
    EXPECT_EQ(stored(), "12/STS=1 7/STS=2 15/STS=2");
    // Families 0 and 2 show the car's colour in the time column until the next fill.
    EXPECT_EQ(g.rows().back().time, QStringLiteral("Red"));
}

// The time column in "#00.000": a total (halved in two-course events), or in
// a match series the course-2 best, 9999.997 when the member has none. A
// total that stands for no time shows its code, never halved.
TEST_P(ManualGridDb, TimeColumnShowsTheTotalOrTheCodeOfNoTime)
{
    struct Case {
        int family, style;
        QVariant total;
        const char *shown;
    };
    const std::vector<Case> cases = {
        {0, 0, 45.5, "45.500"},        {0, 1, 91.0, "45.500"},       {0, 0, QVariant(), "00.000"},
        {0, 0, 10000.0, "10000.000"},  {0, 1, 10000.0, "10000.000"}, {0, 1, 9999.997, "9999.997"},
        {0, 0, 9999.998, "9999.998"},  {0, 0, 10018.097, "10018.097"},
        {5, 0, 45.5, "9999.997"}, // match series: course 2 best, none here
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        exec("DELETE FROM Driver");
        driver("STS", "1", 1, "Ann", c.total);
        ManualGrid g = grid(c.family, c.style);
        ASSERT_TRUE(g.fill());
        ASSERT_EQ(g.rows().size(), 1u);
        EXPECT_EQ(g.rows()[0].time, QString::fromLatin1(c.shown));
    }
}

TEST_P(ManualGridDb, SaveClearAndLoadRestoreThePositionsWhateverTheNamesHold)
{
    driver("STS", "1", 1, "Smith, Jr.");
    driver("STS", "2", 2, "Ann \"Speedy\"");
    driver("GS", "3", 3, "=1+1");
    ManualGrid g = grid();
    ASSERT_TRUE(g.fill());
    const QByteArray file = g.saveText();
    EXPECT_TRUE(file.startsWith("1,1,STS,\"Smith, Jr. Lee\",1999 Mazda Red\r\n")) << file.toStdString();
    ASSERT_TRUE(g.clear());
    EXPECT_EQ(stored(), "");
    QString error;
    ASSERT_TRUE(g.load(file, &error)) << error.toStdString();
    EXPECT_EQ(stored(), "1/STS=1 2/STS=2 3/GS=3");
    ASSERT_EQ(g.rows().size(), 3u);
    EXPECT_EQ(g.rows()[0].name, QStringLiteral("Smith, Jr. Lee"));
    EXPECT_EQ(g.rows()[1].name, QStringLiteral("Ann \"Speedy\" Lee"));
    EXPECT_EQ(g.rows()[2].name, QStringLiteral("=1+1 Lee"));
    EXPECT_EQ(g.rows()[0].time, QString()); // not stored in the file
}

TEST_P(ManualGridDb, ABadGridFileChangesNothing)
{
    driver("STS", "1", 1);
    driver("STS", "2", 2);
    struct Case {
        const char *file;
        const char *error;
    };
    const std::vector<Case> cases = {
        {"1,1,STS,Ann Lee,car\r\n2,2,STS,Ann,Lee,car\r\n", "Line 2: 6 fields, 5 expected"},
        {"x,1,STS,Ann Lee,car\r\n", "Line 1: the grid position is not a whole number"},
        {"-1,1,STS,Ann Lee,car\r\n", "Line 1: the grid position is not a whole number"},
        {"1,,STS,Ann Lee,car\r\n", "Line 1: no car number or class"},
        {"1,1,STS\r\n", "Line 1: 3 fields, 5 expected"},
    };
    ManualGrid g = grid();
    ASSERT_TRUE(g.fill());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        EXPECT_FALSE(g.load(QByteArray(c.file), &error));
        EXPECT_EQ(error.toStdString(), c.error);
        EXPECT_EQ(stored(), "1/STS=1 2/STS=2");
        EXPECT_EQ(listed(g), "1/STS=1 2/STS=2");
    }
    // Empty lines are passed over; a car not entered sets nothing but is listed.
    QString error;
    ASSERT_TRUE(g.load("\r\n2,1,STS,a,b\r\n\r\n5,88,STS,c,d\r\n", &error)) << error.toStdString();
    EXPECT_EQ(stored(), "1/STS=2");
    EXPECT_EQ(listed(g), "1/STS=2 88/STS=5");
}

VM_INSTANTIATE_ENGINES(ManualGridDb);

} // namespace

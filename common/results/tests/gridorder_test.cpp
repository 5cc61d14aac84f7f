// Running order, heat grids with co-drivers, class-list grids, and the rules
// of an event read for the scoring.
#include "core/messages.h"
#include "db/classtable.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "results/eventrules.h"
#include "results/gridorder.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

class GridDb : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void driver(const QString &cls, const QString &car, const QVariant &coDriver = QVariant(),
                const QVariant &total = QVariant())
    {
        bool isInt = false;
        const int n = car.toInt(&isInt);
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, Dr_Other_Dr_Nbr, DR_Total)"
             " VALUES (?, ?, ?, ?, ?, ?)",
             {cls, car, isInt ? QVariant(n) : QVariant(QMetaType(QMetaType::Int)), cls + car, coDriver, total});
    }
    void klass(const QString &cls, int position = 0, int category = 0, int runHeat = 0)
    {
        exec("INSERT INTO Classes (Class_Designation, Cl_Array_Position, Class_Category, Class_Run_Heat, Class_Grid_Order)"
             " VALUES (?, ?, ?, ?, 99)",
             {cls, position, category, runHeat});
    }
    void heatRow(const QString &heat, const QString &cls, int order, const QString &drNums = QString())
    {
        exec("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder, GH_DrNums) VALUES (?, ?, ?, ?)",
             {heat, cls, order, drNums});
    }
    // "class/car=position" of every entrant, in entry order.
    void SetUp() override
    {
        EventTest::SetUp();
        exec("DELETE FROM Classes"); // the base file's classes
    }
    std::string grid()
    {
        const SqlResult r = ExecuteSql(db(), "SELECT DR_ClassDes, DR_Number, DR_Grid_Posn FROM Driver ORDER BY DR_ID");
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << r.value(i, 0).toString() + "/" + r.value(i, 1).toString() + "=" + QString::number(r.value(i, 2).toInt());
        return out.join(' ').toStdString();
    }
    // Every placed entrant's stored position by DR_ID.
    QHash<qint64, int> stored()
    {
        const SqlResult r = ExecuteSql(db(), "SELECT DR_ID, DR_Grid_Posn FROM Driver WHERE DR_Grid_Posn > 0");
        QHash<qint64, int> out;
        for (size_t i = 0; i < r.size(); ++i)
            out.insert(r.value(i, 0).toLongLong(), r.value(i, 1).toInt());
        return out;
    }
    void rows(QVector<db::DriverGridEntry> *drivers, std::vector<db::GridHeatRow> *heats)
    {
        ASSERT_TRUE(db::DriverStore(db()).gridEntries(drivers));
        ASSERT_TRUE(db::GridStore(db()).heatRows(heats));
    }
    std::string classOrder()
    {
        const SqlResult r = ExecuteSql(db(), "SELECT Class_Designation, Class_Grid_Order FROM Classes ORDER BY Cl_Array_Position");
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << r.value(i, 0).toString() + "=" + QString::number(r.value(i, 1).toInt());
        return out.join(' ').toStdString();
    }
};

TEST_P(GridDb, AuditOrderByHeatClassAndCar)
{
    heatRow("10", "C", 1);
    heatRow("2", "A", 1, "-100");
    heatRow("2", "B", 2, "ALL");
    heatRow("2", "a", 3, "100+");
    driver("A", "5", {}, 50);
    driver("A", "100", {}, 49);
    driver("A", "105", {}, 51);
    driver("A", "7");
    driver("A", "250", {}, 48);
    driver("B", "3", {}, 40);
    driver("B", "1", {}, 41);
    driver("C", "9");
    const QString none = "A/5=0 A/100=0 A/105=0 A/7=0 A/250=0 B/3=0 B/1=0 C/9=0";
    const QString message = "Grid Run Order must be setup to get correct order for Audit Report";
    struct Case { const char *heats; int mode; QString grid; bool message; };
    const Case cases[] = {
        // Heat 2 before heat 10; car 100 runs with the upper half.
        {"", 0, "A/5=1 A/100=5 A/105=6 A/7=2 A/250=7 B/3=4 B/1=3 C/9=8", false},
        {"ALL", 0, "A/5=1 A/100=5 A/105=6 A/7=2 A/250=7 B/3=4 B/1=3 C/9=8", false},
        {"10,2", 0, "A/5=1 A/100=5 A/105=6 A/7=2 A/250=7 B/3=4 B/1=3 C/9=8", false},
        {"2", 0, "A/5=1 A/100=5 A/105=6 A/7=2 A/250=7 B/3=4 B/1=3 C/9=0", false},
        {"10", 0, "A/5=0 A/100=0 A/105=0 A/7=0 A/250=0 B/3=0 B/1=0 C/9=1", false},
        {"1, 2", 0, none, true},
        {"ByTimeStamp", 0, none, false},
        // By total, markers ignored; class A numbered twice keeps its later numbers.
        {"", 1, "A/5=11 A/100=10 A/105=12 A/7=8 A/250=9 B/3=6 B/1=7 C/9=13", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.heats) + " mode " + std::to_string(c.mode));
        exec("UPDATE Driver SET DR_Grid_Posn = 77");
        messages_.messages.clear();
        ASSERT_TRUE(SetAuditGridOrder(db(), c.heats, c.mode));
        EXPECT_EQ(grid(), c.grid.toStdString());
        // The same order computed in memory, stored nowhere.
        QVector<db::DriverGridEntry> drivers;
        std::vector<db::GridHeatRow> heats;
        rows(&drivers, &heats);
        bool noOrder = false;
        EXPECT_EQ(AuditGridPositions(drivers, heats, c.heats, c.mode, &noOrder), stored());
        EXPECT_EQ(noOrder, c.message);
        EXPECT_EQ(messages_.messages.contains(message), c.message);
    }
    exec("DELETE FROM GridHeat");
    messages_.messages.clear();
    ASSERT_TRUE(SetAuditGridOrder(db(), "ALL", 0));
    EXPECT_EQ(grid(), none.toStdString());
    EXPECT_EQ(messages_.messages, QStringList{message});
}

TEST_P(GridDb, HeatGridWithCoDrivers)
{
    exec("DELETE FROM EventCategories");
    exec("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (0, 'Open', 0)");
    exec("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (1, 'Other', 1)");
    klass("P", 0, 0, 1); // previous heat
    klass("A", 1, 0, 2);
    klass("B", 2, 1, 2);
    klass("N", 3, 0, 3); // next heat
    klass("Q", 4, 0, 3); // next heat, walked before N
    heatRow("1", "P", 1);
    heatRow("02", "a", 1);
    heatRow("2", "B", 2);
    driver("P", "4", "104");
    driver("P", "104", "4");
    driver("P", "6");
    driver("A", "1", {}, 50);
    driver("A", "2", "102", 49);
    driver("A", "102", "2", 48);
    driver("B", "3", " ");
    driver("N", "8", "108");
    driver("N", "108", "8");
    driver("N", "9");
    driver("Q", "11", "111");
    struct Case { const char *what; int heat, report; bool prev, next, second; QString grid, order; };
    const Case cases[] = {
        {"own heat, 1st co-driver: a class of 2 leaves its even slot empty", 2, 1, false, false, false,
         "P/4=0 P/104=0 P/6=0 A/1=1 A/2=2 A/102=0 B/3=3 N/8=0 N/108=0 N/9=0 Q/11=0", "P=99 A=0 B=1 N=99 Q=99"},
        {"own heat, 2nd co-driver", 2, 1, false, false, true,
         "P/4=0 P/104=0 P/6=0 A/1=1 A/2=0 A/102=2 B/3=3 N/8=0 N/108=0 N/9=0 Q/11=0", "P=99 A=0 B=1 N=99 Q=99"},
        {"neighbours: previous heat's second drivers, next heat's first drivers", 2, 1, true, true, false,
         "P/4=0 P/104=1 P/6=0 A/1=7 A/2=8 A/102=0 B/3=9 N/8=5 N/108=0 N/9=0 Q/11=3", "P=0 A=3 B=4 N=2 Q=1"},
        {"heat 1: no previous heat", 1, 1, true, false, false,
         "P/4=1 P/104=0 P/6=2 A/1=0 A/2=0 A/102=0 B/3=0 N/8=0 N/108=0 N/9=0 Q/11=0", "P=0 A=99 B=99 N=99 Q=99"},
        {"results order: the better finisher is the first driver", 2, 16, false, false, false,
         "P/4=0 P/104=0 P/6=0 A/1=2 A/2=0 A/102=1 B/3=3 N/8=0 N/108=0 N/9=0 Q/11=0", "P=99 A=0 B=1 N=99 Q=99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE Classes SET Class_Grid_Order = 99");
        HeatGridOptions o;
        o.reportNumber = c.report;
        o.prevHeatSecondCoDriver = c.prev;
        o.nextHeatFirstCoDriver = c.next;
        o.secondCoDriver = c.second;
        ASSERT_TRUE(ComputeGridPositions(db(), c.heat, o));
        EXPECT_EQ(grid(), c.grid.toStdString());
        // The same grid computed in memory from the rows as they are now.
        QVector<db::DriverGridEntry> drivers;
        std::vector<db::GridHeatRow> heats;
        rows(&drivers, &heats);
        ClassTable classes;
        ASSERT_TRUE(LoadClassTable(db(), classes).ok);
        EXPECT_EQ(HeatGridPositions(drivers, heats, c.heat, o, classes, db::GridStore(db()).categoryCount()), stored());
        EXPECT_EQ(classOrder(), c.order.toStdString());
    }
}

// A heat whose order sends each class in halves (first drivers of every
// class, then second drivers, as Grid Run Order's Automate stores it): every
// car is numbered once, from 1, class by class in run order.
TEST_P(GridDb, HeatGridOfAnOrderInHalvesNumbersFromOne)
{
    exec("DELETE FROM EventCategories");
    exec("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (0, 'Open', 0)");
    klass("X", 0, 0, 1);
    klass("Y", 1, 0, 1);
    heatRow("1", "Y", 0, "-100");
    heatRow("1", "X", 1, "-100");
    heatRow("1", "Y", 2, "100+");
    heatRow("1", "X", 3, "100+");
    driver("X", "5");
    driver("X", "7");
    driver("X", "12");
    driver("Y", "3", "103");
    driver("Y", "9");
    driver("Y", "21");
    driver("Y", "103", "3");
    struct Case { const char *what; bool second; QString grid, order; };
    // 1st co-driver: Y's first half is 3 (first of the shared car), 9, 21 at
    // 1..3 and 4 stays empty; X's first half takes 5..7; the second halves
    // add nobody (103 is the second co-driver). 2nd co-driver: Y's first half
    // is 9, 21 at 1, 2; X takes 3..5 and 6 stays empty; Y's second half is
    // 103 at 7.
    const Case cases[] = {
        {"1st co-driver", false, "X/5=5 X/7=6 X/12=7 Y/3=1 Y/9=2 Y/21=3 Y/103=0", "X=1 Y=0"},
        {"2nd co-driver", true, "X/5=3 X/7=4 X/12=5 Y/3=0 Y/9=1 Y/21=2 Y/103=7", "X=1 Y=0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HeatGridOptions o;
        o.reportNumber = kReportGridCarOrder;
        o.secondCoDriver = c.second;
        ASSERT_TRUE(ComputeGridPositions(db(), 1, o));
        EXPECT_EQ(grid(), c.grid.toStdString());
        EXPECT_EQ(classOrder(), c.order.toStdString());
    }
}

// The results-order grids rank the classes by the event's own rules first:
// in a one-course two-lane event a class's combined best is its leader's
// best of course 1 (30.5 here, not 30.5 + 31.0). The car-order grid ranks
// nothing.
TEST_P(GridDb, ResultsOrderGridRanksByTheEventsRules)
{
    exec("UPDATE Event SET Event_Type = 1, Event_Style = 0");
    klass("K", 0, 0, 1);
    exec("UPDATE Classes SET Class_Scoring = 0, Class_Best_Combined = 0");
    heatRow("1", "K", 1);
    driver("K", "1", {}, 30.5);
    driver("K", "2", {}, 32.0);
    const char *runs[][4] = {{"1", "1", "30.5"}, {"1", "2", "31.0"}, {"2", "1", "32.0"}, {"2", "2", "29.0"}};
    for (const auto &r : runs) {
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time,"
             " CT_Stat, CT_Cone) VALUES ('K', ?, ?, ?, 1, ?, 1, 0)",
             {r[0], QStringLiteral("K") + r[0], r[1], QString::fromLatin1(r[2]).toDouble()});
    }
    auto best = [&] {
        return ExecuteSql(db(), "SELECT Class_Best_Combined FROM Classes WHERE Class_Designation = 'K'").scalar().toDouble();
    };
    HeatGridOptions o;
    o.reportNumber = kReportGridCarOrder;
    ASSERT_TRUE(ComputeGridPositions(db(), 1, o));
    EXPECT_EQ(best(), 0.0);
    EXPECT_EQ(grid(), "K/1=1 K/2=2");
    for (int report : {kReportGridResultsOrder, kReportImpoundResultsOrder}) {
        SCOPED_TRACE(report);
        exec("UPDATE Classes SET Class_Best_Combined = 0");
        o.reportNumber = report;
        ASSERT_TRUE(ComputeGridPositions(db(), 1, o));
        EXPECT_EQ(best(), 30.5);
        EXPECT_EQ(ExecuteSql(db(), "SELECT Dr_Fin_Pos FROM Driver WHERE DR_Number = '2'").scalar().toInt(), 2);
        EXPECT_EQ(grid(), "K/1=1 K/2=2");
    }
}

// The neighbouring heat's classes are walked category by category (0 to
// N-1), each category from the class table's last entry to its first; a
// class of a category beyond the event's categories is never used. A first
// driver whose car number has no value above 0 never runs in this heat.
TEST_P(GridDb, NextHeatsFirstDriversByCategoryFromTheLastClass)
{
    exec("DELETE FROM EventCategories");
    exec("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (0, 'Open', 0)");
    exec("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (1, 'Street', 1)");
    klass("C0A", 0, 0, 3);
    klass("C1", 1, 1, 3);
    klass("C0B", 2, 0, 3);
    klass("C2", 3, 2, 3);
    driver("C0A", "Z", "7");
    driver("C0A", "1", "101");
    driver("C0A", "101", "1");
    driver("C1", "2", "102");
    driver("C1", "102", "2");
    driver("C0B", "4", "104");
    driver("C0B", "104", "4");
    driver("C0B", "6");
    driver("C2", "3", "103");
    driver("C2", "103", "3");
    HeatGridOptions o;
    o.nextHeatFirstCoDriver = true;
    ASSERT_TRUE(ComputeGridPositions(db(), 2, o));
    // C0B's first driver at 1 (the car without a co-driver stays off), C0A's
    // at 3, C1's at 5.
    EXPECT_EQ(grid(), "C0A/Z=0 C0A/1=3 C0A/101=0 C1/2=5 C1/102=0 C0B/4=1 C0B/104=0 C0B/6=0 C2/3=0 C2/103=0");
    EXPECT_EQ(classOrder(), "C0A=1 C1=2 C0B=0 C2=99");
}

TEST_P(GridDb, ClassListGridSharesACarsPosition)
{
    klass("K", 0);
    klass("J", 1);
    klass("EMPTY", 2);
    driver("K", "5", "105");
    driver("K", "7");
    driver("K", "105", "5");
    driver("J", "3", QVariant());
    driver("J", "5", " 105");
    driver("J", "105", "5");
    driver("J", "7", "0");
    driver("J", "100");
    struct Case { const char *list; int report; QString grid, order; };
    const Case cases[] = {
        {"K", 1, "K/5=1 K/7=2 K/105=1 J/3=0 J/5=0 J/105=0 J/7=0 J/100=0", "K=1 J=99 EMPTY=99"},
        // Compact grid: a co-driven car starts on an odd position.
        {"J", 17, "K/5=0 K/7=0 K/105=0 J/3=1 J/5=3 J/105=3 J/7=5 J/100=6", "K=99 J=1 EMPTY=99"},
        {" J , EMPTY,K", 1, "K/5=5 K/7=6 K/105=5 J/3=1 J/5=2 J/105=2 J/7=3 J/100=4", "K=2 J=1 EMPTY=99"},
        {"", 1, "K/5=0 K/7=0 K/105=0 J/3=0 J/5=0 J/105=0 J/7=0 J/100=0", "K=99 J=99 EMPTY=99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        exec("UPDATE Classes SET Class_Grid_Order = 99");
        exec("UPDATE Driver SET DR_Grid_Posn = 77");
        ClassListGridOptions o;
        o.gridClassList = c.list;
        o.reportNumber = c.report;
        ASSERT_TRUE(ComputeShootoutGridOrder(db(), o));
        EXPECT_EQ(grid(), c.grid.toStdString());
        EXPECT_EQ(classOrder(), c.order.toStdString());
    }

    // A match-series LCQ grid runs the Super Shootout ranking first.
    ClassListGridOptions o;
    o.gridClassList = "K";
    o.family = 5;
    o.lcq = true;
    o.superShootoutCount = 6;
    int asked = 0;
    o.shootoutTransferList = [&](int count, QString *list, QString *) {
        asked = count;
        *list = "'K5'";
        return ExecuteSql(db(), "UPDATE Driver SET DR_Grid_Posn = 40").ok();
    };
    ASSERT_TRUE(ComputeShootoutGridOrder(db(), o));
    EXPECT_EQ(asked, 6);
    EXPECT_EQ(grid(), "K/5=1 K/7=2 K/105=1 J/3=0 J/5=0 J/105=0 J/7=0 J/100=0");
    o.shootoutTransferList = [](int, QString *, QString *error) {
        *error = "No ranking";
        return false;
    };
    messages_.messages.clear();
    EXPECT_FALSE(ComputeShootoutGridOrder(db(), o));
    EXPECT_EQ(messages_.messages, QStringList{"Cannot compute grid pos'ns, No ranking,  0"});
}

TEST_P(GridDb, EventRulesFromTheEvent)
{
    exec("UPDATE Event SET Event_Type = 2, Event_Style = 1, Event_ConePenality = 3, Event_ShowMissedGates = 1,"
         " Event_NumCourses = 2, Event_NumRunsPerCourse = 4");
    ScoringRules r;
    QString error;
    ASSERT_TRUE(ReadEventRules(db(), &r, &error)) << error.toStdString();
    EXPECT_EQ(r.family, 2);
    EXPECT_EQ(r.eventType, 2);
    EXPECT_EQ(r.style, 1);
    EXPECT_EQ(r.numCourses, 2);
    EXPECT_EQ(r.runsPerCourse, 4);
    EXPECT_EQ(r.conePenalty, 3.0);
    EXPECT_TRUE(r.gatesCounted());
    EXPECT_FALSE(r.readOnly);

    EventSettings settings;
    settings.conePenalty = 1.5;
    EventRulesSource source;
    source.settings = &settings;
    source.readOnly = true;
    exec("UPDATE Event SET Event_Type = 7");
    ASSERT_TRUE(ReadEventRules(db(), &r, &error, source));
    EXPECT_EQ(r.family, 0); // not a known family
    EXPECT_EQ(r.eventType, 7);
    EXPECT_EQ(r.conePenalty, 1.5);
    EXPECT_TRUE(r.readOnly);

    exec("DELETE FROM Event");
    EXPECT_FALSE(ReadEventRules(db(), &r, &error));
}

VM_INSTANTIATE_ENGINES(GridDb);

} // namespace

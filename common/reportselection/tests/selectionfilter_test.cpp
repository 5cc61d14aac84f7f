// Report selection: the formula and shown texts of the driver-selection
// dialog, the free condition box's grammar (what it accepts and refuses),
// and the parsed filter run against a real event on both engines, where
// typed quotes and semicolons stay values and never become SQL.
#include "reportselection/selectionfilter.h"
#include "fixtures.h"

#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"

#include <QRandomGenerator>

using namespace vm;
using namespace vm::reportselection;

namespace {

TEST(DriverFilterFormula, BuildsBothFormsFromFieldOperatorAndValue)
{
    struct Case {
        const char *field;
        int type;
        int op;
        const char *value;
        const char *sql;
        const char *formula;
        bool complete;
    } cases[] = {
        {"Dr_LName", kTextField, OpEqual, "  Smith  ", "[Dr_LName] = 'Smith'", "{Driver.Dr_LName}='Smith'", true},
        {"Dr_Name", kTextField, OpContains, "jo", "[Dr_Name] LIKE '*jo*'", "UpperCase('jo') in UpperCase({Driver.Dr_Name})", true},
        {"Dr_Fin_Pos", kNumberField, OpLessOrEqual, "3", "[Dr_Fin_Pos] <=  3", "{Driver.Dr_Fin_Pos}<= 3", true},
        {"Dr_Fin_Pos", kNumberField, OpEqual, "abc", "[Dr_Fin_Pos] =  0", "{Driver.Dr_Fin_Pos}= 0", true},
        {"Dr_DSQ", kNumberField, OpGreater, "-3", "[Dr_DSQ] > -3", "{Driver.Dr_DSQ}>-3", true},
        {"Dr_Number", kTextField, OpEqual, "12", "[Dr_Number] = '12'", "{Driver.Dr_Number}='12'", true},
        {"Dr_Name", kTextField, OpNone, "x", "[Dr_Name]'x'", "", false},
        {"Dr_Name", kTextField, OpEqual, "", "[Dr_Name] = ", "", false},
        {"", kTextField, OpEqual, "x", "", "", false},
        // A typed quote is doubled in both texts.
        {"Dr_LName", kTextField, OpEqual, "O'Brien", "[Dr_LName] = 'O''Brien'", "{Driver.Dr_LName}='O''Brien'", true},
        // A field without a type code: complete, nothing appended.
        {"CT_RunNumber", 0, OpEqual, "4", "[CT_RunNumber] = ", "{Driver.CT_RunNumber}=", true},
    };
    for (const Case &c : cases) {
        const DriverFilterBuilt b = BuildDriverFilterFormula(
            {QString::fromUtf8(c.field), c.type, c.op, QString::fromUtf8(c.value)});
        EXPECT_EQ(b.sqlText, QString::fromUtf8(c.sql)) << c.field << " " << c.value;
        EXPECT_EQ(b.formula, QString::fromUtf8(c.formula)) << c.field << " " << c.value;
        EXPECT_EQ(b.complete, c.complete) << c.field << " " << c.value;
    }
}

TEST(DriverFilterFormula, TheTypedQuoteIsBoundUnchanged)
{
    const DriverFilterBuilt b = BuildDriverFilterFormula({"Dr_LName", kTextField, OpEqual, "x'; DROP TABLE Driver; --"});
    ASSERT_TRUE(b.condition);
    EXPECT_EQ(b.condition->value.toString(), QStringLiteral("x'; DROP TABLE Driver; --"));
    EXPECT_EQ(b.condition->op, db::FilterOp::Equal);
}

TEST(DriverSqlBox, AcceptsConditionsOverDriverColumnsOnly)
{
    struct Case {
        const char *text;
        bool ok;
        int terms;
    } cases[] = {
        {"", true, 0},
        {"   ", true, 0},
        {"[Dr_LName] = 'Smith'", true, 1},
        {"AND Dr_Fin_Pos <= 3", true, 1},
        {"or [dr_city] LIKE 'Spring*'", true, 1},
        {"Dr_Fin_Pos >= 1 AND Dr_Fin_Pos < 4 OR Dr_DSQ <> 0", true, 3},
        {"Dr_LName = 'O''Brien'", true, 1},
        {"Dr_LName = \"say \"\"hi\"\"\"", true, 1},
        {"Dr_Fin_Pos = -2.5", true, 1},
        // Refused: a second statement, comments, subqueries, other tables,
        // columns Driver lacks, quotes left open, bare words as values.
        {"Dr_LName = 'x'; DROP TABLE Driver", false, 0},
        {"Dr_LName = 'x' --", false, 0},
        {"Dr_LName = 'x' /* c */", false, 0},
        {"1 = 1", false, 0},
        {"'1' = '1'", false, 0},
        {"Dr_LName = 'x' OR '1'='1'", false, 0},
        {"Dr_LName = 'x", false, 0},
        {"Dr_LName = x", false, 0},
        {"Dr_Fin_Pos = 3abc", false, 0},
        {"Dr_LName IN (SELECT CT_ClassDes FROM CombTimes)", false, 0},
        {"(Dr_LName = 'x')", false, 0},
        {"CT_RunNumber = 1", false, 0},
        {"Dr_Password = 'x'", false, 0},
        {"[Dr_LName = 'x'", false, 0},
        {"Dr_LName", false, 0},
        {"Dr_LName =", false, 0},
        {"Dr_LName = 'a' AND", false, 0},
        {"Dr_LName = 'a' AND AND Dr_City = 'b'", false, 0},
        {"Dr_LName == 'a'", false, 0},
        {"Dr_LName = 'a' UNION SELECT 1", false, 0},
    };
    for (const Case &c : cases) {
        const SqlBoxParse p = ParseDriverSqlBox(QString::fromUtf8(c.text));
        EXPECT_EQ(p.ok, c.ok) << c.text << " -> " << p.error.toStdString();
        if (p.ok)
            EXPECT_EQ(p.filter.terms.size(), c.terms) << c.text;
        else
            EXPECT_FALSE(p.error.isEmpty()) << c.text;
    }
}

TEST(DriverSqlBox, KeepsTheSchemaSpellingAndTheJoins)
{
    const SqlBoxParse p = ParseDriverSqlBox(QStringLiteral("OR [dr_lname] = 'a' AND dr_city LIKE 'b*' OR Dr_Fin_Pos > 2"));
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_TRUE(p.joinWithOr);
    ASSERT_EQ(p.filter.terms.size(), 3);
    EXPECT_EQ(p.filter.terms[0].column, QStringLiteral("DR_LName"));
    EXPECT_EQ(p.filter.terms[1].op, db::FilterOp::Like);
    EXPECT_FALSE(p.filter.orBefore[1]);
    EXPECT_TRUE(p.filter.orBefore[2]);
    EXPECT_EQ(p.filter.terms[2].value.toDouble(), 2.0);
}

// A CSV layout's selection may also name the entrant's class row; the
// driver-selection box may not.
TEST(DriverSqlBox, ALayoutSelectionMayNameTheClassRow)
{
    using db::FilterTable;
    struct Case {
        const char *text;
        bool ok;                        // with Driver and Classes
        QVector<FilterTable> tables;    // each term's table
        QStringList columns;            // in the schema's spelling
        bool driverBoxOk;               // the same text in the driver-selection box
    } cases[] = {
        {"Classes.Class_Run_Heat = 2", true, {FilterTable::Classes}, {"Class_Run_Heat"}, false},
        {"[classes].[class_work_heat] >= 1", true, {FilterTable::Classes}, {"Class_Work_Heat"}, false},
        {"class_name LIKE 'Street*'", true, {FilterTable::Classes}, {"Class_Name"}, false},
        {"Driver.DR_LName = 'x' OR Cl_Array_Position < 3", true, {FilterTable::Driver, FilterTable::Classes},
         {"DR_LName", "Cl_Array_Position"}, false},
        {"dr_fin_pos <= 3 AND Classes.Class_Index > 0.8", true, {FilterTable::Driver, FilterTable::Classes},
         {"Dr_Fin_Pos", "Class_Index"}, false},
        {"DR_ClassDes = 'A'", true, {FilterTable::Driver}, {"DR_ClassDes"}, true},
        // Refused in both: a column neither table has, a table of the
        // wrong side, another table, a blank after the point, a subquery.
        {"Classes.DR_LName = 'x'", false, {}, {}, false},
        {"Driver.Class_Run_Heat = 1", false, {}, {}, false},
        {"Class_Nope = 1", false, {}, {}, false},
        {"CombTimes.CT_RunNumber = 1", false, {}, {}, false},
        {"CT_RunNumber = 1", false, {}, {}, false},
        {"Classes. Class_Run_Heat = 1", false, {}, {}, false},
        {"Classes.Class_Run_Heat.x = 1", false, {}, {}, false},
        {"Classes.Class_Run_Heat = (SELECT 1)", false, {}, {}, false},
        {"Classes.Class_Name = 'x'; DELETE FROM Classes", false, {}, {}, false},
    };
    for (const Case &c : cases) {
        const SqlBoxParse p = ParseDriverSqlBox(QString::fromUtf8(c.text), BoxColumns::DriverAndClasses);
        EXPECT_EQ(p.ok, c.ok) << c.text << " -> " << p.error.toStdString();
        if (p.ok) {
            QVector<FilterTable> tables;
            QStringList columns;
            for (const db::DriverCondition &t : p.filter.terms) {
                tables << t.table;
                columns << t.column;
            }
            EXPECT_EQ(tables, c.tables) << c.text;
            EXPECT_EQ(columns, c.columns) << c.text;
        } else {
            EXPECT_FALSE(p.error.isEmpty()) << c.text;
        }
        EXPECT_EQ(ParseDriverSqlBox(QString::fromUtf8(c.text)).ok, c.driverBoxOk) << c.text;
    }
    EXPECT_EQ(ParseDriverSqlBox(QStringLiteral("Class_Nope = 1"), BoxColumns::DriverAndClasses).error,
              QStringLiteral("Driver and Classes have no column Class_Nope"));
}

TEST(ReportClassSelection, JoinsThePrintListInOrder)
{
    QStringList list;
    EXPECT_TRUE(AddClassToPrintList(list, 2, QStringLiteral("SM  (Index Class) [3 drivers]")));
    EXPECT_TRUE(AddClassToPrintList(list, 2, QStringLiteral("ES   [1 drivers]")));
    EXPECT_FALSE(AddClassToPrintList(list, 2, QStringLiteral("SM [4 drivers]")));
    EXPECT_FALSE(AddClassToPrintList(list, 3, QStringLiteral("#12 Ann Lee")));
    EXPECT_TRUE(AddClassToPrintList(list, 2, QStringLiteral("STS")));
    EXPECT_EQ(list, QStringList({"SM", "ES", "STS"}));
    EXPECT_EQ(BuildClassSelectionFormula(1, list, QString()),
              QStringLiteral("trimleft({Driver.Dr_ClassDes})=\"SM\" or trimleft({Driver.Dr_ClassDes})=\"ES\" or "
                             "trimleft({Driver.Dr_ClassDes})=\"STS\""));
    EXPECT_EQ(BuildClassSqlFilter(1, list, QString()),
              QStringLiteral("Dr_ClassDes='SM' or Dr_ClassDes='ES' or Dr_ClassDes='STS'"));
    EXPECT_EQ(BuildClassSqlFilter(1, {}, QString()), QString());
    EXPECT_EQ(BuildClassSqlFilter(2, list, QStringLiteral(" P1 ")), QStringLiteral("Dr_ClassDes='P1'"));
    EXPECT_EQ(BuildClassSelectionFormula(0, list, QStringLiteral("P1")), QString());
}

class DriverFilterDb : public vm::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        struct Row {
            const char *cls, *num, *first, *last, *city;
            int pos;
        } rows[] = {{"S1", "1", "Ann", "Smith", "Springfield", 1},   {"S1", "2", "Bob", "O'Brien", "Shelby", 2},
                    {"S2", "3", "Cid", "Jones", "Spring", 3},        {"S2", "4", "Dee", "x'; DROP TABLE Driver; --", "A", 4},
                    {"P1", "5", "Eve", "Smithers", "100% Town", 5}, {"P1", "6", "Fay", "Low_Line", "B", 6}};
        for (const Row &r : rows)
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name,"
                                                        " DR_LName, DR_City, Dr_Fin_Pos) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   {QString::fromUtf8(r.cls), QString::fromUtf8(r.num), QString::fromUtf8(r.num).toInt(),
                                    QString::fromUtf8(r.first), QString::fromUtf8(r.last), QString::fromUtf8(r.city), r.pos})
                            .ok());
    }
    QStringList numbers(const db::DriverFilter &f, bool *ok = nullptr)
    {
        QVector<db::DriverKey> keys;
        QString error;
        const bool r = db::DriverStore(db()).keysMatching(f, &keys, &error);
        if (ok)
            *ok = r;
        else
            EXPECT_TRUE(r) << error.toStdString();
        QStringList out;
        for (const db::DriverKey &k : keys)
            out << k.number;
        out.sort();
        return out;
    }
    int driverRows() { return ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar(0).toInt(); }
};

TEST_P(DriverFilterDb, SelectsByTheParsedConditionWithValuesBound)
{
    struct Case {
        const char *field;
        int type;
        int op;
        const char *value;
        const char *box;
        QStringList expected;
    } cases[] = {
        {"Dr_LName", kTextField, OpEqual, "Smith", "", {"1"}},
        {"Dr_LName", kTextField, OpContains, "smith", "", {"1", "5"}},
        {"Dr_LName", kTextField, OpEqual, "O'Brien", "", {"2"}},
        {"Dr_LName", kTextField, OpEqual, "x'; DROP TABLE Driver; --", "", {"4"}},
        {"Dr_LName", kTextField, OpEqual, "' OR '1'='1", "", {}},
        {"Dr_City", kTextField, OpContains, "%", "", {"5"}},
        {"Dr_LName", kTextField, OpContains, "_", "", {"6"}},
        {"Dr_Fin_Pos", kNumberField, OpLessOrEqual, "3", "", {"1", "2", "3"}},
        {"Dr_Fin_Pos", kNumberField, OpLessOrEqual, "3", "AND [Dr_City] LIKE 'Spring*'", {"1", "3"}},
        {"Dr_Fin_Pos", kNumberField, OpEqual, "1", "OR Dr_LName = 'Low_Line'", {"1", "6"}},
        {"Dr_City", kTextField, OpEqual, "Shelby", "OR Dr_Fin_Pos > 4 AND Dr_LName LIKE 'S*'", {"2", "5"}},
    };
    for (const Case &c : cases) {
        QString error;
        const auto sel = AcceptDriverSelection({QString::fromUtf8(c.field), c.type, c.op, QString::fromUtf8(c.value)},
                                               QString::fromUtf8(c.box), &error);
        ASSERT_TRUE(sel) << c.value << " " << error.toStdString();
        EXPECT_EQ(numbers(sel->filter), c.expected) << c.value << " " << c.box;
    }
    EXPECT_EQ(driverRows(), 6);
    // The class part joins with AND whatever the driver condition's ORs.
    const auto sel = AcceptDriverSelection({"Dr_Fin_Pos", kNumberField, OpEqual, "1"}, QStringLiteral("OR Dr_Fin_Pos = 6"));
    ASSERT_TRUE(sel);
    EXPECT_EQ(numbers(ReportFilter(1, {"P1"}, QString(), sel->filter)), QStringList({"6"}));
    EXPECT_EQ(numbers(ReportFilter(2, {}, QStringLiteral("S1"), sel->filter)), QStringList({"1"}));
    EXPECT_EQ(numbers(ReportFilter(0, {}, QString(), sel->filter)), QStringList({"1", "6"}));
}

TEST_P(DriverFilterDb, RefusesAColumnTheTableLacks)
{
    db::DriverFilter f;
    f.add({QStringLiteral("DR_LName = DR_LName OR 1"), db::FilterOp::Equal, 1});
    bool ok = true;
    EXPECT_TRUE(numbers(f, &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(driverRows(), 6);
}

// Terms on the entrant's class row and the print window's heats select by
// the class's row: an entrant whose class has none matches no such term.
TEST_P(DriverFilterDb, ClassRowTermsAndHeatsSelectByTheEntrantsClass)
{
    // S1 runs in heat 1 and works in 2, S2 the other way round; P1 has no row.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Classes")).ok());
    for (const auto &[cls, name, run, work] : {std::tuple{"S1", "Street one", 1, 2}, {"S2", "Street two", 2, 1}})
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Name, Class_Run_Heat,"
                                                    " Class_Work_Heat, Cl_Array_Position) VALUES (?, ?, ?, ?, ?)"),
                               {QString::fromUtf8(cls), QString::fromUtf8(name), run, work, run - 1})
                        .ok());
    struct Case {
        const char *box;
        int runHeat, workHeat;
        QStringList classes;
        QStringList expected;
    } cases[] = {
        {"", 1, 0, {}, {"1", "2"}},
        {"", 0, 1, {}, {"3", "4"}},
        {"", 2, 1, {}, {"3", "4"}},
        {"", 1, 1, {}, {}},
        {"", 3, 0, {}, {}},
        {"", 2, 0, {"S1"}, {}},
        {"Classes.Class_Run_Heat = 2", 0, 0, {}, {"3", "4"}},
        {"Class_Name LIKE 'Street*' AND Dr_Fin_Pos <> 1", 0, 0, {}, {"2", "3", "4"}},
        {"Classes.Class_Work_Heat <> 2", 0, 0, {}, {"3", "4"}},
        {"Dr_Fin_Pos = 6 OR Classes.Class_Run_Heat = 1", 0, 0, {}, {"1", "2", "6"}},
        // The heats go with AND around the whole condition, ORs and all.
        {"Dr_Fin_Pos = 6 OR Classes.Class_Run_Heat = 1", 1, 0, {}, {"1", "2"}},
        {"Dr_Fin_Pos = 5 OR Dr_Fin_Pos = 3", 0, 1, {}, {"3"}},
        // A hostile value stays a value.
        {"Classes.Class_Name = 'x'' OR ''1''=''1'", 0, 0, {}, {}},
        {"Classes.Class_Name = 'Street one'') OR 1=1 --'", 0, 0, {}, {}},
    };
    for (const Case &c : cases) {
        const SqlBoxParse p = ParseDriverSqlBox(QString::fromUtf8(c.box), BoxColumns::DriverAndClasses);
        ASSERT_TRUE(p.ok) << c.box << ": " << p.error.toStdString();
        db::DriverFilter f = p.filter;
        f.runHeat = c.runHeat;
        f.workHeat = c.workHeat;
        f.classes = c.classes;
        EXPECT_EQ(numbers(f), c.expected) << c.box << " run " << c.runHeat << " work " << c.workHeat;
    }
    EXPECT_EQ(driverRows(), 6);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Classes")).scalar(0).toInt(), 2);
    // A class term whose column Classes lacks is refused before it runs.
    db::DriverFilter f;
    f.add({QStringLiteral("Class_Run_Heat) OR (1"), db::FilterOp::Equal, 1, db::FilterTable::Classes});
    bool ok = true;
    EXPECT_TRUE(numbers(f, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

// Noise around a valid box: every mutation is either refused by the parser
// or runs as a bound filter; the event's rows are never changed.
TEST_P(DriverFilterDb, MutatedBoxesAreRefusedOrRunBound)
{
    const QString valid = QStringLiteral("[Dr_LName] = 'Smith' OR Dr_Fin_Pos >= 5");
    const QString noise = QStringLiteral("';\"-*/()=<>[] ORANDxX_%1 DROP");
    QRandomGenerator rng(2112);
    int accepted = 0;
    for (int i = 0; i < 300; ++i) {
        QString t = valid;
        const int edits = 1 + int(rng.bounded(3));
        for (int e = 0; e < edits; ++e) {
            const int at = int(rng.bounded(t.size() + 1));
            if (rng.bounded(2) == 0 && !t.isEmpty() && at < t.size())
                t.remove(at, 1);
            else
                t.insert(at, noise[int(rng.bounded(noise.size()))]);
        }
        const SqlBoxParse p = ParseDriverSqlBox(t);
        if (!p.ok)
            continue;
        ++accepted;
        QVector<db::DriverKey> keys;
        QString error;
        const bool ran = db::DriverStore(db()).keysMatching(p.filter, &keys, &error);
        EXPECT_TRUE(ran) << t.toStdString() << ": " << error.toStdString();
    }
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(driverRows(), 6);
    EXPECT_EQ(numbers(ParseDriverSqlBox(valid).filter), QStringList({"1", "5", "6"}));
}

VM_INSTANTIATE_ENGINES(DriverFilterDb);

} // namespace

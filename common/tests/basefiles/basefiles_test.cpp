// The generated base files VmBase<kind>.add and DRVRMAST.VMD: their tables,
// the rows a new event or master database starts with, and keys that compare
// text without regard to case.
#include "db/connection.h"
#include "db/dialect.h"
#include "db/eventschema.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"

#include "fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vm;

namespace {

const QString kMaster = QStringLiteral("DRVRMAST.VMD");

// Works on copies of the generated files in a temporary data folder, so that
// opening them (which switches the journal mode) never touches the originals.
class BaseFiles : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        test::copyBaseFiles(folder());
    }

    DbConnection open(const QString &file)
    {
        QString error;
        DbConnection c = DbConnection::openSqlite(dataPath(file), {}, nullptr, &error);
        EXPECT_TRUE(c.isOpen()) << file.toStdString() << ": " << error.toStdString();
        return c;
    }

    static QString scalarText(DbConnection &c, const QString &sql)
    {
        const SqlResult r = ExecuteSql(c, sql);
        if (!r.ok())
            return QStringLiteral("error: ") + r.error;
        return r.scalar().toString();
    }
};

TEST_F(BaseFiles, EveryKindAndTheMasterAreGenerated)
{
    ASSERT_FALSE(SchemaCatalog::event().kinds().isEmpty());
    for (const QString &kind : {QStringLiteral("Event"), QStringLiteral("Kas"), QStringLiteral("Ozm"),
                                QStringLiteral("Tour"), QStringLiteral("Rally")})
        EXPECT_TRUE(SchemaCatalog::event().kinds().contains(kind)) << kind.toStdString();
    for (const QString &kind : SchemaCatalog::event().kinds())
        EXPECT_TRUE(QFile::exists(dataPath(BaseFileName(kind)))) << kind.toStdString();
    EXPECT_TRUE(QFile::exists(dataPath(kMaster)));
}

// Each case runs a query whose single value must read as `expected`, in every
// base kind (empty `kinds`) or in the kinds listed.
TEST_F(BaseFiles, SeedRowsOfEachKind)
{
    struct Case {
        QStringList kinds;
        const char *what;
        const char *sql;
        const char *expected;
    };
    const QStringList all;
    const Case cases[] = {
        // The event row: one row that the open and the settings load accept.
        {all, "one Event row", "SELECT count(*) FROM Event", "1"},
        {all, "score method readable and 0", "SELECT Event_Score_Method FROM Event", "0"},
        {all, "current heat 1", "SELECT Event_CurHeat FROM Event", "1"},
        {all, "cone penalty 2", "SELECT Event_ConePenality FROM Event", "2"},
        {all, "gate penalty 10", "SELECT Event_GatePenality FROM Event", "10"},
        {all, "course names and run format hold values",
         "SELECT count(*) FROM Event WHERE Event_NumCourses > 0 AND Event_NumRunsPerCourse > 0 "
         "AND Event_NumRunDays > 0 AND Event_Course1 IS NOT NULL AND Event_Course2 IS NOT NULL "
         "AND Event_Course3 IS NOT NULL AND Event_AllRunsSameCoursePerDay IS NOT NULL "
         "AND Event_Style IS NOT NULL",
         "1"},
        {{"Event", "Tour"}, "type standard", "SELECT Event_Type FROM Event", "0"},
        {{"Kas"}, "type two-lane", "SELECT Event_Type FROM Event", "1"},
        {{"Rally"}, "type RallyCross", "SELECT Event_Type FROM Event", "2"},
        {{"Ozm"}, "type match series", "SELECT Event_Type FROM Event", "5"},
        {{"Ozm"}, "match series type name", "SELECT Event_TypeName FROM Event", "Brenmark"},
        {{"Kas"}, "two lanes are two courses", "SELECT Event_NumCourses FROM Event", "2"},

        // Categories numbered 0..n-1 with number = position, one "Other".
        {all, "an OTHER category", "SELECT count(*) FROM EventCategories WHERE upper(Category_Name) = 'OTHER'", "1"},
        {all, "category number equals position",
         "SELECT count(*) FROM EventCategories WHERE Category_ID <> Cat_Array_Position", "0"},
        {all, "categories from 0 without gaps",
         "SELECT count(DISTINCT Category_ID) = count(*) AND count(*) = max(Category_ID) + 1 "
         "AND min(Category_ID) = 0 FROM EventCategories",
         "1"},

        // Classes in list order 0..n-1, each in an existing category.
        {all, "a class template", "SELECT count(*) > 2 FROM Classes", "1"},
        {all, "class positions from 0 without gaps",
         "SELECT count(DISTINCT Cl_Array_Position) = count(*) AND count(*) = max(Cl_Array_Position) + 1 "
         "AND min(Cl_Array_Position) = 0 FROM Classes",
         "1"},
        {all, "one row per designation",
         "SELECT count(*) - count(DISTINCT upper(Class_Designation)) FROM Classes", "0"},
        {all, "every class in a category",
         "SELECT count(*) FROM Classes WHERE Class_Category NOT IN (SELECT Category_ID FROM EventCategories)", "0"},
        {all, "category name copies agree",
         "SELECT count(*) FROM Classes c JOIN EventCategories e ON e.Category_ID = c.Class_Category "
         "WHERE c.Class_CategoryName <> e.Category_Name",
         "0"},
        {all, "heats, challenge mark and bests start at 0",
         "SELECT count(*) FROM Classes WHERE Class_Run_Heat <> 0 OR Class_Work_Heat <> 0 "
         "OR Class_Not_Runnning_Challenge <> 0 OR Class_Best_Course_1 <> 0 OR Class_Best_Course_2 <> 0 "
         "OR Class_Best_Course_3 <> 0 OR Class_Best_Combined <> 0 OR Class_Size <> 0",
         "0"},
        {all, "no class best car", "SELECT count(*) FROM Classes WHERE Class_Best_Car_Number <> ' '", "0"},
        {all, "index factors above 0", "SELECT count(*) FROM Classes WHERE NOT Class_Index > 0", "0"},
        {all, "known scoring methods", "SELECT count(*) FROM Classes WHERE Class_Scoring NOT IN (0, 1, 99)", "0"},
        {{"Ozm"}, "a ladies class for the Ladies shootout",
         "SELECT count(*) > 0 FROM Classes WHERE substr(Class_Designation, -1) = 'L'", "1"},

        // Class statuses: exactly one default, a "Final", order 1..n.
        {all, "one default status", "SELECT count(*) FROM ClassStatuses WHERE ClassStatusDefault = 1", "1"},
        {all, "a Final status", "SELECT count(*) FROM ClassStatuses WHERE ClassStatusText = 'Final'", "1"},
        {all, "status order 1..n",
         "SELECT count(DISTINCT ClassStatusOrder) = max(ClassStatusOrder) AND min(ClassStatusOrder) = 1 "
         "FROM ClassStatuses",
         "1"},
        {all, "status colours in 0..255",
         "SELECT count(*) FROM ClassStatuses WHERE ClassStatusColorRed NOT BETWEEN 0 AND 255 "
         "OR ClassStatusColorGreen NOT BETWEEN 0 AND 255 OR ClassStatusColorBlue NOT BETWEEN 0 AND 255",
         "0"},

        // Shootout competition types 1..3, each with a method.
        {all, "competition types 1..3",
         "SELECT group_concat(CompType) FROM (SELECT CompType FROM OzmCompTypeData ORDER BY CompType)", "1,2,3"},
        {all, "known methods",
         "SELECT count(*) FROM OzmCompTypeData WHERE Method NOT IN ('ZDX', 'NUMBER', 'DIFF') OR Method IS NULL",
         "0"},
        {all, "transfer counts set", "SELECT count(*) FROM OzmCompTypeData WHERE NumTransfer > 0", "3"},

        // Tests of a Motorkhana event: one course-name row and one finish
        // table per test.
        {all, "course names 1..15",
         "SELECT count(DISTINCT Course_Number) = 15 AND min(Course_Number) = 1 AND max(Course_Number) = 15 "
         "FROM CourseNames",
         "1"},
        {all, "finish tables Finish1..Finish15",
         "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'Finish%' "
         "AND name <> 'Finish' AND CAST(substr(name, 7) AS INTEGER) BETWEEN 1 AND 15",
         "15"},

        // Maker lists start with their "none" entry at code 0.
        {all, "tire list code 0", "SELECT trim(Mfg_Desc) <> '' FROM Mfg_Tire WHERE Mfg_Code = 0", "1"},
        {all, "car list code 0", "SELECT trim(Mfg_Desc) <> '' FROM Mfg_Car WHERE Mfg_Code = 0", "1"},
        {all, "tire list without gaps", "SELECT count(*) - max(Mfg_Code) - 1 FROM Mfg_Tire", "0"},
        {all, "car list without gaps", "SELECT count(*) - max(Mfg_Code) - 1 FROM Mfg_Car", "0"},

        // The shootout index reports update every Data row: the match series
        // base holds one.
        {{"Ozm"}, "a Data row", "SELECT count(*) FROM Data", "1"},

        // Everything an event collects starts empty.
        {all, "no entrants", "SELECT count(*) FROM Driver", "0"},
        {all, "no runs", "SELECT count(*) FROM CombTimes", "0"},
        {all, "empty finish list", "SELECT count(*) FROM Finish", "0"},
        {all, "no notices", "SELECT count(*) FROM Announce", "0"},
        {all, "empty grid", "SELECT count(*) FROM Grid", "0"},
        {all, "no run order", "SELECT count(*) FROM GridHeat", "0"},
        {all, "no brackets", "SELECT count(*) FROM Challenge", "0"},
        {all, "no panes", "SELECT count(*) FROM KasScreen", "0"},
        {all, "no report rows", "SELECT count(*) FROM crRuns", "0"},
        {all, "no standings copy", "SELECT count(*) FROM DrStatus", "0"},
        {all, "no variables", "SELECT count(*) FROM VarName", "0"},
        {{"Tour"}, "no work rows", "SELECT count(*) FROM WorkDriver", "0"},
    };

    for (const QString &kind : SchemaCatalog::event().kinds()) {
        DbConnection c = open(BaseFileName(kind));
        ASSERT_TRUE(c.isOpen());
        // The schema version of this build, which an open checks.
        EXPECT_EQ(scalarText(c, "SELECT Event_DB_Version FROM Event"),
                  QString::number(SchemaCatalog::event().version()))
            << kind.toStdString();
        for (const Case &k : cases) {
            if (!k.kinds.isEmpty() && !k.kinds.contains(kind))
                continue;
            EXPECT_EQ(scalarText(c, QString::fromUtf8(k.sql)).toStdString(), k.expected)
                << kind.toStdString() << ": " << k.what;
        }
    }
}

TEST_F(BaseFiles, SeedRowsOfTheMaster)
{
    DbConnection c = open(kMaster);
    ASSERT_TRUE(c.isOpen());
    for (const char *list : {"Mfg_Tire", "Mfg_Car", "Mfg_Shock", "Mfg_Oil", "Mfg_Muffler", "Mfg_Spark", "Mfg_Wheel"}) {
        const QString t = QString::fromUtf8(list);
        EXPECT_EQ(scalarText(c, "SELECT trim(Mfg_Desc) <> '' FROM " + t + " WHERE Mfg_Code = 0"), "1") << list;
        EXPECT_EQ(scalarText(c, "SELECT count(*) - max(Mfg_Code) - 1 FROM " + t), "0") << list;
    }
    EXPECT_EQ(scalarText(c, "SELECT count(*) FROM \"Master Driver\""), "0");
    EXPECT_EQ(scalarText(c, "SELECT count(*) FROM \"Master Car\""), "0");
}

// Every table of a kind, with every column the schema gives it; tables
// limited to other kinds are absent (their presence switches features on).
TEST_F(BaseFiles, TablesAndColumnsFollowTheSchema)
{
    struct File {
        QString name;
        const SchemaCatalog *catalog;
        QString kind;
    };
    QVector<File> files;
    for (const QString &kind : SchemaCatalog::event().kinds())
        files.push_back({BaseFileName(kind), &SchemaCatalog::event(), kind});
    files.push_back({kMaster, &SchemaCatalog::master(), QString()});

    for (const File &f : files) {
        DbConnection c = open(f.name);
        ASSERT_TRUE(c.isOpen());
        for (const TableDef &t : f.catalog->tables()) {
            const bool wanted = t.inKind(f.kind);
            EXPECT_EQ(ConnectionTableExists(c, t.name), wanted) << f.name.toStdString() << ": " << t.name.toStdString();
            if (!wanted)
                continue;
            const QStringList have = TableColumns(c, t.name);
            ASSERT_EQ(have.size(), t.columns.size()) << f.name.toStdString() << ": " << t.name.toStdString();
            for (int i = 0; i < have.size(); ++i) // in schema order: some readers take columns by position
                EXPECT_EQ(have[i].toStdString(), t.columns[i].name.toStdString()) << t.name.toStdString();
        }
    }
}

TEST_F(BaseFiles, OptionalTablesByKind)
{
    struct Case {
        const char *table;
        QStringList kinds;
    } cases[] = {
        {"CombTimesSAT", {"Ozm"}},
        {"WorkDriver", {"Tour"}},
        {"WorkClass", {"Tour"}},
        {"ClassStatuses", {"Event", "Kas", "Ozm", "Tour", "Rally"}},
        {"DrStatus", {"Event", "Kas", "Ozm", "Tour", "Rally"}},
        {"KasScreen", {"Event", "Kas", "Ozm", "Tour", "Rally"}},
        {"CourseNames", {"Event", "Kas", "Ozm", "Tour", "Rally"}},
        {"ReportList", {"Event", "Kas", "Ozm", "Tour", "Rally"}},
    };
    for (const QString &kind : SchemaCatalog::event().kinds()) {
        DbConnection c = open(BaseFileName(kind));
        ASSERT_TRUE(c.isOpen());
        for (const Case &k : cases)
            EXPECT_EQ(ConnectionTableExists(c, QString::fromUtf8(k.table)), k.kinds.contains(kind))
                << kind.toStdString() << ": " << k.table;
    }
}

// Keys and look-ups on text ignore letter case, as the programs expect.
TEST_F(BaseFiles, TextKeysIgnoreCase)
{
    DbConnection c = open(BaseFileName(QStringLiteral("Event")));
    ASSERT_TRUE(c.isOpen());
    const QString addDriver = QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES (?, ?, ?)");

    ASSERT_TRUE(ExecuteSql(c, addDriver, {QString("ss"), QString("12"), QString("A100")}).ok());
    EXPECT_FALSE(ExecuteSql(c, addDriver, {QString("SS"), QString("12"), QString("A101")}).ok()) << "class and car number are unique";
    EXPECT_FALSE(ExecuteSql(c, addDriver, {QString("sS"), QString("12"), QString("A102")}).ok());
    EXPECT_TRUE(ExecuteSql(c, addDriver, {QString("SS"), QString("112"), QString("A100")}).ok()) << "co-driver car";
    EXPECT_TRUE(ExecuteSql(c, addDriver, {QString("SSL"), QString("12"), QString("A103")}).ok()) << "same number, other class";
    EXPECT_TRUE(ExecuteSql(c, addDriver, {QString("SS"), QString("12A"), QString("a100")}).ok()) << "member numbers repeat";
    EXPECT_EQ(scalarText(c, "SELECT count(*) FROM Driver WHERE DR_ZOVA_No = 'a100'"), "3");

    struct Lookup {
        const char *insert;
        const char *query;
        const char *expected;
    } lookups[] = {
        {"INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber) "
         "VALUES ('SSL', '7X', 'm200', 1, 1)",
         "SELECT count(*) FROM CombTimes WHERE CT_ClassDes = 'ssl' AND CT_DR_Number = '7x' AND CT_MemberID = 'M200'",
         "1"},
        {"INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo) VALUES ('LADIES', 1, '5')",
         "SELECT count(*) FROM Challenge WHERE ChalType = 'Ladies'", "1"},
        {"INSERT INTO VarName (FieldName, FieldValue) VALUES ('CurrentHeat', '2')",
         "SELECT FieldValue FROM VarName WHERE FieldName = 'CURRENTHEAT'", "2"},
        {"INSERT INTO Announce (AN_Action, AN_ClassDes) VALUES ('Update', 'SS')",
         "SELECT count(*) FROM Announce WHERE AN_Action = 'update' AND AN_ClassDes = 'ss'", "1"},
    };
    for (const Lookup &l : lookups) {
        ASSERT_TRUE(ExecuteSql(c, QString::fromUtf8(l.insert)).ok()) << l.insert;
        EXPECT_EQ(scalarText(c, QString::fromUtf8(l.query)).toStdString(), l.expected) << l.query;
    }
    // Statuses are matched against Class_Status the same way.
    EXPECT_EQ(scalarText(c, "SELECT count(*) FROM ClassStatuses WHERE ClassStatusText = 'FINAL'"), "1");
}

TEST_F(BaseFiles, AddedKeysNumberRowsInInsertOrder)
{
    DbConnection c = open(BaseFileName(QStringLiteral("Event")));
    ASSERT_TRUE(c.isOpen());
    struct Case {
        const char *insert;
        const char *ids;
    } cases[] = {
        {"INSERT INTO crRuns (col01) VALUES (?)", "SELECT group_concat(col01) FROM (SELECT col01 FROM crRuns ORDER BY CR_ID)"},
        {"INSERT INTO Announce (AN_Action) VALUES (?)",
         "SELECT group_concat(AN_Action) FROM (SELECT AN_Action FROM Announce ORDER BY AN_ID)"},
        {"INSERT INTO CombTimes (CT_Penalty) VALUES (?)",
         "SELECT group_concat(CT_Penalty) FROM (SELECT CT_Penalty FROM CombTimes ORDER BY CT_ID)"},
    };
    for (const Case &k : cases) {
        for (const char *v : {"c", "a", "b"})
            ASSERT_TRUE(ExecuteSql(c, QString::fromUtf8(k.insert), {QString::fromUtf8(v)}).ok()) << k.insert;
        EXPECT_EQ(scalarText(c, QString::fromUtf8(k.ids)), "c,a,b") << k.insert;
    }
    // The id of a new run comes back to the writer (CT_ORDER is set from it).
    const SqlResult r = ExecuteSql(c, "INSERT INTO CombTimes (CT_ClassDes) VALUES ('SS')");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.lastInsertId.toInt(), 4);
}

// The same catalog gives MariaDB statements in its own words. A light check:
// no SQLite-only words, every table on InnoDB with a case-insensitive
// collation, long text columns indexed through a prefix, and no column or
// table named by a word MariaDB reserves.
TEST(BaseFilesDdl, MariaDbStatementsUseNoSqliteWords)
{
    const Dialect &maria = Dialect::forEngine(DbEngine::MariaDb);
    const QStringList stmts = SchemaCatalog::event().createStatements(maria);
    ASSERT_FALSE(stmts.isEmpty());
    int tables = 0;
    for (const QString &s : stmts) {
        for (const char *word : {"AUTOINCREMENT", "NOCASE", "INTEGER PRIMARY KEY", "WITHOUT ROWID", "PRAGMA"})
            EXPECT_FALSE(s.contains(QLatin1String(word), Qt::CaseInsensitive)) << word << " in " << s.toStdString();
        if (s.startsWith(QLatin1String("CREATE TABLE"))) {
            ++tables;
            EXPECT_TRUE(s.contains(QLatin1String("ENGINE=InnoDB"))) << s.toStdString();
            EXPECT_TRUE(s.contains(QLatin1String("_ci"))) << s.toStdString();
        }
    }
    EXPECT_EQ(tables, SchemaCatalog::event().tables().size());

    // Every index fits MariaDB's key length: text columns beyond 64 characters
    // go in by a 64-character prefix.
    for (const TableDef &t : SchemaCatalog::event().tables()) {
        for (const IndexDef &ix : t.indexes) {
            int chars = 0;
            for (const QString &col : ix.columns) {
                const ColumnDef *cd = t.column(col);
                ASSERT_TRUE(cd);
                chars += cd->type == ColumnType::Text ? qMin(cd->length, 64) : 2;
            }
            EXPECT_LE(chars * 4, 3072) << t.name.toStdString(); // utf8mb4, InnoDB key limit
        }
    }

    static const QStringList reserved = {
        "ADD",    "ALL",   "ALTER",  "AND",    "AS",     "ASC",   "BETWEEN", "BY",     "CASE",   "CHANGE",
        "CHECK",  "COLUMN", "CONDITION", "CREATE", "CROSS", "DATABASE", "DEFAULT", "DELETE", "DESC", "DISTINCT",
        "DIV",    "DROP",  "ELSE",   "EXISTS", "FALSE",  "FOR",   "FROM",    "GROUP",  "HAVING", "IN",
        "INDEX",  "INSERT", "INTERVAL", "INTO", "IS",    "JOIN",  "KEY",     "KEYS",   "LEFT",   "LIKE",
        "LIMIT",  "LINES", "LOAD",   "LOCK",   "MATCH",  "MOD",   "NOT",     "NULL",   "ON",     "OPTION",
        "OR",     "ORDER", "OUTER",  "RANGE",  "READ",   "REFERENCES", "RENAME", "REPLACE", "RIGHT", "ROWS",
        "SELECT", "SET",   "SHOW",   "TABLE",  "THEN",   "TO",    "TRUE",    "UNION",  "UNIQUE", "UPDATE",
        "USAGE",  "USE",   "USING",  "VALUES", "WHEN",   "WHERE", "WITH",    "WRITE"};
    for (const TableDef &t : SchemaCatalog::event().tables()) {
        EXPECT_FALSE(reserved.contains(t.name.toUpper())) << t.name.toStdString();
        for (const ColumnDef &cd : t.columns)
            EXPECT_FALSE(reserved.contains(cd.name.toUpper())) << t.name.toStdString() << "." << cd.name.toStdString();
    }
}

} // namespace

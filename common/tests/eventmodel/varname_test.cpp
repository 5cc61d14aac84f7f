// VarName key/value access (both programs' entry points) and quoted lists.
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "db/stores/event/varname.h"
#include "fixtures.h"

using namespace vm;

namespace {

class VarNameTest : public test::EventTest {
protected:
    qint64 rowsOf(const QString &key)
    {
        return ExecuteSql(db(), "SELECT COUNT(*) FROM VarName WHERE FieldName = ?", {key}).scalar().toLongLong();
    }
};

TEST_P(VarNameTest, SetReadOverwriteAndClear)
{
    bool ok = false;
    EXPECT_EQ(GetVarName(db(), "CurrentHeat", &ok), "");
    EXPECT_TRUE(ok);

    ASSERT_TRUE(SetVarName(db(), "CurrentHeat", "3"));
    EXPECT_EQ(GetVarName(db(), "CurrentHeat"), "3");
    // A second set changes the value of the one row; its type stays.
    ASSERT_TRUE(SetVarName(db(), "currentheat", "4", "NUMBER"));
    EXPECT_EQ(rowsOf("CurrentHeat"), 1);
    EXPECT_EQ(GetVarName(db(), "CurrentHeat"), "4");
    EXPECT_EQ(ExecuteSql(db(), "SELECT FieldType FROM VarName WHERE FieldName = 'CurrentHeat'").scalar().toString(), "");

    // Quotes and backslashes are stored and read back unchanged.
    const QString value = "O'Neil's \\ \"round\"";
    ASSERT_TRUE(SetDBVarData(db(), "SaveChalRound,LADIES,3", value, ""));
    EXPECT_EQ(GetDBVarData(db(), "SaveChalRound,LADIES,3"), value);
    ASSERT_TRUE(SetVarName(db(), "VmAnnounceType", ""));
    EXPECT_EQ(GetVarName(db(), "VmAnnounceType"), "");

    // Clearing removes every row of the key; an absent key is no error.
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO VarName (FieldName, FieldType, FieldValue) "
                                 "VALUES ('SaveChalRound,LADIES,3', '', 'second')").ok());
    EXPECT_EQ(GetDBVarData(db(), "SaveChalRound,LADIES,3"), "second"); // the last row read
    ASSERT_TRUE(ClearDBVarData(db(), "SaveChalRound,LADIES,3"));
    EXPECT_EQ(rowsOf("SaveChalRound,LADIES,3"), 0);
    EXPECT_TRUE(ClearVarName(db(), "NeverSet"));
    EXPECT_EQ(GetVarName(db(), "CurrentHeat"), "4");
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_P(VarNameTest, OpenEventFormsAndFailures)
{
    EXPECT_EQ(GetVarName("CurrentKnockOutRound"), ""); // nothing open
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    ASSERT_TRUE(SetVarName("CurrentKnockOutRound", "2"));
    EXPECT_EQ(GetVarName(db(), "CurrentKnockOutRound"), "2"); // the fixture's own connection sees it
    EventDatabase::current().CloseEventDatabase();

    ASSERT_TRUE(ExecuteSql(db(), "DROP TABLE VarName").ok());
    bool ok = true;
    EXPECT_EQ(GetVarName(db(), "CurrentHeat", &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetDBVarData(db(), "CurrentHeat"), "");
    EXPECT_TRUE(messages_.messages.isEmpty());
    EXPECT_FALSE(SetVarName(db(), "CurrentHeat", "1"));
    EXPECT_FALSE(ClearDBVarData(db(), "CurrentHeat"));
    EXPECT_EQ(messages_.messages, QStringList({"Error updating VarName table", "Error Clearing VarName table"}));
}

// The announcer's readers: the last row of a name, a null as empty, and
// without a VarName table empty text; a table test true for an empty table
// and false, without a message, for a missing one.
TEST_P(VarNameTest, AnnouncerReadersOnTheEventConnection)
{
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO VarName (FieldName, FieldType, FieldValue) VALUES ('CurrentHeat', '', '2')").ok());
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO VarName (FieldName, FieldType, FieldValue) VALUES ('CurrentHeat', '', '5')").ok());
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO VarName (FieldName, FieldType, FieldValue) VALUES ('VmAnnounceType', '', NULL)").ok());
    ASSERT_TRUE(ExecuteSql(db(), "CREATE TABLE EmptyOne (Id INTEGER)").ok());
    struct Case {
        const char *name;
        const char *expected;
    };
    const Case values[] = {{"CurrentHeat", "5"}, {"VmAnnounceType", ""}, {"CurrentKnockOutRound", ""}};
    for (const Case &c : values)
        EXPECT_EQ(GetVarNameValue(db(), c.name), c.expected) << c.name;
    EXPECT_TRUE(QueryTableExists(db(), "EmptyOne"));
    EXPECT_TRUE(QueryTableExists(db(), "VarName"));
    EXPECT_FALSE(QueryTableExists(db(), "NoSuchTable"));

    ASSERT_TRUE(ExecuteSql(db(), "DROP TABLE VarName").ok());
    EXPECT_FALSE(QueryTableExists(db(), "VarName"));
    EXPECT_EQ(GetVarNameValue(db(), "CurrentHeat"), "");
    EXPECT_TRUE(messages_.messages.isEmpty());
}

// A quoted list stands in an IN condition on both engines, quotes and
// backslashes included.
TEST_P(VarNameTest, QuotedListInAQuery)
{
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM Classes").ok());
    for (const char *d : {"S1", "O'NEIL", " P1", "B\\", "Z"})
        ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Classes (Cl_Array_Position, Class_Designation) VALUES (0, ?)",
                               {QString(d)}).ok());
    struct Case {
        const char *list;
        int matches;
    } cases[] = {{"s1,O'NEIL, P1,X", 3}, {"B\\", 1}, {"B\\,Z", 2}, {"B\\', Z", 0}};
    for (const Case &c : cases) {
        const SqlResult r = ExecuteSql(db(), "SELECT COUNT(*) FROM Classes WHERE Class_Designation IN ("
                                                 + QuotedList(db(), c.list) + ")");
        ASSERT_TRUE(r.ok()) << c.list << ": " << r.error.toStdString();
        EXPECT_EQ(r.scalar().toInt(), c.matches) << c.list;
    }
    EXPECT_EQ(QuotedList(db(), "O'NEIL"), "'O''NEIL'");
}

TEST(QuotedListText, Cases)
{
    struct Case {
        const char *text;
        const char *quoted;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"X", "'X'"},
        {" X ", "' X '"},
        {"A,B", "'A','B'"},
        {"A, B", "'A',' B'"},
        {"A,,B", "'A','','B'"},
        {"X,Y,", "'X','Y',''"},
        {",", "'',''"},
        {"O'NEIL", "'O''NEIL'"},
        {"O'NEIL,D'ARCY", "'O''NEIL','D''ARCY'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuotedList(c.text), c.quoted) << '"' << c.text << '"';
}

VM_INSTANTIATE_ENGINES(VarNameTest);

} // namespace

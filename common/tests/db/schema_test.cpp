// The schema text format and the DDL both engines get from it.
#include "db/dialect.h"
#include "db/schema.h"

#include <gtest/gtest.h>

using namespace vm;

TEST(SchemaText, ParsesTablesColumnsIndexesAndKinds)
{
    SchemaCatalog c;
    QString err;
    ASSERT_TRUE(c.parse(QStringLiteral("kinds Event Kas\n"
                                       "version 3\n"
                                       "table Driver  # entrants\n"
                                       "  DR_ID id\n"
                                       "  Dr_ClassDes text(10)\n"
                                       "  DR_Total real default 10000\n"
                                       "  unique Dr_ClassDes\n"
                                       "table KasScreen only Kas\n"
                                       "  PS_Index int\n"
                                       "table [Master_Driver]\n"
                                       "  Key id\n"),
                        &err))
        << err.toStdString();
    ASSERT_EQ(c.tables().size(), 3);
    EXPECT_EQ(c.kinds(), QStringList({"Event", "Kas"}));
    EXPECT_EQ(c.version(), 3);
    EXPECT_TRUE(c.table("DRIVER"));
    EXPECT_EQ(c.table("driver")->column("dr_total")->defaultValue, "10000");
    EXPECT_FALSE(c.table("KasScreen")->inKind("Event"));
    EXPECT_TRUE(c.table("KasScreen")->inKind("Kas"));
    EXPECT_TRUE(c.table("Master Driver"));

    const QStringList lite = c.createStatements(Dialect::forEngine(DbEngine::Sqlite), "Event");
    EXPECT_EQ(lite.size(), 3); // Driver + its index + Master Driver
    EXPECT_TRUE(lite[0].contains("\"Dr_ClassDes\" VARCHAR(10) COLLATE NOCASE"));
    EXPECT_TRUE(lite[1].startsWith("CREATE UNIQUE INDEX"));
    const QStringList maria = c.createStatements(Dialect::forEngine(DbEngine::MariaDb), "Kas");
    EXPECT_TRUE(maria[0].contains("AUTO_INCREMENT"));
    EXPECT_TRUE(maria.join(' ').contains("KasScreen"));
}

TEST(SchemaText, RejectsBadLinesWithTheirNumber)
{
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"  col int\n", "line 1: column outside a table"},
        {"table T\n  c blob\n", "line 2: unknown type blob"},
        {"table T\n  c text(0)\n", "line 2: bad text length"},
        {"table T\n  c int\n  c int\n", "line 3: column c twice"},
        {"table T\n  unique x\n", "line 2: index on unknown column x"},
        {"table T\ntable T\n", "line 2: table T twice"},
        {"version 0\n", "line 1: expected once: version <whole number above 0>"},
        {"version 2\nversion 3\n", "line 2: expected once: version <whole number above 0>"},
        {"version two\n", "line 1: expected once: version <whole number above 0>"},
    };
    for (const Case &k : cases) {
        SchemaCatalog c;
        QString err;
        EXPECT_FALSE(c.parse(QString::fromUtf8(k.text), &err)) << k.text;
        EXPECT_EQ(err.toStdString(), k.error);
    }
}

TEST(SchemaText, ShippedCatalogsParse)
{
    EXPECT_FALSE(SchemaCatalog::event().tables().isEmpty());
    EXPECT_FALSE(SchemaCatalog::event().kinds().isEmpty());
    EXPECT_GE(SchemaCatalog::event().version(), 1);
    EXPECT_FALSE(SchemaCatalog::master().tables().isEmpty());
}

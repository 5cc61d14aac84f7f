// The fixed-width entrant import on both engines.
#include "fixtures.h"
#include "importtestutil.h"
#include "import/fixedwidth.h"

#include <QRegularExpression>

using namespace vm;
using namespace vm::import;
using vm::test::joined;
using vm::test::RecordingHost;
using vm::test::tableRows;
using vm::test::writeBytes;

namespace {

// number|name|width|target: car 3, a skipped 6, class 3, index 3, first 6,
// rookie 2, tires 6, member 7.
const char *const kDefinition = "' the club's layout\r\n"
                                "1|Number|3|DR_Number\r\n"
                                "2|Filler|6|NONE\r\n"
                                "\r\n"
                                "3|Class|3|DR_ClassDes\r\n"
                                "4|Index|3|dr_classinxdes\r\n"
                                "5|First|6|DR_Name\r\n"
                                "6|Rookie|2|DR_Rookie\r\n"
                                "7|Tires|6|DR_Manuf_1\r\n"
                                "8|Member|7|DR_ZOVA_No\r\n"
                                "9|Spare|4|\r\n";

class FixedWidth : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        definition_ = folder() + QStringLiteral("/FixedWidthFormat.ctl");
        records_ = folder() + QStringLiteral("/entrants.txt");
        writeBytes(definition_, kDefinition);
        ExecuteSql(db(), QStringLiteral("INSERT INTO Mfg_Tire (Mfg_Code, Mfg_Desc) VALUES (4, 'Rera')"));
    }
    bool run(const QByteArray &records, RecordingHost &host)
    {
        writeBytes(records_, records);
        return ImportFixedWidth(db(), records_, host.host, definition_);
    }
    QStringList stored()
    {
        return tableRows(db(), QStringLiteral("SELECT DR_Number, DR_Number_Int, DR_ClassDes, DR_ClassInxDes, DR_Name,"
                                              " DR_Rookie, DR_Manuf_1, DR_ZOVA_No, DR_DSQ FROM Driver ORDER BY DR_Number_Int"));
    }
    QString definition_, records_;
};

TEST_P(FixedWidth, RecordsCutByTheDefinition)
{
    RecordingHost host;
    ASSERT_TRUE(run("12 xxxxxxS1 PAXAnn    N rera  M1     \r\n"
                    "\r\n"
                    "7  ......S2 S2 Bo      nAcme  n/a    \r\n"
                    "   \r\n"
                    "9  ......S1    Cy\r\n"
                    "\r\n",
                    host))
        << test::joined(messages_.messages);
    const QStringList rows = stored();
    ASSERT_EQ(rows.size(), 3) << joined(rows);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^7 \\| 7 \\| S2 \\|  \\| Bo \\| 0 \\| -1 \\| [0-9]{6} \\| 0$"))
                    .match(rows[0]).hasMatch())
        << rows[0].toStdString();
    // Fields past the line's end are empty: no tire maker, a drawn member number.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^9 \\| 9 \\| S1 \\|  \\| Cy \\| 0 \\| -1 \\| [0-9]{6} \\| 0$"))
                    .match(rows[1]).hasMatch())
        << rows[1].toStdString();
    EXPECT_EQ(rows[2], QStringLiteral("12 | 12 | S1 | PAX | Ann | 1 | 4 | M1 | 0"));
    EXPECT_EQ(host.log, QStringLiteral("3 Drivers Registered"));
}

// Entrants are replaced only when the user says so; a fault in the file
// stores nothing and keeps the entrants there were.
TEST_P(FixedWidth, AsksBeforeReplacingAndStoresAllOrNothing)
{
    ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name) VALUES ('S1', '5', 5, 'Old')"));
    const QStringList before = stored();
    RecordingHost host;
    messages_.answers = {Answer::No};
    EXPECT_FALSE(run("12 xxxxxxS1 PAXAnn    N rera  M1     \r\n", host));
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("This will delete all Driver records from Event File, Continue?"));
    EXPECT_EQ(stored(), before);

    struct Bad {
        const char *what;
        QByteArray definition, records;
        const char *message;
    };
    const Bad bad[] = {
        {"a target that is no column", "1|Number|3|DR_Number\r\n2|X|3|DR_Nothing\r\n", "12 abc\r\n",
         "FixedWidthFormat.ctl line 2: Driver has no column DR_Nothing"},
        {"a width that is no number", "1|Number|three|DR_Number\r\n", "12 \r\n",
         "FixedWidthFormat.ctl line 1: expected number|name|width|target"},
        {"a record without a car number", kDefinition, "12 xxxxxxS1 PAXAnn\r\n   xxxxxxS1 PAXBo\r\n",
         "Line 2 has no car number"},
        {"two records of one class and number", kDefinition, "12 xxxxxxS1 PAXAnn\r\n12 xxxxxxS1 PAXBo\r\n",
         "ERROR: Line 2: the class already holds this car number"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        writeBytes(definition_, b.definition);
        messages_.messages.clear();
        messages_.answers = {Answer::Yes};
        EXPECT_FALSE(run(b.records, host));
        EXPECT_EQ(messages_.messages.last(), QLatin1String(b.message));
        EXPECT_EQ(stored(), before);
    }

    writeBytes(definition_, kDefinition);
    messages_.answers = {Answer::Yes};
    EXPECT_TRUE(run("", host));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(host.log, QStringLiteral("0 Drivers Registered"));
}

VM_INSTANTIATE_ENGINES(FixedWidth);

} // namespace

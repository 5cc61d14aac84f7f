// The driver selection window's state: fields in order, the condition after
// each change, and what OK hands to the reports — run bound, so values that
// look like SQL select only the entrants holding exactly that text.
#include "driverselection.h"

#include "entrants/tests/entranttestutil.h"
#include "fixtures.h"

#include "db/stores/driver/driverstore.h"

using namespace vm;
using namespace vm::registration;
using vm::test::addEntrant;
using vm::test::rows;

namespace {

int fieldRow(const DriverSelectionModel &m, const char *name)
{
    for (int i = 0; i < m.fields().size(); ++i)
        if (m.fields()[i].field == QLatin1String(name))
            return i;
    return -1;
}

TEST(DriverSelection, FieldsInTheirOrder)
{
    const QVector<reportselection::DriverFieldEntry> f = ListDriverFields(0);
    ASSERT_EQ(f.size(), 21);
    EXPECT_EQ(f[0].field, QStringLiteral("Dr_Number"));
    EXPECT_EQ(f[11].field, QStringLiteral("Dr_DSQ"));
    EXPECT_EQ(f[11].typeCode, reportselection::kNumberField);
    EXPECT_EQ(f[18].field, QStringLiteral("Dr_Fin_Pos"));
    EXPECT_EQ(f[20].field, QStringLiteral("Dr_Email"));
    EXPECT_EQ(f[20].typeCode, reportselection::kTextField);
    const QVector<reportselection::DriverFieldEntry> ozm = ListDriverFields(5);
    ASSERT_EQ(ozm.size(), 23);
    EXPECT_EQ(ozm[21].field, QStringLiteral("CT_RunNumber"));
    EXPECT_EQ(ozm[22].field, QStringLiteral("CT_CourseNum"));
}

// lblQuery and cmdOK after each change.
TEST(DriverSelection, ConditionAfterEachChange)
{
    DriverSelectionModel m(0, {}, {});
    EXPECT_FALSE(m.okEnabled());
    struct Case {
        const char *field;
        int op;
        const char *value, *query;
        bool ok;
    } cases[] = {
        {"Dr_LName", -1, "", "[Dr_LName]", false},
        {"Dr_LName", reportselection::OpEqual, "", "[Dr_LName] = ", false},
        {"Dr_LName", reportselection::OpEqual, " O'Hara ", "[Dr_LName] = 'O''Hara'", true},
        {"Dr_LName", reportselection::OpContains, "smi", "[Dr_LName] LIKE '*smi*'", true},
        {"Dr_Fin_Pos", reportselection::OpLessOrEqual, "3rd", "[Dr_Fin_Pos] <=  3", true},
        {"Dr_Fin_Pos", reportselection::OpEqual, "none", "[Dr_Fin_Pos] =  0", true},
        {nullptr, reportselection::OpEqual, "x", "", false},
    };
    for (const Case &c : cases) {
        m.chooseField(c.field ? fieldRow(m, c.field) : -1);
        m.chooseOperator(c.op);
        m.setValue(QString::fromUtf8(c.value));
        EXPECT_EQ(m.queryText(), QString::fromUtf8(c.query)) << c.field << " " << c.value;
        EXPECT_EQ(m.okEnabled(), c.ok) << c.field << " " << c.value;
    }
}

class DriverSelectionDb : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        int car = 1;
        for (const char *last : {"Smith", "x' OR '1'='1", "'; DROP TABLE Driver; --", "O'Brien", "Goldsmith"})
            addEntrant(db(), QStringLiteral("S1"), QString::number(car++), QStringLiteral("M"), QStringLiteral("A"),
                       QString::fromUtf8(last));
    }
    // The car numbers the accepted selection covers.
    QStringList selected(const std::optional<reportselection::DriverSelection> &sel)
    {
        QVector<db::DriverKey> keys;
        QString error;
        EXPECT_TRUE(db::DriverStore(db()).keysMatching(sel ? sel->filter : db::DriverFilter(), &keys, &error))
            << error.toStdString();
        QStringList out;
        for (const db::DriverKey &k : keys)
            out << k.number;
        return out;
    }
};

// Values that look like SQL are plain values; a box that is not the small
// condition grammar is refused and the earlier selection stays.
TEST_P(DriverSelectionDb, ValuesAreBoundNeverRun)
{
    std::optional<reportselection::DriverSelection> chosen;
    int resets = 0;
    DriverSelectionModel m(
        0,
        [&](const reportselection::DriverFilterInput &in, const QString &box, QString *error) {
            std::optional<reportselection::DriverSelection> s = reportselection::AcceptDriverSelection(in, box, error);
            if (s)
                chosen = s;
            return s.has_value();
        },
        [&] {
            chosen.reset();
            ++resets;
        });
    struct Case {
        int op;
        const char *value, *box;
        bool accepted;
        QStringList cars;
    } cases[] = {
        {reportselection::OpEqual, "x' OR '1'='1", "", true, {"2"}},
        {reportselection::OpEqual, "'; DROP TABLE Driver; --", "", true, {"3"}},
        {reportselection::OpContains, "smith", "", true, {"1", "5"}},
        {reportselection::OpContains, "o'b", "", true, {"4"}},
        {reportselection::OpContains, "smith", "AND DR_Number = '5'", true, {"5"}},
        {reportselection::OpEqual, "Smith", "; DROP TABLE Driver", false, {"5"}},
        {reportselection::OpEqual, "Smith", "OR 1=1", false, {"5"}},
        {reportselection::OpEqual, "Smith", "OR Dr_LName = 'O''Brien'", true, {"1", "4"}},
    };
    m.chooseField(fieldRow(m, "Dr_LName"));
    for (const Case &c : cases) {
        m.chooseOperator(c.op);
        m.setValue(QString::fromUtf8(c.value));
        m.setSqlBox(QString::fromUtf8(c.box));
        QString error;
        EXPECT_EQ(m.ok(&error), c.accepted) << c.value << " / " << c.box;
        EXPECT_EQ(selected(chosen), c.cars) << c.value << " / " << c.box;
    }
    // OK twice without a change: the box's text is not repeated.
    ASSERT_TRUE(m.ok());
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(chosen->sqlText, QStringLiteral("[Dr_LName] = 'Smith' OR Dr_LName = 'O''Brien'"));
    EXPECT_EQ(chosen->formula, QStringLiteral("{Driver.Dr_LName}='Smith'"));
    m.reset();
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(chosen.has_value());
    EXPECT_EQ(m.value(), QStringLiteral("Smith")); // the choices stay for the next opening
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")), QStringList{"5"});
}

VM_INSTANTIATE_ENGINES(DriverSelectionDb);

} // namespace

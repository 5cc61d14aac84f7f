// Contingency sign-ups: the grid lists the master drivers who have an entry,
// ticks follow the stored letters (case counts), and a click changes the
// tick only once the new text is stored.
#include "contingency.h"

#include "entrants/tests/mastertestutil.h"

#include "db/stores/master/masterstore.h"

using namespace vm;
using namespace vm::registration;
using vm::test::addEntrant;
using vm::test::rows;

namespace {

class Contingency : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        QString error;
        master_ = test::makeMaster(event(), folder(), &error);
        ASSERT_TRUE(master_.isOpen()) << error.toStdString();
        // last, first, member, zip, sign-up (nullptr: null)
        struct Row {
            const char *last, *first, *member, *zip, *signUp;
        } drivers[] = {
            {"Smith", "Al", "100", "12345-6789", "BK"}, {"Goldsmith", "Bea", "200", "-999", "b"},
            {"Adams", "Cy", "300", "55555", nullptr},   {"Zed", "Di", "400", "1", "KBK"},
        };
        for (const Row &r : drivers) {
            db::MasterDriverRecord d;
            d.lastName = r.last;
            d.name = r.first;
            d.memberId = r.member;
            d.zip = r.zip;
            ASSERT_TRUE(db::MasterStore(master_).insertDriver(d));
            if (r.signUp) {
                ASSERT_TRUE(ExecuteSql(master_, QStringLiteral("UPDATE \"Master Driver\" SET DR_SignContingency = ? WHERE \"Key\" = ?"),
                                       {QString::fromUtf8(r.signUp), d.key})
                                .ok());
            }
        }
        // Members 100, 200 and 400 have entries (400 twice); 300 has none.
        addEntrant(db(), QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("Al"));
        addEntrant(db(), QStringLiteral("S1"), QStringLiteral("2"), QStringLiteral("200"), QStringLiteral("Bea"));
        addEntrant(db(), QStringLiteral("S1"), QStringLiteral("3"), QStringLiteral("400"), QStringLiteral("Di"));
        addEntrant(db(), QStringLiteral("S2"), QStringLiteral("3"), QStringLiteral("400"), QStringLiteral("Di"));
    }
    void TearDown() override
    {
        master_.close();
        test::EventTest::TearDown();
    }
    QString signUp(const char *member)
    {
        const QStringList r = rows(master_, QStringLiteral("SELECT DR_SignContingency FROM \"Master Driver\" WHERE DR_ZOVA_No = ?"),
                                   {QString::fromUtf8(member)});
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    QVector<ContingencyRow> load()
    {
        QVector<ContingencyRow> out;
        QString error;
        EXPECT_TRUE(LoadContingencyRows(master_, db(), &out, &error)) << error.toStdString();
        return out;
    }
    DbConnection master_;
};

TEST_P(Contingency, GridListsEntrantsWithStoredTicks)
{
    EXPECT_EQ(ContingencyHeaders().mid(7), (QStringList{"Bridgestone", "Kumho", "Pace", "Toyo", "VW", "Hawk", "Chase", "Doduv"}));
    const QVector<ContingencyRow> grid = load();
    ASSERT_EQ(grid.size(), 3);
    EXPECT_EQ(grid[0].lastName, QStringLiteral("Goldsmith"));
    EXPECT_EQ(grid[0].zip, QString());
    EXPECT_EQ(grid[0].ticks, (std::array<bool, 8>{})); // a lower-case b counts for nothing
    EXPECT_EQ(grid[1].lastName, QStringLiteral("Smith"));
    EXPECT_EQ(grid[1].zip, QStringLiteral("12345"));
    EXPECT_EQ(grid[1].ticks, (std::array<bool, 8>{true, true, false, false, false, false, false, false}));
    EXPECT_EQ(grid[2].memberId, QStringLiteral("400"));
    EXPECT_EQ(FindContingencyRow(grid, QStringLiteral("smi")), 0);
    EXPECT_EQ(FindContingencyRow(grid, QStringLiteral("ZE")), 2);
    EXPECT_EQ(FindContingencyRow(grid, QStringLiteral("adams")), -1);
    EXPECT_EQ(FindContingencyRow(grid, QString()), -1);
}

// Clicks sign up and off on the stored text; the result is what is stored.
TEST_P(Contingency, ClicksStoreTheSignUpBeforeTheTick)
{
    struct Case {
        const char *member;
        int sponsor;
        bool shown;
        const char *stored;
        bool ticked;
    } cases[] = {
        {"100", 1, true, "B", false},   {"100", 1, false, "BK", true}, {"400", 1, true, "B", false},
        {"200", 0, false, "bB", true},  {"100", 7, false, "BKH", true}, {"100", 5, false, "BKHW", true},
        {"400", 1, true, "B", false}, // signing off what is already off stores the same text
    };
    for (const Case &c : cases) {
        const ToggleResult r = ToggleSignUp(master_, QString::fromUtf8(c.member), c.sponsor, c.shown);
        EXPECT_EQ(r.outcome, ToggleOutcome::Stored) << c.member << " " << c.sponsor;
        EXPECT_EQ(r.ticked, c.ticked) << c.member << " " << c.sponsor;
        EXPECT_EQ(signUp(c.member), QString::fromUtf8(c.stored)) << c.member << " " << c.sponsor;
    }
    // A grid that shows a tick the database does not hold: the click signs
    // off, which leaves the stored text without the letter and the cell empty.
    const ToggleResult stale = ToggleSignUp(master_, QStringLiteral("100"), 2, true);
    EXPECT_EQ(stale.outcome, ToggleOutcome::Stored);
    EXPECT_FALSE(stale.ticked);
    EXPECT_EQ(signUp("100"), QStringLiteral("BKHW"));
}

// A member the master database does not hold keeps the cell as it was.
TEST_P(Contingency, MissingMasterRowKeepsTheTick)
{
    const ToggleResult r = ToggleSignUp(master_, QStringLiteral("999"), 0, false);
    EXPECT_EQ(r.outcome, ToggleOutcome::NoMasterRow);
    EXPECT_FALSE(r.ticked);
    EXPECT_EQ(r.message, QStringLiteral("Cannot find ZOVA Number in Master DB.  You must add the names from this event file"
                                        " before updating the Contingency information"));
    EXPECT_EQ(rows(master_, QStringLiteral("SELECT COUNT(*) FROM \"Master Driver\" WHERE DR_SignContingency LIKE '%B%'")),
              QStringList{"3"});
}

TEST(ContingencyText, ToggledSignUp)
{
    struct Case {
        const char *before;
        char letter;
        bool on;
        const char *after;
    } cases[] = {{"", 'B', true, "B"},      {"BK", 'K', false, "B"}, {"B", 'K', true, "BK"}, {"KBK", 'K', false, "B"},
                 {"b", 'B', true, "bB"},    {"BK", 'B', true, "BK"}, {"TPB", 'P', false, "TB"}, {"", 'W', false, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(ToggledSignUp(QString::fromUtf8(c.before), QLatin1Char(c.letter), c.on), QString::fromUtf8(c.after))
            << c.before << " " << c.letter;
}

VM_INSTANTIATE_ENGINES(Contingency);

} // namespace

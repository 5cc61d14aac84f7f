// The maker lists: loading up to the first gap, adding, the limits.
#include "entrants/manufacturers.h"
#include "mastertestutil.h"

using namespace vm;
using vm::test::printTable;
using vm::test::rows;

namespace {

class Makers : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        QString error;
        master_ = test::makeMaster(event(), folder(), &error);
        ASSERT_TRUE(master_.isOpen()) << error.toStdString();
    }
    void TearDown() override
    {
        master_.close();
        test::EventTest::TearDown();
    }
    DbConnection &kindDb(int kind) { return kind <= 1 ? db() : master_; }
    void setRows(int kind, const QList<std::pair<int, QString>> &list)
    {
        ExecuteSql(kindDb(kind), "DELETE FROM " + ManufacturerTableName(kind));
        SqlTransaction tx(kindDb(kind));
        for (const auto &p : list)
            ExecuteSql(kindDb(kind), "INSERT INTO " + ManufacturerTableName(kind) + " (Mfg_Code, Mfg_Desc) VALUES (?, ?)",
                       {p.first, p.second.isNull() ? QVariant() : QVariant(p.second)});
        tx.commit();
    }
    DbConnection master_;
};

TEST_P(Makers, TableOfLoadsAndAdds)
{
    struct Case {
        const char *what;
        int kind;
        QList<std::pair<int, QString>> stored;
        const char *add; // nullptr: load only
        ManufacturerLists::AddOutcome outcome;
        int countAfter;
        QString lastName;
        QString message;
    };
    QList<std::pair<int, QString>> full75, full80;
    for (int c = 0; c < 80; ++c)
        (c < 75 ? full75 : full80) << std::pair<int, QString>(c, QStringLiteral("Maker %1").arg(c));
    full80 = full75 + full80;
    const QString longName = QStringLiteral("A maker whose name runs past 25");
    std::vector<Case> cases = {
        {"gap after code 1", 2, {{0, "None"}, {1, "Koni"}, {3, "Bilstein"}}, nullptr, {}, 2, "Koni", ""},
        {"no code 0", 3, {{1, "Mobil"}}, nullptr, {}, 0, "", ""},
        {"null name ends the list", 4, {{0, "None"}, {1, QString()}, {2, "Borla"}}, nullptr, {}, 1, "None", ""},
        {"name cut at 25", 5, {{0, longName}}, nullptr, {}, 1, longName.left(25), ""},
        {"80 rows load 76", 6, full80, nullptr, {}, 76, "Maker 75", ""},
        {"add to tires (event)", 0, {{0, "None"}, {1, "Hoosier"}}, "  Yokohama ", ManufacturerLists::AddOutcome::Added, 3,
         "Yokohama", ""},
        {"add to shocks (master)", 2, {{0, "None"}}, "Ohlins", ManufacturerLists::AddOutcome::Added, 2, "Ohlins", ""},
        {"add blank", 2, {{0, "None"}}, "   ", ManufacturerLists::AddOutcome::Blank, 1, "None", ""},
        {"add at 74 names", 1, full75.mid(0, 74), "Seventy-five", ManufacturerLists::AddOutcome::Added, 75,
         "Seventy-five", ""},
        {"add at 75 names", 1, full75, "Seventy-six", ManufacturerLists::AddOutcome::Full, 75, "Maker 74",
         "Maximum of 75 reached."},
    };
    std::cout << "  what | kind | stored codes | add | outcome | count | last name | stored rows after\n";
    for (const Case &c : cases) {
        setRows(c.kind, c.stored);
        ManufacturerLists lists;
        lists.ClearManufacturerLists();
        lists.LoadManufacturerLists(&db(), &master_);
        messages_.messages.clear();
        int code = -1;
        if (c.add) {
            const auto outcome = lists.AddManufacturer(kindDb(c.kind), c.kind, c.add, &code);
            EXPECT_EQ(int(outcome), int(c.outcome)) << c.what;
        }
        EXPECT_EQ(lists.count(c.kind), c.countAfter) << c.what;
        EXPECT_EQ(lists.GetManufacturerName(c.kind, lists.count(c.kind) - 1), c.lastName) << c.what;
        EXPECT_EQ(messages_.messages.value(0), c.message) << c.what;
        const QStringList stored = rows(kindDb(c.kind), "SELECT COUNT(*) FROM " + ManufacturerTableName(c.kind));
        std::cout << "  " << c.what << " | " << c.kind << " | " << c.stored.size() << " | " << (c.add ? c.add : "-")
                  << " | " << (c.add ? int(c.outcome) : -1) << " | " << lists.count(c.kind) << " | "
                  << lists.GetManufacturerName(c.kind, lists.count(c.kind) - 1).toStdString() << " | "
                  << stored.value(0).toStdString() << "\n";
        if (c.outcome == ManufacturerLists::AddOutcome::Added && c.add) {
            EXPECT_EQ(code, c.countAfter - 1) << c.what;
            // Reloading from the tables gives the same list.
            ManufacturerLists again;
            again.LoadManufacturerLists(&db(), &master_);
            EXPECT_EQ(again.count(c.kind), c.countAfter) << c.what;
            EXPECT_EQ(again.GetManufacturerName(c.kind, code), c.lastName) << c.what;
        }
    }
}

TEST_P(Makers, LookupsAndSingleWrites)
{
    setRows(0, {{0, "None"}, {1, "Hoosier"}});
    ManufacturerLists lists;
    lists.LoadManufacturerLists(&db(), nullptr);
    EXPECT_EQ(lists.FindManufacturerIndex(" hoosier ", 0), 1);
    EXPECT_EQ(lists.FindManufacturerIndex("Kumho", 0), -1);
    EXPECT_EQ(lists.slot(0, 1), "Hoosier" + QString(18, ' '));
    EXPECT_EQ(lists.count(2), 0); // no master given
    EXPECT_EQ(ManufacturerTableName(7), "");
    EXPECT_EQ(ManufacturerTableName(-1), "");
    EXPECT_FALSE(UpdateManufacturer(db(), 7, 0, "x"));
    EXPECT_TRUE(messages_.messages.isEmpty());
    EXPECT_TRUE(UpdateManufacturer(db(), 0, 1, "Goodyear"));
    EXPECT_TRUE(UpdateManufacturer(db(), 0, 5, "Toyo"));
    EXPECT_EQ(ReadManufacturerDescription(db(), 0, 1), "Goodyear");
    EXPECT_EQ(ReadManufacturerDescription(db(), 0, 5), "Toyo");
    // A code without a row reads as an empty name; a kind without a table
    // as a single blank.
    EXPECT_EQ(ReadManufacturerDescription(db(), 0, 4), "");
    EXPECT_FALSE(ReadManufacturerDescription(db(), 0, 4).isNull());
    EXPECT_EQ(ReadManufacturerDescription(db(), 7, 0), " ");
    EXPECT_EQ(ManufacturerKindWord(5), "Spark Plug ");
}

VM_INSTANTIATE_ENGINES(Makers);

} // namespace

namespace {

// Two PCs loaded the tire list before either added a maker: each new name
// gets a code of its own, and no stored maker is overwritten. A failed add
// stores nothing and keeps the list as it was.
TEST_P(Makers, AddTakesAFreeCodeAndAFailureStoresNothing)
{
    setRows(0, {{0, "None"}, {1, "Hoosier"}});
    ManufacturerLists first, second;
    first.LoadManufacturerLists(&db(), nullptr);
    second.LoadManufacturerLists(&db(), nullptr);
    int firstCode = -1, secondCode = -1;
    ASSERT_EQ(first.AddManufacturer(db(), 0, "Yokohama", &firstCode), ManufacturerLists::AddOutcome::Added);
    ASSERT_EQ(second.AddManufacturer(db(), 0, "Kumho", &secondCode), ManufacturerLists::AddOutcome::Added);
    EXPECT_EQ(firstCode, 2);
    EXPECT_EQ(secondCode, 3);
    EXPECT_EQ(rows(db(), "SELECT Mfg_Code, Mfg_Desc FROM Mfg_Tire ORDER BY Mfg_Code"),
              QStringList({"0 | None", "1 | Hoosier", "2 | Yokohama", "3 | Kumho"}));
    // The second list caught up with the first one's maker on its add.
    EXPECT_EQ(second.count(0), 4);
    EXPECT_EQ(second.GetManufacturerName(0, 2), "Yokohama");

    struct Case {
        const char *what;
        int kind;
    };
    for (const Case &c : {Case{"event list", 0}, Case{"master list", 4}}) {
        setRows(c.kind, {{0, "None"}});
        ManufacturerLists lists;
        lists.LoadManufacturerLists(&db(), &master_);
        lists.faultAt = [](const QString &step) { return step == "after maker row"; };
        messages_.messages.clear();
        EXPECT_EQ(lists.AddManufacturer(kindDb(c.kind), c.kind, "Borla"), ManufacturerLists::AddOutcome::Failed)
            << c.what;
        EXPECT_EQ(messages_.messages, QStringList({"Unable to save new manufacturer to disk"})) << c.what;
        EXPECT_EQ(lists.count(c.kind), 1) << c.what;
        EXPECT_EQ(rows(kindDb(c.kind), "SELECT COUNT(*) FROM " + ManufacturerTableName(c.kind)), QStringList({"1"}))
            << c.what;
    }
}

} // namespace

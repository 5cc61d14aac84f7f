// The stores' row readers on both engines, each with a row function taking
// the record and one taking the row in place: the same rows, nulls and
// blanks read alike, the first row or the first or last row of a key as
// asked, and a failed statement leaves the output as it was.
#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "fixtures.h"

#include <QHash>
#include <QSqlRecord>

#include <optional>
#include <vector>

using namespace vm;
using namespace vm::db;

namespace {

struct Entrant {
    QString number;
    QString name;
    bool nameNull = false;
    std::optional<double> total;
    bool operator==(const Entrant &o) const
    {
        return number == o.number && name == o.name && nameNull == o.nameNull && total == o.total;
    }
};

void PrintTo(const Entrant &e, std::ostream *os)
{
    *os << e.number.toStdString() << " '" << e.name.toStdString() << "'" << (e.nameNull ? " (null)" : "") << " "
        << (e.total ? std::to_string(*e.total) : std::string("no total"));
}

// Columns: DR_ClassDes, DR_Number, DR_Name, DR_Total.
template <typename Row>
Entrant EntrantOf(const Row &row)
{
    const QString name = TextOf(row.value(2));
    return {TextOf(row.value(1)), name, name.isNull(), RealOf(row.value(3))};
}

const QString kEntrants = QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_Name, DR_Total FROM Driver ORDER BY DR_ID");
const QString kNoTable = QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_Name, DR_Total FROM NoSuchTable");

class RowReadersTest : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM Driver").ok());
        const struct {
            const char *classDes, *number;
            QVariant name, total;
        } rows[] = {
            {"A", "1", "Ann", 45.5},
            {"B", "2", QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<double>())},
            {"A", "3", "", 40},
            {"a", "4", "Cy", 41.25},
        };
        for (const auto &r : rows)
            ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_Total) VALUES (?, ?, ?, ?)",
                                   {r.classDes, r.number, r.name, r.total})
                            .ok());
    }

    // Every reader with row functions taking the row as `Row`.
    template <typename Row>
    void readsAsStored(const char *form)
    {
        SCOPED_TRACE(form);
        const auto entrantOf = [](const Row &row) { return EntrantOf(row); };
        QString error;

        std::vector<Entrant> all{{"old", "", false, std::nullopt}};
        ASSERT_TRUE(ReadRows(db(), kEntrants, {}, &all, &error, entrantOf)) << error.toStdString();
        const std::vector<Entrant> stored{{"1", "Ann", false, 45.5},
                                          {"2", QString(), true, std::nullopt},
                                          {"3", "", false, 40},
                                          {"4", "Cy", false, 41.25}};
        EXPECT_EQ(all, stored);

        // A function that gives an optional leaves out the rows it gives nothing for.
        QStringList withTotal{"old"};
        ASSERT_TRUE(ReadRows(db(), kEntrants, {}, &withTotal, &error, [](const Row &row) -> std::optional<QString> {
            const Entrant e = EntrantOf(row);
            return e.total ? std::optional<QString>(e.number) : std::nullopt;
        }));
        EXPECT_EQ(withTotal, QStringList({"1", "3", "4"}));

        std::optional<Entrant> first;
        ASSERT_TRUE(ReadRow(db(), kEntrants, {}, &first, &error, entrantOf));
        EXPECT_EQ(first, stored[0]);
        // The first row the function gives a value for.
        std::optional<QString> firstBlankName;
        ASSERT_TRUE(ReadRow(db(), kEntrants, {}, &firstBlankName, &error, [](const Row &row) -> std::optional<QString> {
            const Entrant e = EntrantOf(row);
            return e.name.isEmpty() ? std::optional<QString>(e.number) : std::nullopt;
        }));
        EXPECT_EQ(firstBlankName, QString("2"));
        // No row: none, whatever *out held.
        ASSERT_TRUE(ReadRow(db(), "SELECT DR_ClassDes, DR_Number, DR_Name, DR_Total FROM Driver WHERE DR_Number = ?",
                            {"none"}, &first, &error, entrantOf));
        EXPECT_FALSE(first.has_value());

        // By class (upper case): A holds 1, 3 and 4, B holds 2.
        const auto numberByClass = [](const Row &row) {
            return std::pair(TextOf(row.value(0)).toUpper(), TextOf(row.value(1)));
        };
        QHash<QString, QString> byClass{{"old", "old"}};
        ASSERT_TRUE(ReadMap(db(), kEntrants, {}, &byClass, &error, RepeatedKey::FirstCounts, numberByClass));
        EXPECT_EQ(byClass, (QHash<QString, QString>{{"A", "1"}, {"B", "2"}}));
        ASSERT_TRUE(ReadMap(db(), kEntrants, {}, &byClass, &error, RepeatedKey::LastCounts, numberByClass));
        EXPECT_EQ(byClass, (QHash<QString, QString>{{"A", "4"}, {"B", "2"}}));

        // A failed statement: its error to the caller, every output as it was.
        error.clear();
        EXPECT_FALSE(ReadRows(db(), kNoTable, {}, &all, &error, entrantOf));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(all, stored);
        error.clear();
        first = stored[3];
        EXPECT_FALSE(ReadRow(db(), kNoTable, {}, &first, &error, entrantOf));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(first, stored[3]);
        error.clear();
        EXPECT_FALSE(ReadMap(db(), kNoTable, {}, &byClass, &error, RepeatedKey::FirstCounts, numberByClass));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(byClass, (QHash<QString, QString>{{"A", "4"}, {"B", "2"}}));
    }
};

TEST_P(RowReadersTest, ReadTheRowsAsStoredWhicheverWayTheRowIsTaken)
{
    readsAsStored<QSqlRecord>("record");
    readsAsStored<SqlRowRef>("in place");
}

} // namespace

VM_INSTANTIATE_ENGINES(RowReadersTest);

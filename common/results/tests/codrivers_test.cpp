// Co-driver links from car numbers n and n + 100.
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "results/codrivers.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

TEST(CoDriverNumber, PartnerOfACarNumber)
{
    struct Case { const char *car; qint64 partner; };
    const Case cases[] = {{"5", 105}, {"105", 5}, {"99", 199}, {"100", 0}, {"250", 150},
                          {"05", 105}, {"12A", 112}, {"", 100}, {" 7 ", 107}};
    for (const Case &c : cases)
        EXPECT_EQ(CoDriverNumber(c.car), c.partner) << c.car;
}

class CoDriverDb : public test::EventTest {
protected:
    void driver(const QString &cls, const QString &car, const QVariant &other = QVariant())
    {
        const SqlResult r = ExecuteSql(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, Dr_Other_Dr_Nbr)"
                                             " VALUES (?, ?, ?, ?)",
                                       {cls, car, cls + car, other});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
};

TEST_P(CoDriverDb, LinksWrittenBothWays)
{
    struct Case { const char *cls, *car, *before, *after; };
    const Case cases[] = {
        {"A", "5", nullptr, "105"},   {"A", "105", nullptr, "5"},    // a pair: each names the other
        {"a", "7", nullptr, "107"},   {"A", "107", nullptr, "7"},    // classes compare without case
        {"B", "6", nullptr, nullptr}, {"C", "106", nullptr, nullptr}, // different classes
        {"A", "99", nullptr, nullptr}, {"A", "100", "3", "3"},        // 199 and 0 are not there
        {"D", "05", nullptr, "105"},  {"D", "105", nullptr, nullptr}, // 105 looks for 5, not 05
        {"E", "12A", nullptr, "112"}, {"E", "112", nullptr, nullptr},
        {"F", "8", "108", "108"},                                    // partner gone: kept
        {"H", "200", nullptr, "100"}, {"H", "100", nullptr, nullptr},
    };
    for (const Case &c : cases)
        driver(c.cls, c.car, c.before ? QVariant(QString::fromLatin1(c.before)) : QVariant());
    QString error;
    ASSERT_TRUE(FixCoDriverNumbers(db(), &error)) << error.toStdString();
    ASSERT_TRUE(FixCoDriverNumbers(db(), &error)); // a second run changes nothing
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "/" + c.car);
        const QVariant v = ExecuteSql(db(), "SELECT Dr_Other_Dr_Nbr FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?",
                                      {c.cls, c.car})
                               .scalar();
        if (c.after)
            EXPECT_EQ(v.toString(), c.after);
        else
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
    }
}

VM_INSTANTIATE_ENGINES(CoDriverDb);

} // namespace

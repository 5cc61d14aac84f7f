// Car entry at the two-lane desk on both engines: the keys an input box
// takes, and the look-up of an entry through its class fall-backs (Map
// list, bump entry, "B2", unique car numbers) and of a waiting car.
#include "qtprint.h"
#include "engine/carlookup.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"

using namespace vm;
using namespace vm::twolane;

namespace {

class CarLookupTest : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        struct Row {
            const char *cls, *number, *inx, *member, *name;
        };
        for (const Row &r : {Row{"AS", "12", "", "M12", "Ann"}, Row{"STR", "5", "", "M5", "Bo"},
                             Row{"BSX", "7", "SS", "M7", "Cy"}, Row{"B2", "8", "", "M8", "Di"},
                             Row{"CM", "44", "", "M44", "Ed"}}) {
            const SqlResult x = ExecuteSql(db(),
                                           QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ClassInxDes,"
                                                          " DR_ZOVA_No, DR_Name, DR_LName, DR_Car_Year, DR_Car_Make,"
                                                          " DR_Car_Model, DR_Car_Color) VALUES (?, ?, ?, ?, ?, 'Lee',"
                                                          " '2010', 'Mazda', 'Miata', 'Red')"),
                                           {QString::fromLatin1(r.cls), QString::fromLatin1(r.number),
                                            QString::fromLatin1(r.inx), QString::fromLatin1(r.member),
                                            QString::fromLatin1(r.name)});
            ASSERT_TRUE(x.ok()) << x.error.toStdString();
        }
    }
};

TEST_P(CarLookupTest, InputBoxEntries)
{
    const QStringList map = {QStringLiteral("SM-STR")};
    const QString car = QStringLiteral("2010 Mazda Miata Red");
    struct Case {
        const char *typed;
        bool unique;
        QString box, name, carText;
    };
    const QList<Case> cases = {
        {"12AS", false, QStringLiteral("12AS"), QStringLiteral("Ann Lee"), car},
        {"AS12", false, QStringLiteral("AS12"), QStringLiteral("Ann Lee"), car},
        {"AS 12", false, QStringLiteral("AS 12"), QStringLiteral("Ann Lee"), car},
        {"12'AS", false, QStringLiteral("12AS"), QStringLiteral("Ann Lee"), car},
        {"b", false, QStringLiteral("BYE"), QStringLiteral("BYE"), QString()},
        {"5SM", false, QStringLiteral("5 STR"), QStringLiteral("Bo Lee"), car},
        {"7SS", false, QStringLiteral("7 BSX"), QStringLiteral("Cy Lee"), car},
        {"8XX", false, QStringLiteral("8 B2"), QStringLiteral("Di Lee"), car},
        {"99QQ", false, QStringLiteral("99QQ"), QStringLiteral("?"), QStringLiteral("?")},
        {"44", true, QStringLiteral("44 CM"), QStringLiteral("Ed Lee"), car},
        {"44", false, QStringLiteral("44"), QStringLiteral("?"), QStringLiteral("?")},
    };
    for (const Case &c : cases) {
        CarLookup got;
        QString error;
        ASSERT_TRUE(AcceptCarEntry(db(), map, c.unique, QString::fromLatin1(c.typed), &got, &error)) << error.toStdString();
        EXPECT_EQ(got.boxText, c.box) << c.typed;
        EXPECT_EQ(got.name, c.name) << c.typed;
        EXPECT_EQ(got.car, c.carText) << c.typed;
    }
}

TEST_P(CarLookupTest, WaitingCars)
{
    const QStringList map = {QStringLiteral("SM-STR")}, bump = {QStringLiteral("QX-CM")};
    struct Case {
        const char *number, *cls;
        QString name, key;
    };
    const QList<Case> cases = {
        {"12", "as", QStringLiteral("Ann Lee"), QStringLiteral("kept")},
        {"5", "SM", QStringLiteral("Bo Lee"), QStringLiteral("5 STR")},
        {"44", "QX", QStringLiteral("Ed Lee"), QStringLiteral("44 CM")},
        {"8", "ZZ", QStringLiteral("Di Lee"), QStringLiteral("8 B2")},
        {"99", "QQ", QStringLiteral("?"), QStringLiteral("99 QQ")},
    };
    for (const Case &c : cases) {
        DriverLookup got;
        got.key = QStringLiteral("kept");
        ASSERT_TRUE(LookupDriverByNumberClass(db(), map, bump, QString::fromLatin1(c.number),
                                              QString::fromLatin1(c.cls), &got));
        EXPECT_EQ(got.name, c.name) << c.number;
        EXPECT_EQ(got.key, c.key) << c.number;
    }
}

VM_INSTANTIATE_ENGINES(CarLookupTest);

} // namespace

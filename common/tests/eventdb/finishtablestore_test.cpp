// Finish-table rows keep their orders 1, 2, 3 ... without gaps however rows
// are placed and removed, also when two desks place rows at the same time;
// an unregistered car's entry and a run written with its figures are stored
// as one statement each, on both engines.
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/finish/finishtablestore.h"
#include "db/stores/runs/runstore.h"
#include "fixtures.h"

#include <QSet>
#include <QStringList>
#include <thread>

using namespace vm;

namespace {

const QString kTable = QStringLiteral("Finish");

class FinishTableStoreTest : public test::EventTest {
protected:
    void placeCars(const QStringList &cars)
    {
        db::FinishTableStore store(db());
        for (const QString &car : cars) {
            db::FinishRecord rec;
            rec.number = car;
            rec.classDes = QStringLiteral("A");
            rec.runNumber = 0;
            int order = 0;
            ASSERT_TRUE(store.place(kTable, rec, false, 0, &order));
        }
    }
    // The car numbers in FN_Order order, after checking the orders are 1..n.
    QStringList carsInOrder()
    {
        std::vector<db::FinishTableRow> rows;
        EXPECT_TRUE(db::FinishTableStore(db()).rows(kTable, &rows));
        QStringList cars;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].order, int(i) + 1) << "a gap or a double order at row " << i;
            cars << rows[i].number;
        }
        return cars;
    }
};

TEST_P(FinishTableStoreTest, APlacedRowTakesItsPlaceAndTheLaterRowsMoveDown)
{
    struct Case {
        int position;
        int expectedOrder;
        QStringList expected;
    } cases[] = {
        {0, 4, {"1", "2", "3", "new"}},  // at the end
        {2, 2, {"1", "new", "2", "3"}},  // inserted
        {1, 1, {"new", "1", "2", "3"}},  // at the top
        {9, 4, {"1", "2", "3", "new"}},  // past the end: the end
    };
    for (const Case &c : cases) {
        ExecuteSql(db(), QStringLiteral("DELETE FROM Finish"));
        placeCars({"1", "2", "3"});
        db::FinishRecord rec;
        rec.number = QStringLiteral("new");
        int order = 0, maxBefore = 0;
        ASSERT_TRUE(db::FinishTableStore(db()).place(kTable, rec, false, c.position, &order, &maxBefore));
        EXPECT_EQ(order, c.expectedOrder) << "position " << c.position;
        EXPECT_EQ(maxBefore, 3);
        EXPECT_EQ(carsInOrder(), c.expected) << "position " << c.position;
    }
}

TEST_P(FinishTableStoreTest, ATypedRowIsReadBackAsWritten)
{
    auto record = [](int course, int run, const char *stamp, qint64 ms, const char *penalty, TreeTime rt,
                     TreeTime sixty) {
        db::FinishRecord rec;
        if (course != 0)
            rec.course = course;
        if (run != 0)
            rec.runNumber = run;
        rec.timeStamp = QString::fromLatin1(stamp);
        rec.number = QStringLiteral("12");
        rec.classDes = QStringLiteral("STR");
        rec.name = QStringLiteral("Ann Example");
        rec.car = QStringLiteral("Mazda Miata");
        if (ms >= 0)
            rec.time = RunTime::fromMs(ms);
        rec.penalty = QString::fromLatin1(penalty);
        rec.rt = rt;
        rec.sixtyFt = sixty;
        return rec;
    };
    const RunTime rt = RunTime::fromMs(512), sixty = RunTime::fromMs(1834);
    const db::FinishRecord cases[] = {
        record(1, 3, "07/04/2026 13:05:09", 45123, "+2", TreeTime::of(rt), TreeTime::of(sixty)),
        record(2, 14, "07/04/2026 13:05:10", 5100, "+1c +2g", TreeTime::voidMark(), TreeTime()),
        record(1, 1, "07/04/2026 13:05:11", 999000, "DNF", TreeTime(), TreeTime::voidMark()),
        record(3, 2, "07/04/2026 13:05:12", 123456, "1.234", TreeTime::of(RunTime::fromMs(111111)), TreeTime()),
    };
    auto same = [](const db::FinishRecord &a, const db::FinishRecord &b, const char *step) {
        EXPECT_EQ(a.order, b.order) << step;
        EXPECT_EQ(a.course, b.course) << step;
        EXPECT_EQ(a.runNumber, b.runNumber) << step;
        EXPECT_EQ(a.timeStamp, b.timeStamp) << step;
        EXPECT_EQ(a.number, b.number) << step;
        EXPECT_EQ(a.classDes, b.classDes) << step;
        EXPECT_EQ(a.name, b.name) << step;
        EXPECT_EQ(a.car, b.car) << step;
        EXPECT_EQ(a.time, b.time) << step << ' ' << b.time.text().toStdString();
        EXPECT_EQ(a.penalty, b.penalty) << step;
        EXPECT_EQ(a.rt, b.rt) << step << ' ' << b.rt.text().toStdString();
        EXPECT_EQ(a.sixtyFt, b.sixtyFt) << step << ' ' << b.sixtyFt.text().toStdString();
    };
    db::FinishTableStore store(db());
    for (const db::FinishRecord &c : cases) {
        ASSERT_TRUE(store.clear(kTable));
        // Placed as written ...
        int order = 0;
        ASSERT_TRUE(store.place(kTable, c, true, 0, &order));
        db::FinishRecord placed = c;
        placed.order = order;
        std::vector<db::FinishTableRow> rows;
        ASSERT_TRUE(store.rows(kTable, &rows));
        ASSERT_EQ(rows.size(), 1u);
        same(placed, rows[0], "placed");
        // ... and rewritten over a waiting row.
        ASSERT_TRUE(store.clear(kTable));
        placeCars({"12"});
        db::FinishRecord written = c;
        written.order = 1;
        ASSERT_EQ(store.update(kTable, written, true), db::FinishUpdate::Written);
        ASSERT_TRUE(store.rows(kTable, &rows));
        ASSERT_EQ(rows.size(), 1u);
        same(written, rows[0], "rewritten");
    }
}

TEST_P(FinishTableStoreTest, AWaitingRowHasNoTimeNoRunKeyAndRunNumberZero)
{
    placeCars({"7"});
    const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT FN_Time, FN_TimeStamp, FN_RunNum, FN_DrName FROM Finish"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r.value(0, 0).isNull());
    EXPECT_TRUE(r.value(0, 1).isNull());
    EXPECT_EQ(r.value(0, 2).toInt(), 0);
    EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral(" ")); // an unknown name is stored as one blank
}

// A row written back without a car number, class or name keeps the stored
// ones; without a car text its car is one blank, as on insert, so a row
// given a car that has none never keeps the car of the row's last car.
TEST_P(FinishTableStoreTest, AnUpdateWithoutCarTextStoresOneBlankAndKeepsTheOtherNames)
{
    db::FinishTableStore store(db());
    db::FinishRecord rec;
    rec.number = QStringLiteral("12");
    rec.classDes = QStringLiteral("STR");
    rec.name = QStringLiteral("Ann Example");
    rec.car = QStringLiteral("Mazda Miata");
    rec.runNumber = 0;
    int order = 0;
    ASSERT_TRUE(store.place(kTable, rec, false, 0, &order));
    db::FinishRecord bare;
    bare.order = order;
    bare.penalty = QStringLiteral("+1");
    ASSERT_EQ(store.update(kTable, bare, false), db::FinishUpdate::Written);
    const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT FN_DrNum, FN_ClassDes, FN_DrName, FN_Car, FN_Penalty FROM Finish"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("12"));
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("STR"));
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("Ann Example"));
    EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral(" "));
    EXPECT_EQ(r.value(0, 4).toString(), QStringLiteral("+1"));
}

TEST_P(FinishTableStoreTest, RemovingARowClosesTheGapOnlyWhenARowWent)
{
    struct Case {
        const char *what;
        int order;
        QString number; // empty: remove by order alone
        int removed;
        QStringList left;
    } cases[] = {
        {"by order", 2, QString(), 1, {"1", "3", "4"}},
        {"the car at its order", 2, QStringLiteral("2"), 1, {"1", "3", "4"}},
        {"another car at that order", 2, QStringLiteral("3"), 0, {"1", "2", "3", "4"}},
        {"an order no row has", 9, QString(), 0, {"1", "2", "3", "4"}},
    };
    for (const Case &c : cases) {
        ExecuteSql(db(), QStringLiteral("DELETE FROM Finish"));
        placeCars({"1", "2", "3", "4"});
        db::FinishTableStore store(db());
        int removed = -1;
        const bool ok = c.number.isEmpty()
                            ? store.removeAndCloseGap(kTable, c.order, &removed)
                            : store.removeCarAndCloseGap(kTable, c.order, c.number, QStringLiteral("A"), &removed);
        ASSERT_TRUE(ok) << c.what;
        EXPECT_EQ(removed, c.removed) << c.what;
        EXPECT_EQ(carsInOrder(), c.left) << c.what;
    }
}

TEST_P(FinishTableStoreTest, ANameThatIsNoFinishTableReachesNoStatement)
{
    db::FinishTableStore store(db());
    for (const QString &bad : {QStringLiteral("Driver"), QStringLiteral("Finish; DROP TABLE Driver"),
                               QStringLiteral("Finish16"), QStringLiteral("Finish_1")}) {
        QString error;
        int order = 0;
        EXPECT_FALSE(store.place(bad, db::FinishRecord(), false, 0, &order, nullptr, &error)) << bad.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("Not a finish table"))) << error.toStdString();
    }
    EXPECT_TRUE(ConnectionTableExists(db(), QStringLiteral("Driver")));
}

// The finish tables are "Finish" and "Finish1" to "Finish15", in any case;
// every other name is refused before it reaches a statement.
TEST(FinishTableNameTest, OnlyTheSixteenFinishTablesAreNames)
{
    QStringList good{QStringLiteral("Finish"), QStringLiteral("FINISH"), QStringLiteral("finish7")};
    for (int n = 1; n <= 15; ++n)
        good << QStringLiteral("Finish") + QString::number(n);
    for (const QString &name : good)
        EXPECT_TRUE(db::FinishTableStore::isTableName(name)) << name.toStdString();
    for (const char *bad : {"", "Finis", "Finish0", "Finish01", "Finish16", "Finish19", "Finish20", "Finish100",
                            "Finish 1", " Finish", "Finish\n", "Finish1a", "Finish_1", "XFinish", "Finish-1",
                            "Finish; DROP TABLE Driver"})
        EXPECT_FALSE(db::FinishTableStore::isTableName(QString::fromLatin1(bad))) << bad;
}

// Two desks put cars on the same finish table at the same time, each car in
// a unit of work of its own: every car gets an order, and the orders are
// 1..n without a gap or a double.
TEST_P(FinishTableStoreTest, TwoDesksPlacingRowsAtOnceNeverShareAnOrder)
{
    const int perDesk = 40;
    auto desk = [&](const QString &prefix, int *placed) {
        OpenResult o = OpenEventConnection(EventLocation::fromName(event().name()));
        ASSERT_TRUE(o.conn.isOpen()) << o.error.toStdString();
        for (int i = 0; i < perDesk; ++i) {
            db::FinishRecord rec;
            rec.number = prefix + QString::number(i);
            rec.classDes = QStringLiteral("A");
            const TxResult tx = RunInTransaction(o.conn, [&] {
                int order = 0;
                // Every other car is inserted at the top, so rows move while
                // the other desk appends.
                return db::FinishTableStore(o.conn).place(kTable, rec, false, i % 2 ? 1 : 0, &order);
            });
            if (tx.committed())
                ++*placed;
        }
    };
    int placedA = 0, placedB = 0;
    std::thread a([&] { desk(QStringLiteral("a"), &placedA); });
    std::thread b([&] { desk(QStringLiteral("b"), &placedB); });
    a.join();
    b.join();
    EXPECT_EQ(placedA, perDesk);
    EXPECT_EQ(placedB, perDesk);
    const QStringList cars = carsInOrder();
    EXPECT_EQ(cars.size(), 2 * perDesk);
    EXPECT_EQ(QSet<QString>(cars.begin(), cars.end()).size(), 2 * perDesk);
}

TEST_P(FinishTableStoreTest, AnUnregisteredCarGetsItsNumberValueOnlyWhenAllDigits)
{
    struct Case {
        const char *number;
        bool hasValue;
        double value;
    } cases[] = {{"42", true, 42}, {"007", true, 7}, {"42B", false, 0}, {"X1", false, 0}};
    db::DriverStore drivers(db());
    for (const Case &c : cases) {
        ASSERT_TRUE(drivers.addUnregistered(QStringLiteral("X"), QLatin1String(c.number)));
        const SqlResult r = ExecuteSql(db(),
                                       QStringLiteral("SELECT DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName, Dr_DSQ FROM Driver"
                                                      " WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                       {QStringLiteral("X"), QLatin1String(c.number)});
        ASSERT_EQ(r.size(), 1u) << c.number;
        EXPECT_EQ(!r.value(0, 0).isNull(), c.hasValue) << c.number;
        if (c.hasValue) {
            EXPECT_EQ(r.value(0, 0).toDouble(), c.value) << c.number;
        }
        EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("UNREG-X-") + QLatin1String(c.number));
        EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("Driver"));
        EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral("Number ") + QLatin1String(c.number));
        EXPECT_EQ(r.value(0, 4).toInt(), 0);
        EXPECT_EQ(drivers.countEntrant(QStringLiteral("X"), QLatin1String(c.number)), 1);
    }
}

TEST_P(FinishTableStoreTest, ARunWrittenWithItsFiguresIsOneRowOrderedByItsId)
{
    db::NewRun run;
    run.classDes = QStringLiteral("A");
    run.carNumber = QStringLiteral("5");
    run.course = 1;
    run.runNumber = 2;
    run.timeStamp = QStringLiteral("06/01/2024 10:00:00");
    run.time = 45.123;
    run.cone = 1;
    run.status = 1;
    run.total = 47.123;
    run.correctedText = QStringLiteral("47.123");
    run.orderIsId = true;
    qint64 id = 0;
    ASSERT_TRUE(db::RunStore(db()).insert(run, &id));
    ASSERT_GT(id, 0);
    const SqlResult r = ExecuteSql(db(),
                                   QStringLiteral("SELECT CT_ORDER, CT_Time, CT_Cone, CT_Stat, CT_Total, CT_CorrectedTime,"
                                                  " CT_Penalty FROM CombTimes WHERE CT_ID = ?"),
                                   {id});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.value(0, 0).toLongLong(), id);
    EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), 45.123);
    EXPECT_EQ(r.value(0, 2).toInt(), 1);
    EXPECT_EQ(r.value(0, 3).toInt(), 1);
    EXPECT_DOUBLE_EQ(r.value(0, 4).toDouble(), 47.123);
    EXPECT_EQ(r.value(0, 5).toString(), QStringLiteral("47.123"));
    EXPECT_TRUE(r.value(0, 6).isNull()); // no penalty given: none stored

    // A run added without figures (a time editor's new row) leaves them null.
    db::NewRun bare;
    bare.classDes = QStringLiteral("A");
    bare.carNumber = QStringLiteral("5");
    bare.course = 1;
    bare.timeStamp = QStringLiteral("06/01/2024 10:05:00");
    qint64 bareId = 0;
    ASSERT_TRUE(db::RunStore(db()).insert(bare, &bareId));
    const SqlResult b = ExecuteSql(db(), QStringLiteral("SELECT CT_Time, CT_CorrectedTime, CT_ORDER FROM CombTimes WHERE CT_ID = ?"),
                                   {bareId});
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(b.value(0, 0).isNull());
    EXPECT_TRUE(b.value(0, 1).isNull());
    EXPECT_TRUE(b.value(0, 2).isNull());
}

VM_INSTANTIATE_ENGINES(FinishTableStoreTest);

} // namespace

// Close Registration on a fixture event, both engines: which classes are
// bumped, which entrants keep their numbers and which get temporary ones,
// the words that exempt a class, entrants with runs left where they are,
// and event-wide numbers when the event asks for unique car numbers.
#include "ops/closeregistration.h"
#include "fixtures.h"

#include "db/sqlexecutor.h"

using namespace vm;
using namespace vm::adminops;

namespace {

TEST(CloseRegistrationNumbers, TemporaryNumberIsAtLeast200)
{
    EXPECT_EQ(TemporaryCarNumber(199), 200);
    EXPECT_EQ(TemporaryCarNumber(250), 251);
    EXPECT_EQ(TemporaryCarNumber(5), 201);
    EXPECT_EQ(TemporaryCarNumber(0), 201);
}

class CloseRegistrationDb : public vm::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Classes")).ok());
        struct Cls {
            const char *des, *name;
            int scoring;
        } classes[] = {{"A", "Street A", 0},  {"B", "Bump", 0},         {"J", "Junior Karts", 0},
                       {"K", "junior lower", 0}, {"IX", "Indexed", 1},  {"F", "Five cars", 0},
                       {"R", "Has runs", 0},  {"N", "Not in map", 0},   {"E", "Empty", 0}};
        int pos = 0;
        for (const Cls &c : classes)
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name,"
                                                        " Class_Scoring) VALUES (?, ?, ?, ?)"),
                                   {pos++, QString::fromUtf8(c.des), QString::fromUtf8(c.name), c.scoring})
                            .ok());
        add("A", {"7", "12"});
        add("B", {"7", "150", "8", "9", "10"}); // five: B itself is not bumped
        add("J", {"1", "2", "3"});
        add("K", {"4", "5", "6"});
        add("IX", {"30", "31"});
        add("F", {"40", "41", "42", "43", "44"});
        add("R", {"50", "51"});
        add("N", {"60"});
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber,"
                                                    " CT_Time, CT_Stat) VALUES ('R', '50', 1, 1, 45.5, 1)"))
                        .ok());
        for (const char *pair : {"A-B", "J-B", "K-B", "IX-B", "F-B", "R-B"}) {
            const QStringList p = QString::fromLatin1(pair).split(u'-');
            map_.entries.append({p[0], p[1]});
        }
        map_.loaded = true;
    }
    void add(const char *cls, const QStringList &numbers)
    {
        for (const QString &n : numbers)
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name,"
                                                        " DR_LName, DR_ClassInxDes) VALUES (?, ?, ?, 'F', ' L', ' ')"),
                                   {QString::fromUtf8(cls), n, n.toInt()})
                            .ok());
    }
    QStringList classOf(const QString &cls)
    {
        QStringList out;
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT DR_Number, DR_Number_Int, DR_ClassInxDes FROM Driver"
                                                            " WHERE DR_ClassDes = ? ORDER BY DR_Number_Int"),
                                       {cls});
        for (const QSqlRecord &row : r.rows)
            out << row.value(0).toString() + u'/' + QString::number(row.value(1).toInt()) + u'/'
                       + row.value(2).toString().trimmed();
        return out;
    }
    CloseRegistrationResult run(int scoreMethod, bool yes = true)
    {
        CloseRegistrationHooks h;
        h.confirm = [&](const QString &q) {
            questions_ << q;
            return yes;
        };
        h.message = [&](const QString &m) { messages_ << m; };
        return CloseRegistration(db(), map_, scoreMethod, h);
    }
    ClassMap map_;
    QStringList questions_, messages_;
};

TEST_P(CloseRegistrationDb, MovesSmallClassesIntoTheBumpClass)
{
    const CloseRegistrationResult r = run(0);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(questions_, QStringList({"This will Close Registration and move classes with < 5 people to Bump Class, Continue?"}));
    // A: car 12 keeps its number, car 7 clashes with B's 7 and becomes 201.
    // K ("junior" in lower case) is bumped; J ("Junior") is not; IX is
    // indexed; F has five; E is empty; R's car 50 has runs; N has no pair.
    EXPECT_TRUE(classOf(QStringLiteral("A")).isEmpty());
    EXPECT_EQ(classOf(QStringLiteral("B")),
              QStringList({"4/4/K", "5/5/K", "6/6/K", "7/7/", "8/8/", "9/9/", "10/10/", "12/12/A", "51/51/R", "150/150/",
                           "201/201/A"}));
    EXPECT_EQ(classOf(QStringLiteral("J")).size(), 3);
    EXPECT_EQ(classOf(QStringLiteral("IX")).size(), 2);
    EXPECT_EQ(classOf(QStringLiteral("F")).size(), 5);
    EXPECT_EQ(classOf(QStringLiteral("R")), QStringList({"50/50/"}));
    EXPECT_EQ(classOf(QStringLiteral("N")), QStringList({"60/60/"}));
    EXPECT_EQ(r.moved, 5);
    EXPECT_EQ(r.renumbered, 1);
    EXPECT_EQ(r.failed, 0);
    EXPECT_TRUE(messages_.contains(QStringLiteral("Class A has 2 Drivers")));
    EXPECT_TRUE(messages_.contains(QStringLiteral("Class J has 3 Drivers")));
    EXPECT_FALSE(messages_.contains(QStringLiteral("Class F has 5 Drivers")));
    EXPECT_FALSE(messages_.contains(QStringLiteral("Class E has 0 Drivers")));
    EXPECT_TRUE(messages_.contains(
        QStringLiteral("Bump Class B: Car # 7 A (F L) is already used. Assigning temporary Number of 201")));
    EXPECT_TRUE(messages_.contains(QStringLiteral("Car # 50 R (F L) has recorded runs and cannot be moved, move manually")));
    EXPECT_TRUE(messages_.contains(
        QStringLiteral("Car # 60 N (F L) cannot be moved because could not figure out the bump class, move manually")));
    // The run stayed with its entrant.
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_ClassDes = 'R' AND CT_DR_Number = '50'"))
                  .scalar(0)
                  .toInt(),
              1);
}

TEST_P(CloseRegistrationDb, UniqueNumbersAreCheckedAcrossTheEvent)
{
    // Car 12 of A is also held in class N, and the bump class's first
    // temporary number 201 is held in class F.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Number = '12', DR_Number_Int = 12 WHERE DR_ClassDes = 'N'")).ok());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Number = '201', DR_Number_Int = 201 WHERE DR_ClassDes = 'F'"
                                                " AND DR_Number = '40'"))
                    .ok());
    const CloseRegistrationResult r = run(1);
    ASSERT_TRUE(r.ran);
    // 7 clashes in B; 12 is free in B but held by N: both get numbers no
    // entrant of the event holds (201 is F's, so 202 and 203).
    const QStringList b = classOf(QStringLiteral("B"));
    EXPECT_TRUE(b.contains(QStringLiteral("202/202/A"))) << b.join(u' ').toStdString();
    EXPECT_TRUE(b.contains(QStringLiteral("203/203/A"))) << b.join(u' ').toStdString();
    EXPECT_FALSE(b.contains(QStringLiteral("12/12/A")));
    EXPECT_EQ(r.renumbered, 2);
}

TEST_P(CloseRegistrationDb, NoChangesWithoutYes)
{
    const CloseRegistrationResult r = run(0, false);
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(classOf(QStringLiteral("A")).size(), 2);
    EXPECT_TRUE(messages_.isEmpty());
}

// Two PCs closing registration at once on the same rows: every car ends in
// exactly one class with a number no other car of its class holds.
TEST_P(CloseRegistrationDb, TwoConnectionsNeverGiveTwoCarsOneNumber)
{
    DbConnection second = event().open();
    ASSERT_TRUE(second.isOpen());
    // Interleave: the second PC runs its pass from inside the first one's
    // first message, between two moves.
    CloseRegistrationHooks h2;
    h2.confirm = [](const QString &) { return true; };
    bool ran2 = false;
    CloseRegistrationHooks h1;
    h1.confirm = [](const QString &) { return true; };
    h1.message = [&](const QString &) {
        if (!ran2) {
            ran2 = true;
            CloseRegistration(second, map_, 0, h2);
        }
    };
    CloseRegistration(db(), map_, 0, h1);
    ASSERT_TRUE(ran2);
    const SqlResult dup = ExecuteSql(db(), QStringLiteral("SELECT DR_ClassDes, DR_Number, COUNT(*) FROM Driver"
                                                          " GROUP BY DR_ClassDes, DR_Number HAVING COUNT(*) > 1"));
    ASSERT_TRUE(dup.ok());
    EXPECT_EQ(dup.size(), 0u);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar(0).toInt(), 23);
    EXPECT_EQ(classOf(QStringLiteral("B")).size(), 11);
}

VM_INSTANTIATE_ENGINES(CloseRegistrationDb);

} // namespace

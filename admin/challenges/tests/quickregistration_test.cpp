// Quick registration of challenge entrants from a second event file.

#include "challenges/quickregistration.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QDir>

namespace vm::test {
namespace {

using challenges::CopiedEntrant;
using challenges::QuickRegistration;

class QuickRegTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        if (HasFatalFailure())
            return;
        QString error;
        QDir().mkpath(dataPath(QStringLiteral("source")));
        source_ = TestEvent::create(engine(), QStringLiteral("Event"), dataPath(QStringLiteral("source")), &error);
        ASSERT_TRUE(source_) << error.toStdString();
        run(src(), "DELETE FROM Classes");
        run(src(), "DELETE FROM Driver");
    }
    void TearDown() override
    {
        source_.reset();
        EventTest::TearDown();
    }
    DbConnection &src() { return source_->conn(); }

    static void run(DbConnection &c, const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(c, sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void addClass(const QString &cls, int heat, double index, int scoring = 0)
    {
        run(src(),
            "INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Run_Heat, Class_Index, Class_Scoring)"
            " VALUES (?, ?, ?, ?, ?)",
            {classes_++, cls, heat, index, scoring});
    }
    void addEntrant(const QString &cls, const QString &number, const QString &last, const QVariant &total = {},
                    const QString &member = QString())
    {
        run(src(),
            "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No, DR_Total, DR_Car_Year,"
            " DR_Car_Make, DR_Car_Model, DR_Car_Color, Dr_Comments, Dr_Tire_Dia, DR_Work_Heat)"
            " VALUES (?, ?, 'Pat', ?, ?, ?, '2019', 'Mazda', 'MX-5', 'Red', NULL, 17.5, 4)",
            {cls, number, last, member.isEmpty() ? cls + number : member, total});
    }
    void addRun(const QString &member, int course, const QString &corrected, int stat = 1)
    {
        run(src(),
            "INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber,"
            " CT_CorrectedTime, CT_Stat) VALUES ('X', '0', ?, ?, ?, ?, ?)",
            {member, course, ++runs_, corrected, stat});
    }
    QStringList listed(QuickRegistration &q)
    {
        QStringList out;
        for (const auto &r : q.list().rows())
            out << r.numClass + QLatin1Char('/') + r.challenge;
        return out;
    }
    QVariant targetValue(const QString &column, const QString &cls, const QString &number)
    {
        return ExecuteSql(db(), "SELECT " + column + " FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?",
                          {cls, number})
            .scalar();
    }
    QString sourceFile() const { return source_->name(); }

    std::unique_ptr<TestEvent> source_;
    int classes_ = 0;
    int runs_ = 0;
};

// Load Top 3 CAM lists the best three of each CAM class by total (ties with
// the third come too); pressed twice it lists them twice, and OK copies each
// once with group 1, leaving an entrant the event already has as it was.
TEST_P(QuickRegTest, TopCamEntrantsAreCopiedOnceWithTheirGroup)
{
    addClass("CAMS", 1, 1);
    addClass("CAMC", 1, 1);
    addEntrant("CAMS", "1", "One", 50.5);
    addEntrant("CAMS", "2", "Two", 49.0);
    addEntrant("CAMS", "3", "Three", 51.0);
    addEntrant("CAMS", "4", "Four", 51.0);
    addEntrant("CAMS", "5", "Five", 60.0);
    addEntrant("CAMS", "6", "NoTotal");
    addEntrant("CAMC", "7", "Seven", 70.0);
    run(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_Work_Heat) VALUES ('CAMC', '7', 'Own', 2)");

    QuickRegistration q(db());
    q.loadTopCam(); // no source yet: nothing
    EXPECT_TRUE(q.list().rows().empty());
    q.pickSource(sourceFile());
    ASSERT_TRUE(q.hasSource());
    EXPECT_TRUE(q.buttonsEnabled());
    q.loadTopCam();
    q.loadTopCam();
    const QStringList once = {"2CAMS/CAM", "1CAMS/CAM", "3CAMS/CAM", "4CAMS/CAM", "7CAMC/CAM"};
    EXPECT_EQ(listed(q), once + once);
    EXPECT_EQ(q.list().rows().front().name, "Pat Two");
    EXPECT_EQ(q.list().rows().front().carDesc, "2019 Mazda MX-5 Red");

    std::vector<CopiedEntrant> shown;
    q.copyListed([&](const CopiedEntrant &e) { shown.push_back(e); });
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.front().name, "Pat Two");
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'CAMS'").scalar().toInt(), 4);
    EXPECT_EQ(targetValue("DR_Chal_RegGroup", "CAMS", "4").toInt(), 1);
    // The whole row came along, the entrant's own work heat included.
    EXPECT_EQ(targetValue("DR_LName", "CAMS", "4").toString(), "Four");
    EXPECT_EQ(targetValue("DR_Work_Heat", "CAMS", "4").toInt(), 4);
    EXPECT_DOUBLE_EQ(targetValue("Dr_Tire_Dia", "CAMS", "4").toDouble(), 17.5);
    EXPECT_EQ(targetValue("Dr_Comments", "CAMS", "4").toString(), "");
    // The entrant already there is passed over entirely.
    EXPECT_EQ(targetValue("DR_Name", "CAMC", "7").toString(), "Own");
    EXPECT_TRUE(targetValue("DR_Chal_RegGroup", "CAMC", "7").isNull());
    EXPECT_EQ(targetValue("DR_Work_Heat", "CAMC", "7").toInt(), 2);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join('\n').toStdString();
}

// Load Top 3 Heat: per run heat the best three by index time outside the CAM
// classes. A course's best is the numeric minimum of the member's clean runs,
// a member counts once, and a member without a clean run on a course sorts
// after those with both.
TEST_P(QuickRegTest, TopOfEachHeatByIndexTime)
{
    addClass("STR", 1, 0.8);
    addClass("AS", 1, 1.0);
    addClass("CAMT", 1, 0.5);
    addClass("GS", 2, 0.9);
    struct Car {
        const char *cls, *number, *member;
        QStringList course1, course2; // clean corrected times
    };
    const QList<Car> cars = {
        {"STR", "12", "M12", {"100.500", "79.900"}, {"60.000"}}, // (79.9 + 60) x 0.8 = 111.92
        // One member, two cars: the member's bests are 50 and 50, so 3STR
        // is at 80 and 5AS, at 100, is not listed again.
        {"STR", "3", "M3", {"65.000"}, {"65.000"}},
        {"AS", "5", "M3", {"50.000"}, {"50.000"}},
        {"AS", "8", "M8", {"55.000"}, {"56.000"}},               // 111
        {"AS", "30", "M30", {"60.000"}, {"60.000"}},             // 120
        {"AS", "9", "M9", {"40.000"}, {}},                       // no course 2: after every full one
        {"CAMT", "1", "M1", {"10.000"}, {"10.000"}},             // a CAM class: passed over
        {"GS", "21", "M21", {"60.000"}, {"60.000"}}, // 108
        {"GS", "22", "M22", {"58.500", "DNF"}, {"61.000"}}, // 107.55

    };
    for (const Car &c : cars) {
        addEntrant(c.cls, c.number, "L" + QString(c.number), {}, c.member);
        for (const QString &t : c.course1)
            addRun(c.member, 1, t);
        for (const QString &t : c.course2)
            addRun(c.member, 2, t);
    }
    addRun("M9", 2, "30.000", 0); // not clean
    QuickRegistration q(db());
    q.pickSource(sourceFile());
    q.loadTopHeat();
    EXPECT_EQ(listed(q), QStringList({"3STR/CASTOVAR", "8AS/CASTOVAR", "12STR/CASTOVAR", "22GS/CASTOVAR",
                                      "21GS/CASTOVAR"}));
    EXPECT_TRUE(messages_.messages.isEmpty());

    run(src(), "UPDATE Classes SET Class_Run_Heat = NULL");
    q.loadTopHeat();
    EXPECT_EQ(messages_.messages, QStringList{"Cannot load Top 3 from each heat.  Run Order not setup"});
}

// Typed car entries are looked up in the source; an unknown car empties the
// entry without a message; Remove takes the current row.
TEST_P(QuickRegTest, TypedEntriesRemoveAndASecondSource)
{
    addEntrant("STR", "12", "Twelve");
    QuickRegistration q(db());
    q.typeText("s"); // no source: keys do nothing
    EXPECT_TRUE(q.entry().isEmpty());
    q.pickSource(sourceFile());
    q.setChosenGroup(3);
    for (const QString &typed : {QString("str 12"), QString("99X")}) {
        for (const QChar ch : typed)
            q.typeText(ch);
        EXPECT_TRUE(q.entryVisible());
        q.enterEntry();
        EXPECT_TRUE(q.entry().isEmpty());
    }
    EXPECT_EQ(listed(q), QStringList{"12STR/BONUS"});
    q.typeText("X");
    q.eraseLast();
    EXPECT_TRUE(q.entry().isEmpty());
    q.escapeEntry();
    EXPECT_FALSE(q.entryVisible());

    // A second source empties the texts; OK passes over the empty rows.
    q.pickSource(dataPath("missing.TMR"));
    EXPECT_EQ(listed(q), QStringList{"/"});
    EXPECT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages.value(0).startsWith("Cannot open event " + dataPath("missing.TMR") + ", Err="));
    q.removeCurrent();
    EXPECT_TRUE(q.list().rows().empty());
}

// An entrant whose copy the open event refuses is not registered at all:
// no group, no tree node, a message; the others are copied.
TEST_P(QuickRegTest, ARefusedCopyChangesNothing)
{
    addEntrant("STR", "12", "Twelve");
    addEntrant("STR", "13", "Thirteen");
    addEntrant("STR", "14", "Fourteen");
    if (engine() == DbEngine::Sqlite)
        run(db(), "CREATE TRIGGER refuse13 BEFORE INSERT ON Driver WHEN NEW.DR_Number = '13'"
                  " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    else
        run(db(), "ALTER TABLE Driver ADD CONSTRAINT refuse13 CHECK (DR_Number <> '13')");
    QuickRegistration q(db());
    q.pickSource(sourceFile());
    for (const QString typed : {"12STR", "13STR", "14STR"}) {
        q.typeText(typed);
        q.enterEntry();
    }
    QStringList shown;
    q.copyListed([&](const CopiedEntrant &e) { shown << e.number + e.classDes; });
    EXPECT_EQ(shown, QStringList({"12STR", "14STR"}));
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Driver WHERE DR_Number = '13'").scalar().toInt(), 0);
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages.front().startsWith("Cannot register 13STR: "));
}

VM_INSTANTIATE_ENGINES(QuickRegTest);

} // namespace
} // namespace vm::test

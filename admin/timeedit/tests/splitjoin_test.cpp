// Split an event by classes and join the parts back, on both engines: every
// entrant and run comes back; the password reaches no statement or SQL log;
// a join that fails part-way leaves its target as it was.
#include "db/eventcopy.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "splitjoin.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vm;

namespace {

class SplitJoinDb : public test::EventTest {
protected:
    void TearDown() override
    {
        for (const QString &name : made_)
            RemoveEventDatabase(EventLocation::fromName(name));
        setSqlLogging(false);
        test::EventTest::TearDown();
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    // A target event name beside the test's event, on the same engine.
    QString target(const QString &stem)
    {
        const QString name = engine() == DbEngine::Sqlite
                                 ? folder() + "/" + stem + ".TMR"
                                 : folder() + "/" + event().database() + "_" + stem + "!.TMR";
        made_ << name;
        return name;
    }
    // Entrants and runs of an event as sorted texts (ids left out).
    static QStringList contents(const QString &name)
    {
        OpenResult o = OpenEventConnection(EventLocation::fromName(name), true);
        EXPECT_TRUE(o.conn.isOpen()) << name.toStdString();
        QStringList out;
        const SqlResult d = ExecuteSql(o.conn, "SELECT DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_Total FROM Driver");
        for (size_t i = 0; i < d.size(); ++i)
            out << QStringLiteral("D %1 %2 %3 %4 %5")
                       .arg(d.value(i, 0).toString(), d.value(i, 1).toString(), d.value(i, 2).toString(),
                            d.value(i, 3).toString(), d.value(i, 4).toString());
        const SqlResult r = ExecuteSql(o.conn, "SELECT CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, "
                                               "CT_RunNumber, CT_Time, CT_Stat, CT_Cone, CT_CorrectedTime, "
                                               "CT_TimeStamp, CT_ORDER FROM CombTimes");
        for (size_t i = 0; i < r.size(); ++i) {
            QStringList cells;
            for (int c = 0; c < 11; ++c)
                cells << r.value(i, c).toString();
            out << "R " + cells.join(' ');
        }
        out.sort();
        return out;
    }
    static QString eventName(const QString &name)
    {
        OpenResult o = OpenEventConnection(EventLocation::fromName(name), true);
        return ExecuteSql(o.conn, "SELECT Event_Name FROM Event").scalar().toString();
    }

    QStringList made_;
};

TEST_P(SplitJoinDb, SplitByClassesAndJoinBackWithEveryRowIntact)
{
    exec("UPDATE Event SET Event_Name = 'Club day'");
    const QStringList classes{"SM", "SML", "STR", "GS"};
    int car = 0;
    for (const QString &cls : classes) {
        for (int i = 0; i < 3; ++i) {
            ++car;
            exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_Total) VALUES (?, ?, ?, ?, ?)",
                 {cls, QString::number(car), "M" + QString::number(car), "Name " + cls, 40.0 + car});
            for (int run = 1; run <= 2; ++run)
                exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, "
                     "CT_Time, CT_Stat, CT_Cone, CT_CorrectedTime, CT_TimeStamp, CT_ORDER) VALUES (?, ?, ?, 1, ?, ?, "
                     "1, ?, ?, '12/17/2026 10:00:00', ?)",
                     {cls, QString::number(car), "M" + QString::number(car), run, 40.0 + car + run / 10.0, run - 1,
                      QString::number(40.0 + car + run / 10.0), run});
        }
    }
    const QStringList all = contents(event().name());
    ASSERT_EQ(all.size(), 12 + 24);

    setSqlLogPath(folder() + "/SqlLog.txt");
    setSqlLogging(true);

    // Typing "sm" moves SM and its ladies class SML.
    QStringList from = classes, kept;
    MoveClassesByName("sm", &from, &kept);
    EXPECT_EQ(kept, (QStringList{"SM    ", "SML   "}));
    EXPECT_EQ(from, (QStringList{"STR", "GS"}));

    SplitJoin sj(event().name());
    QString message;
    const QString part1 = target("part1"), part2 = target("part2"), joined = target("joined");
    ASSERT_TRUE(sj.split(part1, "Club day SM", from, false, &message)) << message.toStdString();
    EXPECT_EQ(message, "Created new TMR file " + part1 + " with specified classes");
    ASSERT_TRUE(sj.split(part2, "Club day rest", {"SM", "SML"}, false, &message)) << message.toStdString();
    // An existing file is only replaced when the window asked.
    EXPECT_FALSE(sj.split(part2, "x", {}, false, &message));
    EXPECT_EQ(eventName(part1), "Club day SM");
    const QStringList p1 = contents(part1), p2 = contents(part2);
    EXPECT_EQ(p1.filter(QRegularExpression("^D ")).size(), 6);
    EXPECT_EQ(p2.filter(QRegularExpression("^D ")).size(), 6);
    // A split keeps every run, also of the entrants it dropped.
    EXPECT_EQ(p1.filter(QRegularExpression("^R ")).size(), 24);

    // Join the two parts back; runs are taken from the first part only once.
    ASSERT_TRUE(sj.split(part2, "Club day rest", {"SM", "SML"}, true, &message)) << message.toStdString();
    OpenResult o2 = OpenEventConnection(EventLocation::fromName(part2));
    ExecuteSql(o2.conn, "DELETE FROM CombTimes");
    o2.conn.close();
    ASSERT_TRUE(sj.join(joined, {part1, part2}, &message)) << message.toStdString();
    EXPECT_EQ(message, "Timing files joined into file " + joined);
    EXPECT_EQ(contents(joined), all);
    EXPECT_EQ(eventName(joined), "Club day");

    // Joining a part with itself breaks the one-car-per-number rule half-way:
    // the existing target keeps every row it had.
    EXPECT_FALSE(sj.join(joined, {part1, part1}, &message));
    EXPECT_TRUE(message.startsWith("Cannot join event files into " + joined)) << message.toStdString();
    EXPECT_EQ(contents(joined), all);
    // A new target that fails is not left behind.
    const QString failed = target("failed");
    EXPECT_FALSE(sj.join(failed, {part1, part1}, &message));
    EXPECT_FALSE(EventDatabaseExists(EventLocation::fromName(failed)));

    // No secret in any statement of the log.
    QFile log(folder() + "/SqlLog.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.contains("INSERT INTO Driver")) << "the log was written";
    EXPECT_FALSE(text.contains("PWD=", Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains(";DATABASE=", Qt::CaseInsensitive));
    const QString password = test::testServer().password;
    if (!password.isEmpty()) {
        EXPECT_FALSE(text.contains(password));
    }
}

VM_INSTANTIATE_ENGINES(SplitJoinDb);

} // namespace

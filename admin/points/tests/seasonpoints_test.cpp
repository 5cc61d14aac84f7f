// Season points over event files and server events built here, on both
// engines: each event's class and ZDX points as stored, and the season
// table gathered over the events with its rules.

#include "points/seasonrun.h"

#include "seasonevents.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

#include <map>

namespace vm::seasonpoints {
namespace {

using seasontest::Person;

class SeasonDb : public seasontest::SeasonEvents {
protected:
    // DR_Points by "class/number".
    std::map<QString, double> stored(int e)
    {
        std::map<QString, double> out;
        const SqlResult r = ExecuteSql(events_[size_t(e)]->conn(), QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_Points FROM Driver"));
        for (const auto &rec : r.rows)
            out[rec.value(0).toString() + QLatin1Char('/') + rec.value(1).toString()] = rec.value(2).toDouble();
        return out;
    }
    QString name(int e) const { return events_[size_t(e)]->name(); }

    SeasonSettings settings(SeasonMode mode)
    {
        SeasonSettings s;
        for (const auto &ev : events_)
            s.eventFiles << ev->name();
        s.mode = mode;
        s.programFolder = folder();
        return s;
    }
    SeasonRun::Step run(SeasonRun &r) { return r.runAll(); }
    SeasonRun make(const SeasonSettings &s)
    {
        return SeasonRun(s, SeasonHooks{[this](const QString &m) { shown << m; },
                                        [this](const QString &m) { status = m; }});
    }
    void controlFile(const char *name, const QByteArray &plain) { test::writeShippedFile(dataPath(QString::fromLatin1(name)), plain); }

    // The table's person rows as "class|name|member|total|event cells...".
    static std::string rows(const SeasonTable &t)
    {
        QStringList out;
        for (const SeasonRow &r : t.rows())
            out << QStringList{r.classCell, r.name, r.memberId, r.total, r.events.join(QLatin1Char('|'))}.join(QLatin1Char('|'));
        return out.join(QLatin1Char('\n')).toStdString();
    }
    static std::string lines(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

    QStringList shown;
    QString status;
};

TEST_P(SeasonDb, ClassPointsOfOneEventAsStored)
{
    struct Case {
        const char *name;
        QByteArray control; // empty: no Points.dll
        std::map<QString, double> expected;
        bool complete;
    };
    // Class A: five timed entrants and one without a valid time; class I is
    // indexed (scoring 1: formulas see ZDX times); M1 drives in both and
    // keeps each entry's own points.
    const std::vector<Person> people = {
        {"A", "1", "M1", "Ann", "Lee", 50.0},  {"A", "2", "M2", "Bob", "Ray", 55.0},
        {"A", "3", "M3", "Cy", "Orr", 55.0},   {"A", "4", "M4", "Di", "Fox", 99999.0},
        {"A", "5", "M5", "Ed", "Gill", 58.0, "Q"}, {"A", "6", "M6", "Flo", "Hart", 60.0},
        {"I", "7", "M1", "Ann", "Lee", 100.0},  {"I", "8", "M8", "Gus", "Ito", 50.0, "X"},
    };
    const std::vector<std::tuple<const char *, double, int>> classes = {{"A", 1.0, 0}, {"I", 0.5, 1}, {"X", 0.9, 0}};
    const Case cases[] = {
        {"built-in table; no time: 1; without a ZDX time: last",
         {},
         {{"A/1", 15}, {"A/2", 12}, {"A/3", 10}, {"A/6", 8}, {"A/4", 1}, {"A/5", 6}, {"I/7", 12}, {"I/8", 15}},
         true},
        {"minimum and winner formulas",
         "MinPoints=3\r\n1=100*%1/DR_TOTAL\r\n2=100*%1/DR_TOTAL\r\n3=1.5\r\n4=DR_TOTAL-100\r\n",
         {{"A/1", 100}, {"A/2", 100 * 50.0 / 55.0}, {"A/3", 3}, {"A/6", 3}, {"A/5", 3}, {"A/4", 3},
          {"I/7", 90}, {"I/8", 100}},
         true},
        {"dividing by zero scores the minimum and goes on",
         "MinPoints=2\r\n1=1/0\r\n2=9\r\n",
         {{"A/1", 2}, {"A/2", 9}, {"A/3", 2}, {"A/6", 2}, {"A/5", 2}, {"A/4", 2}, {"I/7", 9}, {"I/8", 2}},
         true},
        {"a formula that is no expression stops the event",
         "1=15\r\n2=twelve\r\n",
         {{"A/1", 15}, {"A/2", 0}, {"A/3", 0}, {"A/6", 0}, {"A/5", 0}, {"A/4", 0}, {"I/7", 0}, {"I/8", 0}},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        QFile::remove(dataPath(QStringLiteral("Points.dll")));
        if (!c.control.isEmpty())
            controlFile("Points.dll", c.control);
        event(QStringLiteral("Round 1"), QStringLiteral("05/01/2026"), classes, people);
        shown.clear();
        status.clear();
        SeasonRun r = make(settings(SeasonMode::Class));
        EXPECT_EQ(run(r) == SeasonRun::Step::Complete, c.complete);
        const std::map<QString, double> got = stored(0);
        for (const auto &[key, points] : c.expected) {
            ASSERT_TRUE(got.count(key)) << key.toStdString();
            EXPECT_NEAR(got.at(key), points, 1e-9) << key.toStdString();
        }
        if (c.complete) {
            EXPECT_EQ(status, QStringLiteral("Generating Class Points Complete."));
            EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Error calculating Class Points for Event Round 1")))
                << shown[0].toStdString();
            EXPECT_NE(status, QStringLiteral("Generating Class Points Complete."));
        }
    }
}

TEST_P(SeasonDb, ZdxPointsOfOneEventLeaveExpiryAndGridAlone)
{
    // Overall by ZDX time over the classes the list takes; a total of 0
    // ranks as 999; an index class that does not exist leaves no ZDX time
    // and ranks last.
    event(QStringLiteral("Round 1"), QStringLiteral("05/01/2026"), {{"A", 1.0, 0}, {"B", 0.8, 0}, {"C", 0.5, 0}},
          {{"A", "1", "M1", "Ann", "Lee", 50.0},
           {"B", "2", "M2", "Bob", "Ray", 60.0},  // 48
           {"B", "3", "M3", "Cy", "Orr", 0.0},    // 999
           {"A", "4", "M4", "Di", "Fox", 40.0, "Q"}, // no such class: no ZDX time
           {"A", "5", "M5", "Ed", "Gill", 9500.0},   // no valid time: 0
           {"C", "6", "M6", "Flo", "Hart", 20.0}});  // not in the list
    SeasonSettings s = settings(SeasonMode::Zdx);
    s.classList = QStringLiteral("A,B");
    s.choice = ClassListChoice::IncludeOnly;
    SeasonRun r = make(s);
    ASSERT_EQ(run(r), SeasonRun::Step::Complete) << shown.join('\n').toStdString();
    const std::map<QString, double> got = stored(0);
    EXPECT_EQ(got.at("B/2"), 15);
    EXPECT_EQ(got.at("A/1"), 12);
    EXPECT_EQ(got.at("A/5"), 0);
    EXPECT_EQ(got.at("B/3"), 10); // 999
    EXPECT_EQ(got.at("A/4"), 7);  // last
    EXPECT_EQ(got.at("C/6"), 0);
    const SqlResult kept = ExecuteSql(events_[0]->conn(), QStringLiteral("SELECT Dr_Kas_Exp, DR_Grid_Posn FROM Driver"));
    ASSERT_EQ(kept.rows.size(), 6u);
    for (const auto &rec : kept.rows) {
        EXPECT_EQ(rec.value(0).toString(), QStringLiteral("12/31/2026"));
        EXPECT_EQ(rec.value(1).toInt(), 9);
    }
}

TEST_P(SeasonDb, ZdxFormulaErrorsAndPlacesBeyondTheTableAreReported)
{
    controlFile("ZdxPoints.dll", "MinPoints=0\r\n1=10\r\n2=1/0\r\n");
    event(QStringLiteral("Night Run"), QStringLiteral("05/01/2026"), {{"A", 1.0, 0}},
          {{"A", "1", "M1", "Ann", "Lee", 50.0}, {"A", "2", "M2", "Bob", "Ray", 55.0}, {"A", "3", "M3", "Cy", "Orr", 56.0}});
    SeasonRun r = make(settings(SeasonMode::Zdx));
    EXPECT_EQ(run(r), SeasonRun::Step::Stopped);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Error calculating ZDX Points for Event Night Run"))) << shown[0].toStdString();
    EXPECT_EQ(stored(0).at("A/1"), 10);
    EXPECT_EQ(stored(0).at("A/2"), 0);
    EXPECT_NE(status, QStringLiteral("Generating ZDX Points Complete."));
}

const std::vector<std::tuple<const char *, double, int>> kClasses = {{"A", 1.0, 0}, {"B", 1.0, 0}, {"L1", 1.0, 0}};

TEST_P(SeasonDb, ClassSeasonGathersPeopleByClassWithBestEventsAndMinimum)
{
    // Round 1: Ann 15, Bob 12 in A; Ann also in B (15). Round 2: Bob 15,
    // Ann 12, Cy 10 in A. Round 3: Ann 15, Cy 12.
    event("R1", "05/01/2026", kClasses,
          {{"A", "1", "M1", "Ann", "Lee", 50.0}, {"A", "2", "M2", "Bob", "Ray", 51.0}, {"B", "1", "M1", "Ann", "Lee", 70.0}});
    event("R2", "06/01/2026", kClasses,
          {{"A", "11", "M1", "ann", "lee", 52.0}, {"A", "12", "M2", "Bob", "Ray", 49.0}, {"A", "13", "M3", "Cy", "Orr", 60.0}});
    event("R3", "07/01/2026", kClasses,
          {{"A", "21", "M1", "Ann", "Lee", 40.0}, {"A", "23", "M3", "Cy", "Orr", 45.0}});
    SeasonSettings s = settings(SeasonMode::Class);
    s.eventsToCount = QStringLiteral("2");
    SeasonRun r = make(s);
    ASSERT_EQ(run(r), SeasonRun::Step::Complete) << shown.join('\n').toStdString();
    EXPECT_EQ(r.table().eventHeadings(), (QStringList{"05/01/2026", "06/01/2026", "07/01/2026"}));
    EXPECT_EQ(rows(r.table()), lines({
                                   "A|Ann Lee|M1|30.000|15.000|12|15",
                                   "A|Bob Ray|M2|27.000|12.000|15|",
                                   "A|Cy Orr|M3|22.000||10.000|12",
                                   "B|Ann Lee|M1|15.000|15.000||",
                               }));
    EXPECT_TRUE(r.pointsAreWhole());
    ASSERT_GE(r.classTable().size(), 2u);
    EXPECT_EQ(r.classTable()[0], (std::pair<QString, QString>{"A", "Class A"}));

    s.minEvents = QStringLiteral("All");
    SeasonRun all = make(s);
    ASSERT_EQ(run(all), SeasonRun::Step::Complete);
    EXPECT_EQ(rows(all.table()), lines({"A|Ann Lee|M1|30.000|15.000|12|15"}));
}

TEST_P(SeasonDb, BestEventsCompareValuesAndMembersWithoutANumberMatchNobody)
{
    controlFile("Points.dll", "1=12000\r\n2=9000\r\n3=0.5\r\n");
    // Cy's best event is 12000 (9000 reads higher as a text); Ann has no
    // member number, so her second event is a row of its own.
    event("R1", "05/01/2026", kClasses,
          {{"A", "1", "", "Ann", "Lee", 50.0}, {"A", "3", "M3", "Cy", "Orr", 51.0}, {"A", "2", "", "Bob", "Ray", 52.0}});
    event("R2", "06/01/2026", kClasses,
          {{"A", "1", "", "Ann", "Lee", 52.0}, {"A", "3", "M3", "Cy", "Orr", 40.0}});
    SeasonSettings s = settings(SeasonMode::Class);
    s.matchByMember = true;
    s.eventsToCount = QStringLiteral("1");
    SeasonRun r = make(s);
    ASSERT_EQ(run(r), SeasonRun::Step::Complete) << shown.join('\n').toStdString();
    EXPECT_EQ(rows(r.table()), lines({
                                   "A|Cy Orr|M3|12000.000|9000.000|12000",
                                   "A|Ann Lee||12000.000|12000.000|",
                                   "A|Ann Lee||9000.000||9000.000",
                                   "A|Bob Ray||00.500|00.500|",
                               }));
    EXPECT_FALSE(r.pointsAreWhole());
}

TEST_P(SeasonDb, MembershipAndEligibilityMessages)
{
    event("R1", "05/01/2026", kClasses,
          {{"A", "1", "M1", "Ann", "Lee", 50.0, nullptr, 1}, {"A", "2", "M2", "Bob", "Ray", 51.0}});
    event("R2", "06/01/2026", kClasses, {{"A", "2", "M2", "Bob", "Ray", 51.0}});
    SeasonSettings s = settings(SeasonMode::Class);
    s.membershipRequired = true;
    SeasonRun r = make(s);
    ASSERT_EQ(run(r), SeasonRun::Step::Complete);
    EXPECT_EQ(rows(r.table()), lines({"A|Ann Lee|M1|15.000|15.000|"}));

    s.eventFiles = QStringList{name(1)};
    SeasonRun none = make(s);
    EXPECT_EQ(run(none), SeasonRun::Step::Stopped);
    EXPECT_EQ(shown.last(),
              QStringLiteral("No Driver is set as a Member.  Remove the Membership Required checkbox under Eligibility"));

    s.membershipRequired = false;
    s.minEvents = QStringLiteral("2");
    SeasonRun few = make(s);
    EXPECT_EQ(run(few), SeasonRun::Step::Stopped);
    EXPECT_EQ(shown.last(), QStringLiteral("No Drivers meet the Eligibility Requirements.  Please check and re-run"));

    s.classList = QStringLiteral("A");
    SeasonRun unchosen = make(s);
    EXPECT_EQ(run(unchosen), SeasonRun::Step::Stopped);
    EXPECT_EQ(shown.last(), QStringLiteral("You must specify to include or exclude classes"));

    s.eventFiles = QStringList{name(0), folder() + QStringLiteral("/missing.TMR")};
    s.classList.clear();
    SeasonRun missing = make(s);
    EXPECT_EQ(run(missing), SeasonRun::Step::Stopped);
    EXPECT_EQ(shown.last(), QStringLiteral("Cannot open ") + folder()
                                + QStringLiteral("/missing.TMR.  It may be missing or be open in VmAdmin.  Please check the event file list."));
}

TEST_P(SeasonDb, ZdxSeasonIsOneTableAcrossClasses)
{
    // Ann drives A in round 1 and B in round 2: one row in the ZDX table;
    // L1 rows are matched by their index class as well.
    event("R1", "05/01/2026", kClasses,
          {{"A", "1", "M1", "Ann", "Lee", 50.0}, {"L1", "2", "M2", "Bea", "Ray", 51.0, "A"}});
    event("R2", "06/01/2026", kClasses,
          {{"B", "1", "M1", "Ann", "Lee", 52.0}, {"L1", "2", "M2", "Bea", "Ray", 50.0, "B"}});
    SeasonRun r = make(settings(SeasonMode::Zdx));
    ASSERT_EQ(run(r), SeasonRun::Step::Complete) << shown.join('\n').toStdString();
    EXPECT_EQ(rows(r.table()), lines({
                                   "A|Ann Lee|M1|27.000|15.000|12.000",
                                   "L1|Bea Ray|M2|15.000||15.000",
                                   "L1|Bea Ray|M2|12.000|12.000|",
                               }));
    EXPECT_EQ(status, QStringLiteral("Generating ZDX Points Complete."));
}

TEST_P(SeasonDb, ClassListItemsAreValuesWhateverTheyHold)
{
    // Items as typed between commas: exact designations and noise that
    // tries to be SQL. Only the exact designations take (or leave) classes.
    event("R1", "05/01/2026", {{"A", 1.0, 0}, {"B2", 1.0, 0}, {"C'D", 1.0, 0}, {"E F", 1.0, 0}}, {});
    const QStringList designations = {"A", "B2", "C'D", "E F"};
    const QStringList noise = {"' OR '1'='1", "A') OR ('1'='1", "%", "_", "B2'--", "\\", "; DROP TABLE Classes;",
                               "C''D", "\"A\"", "(", "NULL"};
    QRandomGenerator rng(4711);
    for (int round = 0; round < 60; ++round) {
        QStringList items;
        QSet<QString> named;
        const int n = 1 + int(rng.bounded(5));
        for (int i = 0; i < n; ++i) {
            if (rng.bounded(2) == 0) {
                const QString d = designations[int(rng.bounded(designations.size()))];
                items << d;
                named.insert(d);
            } else {
                items << noise[int(rng.bounded(noise.size()))];
            }
        }
        const bool include = rng.bounded(2) == 0;
        std::vector<db::SeasonClass> taken;
        QString error;
        ASSERT_TRUE(db::ReadFilteredClasses(events_[0]->conn(), db::SeasonClassFilter{items, include}, &taken, &error))
            << error.toStdString();
        QStringList got, expected;
        for (const db::SeasonClass &c : taken)
            got << c.designation;
        for (const QString &d : designations)
            if (named.contains(d) == include)
                expected << d;
        EXPECT_EQ(got.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString())
            << items.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(ExecuteSql(events_[0]->conn(), QStringLiteral("SELECT Count(*) FROM Classes")).scalar().toInt(), 4);
    // Typed text: the items between commas as they stand, blanks kept.
    EXPECT_EQ(ClassListItems(QStringLiteral("A, B2,C'D")), (QStringList{"A", " B2", "C'D"}));
    EXPECT_EQ(ClassListItems(QStringLiteral("   ")), QStringList());
}

VM_INSTANTIATE_ENGINES(SeasonDb);

} // namespace
} // namespace vm::seasonpoints

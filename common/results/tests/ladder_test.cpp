// Challenge ladder: qualification, seeds, slots, Challenge rows and dial-ins.
#include "core/profile.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "results/ladder.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

const QString kPairings = QStringLiteral(
    "[PAIRINGS]\r\n"
    "cat4=1,4,2,3\r\n"
    "cat8=1,8,4,5,2,7,3,6\r\n"
    "cat16=1,16,8,9,4,13,5,12,2,15,7,10,3,14,6,11\r\n"
    "cat32=1,32,16,17,8,25,9,24,4,29,13,20,5,28,12,21,2,31,15,18,7,26,10,23,3,30,14,19,6,27,11,22\r\n");

TEST(LadderSize, TheSmallestLadderThatHoldsTheFieldUpToTheChosenCount)
{
    struct Case { int qualifiers, count, size; };
    const Case cases[] = {
        {0, 32, 4}, {2, 8, 4}, {3, 8, 4}, {4, 8, 4}, {5, 8, 8}, {8, 8, 8}, {9, 8, 8},
        {10, 16, 16}, {10, 32, 16}, {12, 16, 16}, {17, 16, 16}, {20, 32, 32}, {40, 32, 32}, {20, 0, 32},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LadderSizeFor(c.qualifiers, c.count), c.size) << c.qualifiers << " of " << c.count;
    EXPECT_EQ(LadderFirstPosition(32), 1);
    EXPECT_EQ(LadderFirstPosition(16), 33);
    EXPECT_EQ(LadderFirstPosition(3), 0);
    EXPECT_EQ(LadderNextSlot(1), 33);
    EXPECT_EQ(LadderNextSlot(34), 49);
    EXPECT_EQ(LadderNextSlot(60), 62);
}

class LadderDb : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void klass(const QString &cls, const QVariant &value = 0, int scoring = 0, double index = 1.0, double best = 60.0)
    {
        exec("INSERT INTO Classes (Class_Designation, Class_Not_Runnning_Challenge, Class_Scoring, Class_Index,"
             " Class_Best_Combined) VALUES (?, ?, ?, ?, ?)",
             {cls, value, scoring, index, best});
    }
    struct D {
        QString cls, car;
        double margin = 0;
        int finPos = 1;
        double total = 60;
        int dsq = 0, skip = 0, tour = 0, club = 0;
        double best1 = 0;
        QString inx = QStringLiteral(" ");
        QString member;
    };
    void driver(const D &d)
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, Dr_Win_Margin, Dr_Fin_Pos,"
             " DR_Total, Dr_DSQ, Dr_Skip_Challenge, DR_Tour_Chal, DR_Chal_ListPlace, DR_BestCourse1, DR_ClassInxDes)"
             " VALUES (?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {d.cls, d.car, d.member.isEmpty() ? "M" + d.cls + d.car : d.member, "L" + d.car, d.margin, d.finPos,
              d.total, d.dsq, d.skip, d.tour, d.club, d.best1, d.inx});
    }
    void eventType(int type, int style) { exec("UPDATE Event SET Event_Type = ?, Event_Style = ?", {type, style}); }
    LadderOptions options(ChallengeGroup g, int size = 8)
    {
        LadderOptions o;
        o.group = g;
        o.bracketSize = size;
        o.minChalCarsPerClass = 1;
        o.pairings = LoadPairingTables(kPairings);
        return o;
    }
    // "position:class/car@dialin" per Challenge row of the type, in position order.
    QStringList ladder(const QString &type)
    {
        const SqlResult r = ExecuteSql(db(), "SELECT ChalPosition, ChalClass, ChalCarNo, ChalDialIn, ChalName FROM Challenge"
                                             " WHERE COALESCE(ChalType, '') = ? ORDER BY ChalPosition", {type});
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1:%2/%3@%4").arg(r.value(i, 0).toInt()).arg(r.value(i, 1).toString(),
                                                                              r.value(i, 2).toString())
                       .arg(r.value(i, 3).toDouble());
        return out;
    }
    int driverInt(const QString &cls, const QString &car, const QString &column)
    {
        return ExecuteSql(db(), "SELECT " + column + " FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?", {cls, car})
            .scalar()
            .toInt();
    }
    int classValue(const QString &cls)
    {
        return ExecuteSql(db(), "SELECT Class_Not_Runnning_Challenge FROM Classes WHERE Class_Designation = ?", {cls})
            .scalar()
            .toInt();
    }
};

TEST_P(LadderDb, SeedsSlotsAndRowsByNumberOfQualifiers)
{
    // Car k of class A is seed k (margins fall with the car number).
    // Expected rows "position:car" (class A, dial-in 30; "BYE" a stored bye
    // with dial-in 0), worked out from the shipped pairing lists: the field
    // goes into the smallest ladder that holds it, a seed the field lacks
    // gives its opponent a bye and that car's row in the next-round slot.
    struct Case { int qualifiers; int size; QStringList rows; };
    auto rows = [](const char *list) {
        QStringList out;
        for (const QString &item : QString::fromLatin1(list).split(u' ')) {
            const QStringList pc = item.split(u':');
            out << (pc[1] == QLatin1String("BYE") ? QStringLiteral("%1:BYE/BYE@0").arg(pc[0])
                                                  : QStringLiteral("%1:A/%2@30").arg(pc[0], pc[1]));
        }
        return out;
    };
    const QVector<int> cat16{1, 16, 8, 9, 4, 13, 5, 12, 2, 15, 7, 10, 3, 14, 6, 11};
    QStringList sixteen;
    for (int j = 1; j <= 16; ++j)
        sixteen << QStringLiteral("%1:A/%2@30").arg(32 + j).arg(cat16[j - 1]);
    const Case cases[] = {
        {3, 8, rows("57:1 58:BYE 59:2 60:3 61:1")},
        {4, 8, rows("57:1 58:4 59:2 60:3")},
        {5, 8, rows("49:1 50:BYE 51:4 52:5 53:2 54:BYE 55:3 56:BYE 57:1 59:2 60:3")},
        {8, 8, rows("49:1 50:8 51:4 52:5 53:2 54:7 55:3 56:6")},
        {9, 8, rows("49:1 50:8 51:4 52:5 53:2 54:7 55:3 56:6")},
        {9, 16, rows("33:1 34:BYE 35:8 36:9 37:4 38:BYE 39:5 40:BYE 41:2 42:BYE 43:7 44:BYE 45:3 46:BYE 47:6 48:BYE "
                     "49:1 51:4 52:5 53:2 54:7 55:3 56:6")},
        // Ten of a count of 32: a 16-car ladder, byes to seeds 1 to 6.
        {10, 32, rows("33:1 34:BYE 35:8 36:9 37:4 38:BYE 39:5 40:BYE 41:2 42:BYE 43:7 44:10 45:3 46:BYE 47:6 48:BYE "
                      "49:1 51:4 52:5 53:2 55:3 56:6")},
        {12, 16, rows("33:1 34:BYE 35:8 36:9 37:4 38:BYE 39:5 40:12 41:2 42:BYE 43:7 44:10 45:3 46:BYE 47:6 48:11 "
                      "49:1 51:4 53:2 55:3")},
        {16, 16, sixteen},
        // Twenty: a 32-car ladder, byes to seeds 1 to 12.
        {20, 32, rows("1:1 2:BYE 3:16 4:17 5:8 6:BYE 7:9 8:BYE 9:4 10:BYE 11:13 12:20 13:5 14:BYE 15:12 16:BYE "
                      "17:2 18:BYE 19:15 20:18 21:7 22:BYE 23:10 24:BYE 25:3 26:BYE 27:14 28:19 29:6 30:BYE 31:11 "
                      "32:BYE 33:1 35:8 36:9 37:4 39:5 40:12 41:2 43:7 44:10 45:3 47:6 48:11")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 qualifiers, bracket %2").arg(c.qualifiers).arg(c.size).toStdString());
        exec("DELETE FROM Driver");
        exec("DELETE FROM Classes");
        exec("DELETE FROM Challenge");
        klass("A");
        for (int k = 1; k <= c.qualifiers; ++k)
            driver({"A", QString::number(k), 10.0 - k, k});
        QStringList seen;
        LadderOptions o = options(ChallengeGroup::Open, c.size);
        o.progress = [&](const QString &name) { seen << name; };
        ASSERT_TRUE(BuildChallengeLadder(db(), o));
        EXPECT_EQ(ladder("SUPER"), c.rows);
        EXPECT_EQ(seen.size(), c.qualifiers); // unplaced seeds pass the label too
        for (int k = 1; k <= c.qualifiers; ++k) {
            const bool placed = k <= c.size;
            EXPECT_EQ(driverInt("A", QString::number(k), "DR_Chal_Pos"), placed ? k : 0) << k;
            EXPECT_EQ(driverInt("A", QString::number(k), "DR_Grid_Posn") > 0, placed) << k;
        }
    }
    EXPECT_EQ(driverInt("A", "11", "DR_Grid_Posn"), 31); // slot of seed 11 in cat32 (the last case)
    EXPECT_EQ(ExecuteSql(db(), "SELECT ChalName FROM Challenge WHERE ChalPosition = 33").scalar().toString(), "N L1");
}

TEST_P(LadderDb, WhoQualifiesForEachGroup)
{
    klass("A");
    klass("B");          // too small
    klass("L1");         // ladies: never marked, whatever its size
    klass("C", -1);      // kept out by hand
    klass("D", 1);       // kept out by the class window's tick
    klass("E", QVariant(QMetaType(QMetaType::Int))); // no value yet: runs
    klass("AL2");        // a ladies class by its designation's text
    for (int k = 1; k <= 3; ++k) {
        driver({"A", QString::number(k), 5.0 - k, k});
        driver({"C", QString::number(k), 9.0, k});
        driver({"D", QString::number(k), 9.0, k});
        driver({"E", QString::number(k), 1.0 - k, k});
        driver({"AL2", QString::number(k), 0.5 - k, k});
    }
    driver({"A", "4", 8.0, 1, 60, -1});              // disqualified
    driver({"A", "5", 7.0, 5, 9999.997});            // no real time
    driver({"A", "6", 6.5, 6, 70, 0, -1});           // skips the challenge
    driver({"A", "7", -9.0, 120});                    // beyond the highest position
    driver({"B", "1", 7.5, 1});
    driver({"L1", "1", 3.0, 1});
    driver({"L1", "2", 2.0, 2});
    LadderOptions o = options(ChallengeGroup::Open, 16);
    o.minChalCarsPerClass = 3;
    o.maxChalPosition = 99;
    ASSERT_TRUE(BuildChallengeLadder(db(), o));
    EXPECT_EQ(classValue("B"), -2);
    EXPECT_EQ(classValue("L1"), 0);
    EXPECT_EQ(classValue("C"), -1);
    EXPECT_EQ(classValue("D"), 1);
    EXPECT_EQ(classValue("E"), 0);
    // rows: each seed's row, and for each seed the ladder lacks a bye row
    // and its opponent's next-round row (6 of 8: 6 + 2 x 2).
    struct Case { ChallengeGroup group; QStringList seeds; int rows; };
    const Case cases[] = {
        // Open: margin order, classes out and ladies classes left out.
        {ChallengeGroup::Open, {"A/1", "A/2", "A/3", "E/1", "E/2", "E/3"}, 10},
        {ChallengeGroup::Ladies, {"L1/1", "L1/2", "AL2/1", "AL2/2", "AL2/3"}, 11},
        {ChallengeGroup::Cam, {"A/1", "A/2", "L1/1", "A/3", "L1/2", "E/1", "AL2/1", "E/2", "AL2/2", "E/3", "AL2/3", "A/7"},
         20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(ChallengeTypeOf(c.group).toStdString());
        exec("DELETE FROM Challenge");
        o.group = c.group;
        ASSERT_TRUE(BuildChallengeLadder(db(), o));
        const SqlResult r = ExecuteSql(db(), "SELECT DR_ClassDes, DR_Number FROM Driver WHERE DR_Grid_Posn > 0"
                                             " ORDER BY DR_Chal_Pos");
        QStringList seeds;
        for (size_t i = 0; i < r.size(); ++i)
            seeds << r.value(i, 0).toString() + "/" + r.value(i, 1).toString();
        EXPECT_EQ(seeds, c.seeds);
        EXPECT_EQ(ladder(ChallengeTypeOf(c.group)).size(), c.rows);
    }
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Challenge WHERE ChalType = ''").scalar().toInt(), 20);
}

TEST_P(LadderDb, DialIns)
{
    klass("S", 0, 0, 1.0, 61.5);
    klass("X", 0, 1, 1.0, 50.0);   // indexed: by the entrant's index class
    klass("PAX", 0, 0, 0.8, 0);
    klass("ZERO", 0, 0, 0, 0);
    driver({"S", "1", 3.0, 1, 61.5, 0, 0, 0, 2, 30.25});
    driver({"S", "2", -1.0, 2, 62.5, 0, 0, 0, 1, 31.0});
    driver({"X", "7", 2.0, 1, 50.0, 0, 0, 0, 0, 0, "PAX"});
    driver({"X", "8", 1.0, 2, 52.0, 0, 0, 0, 0, 0, "GONE"}); // no such index class: no row, a gap
    driver({"X", "9", 0.5, 3, 53.0, 0, 0, 0, 0, 0, "ZERO"});
    struct Case { ChallengeGroup group; int type, style; QStringList rows; };
    const Case cases[] = {
        // Seeds S/1, X/7, X/8, X/9 fill the four slots (S/2 is seed 5).
        // X/8 names no index class and X/9 one of factor 0: seeded and
        // slotted, without a ladder row.
        {ChallengeGroup::Cam, 0, 0, {"57:S/1@30.75", "59:X/7@31.25"}},
        {ChallengeGroup::Cam, 1, 0, {"57:S/1@61.5", "59:X/7@62.5"}},
        // Two bonus qualifiers: the semi-finals with a bye each, so both
        // rows stand again in the final.
        {ChallengeGroup::Bonus, 0, 0,
         {"57:S/2@31.25", "58:BYE/BYE@0", "59:S/1@30.75", "60:BYE/BYE@0", "61:S/2@31.25", "62:S/1@30.75"}},
        {ChallengeGroup::Bonus, 1, 0, {"57:S/2@31", "58:BYE/BYE@0", "59:S/1@30.25", "60:BYE/BYE@0", "61:S/2@31", "62:S/1@30.25"}},
        {ChallengeGroup::Bonus, 1, 1,
         {"57:S/2@31.25", "58:BYE/BYE@0", "59:S/1@30.75", "60:BYE/BYE@0", "61:S/2@31.25", "62:S/1@30.75"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 type %2 style %3").arg(ChallengeTypeOf(c.group)).arg(c.type).arg(c.style).toStdString());
        eventType(c.type, c.style);
        exec("DELETE FROM Challenge");
        ASSERT_TRUE(BuildChallengeLadder(db(), options(c.group, 4)));
        EXPECT_EQ(ladder(ChallengeTypeOf(c.group)), c.rows);
        if (c.group == ChallengeGroup::Cam) {
            EXPECT_EQ(driverInt("X", "8", "DR_Grid_Posn"), 4);
            EXPECT_EQ(driverInt("X", "9", "DR_Grid_Posn"), 2);
        }
    }
}

TEST_P(LadderDb, ExistingLadderIsKeptUnlessTheResetIsConfirmed)
{
    klass("A");
    for (int k = 1; k <= 4; ++k)
        driver({"A", QString::number(k), 5.0 - k, k});
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo) VALUES ('SUPER', 61, '99')");
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo) VALUES ('LADIES', 61, '98')");
    const QString q1 = QStringLiteral("Has the SUPER challenge order been announced and printed? \r\n\r\n"
                                      "Selecting NO will RESET the SUPER Challenge Ladder to the first round and possibly change the order");
    const QString q2 = QStringLiteral("Confirm RESETTING SUPER Challenge to the first round (YES recomputes the challenge)");
    const QString note = QStringLiteral("NOTE: The newly created SUPER Challenge report may not match the running challenge");
    struct Case { QList<Answer> answers; QStringList messages; int superRows; };
    const Case cases[] = {
        {{Answer::Yes}, {q1, note}, 1},
        {{Answer::No, Answer::No}, {q1, q2, note}, 1},
        {{Answer::No, Answer::Yes}, {q1, q2}, 4},
    };
    for (const Case &c : cases) {
        messages_.messages.clear();
        messages_.answers = c.answers;
        exec("UPDATE Driver SET DR_Chal_Pos = 0");
        ASSERT_TRUE(BuildChallengeLadder(db(), options(ChallengeGroup::Open, 4)));
        EXPECT_EQ(messages_.messages, c.messages);
        EXPECT_EQ(ladder("SUPER").size(), c.superRows);
        EXPECT_EQ(driverInt("A", "2", "DR_Chal_Pos"), 2); // the entrants carry the new order either way
    }
    EXPECT_EQ(ladder("LADIES").size(), 1);
    // No pairing list: nobody placed, no rows written, and the message says
    // which list is missing.
    exec("DELETE FROM Challenge");
    messages_.messages.clear();
    LadderOptions o = options(ChallengeGroup::Open, 4);
    o.pairings = PairingTables{};
    ASSERT_TRUE(BuildChallengeLadder(db(), o));
    EXPECT_EQ(ladder("SUPER").size(), 0);
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Driver WHERE DR_Grid_Posn > 0").scalar().toInt(), 0);
    EXPECT_EQ(messages_.messages,
              QStringList{QStringLiteral("No car was placed on the ladder: the pairing list cat4 is missing (section "
                                         "PAIRINGS of the VmAdmin settings, or Pairings.dll beside the programs).")});
}

TEST_P(LadderDb, ClassesKeptOutForTheirSizeAreNamed)
{
    klass("A");
    klass("B");
    klass("C");
    klass("L1"); // never kept out for its size
    klass("Z");  // no entrants: nothing to say
    for (int k = 1; k <= 3; ++k)
        driver({"A", QString::number(k), 5.0 - k, k});
    for (int k = 1; k <= 2; ++k)
        driver({"B", QString::number(k), 3.0 - k, k});
    driver({"C", "1", 1.0, 1});
    driver({"L1", "1", 0.5, 1});
    LadderOptions o = options(ChallengeGroup::Open, 8);
    o.minChalCarsPerClass = 3;
    messages_.messages.clear();
    ASSERT_TRUE(BuildChallengeLadder(db(), o));
    EXPECT_EQ(messages_.messages,
              QStringList{QStringLiteral("Classes with fewer than 3 entrants do not run the challenge: B (2), C (1).")});
    EXPECT_EQ(classValue("B"), -2);
    EXPECT_EQ(classValue("C"), -2);
    // A bonus ladder does not ask for class sizes: nothing said.
    messages_.messages.clear();
    o.group = ChallengeGroup::Bonus;
    ASSERT_TRUE(BuildChallengeLadder(db(), o));
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
}

TEST_P(LadderDb, TourFillUpCountsEachMemberOnce)
{
    // Twelve class winners marked, and the runner-up of X1 marked as a
    // nationals winner: runners-up, then thirds fill up to 32, each member
    // counted once (12 winners + 12 runners-up + the thirds of X1 to X8).
    for (int c = 1; c <= 12; ++c) {
        const QString cls = QStringLiteral("X%1").arg(c);
        klass(cls);
        driver({cls, "1", 5.0, 1, 50, 0, 0, 1});
        driver({cls, "2", -1.0 - c / 100.0, 2, 51, 0, 0, c == 1 ? 1 : 0});
        driver({cls, "3", -3.0 - c / 100.0, 3, 52});
    }
    klass("L1");
    driver({"L1", "1", 5.0, 1, 50, 0, 0, 1}); // marked, but not counted
    klass("OUT", -1);
    driver({"OUT", "1", 9.0, 1, 40, 0, 0, 1}); // loses its mark
    LadderOptions o = options(ChallengeGroup::Open, 32);
    o.tourChallenge = o.onlyInclude1st = true;
    o.minChalCarsPerClass = 3;
    ASSERT_TRUE(BuildChallengeLadder(db(), o));
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Driver WHERE DR_Tour_Chal = 1 AND DR_ClassDes <> 'L1'").scalar().toInt(), 32);
    EXPECT_EQ(driverInt("OUT", "1", "DR_Tour_Chal"), 0);
    EXPECT_EQ(driverInt("X8", "3", "DR_Tour_Chal"), 1);
    EXPECT_EQ(driverInt("X9", "3", "DR_Tour_Chal"), 0);
    // The qualifiers are seeded by total x class index: the winners (50) first.
    EXPECT_EQ(driverInt("X1", "1", "DR_Chal_Pos"), 1);
    EXPECT_EQ(driverInt("L1", "1", "DR_Chal_Pos"), 13);
}

// Tour challenge, step by step: entrants of classes out of the challenge
// lose the mark; runners-up by falling margin are marked on every row of
// their member number, whatever their class, its mark or their
// disqualification; the qualifiers are the marked entrants (the skip flag is
// not read), seeded by total x their own class's index. Without "Only
// Include 1st Place" nothing is marked or cleared. Every old grid position
// is cleared first.
TEST_P(LadderDb, TourChallengeMarksQualifiesAndSeedsByIndexedTotal)
{
    klass("A", 0, 0, 1.0);
    klass("B", 0, 0, 0.5);
    klass("L1");
    klass("OUT", -1);
    auto add = [&](const QString &cls, const QString &car, double margin, int finPos, double total, int tour,
                   const QString &member = QString(), int dsq = 0, int skip = 0) {
        D d{cls, car, margin, finPos, total, dsq, skip, tour};
        d.member = member;
        driver(d);
    };
    add("A", "1", 4.0, 1, 50, 1);
    add("A", "2", -1.0, 2, 52, 0, "P", 0, -1); // skips the challenge, but the tour does not ask
    add("A", "3", -2.0, 3, 54, 0, QString(), -1); // disqualified: marked, never a qualifier
    add("B", "7", -0.5, 2, 101, 0, "P");        // same member as A/2
    add("B", "8", 3.0, 1, 96, 1);
    add("L1", "1", 6.0, 1, 49, 1);
    add("OUT", "1", 9.0, 1, 40, 1);
    add("OUT", "2", 8.0, 2, 70, 0);
    exec("UPDATE Driver SET DR_Grid_Posn = 7 WHERE DR_ClassDes = 'A' AND DR_Number = '3'");
    auto marks = [&] {
        QStringList out;
        const SqlResult r = ExecuteSql(db(), "SELECT DR_ClassDes, DR_Number, DR_Tour_Chal, DR_Chal_Pos, DR_Grid_Posn"
                                             " FROM Driver ORDER BY DR_ID");
        for (size_t i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1/%2 t%3 s%4%5")
                       .arg(r.value(i, 0).toString(), r.value(i, 1).toString())
                       .arg(r.value(i, 2).toInt())
                       .arg(r.value(i, 3).toInt())
                       .arg(r.value(i, 4).toInt() > 0 ? "" : " -");
        return out;
    };
    LadderOptions o = options(ChallengeGroup::Open, 8);
    o.tourChallenge = true;
    o.onlyInclude1st = true;
    ASSERT_TRUE(BuildChallengeLadder(db(), o));
    // n starts at 2 (A/1, B/8; L1 does not count, OUT/1 lost its mark). The
    // walk by margin: OUT/2 (9 passed, 8) marked; B/7 marks member P, so A/2
    // too; A/3 marked. Seeds by total x index: B/8 48, L1/1 49, A/1 50,
    // B/7 50.5, A/2 52, OUT/2 70.
    EXPECT_EQ(marks(), QStringList({"A/1 t1 s3", "A/2 t1 s5", "A/3 t1 s0 -", "B/7 t1 s4", "B/8 t1 s1", "L1/1 t1 s2",
                                    "OUT/1 t0 s0 -", "OUT/2 t1 s6"}));
    EXPECT_EQ(classValue("OUT"), -1);

    // Tour challenge alone: the marks stand as they are (OUT/1's too), and
    // only the marked entrants qualify.
    exec("DELETE FROM Challenge");
    exec("UPDATE Driver SET DR_Tour_Chal = 0, DR_Chal_Pos = 0");
    exec("UPDATE Driver SET DR_Tour_Chal = 1 WHERE DR_Number = '1' OR (DR_ClassDes = 'B' AND DR_Number = '8')");
    o.onlyInclude1st = false;
    ASSERT_TRUE(BuildChallengeLadder(db(), o));
    // OUT/1 40, B/8 48, L1/1 49, A/1 50.
    EXPECT_EQ(marks(), QStringList({"A/1 t1 s4", "A/2 t0 s0 -", "A/3 t0 s0 -", "B/7 t0 s0 -", "B/8 t1 s2", "L1/1 t1 s3",
                                    "OUT/1 t1 s1", "OUT/2 t0 s0 -"}));
}

VM_INSTANTIATE_ENGINES(LadderDb);

} // namespace

// The tour challenge lists and their editor: candidates per heat, ticking
// cars into the challenge, random placing in the block, reset.

#include "challenges/tourchallenge.h"

#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "fixtures.h"

#include <QFile>
#include <QRandomGenerator>

#include <map>

namespace vm::test {
namespace {

using challenges::TourCandidateRow;
using challenges::TourChallenge;

class TourChallengeTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        if (HasFatalFailure())
            return;
        run("DELETE FROM Classes");
        run("DELETE FROM Driver");
        int pos = 0;
        for (const auto &[cls, heat, index] :
             {std::tuple{"STR", 1, 0.8}, std::tuple{"STRL", 1, 0.7}, std::tuple{"AS", 1, 1.0}, std::tuple{"GS", 2, 0.9}})
            run("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Run_Heat, Class_Index)"
                " VALUES (?, ?, ?, ?)",
                {pos++, cls, heat, index});
        winners_ = dataPath("TourChallenge.lst");
    }
    void run(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void car(const QString &cls, const QString &number, const QString &last, const QVariant &total,
             const QVariant &skip = 0)
    {
        run("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No, DR_Total,"
            " Dr_Skip_Challenge) VALUES (?, ?, 'Al', ?, ?, ?, ?)",
            {cls, number, last, "M" + number, total, skip});
    }
    void writeWinners(const QByteArray &text)
    {
        QFile f(winners_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QStringList cars(const std::vector<TourCandidateRow> &rows)
    {
        QStringList out;
        for (const auto &r : rows)
            out << r.number + r.classDes + (r.ticked ? "+" : "") + (r.winner ? "!" : "");
        return out;
    }
    // Slot -> car of the type's rows.
    std::map<int, QString> bracketOf(const QString &type)
    {
        std::vector<db::ChallengeEntry> rows;
        db::ChallengeStore(db()).entries(type, &rows);
        std::map<int, QString> out;
        for (const auto &e : rows) {
            EXPECT_EQ(out.count(e.position), 0u) << "two rows in slot " << e.position;
            out[e.position] = e.carNumber + (e.bye() ? QString() : e.classDes);
        }
        return out;
    }
    int listed(const QString &cls, const QString &number)
    {
        return ExecuteSql(db(), "SELECT DR_Chal_TourList FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?",
                          {cls, number})
            .scalar()
            .toInt();
    }
    void tickAll(TourChallenge &t, bool ticked = true)
    {
        for (int h = 1; h <= t.listCount(); ++h)
            for (int i = 0; i < int(t.list(h).size()); ++i)
                t.setTicked(h, i, ticked);
    }
    QString winners_;
};

// The candidate lists of each type: the heat's classes (Ladies classes end in
// "L"), entrants that may be put into challenges, by index time; the Bonus
// Challenge every entrant by last name in list 1. Winners are ticked, red and
// bold; cars already in the challenge ticked.
TEST_P(TourChallengeTest, CandidateListsPerTypeAndHeat)
{
    car("STR", "1", "Zed", 50.0);  // 40
    car("STR", "2", "Abe", 48.0);  // 38.4
    car("STR", "3", "Kim", {});    // no time: last
    car("STR", "4", "Out", 10.0, 1); // skips challenges
    car("STRL", "5", "Lee", 60.0);
    car("AS", "6", "Bo", 39.0);    // 39
    car("GS", "7", "Cy", 50.0);
    writeWinners(" m6 |x\nM2\nM7|a|b\n\nm4|x\n");
    run("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn)"
        " VALUES ('SUPER', 1, '1', 'str', 'Al Zed', 40)");

    TourChallenge t(db(), winners_);
    EXPECT_FALSE(t.buildLists("SUPER", std::nullopt, 32));
    EXPECT_EQ(messages_.messages, QStringList{"Must specify which Days to use as Challenge sort"});

    QStringList status;
    ASSERT_TRUE(t.buildLists("SUPER", db::TourRanking::Total, 32, [&](const QString &s) { status << s; }));
    EXPECT_EQ(t.heatCaption(), "SUPER Heat: 1");
    EXPECT_EQ(cars(t.list(1)), QStringList({"2STR", "6AS+!", "1STR+", "3STR"}));
    EXPECT_EQ(cars(t.list(2)), QStringList({"7GS"}));
    EXPECT_TRUE(t.list(3).empty());
    EXPECT_EQ(status.first(), "Working..... 2 STR");
    const TourCandidateRow &first = t.list(1).front();
    EXPECT_EQ(QStringList({first.name, first.member, first.time, first.index, first.indexTimeText}),
              QStringList({"Al Abe", "M2", "48", "0.8", "38.4"}));

    ASSERT_TRUE(t.buildLists("LADIES", db::TourRanking::Total, 32));
    EXPECT_EQ(cars(t.list(1)), QStringList({"5STRL"}));
    ASSERT_TRUE(t.buildLists("BONUS", db::TourRanking::FirstDay, 32));
    EXPECT_EQ(cars(t.list(1)), QStringList({"2STR", "6AS+!", "7GS", "3STR", "5STRL", "1STR"}));
    EXPECT_TRUE(t.list(2).empty());
    // The winners list also names the entrant that skips challenges.
    EXPECT_EQ(t.statusText(), "Drivers From this Heat: 1, Total Drivers Checked: 1, Drivers From Winners List: 2");
}

// With no type chosen every list from 1 to 5 holds every entrant that may be
// put into challenges, by last name, and the list window carries an empty
// type. The index time is the time times the index unrounded; an entrant
// without a member number shows an empty "ZOVA #" and is no winner even when
// the winners list has a line with an empty member number.
TEST_P(TourChallengeTest, WithoutATypeEveryHeatListsEveryEntrant)
{
    run("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Run_Heat, Class_Index)"
        " VALUES (9, 'XS', 3, 0.817)");
    car("XS", "8", "Moe", 48.123);  // 48.123 x 0.817 = 39.316491
    car("STR", "2", "Abe", 48.0);
    run("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No, DR_Total, Dr_Skip_Challenge)"
        " VALUES ('GS', '9', 'Al', 'Nom', NULL, 51.0, NULL)");
    writeWinners(" |x\nM8|y\n");

    TourChallenge t(db(), winners_);
    ASSERT_TRUE(t.buildLists(QString(), db::TourRanking::Total, 32));
    EXPECT_EQ(t.type(), QString());
    ASSERT_GE(t.listCount(), 5);
    for (int h = 1; h <= 5; ++h)
        EXPECT_EQ(cars(t.list(h)), QStringList({"2STR", "8XS+!", "9GS"})) << h;
    const TourCandidateRow &moe = t.list(1).at(1);
    EXPECT_EQ(QStringList({moe.name, moe.member, moe.time, moe.index, moe.indexTimeText}),
              QStringList({"Al Moe", "M8", "48.123", "0.817", "39.316491"}));
    EXPECT_NEAR(moe.indexTime, 48.123 * 0.817, 1e-12);
    const TourCandidateRow &nom = t.list(1).at(2);
    EXPECT_EQ(nom.member, QString());
    EXPECT_FALSE(nom.winner);
    EXPECT_FALSE(nom.ticked);

    // The Super list of heat 3 holds the one car of that heat.
    ASSERT_TRUE(t.buildLists(QStringLiteral("SUPER"), db::TourRanking::Total, 32));
    EXPECT_EQ(cars(t.list(3)), QStringList({"8XS+!"}));
    EXPECT_TRUE(t.list(4).empty());
}

// Random placing: new cars take free slots of the block, and no bye rows are
// written; a car taken out leaves the table and the rows left are numbered
// again from 1 in slot order (out of the block); more cars than free slots
// end the draw and name the cars left over.
TEST_P(TourChallengeTest, RandomPlacingInTheBlock)
{
    for (int i = 1; i <= 9; ++i)
        car("STR", QString::number(i), "L" + QString::number(i), 40.0 + i);
    TourChallenge t(db(), winners_);
    QRandomGenerator rng(7);
    t.draw = [&](int bound) { return int(rng.bounded(bound)); };
    ASSERT_TRUE(t.buildLists("SUPER", db::TourRanking::Total, 8));
    for (int i = 0; i < 3; ++i)
        t.setTicked(1, i, true);
    t.update();
    EXPECT_EQ(messages_.messages.last(), "SUPER Challenge Table Updated");
    const std::map<int, QString> placed = bracketOf("SUPER");
    ASSERT_EQ(placed.size(), 3u);
    QStringList inSlotOrder;
    for (const auto &[slot, c] : placed) {
        EXPECT_GE(slot, 49);
        EXPECT_LE(slot, 56);
        EXPECT_NE(c, "BYE");
        inSlotOrder << c;
    }
    EXPECT_EQ(listed("STR", "2"), 1);

    // The second car out: the two left become 1 and 2 in their slot order.
    t.setTicked(1, 1, false);
    t.update();
    inSlotOrder.removeAll("2STR");
    EXPECT_EQ(bracketOf("SUPER"), (std::map<int, QString>{{1, inSlotOrder.at(0)}, {2, inSlotOrder.at(1)}}));
    EXPECT_EQ(listed("STR", "2"), 1); // only Reset clears the marks

    // All nine ticked: the two stay at 1 and 2, the seven others take seven
    // of the eight slots 49 to 56.
    tickAll(t);
    t.update();
    std::map<int, QString> after = bracketOf("SUPER");
    EXPECT_EQ(after.size(), 9u);
    int inBlock = 0;
    for (const auto &[slot, c] : after)
        inBlock += slot >= 49 && slot <= 56 ? 1 : 0;
    EXPECT_EQ(inBlock, 7);

    // A 4-car Bonus Challenge of nine ticked cars: four are placed in 57 to
    // 60, the five others named.
    ASSERT_TRUE(t.buildLists("BONUS", db::TourRanking::Total, 4));
    tickAll(t);
    t.update();
    after = bracketOf("BONUS");
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after.begin()->first, 57);
    EXPECT_EQ(after.rbegin()->first, 60);
    ASSERT_GE(messages_.messages.size(), 2);
    EXPECT_TRUE(messages_.messages.at(messages_.messages.size() - 2).startsWith("No free slot is left in the bracket for "));
}

// Without random placing the positions continue after the highest one the
// type had; Reset asks, then deletes the type's rows and every mark.
TEST_P(TourChallengeTest, PlacingInOrderAndReset)
{
    for (int i = 1; i <= 3; ++i)
        car("AS", QString::number(i), "L", 40.0 + i);
    run("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn)"
        " VALUES ('SUPER', 5, '99', 'X', 'Other', 1)");
    TourChallenge t(db(), winners_);
    t.randomPlacing = false;
    ASSERT_TRUE(t.buildLists("SUPER", db::TourRanking::Total, 32));
    t.update(); // nothing ticked
    EXPECT_EQ(bracketOf("SUPER").size(), 1u);
    tickAll(t);
    t.update();
    EXPECT_EQ(bracketOf("SUPER"), (std::map<int, QString>{{5, "99X"}, {6, "1AS"}, {7, "2AS"}, {8, "3AS"}}));
    EXPECT_DOUBLE_EQ(ExecuteSql(db(), "SELECT ChalDialIn FROM Challenge WHERE ChalCarNo = '2'").scalar().toDouble(), 42.0);

    messages_.answers = {Answer::No, Answer::Yes};
    t.reset();
    EXPECT_EQ(bracketOf("SUPER").size(), 4u);
    t.reset();
    EXPECT_TRUE(bracketOf("SUPER").empty());
    EXPECT_EQ(listed("AS", "1"), 0);
    EXPECT_EQ(messages_.messages.mid(messages_.messages.size() - 2),
              QStringList({"Confirm DELETING ALL SUPER entries", "Confirm DELETING ALL SUPER entries"}));

    // The lists keep their ticks after Reset: Update writes them again.
    t.setTicked(1, 2, false);
    t.update();
    EXPECT_EQ(bracketOf("SUPER"), (std::map<int, QString>{{1, "1AS"}, {2, "2AS"}}));
    // The first car out and the third in, in one Update: 2AS is numbered 1
    // again, and 3AS takes the position counted at the start (3).
    t.setTicked(1, 0, false);
    t.setTicked(1, 2, true);
    t.update();
    EXPECT_EQ(bracketOf("SUPER"), (std::map<int, QString>{{1, "2AS"}, {3, "3AS"}}));
    EXPECT_EQ(listed("AS", "1"), 1); // taken out, still marked
}

// The heat buttons move within the event's run heats.
TEST_P(TourChallengeTest, HeatButtons)
{
    TourChallenge t(db(), winners_);
    ASSERT_TRUE(t.buildLists("SUPER", db::TourRanking::Total, 32));
    t.previousHeat();
    EXPECT_EQ(t.shownHeat(), 1);
    t.nextHeat();
    EXPECT_EQ(t.heatCaption(), "Heat: 2");
    t.nextHeat(); // the highest run heat is 2
    EXPECT_EQ(t.shownHeat(), 2);
    t.previousHeat();
    EXPECT_EQ(t.heatCaption(), "Heat: 1");
}

VM_INSTANTIATE_ENGINES(TourChallengeTest);

} // namespace
} // namespace vm::test

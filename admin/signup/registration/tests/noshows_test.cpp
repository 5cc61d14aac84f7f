// Moving and removing no-shows: the check-in column the event is set to
// use, the runs test by class and car number, free car numbers in the
// target class, refusals, and entries changed on another PC meanwhile.
#include "noshows.h"

#include "entrants/tests/entranttestutil.h"
#include "fixtures.h"

#include <QRegularExpression>

#include <atomic>
#include <thread>

using namespace vm;
using namespace vm::registration;
using vm::test::addEntrant;
using vm::test::addRun;
using vm::test::rows;

namespace {

class NoShows : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        for (const char *cls : {"SS", "NS", "ST", "SX"})
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Name, Class_Scoring,"
                                                        " Cl_Array_Position) VALUES (?, ?, 0, ?)"),
                                   {QString::fromUtf8(cls), QString::fromUtf8(cls), position_++})
                            .ok());
        fill();
    }
    // The entrants and their runs, afresh.
    void fill()
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Driver")).ok());
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes")).ok());
        // class, car, member, check-in mark (nullptr: null), has runs
        struct Row {
            const char *cls, *car, *member, *in;
            bool runs;
        } entrants[] = {
            {"SS", "12", "M1", "R", true},  {"SS", "5", "M2", "", false},  {"NS", "12", "M3", "R", true},
            {"ST", "12", "M4", nullptr, false}, {"ST", "8", "M5", "r", true}, {"NS", "9", "M6", nullptr, false},
            {"SS", "14", "", "", false},    {"SS", "15", "", "R", true},   {"SX", "5", "M7", "R", false},
        };
        for (const Row &e : entrants) {
            addEntrant(db(), QString::fromUtf8(e.cls), QString::fromUtf8(e.car), QString::fromUtf8(e.member),
                       QStringLiteral("N") + QString::fromUtf8(e.car), QStringLiteral("L") + QString::fromUtf8(e.cls));
            setMark(QStringLiteral("Dr_CheckIn"), e.cls, e.car, e.in);
            if (e.runs)
                addRun(db(), QString::fromUtf8(e.cls), QString::fromUtf8(e.car), QString::fromUtf8(e.member), 1, 40.0);
        }
    }
    void setMark(const QString &column, const char *cls, const char *car, const char *mark)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET %1 = ? WHERE DR_ClassDes = ? AND DR_Number = ?").arg(column),
                               {mark ? QVariant(QString::fromUtf8(mark)) : QVariant(QMetaType(QMetaType::QString)),
                                QString::fromUtf8(cls), QString::fromUtf8(car)})
                        .ok());
    }
    QStringList entries()
    {
        return rows(db(), QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No FROM Driver ORDER BY DR_ID"));
    }
    QStringList runs() { return rows(db(), QStringLiteral("SELECT CT_ClassDes, CT_DR_Number, CT_MemberID FROM CombTimes ORDER BY CT_ID")); }
    int run(NoShowMode mode, const QString &target, QStringList *status, QStringList *messages,
            const QString &column = QStringLiteral("Dr_CheckIn"))
    {
        return RunNoShows(
            db(), column, mode, target, [this](const QString &q) { asked_ << q; return true; },
            [messages](const QString &m) { *messages << m; }, [status](const QString &s) { *status << s; });
    }
    int position_ = 100;
    QStringList asked_;
};

// Entries without runs of their car move into the target class: a free
// number stays, a taken one becomes a number no entry uses; the entry
// already in the target class and runs of other entries stay put.
TEST_P(NoShows, MovesEntriesWithoutRuns)
{
    const QStringList runsBefore = runs();
    QStringList status, messages;
    EXPECT_EQ(run(NoShowMode::MoveNoRuns, QStringLiteral("NS"), &status, &messages), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(asked_, (QStringList{"Confirm Moving No Show Drivers", "Ready to move 4 Drivers to NS"}));
    ASSERT_EQ(status.size(), 4);
    EXPECT_EQ(status[0], QStringLiteral("Moved 5 SS, N5 LSS To NS"));
    const QRegularExpression renumbered(QStringLiteral("^Moved 12 ST, N12 LST To NS \\(Number (\\d+)$"));
    const QRegularExpressionMatch m = renumbered.match(status[1]);
    ASSERT_TRUE(m.hasMatch()) << status[1].toStdString();
    EXPECT_EQ(status[2], QStringLiteral("Moved 14 SS, N14 LSS To NS"));
    const QRegularExpressionMatch m2 = QRegularExpression(QStringLiteral("^Moved 5 SX, N5 LSX To NS \\(Number (\\d+)$")).match(status[3]);
    ASSERT_TRUE(m2.hasMatch()) << status[3].toStdString();
    const QString n1 = m.captured(1), n2 = m2.captured(1);
    EXPECT_EQ(entries(), (QStringList{"SS | 12 | 12 | M1", "NS | 5 | 5 | M2", "NS | 12 | 12 | M3",
                                      "NS | " + n1 + " | " + n1 + " | M4", "ST | 8 | 8 | M5", "NS | 9 | 9 | M6",
                                      "NS | 14 | 14 | ", "SS | 15 | 15 | ", "NS | " + n2 + " | " + n2 + " | M7"}));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT COUNT(*) FROM Driver GROUP BY DR_ClassDes, DR_Number HAVING COUNT(*) > 1")),
              QStringList());
    EXPECT_EQ(runs(), runsBefore);
}

// Entries not checked in ('R' alone counts, not 'r', '' or null) are
// removed, in any class; their runs stay.
TEST_P(NoShows, RemovesEntriesNotCheckedIn)
{
    const QStringList runsBefore = runs();
    QStringList status, messages;
    EXPECT_EQ(run(NoShowMode::RemoveNotCheckedIn, QStringLiteral("NS"), &status, &messages), 2);
    EXPECT_EQ(asked_, (QStringList{"Confirm Removing No Show Drivers", "Ready to remove 5 Drivers"}));
    EXPECT_EQ(status, (QStringList{"Removed 5 SS, N5 LSS", "Removed 12 ST, N12 LST", "Removed 8 ST, N8 LST",
                                   "Removed 9 NS, N9 LNS", "Removed 14 SS, N14 LSS"}));
    EXPECT_EQ(entries(), (QStringList{"SS | 12 | 12 | M1", "NS | 12 | 12 | M3", "SS | 15 | 15 | ", "SX | 5 | 5 | M7"}));
    EXPECT_EQ(runs(), runsBefore);
}

// The check-in column is the one the event is set to use; a setting that
// names no text column of Driver is refused and nothing is written.
TEST_P(NoShows, UsesTheConfiguredCheckInColumn)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET Dr_Prize_Amount = 'R'")).ok());
    setMark(QStringLiteral("Dr_Prize_Amount"), "SX", "5", "");
    QStringList status, messages;
    EXPECT_EQ(run(NoShowMode::RemoveNotCheckedIn, QStringLiteral("NS"), &status, &messages, QStringLiteral("dr_prize_amount")), 2);
    EXPECT_EQ(status, QStringList{"Removed 5 SX, N5 LSX"});

    const QStringList before = entries();
    for (const char *column : {"No_Such_Column", "DR_Number_Int", "Dr_CheckIn = 'R' OR 1=1 --"}) {
        QStringList s, msgs;
        EXPECT_EQ(run(NoShowMode::RemoveNotCheckedIn, QStringLiteral("NS"), &s, &msgs, QString::fromUtf8(column)), 0);
        ASSERT_EQ(msgs.size(), 1) << column;
        EXPECT_TRUE(msgs[0].startsWith(QStringLiteral("Cannot read the drivers of this event: "))) << msgs[0].toStdString();
        EXPECT_TRUE(s.isEmpty());
    }
    EXPECT_EQ(entries(), before);
}

// Each refusal writes nothing and answers before the "Ready" question.
TEST_P(NoShows, RefusalsWriteNothing)
{
    struct Case {
        const char *setUp; // a statement run first
        NoShowMode mode;
        const char *target, *message;
    } cases[] = {
        {"UPDATE Driver SET Dr_CheckIn = ''", NoShowMode::MoveNotCheckedIn, "NS", "No Drivers are checked in, Cannot move all drivers"},
        {"UPDATE Driver SET Dr_CheckIn = 'r'", NoShowMode::RemoveNotCheckedIn, "NS", "No Drivers are checked in, Cannot move all drivers"},
        {"UPDATE Driver SET Dr_CheckIn = 'R'", NoShowMode::MoveNotCheckedIn, "NS", "No Drivers Found"},
        {"DELETE FROM Driver WHERE DR_ClassDes <> 'NS' AND DR_Number IN ('5', '14', '12')", NoShowMode::MoveNoRuns, "NS",
         "No Drivers to move"},
        {"DELETE FROM Driver WHERE DR_ClassDes <> 'NS' AND DR_Number IN ('5', '14', '12')", NoShowMode::RemoveNoRuns, "NS",
         "No Drivers to move"},
        {"DELETE FROM CombTimes", NoShowMode::MoveNoRuns, "NS", "No Drivers have run times, cannot move all drivers"},
        {"DELETE FROM CombTimes", NoShowMode::RemoveNoRuns, "SS", "No Drivers have run times, cannot move all drivers"},
    };
    for (const Case &c : cases) {
        fill();
        ASSERT_TRUE(ExecuteSql(db(), QString::fromUtf8(c.setUp)).ok()) << c.setUp;
        const QStringList before = entries();
        QStringList status, messages;
        asked_.clear();
        EXPECT_EQ(run(c.mode, QString::fromUtf8(c.target), &status, &messages), 0) << c.message;
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)}) << c.setUp;
        EXPECT_EQ(asked_.size(), 1) << c.setUp;
        EXPECT_TRUE(status.isEmpty());
        EXPECT_EQ(entries(), before) << c.setUp;
    }
}

// Cancel at "Ready ..." writes nothing, and OK again lists the same entries;
// an entry another PC changed since it was listed is left alone.
TEST_P(NoShows, CancelAndEntriesChangedMeanwhile)
{
    const QStringList before = entries();
    int question = 0;
    QStringList status;
    EXPECT_EQ(RunNoShows(db(), QStringLiteral("Dr_CheckIn"), NoShowMode::RemoveNoRuns, QStringLiteral("NS"),
                         [&](const QString &) { return ++question < 2; }, [](const QString &) {},
                         [&](const QString &s) { status << s; }),
              0);
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(status.isEmpty());
    const NoShowPlan first = PlanNoShows(db(), QStringLiteral("Dr_CheckIn"), NoShowMode::RemoveNoRuns, QStringLiteral("NS"));
    const NoShowPlan again = PlanNoShows(db(), QStringLiteral("Dr_CheckIn"), NoShowMode::RemoveNoRuns, QStringLiteral("NS"));
    ASSERT_EQ(first.items.size(), 4);
    ASSERT_EQ(again.items.size(), first.items.size());
    for (int i = 0; i < first.items.size(); ++i)
        EXPECT_EQ(again.items[i].id, first.items[i].id);

    // Another PC gives the first listed entry a new car number.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Number = '55' WHERE DR_ID = ?"), {first.items[0].id}).ok());
    const NoShowStep step = ProcessNoShow(db(), NoShowMode::RemoveNoRuns, first.items[0], QStringLiteral("NS"));
    EXPECT_FALSE(step.ok);
    EXPECT_EQ(step.status, QStringLiteral("Not changed 5 SS, N5 LSS: changed or removed on another PC"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT DR_Number FROM Driver WHERE DR_ID = ?"), {first.items[0].id}), QStringList{"55"});
}

// Two PCs move two entries holding the same car number into one class at
// the same moment: both moves happen, and the class never holds the number
// twice (the second takes a free number).
TEST_P(NoShows, TwoPcsMovingTheSameNumberIntoOneClass)
{
    for (int round = 0; round < 4; ++round) {
        fill();
        const NoShowPlan plan = PlanNoShows(db(), QStringLiteral("Dr_CheckIn"), NoShowMode::MoveNoRuns, QStringLiteral("NS"));
        QVector<NoShowItem> fives;
        for (const NoShowItem &i : plan.items)
            if (i.number == QLatin1String("5"))
                fives << i;
        ASSERT_EQ(fives.size(), 2);
        std::atomic<int> moved{0};
        QStringList lines[2];
        auto pc = [&](int k) {
            DbConnection c = event().open();
            const NoShowStep step = ProcessNoShow(c, NoShowMode::MoveNoRuns, fives[k], QStringLiteral("NS"));
            lines[k] << step.status;
            moved += step.ok ? 1 : 0;
        };
        std::thread a(pc, 0), b(pc, 1);
        a.join();
        b.join();
        EXPECT_EQ(moved.load(), 2) << lines[0].join(u'|').toStdString() << " / " << lines[1].join(u'|').toStdString();
        EXPECT_EQ(rows(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'NS' AND DR_ZOVA_No IN ('M2', 'M7')")),
                  QStringList{"2"});
        EXPECT_EQ(rows(db(), QStringLiteral("SELECT DR_Number FROM Driver GROUP BY DR_ClassDes, DR_Number HAVING COUNT(*) > 1")),
                  QStringList());
    }
}

TEST_P(NoShows, TargetClassesLeaveOutIndexOnlyClasses)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Name, Class_Scoring, Cl_Array_Position)"
                                                " VALUES ('IDX', 'IDX', 99, ?)"),
                           {position_++})
                    .ok());
    const QStringList classes = NoShowTargetClasses(db());
    EXPECT_FALSE(classes.contains(QStringLiteral("IDX")));
    const int ss = classes.indexOf(QStringLiteral("SS"));
    ASSERT_GE(ss, 0);
    EXPECT_EQ(classes.mid(ss, 4), (QStringList{"SS", "NS", "ST", "SX"}));
}

VM_INSTANTIATE_ENGINES(NoShows);

} // namespace

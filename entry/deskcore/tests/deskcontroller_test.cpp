// The desk without a window: a view that only records, an event on both
// engines. Times from the keyboard and the start tree reach the finish list
// and the stored rows through the controller alone.
#include "deskcore/deskcontroller.h"
#include "deskcore/tests/recordingview.h"

#include "recording/finishlist.h"
#include "timerlink/treetimes.h"

#include "core/announcerecord.h"
#include "core/profile.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vm::test
{
namespace
{

namespace C = FinishColumn;

// The timer port of the start-up: none without switches (the profile's
// port); port 1 with other switches and no "/PORT="; the "/PORT=" value
// otherwise, 0 included, which leaves the profile's port as it is.
TEST(DeskCommandLineTest, TimerPortOfTheSwitches)
{
    struct Case {
        QStringList args;
        const char *port;
        const char *side;
    } cases[] = {
        { {}, "", "" },
        { { QStringLiteral("/TIMER=B") }, "1", "B" },
        { { QStringLiteral("/PORT=3"), QStringLiteral("/TIMER=2") }, "3", "2" },
        { { QStringLiteral("/port=4") }, "4", "" },
        { { QStringLiteral("/PORT=0") }, "0", "" },
        { { QStringLiteral("/PORT=") }, "0", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const DeskCommandLine cmd = ParseDeskCommandLine(c.args);
        EXPECT_EQ(TimerPortSwitch(cmd).toStdString(), c.port);
        EXPECT_EQ(cmd.side.toStdString(), c.side);
    }
}

class DeskControllerTest : public EventTest
{
protected:
    std::unique_ptr<DeskController> open() { return OpenDeskWithoutWindow(folder(), event().name(), view); }
    QStringList stored()
    {
        const SqlResult r = ExecuteSql(db(),
            QStringLiteral("SELECT FN_DrNum, FN_Time, FN_RT, FN_60ft FROM Finish ORDER BY FN_Order"));
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << QStringList { r.value(i, 0).toString().trimmed(), r.value(i, 1).toString().trimmed(),
                       r.value(i, 2).toString().trimmed(), r.value(i, 3).toString().trimmed() }
                       .join(u' ')
                       .trimmed();
        return out;
    }
    RecordingView view;
};

TEST_P(DeskControllerTest, TimesAndTreeTimesReachTheStoredRowsWithoutAWindow)
{
    for (const char *number : { "57", "12" }) {
        const SqlResult r = ExecuteSql(db(),
            QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, Dr_DSQ)"
                           " VALUES ('STS', ?, 'Ann', 'Lee', 0)"),
            { QString::fromLatin1(number) });
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
    // A drag-start event: its finish rows keep the tree's times.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = 1")).ok());
    auto c = open();
    c->desk().loadFinishList();
    for (const char *car : { "57STS", "12STS" }) {
        int position = c->finishList().dataRowCount() + 1;
        ASSERT_EQ(c->desk().addCarToFinishListBox(QString::fromLatin1(car), position), AddCarResult::Added);
    }

    // The start tree's times, as typed events, to the first rows without one.
    FinishListTreeTimes tree(*c);
    const auto reaction = tree.takeReactionTime({ QStringLiteral("0.512"), false, false });
    ASSERT_TRUE(reaction.has_value());
    EXPECT_EQ(reaction->carNo, QStringLiteral("57"));
    const auto sixty = tree.takeSixtyFtTime({ QStringLiteral("2.101") });
    ASSERT_TRUE(sixty.has_value());
    EXPECT_EQ(sixty->carNo, QStringLiteral("57"));

    // A time typed at the keyboard goes through the timer link to the
    // recorder and the first waiting row.
    c->timing().takeTypedTime(QStringLiteral("45.123"));
    EXPECT_EQ(c->finishList().cell(1, C::Time).trimmed(), QStringLiteral("45.123"));
    EXPECT_EQ(c->finishList().cell(1, C::RT), QStringLiteral("0.512"));
    EXPECT_EQ(stored(), (QStringList { QStringLiteral("57 45.123 0.512 2.101"), QStringLiteral("12") }));
    const SqlResult runs = ExecuteSql(db(), QStringLiteral("SELECT CT_RT FROM CombTimes WHERE CT_DR_Number = '57'"));
    ASSERT_TRUE(runs.ok()) << runs.error.toStdString();
    ASSERT_EQ(runs.size(), size_t(1));
    EXPECT_DOUBLE_EQ(runs.value(0, 0).toDouble(), 0.512);

    // A text that is no time stores nothing.
    c->timing().takeTypedTime(QStringLiteral("4x"));
    EXPECT_EQ(stored(), (QStringList { QStringLiteral("57 45.123 0.512 2.101"), QStringLiteral("12") }));
    EXPECT_TRUE(view.problems.isEmpty());
}

TEST_P(DeskControllerTest, ConesAndWordsAfterTheFinishPostTheEntrantsNoticeRowAndFile)
{
    ASSERT_TRUE(ExecuteSql(db(),
        QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, Dr_DSQ)"
                       " VALUES ('STS', '57', 'M57', 'Ann', 'Lee', 0)"))
                    .ok());
    auto c = open();
    c->desk().loadFinishList();
    int position = 1;
    ASSERT_EQ(c->desk().addCarToFinishListBox(QStringLiteral("57STS"), position), AddCarResult::Added);
    c->timing().takeTypedTime(QStringLiteral("45.123"));
    ASSERT_EQ(c->finishList().cell(1, C::Time).trimmed(), QStringLiteral("45.123"));
    const QString notice = AnnounceFolder() + QStringLiteral("/") + EntrantUpdateFileName(QStringLiteral("STS"),
                                                                                      QStringLiteral("M57"));
    auto updates = [&] {
        return ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_ClassDes = 'STS'"
                                               " AND AN_MemberID = 'M57' AND COALESCE(AN_TimeStamp, '') = ''"))
            .scalar()
            .toInt();
    };
    EXPECT_FALSE(QFile::exists(notice));
    for (const char *word : { "+", "DNF" }) {
        SCOPED_TRACE(word);
        const int before = updates();
        QFile::remove(notice);
        ASSERT_EQ(c->desk().updateFinishCar(QString::fromLatin1(word), 1), PenaltyResult::Applied);
        EXPECT_EQ(updates(), before + 1);
        RunNotice rec;
        ASSERT_EQ(ReadAnnounceFile(notice, &rec), AnnounceFileStatus::Ok);
        EXPECT_TRUE(IsEntrantUpdate(rec));
        EXPECT_EQ(rec.classDes, QStringLiteral("STS"));
        EXPECT_EQ(rec.memberId, QStringLiteral("M57"));
    }
}

VM_INSTANTIATE_ENGINES(DeskControllerTest);

} // namespace
} // namespace vm::test

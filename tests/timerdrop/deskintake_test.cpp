// What VmTimer sends, taken in by the timing desk through its own drop-file
// reader on its main tick, on both engines: a typed time reaches the first
// waiting car and its stored run; raw start and finish lines of a trigger
// timer are paired into the car's time.
#include "timersender.h"

#include "deskcore/deskcontroller.h"
#include "deskcore/tests/recordingview.h"
#include "recording/finishlist.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace vm::test {
namespace {

namespace C = FinishColumn;
using tools::DropForm;
using tools::TimerSender;

class TimerToDesk : public EventTest {
protected:
    std::unique_ptr<DeskController> open(const char *timerType)
    {
        auto c = OpenDeskWithoutWindow(folder(), event().name(), view,
                                       QStringLiteral("TimerType=") + QLatin1String(timerType) + QStringLiteral("\r\n"));
        for (const char *number : {"57", "12"}) {
            ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, Dr_DSQ)"
                                            " VALUES ('STS', ?, 'Ann', 'Lee', 0)"),
                       {QString::fromLatin1(number)});
        }
        c->desk().loadFinishList();
        for (const char *car : {"57STS", "12STS"}) {
            int position = c->finishList().dataRowCount() + 1;
            EXPECT_EQ(c->desk().addCarToFinishListBox(QString::fromLatin1(car), position), AddCarResult::Added);
        }
        return c;
    }
    void send(DropForm form, const QString &text)
    {
        const tools::TimerSendResult r = TimerSender().send({form, text, {}, {}, {}});
        ASSERT_TRUE(r.sent) << r.status.toStdString();
    }
    QStringList storedRuns()
    {
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT CT_DR_Number, CT_Time FROM CombTimes"
                                                            " ORDER BY CT_DR_Number"));
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << r.value(i, 0).toString().trimmed() + QLatin1Char(' ')
                       + QString::number(r.value(i, 1).toDouble(), 'f', 3);
        return out;
    }
    RecordingView view;
};

TEST_P(TimerToDesk, ATypedTimeIsStoredForTheFirstWaitingCar)
{
    auto c = open("JAC");
    send(DropForm::Time, QStringLiteral("45.123"));
    c->timing().tick();
    EXPECT_FALSE(QFileInfo::exists(DataFolder::filePath(QStringLiteral("timeSend.xxx"))));
    EXPECT_EQ(c->finishList().cell(1, C::Time).trimmed(), QStringLiteral("45.123"));
    EXPECT_EQ(storedRuns(), QStringList{QStringLiteral("57 45.123")});
    send(DropForm::Time, QStringLiteral("46.5"));
    c->timing().tick();
    EXPECT_EQ(storedRuns(), (QStringList{QStringLiteral("12 46.500"), QStringLiteral("57 45.123")}));
    EXPECT_TRUE(view.problems.isEmpty());
}

TEST_P(TimerToDesk, RawStartAndFinishLinesArePairedIntoTheCarsTime)
{
    auto c = open("CHRONO");
    send(DropForm::TimerLine, QStringLiteral("A001000"));
    c->timing().tick();
    send(DropForm::TimerLine, QStringLiteral("B046123"));
    c->timing().tick();
    EXPECT_EQ(c->finishList().cell(1, C::Time).trimmed(), QStringLiteral("45.123"));
    EXPECT_EQ(storedRuns(), QStringList{QStringLiteral("57 45.123")});
}

VM_INSTANTIATE_ENGINES(TimerToDesk);

} // namespace
} // namespace vm::test

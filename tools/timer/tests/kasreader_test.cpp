// VmTimer's two-car form as the two-lane program reads it: the file the
// desk's drop-file reader finds, its first line cut by VmKas's own line
// reader into the two car entries and the timer line, which then fills the
// timer input buffer with the timer's line end. Noise around valid entries
// never lets that reader see other cars or another timer line than typed.
#include "timersender.h"
#include "noise.h"

#include "engine/timerinput.h"
#include "timerlink/dropfile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vm::tools {
namespace {

TEST(TwoCarForm, ReadByTheTwoLaneProgram)
{
    QTemporaryDir dir;
    const TimerSendResult sent =
        TimerSender(dir.path()).send({DropForm::TwoCars, QStringLiteral("300500 00600"), QStringLiteral(" 12STS"),
                                      QStringLiteral("7GS "), {}});
    ASSERT_TRUE(sent.sent) << sent.status.toStdString();

    DropFileReader reader;
    const DropFilePoll poll = reader.poll(dir.path(), 0, QStringLiteral("A"));
    ASSERT_EQ(poll.lines.size(), 1);
    const auto line = twolane::ParseDropLine(poll.lines.first());
    ASSERT_TRUE(line.has_value());
    ASSERT_TRUE(line->cars.has_value());
    EXPECT_EQ((*line->cars)[0], QStringLiteral("12STS"));
    EXPECT_EQ((*line->cars)[1], QStringLiteral("7GS"));
    EXPECT_EQ(line->timerLine, QStringLiteral("300500 00600"));

    twolane::KasSettings settings;
    twolane::TreeLog treeLog;
    twolane::SerialLog serialLog;
    twolane::TimerInput input(settings, treeLog, serialLog);
    input.feedLine(line->timerLine);
    EXPECT_EQ(input.buffer(), QByteArray("300500 00600") + settings.lineEnd.toLatin1());

    // A plain timer line (no cars) is read as such too.
    ASSERT_TRUE(TimerSender(dir.path()).send({DropForm::TimerLine, QStringLiteral("B046123"), {}, {}, {}}).sent);
    const DropFilePoll second = reader.poll(dir.path(), 0, QStringLiteral("A"));
    ASSERT_EQ(second.lines.size(), 1);
    const auto plain = twolane::ParseDropLine(second.lines.first());
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->cars.has_value());
    EXPECT_EQ(plain->timerLine, QStringLiteral("B046123"));
}

TEST(TwoCarForm, NoiseNeverGivesTheReaderOtherCarsOrAnotherTimerLine)
{
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString left = test::WithNoise(QStringLiteral("12STS"));
        const QString right = test::WithNoise(QStringLiteral("7GS"));
        const QString timer = test::WithNoise(QStringLiteral("300500 00600"));
        const DropLine d = TwoCarDropLine(left, right, timer);
        if (!d.ok)
            continue;
        ++accepted;
        EXPECT_FALSE(d.line.contains(QLatin1Char('\r')) || d.line.contains(QLatin1Char('\n')));
        const auto read = twolane::ParseDropLine(d.line);
        ASSERT_TRUE(read.has_value() && read->cars.has_value()) << d.line.toStdString();
        EXPECT_EQ((*read->cars)[0], left.trimmed());
        EXPECT_EQ((*read->cars)[1], right.trimmed());
        EXPECT_EQ(read->timerLine, timer);
    }
    EXPECT_GT(accepted, 0);
}

} // namespace
} // namespace vm::tools

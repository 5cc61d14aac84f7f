// VmTimer's drop file as the two-lane program reads it, on both engines:
// VmKas in its test mode hands the two car entries on and feeds the timer
// line half a second later, or feeds a timer line sent alone at once. Noise
// around valid entries never lets its line reader see other cars or another
// timer line than typed.
#include "timersender.h"
#include "tools/timer/tests/noise.h"

#include "engine/kasdesk.h"
#include "engine/timerinput.h"
#include "timerlink/dropline.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace vm::tools {
namespace {

// VmKas started on a two-lane event, in its test mode.
class TimerToKas : public vm::test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
};

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

TEST_P(TimerToKas, TheTwoCarFormAndATimerLineAreTakenByTheTwoLaneProgram)
{
    twolane::KasDesk desk(dataPath(QStringLiteral("VmKas.ECF")));
    desk.readSettings();
    ASSERT_EQ(desk.startUp(event().name()), twolane::KasStartOutcome::Started);
    desk.setTestMode(true);
    QStringList cars;
    QObject::connect(&desk, &twolane::KasDesk::dropCars,
                     [&](const QString &l, const QString &r) { cars = QStringList{l, r}; });
    const QString lineEnd = desk.settings().lineEnd;

    // Two cars, then their timer line half a second later.
    TimerSendResult sent = TimerSender().send({DropForm::TwoCars, QStringLiteral("30511052200"),
                                               QStringLiteral(" 12 SS"), QStringLiteral("7 A "), {}});
    ASSERT_TRUE(sent.sent) << sent.status.toStdString();
    desk.readDropFile();
    EXPECT_EQ(cars, (QStringList{QStringLiteral("12 SS"), QStringLiteral("7 A")}));
    // The line as it reaches the input buffer (the desk's own tick may take
    // it from there right after).
    QList<QByteArray> fed;
    QObject::connect(&desk, &twolane::KasDesk::shellChanged, [&] {
        if (!desk.input().buffer().isEmpty())
            fed << desk.input().buffer();
    });
    const QByteArray expected = QByteArray("30511052200") + lineEnd.toLatin1();
    EXPECT_TRUE(waitFor([&] { return fed.contains(expected); }))
        << QByteArrayList(fed).join('|').toStdString() << " now: " << desk.input().buffer().toStdString();

    // A timer line alone goes straight into the input buffer.
    desk.input().clear();
    ASSERT_TRUE(TimerSender().send({DropForm::TimerLine, QStringLiteral("B046123"), {}, {}, {}}).sent);
    desk.readDropFile();
    EXPECT_EQ(desk.input().buffer(), QByteArray("B046123") + lineEnd.toLatin1());
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("timeSend.xxx"))));
}

VM_INSTANTIATE_ENGINES(TimerToKas);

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
        const auto read = ParseCarsDropLine(d.line);
        ASSERT_TRUE(read.has_value() && read->cars.has_value()) << d.line.toStdString();
        EXPECT_EQ((*read->cars)[0], left.trimmed());
        EXPECT_EQ((*read->cars)[1], right.trimmed());
        EXPECT_EQ(read->timerLine, timer);
    }
    EXPECT_GT(accepted, 0);
}

} // namespace
} // namespace vm::tools

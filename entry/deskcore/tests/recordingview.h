#pragma once
// The desk's view for tests that drive the desk without its window: it only
// records what the desk asks of it. OpenDeskWithoutWindow starts a desk on
// an event with that view, its timer port pointing nowhere and its tick
// stopped (the test runs the ticks).
#include "deskcore/deskcontroller.h"
#include "deskcore/deskstartup.h"

#include "core/profile.h"

#include <gtest/gtest.h>
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

namespace vm::test
{

class RecordingView : public DeskView
{
public:
    int selectedFinishRow() const override { return selected; }
    void selectFinishRow(int row) override { selected = row; }
    void hiliteFinishRow() override { }
    void scrollFinishListToEnd() override { }
    void focusFinishList() override { }
    void showCarOnCourseClock(int, qint64) override { }
    void showOneStartClock(const QString &) override { }
    void showPortStatus(DeskPort, const QString &) override { }
    void setPortLabelsVisible(DeskPort, bool) override { }
    QString barcodeBuffer() const override { return buffer; }
    void setBarcodeBuffer(const QString &text) override { buffer = text; }
    void appendDebugText(const QString &text) override { debug << text; }
    void setPausedLook(bool) override { }
    void showNoticeProblem(const QString &text) override { problems << text; }
    void refreshRunsRemaining() override { }
    void printFinishRowTimeSlip(int row) override { slips << row; }
    void beep() override { ++beeps; }

    int selected = 0;
    QString buffer;
    QStringList debug, problems;
    QList<int> slips;
    int beeps = 0;
};

// `profileExtra`: more profile lines ("TimerType=CHRONO\r\n").
inline std::unique_ptr<DeskController> OpenDeskWithoutWindow(const QString &folder, const QString &eventName,
    DeskView &view, const QString &profileExtra = QString())
{
    const QString profile = folder + QStringLiteral("/VmEntry.ECF");
    QString error;
    EXPECT_TRUE(SaveProfileText(
        QStringLiteral("JACComPort=/nonexistent/timer\r\nTimerInterval=10000\r\n") + profileExtra, profile, &error))
        << error.toStdString();
    auto st = std::make_unique<DeskStartup>();
    EXPECT_EQ(st->readProfile(profile), StartupOutcome::Ready);
    EXPECT_EQ(st->openEvent(eventName), StartupOutcome::Ready);
    EXPECT_EQ(st->readEvent(), StartupOutcome::Ready);
    auto c = std::make_unique<DeskController>(std::move(st), QStringLiteral("A"), view);
    c->timing().stopTick();
    return c;
}

} // namespace vm::test

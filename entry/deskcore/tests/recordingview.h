#pragma once
// The desk's view for tests that drive the desk without its window: it only
// records what the desk asks of it.
#include "deskcore/deskcontroller.h"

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

} // namespace vm::test

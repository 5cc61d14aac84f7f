#pragma once
// Fakes of the desk window, the audit log and the time intake, recording
// what the timer link does to them.

#include "timerlink/deskhooks.h"
#include "io/comport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace vm::test {

struct FakeAudit : AuditSink {
    QStringList lines;
    void WriteAuditLine(const QString &text) override { lines << text; }
};

struct FakeIntake : TimeIntake {
    QList<FinishedTime> times;
    std::function<void(const FinishedTime &)> also;
    // The store's answer to how far a drop file got (default: nothing of it).
    std::function<std::optional<int>(const QString &)> linesStored;
    QStringList done; // the drop files said to be done
    void takeFinishedTime(const FinishedTime &t) override
    {
        times << t;
        if (also)
            also(t);
    }
    std::optional<int> dropLinesStored(const QString &batch) override
    {
        return linesStored ? linesStored(batch) : std::optional<int>(0);
    }
    void dropFileDone(const QString &batch) override { done << batch; }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &t : times)
            out << t.text;
        return out;
    }
};

struct FakeHooks : DeskWindowHooks {
    using Row = std::array<QString, 13>;
    std::vector<Row> rows; // rows[0] is row 1
    int selected = 0;
    QStringList calls; // operations, in order
    QStringList debug;
    QList<FinishedTime> released;
    std::array<ChallengePaneView, 2> panes;
    int chalType = 0;
    struct Status { DeskPort port; PortState state; QString label, detail; };
    QList<Status> statuses;
    bool pausedLook = false;

    void addRow(const QString &num, const QString &cls, const QString &time = QString(), const QString &name = {})
    {
        Row r;
        r[FinishCol::Num] = num;
        r[FinishCol::Class] = cls;
        r[FinishCol::Time] = time;
        r[FinishCol::Name] = name;
        rows.push_back(r);
    }
    int finishRowCount() const override { return int(rows.size()); }
    QString finishCell(int row, int col) const override
    {
        return row >= 1 && row <= int(rows.size()) ? rows[row - 1][col] : QString();
    }
    void setFinishCell(int row, int col, const QString &t) override { rows.at(row - 1)[col] = t; }
    void writeBackFinishRow(int row) override { calls << QStringLiteral("writeBack %1").arg(row); }
    void clearFinishRowTime(int row) override
    {
        calls << QStringLiteral("clearTime %1").arg(row);
        rows.at(row - 1)[FinishCol::Time].clear();
    }
    int selectedFinishRow() const override { return selected; }
    void selectFinishRow(int row) override { selected = row; calls << QStringLiteral("select %1").arg(row); }
    void hiliteFinishRow() override { calls << QStringLiteral("hilite"); }
    void scrollFinishListToEnd() override { calls << QStringLiteral("scroll"); }
    int manualGridCar(const QString &car, const QString &cls) override
    {
        calls << QStringLiteral("manualGridCar %1 %2").arg(car, cls);
        if (car == QLatin1String("999"))
            return 0; // not an entrant
        addRow(car, cls);
        return int(rows.size());
    }
    int isCarOnGrid(const QString &car, const QString &cls) const override
    {
        for (int r = int(rows.size()); r >= 1 && r > int(rows.size()) - 10; --r)
            if (rows[r - 1][FinishCol::Num] == car && rows[r - 1][FinishCol::Class] == cls)
                return r;
        return 0;
    }
    void addCarToFinishListBox(const QString &entry, int row, const QString &mode) override
    {
        calls << QStringLiteral("addCar %1 %2 %3").arg(entry).arg(row).arg(mode);
    }
    void updateFinishCar(const QString &word) override { calls << QStringLiteral("updateFinishCar [%1]").arg(word); }
    void splitCarEntry(const QString &entry, QString &car, QString &cls) const override
    {
        SplitNumberAndClass(entry, car, cls);
    }
    void showCarOnCourseClock(int slot, qint64) override { calls << QStringLiteral("clock %1").arg(slot); }
    void showOneStartClock(const QString &) override {}
    int challengeType() const override { return chalType; }
    ChallengePaneView challengePane(int p) const override { return panes[p]; }
    void setChallengePaneRT(int p, const QString &t) override { panes[p].rt = t; }
    void setChallengePaneTime(int p, const QString &t) override { panes[p].time = t; }
    void portStatusChanged(DeskPort port, PortState state, const QString &label, const QString &detail) override
    {
        statuses << Status{port, state, label, detail};
    }
    void addBarCodeScan(const QString &scan) override { calls << QStringLiteral("scan ") + scan; }
    void appendDebugText(const QString &t) override { debug << t; }
    void setPausedLook(bool p) override { pausedLook = p; }
    void releaseHeldTimes(const QList<FinishedTime> &t) override { released += t; }
};

// Runs the event loop until pred() holds or ms pass; returns pred().
inline bool waitFor(const std::function<bool()> &pred, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void pump(int ms)
{
    waitFor([] { return false; }, ms);
}

} // namespace vm::test

#include "pairing.h"

#include "core/numformat.h"
#include "timetext.h"

#include <QElapsedTimer>

namespace vm {

namespace {

bool used(const QString &entry) { return entry.endsWith(QLatin1Char('x')); }

qint64 monotonicMs()
{
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t.elapsed() + 1000; // never 0 or 1: those mean idle
}

int clampSlot(int i) { return (i < 0 || i > 3) ? 0 : i; }

} // namespace

int ClockBoard::freeSlot() const
{
    for (int i = 0; i < 4; ++i)
        if (starts[i] == 0)
            return i;
    return 0;
}

int ClockBoard::runningSlot() const
{
    for (int i = 0; i < 4; ++i)
        if (starts[i] > 1)
            return i;
    return 0;
}

int ClockBoard::lastRunningIndex() const
{
    int n = 0;
    for (qint64 s : starts)
        if (s > 0)
            ++n;
    return n - 1;
}

qint64 ClockBoard::elapsed(int slot, qint64 now) const
{
    const qint64 start = starts[clampSlot(slot)];
    return start == 0 ? 0 : now - start;
}

int GetRaceAmericaNextIndex(const QStringList &list)
{
    for (int i = 0; i < list.size(); ++i)
        if (!used(list[i]))
            return i;
    return -1;
}

int GetRaceAmericaLastIndex(const QStringList &list)
{
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (used(list[i]))
            return i;
    return -1;
}

StartFinishPairing::StartFinishPairing(std::function<qint64()> now)
    : now_(now ? std::move(now) : std::function<qint64()>(monotonicMs))
{
}

void StartFinishPairing::aLine()
{
    if (board_.raNextIdx > 3 || board_.raNextIdx < 0)
        board_.raNextIdx = 0;
    ++board_.carsOnCourse;
}

void StartFinishPairing::start(const QString &counter)
{
    if (type_ == TimerType::OneStartHd && board_.starts[0] != 0)
        return;
    starts_ << counter;
    switch (type_) {
    case TimerType::Chrono:
        board_.starts[board_.freeSlot()] = now_();
        break;
    case TimerType::OneStart:
    case TimerType::OneStartHd:
        board_.starts[0] = now_();
        break;
    case TimerType::RaceAmerica: {
        const int slot = clampSlot(board_.raNextIdx);
        board_.starts[slot] = now_();
        board_.raNextIdx = slot + 1;
        break;
    }
    default:
        break;
    }
}

StartFinishPairing::Result StartFinishPairing::finish(const QString &counter)
{
    Result r;
    if (starts_.isEmpty())
        return r;
    if (skipped_ < skipFinishes_) {
        ++skipped_;
        return r;
    }
    skipped_ = 0;
    const bool oneStart = type_ == TimerType::OneStart || type_ == TimerType::OneStartHd;
    int si = 0;
    if (!oneStart) {
        si = GetRaceAmericaNextIndex(starts_);
        if (si < 0)
            return r;
    }
    finishes_ << counter;
    const int fi = GetRaceAmericaNextIndex(finishes_);
    if (fi < 0) {
        r.outcome = Outcome::EndIndexError;
        return r;
    }
    const qint64 s = counterValue(starts_[si]);
    qint64 f = counterValue(finishes_[fi]);
    if (f - s < 0) {
        // The counter wrapped: "1" followed by the finish with at least six digits.
        const QString wrapped = QStringLiteral("1")
                                + (f < 0 ? QLatin1Char('-') + QString::number(-f).rightJustified(6, QLatin1Char('0'))
                                         : QString::number(f).rightJustified(6, QLatin1Char('0')));
        f = counterValue(wrapped);
    }
    const qint64 unit = type_ == TimerType::OneStartHd ? 8000 : 1000;
    starts_[si] += QLatin1Char('x');
    finishes_[fi] += QLatin1Char('x');
    r.outcome = Outcome::Time;
    r.time = secondsText(f - s, unit);
    r.runTime = RunTime::fromCount(f - s, unit);
    return r;
}

void StartFinishPairing::afterHandOver(const Result &r)
{
    if (r.outcome != Outcome::Time)
        return;
    if (type_ == TimerType::RaceAmerica) {
        if (board_.raNextStopIdx > 3 || board_.raNextStopIdx < 0)
            board_.raNextStopIdx = 0;
        const int slot = board_.raNextStopIdx;
        board_.raLabel[slot] = r.time;
        board_.starts[slot] = 0;
        --board_.carsOnCourse;
        board_.floatingText[slot] = r.runTime.format(QStringLiteral("00.000"));
        board_.raNextStopIdx = slot + 1;
    } else if (type_ == TimerType::Chrono) {
        const int slot = board_.runningSlot();
        board_.starts[slot] = 0;
        board_.floatingHidden[slot] = true;
        board_.floatingText[slot].clear();
    }
}

void StartFinishPairing::trackStart() { board_.starts[board_.freeSlot()] = now_(); }

void StartFinishPairing::trackStop()
{
    const int slot = board_.runningSlot();
    board_.starts[slot] = 0;
    board_.floatingHidden[slot] = true;
    board_.floatingText[slot].clear();
}

void StartFinishPairing::initClear()
{
    board_.starts = {};
    for (QString &l : board_.raLabel)
        l = QStringLiteral("0.000");
    starts_.clear();
    finishes_.clear();
    board_.raNextIdx = 0;
    board_.raNextStopIdx = 0;
    board_.carsOnCourse = 0;
}

void StartFinishPairing::resetStart()
{
    if (!starts_.isEmpty())
        starts_.removeLast();
}

int StartFinishPairing::resetFinish(int firstRowWithoutTime)
{
    if (finishes_.isEmpty())
        return 0;
    finishes_.removeLast();
    const int last = GetRaceAmericaLastIndex(starts_);
    if (last >= 0) {
        QString s = starts_[last];
        s.remove(QLatin1Char('x'));
        starts_[last] = s;
    }
    --board_.raNextIdx;
    if (board_.raNextIdx < 0) {
        // A slot index never stays negative: back to the fourth slot when it
        // shows a time, else to the first.
        board_.raNextIdx = Val(board_.raLabel[3]) != 0 ? 3 : 0;
    }
    board_.starts[0] = now_();
    // The row just above the first row without a time; none when every row
    // has a time (0) or the first row is the first without one.
    return firstRowWithoutTime > 1 ? firstRowWithoutTime - 1 : 0;
}

void StartFinishPairing::resetRound() { board_.carsOnCourse = 1; }

void StartFinishPairing::resetTimer()
{
    starts_.clear();
    finishes_.clear();
    board_.oneStartLabel = QStringLiteral("0.000");
    board_.starts[0] = 0;
}

} // namespace vm

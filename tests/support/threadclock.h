#pragma once
// A clock on the test's thread, which stands for a window's: a 20 ms timer
// whose ticks tell whether the thread was held (a thread that waits on the
// network lets no timer fire).
#include <QEventLoop>
#include <QTimer>

namespace vm::test {

class ThreadClock {
public:
    ThreadClock()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { ++ticks_; });
        timer_.start(20);
    }
    int ticks() const { return ticks_; }
    // Lets the thread run its events for `ms`.
    static void runFor(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    QTimer timer_;
    int ticks_ = 0;
};

} // namespace vm::test

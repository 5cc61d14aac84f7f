#pragma once
// An FTP connection of its own on a thread of its own. Work handed to it
// runs there, one piece at a time; its `done` runs afterwards on the thread
// that made the worker (the window's), which so never waits on the network:
// a site that does not answer costs that thread nothing.

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace vm {

class FtpClient;

class FtpWorker : public QObject {
public:
    explicit FtpWorker(QObject *parent = nullptr);
    // A transfer under way ends at once; waits for the thread. A `done` that
    // has not run by then never runs.
    ~FtpWorker() override;

    // Connection and reply time-outs (seconds) of the transfers; set while
    // no work runs.
    void setTimeouts(int connectSeconds, int responseSeconds);

    // Runs work(client) on the worker's thread, then done() on this one.
    // False, and nothing started, while earlier work has not finished (its
    // done() not yet run).
    bool run(std::function<void(FtpClient &)> work, std::function<void()> done);
    bool busy() const { return busy_; }

private:
    QThread thread_;
    QObject *context_ = nullptr; // lives on thread_
    std::unique_ptr<FtpClient> ftp_; // used on thread_ only
    std::atomic_bool abort_{false};
    bool busy_ = false;
};

} // namespace vm

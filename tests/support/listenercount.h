#pragma once
// A listener on 127.0.0.1 that is no server: it notes the moment of every
// connection made to it (ms since it started) and either closes each at
// once (a site whose service is down) or holds it open without a word (a
// site that hangs). Runs on a thread of its own, so the test thread may
// block meanwhile.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vm::test {

class ConnectionCounter {
public:
    enum class Mode { Close, Silent };

    explicit ConnectionCounter(Mode mode) : mode_(mode), start_(std::chrono::steady_clock::now())
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~ConnectionCounter()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (int fd : held_)
            ::close(fd);
        if (fd_ >= 0)
            ::close(fd_);
    }
    ConnectionCounter(const ConnectionCounter &) = delete;
    ConnectionCounter &operator=(const ConnectionCounter &) = delete;

    bool listening() const { return port_ != 0; }
    quint16 port() const { return port_; }
    std::vector<qint64> connectionTimes() const
    {
        std::lock_guard<std::mutex> g(m_);
        return times_;
    }

private:
    void run()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            {
                std::lock_guard<std::mutex> g(m_);
                times_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
            }
            if (mode_ == Mode::Close)
                ::close(c);
            else
                held_.push_back(c);
        }
    }

    Mode mode_;
    std::chrono::steady_clock::time_point start_;
    int fd_ = -1;
    quint16 port_ = 0;
    std::atomic_bool stop_{false};
    mutable std::mutex m_;
    std::vector<qint64> times_;
    std::vector<int> held_;
    std::thread thread_;
};

} // namespace vm::test

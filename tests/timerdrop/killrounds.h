#pragma once
// The kill rounds of the drop-file tests: a desk started, handed drop files
// for a random life, then killed (SIGKILL), again and again.

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vm::test {

// `kills` rounds, each life drawn from [minMs, maxMs] by a generator of
// `seed`, dropNext() called with `pauseUs` between calls. A fatal failure
// ends the rounds (check HasFatalFailure()).
inline void KillDeskAtRandom(int kills, unsigned seed, int minMs, int maxMs, useconds_t pauseUs,
                             const std::function<pid_t()> &startDesk, const std::function<void()> &dropNext)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lifeMs(minMs, maxMs);
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t desk = startDesk();
        ASSERT_GT(desk, 0);
        QElapsedTimer life;
        life.start();
        const int ms = lifeMs(random);
        while (life.elapsed() < ms) {
            dropNext();
            ::usleep(pauseUs);
        }
        ASSERT_EQ(::kill(desk, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(desk, &status, 0), desk);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the desk stopped before it was killed: " << WEXITSTATUS(status);
    }
}

} // namespace vm::test

// A write to a pipe whose reader has gone fails and the program goes on;
// the programs it starts get the usual SIGPIPE back.
#include "platform/sys/BrokenPipe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

class BrokenPipeTest : public testing::Test
{
protected:
    BrokenPipeTest()
    {
        sigaction(SIGPIPE, nullptr, &m_Before);
        platform::sys::IgnoreBrokenPipes();
    }
    ~BrokenPipeTest() override { sigaction(SIGPIPE, &m_Before, nullptr); }

private:
    struct sigaction m_Before = {};
};

TEST_F(BrokenPipeTest, AWriteWhoseReaderHasGoneFailsAndTheProgramGoesOn)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    close(ends[0]);
    errno = 0;
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
}

// The signal is caught, not ignored: an ignored one would stay ignored in
// what the program runs (the desktop's opener, a script's os.execute).
TEST_F(BrokenPipeTest, AProgramStartedAfterwardsKeepsTheUsualSigpipe)
{
    FILE* const started = popen("grep -E '^SigIgn:' /proc/self/status", "r");
    ASSERT_NE(started, nullptr);
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, started) != nullptr;
    pclose(started);
    ASSERT_TRUE(read);
    const unsigned long long ignored = std::strtoull(line + std::strlen("SigIgn:"), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}

} // namespace

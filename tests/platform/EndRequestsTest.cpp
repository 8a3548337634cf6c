#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include "platform/EndRequests.h"

namespace {
std::atomic<int> g_hangUps{0};
extern "C" void countHangUp(int) { ++g_hangUps; }
} // namespace

// SIGTERM, SIGHUP and SIGINT no longer end the process while the object lives: each is announced from the event
// loop, in the order they came. A second object installs nothing; once the first goes, the handler that was there
// before it is back.
TEST(EndRequests, SignalsAreAnnouncedFromTheEventLoopAndTheHandlerBeforeComesBack)
{
    struct sigaction counting {
    }, original{};
    counting.sa_handler = countHangUp;
    sigemptyset(&counting.sa_mask);
    ASSERT_EQ(::sigaction(SIGHUP, &counting, &original), 0);
    g_hangUps = 0;
    {
        EndRequests requests;
        ASSERT_TRUE(requests.isInstalled());
        EndRequests second;
        EXPECT_FALSE(second.isInstalled());
        QSignalSpy announced(&requests, &EndRequests::endRequested);
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_EQ(::raise(SIGHUP), 0);
        ASSERT_EQ(::raise(SIGINT), 0);
        // Nothing is announced inside the handler: only the event loop reads the pipe.
        EXPECT_EQ(announced.size(), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return announced.size() == 3; }, 5000));
        ASSERT_EQ(announced.size(), 3);
        EXPECT_EQ(announced.at(0).at(0).toInt(), SIGTERM);
        EXPECT_EQ(announced.at(1).at(0).toInt(), SIGHUP);
        EXPECT_EQ(announced.at(2).at(0).toInt(), SIGINT);
        EXPECT_EQ(g_hangUps, 0);
    }
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_EQ(g_hangUps, 1);
    ::sigaction(SIGHUP, &original, nullptr);
}

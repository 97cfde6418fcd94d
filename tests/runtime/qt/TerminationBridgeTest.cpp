#include "runtime/qt/TerminationBridge.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace lw::qt {
namespace {

// SIGTERM reaches the callback through the event loop, not inside the signal handler; once the
// bridge is gone the default action would apply again.
TEST(TerminationBridgeTest, RunsTheCallbackFromTheEventLoopOnSigterm) {
    int calls = 0;
    {
        TerminationBridge bridge([&calls] { ++calls; });
        ASSERT_TRUE(bridge.active());
        ASSERT_EQ(::raise(SIGTERM), 0);
        EXPECT_EQ(calls, 0); // nothing runs until the loop reads the byte
        const QDeadlineTimer deadline(5000);
        while (calls == 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_EQ(calls, 1);
    }
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

} // namespace
} // namespace lw::qt

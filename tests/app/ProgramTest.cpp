#include "app/Program.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeIpHelper.h"
#include "fakes/RecordingLauncher.h"
#include "fakes/RecordingMessageBox.h"

#include <gtest/gtest.h>
#include <memory>

namespace lw {
namespace {

// The wiring every toolkit's main shares, run without windows on two addressed links and one
// without an address.
TEST(ProgramTest, StartsTheLauncherWithAWindowPerAddressedLinkAndEndsWhenClosed) {
    auto ip = std::make_unique<FakeIpHelper>();
    ip->setInterfaces(
        {fakes::ethernetRow(1, 0, 0), fakes::ethernetRow(2, 0, 0), fakes::ethernetRow(3, 0, 0)});
    ip->setAddresses(
        {fakes::addressRow(1, fakes::ipv4(192, 0, 2, 1), fakes::ipv4(255, 255, 255, 0)),
         fakes::addressRow(3, fakes::ipv4(198, 51, 100, 1), fakes::ipv4(255, 255, 255, 0))});
    RecordingMessageBox messages;
    RecordingLauncher programs;
    FakeClock clock;
    Program program({nullptr, messages, programs, clock, NumberSettings{}}, std::move(ip));

    program.start();
    ASSERT_TRUE(program.launcher()->isLoaded());
    EXPECT_EQ(program.runtime().loadedForms(), 3); // the launcher and two monitor windows
    EXPECT_FALSE(program.ended());

    program.close();
    EXPECT_FALSE(program.launcher()->isLoaded());
    EXPECT_EQ(program.runtime().loadedForms(), 0);
    EXPECT_TRUE(program.ended());
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace lw

#include "monitor/frmMain.h"

#include "monitor/MonitorBed.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace lw {
namespace {

using testing::FakeAdaptor;
using testing::MonitorBed;
using testing::RecordingLink;

class frmMainTest : public ::testing::Test {
protected:
    void SetUp() override { bed.context.launcher = link; }

    MonitorBed bed;
    std::shared_ptr<RecordingLink> link = std::make_shared<RecordingLink>();
};

TEST_F(frmMainTest, LoadFillsCaptionAndCountersAndStartsCounting) {
    bed.clock.set({9, 5, 3});
    bed.setAdaptors({{7, {10, 0, 0, 1}, 1234567, 0}});
    auto window = bed.loadWindow();

    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->tmrCount.Enabled());
    EXPECT_EQ(window->tmrCount.Interval(), 1000);
    EXPECT_EQ(window->MyAdaptor(), 1);
    EXPECT_EQ(window->AdaptorsAtLoad(), 1);
    EXPECT_EQ(window->Caption(), "10.0.0.1 " + window->Test1()->Interface_Type() + " " +
                                     window->Test1()->OperationStatus() + " 09:05:03 AM");
    // Grouping gives no digits at all for 0: only the increase field is left.
    EXPECT_EQ(window->lblBytesReceived.Caption(), "1,234,567          ");
    EXPECT_EQ(window->lblBytesSends.Caption(), "          ");
    EXPECT_EQ(window->lblErrRCV.Caption(), "0");
    EXPECT_EQ(window->Label2.Caption(), "0");
    EXPECT_EQ(window->Label1.Caption(), "");
    // The counters at load are the previous sample of the first tick.
    EXPECT_EQ(window->lblBytesReceived.Tag(), "1234567");
    EXPECT_EQ(window->lblBytesSends.Tag(), "0");
    EXPECT_EQ(window->List1.ListCount(), 0);
    EXPECT_TRUE(window->settings().showWithoutActivating);
    EXPECT_TRUE(window->settings().stayOnTop);
}

TEST_F(frmMainTest, LoadTakesTheNextNumberAndItsCascadePlace) {
    bed.setAdaptors({{1, {10, 0, 0, 1}}, {2, {10, 0, 1, 1}}, {3, {10, 0, 2, 1}}});
    bed.context.module.AdaptorCounter = 2;
    bed.context.module.CascadeIndex = 2;
    auto window = bed.loadWindow();

    EXPECT_EQ(window->MyAdaptor(), 3);
    EXPECT_EQ(bed.context.module.AdaptorCounter, 3);
    EXPECT_EQ(window->Top(), 1375);
    EXPECT_EQ(window->Left(), 8555);
    EXPECT_EQ(window->Caption().substr(0, 9), "10.0.2.1 ");
}

struct AddressCase {
    const char* name;
    std::array<std::uint8_t, 4> address;
    bool inInterfaceTable;
    bool shown;

    friend void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }
};

class UsableAddressTest : public frmMainTest, public ::testing::WithParamInterface<AddressCase> {};

// A hidden window stays loaded, with its number taken and its timer off.
TEST_P(UsableAddressTest, HidesAdaptorsWithoutAUsableAddress) {
    const AddressCase& c = GetParam();
    bed.setAdaptors({{4, c.address, 100, 100}});
    if (!c.inInterfaceTable) {
        // Its link went away between the two reads: the window gets no address text at all.
        bed.ip.setInterfaces({});
    }
    auto window = bed.loadWindow();

    EXPECT_TRUE(window->isLoaded());
    EXPECT_EQ(window->MyAdaptor(), 1);
    EXPECT_EQ(window->isVisible(), c.shown);
    EXPECT_EQ(window->tmrCount.Enabled(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Addresses, UsableAddressTest,
                         ::testing::Values(AddressCase{"Loopback", {127, 0, 0, 1}, true, false},
                                           AddressCase{
                                               "LoopbackTwelve", {127, 0, 0, 12}, true, false},
                                           AddressCase{"AllZeros", {0, 0, 0, 0}, true, false},
                                           AddressCase{"Empty", {10, 0, 0, 1}, false, false},
                                           AddressCase{"LoopbackTwo", {127, 0, 0, 2}, true, true},
                                           AddressCase{"Private", {10, 0, 0, 1}, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(frmMainTest, DisplayClicksAlternateFullAndCompact) {
    bed.setAdaptors({{1, {10, 0, 0, 1}}});
    auto window = bed.loadWindow();
    EXPECT_EQ(window->Label7.ToolTipText(), "Click here to shrink display");

    struct Expected {
        forms::TwipsRect outer;
        const char* tip;
    };
    // Full at the window's own cascade place; compact at the top right, here the first place.
    const Expected full{{8455, 1175, 5460, 1500}, "Click here to shrink display"};
    const Expected compact{{11800, 0, 3240, 930}, "Click here for a full display"};
    // Each of the eight display controls toggles, whatever frame the window manager adds.
    std::vector<forms::Control*> clicked{&window->Label7,          &window->lblBytesReceived,
                                         &window->lblBytesSend,    &window->lblBytesSends,
                                         &window->lblUnkProtocols, &window->Label2,
                                         &window->Label1,          &window->fraInfo};
    for (std::size_t n = 0; n < clicked.size(); ++n) {
        clicked[n]->click();
        const Expected& want = n % 2 == 0 ? full : compact;
        EXPECT_EQ(window->outerGeometry(), want.outer) << "click " << n + 1;
        for (forms::Control* display : clicked) {
            EXPECT_EQ(display->ToolTipText(), want.tip) << display->name();
        }
        // The window manager frames the window a pixel taller than asked.
        auto framed = window->outerGeometry();
        framed.height += 15;
        window->nativeGeometryChanged(framed);
    }

    // The error labels and the lists do not toggle.
    const auto before = window->outerGeometry();
    for (forms::Control* inert : std::vector<forms::Control*>{
             &window->lblErrRCV, &window->lblErrSND, &window->List1, &window->List2}) {
        inert->click();
    }
    EXPECT_EQ(window->outerGeometry(), before);
    EXPECT_EQ(window->Command2.ToolTipText(), "Clear current stats");
}

TEST_F(frmMainTest, AdaptorErrorWhileLoadingUnloadsAndRebuilds) {
    bed.setAdaptors({{1, {10, 0, 0, 1}}});
    bed.context.module.AdaptorCounter = 1; // one window more than there are adapters
    auto window = std::make_shared<frmMain>(bed.context);

    EXPECT_THROW(window->load(), lw::Failure);
    EXPECT_FALSE(window->isLoaded());
    EXPECT_EQ(window->Test1(), nullptr);
    EXPECT_EQ(link->reloads, 1);
    EXPECT_EQ(bed.context.module.AdaptorCounter, 1);
}

TEST_F(frmMainTest, AdaptorErrorOtherThanOneChangesNothing) {
    bed.setAdaptors({{1, {10, 0, 0, 1}}});
    auto window = bed.loadWindow();
    window->Test1_AdaptorError(2);

    EXPECT_TRUE(window->isLoaded());
    EXPECT_TRUE(window->tmrCount.Enabled());
    EXPECT_EQ(bed.context.module.AdaptorCounter, 1);
    EXPECT_EQ(link->reloads, 0);
}

// A rise is handed over only on a tick without traffic, so that no sample is cut short.
TEST_F(frmMainTest, AdaptorRiseWaitsForAnIdleTick) {
    bed.setAdaptors({{1, {10, 0, 0, 1}, 10, 10}});
    auto window = bed.loadWindow();
    bed.setAdaptors({{1, {10, 0, 0, 1}, 20, 10}, {2, {10, 0, 1, 1}}});
    window->tmrCount.fire(); // the refresh finds the second adapter
    bed.setAdaptors({{1, {10, 0, 0, 1}, 30, 10}, {2, {10, 0, 1, 1}}});
    window->tmrCount.fire();
    EXPECT_EQ(link->reloads, 0);

    window->tmrCount.fire();
    EXPECT_EQ(link->reloads, 1);
    ASSERT_NE(window->Successor(), nullptr);
    EXPECT_FALSE(window->Successor()->isLoaded());
    EXPECT_TRUE(window->SuccessorPending());
}

// The replacement takes the number after the last one handed out, which no longer exists: its
// own adapter error has the set rebuilt, and the tick ends.
TEST_F(frmMainTest, AdaptorFallWaitsForTrafficAndRebuildsThroughTheReplacement) {
    bed.setAdaptors({{1, {10, 0, 0, 1}, 10, 10}, {2, {10, 0, 1, 1}}});
    auto window = bed.loadWindow();
    bed.setAdaptors({{1, {10, 0, 0, 1}, 10, 10}});
    window->tmrCount.fire();
    window->tmrCount.fire();
    EXPECT_EQ(link->reloads, 0);
    EXPECT_EQ(window->Successor(), nullptr);

    bed.setAdaptors({{1, {10, 0, 0, 1}, 20, 10}});
    window->tmrCount.fire();
    EXPECT_EQ(link->reloads, 1);
    ASSERT_NE(window->Successor(), nullptr);
    EXPECT_FALSE(window->Successor()->isLoaded());
    EXPECT_FALSE(window->isLoaded());
    EXPECT_TRUE(bed.messages.shown.empty());
}

// When the replacement does load, the set is rebuilt and the launcher left alone: unloading the
// launcher would take every window with it and end the program.
TEST_F(frmMainTest, AdaptorFallWithALoadableReplacementRebuildsTheSet) {
    bed.setAdaptors({{1, {10, 0, 0, 1}, 10, 10}, {2, {10, 0, 1, 1}}});
    auto window = bed.loadWindow();
    bed.context.module.AdaptorCounter = 0; // numbering below the count: the replacement loads
    bed.setAdaptors({{1, {10, 0, 0, 1}, 10, 10}});
    window->tmrCount.fire();
    bed.setAdaptors({{1, {10, 0, 0, 1}, 20, 10}});
    window->tmrCount.fire();

    EXPECT_EQ(link->reloads, 1);
    EXPECT_EQ(link->spares, 1);
    ASSERT_NE(window->Successor(), nullptr);
    EXPECT_FALSE(window->Successor()->isLoaded());
    // The recording launcher left this window loaded, so the tick went on with its sample.
    EXPECT_TRUE(window->isLoaded());
    EXPECT_EQ(window->lblBytesReceived.Tag(), "20");
}

} // namespace
} // namespace lw

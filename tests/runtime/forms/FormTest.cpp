/*
 * Tests the Form lifecycle against FormRuntime and a recording toolkit: load, show, hide, unload,
 * and end of program. The runtime counts loaded forms, hidden ones included, and ends the program
 * (calling the toolkit's quit once) when that count drops to zero. Failures thrown from load or
 * unload handlers reach the caller and leave the form loaded. Re-entrant loads, unloads and timer
 * ticks are ignored. Timers run only while enabled, with a positive interval, on a loaded form.
 * Geometry is in twips, and the outer size is derived from the window frame the binding last
 * reported.
 */
#include "runtime/forms/Form.h"

#include "RecordingToolkit.h"
#include "runtime/forms/FormRuntime.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lw::forms {
namespace {

using testing::RecordingToolkit;

// A form whose handlers the test supplies, with one control and one timer.
class ProbeForm : public Form {
public:
    ProbeForm(FormRuntime& runtime, std::string name) : Form(runtime, std::move(name)) {}

    // Optional hooks run from the overridden events after the counters are bumped, so `loads` and
    // `unloads` also count runs whose hook throws or cancels.
    std::function<void()> onLoad;
    std::function<void(int&)> onUnload;
    int loads = 0;
    int unloads = 0;

    Label lblProbe{*this, "lblProbe"};
    Timer tmrProbe{*this, "tmrProbe"};

protected:
    void Form_Load() override {
        ++loads;
        if (onLoad) {
            onLoad();
        }
    }
    void Form_Unload(int& cancel) override {
        ++unloads;
        if (onUnload) {
            onUnload(cancel);
        }
    }
};

// A distinct exception type, so EXPECT_THROW can tell a hook's own failure apart from runtime
// errors such as FormUnloadedError.
struct LoadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(FormLifecycle, LoadShowHideUnloadWithoutToolkit) {
    // With no toolkit there are no peers, yet the whole lifecycle must still work.
    FormRuntime runtime{nullptr};
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    EXPECT_FALSE(form->isLoaded());
    form->lblProbe.setCaption("kept while not loaded");

    // `show` loads the form implicitly; `hide` keeps it loaded. A second `show` and an explicit
    // `load` on a loaded form do not run Form_Load again, so `loads` stays 1.
    form->show();
    EXPECT_TRUE(form->isLoaded());
    EXPECT_TRUE(form->isVisible());
    form->hide();
    EXPECT_TRUE(form->isLoaded());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(runtime.ended());
    form->show();
    form->load();
    EXPECT_EQ(form->loads, 1);
    EXPECT_EQ(runtime.loadedForms(), 1);

    form->unload();
    // The second unload finds the form already unloaded, so Form_Unload runs only once.
    form->unload();
    EXPECT_FALSE(form->isLoaded());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->unloads, 1);
    EXPECT_TRUE(runtime.ended());
    // Control properties set before loading survive the unload.
    EXPECT_EQ(form->lblProbe.Caption(), "kept while not loaded");

    // A form object outlives its load and can be loaded again.
    form->load();
    EXPECT_EQ(form->loads, 2);
    EXPECT_FALSE(runtime.ended());
}

TEST(FormLifecycle, FormCountsAsLoadedWhileItsLoadRuns) {
    FormRuntime runtime{nullptr};
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    // Inside its own Form_Load the form already counts as loaded and loading, and a nested `load`
    // is a no-op.
    form->onLoad = [&] {
        EXPECT_TRUE(form->isLoaded());
        EXPECT_TRUE(form->isLoading());
        EXPECT_EQ(runtime.loadedForms(), 1);
        form->load(); // already loaded: nothing happens
    };
    form->load();
    EXPECT_EQ(form->loads, 1);
    EXPECT_FALSE(form->isLoading());
}

TEST(FormLifecycle, FailureInLoadReachesTheLoaderAndLeavesTheFormLoaded) {
    RecordingToolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    // The timer is enabled before the throw, so the failure leaves a running toolkit timer and a
    // loaded but hidden form. Cleaning up is the caller's job, through unload.
    form->onLoad = [&] {
        form->tmrProbe.setInterval(1000);
        form->tmrProbe.setEnabled(true);
        throw LoadFailure("table unreadable");
    };
    EXPECT_THROW(form->show(), LoadFailure);
    EXPECT_TRUE(form->isLoaded());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->isLoading());
    EXPECT_TRUE(toolkit.timers.at(0)->running);
    EXPECT_EQ(runtime.loadedForms(), 1);
}

TEST(FormLifecycle, UnloadInsideOwnLoadFailsTheLoad) {
    struct Case {
        const char* name;
        bool throwAfterUnload;
    };
    // Unloading from inside Form_Load aborts the load. If the hook then returns, `show` throws
    // FormUnloadedError. If it throws, the hook's own exception is what escapes. In both cases
    // unload ran once, the program ended with one quit, and the peer was released without ever
    // being shown.
    for (const Case& c : {Case{"returns", false}, Case{"throws", true}}) {
        SCOPED_TRACE(c.name);
        RecordingToolkit toolkit;
        FormRuntime runtime{&toolkit};
        auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
        form->onLoad = [&] {
            form->unload();
            EXPECT_FALSE(form->isLoaded());
            if (c.throwAfterUnload) {
                throw LoadFailure("adapter gone");
            }
        };
        if (c.throwAfterUnload) {
            EXPECT_THROW(form->show(), LoadFailure);
        } else {
            EXPECT_THROW(form->show(), FormUnloadedError);
        }
        EXPECT_FALSE(form->isLoaded());
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->unloads, 1);
        EXPECT_TRUE(runtime.ended());
        EXPECT_EQ(toolkit.quitCalls, 1);
        // Never shown: the peer went away before show() could reach it.
        EXPECT_EQ(toolkit.log,
                  (std::vector<std::string>{"frmProbe: realized", "frmProbe: released"}));
    }
}

TEST(FormLifecycle, CancelledUnloadKeepsTheFormLoaded) {
    FormRuntime runtime{nullptr};
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    // Setting cancel to 1 in Form_Unload keeps the form loaded and the program running.
    form->onUnload = [](int& cancel) { cancel = 1; };
    form->load();
    form->unload();
    EXPECT_TRUE(form->isLoaded());
    EXPECT_FALSE(runtime.ended());

    // The nested unload from inside the handler is ignored. The outer one completes, so `unloads`
    // is 2: the cancelled run plus this one.
    form->onUnload = [&](int&) { form->unload(); }; // re-entry from its own handler: ignored
    form->unload();
    EXPECT_FALSE(form->isLoaded());
    EXPECT_EQ(form->unloads, 2);
}

TEST(FormLifecycle, FailureInUnloadHandlerReachesCallerAndFormStaysLoaded) {
    FormRuntime runtime{nullptr};
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    form->onUnload = [](int&) { throw LoadFailure("release failed"); };
    form->load();
    // The handler's exception escapes `unload` and the form stays loaded. With the hook cleared,
    // the next unload succeeds.
    EXPECT_THROW(form->unload(), LoadFailure);
    EXPECT_TRUE(form->isLoaded());
    form->onUnload = nullptr;
    form->unload();
    EXPECT_FALSE(form->isLoaded());
}

TEST(FormLifecycle, ProgramEndsWhenTheLastFormUnloadsHiddenOnesIncluded) {
    RecordingToolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto menu = std::make_shared<ProbeForm>(runtime, "frmMenu");
    auto hidden = std::make_shared<ProbeForm>(runtime, "frmMain");
    hidden->onLoad = [&] { hidden->hide(); };
    // Closing the first unloads the second from inside its unload handler.
    menu->onUnload = [&](int&) {
        hidden->unload();
        EXPECT_FALSE(runtime.ended());
    };
    hidden->load();
    menu->show();
    EXPECT_EQ(runtime.loadedForms(), 2);

    // The close request leads to menu's unload. Its handler takes the hidden form down first, then
    // the count reaches zero and quit is called exactly once.
    menu->closeRequested();
    EXPECT_FALSE(menu->isLoaded());
    EXPECT_FALSE(hidden->isLoaded());
    EXPECT_TRUE(runtime.ended());
    EXPECT_EQ(toolkit.quitCalls, 1);
}

TEST(FormLifecycle, UnloadInsideOwnClickHandlerWhileTheLastReferenceGoes) {
    RecordingToolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto slot = std::make_shared<ProbeForm>(runtime, "frmMain");
    std::weak_ptr<ProbeForm> watch = slot;
    slot->show();
    slot->lblProbe.onClick([&] {
        slot->unload();
        slot.reset(); // the holder lets go while the click is still on the stack
        EXPECT_FALSE(watch.expired());
    });
    // The temporary shared_ptr from `watch.lock()` lives until the end of this full expression.
    // That keeps the form alive through the handler even after `slot` lets go; the form is
    // destroyed once `click` returns, and its release is the last log entry.
    watch.lock()->lblProbe.click();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(runtime.ended());
    EXPECT_EQ(toolkit.log.back(), "frmMain: released");
}

TEST(FormLifecycle, ControlsRaiseClicksOnlyWhileTheFormIsLoaded) {
    FormRuntime runtime{nullptr};
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    int clicks = 0;
    form->lblProbe.onClick([&] { ++clicks; });
    // The click before load and the click after unload are both dropped, so only the middle one
    // counts.
    form->lblProbe.click();
    form->load();
    form->lblProbe.click();
    form->unload();
    form->lblProbe.click();
    EXPECT_EQ(clicks, 1);
}

TEST(FormLifecycle, DestroyingALoadedFormReleasesItsWindowAndEndsTheProgram) {
    RecordingToolkit toolkit;
    FormRuntime runtime{&toolkit};
    {
        // The form is destroyed at the end of the block without an explicit unload. Its
        // destruction must still kill the toolkit timer, release the window and end the program.
        auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
        form->tmrProbe.setInterval(1000);
        form->tmrProbe.setEnabled(true);
        form->show();
        EXPECT_TRUE(toolkit.timers.at(0)->running);
    }
    EXPECT_FALSE(toolkit.timers.at(0)->alive);
    EXPECT_EQ(toolkit.log.back(), "frmProbe: released");
    EXPECT_TRUE(runtime.ended());
}

TEST(FormTimer, RunsOnlyWhileEnabledAndLoaded) {
    RecordingToolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto form = std::make_shared<ProbeForm>(runtime, "frmMain");
    int ticks = 0;
    form->tmrProbe.onTimer([&] { ++ticks; });
    form->tmrProbe.setInterval(1000);
    form->tmrProbe.setEnabled(true);
    form->tmrProbe.fire(); // not loaded
    EXPECT_EQ(ticks, 0);

    form->load();
    // This is a reference into the toolkit's timer record, so each later check sees what the
    // setters below did to it.
    const auto& state = *toolkit.timers.at(0);
    EXPECT_TRUE(state.running);
    EXPECT_EQ(state.intervalMs, 1000);
    form->tmrProbe.fire();
    EXPECT_EQ(ticks, 1);

    form->tmrProbe.setEnabled(false);
    EXPECT_FALSE(state.running);
    form->tmrProbe.fire();
    EXPECT_EQ(ticks, 1);

    form->tmrProbe.setEnabled(true);
    // An interval of 0 stops the timer even while Enabled is true; setting 500 restarts it with
    // the new interval.
    form->tmrProbe.setInterval(0);
    EXPECT_FALSE(state.running);
    form->tmrProbe.setInterval(500);
    EXPECT_TRUE(state.running);
    EXPECT_EQ(state.intervalMs, 500);

    form->unload();
    EXPECT_FALSE(state.alive);
    form->tmrProbe.fire();
    EXPECT_EQ(ticks, 1);
    // A negative interval is rejected even on an unloaded form.
    EXPECT_THROW(form->tmrProbe.setInterval(-1), RangeError);
}

TEST(FormTimer, TickThatPumpsEventsIsNotReentered) {
    RecordingToolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto form = std::make_shared<ProbeForm>(runtime, "frmMain");
    // The pump fires the timer again while a tick is still running. That nested tick is ignored,
    // so the count is 2 rather than growing without bound.
    toolkit.onPump = [&] { form->tmrProbe.fire(); }; // a tick is pending when the pump runs
    int ticks = 0;
    form->tmrProbe.onTimer([&] {
        ++ticks;
        runtime.DoEvents();
    });
    form->tmrProbe.setInterval(1000);
    form->tmrProbe.setEnabled(true);
    form->load();
    form->tmrProbe.fire();
    form->tmrProbe.fire();
    EXPECT_EQ(ticks, 2);
}

TEST(FormTimer, TickThatUnloadsItsFormStopsTheTimer) {
    RecordingToolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto form = std::make_shared<ProbeForm>(runtime, "frmMain");
    int ticks = 0;
    form->tmrProbe.onTimer([&] {
        ++ticks;
        form->unload();
        // The nested fire comes during a running tick on a now-unloaded form, and the second outer
        // fire also finds the form unloaded, so only 1 tick is counted.
        form->tmrProbe.fire();
    });
    form->tmrProbe.setInterval(1000);
    form->tmrProbe.setEnabled(true);
    form->load();
    form->tmrProbe.fire();
    form->tmrProbe.fire();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(toolkit.timers.at(0)->alive);
    // Unloading kills the toolkit timer but leaves the Enabled property as it was.
    EXPECT_TRUE(form->tmrProbe.Enabled());
    EXPECT_TRUE(runtime.ended());
}

TEST(FormGeometry, OuterSizeFollowsClientSizeAndTheObservedFrame) {
    FormRuntime runtime{nullptr};
    ProbeForm form{runtime, "frmMain"};
    form.setClientSize(5370, 1020);
    // Before any frame has been observed, the outer geometry is just the client size at the
    // origin.
    EXPECT_EQ(form.outerGeometry(), (TwipsRect{0, 0, 5370, 1020}));

    // The binding framed the window: 90 twips of border, 405 of title bar and border.
    form.nativeGeometryChanged(TwipsRect{8455, 1175, 5460, 1425}, 5370, 1020);
    EXPECT_EQ(form.Height(), 1425);
    form.setHeight(1500);
    // The observed frame is 5460x1425 outer for a 5370x1020 client, giving 90 and 405 twips of
    // frame. So an outer height of 1500 leaves 1500 - 405 = 1095 for the client.
    EXPECT_EQ(form.clientHeight(), 1095);
    form.setClientSize(5370, 1020);
    // Setting the client size back adds the frame again (5370 + 90, 1020 + 405) and keeps the
    // observed position.
    EXPECT_EQ(form.outerGeometry(), (TwipsRect{8455, 1175, 5460, 1425}));
}

} // namespace
} // namespace lw::forms

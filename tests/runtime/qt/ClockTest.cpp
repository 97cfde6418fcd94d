#include "fakes/FakeClock.h"
#include "runtime/qt/SystemClock.h"

#include <gtest/gtest.h>
#include <time.h>

namespace lw {
namespace {

TEST(FakeClock, AdvanceWrapsAroundMidnightBothWays) {
    struct Case {
        TimeOfDay from;
        long long seconds;
        TimeOfDay to;
    };
    const Case cases[] = {
        {{23, 59, 59}, 1, {0, 0, 0}},
        {{12, 0, 0}, 3 * 86400 + 61, {12, 1, 1}},
        {{0, 0, 5}, -10, {23, 59, 55}},
        {{0, 0, 0}, -86400, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        FakeClock clock{c.from};
        clock.advance(c.seconds);
        EXPECT_EQ(clock.now(), c.to) << c.seconds;
    }
}

TEST(FakeClock, ElapsedMovesOnlyWithPassingTime) {
    FakeClock clock{{23, 59, 0}};
    clock.advance(120);   // across midnight
    clock.advance(-3600); // the clock is set back an hour
    clock.step(30);
    clock.set({8, 0, 0});
    clock.pass(std::chrono::milliseconds{250});
    clock.pass(std::chrono::milliseconds{-1000});
    EXPECT_EQ(clock.now(), (TimeOfDay{8, 0, 0}));
    EXPECT_EQ(clock.elapsed(), std::chrono::milliseconds{120250});
}

// The computer slept an hour: the boot-time clock counted it, the monotonic one stood still (it
// stops in sleep). The elapsed time must be the boot-time clock's, or a pause spent asleep would
// count as no pause.
TEST(SystemClock, ElapsedCountsTheTimeAsleep) {
    const qt::SystemClock clock([](clockid_t id, timespec* now) {
        if (id == CLOCK_BOOTTIME) {
            *now = {3605, 250'000'000};
            return 0;
        }
        if (id == CLOCK_MONOTONIC || id == CLOCK_MONOTONIC_RAW || id == CLOCK_MONOTONIC_COARSE) {
            *now = {5, 250'000'000};
            return 0;
        }
        return -1;
    });
    EXPECT_EQ(clock.elapsed(), std::chrono::milliseconds{3'605'250});
}

TEST(SystemClock, ElapsedNeverGoesBack) {
    const qt::SystemClock clock;
    const auto first = clock.elapsed();
    const auto second = clock.elapsed();
    EXPECT_GT(first.count(), 0);
    EXPECT_GE(second, first);
}

} // namespace
} // namespace lw

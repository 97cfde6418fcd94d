#include "fakes/FakeClock.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace lw

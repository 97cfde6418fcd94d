#include "runtime/Trace.h"

#include "fakes/TraceVariable.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace lw {
namespace {

// Whatever one trace call writes to stderr with LINEWARDEN_TRACE set to `value` (or unset).
std::string traced(const char* value) {
    setTraceVariable(value);
    ::testing::internal::CaptureStderr();
    trace("lw.monitor", "tick failed: counter difference out of range");
    std::string written = ::testing::internal::GetCapturedStderr();
    setTraceVariable(nullptr);
    return written;
}

TEST(Trace, OneLinePerEventOnlyWhenSwitchedOn) {
    EXPECT_EQ(traced("1"), "lineWarden lw.monitor: tick failed: counter difference out of range\n");
    EXPECT_EQ(traced("yes"),
              "lineWarden lw.monitor: tick failed: counter difference out of range\n");
    EXPECT_EQ(traced(nullptr), "");
    EXPECT_EQ(traced(""), "");
    EXPECT_EQ(traced("0"), "");
}

} // namespace
} // namespace lw

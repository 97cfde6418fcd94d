#include "runtime/Trace.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace lw {
namespace {

// Null unsets it. Windows has no setenv; there an empty value removes the variable.
void setTraceVariable(const char* value) {
#ifdef _WIN32
    _putenv_s("LINEWARDEN_TRACE", value != nullptr ? value : "");
#else
    if (value == nullptr) {
        unsetenv("LINEWARDEN_TRACE");
    } else {
        setenv("LINEWARDEN_TRACE", value, 1);
    }
#endif
}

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

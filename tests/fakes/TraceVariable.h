#pragma once

#include <cstdlib>

namespace lw {

// Sets LINEWARDEN_TRACE for a test; null unsets it. Windows has no setenv: there an empty value
// removes the variable.
inline void setTraceVariable(const char* value) {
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

// The trace switched on for as long as it lives.
class TraceSwitchedOn {
public:
    TraceSwitchedOn() { setTraceVariable("1"); }
    ~TraceSwitchedOn() { setTraceVariable(nullptr); }
    TraceSwitchedOn(const TraceSwitchedOn&) = delete;
    TraceSwitchedOn& operator=(const TraceSwitchedOn&) = delete;
};

} // namespace lw

#include "runtime/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lw {

bool traceEnabled() {
    // Read at every event: events are rare (failures only), and a test can switch it.
    const char* value = std::getenv("LINEWARDEN_TRACE");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

void trace(std::string_view category, std::string_view message) {
    if (!traceEnabled()) {
        return;
    }
    std::string line = "lineWarden ";
    line.append(category).append(": ").append(message).append("\n");
    // One write per line, so lines of a trace never interleave mid-line.
    static_cast<void>(std::fwrite(line.data(), 1, line.size(), stderr));
}

} // namespace lw

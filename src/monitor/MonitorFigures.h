#pragma once

#include "runtime/forms/Style.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace lw {

// What a monitor window hands to the window built for the same adapter when the set is rebuilt:
// everything the user sees it count, and where and how it shows.
struct MonitorFigures {
    std::uint32_t interfaceIndex = 0;
    std::vector<std::string> history; // List1
    std::vector<std::string> idle;    // List2
    std::string rate;                 // Label1
    std::string total;                // Label2
    std::int64_t totalSinceClear = 0;
    std::string previousReceived; // the total labels' tags
    std::string previousSent;
    std::chrono::milliseconds sampleElapsed{0};
    bool compact = false;
    bool full = false; // shown at the full size (not as created)
    forms::TwipsRect place{};
};

} // namespace lw

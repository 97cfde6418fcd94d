#pragma once

#include <string>

namespace lw {

// The user's number and time conventions, taken once from the desktop's locale at start.
// Texts are UTF-8: a group separator may be a multi-byte character (a narrow no-break space).
struct NumberSettings {
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";
};

} // namespace lw

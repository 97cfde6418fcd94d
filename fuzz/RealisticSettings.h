#pragma once

#include "runtime/NumberSettings.h"

#include <array>

namespace lw::fuzzing {

// Number and time settings that desktops really have: multi-byte separators and designators, a
// point as group separator, no grouping at all. Texts written under them must read back.
inline const std::array<NumberSettings, 5> kRealisticSettings{{
    {",", ".", "AM", "PM"},
    {".", ",", "vorm.", "nachm."},
    {"\u202f", ",", "AM", "PM"},
    {"'", ".", "\u5348\u524d", "\u5348\u5f8c"},
    {"", ".", "a. m.", "p. m."},
}};

} // namespace lw::fuzzing

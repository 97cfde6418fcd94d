#pragma once

#include "runtime/forms/Style.h"

#include <vector>

namespace lw::forms {

// The screens as windows may use them: each screen's available area (without the desktop's
// panels and task bars), in twips, the primary screen first. Empty when the toolkit cannot tell.
class ScreenAreas {
public:
    virtual ~ScreenAreas() = default;
    virtual std::vector<TwipsRect> available() const = 0;
};

} // namespace lw::forms

#pragma once

#include "runtime/forms/ScreenAreas.h"

namespace lw::win32 {

// Each monitor's work area (rcWork), in twips at the desktop's density.
class Win32ScreenAreas : public forms::ScreenAreas {
public:
    std::vector<forms::TwipsRect> available() const override;
};

} // namespace lw::win32

#pragma once

#include "runtime/forms/ScreenAreas.h"

namespace lw::qt {

class QtToolkit;

// Each QScreen's available geometry, in twips at the toolkit's density.
class QtScreenAreas : public forms::ScreenAreas {
public:
    explicit QtScreenAreas(const QtToolkit& toolkit) : toolkit_(toolkit) {}
    std::vector<forms::TwipsRect> available() const override;

private:
    const QtToolkit& toolkit_;
};

} // namespace lw::qt

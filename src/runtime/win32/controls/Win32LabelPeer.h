#pragma once

#include "runtime/win32/Win32ControlPeer.h"

namespace lw::win32 {

// A label: a STATIC that reports clicks, shows "&" as it is and lets its container's colour show
// behind its text.
class Win32LabelPeer : public Win32ControlPeer {
public:
    Win32LabelPeer(FormWindow& window, forms::Label& label);
    // A label stays where it was made: above the frames, which go to the bottom, and under every
    // control with a window of its own, which goes to the top.
    void stack() override {}
    void command(WORD code) override;
    HBRUSH colour(HDC dc) override;

protected:
    void applyText() override;
    void applyAppearance() override;

private:
    forms::Label& label_;
};

} // namespace lw::win32

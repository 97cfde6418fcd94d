#pragma once

#include "runtime/win32/Win32ControlPeer.h"

namespace lw::win32 {

// A frame: a borderless child window that paints its colour, holds its controls and is clicked
// with the left button.
class Win32FramePeer : public Win32ControlPeer {
public:
    Win32FramePeer(FormWindow& window, forms::Frame& frame);
    void stack() override;
    bool message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    forms::Frame& frame_;
    bool pressed_ = false;
};

} // namespace lw::win32

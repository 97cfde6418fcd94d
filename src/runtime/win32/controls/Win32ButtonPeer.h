#pragma once

#include "runtime/win32/Win32ControlPeer.h"

namespace lw::win32 {

// A command button, drawn by the program so that its colour and bold caption show (the system
// draws push buttons in the theme's colours only).
class Win32ButtonPeer : public Win32ControlPeer {
public:
    Win32ButtonPeer(FormWindow& window, forms::CommandButton& button);
    void command(WORD code) override;
    bool drawItem(const DRAWITEMSTRUCT& item) override;

protected:
    void applyText() override;

private:
    forms::CommandButton& button_;
};

} // namespace lw::win32

#pragma once

#include "runtime/win32/Win32ControlPeer.h"

namespace lw::win32 {

// A text box: an EDIT, multi-line and read-only as the model says (fixed when it is made), in
// its own colours; what the user types becomes the box's text.
class Win32TextBoxPeer : public Win32ControlPeer {
public:
    Win32TextBoxPeer(FormWindow& window, forms::TextBox& box);
    void command(WORD code) override;

protected:
    void applyText() override;
    void applyAppearance() override;

private:
    std::wstring shownText() const;
    forms::TextBox& box_;
};

} // namespace lw::win32

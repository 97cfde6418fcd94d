#pragma once

#include "runtime/win32/Win32ControlPeer.h"

namespace lw::win32 {

// A list box: a LISTBOX with a one-pixel border whose rows are one line of its font tall, so a
// list laid out for a number of entries shows them without a scroll bar (a sunken 3D edge would
// take the two pixels the monitor window's history needs).
class Win32ListBoxPeer : public Win32ControlPeer {
public:
    Win32ListBoxPeer(FormWindow& window, forms::ListBox& list);

protected:
    void applyAppearance() override;
    void applyItems(int item) override;
    void removeItem(int item) override;

private:
    int shownCount() const;
    forms::ListBox& list_;
};

} // namespace lw::win32

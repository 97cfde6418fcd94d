#pragma once

#include "runtime/win32/Win32ControlPeer.h"

#include <memory>
#include <vector>

namespace lw::forms {
class ContextMenu;
struct MenuItem;
} // namespace lw::forms

namespace lw::win32 {

// A context menu: a popup menu made from the model's items each time the user asks for one on
// the form's window (WM_CONTEXTMENU: the right button, the Menu key, Shift+F10), shown with
// TrackPopupMenuEx. Its window is an empty, hidden child that only gives the peer a place among
// the form's controls; the menu itself is the system's, which MSAA reads.
class Win32MenuPeer : public Win32ControlPeer {
public:
    Win32MenuPeer(FormWindow& window, forms::ContextMenu& menu);
    ~Win32MenuPeer() override;

    bool contextMenu(int x, int y) override;

private:
    using Path = std::vector<int>;
    void append(HMENU menu, const std::vector<forms::MenuItem>& items, Path& path,
                std::vector<Path>& commands) const;

    forms::ContextMenu& model_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace lw::win32

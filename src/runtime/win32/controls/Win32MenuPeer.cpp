#include "runtime/win32/controls/Win32MenuPeer.h"

#include "runtime/forms/ContextMenu.h"
#include "runtime/win32/FormWindow.h"
#include "runtime/win32/Win32Toolkit.h"
#include "runtime/win32/WinText.h"

namespace lw::win32 {

namespace {

struct MenuDestroyer {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using MenuHolder = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

} // namespace

Win32MenuPeer::Win32MenuPeer(FormWindow& window, forms::ContextMenu& menu)
    : Win32ControlPeer(window, menu, makeWindow(window, L"STATIC", 0)), model_(menu) {}

Win32MenuPeer::~Win32MenuPeer() {
    *alive_ = false;
}

void Win32MenuPeer::append(HMENU menu, const std::vector<forms::MenuItem>& items, Path& path,
                           std::vector<Path>& commands) const {
    for (std::size_t k = 0; k < items.size(); ++k) {
        const forms::MenuItem& item = items[k];
        path.push_back(static_cast<int>(k));
        const std::wstring caption = wide(item.caption);
        if (item.opensSubmenu()) {
            const HMENU submenu = CreatePopupMenu();
            append(submenu, item.submenu, path, commands);
            const UINT grey = item.enabled && !item.submenu.empty() ? 0 : MF_GRAYED;
            // The submenu belongs to its parent from here and goes with it.
            AppendMenuW(menu, MF_POPUP | MF_STRING | grey, reinterpret_cast<UINT_PTR>(submenu),
                        caption.c_str());
        } else {
            commands.push_back(path);
            // Command ids count from 1: TrackPopupMenuEx answers 0 for no choice.
            const UINT flags = MF_STRING | (item.enabled ? 0 : MF_GRAYED) |
                               (item.checkable && item.checked ? MF_CHECKED : 0);
            AppendMenuW(menu, flags, commands.size(), caption.c_str());
        }
        path.pop_back();
    }
}

bool Win32MenuPeer::contextMenu(int x, int y) {
    const std::weak_ptr<bool> alive = alive_;
    FormWindow& window = this->window();
    forms::ContextMenu& model = model_;
    bool show = false;
    // The items are refreshed first; that may unload the form, and this peer with it.
    window.toolkit().guarded([&model, &show] { show = model.aboutToShow(); });
    if (alive.expired() || !show || !armed()) {
        return true;
    }
    POINT at{x, y};
    if (x == -1 && y == -1) {
        // From the keyboard: at the top left of the window's client area.
        at = {8, 8};
        ClientToScreen(window.hwnd(), &at);
    }
    const MenuHolder menu(CreatePopupMenu());
    std::vector<Path> commands;
    Path path;
    append(menu.get(), model_.items(), path, commands);
    // A menu closes on a click elsewhere only while its owner is the foreground window.
    SetForegroundWindow(window.hwnd());
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y,
                         window.hwnd(), nullptr));
    // The menu's loop ran every window's events: the form may be gone.
    if (chosen == 0 || chosen > commands.size() || alive.expired() || !armed()) {
        return true;
    }
    const Path choice = commands[chosen - 1];
    window.toolkit().guarded([&model, &choice] { model.choose(choice); });
    return true;
}

} // namespace lw::win32

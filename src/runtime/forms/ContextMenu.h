#pragma once

#include "runtime/forms/Control.h"

#include <functional>
#include <string>
#include <vector>

namespace lw::forms {

// One entry of a context menu: a command, a check item, or a submenu (an item with entries of
// its own, whose own action is never run).
struct MenuItem {
    std::string caption{};
    std::function<void()> action{};
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    // Shown as a submenu even with no entries (then usually disabled).
    bool isSubmenu = false;
    std::vector<MenuItem> submenu{};
    // Shown while the item is under the pointer; empty for none.
    std::string toolTip{};

    bool opensSubmenu() const { return isSubmenu || !submenu.empty(); }
};

// The menu a form shows where the user asks for one: the right mouse button anywhere on the form,
// or the Menu key or Shift+F10 while the form has the keyboard. The form fills its items, and may
// refresh them just before it opens (onPopup); the binding shows them with the desktop's own
// menus, which screen readers know.
class ContextMenu : public Control {
public:
    ContextMenu(Form& form, std::string name);
    Kind kind() const override { return Kind::ContextMenu; }

    const std::vector<MenuItem>& items() const { return items_; }
    void setItems(std::vector<MenuItem> items);

    // Raised before the menu opens, so that it shows the state of that moment.
    void onPopup(std::function<void()> handler) { popup_ = std::move(handler); }

    // Binding side (tests too). The user asks for the menu: raises onPopup on a loaded form and
    // answers whether there is anything to show.
    bool aboutToShow();
    // The user chose an item, named by its position and, inside submenus, the positions below
    // it. An item that is disabled, a submenu or not there any more (the items changed while the
    // menu was open) does nothing.
    void choose(const std::vector<int>& path);
    // The item at a path, or null.
    const MenuItem* itemAt(const std::vector<int>& path) const;

private:
    std::vector<MenuItem> items_;
    std::function<void()> popup_;
};

} // namespace lw::forms

#include "runtime/forms/ContextMenu.h"

#include "runtime/forms/Form.h"

#include <utility>

namespace lw::forms {

ContextMenu::ContextMenu(Form& form, std::string name) : Control(form, std::move(name)) {
    // Open only while the user has it open; the binding shows it.
    setVisible(false);
}

void ContextMenu::setItems(std::vector<MenuItem> items) {
    items_ = std::move(items);
    notify(ControlPeer::Change::Items);
}

bool ContextMenu::aboutToShow() {
    if (!form().isLoaded()) {
        return false;
    }
    if (popup_) {
        const auto keepForm = form().weak_from_this().lock();
        const auto handler = popup_;
        handler();
    }
    return form().isLoaded() && !items_.empty();
}

const MenuItem* ContextMenu::itemAt(const std::vector<int>& path) const {
    const std::vector<MenuItem>* level = &items_;
    const MenuItem* item = nullptr;
    for (const int position : path) {
        if (level == nullptr || position < 0 || position >= static_cast<int>(level->size())) {
            return nullptr;
        }
        item = &(*level)[static_cast<std::size_t>(position)];
        level = &item->submenu;
    }
    return item;
}

void ContextMenu::choose(const std::vector<int>& path) {
    if (!form().isLoaded()) {
        return;
    }
    const MenuItem* item = itemAt(path);
    if (item == nullptr || !item->enabled || item->opensSubmenu() || !item->action) {
        return;
    }
    // The action may unload the form, or set new items and so destroy the item: run a copy.
    const auto keepForm = form().weak_from_this().lock();
    const auto action = item->action;
    action();
}

} // namespace lw::forms

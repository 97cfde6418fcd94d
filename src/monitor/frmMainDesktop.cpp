// How the monitor windows sit on the desktop: above other windows or among them, how opaque,
// stepping aside for full-screen programs, and whether the desktop starts the program at login.
#include "monitor/frmMain.h"
#include "runtime/Trace.h"

#include <string>

namespace lw {

using forms::MenuItem;

// Returns nothing when the context has no LoginStart, and desktopItems then adds no login entry.
// The item is checked only when the entry starts this copy. An entry for another copy shows
// unchecked with a tooltip, so choosing it calls enable, which replaces that entry.
std::optional<MenuItem> frmMain::loginStartItem(MonitorContext& context) {
    if (context.loginStart == nullptr) {
        return std::nullopt;
    }
    LoginStart& login = *context.loginStart;
    MessageBoxService& messages = context.messages;
    // Read each time the menu opens: the user may have removed the entry by other means.
    const LoginStart::Entry entry = login.read();
    MenuItem item{.caption = "Start at login"};
    item.checkable = true;
    item.checked = entry.present && entry.ours;
    if (entry.present && !entry.ours) {
        item.toolTip = "Starts another copy of lineWarden: " + entry.target +
                       "\nChoose this item to start this copy instead.";
    }
    // The action is fixed when the menu is built. Example: the entry is present but not ours, so
    // checked is false, enable is true, and choosing the item calls login.enable().
    const bool enable = !item.checked;
    // login and messages are captured by reference, so the context that holds them must outlive
    // the menu's actions.
    item.action = [&login, &messages, enable] {
        try {
            if (enable) {
                login.enable();
            } else {
                login.disable();
            }
        } catch (const std::exception& failure) {
            messages.show(failure.what(), MessageBoxService::OkOnly, "Start at login");
        }
    };
    return item;
}

std::vector<MenuItem> frmMain::desktopItems() {
    WindowPreferences& preferences = context_.preferences;
    MonitorContext& context = context_;
    // Wraps a setting into a menu action. It writes the shared preferences and then reapplies them
    // to every loaded monitor window, not just the one whose menu was used.
    const auto change = [&context](auto&& setting) {
        return [&context, setting] {
            setting(context.preferences);
            applyToAll(context);
        };
    };
    MenuItem onTop{.caption = "Stay on top",
                   .action = change([on = !preferences.stayOnTop()](WindowPreferences& p) {
                       p.setStayOnTop(on);
                   })};
    onTop.checkable = true;
    onTop.checked = preferences.stayOnTop();

    MenuItem opacity{.caption = "Opacity"};
    opacity.isSubmenu = true;
    // There is one checkable choice per value in kOpacities, and only the one equal to the current
    // opacity is checked. If the current value is in no entry, none is checked.
    for (const int percent : WindowPreferences::kOpacities) {
        MenuItem choice{.caption = std::to_string(percent) + "%",
                        .action =
                            change([percent](WindowPreferences& p) { p.setOpacity(percent); })};
        choice.checkable = true;
        choice.checked = preferences.opacity() == percent;
        opacity.submenu.push_back(std::move(choice));
    }

    MenuItem aside{.caption = "Step aside for full-screen windows",
                   .action = change([on = !preferences.stepAside()](WindowPreferences& p) {
                       p.setStepAside(on);
                   })};
    aside.checkable = true;
    aside.checked = preferences.stepAside();

    std::vector<MenuItem> items{onTop, opacity, aside};
    if (auto login = loginStartItem(context_)) {
        items.push_back(std::move(*login));
    }
    return items;
}

// Returns false when there is no full-screen service or no full-screen window is active.
bool frmMain::coveredByFullScreen() const {
    if (context_.fullScreen == nullptr) {
        return false;
    }
    const auto screen = context_.fullScreen->activeFullScreen();
    if (!screen) {
        return false;
    }
    // The screen a window is on is the one holding its middle.
    const int x = Left() + Width() / 2;
    const int y = Top() + Height() / 2;
    return x >= screen->left && x < screen->left + screen->width && y >= screen->top &&
           y < screen->top + screen->height;
}

void frmMain::applyPreferences() {
    const WindowPreferences& preferences = context_.preferences;
    // Stepping aside wins over staying on top. A window whose screen is taken by a full-screen
    // window leaves the top even when the user chose stay on top.
    const bool aside = preferences.stepAside() && coveredByFullScreen();
    const bool onTop = preferences.stayOnTop() && !aside;
    // A trace line is written only when the on-top state actually changes. applyPreferences also
    // runs on every move and on every preference change.
    if (onTop != stayOnTop()) {
        trace("lw.monitor", "window of adapter " + std::to_string(MyAdaptor_) +
                                (onTop ? " goes back on top" : " leaves the top"));
    }
    setStayOnTop(onTop);
    // The preference is a percent, and the window takes a fraction: 80 becomes 0.8.
    setOpacity(preferences.opacity() / 100.0);
}

// Slots run from 1 through lastSlot inclusive. Empty slots and windows that are not loaded are
// skipped.
void frmMain::applyToAll(MonitorContext& context) {
    const MonitorSlots& windows = context.module.MonitorWindows;
    for (int i = 1; i <= windows.lastSlot(); ++i) {
        if (const auto& window = windows[i]; window && window->isLoaded()) {
            window->applyPreferences();
        }
    }
}

} // namespace lw

/*
 * Keeps three window preferences as text in a settings store: flags as "true" or "false", and
 * opacity as a decimal percent limited to kOpacities. Any other stored text reads as the default,
 * which is on top, stepping aside and 100 percent. setOpacity ignores a percent outside the list.
 */
#include "monitor/WindowPreferences.h"

#include <algorithm>
#include <string>

namespace lw {

namespace {

constexpr const char* kStayOnTop = "windows/stayOnTop";
constexpr const char* kOpacity = "windows/opacity";
constexpr const char* kStepAside = "windows/stepAside";

} // namespace

bool WindowPreferences::flag(const char* key, bool fallback) const {
    const auto text = store_->value(key);
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    return fallback;
}

void WindowPreferences::setFlag(const char* key, bool value) {
    store_->setValue(key, value ? "true" : "false");
}

bool WindowPreferences::stayOnTop() const {
    return flag(kStayOnTop, true);
}

void WindowPreferences::setStayOnTop(bool onTop) {
    setFlag(kStayOnTop, onTop);
}

int WindowPreferences::opacity() const {
    const auto text = store_->value(kOpacity);
    for (const int percent : kOpacities) {
        // The text must match a percent's decimal form exactly, so "090" or " 90" reads as 100.
        if (text == std::to_string(percent)) {
            return percent;
        }
    }
    return 100;
}

void WindowPreferences::setOpacity(int percent) {
    if (std::find(kOpacities.begin(), kOpacities.end(), percent) == kOpacities.end()) {
        return;
    }
    store_->setValue(kOpacity, std::to_string(percent));
}

bool WindowPreferences::stepAside() const {
    return flag(kStepAside, true);
}

void WindowPreferences::setStepAside(bool stepAside) {
    setFlag(kStepAside, stepAside);
}

} // namespace lw

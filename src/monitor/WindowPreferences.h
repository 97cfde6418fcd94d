#pragma once

#include "runtime/Settings.h"

#include <array>

namespace lw {

// How every monitor window sits on the desktop: above other windows or among them, how opaque,
// and whether it steps aside while another program runs full-screen. One choice for all the
// windows, kept in the store at once; a value edited by hand into something else reads as the
// default.
class WindowPreferences {
public:
    static constexpr std::array<int, 4> kOpacities{100, 90, 75, 50};

    WindowPreferences() = default;
    WindowPreferences(const WindowPreferences&) = delete;
    WindowPreferences& operator=(const WindowPreferences&) = delete;

    void useStore(Settings& store) { store_ = &store; }

    bool stayOnTop() const;
    void setStayOnTop(bool onTop);
    // Percent, one of kOpacities.
    int opacity() const;
    void setOpacity(int percent);
    bool stepAside() const;
    void setStepAside(bool stepAside);

private:
    bool flag(const char* key, bool fallback) const;
    void setFlag(const char* key, bool value);

    MemorySettings ownStore_;
    Settings* store_ = &ownStore_;
};

} // namespace lw

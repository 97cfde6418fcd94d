#pragma once

#include "runtime/forms/FullScreenWatch.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <optional>

namespace lw::qt {

class QtToolkit;

// Full-screen windows on an X11 desktop, from the window manager's own properties: the root
// window's _NET_ACTIVE_WINDOW names the active window, whose _NET_WM_STATE holds
// _NET_WM_STATE_FULLSCREEN while it fills its screen. Both are watched through property events,
// so nothing is polled. Where Qt does not draw through X11 it reports no full-screen window.
class X11FullScreenWatch : public forms::FullScreenWatch, public QAbstractNativeEventFilter {
public:
    explicit X11FullScreenWatch(const QtToolkit& toolkit);
    ~X11FullScreenWatch() override;
    X11FullScreenWatch(const X11FullScreenWatch&) = delete;
    X11FullScreenWatch& operator=(const X11FullScreenWatch&) = delete;

    std::optional<forms::TwipsRect> activeFullScreen() const override { return fullScreen_; }
    void onChange(std::function<void()> handler) override { handler_ = std::move(handler); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void followActiveWindow();
    void readActiveState();
    void report(std::optional<forms::TwipsRect> fullScreen);

    const QtToolkit& toolkit_;
    bool watching_ = false;
    std::uint32_t root_ = 0;
    std::uint32_t activeWindowAtom_ = 0;
    std::uint32_t stateAtom_ = 0;
    std::uint32_t fullScreenAtom_ = 0;
    // The active window, and whether this watch asked for its property events (never for the
    // program's own windows, whose event mask is Qt's).
    std::uint32_t active_ = 0;
    bool selectedOnActive_ = false;
    std::optional<forms::TwipsRect> fullScreen_;
    std::function<void()> handler_;
};

} // namespace lw::qt

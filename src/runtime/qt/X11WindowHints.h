#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

class QWidget;

namespace lw::qt::x11 {

// What a small window that floats over the desktop says to an X11 window manager (also one that
// runs X clients through XWayland), in the terms each of them reads. Qt's X11 plugin says some
// of it (the stay-on-top state, the input hint, fixed-size hints) but never keeps a window out of
// the taskbar and always offers to take the focus.
//
// Everything here does nothing unless Qt draws through X11.
bool active();

struct Floating {
    bool skipTaskbar = false; // and the pager
    bool above = false;
    bool takesNoFocus = false;
    bool noCaptionButtons = false;
};

// Whether a window kept out of the taskbar is better typed as an ordinary window than as a
// utility window. KWin hides the utility windows of an application that is not active; weston
// gives the focus to every ordinary window it maps, whatever its hints say, and places only those.
bool floatsAsOrdinaryWindow();

// Before the window is mapped: writes the states; for a window that takes no focus, drops
// WM_TAKE_FOCUS from its protocols; for a window without caption buttons, asks for a title and a
// border only and offers nothing but a move (Qt leaves the decorations to the window manager,
// and weston then draws a maximise button). Creates the native window when it does not exist yet.
void prepareFloating(QWidget& window, Floating floating);

// After the window is mapped: asks the window manager again for the states, which some drop
// when they manage the window.
void requestFloating(const QWidget& window, Floating floating);

// Withdraws the demand for attention that a window manager's focus-stealing prevention puts on a
// window that takes no focus, each time it does: KWin when it maps one while another application
// is active, marco when the new window overlaps the one that has the focus.
class AttentionGuard : public QAbstractNativeEventFilter {
public:
    explicit AttentionGuard(const QWidget& window);
    ~AttentionGuard() override;
    AttentionGuard(const AttentionGuard&) = delete;
    AttentionGuard& operator=(const AttentionGuard&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& window_;
    std::uint32_t state_ = 0;
    std::uint32_t demandsAttention_ = 0;
};

} // namespace lw::qt::x11

/*
 * Tracks on X11 whether the window manager's active window is full screen, by filtering Qt's
 * native xcb events. The constructor adds property-change events to the root's mask and follows
 * _NET_ACTIVE_WINDOW. Each change of active window moves the watch to the new window, and each
 * change of that window's _NET_WM_STATE rereads it. readActiveState turns the state into a
 * rectangle in twips or into nothing, and report() calls the change handler only when that result
 * differs. Without an xcb connection the watch stays idle and reports no full-screen window.
 */
#include "runtime/qt/X11FullScreenWatch.h"

#include "runtime/qt/QtToolkit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace lw::qt {

namespace {

// qGuiApp is null without a GUI application, and the X11 native interface is null when Qt runs on
// another platform plugin; either way there is no X11 connection.
xcb_connection_t* connection() {
    if (qGuiApp == nullptr) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

// xcb replies are allocated with malloc and must be released with free; this owner does that on
// every return path.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto reply = owned(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    // A failed request yields no reply, and the atom is then XCB_ATOM_NONE.
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Asks for a window's property events, or stops asking; the window may be gone already, and
// the error is taken here rather than left to Qt's log.
void selectProperties(xcb_connection_t* c, xcb_window_t window, std::uint32_t mask) {
    const std::uint32_t values[] = {mask};
    std::free(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, values)));
}

// A window without a native handle is skipped, because QWindow::winId() would create one.
bool ownWindow(xcb_window_t window) {
    for (const QWindow* own : QGuiApplication::allWindows()) {
        if (own->handle() != nullptr && own->winId() == window) {
            return true;
        }
    }
    return false;
}

} // namespace

X11FullScreenWatch::X11FullScreenWatch(const QtToolkit& toolkit) : toolkit_(toolkit) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr) {
        return;
    }
    root_ = screen->root;
    activeWindowAtom_ = atom(c, "_NET_ACTIVE_WINDOW");
    stateAtom_ = atom(c, "_NET_WM_STATE");
    fullScreenAtom_ = atom(c, "_NET_WM_STATE_FULLSCREEN");
    // Qt listens on the root window too: add to its events, never replace them.
    const auto attributes =
        owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr));
    // Keeps the mask already selected; if the attributes cannot be read, only property changes are
    // selected.
    const std::uint32_t mask = attributes ? attributes->your_event_mask : 0;
    selectProperties(c, root_, mask | XCB_EVENT_MASK_PROPERTY_CHANGE);
    // Filtering starts only after the atoms and the root's mask are in place, and watching_ tells
    // the destructor that there is something to undo.
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
    // Reads the current active window at once, so a window that is already full screen is reported
    // without waiting for a change.
    followActiveWindow();
}

X11FullScreenWatch::~X11FullScreenWatch() {
    if (!watching_) {
        return;
    }
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // The root's event mask stays as it is; only the active window's selection is withdrawn, and
    // only if this watch made it.
    if (xcb_connection_t* c = connection(); c != nullptr && selectedOnActive_) {
        selectProperties(c, active_, XCB_EVENT_MASK_NO_EVENT);
    }
}

bool X11FullScreenWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                           qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client; masking it off lets those
    // count too.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    // For one of the program's own windows, Qt's selection can still deliver state changes;
    // readActiveState then reports nothing, because selectedOnActive_ is false.
    if (property->window == root_ && property->atom == activeWindowAtom_) {
        followActiveWindow();
    } else if (property->window == active_ && property->atom == stateAtom_) {
        readActiveState();
    }
    // Qt sees every event as before.
    return false;
}

void X11FullScreenWatch::followActiveWindow() {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    const auto reply = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root_, activeWindowAtom_, XCB_ATOM_WINDOW, 0, 1), nullptr));
    xcb_window_t active = XCB_WINDOW_NONE;
    if (reply && reply->type == XCB_ATOM_WINDOW &&
        xcb_get_property_value_length(reply.get()) >= 4) {
        active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    }
    if (active != active_) {
        if (selectedOnActive_) {
            selectProperties(c, active_, XCB_EVENT_MASK_NO_EVENT);
        }
        active_ = active;
        // The program's own windows are never selected on, because their mask belongs to Qt, and
        // they are never reported as full screen.
        selectedOnActive_ = active != XCB_WINDOW_NONE && !ownWindow(active);
        if (selectedOnActive_) {
            // Asked before the state is read, so that no change falls between the two.
            selectProperties(c, active_, XCB_EVENT_MASK_PROPERTY_CHANGE);
        }
    }
    // Reread on every active-window event, not only on a switch, so the report follows the
    // window's state at this moment.
    readActiveState();
}

void X11FullScreenWatch::readActiveState() {
    xcb_connection_t* c = connection();
    if (c == nullptr || !selectedOnActive_) {
        report(std::nullopt);
        return;
    }
    const auto state = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, active_, stateAtom_, XCB_ATOM_ATOM, 0, 64), nullptr));
    bool full = false;
    if (state && state->type == XCB_ATOM_ATOM) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
        // The value length is in bytes, four per atom.
        const int count = xcb_get_property_value_length(state.get()) / 4;
        for (int k = 0; k < count; ++k) {
            full = full || atoms[k] == fullScreenAtom_;
        }
    }
    if (!full) {
        report(std::nullopt);
        return;
    }
    const auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, active_), nullptr));
    const auto origin = owned(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, active_, root_, 0, 0), nullptr));
    if (!geometry || !origin) {
        report(std::nullopt); // gone meanwhile
        return;
    }
    // X11 counts device pixels; the forms' twips come from Qt's scaled ones.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    const auto twips = [this, ratio](int pixels) {
        // For example, at a ratio of 2 a width of 3840 device pixels becomes 1920 scaled pixels
        // before it is converted to twips.
        return toolkit_.toTwips(static_cast<int>(std::lround(pixels / ratio)));
    };
    report(forms::TwipsRect{twips(origin->dst_x), twips(origin->dst_y), twips(geometry->width),
                            twips(geometry->height)});
}

void X11FullScreenWatch::report(std::optional<forms::TwipsRect> fullScreen) {
    // Equal results, including nothing twice in a row, call no handler, so repeated property
    // events for the same state stay silent.
    if (fullScreen == fullScreen_) {
        return;
    }
    fullScreen_ = fullScreen;
    if (handler_) {
        handler_();
    }
}

} // namespace lw::qt

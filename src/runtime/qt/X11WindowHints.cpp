/*
 * Writes EWMH and Motif hints for floating windows through Qt's own xcb connection when built with
 * LINEWARDEN_X11_HINTS; otherwise the same entry points compile to stubs. The functions and the
 * guard's constructor first check that Qt runs on the xcb platform, then intern their atoms
 * afresh. prepareFloating edits a window's properties before it is mapped, and requestFloating
 * sends _NET_WM_STATE client messages after the manager has taken the window. AttentionGuard
 * filters property events for one window and withdraws any demand for attention that the manager
 * adds.
 */
#include "runtime/qt/X11WindowHints.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef LINEWARDEN_X11_HINTS

#include <xcb/xcb.h>

namespace lw::qt::x11 {

namespace {

// Indexes both kNames and Atoms: the order must match kNames entry for entry, and NameCount sizes
// both arrays.
enum Name : std::size_t {
    NetWmState,
    NetWmStateAbove,
    NetWmStateSkipTaskbar,
    NetWmStateSkipPager,
    NetWmStateDemandsAttention,
    NetSupportingWmCheck,
    NetWmName,
    Utf8String,
    WmProtocols,
    WmTakeFocus,
    MotifWmHints,
    NameCount
};

constexpr std::array<const char*, NameCount> kNames{
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_STATE_DEMANDS_ATTENTION",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "WM_PROTOCOLS",
    "WM_TAKE_FOCUS",
    "_MOTIF_WM_HINTS",
};

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

using Atoms = std::array<xcb_atom_t, NameCount>;

xcb_connection_t* connection() {
    const auto* x11 = qGuiApp == nullptr
                          ? nullptr
                          : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

// Interned on each use: windows are shown seldom, and one round of requests answered together
// costs less than state kept for the program's lifetime.
Atoms intern(xcb_connection_t* c) {
    // All the intern requests go out before any reply is awaited, so the whole list costs one
    // round trip instead of one per name.
    std::array<xcb_intern_atom_cookie_t, NameCount> cookies{};
    for (std::size_t i = 0; i < NameCount; ++i) {
        cookies[i] =
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(kNames[i])), kNames[i]);
    }
    Atoms atoms{};
    for (std::size_t i = 0; i < NameCount; ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        // A failed intern leaves XCB_ATOM_NONE in that slot.
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return atoms;
}

std::vector<xcb_atom_t> atomList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 64), nullptr));
    // Anything other than a list of 32-bit ATOM values, including a missing property, reads as
    // empty.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) {
        return {};
    }
    const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, four per atom; at most 64 atoms are read.
    return {first, first + xcb_get_property_value_length(reply.get()) / 4};
}

void writeAtomList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                   const std::vector<xcb_atom_t>& atoms) {
    // Replaces the whole property, so callers pass the complete list they read and edited.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A request to the window manager about one of our windows, as the EWMH defines them: sent to
// the root with the redirect masks, so that only the window manager sees it.
void sendToManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                   const std::array<std::uint32_t, 5>& data) {
    // The zeroed struct leaves the sequence field and any unused data words at zero.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    // propagate is off and the destination is the root, so the message reaches only clients that
    // select substructure redirect or notify there, which is the window manager.
    xcb_send_event(c, 0, rootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

// Values for _NET_WM_STATE messages as the EWMH defines them: data[0] is the action (remove or
// add), and data[3] set to 1 marks the request as coming from a normal application.
constexpr std::uint32_t kRemove = 0;
constexpr std::uint32_t kAdd = 1;
constexpr std::uint32_t kFromApplication = 1;

xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // Needs exactly one 32-bit window id; a missing or malformed property gives none.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) {
        return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// The name the running window manager gives itself, or empty.
std::string managerName(xcb_connection_t* c, const Atoms& atoms) {
    // Under the EWMH, the root's _NET_SUPPORTING_WM_CHECK names a window of the manager, and that
    // window's _NET_WM_NAME holds the manager's name.
    const xcb_window_t check = windowProperty(c, rootOf(c), atoms[NetSupportingWmCheck]);
    if (check == XCB_WINDOW_NONE) {
        return {};
    }
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, check, atoms[NetWmName], atoms[Utf8String], 0, 64), nullptr));
    // Only 8-bit text is taken, up to 256 bytes, since the 64-unit length counts 32-bit units.
    if (!reply || reply->format != 8) {
        return {};
    }
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return {text, text + xcb_get_property_value_length(reply.get())};
}

} // namespace

bool active() {
    // Only Qt's xcb platform plugin provides an X11 connection to write through.
    return QGuiApplication::platformName() == QLatin1String("xcb") && connection() != nullptr;
}

bool floatsAsOrdinaryWindow() {
    if (!active()) {
        return false;
    }
    xcb_connection_t* c = connection();
    // Every manager except the one naming itself this way gets true, and so does a manager that
    // gives no name.
    return managerName(c, intern(c)) != "Weston WM";
}

void prepareFloating(QWidget& window, Floating floating) {
    // With no flag set there is nothing to write, and the native window is not created either.
    if (!active() || !(floating.skipTaskbar || floating.above || floating.takesNoFocus ||
                       floating.noCaptionButtons)) {
        return;
    }
    xcb_connection_t* c = connection();
    // QWidget::winId() creates the native window if it does not exist yet, which is what lets
    // these properties be set before mapping.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const Atoms atoms = intern(c);

    // Qt merges its own states (above, stays on top) into what it finds here when it maps.
    std::vector<xcb_atom_t> states = atomList(c, id, atoms[NetWmState]);
    // Adds a state only when it is missing, so a second call leaves no duplicates.
    const auto add = [&states, &atoms](Name name) {
        if (std::ranges::find(states, atoms[name]) == states.end()) {
            states.push_back(atoms[name]);
        }
    };
    if (floating.skipTaskbar) {
        add(NetWmStateSkipTaskbar);
        add(NetWmStateSkipPager);
    }
    if (floating.above) {
        add(NetWmStateAbove);
    }
    writeAtomList(c, id, atoms[NetWmState], states);

    if (floating.takesNoFocus) {
        // A window manager that sees WM_TAKE_FOCUS hands the window the focus (sway does),
        // whatever the input hint says.
        std::vector<xcb_atom_t> protocols = atomList(c, id, atoms[WmProtocols]);
        // The property is rewritten only when WM_TAKE_FOCUS was present, so a window without it is
        // left untouched.
        if (std::erase(protocols, atoms[WmTakeFocus]) > 0) {
            writeAtomList(c, id, atoms[WmProtocols], protocols);
        }
    }
    if (floating.noCaptionButtons) {
        // Flags: functions and decorations given. Functions: move. Decorations: border, title.
        constexpr std::array<std::uint32_t, 5> kMoveWithTitleAndBorder{3, 1U << 2,
                                                                       (1U << 1) | (1U << 3), 0, 0};
        // The property is typed with its own atom and holds five 32-bit fields; any hints already
        // set are replaced.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atoms[MotifWmHints], atoms[MotifWmHints],
                            32, kMoveWithTitleAndBorder.size(), kMoveWithTitleAndBorder.data());
    }
    // xcb buffers requests; the flush sends them now instead of waiting for the next request Qt
    // makes.
    xcb_flush(c);
}

void requestFloating(const QWidget& window, Floating floating) {
    // internalWinId() creates no native window; a widget without one has nothing to ask about yet.
    if (!active() || window.internalWinId() == 0) {
        return;
    }
    xcb_connection_t* c = connection();
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    const Atoms atoms = intern(c);
    // One message changes at most two states.
    if (floating.skipTaskbar) {
        // The data words are the action, the first state, the second state, the source and an
        // unused word.
        sendToManager(
            c, id, atoms[NetWmState],
            {kAdd, atoms[NetWmStateSkipTaskbar], atoms[NetWmStateSkipPager], kFromApplication, 0});
    }
    if (floating.above) {
        sendToManager(c, id, atoms[NetWmState],
                      {kAdd, atoms[NetWmStateAbove], XCB_ATOM_NONE, kFromApplication, 0});
    }
    xcb_flush(c);
}

AttentionGuard::AttentionGuard(const QWidget& window) : window_(window) {
    if (!active()) {
        return;
    }
    // The atoms are resolved once here, because every property event for the window is checked
    // against them.
    const Atoms atoms = intern(connection());
    state_ = atoms[NetWmState];
    demandsAttention_ = atoms[NetWmStateDemandsAttention];
    // On other platforms state_ stays 0, which the destructor uses to decide whether to remove the
    // filter.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

AttentionGuard::~AttentionGuard() {
    if (state_ != 0) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool AttentionGuard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it off keeps those.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    const auto id = static_cast<xcb_window_t>(window_.internalWinId());
    // Ignored: a widget without a native window yet, another window, another property, or a
    // deleted property.
    if (id == 0 || change->window != id || change->atom != state_ ||
        change->state != XCB_PROPERTY_NEW_VALUE) {
        return false;
    }
    xcb_connection_t* c = connection();
    // The state is read afresh, because the event names only the property that changed, not its
    // value.
    const std::vector<xcb_atom_t> states = atomList(c, id, state_);
    if (std::ranges::find(states, demandsAttention_) != states.end()) {
        // Asks the manager to remove only the attention state; the property change that follows
        // comes back here, finds the state gone and sends nothing more.
        sendToManager(c, id, state_,
                      {kRemove, demandsAttention_, XCB_ATOM_NONE, kFromApplication, 0});
        xcb_flush(c);
    }
    // Qt reads the change too.
    return false;
}

} // namespace lw::qt::x11

#else

namespace lw::qt::x11 {

// Without X11 support built in, active() and floatsAsOrdinaryWindow() return false and everything
// else does nothing.
bool active() {
    return false;
}
bool floatsAsOrdinaryWindow() {
    return false;
}
void prepareFloating(QWidget&, Floating) {}
void requestFloating(const QWidget&, Floating) {}
AttentionGuard::AttentionGuard(const QWidget& window) : window_(window) {}
AttentionGuard::~AttentionGuard() = default;
bool AttentionGuard::nativeEventFilter(const QByteArray&, void*, qintptr*) {
    return false;
}

} // namespace lw::qt::x11

#endif

#include "runtime/win32/FormWindow.h"

#include "runtime/forms/Form.h"
#include "runtime/win32/PictureRenderer.h"
#include "runtime/win32/Win32Toolkit.h"
#include "runtime/win32/WinText.h"

#include <algorithm>
#include <commctrl.h>
#include <stdexcept>

namespace lw::win32 {

namespace {

// Posted to a released window: destroy it once none of its handlers is on the stack.
constexpr UINT kDestroyLater = WM_APP + 1;
constexpr UINT_PTR kDestroyRetryTimer = 1;

// Counts a handler of the window while it runs.
class Busy {
public:
    explicit Busy(int& count) : count_(count) { ++count_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    ~Busy() { --count_; }

private:
    int& count_;
};

DWORD styleFor(const forms::Form::Settings& settings) {
    // A fixed single border: a caption bar and a thin frame, no sizing border.
    DWORD style = WS_CAPTION | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (settings.closeBox) {
        // The system menu brings the close box; the others only when asked for.
        style |= WS_SYSMENU;
        if (settings.minimizeBox) {
            style |= WS_MINIMIZEBOX;
        }
        if (settings.maximizeBox) {
            style |= WS_MAXIMIZEBOX;
        }
    }
    return style;
}

DWORD exStyleFor(const forms::Form::Settings& settings) {
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (settings.stayOnTop) {
        exStyle |= WS_EX_TOPMOST;
    }
    if (settings.showInTaskbar) {
        exStyle |= WS_EX_APPWINDOW;
    }
    return exStyle;
}

} // namespace

FormWindow& FormWindow::create(Win32Toolkit& toolkit, forms::Form& form) {
    std::unique_ptr<FormWindow> window(new FormWindow(toolkit, form));
    try {
        window->open(form);
    } catch (...) {
        if (window->hwnd_ != nullptr) {
            SetWindowLongPtrW(window->hwnd_, GWLP_USERDATA, 0);
            DestroyWindow(window->hwnd_);
        }
        throw;
    }
    // Owned by its window from here on: WM_NCDESTROY deletes it.
    window->owned_ = true;
    return *window.release();
}

FormWindow::FormWindow(Win32Toolkit& toolkit, forms::Form& form)
    : toolkit_(toolkit), form_(&form), style_(styleFor(form.settings())),
      exStyle_(exStyleFor(form.settings())),
      showWithoutActivating_(form.settings().showWithoutActivating) {}

void FormWindow::open(forms::Form& form) {
    // A window kept out of the taskbar is owned by the hidden window rather than made a tool
    // window, so its caption bar keeps the normal height and font.
    const HWND owner = form.settings().showInTaskbar ? nullptr : toolkit_.hiddenOwner();
    CreateWindowExW(exStyle_, Win32Toolkit::kFormClass, wide(form.Caption()).c_str(), style_, 0, 0,
                    0, 0, owner, nullptr, toolkit_.instance(), this);
    if (hwnd_ == nullptr) {
        throw std::runtime_error("cannot create the window of form " + form.name());
    }
    Win32Toolkit& toolkit = toolkit_;
    const UINT dpi = GetDpiForWindow(hwnd_);
    dpi_ = dpi > 0 ? dpi : static_cast<UINT>(toolkit.logicalDpi());

    // Every control starts on the form; those inside a frame move into it once all exist.
    for (forms::Control* control : form.controls()) {
        controls_.push_back(Win32ControlPeer::create(*this, *control));
    }
    for (const auto& peer : controls_) {
        if (const forms::Frame* container = peer->control().container()) {
            if (const Win32ControlPeer* frame = peerOf(*container)) {
                SetParent(peer->hwnd(), frame->hwnd());
            }
        }
    }
    for (const auto& peer : controls_) {
        peer->stack();
    }
    applyAppearance();
    applyOpacity();
    for (const auto& peer : controls_) {
        peer->applyAll();
        peer->control().attachPeer(peer.get());
    }
    applyGeometry();
    if (const auto& picture = form.picture()) {
        const RenderedPicture rendered =
            renderPicture(toolkit, *picture, dpi_, colourRef(form.BackColor()));
        picture_ = rendered.bitmap;
        pictureSize_ = rendered.size;
    }
    // Focus on a control would activate a window that is to show without taking the focus.
    if (const forms::Control* active = showWithoutActivating_ ? nullptr : form.ActiveControl()) {
        if (const Win32ControlPeer* peer = peerOf(*active)) {
            SetFocus(peer->hwnd());
        }
    }
}

FormWindow::~FormWindow() = default;

FormWindow* FormWindow::of(HWND hwnd) {
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

int FormWindow::toPixels(int twips) const {
    return Win32Toolkit::toPixels(twips, dpi_);
}

void FormWindow::release() {
    form_ = nullptr;
    for (const auto& peer : controls_) {
        peer->disarm();
    }
    ShowWindow(hwnd_, SW_HIDE);
    if (!destroyPending_) {
        destroyPending_ = true;
        PostMessageW(hwnd_, kDestroyLater, 0, 0);
    }
}

void FormWindow::destroyNow() {
    form_ = nullptr;
    for (const auto& peer : controls_) {
        peer->disarm();
    }
    DestroyWindow(hwnd_);
}

void FormWindow::applyCaption() {
    if (armed()) {
        SetWindowTextW(hwnd_, wide(form_->Caption()).c_str());
    }
}

void FormWindow::applyGeometry() {
    if (armed()) {
        place(toPixels(form_->Left()), toPixels(form_->Top()));
    }
}

void FormWindow::place(int left, int top) {
    const int width = toPixels(form_->clientWidth());
    const int height = toPixels(form_->clientHeight());
    // The model holds the client size; the outer size follows from it and this window's frame.
    // Nothing is reported back until the window has its final size.
    placing_ = true;
    RECT outer{0, 0, width, height};
    AdjustWindowRectExForDpi(&outer, style_, FALSE, exStyle_, dpi_);
    SetWindowPos(hwnd_, nullptr, left, top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // Where the system lays the frame out otherwise than AdjustWindowRectEx said (at another
    // density than the one just announced, say), the client area still gets its size.
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (client.right != width || client.bottom != height) {
        RECT frame{};
        GetWindowRect(hwnd_, &frame);
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                     frame.bottom - frame.top + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
    placing_ = false;
    reportGeometry();
}

void FormWindow::applyAppearance() {
    if (!armed()) {
        return;
    }
    background_ = toolkit_.gdi().brush(colourRef(form_->BackColor()));
    font_ = toolkit_.gdi().font(form_->font(), dpi_);
    // Fonts follow the form's unless a control has its own, and labels show the colour behind
    // them: every control looks again.
    for (const auto& peer : controls_) {
        if (peer->armed()) {
            peer->changed(forms::ControlPeer::Change::Appearance, -1);
        }
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

bool FormWindow::activatesOnShow() const {
    return !showWithoutActivating_;
}

void FormWindow::setVisible(bool visible) {
    if (!visible) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    const Busy busy(busy_);
    if (!shownBefore_ && armed() && form_->settings().centerOnFirstShow) {
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        RECT frame{};
        GetWindowRect(hwnd_, &frame);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    shownBefore_ = true;
    // Showing may activate the window and run the form's handlers, which may release it: only
    // the window, which outlives the peer, is touched from here on.
    ShowWindow(hwnd_, activatesOnShow() ? SW_SHOW : SW_SHOWNOACTIVATE);
    reportGeometry();
}

void FormWindow::keepOnTop() {
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void FormWindow::applyStacking() {
    if (form_ == nullptr) {
        return;
    }
    // Leaving the topmost band puts the window at the top of the ordinary ones; it then sinks as
    // other windows are activated, like any ordinary window.
    const bool onTop = form_->settings().stayOnTop;
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(hwnd_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kKeep);
    if (!onTop && (GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
        // Wine keeps an owned window above its owner by placing it after the window just above
        // the owner, which is this window itself when the owner (our hidden one) lies right
        // below the topmost band: the window then stays topmost. Without the owner for that one
        // call, the window leaves the band; the owner still keeps it out of the taskbar after.
        const HWND owner = GetWindow(hwnd_, GW_OWNER);
        SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, 0);
        SetWindowPos(hwnd_, HWND_NOTOPMOST, 0, 0, 0, 0, kKeep);
        SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    }
}

void FormWindow::applyOpacity() {
    if (form_ == nullptr) {
        return;
    }
    const double opacity = form_->opacity();
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    if (opacity >= 1.0) {
        // An opaque window is drawn as any other: a layered one costs a copy of every frame.
        if ((exStyle & WS_EX_LAYERED) != 0) {
            SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
            RedrawWindow(hwnd_, nullptr, nullptr,
                         RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        }
        return;
    }
    if ((exStyle & WS_EX_LAYERED) == 0) {
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    }
    const auto alpha = static_cast<BYTE>(opacity * 255.0 + 0.5);
    SetLayeredWindowAttributes(hwnd_, 0, alpha, LWA_ALPHA);
}

Win32ControlPeer* FormWindow::peerOf(HWND control) const {
    if (control == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [control](const auto& p) { return p->hwnd() == control; });
    return found == controls_.end() ? nullptr : found->get();
}

Win32ControlPeer* FormWindow::peerOf(const forms::Control& control) const {
    const auto found = std::find_if(controls_.begin(), controls_.end(), [&control](const auto& p) {
        return &p->control() == &control;
    });
    return found == controls_.end() ? nullptr : found->get();
}

HWND FormWindow::parentFor(const forms::Control& control) const {
    if (const forms::Frame* container = control.container()) {
        if (const Win32ControlPeer* frame = peerOf(*container)) {
            return frame->hwnd();
        }
    }
    return hwnd_;
}

HBRUSH FormWindow::brushBehind(const forms::Control& control) const {
    if (const forms::Frame* container = control.container()) {
        if (const Win32ControlPeer* frame = peerOf(*container)) {
            return frame->backBrush();
        }
    }
    return background_.get();
}

COLORREF FormWindow::colourBehind(const forms::Control& control) const {
    if (const forms::Frame* container = control.container()) {
        return colourRef(container->BackColor());
    }
    return armed() ? colourRef(form_->BackColor()) : GetSysColor(COLOR_BTNFACE);
}

void FormWindow::setToolTip(HWND control, const std::wstring& text) {
    if (toolTip_ == nullptr) {
        if (text.empty()) {
            return;
        }
        // No owner: a window that owns its tooltip cannot go back into the topmost band after
        // leaving it.
        toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                   toolkit_.instance(), nullptr);
        if (toolTip_ == nullptr) {
            return;
        }
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    SendMessageW(toolTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (!text.empty()) {
        std::wstring buffer = text;
        tool.lpszText = buffer.data();
        SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void FormWindow::raiseClick(forms::Control& control) {
    if (!armed()) {
        return;
    }
    toolkit_.guarded([&control] { control.click(); });
}

void FormWindow::reportGeometry() {
    if (!armed() || placing_ || IsIconic(hwnd_)) {
        return;
    }
    RECT frame{};
    RECT client{};
    GetWindowRect(hwnd_, &frame);
    GetClientRect(hwnd_, &client);
    const forms::TwipsRect& held = form_->outerGeometry();
    // Keep the form's own twips where they already give these pixels, so a round trip through
    // whole pixels does not nudge a position the program set.
    const auto twips = [this](int heldTwips, int pixels) {
        return toPixels(heldTwips) == pixels ? heldTwips : Win32Toolkit::toTwips(pixels, dpi_);
    };
    const forms::TwipsRect outer{twips(held.left, frame.left), twips(held.top, frame.top),
                                 twips(held.width, frame.right - frame.left),
                                 twips(held.height, frame.bottom - frame.top)};
    const int clientWidth = twips(form_->clientWidth(), client.right);
    const int clientHeight = twips(form_->clientHeight(), client.bottom);
    if (outer != held || clientWidth != form_->clientWidth() ||
        clientHeight != form_->clientHeight()) {
        form_->nativeGeometryChanged(outer, clientWidth, clientHeight);
    }
}

void FormWindow::paintBackground(HDC dc) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, background_ ? background_.get() : GetSysColorBrush(COLOR_BTNFACE));
    if (picture_) {
        const HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(source, picture_.get());
        BitBlt(dc, 0, 0, pictureSize_.cx, pictureSize_.cy, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const Busy busy(busy_);
    switch (message) {
    case WM_CLOSE:
        // The form decides: its unload handler may cancel, and unloading hides this window. The
        // window manager sends this to windows without a close box too, where the default
        // would destroy the window under the model.
        if (armed()) {
            forms::Form* form = form_;
            toolkit_.guarded([form] { form->closeRequested(); });
        }
        return 0;
    case WM_ACTIVATE: {
        const LRESULT result = DefWindowProcW(hwnd_, message, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE && armed()) {
            forms::Form* form = form_;
            toolkit_.guarded([form] { form->activated(); });
        }
        return result;
    }
    case WM_MOUSEACTIVATE:
        // A click on a window that shows without taking the focus still reaches its controls.
        if (!activatesOnShow()) {
            return MA_NOACTIVATE;
        }
        break;
    case WM_ERASEBKGND:
        paintBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_PRINTCLIENT:
        paintBackground(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd_, &paint);
        if (picture_) {
            paintBackground(paint.hdc);
        }
        EndPaint(hwnd_, &paint);
        return 0;
    }
    case WM_COMMAND:
        if (Win32ControlPeer* peer = peerOf(reinterpret_cast<HWND>(lParam));
            peer != nullptr && peer->armed()) {
            peer->command(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        // From any of the form's controls too: their default passes it up to the form.
        for (const auto& peer : controls_) {
            if (peer->armed() && peer->contextMenu(static_cast<short>(LOWORD(lParam)),
                                                   static_cast<short>(HIWORD(lParam)))) {
                return 0;
            }
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        if (Win32ControlPeer* peer = peerOf(reinterpret_cast<HWND>(lParam));
            peer != nullptr && peer->armed()) {
            return reinterpret_cast<LRESULT>(peer->colour(reinterpret_cast<HDC>(wParam)));
        }
        break;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (Win32ControlPeer* peer = peerOf(item->hwndItem); peer != nullptr && peer->armed()) {
            if (peer->drawItem(*item)) {
                return TRUE;
            }
        }
        break;
    }
    case WM_GETMINMAXINFO:
        // The model sizes the window, however small: no minimum made for dragging its edges.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{1, 1};
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const LRESULT result = DefWindowProcW(hwnd_, message, wParam, lParam);
        reportGeometry();
        return result;
    }
    case WM_DPICHANGED:
        // The window stays where the system put it on the new screen; its sizes in twips stay,
        // and everything is laid out again at the new density.
        dpi_ = LOWORD(wParam);
        if (armed()) {
            applyAppearance();
            for (const auto& peer : controls_) {
                peer->applyAll();
            }
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            place(suggested->left, suggested->top);
        }
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        applyAppearance();
        break;
    case kDestroyLater:
    case WM_TIMER:
        if (message == WM_TIMER && wParam != kDestroyRetryTimer) {
            break;
        }
        // Only this handler may be on the stack; else a handler of the window is still running
        // (inside a message box's loop, say): try again shortly.
        if (busy_ > 1) {
            SetTimer(hwnd_, kDestroyRetryTimer, 50, nullptr);
        } else {
            KillTimer(hwnd_, kDestroyRetryTimer);
            DestroyWindow(hwnd_);
        }
        return 0;
    case WM_DESTROY:
        if (toolTip_ != nullptr) {
            DestroyWindow(toolTip_);
            toolTip_ = nullptr;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* window =
            static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    FormWindow* window = of(hwnd);
    if (window == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        if (window->owned_) {
            delete window;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return window->handle(message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
        // The controls in a frame tell the frame; the form's window answers for them all.
        if (root != nullptr && root != hwnd) {
            return SendMessageW(root, message, wParam, lParam);
        }
        break;
    default:
        if (FormWindow* window = root != nullptr ? of(root) : nullptr) {
            if (Win32ControlPeer* peer = window->peerOf(hwnd)) {
                LRESULT result = 0;
                const Busy busy(window->busy_);
                if (peer->message(message, wParam, lParam, result)) {
                    return result;
                }
            }
        }
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace lw::win32
